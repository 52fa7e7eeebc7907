// Real buildings with small defects through the whole repair, the union off
// and on: a short series for every build.
#include "defectseries.h"

namespace {

using namespace KelvoTest;

TEST_F(DefectSeriesTest, RealBuildingsWithSmallDefectsAreRepairedToTheEnd) { runSeries(7, 100); }

} // namespace
