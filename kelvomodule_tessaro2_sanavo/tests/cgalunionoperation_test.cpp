// The union of buildings on exact Nef polyhedra: the conversions between
// bodies and CGAL's polyhedra, the Minkowski cube and its turn, and the
// union as the repair driver runs it (touching, chained, closed gaps,
// buildings left out, the box prefilter).
#include "cgalunionoperation.h"

#include "bodyintegritycheck.h"
#include "brephandlingfixtures.h"
#include "brepobject_navigate.h"
#include "coordinate3d.h"
#include "embeddedfacefixtures.h"
#include "healresult.h"
#include "ivobjectwriter.h"
#include "method_boolean.h"
#include "nurbssurface.h"
#include "repairblock.h"
#include "sanavobuilding.h"
#include "sanavoclass.h"
#include "settings.h"
#include "tsmeshsurfacens.h"
#include "tspolygonns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace Kelvo;
using namespace KelvoTest;

namespace {

using Polyhedron = CGALUnionOperation::Polyhedron;
using NefPolyhedron = CGALUnionOperation::NefPolyhedron;

// The unit cube's points and quads stretched to the box from `lo` to `hi`,
// every identifier raised by `idOffset`.
FeatureGeometry boxGeometry(const Point3d& lo, const Point3d& hi, int idOffset = 0) {
    // Each coordinate of the unit cube is exactly 0 or 1, so the test for 0 picks the low or the
    // high bound axis by axis and keeps the order of points and rings. The -1 entries in the
    // stream open polygons and must not be raised with the ids.
    FeatureGeometry g = unitCubeGeometry();
    for (std::size_t i = 0; i < g.coordinates.size(); i += 3) {
        g.coordinates[i] = g.coordinates[i] == 0 ? lo.x : hi.x;
        g.coordinates[i + 1] = g.coordinates[i + 1] == 0 ? lo.y : hi.y;
        g.coordinates[i + 2] = g.coordinates[i + 2] == 0 ? lo.z : hi.z;
    }
    for (int& id : g.pointIds) id += idOffset;
    for (int& id : g.stream)
        if (id >= 0) id += idOffset;
    for (int& id : g.polygonIds) id += idOffset;
    return g;
}

FeatureGeometry unitBoxAt(double x, double y, double z, int idOffset) {
    return boxGeometry(Point3d(x, y, z), Point3d(x + 1, y + 1, z + 1), idOffset);
}

// Enclosed volume by the divergence theorem: a fan over every loop, holes
// running the other way.
double bodyVolume(const Body* body) {
    // Sums six times the signed volume of the tetrahedra between the origin and each fan triangle.
    // For the unit cube, the three faces through the origin add 0 and the other three add 2 each,
    // so 6 / 6 = 1. Faces must be oriented outward for a positive result.
    double six = 0;
    for (Face* face : bodyFaces(body))
        for (Loop* loop : faceLoops(face)) {
            const Point3dList p = getAllPointsForLoop(loop);
            for (std::size_t i = 1; i + 1 < p.size(); ++i) {
                const Vector3d a(p[0].x, p[0].y, p[0].z), b(p[i].x, p[i].y, p[i].z),
                    c(p[i + 1].x, p[i + 1].y, p[i + 1].z);
                six += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
            }
        }
    return six / 6;
}

// The points of every vertex of the body, as a set.
std::set<std::vector<double>> bodyPoints(const Body* body) {
    // Compared exactly, without a tolerance. Vertices at the same place fall together in the set,
    // so tests that care about doubled points count the vertices as well.
    std::set<std::vector<double>> points;
    for (Vertex* v : bodyVertices(body)) {
        const Point3d p = v->getLabelPoint();
        points.insert({p.x, p.y, p.z});
    }
    return points;
}

// Corners of the unit cube, indices 0 to 7 as in the cube geometry.
std::vector<Point3d> cubeCorners() {
    return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
}

// A closed cube whose bottom edge from (0,0,0) to (1,0,0) carries a corner
// at its middle, closed by the triangle over the edge and that corner: no
// area, yet every edge has its partner.
FeatureGeometry sliverCube(double x = 0) {
    // The new corner has index 8. The bottom ring runs 1 to 8 to 0, the flat triangle runs 0 to 8
    // to 1 and back to 0, and the front face runs 0 to 1, so each of these edges is used once in
    // each direction.
    std::vector<Point3d> corners = cubeCorners();
    corners.push_back(Point3d(0.5, 0, 0));
    for (Point3d& p : corners) p.x += x;
    return ringGeometry(corners, {{{0, 3, 2, 1, 8}}, {{4, 5, 6, 7}}, {{0, 1, 5, 4}}, {{2, 3, 7, 6}}, {{0, 4, 7, 3}},
                                  {{1, 2, 6, 5}}, {{0, 8, 1}}});
}

// The cube with its corner (0,0,0) split in two at that place, joined by an
// edge without length that the front and the left face run along.
FeatureGeometry cubeWithSplitCorner() {
    // Index 8 doubles index 0. The front ring closes from 8 to 0 and the left ring from 0 to 8, so
    // the edge without length has two partners and the shell counts as closed.
    std::vector<Point3d> corners = cubeCorners();
    corners.push_back(Point3d(0, 0, 0));
    return ringGeometry(corners, {{{0, 3, 2, 1}}, {{4, 5, 6, 7}}, {{0, 1, 5, 4, 8}}, {{2, 3, 7, 6}},
                                  {{8, 4, 7, 3, 0}}, {{1, 2, 6, 5}}});
}

// A closed octahedron of flat triangles whose top corner is pushed down
// through its bottom half and past its bottom corner to the side: the
// upper triangles cross the lower ones.
FeatureGeometry octahedronPushedThrough() {
    const std::vector<Point3d> corners = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0.5, 0, -2}, {-0.5, 0, -1}};
    std::vector<std::vector<std::vector<int>>> triangles;
    // Indices 0 to 3 are the equator, 4 the displaced top and 5 the bottom. Each equator side
    // gives an upper and a lower triangle that run along it in opposite directions, so the surface
    // is closed although it crosses itself.
    for (int i = 0; i < 4; ++i) {
        triangles.push_back({{i, (i + 1) % 4, 4}});
        triangles.push_back({{(i + 1) % 4, i, 5}});
    }
    return ringGeometry(corners, triangles);
}

