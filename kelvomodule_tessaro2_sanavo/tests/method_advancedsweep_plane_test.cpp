// The proposals of the plane-shift sweep: which edges give them and what
// they measure, each filter at its boundary, and the shortening of the
// chosen shift; the bodies stay untouched and pass the integrity check.
#include "method_advancedsweep.h"

#include "brepobject_navigate.h"
#include "repairbodies.h"
#include "settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Kelvo;
using namespace KelvoTest;

namespace {

class SweepPlaneTest : public RepairMethodTest {
protected:
    void SetUp() override {
        RepairMethodTest::SetUp();
        records.sweep.planarityTolerance = 0.001;
        records.sweep.closeToZeroDistance = 0.001;
        records.sweep.maxMinEdgeLength = 100;
        records.sweep.maxMovementDistance = 100;
    }
};

bool near(const Point3d& a, const Point3d& b) { return (a - b).length() < 1e-9; }

// The face having every one of the points among its vertices.
Face* faceWith(const Body* body, const std::vector<Point3d>& points) {
    for (Face* f : bodyFaces(body)) {
        const VertexList vs = getAllVerticesForFace(f, false);
        bool all = true;
        for (const Point3d& p : points) {
            bool found = false;
            for (const Vertex* v : vs) found = found || near(v->getLabelPoint(), p);
            all = all && found;
        }
        if (all) return f;
    }
    return nullptr;
}

// A `width` x 3 x 1 box whose front wall (y = 0) is split by an edge from
// (0.8, 0, 0) to (1, 0, 1) and whose roof is split by one from (1, 0, 1) to
// (`roofEnd`, 3, 1). Seen from the front-left wall, (1, 0, 1) has an edge
// along the wall (to (width, 0, 1), length 0.5 by default) and one behind it
// (along the roof).
FeatureGeometry splitFrontBox(double width = 1.5, double roofEnd = 1) {
    const double w = width;
    return ringGeometry({{0, 0, 0}, {0.8, 0, 0}, {w, 0, 0}, {w, 3, 0}, {0, 3, 0}, {0, 0, 1}, {1, 0, 1},
                         {w, 0, 1}, {w, 3, 1}, {roofEnd, 3, 1}, {0, 3, 1}},
                        {{{0, 4, 3, 2, 1}},
                         {{5, 6, 9, 10}},
                         {{6, 7, 8, 9}},
                         {{0, 1, 6, 5}},
                         {{1, 2, 7, 6}},
                         {{2, 3, 8, 7}},
                         {{3, 4, 10, 9, 8}},
                         {{0, 5, 10, 4}}});
}

std::vector<const SweepPlaneDistanceStruct*> ofFace(const SweepPlaneDistanceList& list, const Face* face) {
    std::vector<const SweepPlaneDistanceStruct*> result;
    for (const auto& p : list)
        if (p->face == face) result.push_back(p.get());
    return result;
}

TEST_F(SweepPlaneTest, ACubeGivesOnePushedProposalPerFace) {
    RepairBuilding b(unitCubeGeometry());
    SweepPlaneDistanceList list;
    Method_AdvancedSweep::createSweepPlaneStructs(b.body(), list);
    ASSERT_EQ(list.size(), 6u);
    const std::vector<Face*> faces = bodyFaces(b.body());
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        const SweepPlaneDistanceStruct& p = *list[i];
        EXPECT_EQ(p.face, faces[i]);
        EXPECT_FALSE(p.pulled);
        EXPECT_DOUBLE_EQ(p.dist, 1.0);
        EXPECT_DOUBLE_EQ(p.minEdgeLength, 1.0);
        EXPECT_DOUBLE_EQ(p.maxEdgeLength, 1.0);
        // Shifted onto the far end of the edge, normal kept.
        const GmPlane facePlane = getGmPlane(p.face);
        EXPECT_NEAR(std::fabs(facePlane.norm.dot(p.targetPlane.norm)), 1.0, 1e-12);
        EXPECT_TRUE(Method_AdvancedSweep::isPointInPlane(p.targetPlane, p.otherVertex->getLabelPoint(), 1e-12));
        EXPECT_EQ(getOtherVertex(p.edge, p.faceVertex), p.otherVertex);
        // The first vertex of the face wins the tie.
        EXPECT_EQ(p.faceVertex, getAllVerticesForFace(p.face, false).front());
    }
    expectChecked(b.body());
}

