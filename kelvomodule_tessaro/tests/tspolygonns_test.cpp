/*
 * Checks polygons with inner rings and the meshes made of them: ring access, printing,
 * triangulation, copying and the Inventor text they write. Most tests build a feature from flat
 * arrays, take its polygon or mesh, write it to a string and compare that text exactly or parse it
 * back into points and triangles to measure areas. The last test hands the text to an Inventor
 * reader instead. Polygons and meshes are reached through the feature, so it has to stay in scope
 * while they are used; objects made with `new` or `copy` are held by a ref/unref pair.
 */
#include "cityfeaturefixtures.h"
#include "coordinate3d.h"
#include "halfedge.h"
#include "ivreader.h"
#include "tsmeshsurfacens.h"
#include "tspolygonns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

using namespace Kelvo;
using KelvoTest::FeatureGeometry;

namespace {

class TSPolygonNsTest : public KelvoTest::CityFeatureTest {};

// A final newline adds no empty last entry, while blank lines inside the text are kept.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The points and triangles of one triangulated Inventor node.
struct Triangulated {
    std::vector<Point3d> points;
    std::vector<std::vector<int>> triangles;
    std::vector<std::string> triangleLines;
};

// Relies on the exact header lines, including the two blanks in "coordIndex  [" that the
// triangulated form uses. When a header is absent the index runs to the end and the lists stay
// empty, which the callers catch by their size checks.
Triangulated parseTriangulated(const std::string& text) {
    Triangulated t;
    const auto ls = lines(text);
    std::size_t i = 0;
    while (i < ls.size() && ls[i] != "point [") ++i;
    // The extra step passes the header line itself, so the first line read is data.
    for (++i; i < ls.size() && ls[i] != "]"; ++i) {
        std::istringstream in(ls[i]);
        // A line such as "1 0 0," needs no trimming, because reading the third number stops at the
        // comma.
        double x, y, z;
        in >> x >> y >> z;
        t.points.emplace_back(x, y, z);
    }
    while (i < ls.size() && ls[i] != "coordIndex  [") ++i;
    for (++i; i < ls.size() && ls[i] != "]"; ++i) {
        t.triangleLines.push_back(ls[i]);
        std::vector<int> tri;
        std::istringstream in(ls[i]);
        for (int k; in >> k;) {
            if (k != -1) tri.push_back(k);
            // Skips the comma and the blank after each number. The line "   0, 1, 2, -1, " gives
            // 0, 1 and 2; the closing -1 is read but not stored.
            in.ignore(2);
        }
        t.triangles.push_back(tri);
    }
    return t;
}

// Half the length of the cross product of two sides, so the result is positive for either winding.
// Corners (0,0,0), (4,0,0) and (0,4,0) give a z component of 16 and an area of 8.
double area3d(const Point3d& a, const Point3d& b, const Point3d& c) {
    const Vector3d u = b - a, v = c - a;
    const double x = u.y * v.z - u.z * v.y, y = u.z * v.x - u.x * v.z, z = u.x * v.y - u.y * v.x;
    return std::sqrt(x * x + y * y + z * z) / 2;
}

// Gives null when the mesh is missing, when it has more or fewer than one polygon, or when that
// polygon is of another type, so one null check in the caller covers all three.
TSPolygonNs* onlyPolygon(HalvorFeature& f) {
    return f.getMesh() && f.getMesh()->getPolygons().size() == 1
               ? dynamic_cast<TSPolygonNs*>(f.getMesh()->getPolygons()[0])
               : nullptr;
}

TEST_F(TSPolygonNsTest, SquareWithHoleKeepsBothRingsAndPrintsThem) {
    auto feature = KelvoTest::makeFeature(KelvoTest::squareWithHoleGeometry());
    TSPolygonNs* polygon = onlyPolygon(*feature);
    ASSERT_NE(polygon, nullptr);
    const auto loops = polygon->getLoops();
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0], polygon->getHalfEdges());
    ASSERT_EQ(loops[1].size(), 4u);
    std::vector<const HalfEdgeList*> listed{nullptr};  // replaced, not appended to
    polygon->listLoops(listed);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(*listed[0], loops[0]);
    EXPECT_EQ(*listed[1], loops[1]);
    // The half-edge count covers the outer ring alone, whereas the children include both rings: 4
    // against 8.
    EXPECT_EQ(polygon->getNumberOfHalfEdges(), 4);
    EXPECT_EQ(polygon->getChildren(HalfEdge::classType).size(), 8u);
    // The centroid is the mean of all eight corners.
    const Point3d c = polygon->getCentroid();
    EXPECT_DOUBLE_EQ(c.x, 2);
    EXPECT_DOUBLE_EQ(c.y, 2);

    std::ostringstream os;
    polygon->print(os);
    const std::string text = KelvoTest::maskVolatile(os.str());
    // `rfind` with position 0 can match only at the start, which makes this a prefix test. The
    // same form is used throughout these tests.
    EXPECT_EQ(text.rfind("TSPolygonNs_N : ADDR : 1 {\n  OuterLoop:\n    HalfEdge_N", 0), 0u) << text;
    EXPECT_NE(text.find("\n  InnerLoop_N:\n    HalfEdge_N"), std::string::npos);
    // Counts by the four-blank indent that both rings share: four outer lines and four inner ones.
    int halfEdgeLines = 0;
    for (const std::string& l : lines(text))
        if (l.rfind("    HalfEdge_N", 0) == 0) ++halfEdgeLines;
    EXPECT_EQ(halfEdgeLines, 8);
    EXPECT_EQ(text.substr(text.size() - 2), "\n}");
}

