// Adopts chains of 400,000 segments, 3-D and 2-D; the test's timeout
// catches a repeat test that costs more than a hash look-up per segment.
#include "coordinate2d.h"
#include "coordinate3d.h"
#include "kelvolivecounts.h"
#include "kelvotype.h"
#include "polyline2d.h"
#include "polylinebase.h"
#include "polylinesegment.h"
#include "polylinesegment2d.h"

#include <gtest/gtest.h>

namespace {

using namespace Kelvo;

// A chain of this many segments needs one coordinate more, which is why the 3-D loop below runs up
// to and including this value.
constexpr std::size_t segments = 400000;

class PolyLineSpeedTest : public KelvoTest::LeakCheckedTest {
protected:
    void SetUp() override {
        initTypes();
        KelvoTest::trackLiveCount<PolyLineSegment>("PolyLineSegment");
        KelvoTest::trackLiveCount<PolyLineSegment2d>("PolyLineSegment2d");
        KelvoTest::trackLiveCount<Coordinate3d>("Coordinate3d");
        KelvoTest::trackLiveCount<Coordinate2d>("Coordinate2d");
        LeakCheckedTest::SetUp();
    }
};

TEST_F(PolyLineSpeedTest, LongChainsAreAdoptedOnce) {
    Coordinate3dList points;
    for (std::size_t i = 0; i <= segments; ++i) points.push_back(new Coordinate3d(double(i), 0, 0));
    PolyLineBase* line = new PolyLineBase(points, false);
    line->ref();
    // The result arrives without a reference for the caller, so the test takes one and drops it
    // again before releasing the original.
    BaseEntity* copy = line->copy(false);  // adopts the chain from its first segment
    ASSERT_NE(copy, nullptr);
    copy->ref();
    EXPECT_EQ(static_cast<PolyLineBase*>(copy)->getNumberOfSegments(), segments);
    copy->unref();
    line->unref();

    PolyLineSegment2d* first = nullptr;
    PolyLineSegment2d* previous = nullptr;
    Coordinate2d* start = new Coordinate2d(Point2d(0, 0));
    // Links the 2-D chain by hand: neighbouring segments share a coordinate, as each end becomes
    // the next start, and the first segment is kept as the entry point.
    for (std::size_t i = 1; i <= segments; ++i) {
        Coordinate2d* end = new Coordinate2d(Point2d(double(i), 0));
        PolyLineSegment2d* s = new PolyLineSegment2d(start, end);
        if (previous) previous->setNext(s);
        else first = s;
        previous = s;
        start = end;
    }
    // Given just the first segment, the constructor has to follow the links to collect the rest;
    // the size check shows that none was dropped.
    PolyLine2d* line2d = new PolyLine2d(first);
    line2d->ref();
    EXPECT_EQ(line2d->getSegments().size(), segments);
    line2d->unref();
}

} // namespace
