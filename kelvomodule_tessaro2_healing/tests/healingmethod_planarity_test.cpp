// Planarity healing: whole requests on small buildings (simple slides, a
// pull, a cut), each healed body checked strictly afterwards, and the parts
// of the core on the cases where they refuse or skip.
#include "healingmethod_planarity.h"

#include "bodyfixtures_queries.h"
#include "bodyintegritycheck.h"
#include "brepobject_navigate.h"
#include "healingclass.h"
#include "brephandlingfixtures.h"
#include "healingfixtures.h"
#include "healresult.h"
#include "straight.h"
#include "trackchanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Kelvo;
using namespace KelvoTest;

namespace {

using PlanarityHealingTest = HealingTest;

// A planarity request whose driver stays alive for inspection.
struct Request {
    // The whole request runs in the constructor, so a test has the outcome as soon as the object
    // exists. The driver is kept because body(), face() and result() read from it afterwards.
    Request(const FeatureGeometry& g, const std::vector<int>& ids) : feature(makeFeature(g, "B")) {
        healing = std::make_unique<HealingClass>();
        healing->setFeature(feature.get());
        healing->healingMethodId = HealingMethodPlanarity;
        healing->polygonIds = ids;
        MaskedCapture quiet;
        code = healing->startHealingMethod();
        out = quiet.out();
        err = quiet.err();
    }
    Body* body() const { return healing->getBuildingToHeal()->getBody(); }
    Face* face(int polygonId) const {
        for (Face* f : getAllFacesForBody(body()))
            if (TrackChanges::getPolygonID(f) == polygonId) return f;
        return nullptr;
    }
    const HealResult& result() const { return *healing->getHealResult(); }

    // Members are destroyed in reverse order, so healing goes first, while the feature it was
    // given by raw pointer still exists.
    std::unique_ptr<HalvorFeature> feature;
    std::unique_ptr<HealingClass> healing;
    int code = -1;
    std::string out, err;
};

// The check with every switch strict: partners required, parameter curves
// required. Its lines, empty when the body passed.
std::string strictCheck(const Body* body) {
    // A passing check that still printed something returns that text, and a failing one gets the
    // prefix even if it printed nothing. Comparing with an empty string therefore covers both the
    // verdict and stray messages.
    BodyIntegrityCheck check;
    check.allowMissingPartner = false;
    check.reportMissingParCurve = true;
    StreamCapture capture;
    const bool passed = check.checkBody(body);
    return passed ? capture.out() : "failed:" + capture.out();
}

// A set drops order and duplicates, so a test that cares about repeated ids has to compare the
// length of the list as well.
std::set<int> asSet(const std::vector<int>& ids) { return std::set<int>(ids.begin(), ids.end()); }

struct HealCase {
    const char* what;
    FeatureGeometry geometry;
    std::vector<int> newVertices;     // in the result's order
    std::set<int> changedVertices;    // also holding the new ones that were swept
    // Polygons whose ring of point ids differs afterwards. A slide moves coordinates and keeps the
    // ids, so it expects 0.
    std::size_t changedPolygons;
    double deviation; // the largest distance of a vertex from its face's plane afterwards
};

TEST_F(PlanarityHealingTest, ListedFacesComeOutPlanarAndTheBodyStaysIntact) {
    // The two small lifts bracket a tolerance of 0.001. A plane fitted to a unit square with one
    // corner raised by h misses each corner by about h / 4: 0.0039 gives 0.000975 and moves
    // nothing, 0.0041 gives 0.001025 and moves all four corners.
    const HealCase cases[] = {
        {"corner lifted: four slides", liftedCornerCube(0.1), {}, {105, 106, 107, 108}, 0, 1e-9},
        {"lifted within the tolerance", liftedCornerCube(0.0039), {}, {}, 0, 0.001},
        {"lifted just beyond it", liftedCornerCube(0.0041), {}, {105, 106, 107, 108}, 0, 1e-9},
        {"degree-4 corner whose edges grow: a pull", pulledCornerCube(0.1), {109}, {105, 106, 108, 109}, 3, 1e-9},
        {"degree-5 corner whose edges shorten: a cut", cutCornerCube(0.1), {109, 110},
         {105, 106, 107, 108, 109, 110}, 4, 1e-9},
    };
    for (const HealCase& c : cases) {
        SCOPED_TRACE(c.what);
        Request request(c.geometry, {topPolygon});
        ASSERT_EQ(request.code, 0);
        EXPECT_EQ(request.err, "");
        EXPECT_EQ(strictCheck(request.body()), "");
        // The walls are measured as well as the top, so a corner that left a wall's plane while
        // sliding would show up here.
        for (Face* f : getAllFacesForBody(request.body())) EXPECT_LT(planeDeviation(f), c.deviation);

        const HealResult& r = request.result();
        const std::vector<int>& ids = r.getChangedOrAddedVertexIds();
        ASSERT_GE(ids.size(), c.newVertices.size());
        EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + c.newVertices.size()), c.newVertices);
        // The part of the list after the new ids. A new vertex that is swept appears in both
        // parts: the pull expects 109 first, then 105, 106, 108 and 109 in some order, five
        // entries in total.
        EXPECT_EQ(asSet(std::vector<int>(ids.begin() + c.newVertices.size(), ids.end())), c.changedVertices);
        EXPECT_EQ(ids.size(), c.newVertices.size() + c.changedVertices.size()) << "each changed vertex once";
        EXPECT_EQ(r.getChangedOrAddedPolygonIds().size(), c.changedPolygons);

