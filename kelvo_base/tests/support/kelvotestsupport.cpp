/*
 * Swaps the buffers of the standard streams for string buffers and back, and rewrites
 * run-dependent text with regular expressions.
 */
#include "kelvotestsupport.h"

#include <regex>

namespace KelvoTest {

StreamCapture::StreamCapture()
    : oldOut_(std::cout.rdbuf(out_.rdbuf())), oldErr_(std::cerr.rdbuf(err_.rdbuf())) {}

StreamCapture::~StreamCapture() {
    std::cout.rdbuf(oldOut_);
    std::cerr.rdbuf(oldErr_);
}

void StreamCapture::clear() {
    out_.str("");
    err_.str("");
}

std::string maskAddresses(const std::string& text) {
    static const std::regex re("0x[0-9a-fA-F]+");
    return std::regex_replace(text, re, "ADDR");
}

std::string maskLineNumbers(const std::string& text) {
    static const std::regex re("\\(\\) : [0-9]+ : ");
    return std::regex_replace(text, re, "() : LINE : ");
}

std::string maskInstanceNumbers(const std::string& text) {
    static const std::regex re("([A-Za-z][A-Za-z0-9]*)_[0-9]+");
    return std::regex_replace(text, re, "$1_N");
}

std::string maskVolatile(const std::string& text) {
    // Addresses must go first: in "Box3d_0x7f" the instance mask would match "Box3d_0" and leave
    // "Box3d_Nx7f", which the address mask no longer recognises.
    return maskInstanceNumbers(maskLineNumbers(maskAddresses(text)));
}

} // namespace KelvoTest
