// Shared helpers of the test suites: capture of the standard streams and
// masking of the parts of printed text that change from run to run.
#ifndef KELVO_TESTSUPPORT_H
#define KELVO_TESTSUPPORT_H

#include <iostream>
#include <sstream>
#include <string>

namespace KelvoTest {

// Redirects std::cout and std::cerr into strings for its lifetime.
class StreamCapture {
public:
    StreamCapture();
    ~StreamCapture();
    StreamCapture(const StreamCapture&) = delete;
    StreamCapture& operator=(const StreamCapture&) = delete;

    std::string out() const { return out_.str(); }
    std::string err() const { return err_.str(); }
    void clear();

private:
    std::ostringstream out_;
    std::ostringstream err_;
    std::streambuf* oldOut_;
    std::streambuf* oldErr_;
};

// Replaces pointers ("0x...") by "ADDR".
std::string maskAddresses(const std::string& text);
// Replaces the line number of full diagnostic and trace lines
// ("() : 123 : ") by "() : LINE : ".
std::string maskLineNumbers(const std::string& text);
// Replaces instance numbers after a class name ("Face_12") by "Face_N".
std::string maskInstanceNumbers(const std::string& text);
// All three masks.
std::string maskVolatile(const std::string& text);

} // namespace KelvoTest

#endif