        // Every reported point lies on the top's new plane.
        const GmPlane plane = getGmPlane(request.face(topPolygon));
        // Three coordinates per id, in the order of ids, so entry i starts at 3 * i. The leading
        // entry of a new vertex must lie on the final plane too.
        const std::vector<double>& xyz = r.getChangedOrAddedVertexValues();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const Point3d p(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
            EXPECT_LT(std::fabs(plane.norm.dot(p - plane.root)), c.deviation) << "point " << ids[i];
        }
    }
}

// Four faces meet at 107, and the two edges leaving the top there, to 102 and 103, would both grow
// if 107 rose. The corner is therefore split: 107 keeps these edges and 109 takes its place in the
// top.
TEST_F(PlanarityHealingTest, APullLeavesTheCornerWithTheGrowingEdgesAndSlidesTheNewVertex) {
    Request request(pulledCornerCube(0.1), {topPolygon});
    HealResult& r = const_cast<HealResult&>(request.result());
    // The top runs through the new vertex instead of the corner; the two
    // faces at the ends of the pulled fan gain it, the face inside does not.
    EXPECT_EQ(r.getChangedOrAddedPolygon(topPolygon), (PolygonStream{-1, 105, 106, 109, 108}));
    // Face 204 is the wall y = 1 and 207 the triangle 102, 107, 106; both share an edge with the
    // top at the corner. Triangle 206 lies between the two pull edges and keeps its ring.
    EXPECT_EQ(asSet(r.getChangedOrAddedPolygonIds()), (std::set<int>{202, 204, 207}));
    const PolygonStream wall = r.getChangedOrAddedPolygon(204);
    EXPECT_EQ(std::count(wall.begin(), wall.end(), 107) + std::count(wall.begin(), wall.end(), 109), 2);
    Vertex* corner = vertexAt(request.body(), 1, 1, 0.9);
    ASSERT_NE(corner, nullptr) << "107 stays where it was";
    EXPECT_EQ(TrackChanges::getPointID(corner), 107);
    EXPECT_EQ(getAllEdgesForVertex(corner).size(), 3u) << "its two pull edges and the new edge";
    const std::vector<double>& xyz = r.getChangedOrAddedVertexValues();
    // New vertices come first, so these three values belong to 109. The end faces lie in x = 1 and
    // y = 1, which fixes x and y; a plane fitted to the four top corners, with 107 at 0.9, passes
    // there at 0.9 + 0.1 / 4 = 0.925.
    EXPECT_DOUBLE_EQ(xyz[0], 1.0);
    EXPECT_DOUBLE_EQ(xyz[1], 1.0);
    EXPECT_GT(xyz[2], 0.9) << "the new vertex slid up the line where the two end faces meet";
}

