// Status records of operations that can fail in more than one way.
#ifndef KELVO_RESULT_H
#define KELVO_RESULT_H

#include <iosfwd>
#include <string>

namespace Kelvo {

// The numbers are fixed; 2, 5 and 11 have no name.
enum ResultValue : int {
    ERROR = 0,
    FUZZY = 1,
    NOT_DEFINED = 3,
    NOT_IMPLEMENTED = 4,
    OUT_OF_MEMORY = 6,
    PARAMETER_IS_BAD = 7,
    PARAMETER_IS_EMPTY = 8,
    PARAMETER_IS_NULL = 9,
    PARAMETER_IS_OUT_OF_RANGE = 10,
    SUCCESSFUL = 12,
    UNSUCCESSFUL = 13,
    USER_DEFINED = 14
};

// Name of a value; empty for the unnamed numbers and anything outside.
const char* resultValueName(ResultValue value);

// A code and an explanatory message, returned by value.
class Result {
public:
    Result() = default;
    explicit Result(ResultValue v, const std::string& m = std::string()) : message(m), value(v) {}
    virtual ~Result() = default;
    // The value with its name; the message is not printed.
    virtual void print(std::ostream& os) const;

    bool isSuccessful() const { return value == SUCCESSFUL; }

    std::string message;
    ResultValue value = SUCCESSFUL;
};

} // namespace Kelvo

#endif