TEST_F(TSPolygonNsTest, SquareWithHoleTriangulatesIntoEightTrianglesInItsPlane) {
    auto feature = KelvoTest::makeFeature(KelvoTest::squareWithHoleGeometry());
    TSPolygonNs* polygon = onlyPolygon(*feature);
    ASSERT_NE(polygon, nullptr);
    // The writer puts the current counter value into the DEF name and then raises it by one, so it
    // has to be read before writing.
    const int counter = inventorDefCounter;
    std::ostringstream os;
    ASSERT_TRUE(polygon->writeToInventor(os));
    EXPECT_EQ(inventorDefCounter, counter + 1);
    const std::string text = os.str();
    EXPECT_EQ(text.rfind("DEF TSPolygonNs_" + std::to_string(polygon->getIdent()) + "+" +
                             std::to_string(counter) + " Separator {\nShapeHints {\nvertexOrdering COUNTERCLOCKWISE\n}\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("}\nIndexedFaceSet  {\ncoordIndex  [\n"), std::string::npos);
    const Triangulated t = parseTriangulated(text);
    ASSERT_EQ(t.points.size(), 8u);
    // Joining h holes to a ring with n corners in total gives n + 2h - 2 triangles, here 8 + 2 - 2
    // = 8.
    ASSERT_EQ(t.triangles.size(), 8u);
    double area = 0;
    for (std::size_t i = 0; i < t.triangles.size(); ++i) {
        EXPECT_EQ(t.triangleLines[i].rfind("   ", 0), 0u);
        EXPECT_EQ(t.triangleLines[i].substr(t.triangleLines[i].size() - 6), ", -1, ");
        ASSERT_EQ(t.triangles[i].size(), 3u);
        area += area3d(t.points[t.triangles[i][0]], t.points[t.triangles[i][1]], t.points[t.triangles[i][2]]);
    }
    for (const Point3d& p : t.points) EXPECT_NEAR(p.z, 0, 1e-12);
    // The outer square covers 16 and the hole 4. A triangle laid over the hole or over another one
    // would raise the sum above 12.
    EXPECT_NEAR(area, 12, 1e-9);
    EXPECT_EQ(text.substr(text.size() - 6), "]\n}\n}\n");
}

TEST_F(TSPolygonNsTest, TiltedConcaveRingWithHoleCoversOuterMinusHoleArea) {
    // An L of area 20 with a unit-square hole, in a tilted plane.
    const double uv[][2] = {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6},
                            {0.5, 0.5}, {0.5, 1.5}, {1.5, 1.5}, {1.5, 0.5}};
    const Point3d origin(10, -3, 7);
    const Vector3d a(0.6, 0.0, 0.8);                                       // unit
    const Vector3d b(0.48, 0.8, -0.36); // unit, a . b = 0
    // The cross product of two perpendicular unit vectors is itself a unit vector, so the dot
    // products at the end of the test are true distances from the plane.
    const Vector3d n(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    FeatureGeometry g;
    for (int i = 0; i < 10; ++i) {
        // Because `a` and `b` are perpendicular and of length 1, areas in the uv plane carry over
        // unchanged into space.
        const Point3d p = origin + uv[i][0] * a + uv[i][1] * b;
        g.coordinates.insert(g.coordinates.end(), {p.x, p.y, p.z});
        g.pointIds.push_back(i + 1);
    }
    // The outer ring runs counterclockwise in uv and the hole clockwise, as in the square fixture.
    g.stream = {-1, 1, 2, 3, 4, 5, 6, -2, 7, 8, 9, 10};
    g.polygonIds = {1};
    auto feature = KelvoTest::makeFeature(g);
    TSPolygonNs* polygon = onlyPolygon(*feature);
    ASSERT_NE(polygon, nullptr);
    std::ostringstream os;
    ASSERT_TRUE(polygon->writeToInventor(os));
    const Triangulated t = parseTriangulated(os.str());
    ASSERT_EQ(t.points.size(), 10u);
    double area = 0;
    for (const auto& tri : t.triangles) {
        ASSERT_EQ(tri.size(), 3u);
        area += area3d(t.points[tri[0]], t.points[tri[1]], t.points[tri[2]]);
    }
    // The L is a 6 by 2 bar plus a 2 by 4 bar, 12 + 8 = 20, less the hole's 1.
    EXPECT_NEAR(area, 19, 1e-4); // points are written with six digits
    for (const Point3d& p : t.points) {
        const Vector3d d = p - origin;
        EXPECT_NEAR(d.x * n.x + d.y * n.y + d.z * n.z, 0, 1e-4);
    }
}

TEST_F(TSPolygonNsTest, DegenerateRingsDoNotThrow) {
    struct Case {
        const char* name;
        std::vector<int> stream;
        bool written;
    };
    // The cases change only the stream and reuse the eight points of the square fixture. In the
    // third, the hole 1, 4, 7 runs along the outer side between (0,0,0) and (0,4,0); in the last,
    // the small square is given as the outer ring and the large one as its hole.
    const Case cases[] = {
        {"ring with a repeated point", {-1, 1, 2, 2, 3, 4, -2, 5, 6, 7, 8}, true},
        {"hole touching the outer ring", {-1, 1, 2, 3, 4, -2, 1, 6, 7, 8}, true},
        {"hole sharing a side with the outer ring", {-1, 1, 2, 3, 4, -2, 1, 4, 7}, true},
        {"rings swapped", {-1, 5, 6, 7, 8, -2, 1, 2, 3, 4}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureGeometry g = KelvoTest::squareWithHoleGeometry();
        g.stream = c.stream;
        KelvoTest::MaskedCapture capture;
        auto feature = KelvoTest::makeFeature(g);
        TSPolygonNs* polygon = onlyPolygon(*feature);
        ASSERT_NE(polygon, nullptr);
        std::ostringstream os;
        // Starting from false means that a throwing writer also fails the comparison with
        // `written`.
        bool ok = false;
        EXPECT_NO_THROW(ok = polygon->writeToInventor(os));
        EXPECT_EQ(ok, c.written);
        // The return value and the output have to agree: text on success, nothing on failure.
        EXPECT_EQ(ok, !os.str().empty());
    }
}

TEST_F(TSPolygonNsTest, UntriangulatableRingsWriteNothingAndFail) {
    // The hole runs out through the outer ring's side.
    FeatureGeometry g = KelvoTest::squareWithHoleGeometry();
    // Index 6 is point 7, and entry 18 is its x, moved from 3 to 9. The hole's side from (1,3,0)
    // to (9,3,0) then crosses the outer side x = 4 at (4,3,0).
    g.coordinates[3 * 6] = 9; // point 7 at (9, 3, 0)
    auto feature = KelvoTest::makeFeature(g);
    TSPolygonNs* polygon = onlyPolygon(*feature);
    ASSERT_NE(polygon, nullptr);
    const int counter = inventorDefCounter;
    KelvoTest::MaskedCapture capture;
    std::ostringstream os;
    EXPECT_FALSE(polygon->writeToInventor(os));
    EXPECT_EQ(os.str(), "");
    // A failed write must leave the counter as well as the stream untouched, so that no DEF number
    // is used up by a node that was not written.
    EXPECT_EQ(inventorDefCounter, counter);
    EXPECT_EQ(capture.err().rfind("ERROR : polygontriangulation::Kelvo::triangulatePolygonRings() : LINE : ", 0), 0u)
        << capture.err();
}

TEST_F(TSPolygonNsTest, SingleRingWritesOneFaceSet) {
    auto feature = KelvoTest::makeFeature(KelvoTest::twoTrianglesGeometry());
    TSPolygonNs* polygon = dynamic_cast<TSPolygonNs*>(feature->getMesh()->getPolygons()[0]);
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->getLoops().size(), 1u);
    std::ostringstream os;
    ASSERT_TRUE(polygon->writeToInventor(os));
    const std::string text = KelvoTest::maskVolatile(os.str());
    // Without an inner ring no triangulation is needed: the corners are written in ring order as a
    // plain FaceSet, with no index list.
    const std::string expected = "ShapeHints {\nvertexOrdering COUNTERCLOCKWISE\n}\n"
                                 "Coordinate3 {\npoint [\n0 0 0,\n1 0 0,\n0 1 0,\n]\n}\n"
                                 "FaceSet {\nstartIndex 0\nnumVertices 3\n}\n}\n";
    ASSERT_GE(text.size(), expected.size());
    // Only the tail is compared in full, since the head carries the identifier and the counter;
    // the masked prefix is checked separately.
    EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
    EXPECT_EQ(text.rfind("DEF TSPolygonNs_N+", 0), 0u);

    std::ostringstream outline;
    EXPECT_TRUE(polygon->writeOutlineToInventor(outline));
    // The outline has no DEF name and lists each corner once, without repeating the first point at
    // the end.
    EXPECT_EQ(outline.str(), "Separator {\nCoordinate3 {\npoint [\n0 0 0,\n1 0 0,\n0 1 0,\n]\n}\n"
                             "LineSet {\nstartIndex 0\nnumVertices 3\n}\n}\n");
}

TEST_F(TSPolygonNsTest, EmptyRingListGivesPolygonWithoutHalfEdges) {
    KelvoTest::MaskedCapture capture;
    TSPolygonNs* polygon = new TSPolygonNs(std::vector<HalfEdgeList>{});
    polygon->ref();
    EXPECT_EQ(polygon->getNumberOfHalfEdges(), 0);
    // The outer ring keeps its place even when it is empty, so the answer is one empty list and
    // not an empty list of rings. Code that reads `loops[0]` depends on this.
    EXPECT_EQ(polygon->getLoops(), std::vector<HalfEdgeList>{HalfEdgeList{}});
    std::vector<const HalfEdgeList*> listed;
    polygon->listLoops(listed);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_TRUE(listed[0]->empty());
    EXPECT_EQ(capture.err() + capture.out(), "");
    // Balances the `ref` above; without it the polygon would outlive the test and show up in the
    // leak check.
    polygon->unref();
}

class TSMeshSurfaceNsTest : public KelvoTest::CityFeatureTest {};

TEST_F(TSMeshSurfaceNsTest, CoordinatesIncludeInnerRingsButTheMeshWriterDoesNot) {
    auto feature = KelvoTest::makeFeature(KelvoTest::squareWithHoleGeometry());
    TSMeshSurfaceNs* mesh = feature->getMesh();
    ASSERT_NE(mesh, nullptr);
    const Coordinate3dList all = mesh->getCoordinates();
    EXPECT_EQ(all.size(), 8u);
    // Strictly rising identifiers show two things at once: the list is sorted, and no point occurs
    // twice.
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1]->getIdent(), all[i]->getIdent());
    // The qualified name bypasses the override and calls the base version, which sees the four
    // outer corners only.
    EXPECT_EQ(mesh->MeshSurfaceNs::getCoordinates().size(), 4u);

    KelvoTest::MaskedCapture normalTraces;
    std::ostringstream os;
    ASSERT_TRUE(mesh->writeToInventor(os));
    const std::string text = os.str();
    EXPECT_EQ(text.rfind("DEF TSMeshSurfaceNs_" + std::to_string(mesh->getIdent()) + "+", 0), 0u) << text;
    const auto ls = lines(text);
    int pointLines = 0, indexLines = 0;
    for (const std::string& l : ls) {
        // Matches lines of three numbers closed by a comma, a form that points and normals share.
        // An empty line has no blanks, so the count fails first and `back` is not called on it.
        if (std::count(l.begin(), l.end(), ' ') == 2 && l.back() == ',') ++pointLines;
        if (l.size() > 3 && l.substr(l.size() - 3) == "-1,") {
            ++indexLines;
            // Four corner indices and the closing -1 make five commas; an index line that included
            // the hole would have more.
            EXPECT_EQ(std::count(l.begin(), l.end(), ','), 5) << l;
        }
    }
    EXPECT_EQ(pointLines, 8); // four points and four normals
    EXPECT_EQ(indexLines, 2); // coordIndex and normalIndex

    std::ostringstream each;
    const int counter = inventorDefCounter;
    ASSERT_TRUE(mesh->writePolygonsToInventor(each));
    // One DEF for the mesh and one for its single polygon.
    EXPECT_EQ(inventorDefCounter, counter + 2);
    EXPECT_EQ(each.str().rfind("DEF TSMeshSurfaceNs_", 0), 0u);
    EXPECT_NE(each.str().find("IndexedFaceSet  {"), std::string::npos); // the polygon triangulated
}

TEST_F(TSMeshSurfaceNsTest, DeepCopyDropsInnerRingsAndSharesNothing) {
    auto feature = KelvoTest::makeFeature(KelvoTest::twoTrianglesGeometry());
    TSMeshSurfaceNs* mesh = feature->getMesh();
    mesh->getPolygons()[0]->addAttribute(new IntAttribute("PolygonID", 11));
    const int pointsBefore = Coordinate3d::liveCount;
    TSMeshSurfaceNs* copy = mesh->copy(true);
    ASSERT_NE(copy, nullptr);
    copy->ref();
    // The two triangles have six corners but four distinct points. A rise of exactly 4 shows that
    // the shared points were copied once, not once per triangle.
    EXPECT_EQ(Coordinate3d::liveCount, pointsBefore + 4);
    ASSERT_EQ(copy->getPolygons().size(), 2u);
    auto* a = dynamic_cast<TSPolygonNs*>(copy->getPolygons()[0]);
    auto* b = dynamic_cast<TSPolygonNs*>(copy->getPolygons()[1]);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->getInnerLoops().empty());
    // Half-edge 1 of triangle (1,2,3) is the side 2-3, so the neighbour across it must be the
    // copied second triangle and not the one in the source mesh.
    EXPECT_EQ(a->getSideNeighbour(a->getHalfEdges()[1]), b);
    ASSERT_NE(a->findAttribute("PolygonID"), nullptr);
    EXPECT_EQ(dynamic_cast<IntAttribute*>(a->findAttribute("PolygonID"))->value, 11);
    // Different start points confirm that the copy does not refer to the points of the source
    // mesh.
    EXPECT_NE(a->getHalfEdges()[0]->getStart(), mesh->getPolygons()[0]->getHalfEdges()[0]->getStart());
    copy->unref();

    auto holed = KelvoTest::makeFeature(KelvoTest::squareWithHoleGeometry());
    TSMeshSurfaceNs* holedCopy = holed->getMesh()->copy(true);
    ASSERT_NE(holedCopy, nullptr);
    holedCopy->ref();
    EXPECT_TRUE(dynamic_cast<TSPolygonNs*>(holedCopy->getPolygons()[0])->getInnerLoops().empty());
    EXPECT_EQ(holedCopy->getPolygons()[0]->getNumberOfHalfEdges(), 4);
    holedCopy->unref();
}