// ---- Polyhedron conversion -------------------------------------------------------

class PolyhedronConversion : public BrepHandlingTest {};

TEST_F(PolyhedronConversion, ABoxGivesEightVerticesAndSixQuadsInFaceOrder) {
    FeatureBody cube(unitCubeGeometry());
    // Starts as true, so the check below proves that success is written and not just left as it
    // was. The tests of refused bodies start with false for the same reason.
    bool failed = true;
    const Polyhedron p = CGALUnionOperation::createPolyhedronFromBody(cube.body, &failed);
    EXPECT_FALSE(failed);
    EXPECT_TRUE(p.is_valid());
    EXPECT_TRUE(p.is_closed());
    EXPECT_EQ(p.size_of_vertices(), 8u);
    ASSERT_EQ(p.size_of_facets(), 6u);
    // Facets in face order, each in its face's vertex order.
    const std::vector<Face*> faces = bodyFaces(cube.body);
    ASSERT_EQ(faces.size(), 6u);
    std::size_t f = 0;
    // The facets are walked in step with the body's faces, so the test depends on both lists
    // having the same order. The inner loop tests at its end because a circulator starts and
    // finishes at the same halfedge.
    for (auto facet = p.facets_begin(); facet != p.facets_end(); ++facet, ++f) {
        SCOPED_TRACE(f);
        std::vector<Point3d> expected;
        for (Vertex* v : getAllVerticesForFace(faces[f])) expected.push_back(v->getLabelPoint());
        std::vector<Point3d> got;
        auto h = facet->facet_begin();
        do {
            got.push_back(Point3d(CGAL::to_double(h->vertex()->point().x()),
                                  CGAL::to_double(h->vertex()->point().y()),
                                  CGAL::to_double(h->vertex()->point().z())));
        } while (++h != facet->facet_begin());
        ASSERT_EQ(got.size(), 4u);
        // The builder's facet starts at the face's first vertex or one on.
        std::size_t shift = 0;
        // Finds how far the facet's ring is turned against the face's, then compares corner by
        // corner modulo 4. Equality is exact because the coordinates are expected back unchanged.
        while (shift < 4 && !(got[shift].x == expected[0].x && got[shift].y == expected[0].y &&
                              got[shift].z == expected[0].z))
            ++shift;
        ASSERT_LT(shift, 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(got[(shift + i) % 4].x, expected[i].x);
            EXPECT_EQ(got[(shift + i) % 4].y, expected[i].y);
            EXPECT_EQ(got[(shift + i) % 4].z, expected[i].z);
        }
    }
}

TEST_F(PolyhedronConversion, FacesAreJoinedOnlyAtSharedVertexObjects) {
    // The top face on points of its own at the same places.
    FeatureGeometry g = unitCubeGeometry();
    // Points 4 to 7 start at coordinate 12, and each is appended again under an id of its own. The
    // braces copy the three values before the insertion, so it does no harm when the vector moves
    // its storage.
    for (int i = 0; i < 4; ++i) {
        g.coordinates.insert(g.coordinates.end(), {g.coordinates[12 + 3 * i], g.coordinates[13 + 3 * i],
                                                   g.coordinates[14 + 3 * i]});
        g.pointIds.push_back(155 + i);
    }
    // Entries 0 to 4 are the first polygon and entry 5 opens the second, so 6 to 9 are the ids of
    // the top face. It now refers to the copies.
    g.stream[6] = 155;
    g.stream[7] = 156;
    g.stream[8] = 157;
    g.stream[9] = 158;
    FeatureBody split(g);
    bool failed = true;
    const Polyhedron p = CGALUnionOperation::createPolyhedronFromBody(split.body, &failed);
    EXPECT_FALSE(failed);
    // Eight points plus the four copies. The top has no neighbour by identity, so the polyhedron
    // stays open although its points coincide with the tops of the walls.
    EXPECT_EQ(p.size_of_vertices(), 12u);
    EXPECT_EQ(p.size_of_facets(), 6u);
    EXPECT_TRUE(p.is_valid());
    EXPECT_FALSE(p.is_closed());
}

TEST_F(PolyhedronConversion, ARejectedFacetLeavesAnEmptyPolyhedron) {
    // Three triangles on the side 1-2: the builder cannot place the third.
    const FeatureGeometry g{{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, -1, 0},
                            {1, 2, 3, 4, 5},
                            {-1, 1, 2, 3, -1, 2, 1, 4, -1, 2, 1, 5},
                            {11, 12, 13}};
    FeatureBody twisted(g);
    MaskedCapture capture;
    bool failed = false;
    // The first triangle runs along the side from 1 to 2, the second from 2 to 1. The third runs
    // from 2 to 1 again, and a halfedge can belong to just one facet.
    const Polyhedron p = CGALUnionOperation::createPolyhedronFromBody(twisted.body, &failed);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(p.empty()) << "rolled back";
    EXPECT_NE(capture.err().find("Polyhedron_incremental_builder_3"), std::string::npos) << capture.err();
    std::ostringstream off;
    // Writing the empty polyhedron must still work and give an OFF header, since the union's error
    // output prints polyhedra that way.
    off << p;
    EXPECT_EQ(off.str().substr(0, 4), "OFF\n");
}

TEST_F(PolyhedronConversion, AFaceWithoutAreaOrAnEdgeWithoutLengthIsRefused) {
    const struct {
        const char* what;
        FeatureGeometry geometry;
        const char* why;
    } cases[] = {
        {"a triangle over three corners on one line", sliverCube(), "has no area (its exact normal is zero)"},
        {"two corners at one place", cubeWithSplitCorner(), "has an edge of zero length"},
    };
    // Both bodies are closed by their topology, so just the exact geometry tells them apart from a
    // proper cube. Each must be refused with its own reason and leave nothing half built.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FeatureBody body(c.geometry);
        MaskedCapture capture;
        bool failed = false;
        const Polyhedron p = CGALUnionOperation::createPolyhedronFromBody(body.body, &failed);
        EXPECT_TRUE(failed);
        EXPECT_TRUE(p.empty()) << "rolled back";
        EXPECT_NE(capture.err().find(std::string("polyhedron_builder::operator()() : LINE : face ADDR ") + c.why),
                  std::string::npos)
            << capture.err();
    }
}