TEST_F(SweepPlaneTest, EdgeFiltersDropAtTheirLimitsAndKeepJustBelow) {
    RepairBuilding b(unitCubeGeometry());
    Method_AdvancedSweep sweep(b.building, &holder, &writer);
    struct Case {
        const char* what;
        double maxMinEdgeLength, maxMovementDistance;
        std::size_t kept;
    };
    const double above = std::nextafter(1.0, 2.0);
    const Case cases[] = {
        {"min edge length at its limit", 1.0, 100, 0},
        {"min edge length just below it", above, 100, 6},
        {"movement at its limit", 100, 1.0, 0},
        {"movement just below it", 100, above, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        records.sweep.maxMinEdgeLength = c.maxMinEdgeLength;
        records.sweep.maxMovementDistance = c.maxMovementDistance;
        SweepPlaneDistanceList list;
        Method_AdvancedSweep::createSweepPlaneStructs(b.body(), list);
        sweep.filterSweepPlaneStructs(list);
        EXPECT_EQ(list.size(), c.kept);
    }
    // Each drop is traced with the proposal.
    records.sweep.maxMinEdgeLength = 1.0;
    records.sweep.printFilterDetails = true;
    SweepPlaneDistanceList list;
    Method_AdvancedSweep::createSweepPlaneStructs(b.body(), list);
    list.resize(1);
    MaskedCapture capture;
    sweep.filterSweepPlaneStructs(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(capture.out(), "  filter SweepRotateDistanceStruct a as the min edgelenght too high. Value : 1\n"
                             "  Face ADDR dist 1   Pushed <-\n"
                             "   FaceVertex ( 0, 0, 0)  OtherVertex : ( 0, 0, 1)\n"
                             "   maxEdgeLength 1\n");
    expectChecked(b.body());
}

TEST_F(SweepPlaneTest, AVertexWithEdgesOnBothSidesGivesNoProposalButItsLengthsCount) {
    RepairBuilding b(splitFrontBox());
    Face* frontLeft = faceWith(b.body(), {{0, 0, 0}, {0.8, 0, 0}, {1, 0, 1}, {0, 0, 1}});
    ASSERT_NE(frontLeft, nullptr);
    SweepPlaneDistanceList list;
    Method_AdvancedSweep::createSweepPlaneStructs(b.body(), list);
    const auto own = ofFace(list, frontLeft);
    ASSERT_EQ(own.size(), 2u);
    // Pulled before pushed.
    const SweepPlaneDistanceStruct& pulled = *own[0];
    const SweepPlaneDistanceStruct& pushed = *own[1];
    ASSERT_TRUE(pulled.pulled);
    ASSERT_FALSE(pushed.pulled);
    // The edge along the wall from (0.8, 0, 0): in the plane, distance 0.
    EXPECT_TRUE(near(pulled.faceVertex->getLabelPoint(), {0.8, 0, 0}));
    EXPECT_DOUBLE_EQ(pulled.dist, 0.0);
    // The shortest pulled edge is the 0.5 one at (1, 0, 1), which itself
    // proposes nothing.
    EXPECT_DOUBLE_EQ(pulled.minEdgeLength, 0.5);
    EXPECT_DOUBLE_EQ(pushed.dist, 3.0);
    EXPECT_DOUBLE_EQ(pushed.minEdgeLength, 3.0);
    for (const SweepPlaneDistanceStruct* p : own) EXPECT_FALSE(near(p->faceVertex->getLabelPoint(), {1, 0, 1}));
    // An edge lying in the target plane would leave its vertex behind.
    EXPECT_EQ(pushed.maxEdgeLength, std::numeric_limits<double>::max());

    // The wall's zero-distance proposal takes the pushed one with it.
    Method_AdvancedSweep sweep(b.building, &holder, &writer);
    SweepPlaneDistanceList closeToZero;
    for (const SweepPlaneDistanceStruct* p : own) closeToZero.emplace_back(new SweepPlaneDistanceStruct(*p));
    sweep.filterCloseToZero_sweepPlane(closeToZero);
    EXPECT_TRUE(closeToZero.empty());
    // The pushed proposal alone is dropped as its vertices cannot reach y = 3
    // along the wall.
    SweepPlaneDistanceList fixPoint;
    fixPoint.emplace_back(new SweepPlaneDistanceStruct(pushed));
    records.sweep.printFilterDetails = true;
    MaskedCapture capture;
    sweep.filterFixPoint_sweepPlane(fixPoint);
    EXPECT_TRUE(fixPoint.empty());
    const std::string head = "  filter SweepPlaneDistanceStruct  as it has a fix point\n  Face ADDR dist 3   Pushed <-\n";
    EXPECT_EQ(capture.out().substr(0, head.size()), head);
    expectChecked(b.body());
}

// The end of the roof split of a 3 wide `splitFrontBox` at which its
// direction and the front edge's, taken from (1, 0, 1), are exactly
// `degrees` apart as the kernel measures it; NaN when no double gives it.
double roofEndAtAngle(double degrees) {
    const Point3d corner(1, 0, 1);
    const UnitVector3d front(Point3d(3, 0, 1) - corner);
    auto angle = [&](double x) { return calcAngleBetweenVectors(UnitVector3d(Point3d(x, 3, 1) - corner), front); };
    // The angle falls as the end moves towards +x.
    double lo = 1 + 3 / std::tan((degrees + 1) * M_PI / 180), hi = 1 + 3 / std::tan((degrees - 1) * M_PI / 180);
    for (int i = 0; i < 200 && lo < hi; ++i) {
        const double mid = lo + (hi - lo) / 2;
        const double a = angle(mid);
        if (a == degrees) return mid;
        if (mid == lo || mid == hi) break;
        (a > degrees ? lo : hi) = mid;
    }
    return std::nan("");
}

TEST_F(SweepPlaneTest, TheSplitEdgeFilterKeepsExactlyEightyAndHundredDegrees) {
    // The front-left wall tilted into x - y = 1.25: at (1, 0, 1) the plane
    // cuts the front edge and lies behind the roof edge, the one edge to
    // pull. The filter judges the angle between the two.
    struct Case {
        const char* what;
        double degrees;
        bool dropped;
    };
    const Case cases[] = {
        {"exactly 80", 80.0, false},
        {"just above 80", std::nextafter(80.0, 90.0), true},
        {"square", 90.0, true},
        {"just below 100", std::nextafter(100.0, 90.0), true},
        {"exactly 100", 100.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double roofEnd = roofEndAtAngle(c.degrees);
        ASSERT_FALSE(std::isnan(roofEnd));
        RepairBuilding b(splitFrontBox(3, roofEnd));
        Face* frontLeft = faceWith(b.body(), {{0, 0, 0}, {0.8, 0, 0}, {1, 0, 1}, {0, 0, 1}});
        ASSERT_NE(frontLeft, nullptr);
        // The body's own edges give the same angle.
        Vertex* corner = nullptr;
        for (Vertex* v : getAllVerticesForFace(frontLeft, false))
            if (near(v->getLabelPoint(), {1, 0, 1})) corner = v;
        ASSERT_NE(corner, nullptr);
        const EdgeList others = getOtherEdges(corner, frontLeft);
        ASSERT_EQ(others.size(), 2u);
        EXPECT_EQ(calcAngleBetweenVectors(getStraight(others[0]).direction, getStraight(others[1]).direction),
                  c.degrees);

        Method_AdvancedSweep sweep(b.building, &holder, &writer);
        SweepPlaneDistanceList list;
        list.emplace_back(new SweepPlaneDistanceStruct);
        list.back()->face = frontLeft;
        list.back()->targetPlane = GmPlane(Point3d(1.25, 0, 0), UnitVector3d(1, -1, 0));
        MaskedCapture capture;
        sweep.filterSplitEdge90_sweepPlane(list);
        EXPECT_EQ(list.empty(), c.dropped);
        EXPECT_EQ(capture.err(), "");
        expectChecked(b.body());
    }
}

TEST_F(SweepPlaneTest, PushPullSwitchTable) {
    RepairBuilding b(unitCubeGeometry());
    Method_AdvancedSweep sweep(b.building, &holder, &writer);
    const Face* face = bodyFaces(b.body()).front();
    struct Case {
        bool pushOnly, pullOnly;
        std::vector<bool> kept;  // pulled flags of the survivors
    };
    const Case cases[] = {
        {false, false, {true, false}},
        {true, true, {true, false}},
        {true, false, {false}},
        {false, true, {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pushOnly) + std::to_string(c.pullOnly));
        records.sweep.pushOnly = c.pushOnly;
        records.sweep.pullOnly = c.pullOnly;
        SweepPlaneDistanceList list;
        for (bool pulled : {true, false}) {
            list.emplace_back(new SweepPlaneDistanceStruct);
            list.back()->face = const_cast<Face*>(face);
            list.back()->pulled = pulled;
        }
        sweep.filterPushPullOnly_sweepPlane(list);
        std::vector<bool> kept;
        for (const auto& p : list) kept.push_back(p->pulled);
        EXPECT_EQ(kept, c.kept);
    }
    expectChecked(b.body());
}

TEST_F(SweepPlaneTest, TheReductionNeedsAVertexNearerByMoreThanAThousandth) {
    RepairBuilding b(unitCubeGeometry());
    Method_AdvancedSweep sweep(b.building, &holder, &writer);
    SweepPlaneDistanceList list;
    Method_AdvancedSweep::createSweepPlaneStructs(b.body(), list);
    // The bottom, pushed up to z = 1; its walls' top corners lie at 1.
    const SweepPlaneDistanceStruct bottom = *list.front();
    ASSERT_NEAR(bottom.targetPlane.root.z, 1.0, 1e-12);
    struct Case {
        const char* what;
        double dist, closeToZero;
        bool reduced;
    };
    const double exactly = 1.0 + 0.001;
    const Case cases[] = {
        {"farther by exactly 0.001", exactly, 0.001, false},
        {"farther by just more", std::nextafter(exactly, 2.0), 0.001, true},
        {"a corner within the close-to-zero distance ends it", 1.5, 1.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        records.sweep.closeToZeroDistance = c.closeToZero;
        SweepPlaneDistanceStruct p = bottom;
        p.dist = c.dist;
        p.targetPlane = GmPlane(Point3d(0, 0, c.dist), UnitVector3d(0, 0, -1));
        sweep.reduceDistance_sweepPlane(p);
        if (c.reduced) {
            EXPECT_DOUBLE_EQ(p.dist, 1.0);
            EXPECT_NEAR(p.targetPlane.root.z, 1.0, 1e-12);
        } else {
            EXPECT_EQ(p.dist, c.dist);
            EXPECT_EQ(p.targetPlane.root.z, c.dist);
        }
    }
    // A target on the other side of the face is not shortened.
    SweepPlaneDistanceStruct below = bottom;
    below.dist = 2;
    below.targetPlane = GmPlane(Point3d(0, 0, -2), UnitVector3d(0, 0, -1));
    records.sweep.closeToZeroDistance = 0.001;
    sweep.reduceDistance_sweepPlane(below);
    EXPECT_EQ(below.dist, 2.0);
    expectChecked(b.body());
}

TEST_F(SweepPlaneTest, SelectionTakesTheFirstSurvivor) {
    RepairBuilding b(unitCubeGeometry());
    Method_AdvancedSweep sweep(b.building, &holder, &writer);
    std::unique_ptr<SweepPlaneDistanceStruct> chosen;
    ASSERT_TRUE(sweep.selectSweepPlaneStruct(b.body(), chosen));
    EXPECT_EQ(chosen->face, bodyFaces(b.body()).front());
    records.sweep.maxMinEdgeLength = 1.0;
    EXPECT_FALSE(sweep.selectSweepPlaneStruct(b.body(), chosen));
    EXPECT_EQ(chosen, nullptr);
    expectChecked(b.body());
}

} // namespace
