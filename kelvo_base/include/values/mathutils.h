// Small numeric helpers over sequences of doubles.
#ifndef KELVO_MATHUTILS_H
#define KELVO_MATHUTILS_H

#include <vector>

namespace Kelvo {

// True when no value is greater than its successor (equal neighbours pass).
// Fewer than two values: a warning and false.
bool isIncreasing(const std::vector<double>& values);

} // namespace Kelvo

#endif
