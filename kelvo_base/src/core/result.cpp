// Turns result codes into readable text for dumps, printing the number beside the name.
#define KELVO_SOURCE "result"

#include "result.h"

#include "kelvolog.h"

#include <ostream>

namespace Kelvo {

// Returns string literals, which the caller must not free. Switching on the integer lets the
// default take values that have no name here, giving an empty string rather than null.
const char* resultValueName(ResultValue value) {
    switch (static_cast<int>(value)) {
    case ERROR: return "ERROR";
    case FUZZY: return "FUZZY";
    case NOT_DEFINED: return "NOT_DEFINED";
    case NOT_IMPLEMENTED: return "NOT_IMPLEMENTED";
    case OUT_OF_MEMORY: return "OUT_OF_MEMORY";
    case PARAMETER_IS_BAD: return "PARAMETER_IS_BAD";
    case PARAMETER_IS_EMPTY: return "PARAMETER_IS_EMPTY";
    case PARAMETER_IS_NULL: return "PARAMETER_IS_NULL";
    case PARAMETER_IS_OUT_OF_RANGE: return "PARAMETER_IS_OUT_OF_RANGE";
    case SUCCESSFUL: return "SUCCESSFUL";
    case UNSUCCESSFUL: return "UNSUCCESSFUL";
    case USER_DEFINED: return "USER_DEFINED";
    default: return "";
    }
}

void Result::print(std::ostream& os) const {
    os << "Result( " << static_cast<const void*>(this) << ") : {";
    endLine(os);
    {
        IndentGuard guard;
        // The number keeps an unnamed code recognisable: 99, if it had no name, would print as "99
        // ()".
        os << indentation() << "- value = " << static_cast<int>(value) << " (" << resultValueName(value)
           << ")";
        endLine(os);
    }
    os << "}";
}

} // namespace Kelvo