TEST_F(TSMeshSurfaceNsTest, ShallowCopyIsRefusedWithOneNotice) {
    auto feature = KelvoTest::makeFeature(KelvoTest::twoTrianglesGeometry());
    KelvoTest::MaskedCapture capture;
    EXPECT_EQ(feature->getMesh()->copy(false), nullptr);
    EXPECT_EQ(feature->getMesh()->copy(false), nullptr);
    // The capture spans both calls, so the exact match shows that the second refusal adds no
    // further text.
    EXPECT_EQ(capture.out(), "TODO : tsmeshsurfacens::Kelvo::TSMeshSurfaceNs::copy() : LINE : RK: Non deep-copy of a "
                             "MeshSurfaceNs is not implemented. See MeshSurface3s::copy(bool) for the reason\n");
}

TEST_F(TSMeshSurfaceNsTest, EmptyMeshWarnsAndWritesEmptyBlocks) {
    KelvoTest::MaskedCapture capture;
    TSMeshSurfaceNs* mesh = new TSMeshSurfaceNs(PolygonList{});
    EXPECT_EQ(capture.err(), "WARNING : tsmeshsurfacens::Kelvo::TSMeshSurfaceNs::TSMeshSurfaceNs() : LINE : "
                             "No polygons given\n");
    mesh->ref();
    std::ostringstream os;
    EXPECT_TRUE(mesh->writeToInventor(os));
    // Empty lists still get their opening and closing brackets, which keeps the node well formed.
    EXPECT_NE(os.str().find("point [\n]\n}\nNormal {\nvector [\n]\n}\nIndexedFaceSet {\ncoordIndex [\n]\n"
                            "normalIndex [\n]\n}\n}\n"),
              std::string::npos)
        << os.str();
    std::ostringstream printed;
    mesh->print(printed);
    EXPECT_EQ(KelvoTest::maskVolatile(printed.str()).rfind("TSMeshSurfaceNs_N : ADDR : 1 {\n", 0), 0u);
    mesh->unref();
}