TEST_F(PolyhedronConversion, TheNefOfACubeGivesEightSharedPointsAndSixQuads) {
    FeatureBody cube(boxGeometry(Point3d(0, 0, 0), Point3d(2, 1, 0.5)));
    const Polyhedron p = CGALUnionOperation::createPolyhedronFromBody(cube.body);
    // The box goes through the exact solid and back. The six quads name 24 corners, and the set of
    // pointers must shrink them to 8 objects, while the set of points shows that no coordinate
    // moved on the way.
    const NefPolyhedron nef(p);
    TSMeshSurfaceNs* mesh = hold(CGALUnionOperation::createPolygonsFromNefPolyhedron(nef));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getCoordinates().size(), 8u);
    ASSERT_EQ(mesh->getPolygons().size(), 6u);
    std::set<const Coordinate3d*> used;
    for (Polygon* polygon : mesh->getPolygons()) {
        const Coordinate3dList corners = Polygon::getCoordinates(polygon);
        EXPECT_EQ(corners.size(), 4u);
        used.insert(corners.begin(), corners.end());
    }
    EXPECT_EQ(used.size(), 8u) << "polygons meeting at a corner share its coordinate";
    std::set<std::vector<double>> points;
    for (const Coordinate3d* c : used) points.insert({c->point.x, c->point.y, c->point.z});
    EXPECT_EQ(points, bodyPoints(cube.body));
}

TEST_F(PolyhedronConversion, AnEmptyNefGivesAMeshWithoutPolygons) {
    MaskedCapture capture;
    // An empty solid isn't an error for the conversion: the caller gets a mesh object, not null,
    // and a warning about the missing polygons.
    TSMeshSurfaceNs* mesh = hold(CGALUnionOperation::createPolygonsFromNefPolyhedron(NefPolyhedron()));
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->getPolygons().empty());
    EXPECT_NE(capture.err().find("WARNING"), std::string::npos);
    EXPECT_NE(capture.err().find("No polygons given"), std::string::npos) << capture.err();
}

// ---- The Minkowski cube --------------------------------------------------------------

TEST(MinkowskiCube, TheOffTextOfABoxHasTheFixedLayout) {
    const double low[3] = {-0.5, -0.5, -0.5};
    const double high[3] = {0.5, 0.5, 0.5};
    // The whole text is compared, uneven indents and the missing final line break included. The
    // header names 8 points and 12 triangles, two for each side of the box.
    EXPECT_EQ(CGALUnionOperation::boxOffText(low, high),
              "OFF\n"
              "      8 12 0\n"
              "       -0.500000 -0.500000 -0.500000\n"
              "       -0.500000 0.500000 -0.500000\n"
              "       0.500000 0.500000 -0.500000\n"
              "       0.500000 -0.500000 -0.500000\n"
              "       -0.500000 -0.500000 0.500000\n"
              "       -0.500000 0.500000 0.500000\n"
              "       0.500000 0.500000 0.500000\n"
              "       0.500000 -0.500000 0.500000\n"
              "       3  0 1 3\n"
              "      3  3 1 2\n"
              "      3  0 4 1\n"
              "      3  1 4 5\n"
              "      3  3 2 7\n"
              "      3  7 2 6\n"
              "      3  4 0 3\n"
              "      3  7 4 3\n"
              "      3  6 4 7\n"
              "      3  6 5 4\n"
              "      3  1 5 6\n"
              "      3  2 1 6");
    // Each bound as "%f" writes it: six decimals, rounded.
    const double lo2[3] = {-1.25, 2.0000004, -1e-7};
    const double hi2[3] = {1234567.5, 2.0000006, 0.1};
    const std::string text = CGALUnionOperation::boxOffText(lo2, hi2);
    EXPECT_NE(text.find("\n       -1.250000 2.000000 -0.000000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n       1234567.500000 2.000001 0.100000\n"), std::string::npos) << text;
}

TEST(MinkowskiCube, TheCubeHasTheSizeOfTheSettingAndIsClosed) {
    SanavoSettings_Bool settings;
    settings.minkowskiCubeSize = 0.3;
    // No building list or writer is given: rotateMinkowskiCube isn't switched on here, so no wall
    // has to be looked up for the cube.
    CGALUnionOperation op(&settings, nullptr, nullptr);
    NefPolyhedron cube = op.createRotatedMinkowskiCube();
    EXPECT_TRUE(cube.is_valid());
    EXPECT_TRUE(cube.is_simple());
    EXPECT_EQ(cube.number_of_vertices(), 8u);
    EXPECT_EQ(cube.number_of_facets(), 6u) << "coplanar triangles merge";
    // The cube is centred on the origin, so with size 0.3 each coordinate of each corner must be
    // 0.15 or -0.15.
    for (auto v = cube.vertices_begin(); v != cube.vertices_end(); ++v)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(std::fabs(CGAL::to_double(v->point()[i])), 0.15);
}

// ---- The union in the driver ----------------------------------------------------------

class UnionTest : public RepairTest {
protected:
    void SetUp() override {
        RepairTest::SetUp();
        settings.boolSettings.useUnion = true;
    }

    // Runs the union alone, through the driver's seam, and keeps its lines
    // and every working body from before it (held to the test's end).
    void runUnionOnly(bool boxPrefilter = true) {
        bodiesBefore.clear();
        // Replaces the driver's union step, so the real method runs at its usual place with its
        // output caught apart from the rest. The prefilter flag is captured by value because the
        // function object outlives this call. The old working bodies are held so that their
        // addresses can still be compared after the union has replaced them.
        repair->methods.unite = [&, boxPrefilter](SanavoClass* r, SanavoSettings* s, IVObjectWriter* w) {
            for (SanavoBuilding* b : r->getBuildings()) bodiesBefore.push_back(hold(b->getWorkingBody()));
            MaskedCapture capture;
            Method_Boolean method(r, s, w);
            method.boxPrefilter = boxPrefilter;
            method.apply();
            unionOut = capture.out();
            unionErr = capture.err();
        };
        // A failed assertion leaves just this helper, not the test that called it.
        ASSERT_EQ(run(), 0);
    }
    SanavoBuilding* building(std::size_t i) const { return repair->getBuildings().at(i); }
    // The repair object is told about each result before it is deleted, so that it doesn't keep a
    // pointer to freed memory. Features without a result are passed over. Tests with several cases
    // call this before the next freshRepair.
    void freeResults() {
        for (auto& f : features)
            if (HealResult* r = repair->getHealResult(f.get())) {
                repair->healResultDeleted(r);
                delete r;
            }
    }

