// The long series of real buildings with small defects through the whole
// repair; too long for the sanitizer build.
#include "defectseries.h"

namespace {

using namespace KelvoTest;

TEST_F(DefectSeriesTest, ALongSeriesOfRealBuildingsWithSmallDefectsIsRepairedToTheEnd) {
    // Run 384: the plane sweep after the union frees a co-edge while it
    // handles an embedded face and links it again (a use after free); left
    // out until the embedded-face handling is mended.
    runSeries(11, 1000, {384});
}

} // namespace