TEST_F(TSMeshSurfaceNsTest, DeepCopyOfAPlainPolygonFailsWithoutLeaks) {
    auto feature = KelvoTest::makeFeature(KelvoTest::twoTrianglesGeometry());
    TSMeshSurfaceNs* mesh = feature->getMesh();
    Coordinate3dList corners = Polygon::getCoordinates(mesh->getPolygons()[0]);
    // The added face is a PolygonNs but not a TSPolygonNs, and the deep copy refuses it. It comes
    // after two faces that can be copied, so the leak check also covers whatever was built before
    // the failure.
    mesh->addPolygon(new PolygonNs(corners));
    KelvoTest::MaskedCapture capture;
    EXPECT_EQ(mesh->copy(true), nullptr);
    EXPECT_EQ(capture.err(), "ERROR : tsmeshsurfacens::Kelvo::TSMeshSurfaceNs::copy() : LINE : Expected PolygonNs\n");
}

// What a real Open Inventor reader makes of one written node.
KelvoTest::InventorReadResult readBack(const std::string& node, const char* tag) {
    // The process number keeps test processes running side by side apart, and the tag does the
    // same for the cases within one test.
    const std::string path = ::testing::TempDir() + "kelvo_tspolygonns_" + std::to_string(::getpid()) + "_" + tag + ".iv";
    {
        // The inner scope closes the file, so its content is flushed before the reader opens it.
        std::ofstream f(path);
        // A reader recognises the format by this first line, which the writers leave out because
        // they produce single nodes.
        f << "#Inventor V2.1 ascii\n" << node;
    }
    KelvoTest::InventorReadResult r = KelvoTest::readInventorFile(path);
    std::remove(path.c_str());
    return r;
}