    std::string unionOut, unionErr;
    std::vector<Body*> bodiesBefore;
};

TEST_F(UnionTest, TheDefaultMethodUnitesTwoCubesSharingAFace) {
    HalvorFeature* keeper = addFeature(unitBoxAt(0, 0, 0, 0), "A");
    HalvorFeature* absorbed = addFeature(unitBoxAt(1, 0, 0, 1000), "B");
    // Goes through the driver's own union step and not through runUnionOnly, so this test also
    // covers that the default method is the real one.
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(out.find("TODO : sanavomethods::Kelvo::Method_Boolean"), std::string::npos) << "the real union ran";
    EXPECT_FALSE(building(0)->isRemoved());
    EXPECT_TRUE(building(1)->isRemoved());
    // The keeper takes over the absorbed building's feature and its original body. The original is
    // the same object in both buildings, not a copy.
    EXPECT_EQ(building(0)->features, (std::vector<HalvorFeature*>{keeper, absorbed}));
    ASSERT_EQ(building(0)->originalBodies.size(), 2u);
    EXPECT_EQ(building(0)->originalBodies[1], building(1)->originalBodies[0]);
    Body* united = building(0)->getWorkingBody();
    EXPECT_NEAR(bodyVolume(united), 2.0, 1e-12);
    EXPECT_EQ(bodyPoints(united), (std::set<std::vector<double>>{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0},
                                                                 {0, 0, 1}, {2, 0, 1}, {2, 1, 1}, {0, 1, 1}}));
    // The shared wall is gone and the coplanar side faces have merged: two cubes with 12 faces
    // become one block with 6 faces and 8 points.
    EXPECT_EQ(bodyFaces(united).size(), 6u);
    BodyIntegrityCheck check;
    EXPECT_TRUE(check.checkBody(united));
    EXPECT_NEAR(bodyVolume(building(1)->getWorkingBody()), 1.0, 1e-12) << "the absorbed building keeps its body";

    HealResult* gone = repair->getHealResult(absorbed);
    // The absorbed feature reports all six of its polygons as deleted, while the keeper reports
    // the eight points of the united body.
    expectAllPolygonsDeleted(gone, 6);
    HealResult* kept = repair->getHealResult(keeper);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getChangedOrAddedVertexIds().size(), 8u) << "the united body's points are new";
    freeResults();
}