// Five faces meet at 107, so two vertices are added to it. Three edges leave the top there, to
// 102, 103 and 104, and after the cut each of the three vertices holds one of them.
TEST_F(PlanarityHealingTest, ACutMakesOneNewVertexPerFaceAroundTheCornerBeyondThree) {
    Request request(cutCornerCube(0.1), {topPolygon});
    HealResult& r = const_cast<HealResult&>(request.result());
    const PolygonStream top = r.getChangedOrAddedPolygon(topPolygon);
    // One entry for the ring marker -1, then 105, 106, 108 and the three vertices at the cut
    // corner.
    EXPECT_EQ(top.size(), 1u + 6u) << "the corner became three vertices of the top";
    for (int id : {107, 109, 110}) EXPECT_EQ(std::count(top.begin(), top.end(), id), 1) << id;
    for (int id : {107, 109, 110}) {
        Vertex* v = nullptr;
        for (Vertex* candidate : getAllVerticesForBody(request.body()))
            if (TrackChanges::getPointID(candidate) == id) v = candidate;
        ASSERT_NE(v, nullptr) << id;
        // A single edge off the top gives the vertex one line to follow, on which it stays in the
        // planes of the faces beside that edge.
        EXPECT_EQ(getOtherEdges(v, request.face(topPolygon)).size(), 1u) << id << " keeps one edge to slide along";
    }
}

TEST_F(PlanarityHealingTest, OnlyListedFacesAreTouchedAndNoTestDecidesIt) {
    // An unlisted non-planar face stays; a listed planar face gets its fitted
    // plane and moves nothing.
    Request unlisted(liftedCornerCube(0.1), {201, 9999});
    // 201 is the flat bottom and 9999 names no polygon of the cube, so neither may lead to a
    // reported change.
    EXPECT_TRUE(unlisted.result().getChangedOrAddedVertexIds().empty());
    EXPECT_TRUE(unlisted.result().getChangedOrAddedPolygonIds().empty());
    EXPECT_GT(planeDeviation(unlisted.face(topPolygon)), 0.01);
    EXPECT_NE(vertexAt(unlisted.body(), 1, 1, 1.1), nullptr);
}

TEST_F(PlanarityHealingTest, AFaceOfAnOpenSurfaceProjectsItsFreeCorner) {
    // A single face without neighbours: no vertex has an edge leaving the face, so there is
    // nothing to slide along, and all four corners are expected to move.
    FeatureGeometry quad = {{0, 0, 0, 1, 0, 0, 1, 1, 0.2, 0, 1, 0}, {1, 2, 3, 4}, {-1, 1, 2, 3, 4}, {7}};
    Request request(quad, {7});
    EXPECT_EQ(asSet(request.result().getChangedOrAddedVertexIds()), (std::set<int>{1, 2, 3, 4}));
    EXPECT_LT(planeDeviation(request.face(7)), 1e-9);
}

// ---- Target planes -----------------------------------------------------------

TEST(PlanarityTargetPlane, FixPointsGiveThePlaneOrAreRefused) {
    const UnitVector3d up(0, 0, 1);
    struct Case {
        const char* what;
        Point3dList points;
        UnitVector3d normal;
        bool made;
    };
    // The fewer the points, the more the old normal decides. One point needs it whole. Two points
    // use what is left of it after removing the part along their line, which is nothing when the
    // line runs along the normal; coincident points give no line at all. Three or more must span a
    // plane by themselves.
    const Case cases[] = {
        {"none", {}, up, false},
        {"one keeps the normal", {{2, 3, 4}}, up, true},
        {"one without a normal", {{2, 3, 4}}, UnitVector3d(), false},
        {"two", {{0, 0, 0}, {1, 0, 0.5}}, up, true},
        {"two coincident", {{1, 1, 1}, {1, 1, 1}}, up, false},
        {"two along the normal", {{1, 1, 0}, {1, 1, 3}}, up, false},
        {"three", {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}}, up, true},
        {"three collinear", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, up, false},
        {"three, two coincident", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}}, up, false},
        {"four", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.01}}, up, true},
        {"four collinear", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, up, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GmPlane target;
        StreamCapture quiet;
        EXPECT_EQ(planeThroughFixPoints(c.points, c.normal, target), c.made);
        if (!c.made) continue;
        EXPECT_NEAR(target.norm.length(), 1.0, 1e-12);
        // Four points get a fitted plane that need not pass through them: in the case above, one
        // corner stands 0.01 off the plane of the other three.
        if (c.points.size() > 3) continue;
        for (const Point3d& p : c.points) EXPECT_NEAR(target.norm.dot(p - target.root), 0.0, 1e-12);
    }

    // Two points: the old normal with its part along the line removed.
    GmPlane tilted;
    // The line has direction (1, 0, 1) / sqrt 2. Taking (0, 0, 1) minus its part along the line,
    // (0.5, 0, 0.5), leaves (-0.5, 0, 0.5), which scales to (-0.707, 0, 0.707).
    ASSERT_TRUE(planeThroughFixPoints({{0, 0, 0}, {1, 0, 1}}, up, tilted));
    const double s = std::sqrt(0.5);
    EXPECT_NEAR(std::fabs(tilted.norm.x), s, 1e-12);
    EXPECT_NEAR(std::fabs(tilted.norm.z), s, 1e-12);
    EXPECT_NEAR(tilted.norm.x * tilted.norm.z, -0.5, 1e-12) << "normal (-1, 0, 1)/sqrt 2 up to its sign";
    EXPECT_NEAR(tilted.norm.y, 0.0, 1e-12);
}