TEST_F(TSMeshSurfaceNsTest, EveryWriterGivesInventorThatAReaderAccepts) {
    auto feature = KelvoTest::makeFeature(KelvoTest::squareWithHoleGeometry());
    TSMeshSurfaceNs* mesh = feature->getMesh();
    ASSERT_NE(mesh, nullptr);
    TSPolygonNs* polygon = onlyPolygon(*feature);
    ASSERT_NE(polygon, nullptr);

    KelvoTest::MaskedCapture normalTraces;
    std::ostringstream triangulated, whole, each;
    ASSERT_TRUE(polygon->writeToInventor(triangulated));
    ASSERT_TRUE(mesh->writeToInventor(whole));
    ASSERT_TRUE(mesh->writePolygonsToInventor(each));
    const struct {
        const char* what;
        std::string text;
    } cases[] = {{"triangulated", triangulated.str()}, {"mesh", whole.str()}, {"polygons", each.str()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const KelvoTest::InventorReadResult r = readBack(c.text, c.what);
        EXPECT_TRUE(r.ok) << r.errors;
        // Stops here when there is no box, because `min` and `max` would then have nothing to
        // compare.
        ASSERT_TRUE(r.hasBox);
        // The hole lies inside the outer square, so the same box fits all three texts, even that
        // of the mesh writer, which leaves the inner ring out.
        const double expectedMin[3] = {0, 0, 0}, expectedMax[3] = {4, 4, 0};
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(r.min[k], expectedMin[k], 1e-6);
            EXPECT_NEAR(r.max[k], expectedMax[k], 1e-6);
        }
    }
}

} // namespace
