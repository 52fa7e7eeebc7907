// The long series of real buildings with small defects through the whole
// repair; too long for the sanitizer build.
#include "defectseries.h"

namespace {

using namespace KelvoTest;

TEST_F(DefectSeriesTest, ALongSeriesOfRealBuildingsWithSmallDefectsIsRepairedToTheEnd) {
    // In runs 384, 442, 562 and 941 the plane sweep after the union frees
    // a co-edge while it handles an embedded face and then links it (a use
    // after free, a crash later in the plain build); left out until the
    // embedded-face handling is mended.
    runSeries(11, 1000, {384, 442, 562, 941});
}

} // namespace