TEST_F(UnionTest, CubesSharingOnlyAnEdgeOrACornerUniteAndKeepTheirOwnPoints) {
    const struct {
        const char* what;
        Point3d at;
    } cases[] = {{"edge", Point3d(1, 1, 0)}, {"corner", Point3d(1, 1, 1)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshRepair();
        addFeature(unitBoxAt(0, 0, 0, 0), "A");
        addFeature(unitBoxAt(c.at.x, c.at.y, c.at.z, 1000), "B");
        ASSERT_EQ(run(), 0);
        EXPECT_TRUE(building(1)->isRemoved());
        Body* united = building(0)->getWorkingBody();
        // Nothing merges at a mere edge or corner: the body keeps 8 + 8 vertices, doubled where
        // the cubes touch, and 6 + 6 faces. It still counts as united, since the second building
        // is removed.
        EXPECT_EQ(bodyVertices(united).size(), 16u);
        EXPECT_EQ(bodyFaces(united).size(), 12u);
        EXPECT_NEAR(bodyVolume(united), 2.0, 1e-12);
        freeResults();
    }
}

TEST_F(UnionTest, AChainIsUnitedInListOrderTestingTheGrownBuildingAgain) {
    settings.boolSettings.verbose = true;
    addFeature(unitBoxAt(0, 0, 0, 0), "A");
    addFeature(unitBoxAt(2, 0, 0, 1000), "E");
    addFeature(unitBoxAt(1, 0, 0, 2000), "B");
    // A spans x = 0 to 1, E 2 to 3 and B 1 to 2. A and E don't touch at first; once B has joined,
    // A reaches x = 2 and E must be tried again. The printed lines show that the second try starts
    // from the front of the list.
    runUnionOnly();
    EXPECT_TRUE(building(1)->isRemoved());
    EXPECT_TRUE(building(2)->isRemoved());
    EXPECT_NEAR(bodyVolume(building(0)->getWorkingBody()), 3.0, 1e-12);
    ASSERT_EQ(building(0)->features.size(), 3u);
    EXPECT_EQ(building(0)->features[1]->getName(), "B") << "B first, then E";
    EXPECT_EQ(building(0)->features[2]->getName(), "E");
    EXPECT_EQ(unionOut,
              "\noriginal featureIDNefMap : \n"
              "\tID\tNumber of Vertices\n"
              "\t0\t8\n"
              "\t1\t8\n"
              "\t2\t8\n"
              "\n"
              "  try to unify building A (feature 0)  with building E (feature 1)\n"
              "   features can NOT be unified \n"
              "  try to unify building A (feature 0)  with building B (feature 2)\n"
              "   features can be unified \n"
              "   polys combined and valid nef created \n"
              "   TSMeshSurfaceNs of combined polys created \n"
              "   check New Body : OK \n"
              "  try to unify building A (feature 0)  with building E (feature 1)\n"
              "   features can be unified \n"
              "   polys combined and valid nef created \n"
              "   TSMeshSurfaceNs of combined polys created \n"
              "   check New Body : OK \n"
              "\nfinal featureIDNefMap : \n"
              "\tID\tNumber of Vertices\n"
              "\t0\t8\n"
              "\n");
    EXPECT_EQ(unionErr, "");
    freeResults();
}

TEST_F(UnionTest, TheCombinationIsReportedWhenTheDriverIsVerbose) {
    // This is the driver's general switch, not the one in the Bool settings. It brings just the
    // one line about the combination.
    settings.general.verbose = true;
    addFeature(unitBoxAt(0, 0, 0, 0), "A");
    addFeature(unitBoxAt(0, 0, 1, 1000), "B");
    runUnionOnly();
    EXPECT_EQ(unionOut, " COMBINE BUILDING A WITH BUILDING B\n") << "nothing else without the Bool switches";
    freeResults();
}

TEST_F(UnionTest, OpenAndInvalidBuildingsStayOutAndTheOthersStillUnite) {
    // B lacks its top, C is whole and touches A.
    FeatureGeometry open = unitBoxAt(1, 0, 0, 1000);
    // Entries 5 to 9 are the second polygon, its opening -1 and four ids, and its polygon id goes
    // with it so that both lists stay in step. All 8 points remain with 5 faces.
    open.stream.erase(open.stream.begin() + 5, open.stream.begin() + 10);
    open.polygonIds.erase(open.polygonIds.begin() + 1);
    addFeature(unitBoxAt(0, 0, 0, 0), "A");
    addFeature(open, "B");
    addFeature(unitBoxAt(0, 1, 0, 2000), "C");
    runUnionOnly();
    EXPECT_FALSE(building(1)->isRemoved());
    EXPECT_TRUE(building(2)->isRemoved()) << "C comes after the failed B and is still united";
    EXPECT_NEAR(bodyVolume(building(0)->getWorkingBody()), 2.0, 1e-12);
    const std::string failed = "  ERROR : cgalunionoperation::CGALUnionOperation::createFeatureIDNefMap() : LINE : ";
    const std::string missing = "  ERROR : cgalunionoperation::CGALUnionOperation::canFeaturesBeUnified() : LINE : "
                                "Element not found\n";
    // The expected position is 0: these three messages come first and in this order, before the
    // pair loop reports the missing entry for B.
    EXPECT_EQ(unionErr.find(failed + "building B is not closed\n" + failed + "cgal polyhedron is not valid \n" + failed +
                            "\nOFF\n"),
              0u)
        << unionErr;
    EXPECT_NE(unionErr.find("\n" + missing), std::string::npos) << "A tested with B";
    // The OFF text of B's open polyhedron: 8 vertices, 5 facets.
    EXPECT_NE(unionErr.find("OFF\n8 5 0\n"), std::string::npos) << unionErr;
    freeResults();
}

TEST_F(UnionTest, AUnitedBodyFailingItsCheckChangesNothing) {
    // A and B meet along a vertical edge; the slab C on both would make one
    // solid whose shell runs through that edge twice. D touches B.
    addFeature(unitBoxAt(0, 0, 0, 0), "A");
    addFeature(unitBoxAt(1, 1, 0, 1000), "B");
    addFeature(boxGeometry(Point3d(0, 0, 1), Point3d(2, 2, 2), 2000), "C");
    addFeature(unitBoxAt(2, 1, 0, 3000), "D");
    // A first takes B along the edge at x = 1, y = 1. Adding C is then rejected, D joins through
    // B's wall at x = 2, and the grown building is tried with C once more and rejected again.
    runUnionOnly();
    ASSERT_EQ(bodiesBefore.size(), 4u);
    const std::string rejected =
        "  WARNING : cgalunionoperation::CGALUnionOperation::unifyBuildings() : LINE : Combined Body is NOT valid !!!\n";
    EXPECT_EQ(unionErr, rejected + rejected) << "tried again after D joined";
    EXPECT_FALSE(building(2)->isRemoved());
    // The same object, not merely an equal body: a rejected union must leave the working body of
    // the building it tried untouched. The volume 3 is that of A, B and D alone.
    EXPECT_EQ(building(2)->getWorkingBody(), bodiesBefore[2]) << "C keeps its body";
    EXPECT_TRUE(building(1)->isRemoved());
    EXPECT_TRUE(building(3)->isRemoved()) << "the pair loop went on after the rejection";
    EXPECT_NEAR(bodyVolume(building(0)->getWorkingBody()), 3.0, 1e-12);
    EXPECT_EQ(building(0)->features.size(), 3u);
    freeResults();
}

TEST_F(UnionTest, AFeatureListedTwiceGivesTwoBuildingsWithTheirOwnEntries) {
    settings.boolSettings.printNefMap = true;
    const FeatureGeometry far = unitBoxAt(5, 0, 0, 1000);
    addFeature(unitBoxAt(0, 0, 0, 0), "A");
    // Adds the very same feature a second time, so two buildings share one feature and one shape.
    repair->addFeature(features.back().get());
    addFeature(far, "FAR");
    runUnionOnly();
    // Both copies of A overlap wholly and unite.
    EXPECT_TRUE(building(1)->isRemoved());
    EXPECT_FALSE(building(2)->isRemoved());
    // The listing has three rows although there are just two features. Both copies of A appear
    // under the id 1, each with its own 8 points, so neither entry has replaced the other.
    EXPECT_NE(unionOut.find("original featureIDNefMap : \n\tID\tNumber of Vertices\n\t1\t8\n\t1\t8\n\t2\t8\n"),
              std::string::npos)
        << unionOut;
    freeResults();
}

TEST_F(UnionTest, ThePrefilterChangesNoLineAndNoBody) {
    // Touching, touching only once grown, along an edge, far away, and one
    // whose box meets the grown building's box while the solids do not.
    const std::vector<FeatureGeometry> row = {
        unitBoxAt(0, 0, 0, 0),     unitBoxAt(3, 0, 0, 1000),
        boxGeometry(Point3d(1, 0, 0), Point3d(2, 1, 2.5), 2000),
        unitBoxAt(2, 0, 0, 3000),  unitBoxAt(3, 1, 1, 4000),
        unitBoxAt(7, 7, 7, 5000),  boxGeometry(Point3d(4, 2, 0), Point3d(5, 3, 0.5), 6000)};
    std::string lines[2];
    std::vector<std::set<std::vector<double>>> bodies[2];
    // Pass 0 runs with the box prefilter and pass 1 without it. Each starts from a fresh repair
    // object with the same buildings in the same order, as the outcome depends on the list order.
    for (int pass = 0; pass < 2; ++pass) {
        freshRepair();
        settings.boolSettings.verbose = true;
        for (std::size_t i = 0; i < row.size(); ++i) addFeature(row[i], "B" + std::to_string(i));
        runUnionOnly(pass == 0);
        lines[pass] = unionOut + unionErr;
        // A removed building adds an empty set, so the entries of both passes stay lined up by
        // building.
        for (SanavoBuilding* b : repair->getBuildings())
            bodies[pass].push_back(b->isRemoved() ? std::set<std::vector<double>>{} : bodyPoints(b->getWorkingBody()));
        freeResults();
    }
    // The prefilter may save work but must not show: even the lines about pairs that can't be
    // unified have to be printed for pairs it sorts out.
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_EQ(bodies[0], bodies[1]);
    EXPECT_NE(lines[0].find("   features can NOT be unified "), std::string::npos);
    EXPECT_EQ(repair->getBuildings().size(), 7u);
    std::string removed;
    for (SanavoBuilding* b : repair->getBuildings()) removed += b->isRemoved() ? "r" : "-";
    // The buildings are those of the second pass; the equal bodies above make the result hold for
    // the first as well.
    EXPECT_EQ(removed, "-rrrr--");
}

TEST_F(UnionTest, BentFacetsAreHandledAlikeInEveryBuild) {
    // One top corner too high: exact arithmetic sees three bent faces,
    // which the solid takes as two flat triangles each.
    for (double lift : {1e-9, 0.005}) {
        SCOPED_TRACE(lift);
        freshRepair();
        FeatureGeometry bent = unitBoxAt(0, 0, 0, 0);
        // Entry 20 is the z value of point 6, the corner (1, 1, 1).
        bent.coordinates[3 * 6 + 2] += lift;
        addFeature(bent, "BENT");
        addFeature(unitBoxAt(1, 0, 0, 1000), "B");
        runUnionOnly();
        EXPECT_TRUE(building(1)->isRemoved()) << unionOut << unionErr;
        EXPECT_EQ(unionErr, "");
        // Raising one corner of the top adds a pyramid over half of it: base 1/2, height lift, a
        // third of the product, so lift / 6. That is the triangulation whose diagonal doesn't pass
        // through the raised corner; the other one would add lift / 3.
        EXPECT_NEAR(bodyVolume(building(0)->getWorkingBody()), 2.0 + lift / 6, 1e-9);
        freeResults();
    }
}

TEST_F(UnionTest, FacesComeBackWholeThoughTheSolidIsBuiltOfTriangles) {
    // An L-shaped block and a box in its corner's line: one block of
    // L-shaped outline, each face one polygon again.
    const std::vector<Point3d> outline = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
    std::vector<Point3d> corners = outline;
    for (const Point3d& p : outline) corners.push_back(Point3d(p.x, p.y, 1));
    // The bottom ring runs backwards and the top ring forwards, so both face outward. Each wall
    // joins one outline side to the same side six indices higher.
    std::vector<std::vector<std::vector<int>>> faces = {{{5, 4, 3, 2, 1, 0}}, {{6, 7, 8, 9, 10, 11}}};
    for (int i = 0; i < 6; ++i) faces.push_back({{i, (i + 1) % 6, 6 + (i + 1) % 6, 6 + i}});
    addFeature(ringGeometry(corners, faces), "L");
    addFeature(boxGeometry(Point3d(2, 0, 0), Point3d(3, 1, 1), 1000), "B");
    runUnionOnly();
    EXPECT_TRUE(building(1)->isRemoved());
    Body* united = building(0)->getWorkingBody();
    // The L has the volume 3 and the box 1. In the united outline the points (2, 0) and (2, 1) lie
    // on straight sides and vanish, which leaves six corners: 12 vertices, six walls, top and
    // bottom.
    EXPECT_NEAR(bodyVolume(united), 4.0, 1e-12);
    EXPECT_EQ(bodyFaces(united).size(), 8u) << "top, bottom and six walls";
    EXPECT_EQ(bodyVertices(united).size(), 12u);
    freeResults();
}

TEST_F(UnionTest, ABuildingThatBoundsNoSolidStaysOutAndTheRunGoesOn) {
    // Each of the first buildings touches B; B touches C, which joins it.
    const struct {
        const char* what;
        FeatureGeometry geometry;
        std::vector<std::string> reasons;
    } cases[] = {
        {"the sliver cube", sliverCube(),
         {"polyhedron_builder::operator()() : LINE : face ADDR has no area (its exact normal is zero)",
          "building BAD has a face the polyhedron builder refused"}},
        {"a corner split in two", cubeWithSplitCorner(),
         {"face ADDR has an edge of zero length", "building BAD has a face the polyhedron builder refused"}},
        {"an octahedron through itself", octahedronPushedThrough(), {"building BAD intersects itself"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshRepair();
        addFeature(c.geometry, "BAD");
        addFeature(unitBoxAt(1, 0, 0, 1000), "B");
        addFeature(unitBoxAt(2, 0, 0, 2000), "C");
        // The bad building comes first in the list, so its failure must not stop the later pair B
        // and C from being tried.
        runUnionOnly();
        ASSERT_EQ(bodiesBefore.size(), 3u);
        EXPECT_FALSE(building(0)->isRemoved());
        EXPECT_EQ(building(0)->getWorkingBody(), bodiesBefore[0]) << "stays as it was";
        EXPECT_FALSE(building(1)->isRemoved());
        EXPECT_TRUE(building(2)->isRemoved()) << "the others still unite";
        EXPECT_NEAR(bodyVolume(building(1)->getWorkingBody()), 2.0, 1e-12);
        std::size_t at = 0;
        // Each search starts where the last reason was found, so the reasons must appear in the
        // listed order, and the closing lines with the OFF text must come after them.
        for (const std::string& reason : c.reasons) {
            at = unionErr.find(reason, at);
            ASSERT_NE(at, std::string::npos) << reason << "\n" << unionErr;
        }
        const std::string failed = "ERROR : cgalunionoperation::CGALUnionOperation::createFeatureIDNefMap() : LINE : ";
        EXPECT_NE(unionErr.find(failed + "cgal polyhedron is not valid \n  " + failed + "\nOFF\n", at),
                  std::string::npos)
            << unionErr;
        // The self-crossing octahedron has sound facets and is closed, so it needs a check of its
        // own before the solid is built. No exception from CGAL may be the way it is found.
        EXPECT_EQ(unionErr.find("CGAL failure"), std::string::npos) << "refused before the Nef construction";
        freeResults();
    }
}

TEST_F(UnionTest, ABuildingWhoseExactGeometryFailsStaysAsItWasAndTheRunGoesOn) {
    // A corner so far out that CGAL's interval filter overflows: the check
    // that every exact number starts finite throws, in every build.
    FeatureGeometry far = unitBoxAt(-1, 0, 0, 0);
    // Entry 12 is the x value of point 4, a top corner on the side away from B. The value is
    // finite, so it gets into the body as it is and fails only in the exact computation.
    far.coordinates[3 * 4] = -1e300;
    addFeature(far, "FAR");
    addFeature(unitBoxAt(0, 0, 0, 1000), "B");
    addFeature(unitBoxAt(1, 0, 0, 2000), "C");
    runUnionOnly();
    ASSERT_EQ(bodiesBefore.size(), 3u);
    // The exception is caught for this building alone: it keeps its body, gets an error line with
    // its name, and the two buildings after it are united as usual.
    EXPECT_FALSE(building(0)->isRemoved());
    EXPECT_EQ(building(0)->getWorkingBody(), bodiesBefore[0]);
    EXPECT_TRUE(building(2)->isRemoved());
    EXPECT_NEAR(bodyVolume(building(1)->getWorkingBody()), 2.0, 1e-12);
    EXPECT_NE(unionErr.find("ERROR : cgalunionoperation::CGALUnionOperation::createFeatureIDNefMap() : LINE : "
                            "building FAR: CGAL failure: "),
              std::string::npos)
        << unionErr;
    freeResults();
}

// ---- The cube's turn ----------------------------------------------------------------

// A vertical wall `length` long and 1 high from the origin along `along`
// (in the xy plane); its normal is along x (0, 0, 1).
FeatureGeometry wall(double alongX, double alongY, double length, int idOffset) {
    // The ring runs along the ground and back along the top, so the normal is the direction
    // crossed with the z axis, (alongY, -alongX, 0). The direction (-1, 0) gives a wall facing +y.
    const double x = alongX * length, y = alongY * length;
    return {{0, 0, 0, x, y, 0, x, y, 1, 0, 0, 1},
            {1 + idOffset, 2 + idOffset, 3 + idOffset, 4 + idOffset},
            {-1, 1 + idOffset, 2 + idOffset, 3 + idOffset, 4 + idOffset},
            {10 + idOffset}};
}

TEST_F(UnionTest, TheCubeTurnsToTheLargestNearlyVerticalWall) {
    // A wall along (0.5, 0.866) has the normal (0.866, -0.5), which is 30 degrees below +x. With a
    // negative first component the normal points 30 degrees above it.
    const double s30 = 0.5, c30 = std::sqrt(3.0) / 2;
    const struct {
        const char* what;
        std::vector<FeatureGeometry> walls;
        double degrees;
    } cases[] = {
        // Walls along -x face +y: a normal (0, 1, 0).
        {"wall facing +y", {wall(-1, 0, 2, 0)}, 90},
        {"wall facing -y", {wall(1, 0, 2, 0)}, -90},
        {"wall facing +x", {wall(0, 1, 2, 0)}, 0},
        {"wall facing -x", {wall(0, -1, 2, 0)}, -180},
        {"turned 30 degrees below +x", {wall(s30, c30, 2, 0)}, -30},
        {"turned 30 degrees above +x", {wall(-s30, c30, 2, 0)}, 30},
        {"the larger wall wins", {wall(-1, 0, 1, 0), wall(s30, c30, 3, 100)}, -30},
        {"the first of equal walls wins", {wall(-1, 0, 2, 0), wall(1, 0, 2, 100)}, 90},
        {"no wall", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshRepair();
        settings.boolSettings.printNefMap = true;
        for (std::size_t i = 0; i < c.walls.size(); ++i) addFeature(c.walls[i], "W" + std::to_string(i));
        // Set to a value that none of the cases expects, so a hook that never ran would be
        // noticed.
        double angle = 99;
        repair->methods.unite = [&](SanavoClass* r, SanavoSettings* s, IVObjectWriter* w) {
            CGALUnionOperation op(s->boolSettings, r, w);
            MaskedCapture capture;
            angle = op.getRotationAngle();
            unionOut = capture.out();
        };
        ASSERT_EQ(run(), 0);
        // The angle comes back in radians and with its sign, while the printed line has degrees
        // without the sign. Without a wall the angle is 0, and the line is still printed.
        EXPECT_NEAR(angle * 57.29577951308232, c.degrees, 1e-9);
        std::ostringstream printed;
        printed << "  Rotate Minkowski Cube be " << std::fabs(c.degrees) << " degrees \n";
        EXPECT_EQ(unionOut, printed.str());
    }
    freeResults();
}

TEST_F(UnionTest, ALeaningWallAndAFaceWithoutPlaneDoNotTurnTheCube) {
    // Leaning 0.02 off vertical: not nearly vertical.
    FeatureGeometry leaning = wall(-1, 0, 5, 0);
    // These are the y values of the two upper points, so the top of the 1 high wall is shifted by
    // 0.02 and its normal is no longer level enough.
    leaning.coordinates[7] = leaning.coordinates[10] = 0.02;
    addFeature(leaning, "LEAN");
    addFeature(wall(-1, 0, 5, 100), "CURVED");
    // The two walls that must be passed over have the area 5 and this one just 1, so it decides
    // the angle only if both are left out. It faces +x, for which no turn is needed.
    addFeature(wall(0, 1, 1, 200), "SMALL");
    double angle = 99;
    repair->methods.unite = [&](SanavoClass* r, SanavoSettings* s, IVObjectWriter* w) {
        // The large wall facing +y loses its plane.
        bodyFaces(r->getBuildings()[1]->getWorkingBody())[0]->setSurface(new NurbsSurface(GmNurbsSurface()));
        CGALUnionOperation op(s->boolSettings, r, w);
        MaskedCapture capture;
        angle = op.getRotationAngle();
        unionErr = capture.err();
    };
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(angle, 0.0) << "the small wall facing +x";
    EXPECT_EQ(unionErr, "  ERROR : cgalunionoperation::CGALUnionOperation::getRotationAngle() : LINE :   Face does not "
                        "contain a plane\n");
    freeResults();
}

TEST_F(UnionTest, TheTurnedCubeFacesTheLargestWall) {
    const double s30 = 0.5, c30 = std::sqrt(3.0) / 2;
    addFeature(wall(s30, c30, 2, 0), "W");
    settings.boolSettings.rotateMinkowskiCube = true;
    // A cube of size 2 has its corners at 1 and -1, which makes the expected points plain sines
    // and cosines.
    settings.boolSettings.minkowskiCubeSize = 2;
    std::set<std::pair<long, long>> corners;
    repair->methods.unite = [&](SanavoClass* r, SanavoSettings* s, IVObjectWriter* w) {
        CGALUnionOperation op(s->boolSettings, r, w);
        MaskedCapture capture;
        NefPolyhedron cube = op.createRotatedMinkowskiCube();
        unionOut = capture.out();
        EXPECT_TRUE(cube.is_valid());
        for (auto v = cube.vertices_begin(); v != cube.vertices_end(); ++v)
            corners.insert({std::lround(1e9 * CGAL::to_double(v->point().x())),
                            std::lround(1e9 * CGAL::to_double(v->point().y()))});
    };
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(unionOut, "  ROTATE CUBE\n") << "printed whatever verbose says";
    // The wall's normal is (cos 30, -sin 30): the cube is turned by -30
    // degrees, so its face normal (1, 0, 0) becomes the wall's.
    std::set<std::pair<long, long>> expected;
    for (double x : {-1.0, 1.0})
        for (double y : {-1.0, 1.0})
            expected.insert({std::lround(1e9 * (x * c30 + y * s30)), std::lround(1e9 * (-x * s30 + y * c30))});
    EXPECT_EQ(corners, expected);
    freeResults();
}

// ---- Closing gaps with the Minkowski sum --------------------------------------------------

TEST_F(UnionTest, ANarrowGapIsClosedAndAnIsolatedCubeKeepsItsShape) {
    settings.boolSettings.useMinkowski = true;
    // The cube reaches 0.5 to each side, so the grown A ends at x = 1.5 and the grown B starts at
    // x = 1. They overlap although the gap between the boxes is 0.5.
    settings.boolSettings.minkowskiCubeSize = 1;
    settings.boolSettings.writeDebugIV = true;
    addFeature(unitBoxAt(0, 0, 0, 0), "A");
    addFeature(boxGeometry(Point3d(1.5, 0, 0), Point3d(2.5, 1, 1), 1000), "B");
    addFeature(unitBoxAt(10, 0, 0, 2000), "ALONE");
    runUnionOnly();
    ASSERT_EQ(bodiesBefore.size(), 3u);
    EXPECT_TRUE(building(1)->isRemoved());
    Body* closed = building(0)->getWorkingBody();
    // The two boxes have the volume 2 and the filled gap adds 0.5. The outer corners must be back
    // at their old places, so the growth has been taken off again.
    EXPECT_NEAR(bodyVolume(closed), 2.5, 1e-9);
    EXPECT_EQ(bodyPoints(closed), (std::set<std::vector<double>>{{0, 0, 0}, {2.5, 0, 0}, {2.5, 1, 0}, {0, 1, 0},
                                                                 {0, 0, 1}, {2.5, 0, 1}, {2.5, 1, 1}, {0, 1, 1}}));
    Body* alone = building(2)->getWorkingBody();
    // Even a building that unites with nothing gets a new working body from the two Minkowski
    // steps, but its points must come out exactly as before.
    EXPECT_NE(alone, bodiesBefore[2]) << "rebuilt from its polyhedron";
    EXPECT_NEAR(bodyVolume(alone), 1.0, 1e-9);
    EXPECT_EQ(bodyPoints(alone), bodyPoints(bodiesBefore[2]));
    // The stage files, in stage order; the absorbed building has none after
    // the union.
    std::size_t at = 0;
    // Each search goes on from the last find, which checks the order of the stages as well as the
    // names. All three buildings have a file of the first stage, and just the two that remain have
    // later ones.
    for (const char* file : {"A____1_(minkowski)", "B____1_(minkowski)", "ALONE____1_(minkowski)", "A____2_(bool)",
                             "ALONE____2_(bool)", "A____3_(minkowski)", "ALONE____3_(minkowski)"}) {
        SCOPED_TRACE(file);
        at = unionOut.find(std::string("   -> writeIVObject (new) : ") + file + "\n", at);
        ASSERT_NE(at, std::string::npos) << unionOut;
    }
    EXPECT_EQ(unionOut.find("B____2_(bool)"), std::string::npos);
    freeResults();
}

TEST_F(UnionTest, AnUnusableCubeSizeSkipsTheMinkowskiStepsOnly) {
    // Zero, negative, not a number, infinite, and a size so small that its half is written as zero
    // in the six decimals of the cube's OFF text.
    const double sizes[] = {0, -1, std::nan(""), INFINITY, 1e-7};
    for (double size : sizes) {
        SCOPED_TRACE(size);
        freshRepair();
        settings.boolSettings.useMinkowski = true;
        settings.boolSettings.minkowskiCubeSize = size;
        addFeature(unitBoxAt(0, 0, 0, 0), "A");
        addFeature(boxGeometry(Point3d(1.5, 0, 0), Point3d(2.5, 1, 1), 1000), "B");
        addFeature(unitBoxAt(0, 1, 0, 2000), "C");
        runUnionOnly();
        EXPECT_NE(unionErr.find("WARNING : cgalunionoperation::CGALUnionOperation::applyUnion() : LINE : "
                                "minkowskiCubeSize "),
                  std::string::npos)
            << unionErr;
        // B would need the Minkowski step to bridge its gap of 0.5, while C shares the wall y = 1
        // with A. The two results together show that just the growing was skipped and not the
        // union.
        EXPECT_FALSE(building(1)->isRemoved()) << "the gap stays open";
        EXPECT_TRUE(building(2)->isRemoved()) << "the union still runs";
        freeResults();
    }
}

} // namespace
