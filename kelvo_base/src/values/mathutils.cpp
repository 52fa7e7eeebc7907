// Checks that a list does not fall anywhere: equal neighbours pass, so {1, 1, 2} counts as
// increasing, while fewer than two values give a warning and false.
#define KELVO_SOURCE "mathutils"

#include "mathutils.h"

#include "kelvolog.h"

namespace Kelvo {

bool isIncreasing(const std::vector<double>& values) {
    if (values.size() < 2) {
        KLOG_WARNING("Kelvo::isIncreasing", "vector contains less than 2 objects");
        return false;
    }
    for (size_t i = 0; i + 1 < values.size(); ++i) {
        if (values[i] > values[i + 1]) return false;
    }
    return true;
}

} // namespace Kelvo