TEST_F(PlanarityHealingTest, WithoutTheSimplePlaneTheFixPointsDecide) {
    struct Case {
        const char* what;
        FeatureGeometry geometry;
        // Corners of the top with more than one edge leaving it: none in the lifted cube, 107 in
        // the pulled one, 106 and 107 in the last.
        std::size_t fixPoints;
    };
    const Case cases[] = {
        {"no fix point: all vertices", liftedCornerCube(0.1), 0},
        {"one fix point: the old normal", pulledCornerCube(0.1), 1},
        {"two fix points", twoFixPointCube(0.1), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FeatureBody built(c.geometry);
        Face* top = nullptr;
        for (Face* f : getAllFacesForBody(built.body))
            if (TrackChanges::getPolygonID(f) == topPolygon) top = f;
        const Point3dList fix = getFixPoints(top);
        ASSERT_EQ(fix.size(), c.fixPoints);
        // The third argument selects the simple plane: false here, so the fix points are used, and
        // true for the second core below.
        PlanarityCore core(healingPlanarityNames, false, false, 0.001);
        GmPlane target;
        ASSERT_TRUE(core.createTargetPlane(top, target));
        for (const Point3d& p : fix) EXPECT_NEAR(target.norm.dot(p - target.root), 0.0, 1e-12);
        const UnitVector3d old = getGmPlane(top).norm;
        if (c.fixPoints == 1) {
            // The absolute value is compared because a normal and its opposite describe the same
            // plane.
            EXPECT_NEAR(std::fabs(target.norm.dot(old)), 1.0, 1e-12);
        }
        PlanarityCore simple(healingPlanarityNames, false, true, 0.001);
        GmPlane fitted;
        ASSERT_TRUE(simple.createTargetPlane(top, fitted));
        GmPlane all;
        ASSERT_TRUE(planeThroughPoints(getAllPointsForFace(top), all));
        EXPECT_NEAR(std::fabs(fitted.norm.dot(all.norm)), 1.0, 1e-12) << "the simple plane fits every vertex";
        if (c.fixPoints == 0) {
            EXPECT_NEAR(std::fabs(target.norm.dot(all.norm)), 1.0, 1e-12);
        }
    }
}

TEST_F(PlanarityHealingTest, AFaceWhosePointsSpanNoPlaneIsRefusedAndLeftAlone) {
    // A triangle with two corners at one point: the fit has nothing to stand on.
    FeatureGeometry sliver = {{0, 0, 0, 1, 0, 0.5, 1, 0, 0.5}, {1, 2, 3}, {-1, 1, 2, 3}, {5}};
    Request request(sliver, {5});
    EXPECT_NE(request.err.find("ERROR : healingmethod_planarity::Kelvo::HealingMethod_Planarity::apply() : LINE :  "
                               "No Target Plane !!! "),
              std::string::npos)
        << request.err;
    EXPECT_TRUE(request.result().getChangedOrAddedVertexIds().empty());
    EXPECT_NE(vertexAt(request.body(), 1, 0, 0.5), nullptr) << "no corner pulled to z = 0";
}

// ---- The ring of faces --------------------------------------------------------

Face* fakeFace(int i) { return reinterpret_cast<Face*>(static_cast<std::intptr_t>(16 * (i + 1))); }
// Made-up addresses, good for comparing but not for dereferencing. Faces take 16 to 80 and edges
// start at 4096, so no fake edge equals a fake face and none is null.
Edge* fakeEdge(int i) { return reinterpret_cast<Edge*>(static_cast<std::intptr_t>(4096 + 16 * i)); }

// Five faces 0..4 around a vertex; face i meets face i+1 on edge i.
FaceAroundVertex ringRecord(int i, bool reversed) {
    const int n = 5;
    // For i = 0 this gives face 4 over edge 4 on one side and face 1 over edge 0 on the other.
    FaceAroundVertex r{fakeFace((i + n - 1) % n), fakeEdge((i + n - 1) % n), fakeFace(i), fakeEdge(i),
                       fakeFace((i + 1) % n)};
    // Face and edge are swapped together, so each neighbour keeps the edge it is met on.
    if (reversed) {
        std::swap(r.neighbourFace1, r.neighbourFace2);
        std::swap(r.edge1, r.edge2);
    }
    return r;
}

TEST(SortFacesAroundVertex, AnyOrderAndAnyReversalGiveTheRingFromTheGivenFace) {
    const std::vector<std::vector<int>> orders = {{0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {2, 0, 4, 1, 3}, {3, 4, 0, 2, 1}};
    for (const std::vector<int>& order : orders)
        for (int reversedMask : {0, 0b11110, 0b01010, 0b10101 & ~1}) {
            SCOPED_TRACE(::testing::Message() << "order " << order[0] << order[1] << order[2] << " mask " << reversedMask);
            std::vector<FaceAroundVertex> records;
            // Bit i of the mask reverses the record of face i. Bit 0 is clear in all four masks,
            // because the record of the starting face sets the direction in which the ring is
            // expected to run; 0b10101 & ~1 reverses faces 2 and 4.
            for (int i : order) records.push_back(ringRecord(i, (reversedMask >> i) & 1));
            const std::vector<FaceAroundVertex> ring = sortFacesAroundVertex(records, fakeFace(0));
            ASSERT_EQ(ring.size(), 5u);
            for (int k = 0; k < 5; ++k) {
                EXPECT_EQ(ring[k].face, fakeFace(k));
                EXPECT_EQ(ring[k].neighbourFace1, fakeFace((k + 4) % 5));
                EXPECT_EQ(ring[k].edge2, fakeEdge(k));
            }
        }
}

TEST(SortFacesAroundVertex, AnOpenFanOrAMissingFaceStops) {
    // Records 0 and 1 chain up, but 1 leads to face 2, which has no record, so the ring ends at
    // two and record 3 is not reached.
    std::vector<FaceAroundVertex> fan = {ringRecord(0, false), ringRecord(1, false), ringRecord(3, false)};
    EXPECT_EQ(sortFacesAroundVertex(fan, fakeFace(0)).size(), 2u) << "no record continues after face 1";
    FaceAroundVertex open = ringRecord(0, false);
    open.neighbourFace2 = nullptr;
    EXPECT_EQ(sortFacesAroundVertex({open, ringRecord(1, false)}, fakeFace(0)).size(), 1u);
    // Face 4 is in the list as a neighbour but has no record of its own, so there is nowhere to
    // start.
    EXPECT_TRUE(sortFacesAroundVertex(fan, fakeFace(4)).empty());
}

// ---- Refusals and skips on hand-built bodies -----------------------------------

class PlanarityCoreTest : public BodyQueryTest {};

TEST_F(PlanarityCoreTest, SplitsRefuseOpenFansAndMissingNeighboursWithoutChangingAnything) {
    TwoSquares squares; // an open surface: vertex 1 has two faces and a free side
    PlanarityCore core(healingPlanarityNames, false, true, 0.001);
    Vertex* v = squares.builder.vertex(1);
    const EdgeList before = getAllEdgesForVertex(v);
    const GmPlane plane(Point3d(0, 0, 1), Vector3d(0, 0, 1));
    StreamCapture capture;

    // A cut needs the faces around the vertex to form a closed ring. The free side of vertex 1
    // breaks it, and the empty list signals the refusal.
    EXPECT_TRUE(core.splitVertexCut(v, squares.a).empty());
    EXPECT_NE(capture.err().find("do not close into one ring"), std::string::npos) << capture.err();

    struct Case {
        const char* what;
        FaceList neighbours;
        const char* message;
    };
    NurbsSquare curved;
    // A pull places the new vertex on the line where the two end faces meet, so it needs two
    // neighbours, both with a plane, and the planes must not be parallel. Each case breaks one of
    // these conditions.
    const Case cases[] = {
        {"no neighbour face", {}, "size of newNeighborFaces should be 2"},
        {"one face twice: equal planes", {squares.b, squares.b}, "intesectionSuccess = false"},
        {"parallel planes", {squares.a, squares.b}, "intesectionSuccess = false"},
        {"a neighbour without a plane", {squares.b, curved.face}, "has no Plane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        capture.clear();
        // A refused pull hands back the vertex it was given, with its edges unchanged and in the
        // same order.
        EXPECT_EQ(core.splitVertexPull(v, squares.a, c.neighbours, {}), v);
        EXPECT_NE(capture.err().find(c.message), std::string::npos) << capture.err();
        EXPECT_EQ(getAllEdgesForVertex(v), before);
    }

    // A vertex with no edge off the face stays where it is.
    capture.clear();
    core.sweepVertexSimple(squares.builder.vertex(0), squares.a, plane);
    EXPECT_EQ(squares.builder.vertex(0)->getLabelPoint().z, 0.0);
    EXPECT_NE(capture.out().find("should be split first!!"), std::string::npos);
}

TEST_F(PlanarityCoreTest, EdgesWithoutAStraightOrAlongThePlaneCountForNeitherSide) {
    // The edges start at v in the origin and are judged by what happens to their length when v
    // slides to z = 1: up goes from 2 to 1, down from 1 to 2.
    const GmPlane plane(Point3d(0, 0, 1), Vector3d(0, 0, 1));
    auto* v = hold(new Vertex(Point3d(0, 0, 0)));
    // The far vertex is not held separately, because the edge built from it adopts it.
    auto edgeTo = [&](const Point3d& q) {
        auto* far = new Vertex(q);
        return hold(new Edge(new Straight(GmStraight(v->getLabelPoint(), q)), Sense::FORWARD, v, far));
    };
    Edge* up = edgeTo({0, 0, 2});        // the plane lies on the way: it shortens
    Edge* down = edgeTo({0, 0, -1});     // away from the far end: it grows
    Edge* down2 = edgeTo({1, 0, -1});
    Edge* along = edgeTo({1, 0, 0});     // parallel to the plane
    // A failed construction adopts neither vertex.
    auto* lone = hold(new Vertex(Point3d(0, 1, 0)));
    Edge* bare;
    {
        StreamCapture quiet;
        bare = hold(new Edge(nullptr, Sense::FORWARD, v, lone));
    }
    struct Case {
        const char* what;
        EdgeList edges;
        bool cut, pull;
        std::size_t pullEdges;
    };
    // One shortening edge is enough for a cut, while a pull needs two growing ones. Growing edges
    // are collected regardless, so a single one leaves pull false and still gives a list of one.
    const Case cases[] = {
        {"one shortening", {up}, true, false, 0},
        {"two growing", {down, down2}, false, true, 2},
        {"one growing, one along the plane", {down, along}, false, false, 1},
        {"one growing, one without straight", {down, bare}, false, false, 1},
        {"all of them", {up, down, along, bare, down2}, true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool cut = false, pull = false;
        FaceList faces;
        EdgeList pulls;
        StreamCapture quiet;
        HealingMethod_Planarity::getVertexComplexity(v, c.edges, plane, cut, pull, faces, pulls);
        EXPECT_EQ(cut, c.cut);
        EXPECT_EQ(pull, c.pull);
        EXPECT_EQ(pulls.size(), c.pullEdges);
    }
}

} // namespace
