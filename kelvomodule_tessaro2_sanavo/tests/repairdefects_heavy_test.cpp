// The long series of real buildings with small defects through the whole
// repair; too long for the sanitizer build.
#include "defectseries.h"

namespace {

using namespace KelvoTest;

TEST_F(DefectSeriesTest, ALongSeriesOfRealBuildingsWithSmallDefectsIsRepairedToTheEnd) { runSeries(11, 1000); }

} // namespace
