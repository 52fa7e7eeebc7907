#include "pathcomponent.h"

namespace Kelvo {

namespace {

constexpr std::size_t maxComponentBytes = 200;

// A fixed ASCII set: the locale must not widen it.
bool keeps(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '+' || c == '-' || c == '(' || c == ')';
}

} // namespace

std::string safePathComponent(const std::string& text) {
    std::string result = text.substr(0, maxComponentBytes);
    for (char& c : result)
        if (!keeps(c)) c = '_';
    // No hidden file, and never "." or "..".
    if (result.empty())
        result = "_";
    else if (result.front() == '.')
        result.front() = '_';
    return result;
}

} // namespace Kelvo
