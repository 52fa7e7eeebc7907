// File names made from host text.
#ifndef KELVO_PATHCOMPONENT_H
#define KELVO_PATHCOMPONENT_H

#include <string>

namespace Kelvo {

// Host text (a building's name) as one safe path component: every byte
// outside ASCII letters, digits, '.', '_', '+', '-', '(' and ')' becomes
// '_', a leading '.' becomes '_', and the result is cut to 200 bytes. Empty
// text gives "_", so the component never vanishes from a path.
std::string safePathComponent(const std::string& text);

} // namespace Kelvo

#endif
