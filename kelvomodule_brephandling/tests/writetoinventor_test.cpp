/*
 * Writes faces, edges, curves, bodies and meshes as Open Inventor text and checks the result in
 * three ways: against expected text, by parsing the points and triangles of a face node, and by
 * reading the file back with a real reader. Addresses, identifiers and counter values are masked
 * before texts are compared. Triangles are compared as sets or cut out, because their order, and
 * sometimes the choice of diagonal, belongs to the triangulator. StreamCapture collects the traces
 * and warnings, which are part of what is tested.
 */
#include "writetoinventor.h"

#include "ringfaces.h"

#include "brepfixtures.h"
#include "cityfeaturefixtures.h"
#include "ivreader.h"
#include "kelvotestsupport.h"

#include "coordinate3d.h"
#include "gmnurbscurve3d.h"
#include "intcurve.h"
#include "kelvokerneltypes.h"
#include "nurbscurve3d.h"
#include "nurbssurface.h"
#include "nurbssurfacebuilder.h"
#include "straight.h"
#include "tsmeshsurfacens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Kelvo;
using KelvoTest::RingFace;
using KelvoTest::StreamCapture;
using KelvoTest::makeRingFace;
using KelvoTest::maskBrepText;
using KelvoTest::maskLineNumbers;
using KelvoTest::square;

namespace {

class WriteToInventorTest : public KelvoTest::BrepTest {
protected:
    void SetUp() override {
        KelvoTest::startCityFeatureLibrary();
        BrepTest::SetUp();
    }
};

// Empty lines are kept, but a final line break adds none: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Counts without overlap, going on behind each match. The searched text must not be empty, or the
// search would never advance.
std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

using Triangle = std::vector<int>;

// A triangle with its smallest index first, orientation kept.
Triangle canonical(Triangle t) {
    // {3, 1, 0} becomes {0, 3, 1}, while the mirrored {0, 1, 3} stays as it is. Equal triangles
    // compare equal from any starting corner, and turned ones still differ.
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    return t;
}

// One face node: its text with the triangle lines cut out, its points and
// its triangles as a set.
struct FaceNode {
    std::string text;
    std::vector<Point3d> points;
    std::set<Triangle> triangles;
    // Counted apart from the set, which would hide a triangle written twice.
    std::size_t triangleLines = 0;
    std::vector<std::string> lines;
};

// "   i, j, k, -1, " exactly.
bool isTriangleLine(const std::string& l) {
    int a, b, c;
    // The scan only finds the three numbers. Building the line again from them and comparing is
    // what checks the spaces, the commas and the closing -1.
    if (std::sscanf(l.c_str(), "%d, %d, %d", &a, &b, &c) != 3) return false;
    return l == "   " + std::to_string(a) + ", " + std::to_string(b) + ", " + std::to_string(c) + ", -1, ";
}

FaceNode parseFaceNode(const std::string& written) {
    FaceNode node;
    const auto ls = lines(written);
    // The state only moves forward, so the points and triangles of one node are read; after that
    // the remaining lines just go into the text.
    enum { Before, Points, AfterPoints, Triangles, After } state = Before;
    for (const std::string& l : ls) {
        if (state == Triangles && l != "]") {
            Triangle t;
            std::istringstream in(l);
            for (int k; in >> k;) {
                if (k != -1) t.push_back(k);
                // Skips the comma behind the number, which would otherwise end the reading. The -1
                // that closes the triangle is not kept.
                in.ignore(1);
            }
            node.triangles.insert(canonical(t));
            node.lines.push_back(l);
            ++node.triangleLines;
            continue;
        }
        node.text += l + "\n";
        // The order of these tests matters. The closing bracket changes the state before the point
        // branch could read it as a point, and the opening line is tested after that branch for
        // the same reason.
        if (state == Points && l == "]") state = AfterPoints;
        if (state == Points) {
            std::istringstream in(l);
            double x, y, z;
            in >> x >> y >> z;
            node.points.emplace_back(x, y, z);
        }
        if (state == Before && l == "point [") state = Points;
        if (state == AfterPoints && l == "coordIndex  [") state = Triangles;
        if (state == Triangles && l == "]") state = After;
    }
    return node;
}

std::string tempPath(const std::string& tag) {
    // The process number keeps test runs that go on at the same time from sharing a file.
    return ::testing::TempDir() + "kelvo_writetoinventor_" + std::to_string(::getpid()) + "_" + tag;
}

// Writes through openInventorFile and reads the file back with a real
// Open Inventor reader.
template <class Write>
KelvoTest::InventorReadResult writeAndRead(const std::string& tag, Write write) {
    const std::string name = tempPath(tag);
    {
        // The stream closes at the end of this block, so the file is complete before the reader
        // opens it. The name is given without ".iv", which openInventorFile adds itself.
        std::ofstream os = openInventorFile(name, "");
        EXPECT_TRUE(os.good());
        write(os);
    }
    KelvoTest::InventorReadResult r = KelvoTest::readInventorFile(name + ".iv");
    std::remove((name + ".iv").c_str());
    return r;
}

// writePlaneWithHoles of the face's own plane, with what it writes to the
// stream and to the standard streams.
struct PlaneWrite {
    bool written = false;
    std::string text;
    std::string out;
    std::string err;
};

PlaneWrite writePlane(WriteToInventor& writer, Face* face) {
    PlaneWrite w;
    StreamCapture capture;
    std::ostringstream os;
    // The cast is unchecked, so the face must lie on a plane.
    w.written = writer.writePlaneWithHoles(os, face, static_cast<Plane*>(face->getSurface()));
    w.text = os.str();
    w.out = capture.out();
    w.err = capture.err();
    return w;
}

} // namespace

// The node text of a filled face over the point lines, with the triangle
// lines cut out; the counter and the plane's ident are masked.
std::string filledFaceGolden(const std::string& pointLines) {
    return "DEF Plane_N+N Separator {\n"
           "Material {\n"
           "   diffuseColor 0 0 1\n"
           "   transparency 0\n"
           "}\n"
           "\n"
           "ShapeHints {\n"
           "vertexOrdering COUNTERCLOCKWISE\n"
           "}\n"
           "Coordinate3 {\n"
           "point [\n" +
           pointLines +
           "]\n"
           "}\n"
           "IndexedFaceSet  {\n"
           "coordIndex  [\n"
           "]\n"
           "}\n"
           "}\n";
}

const std::string unitSquareGolden = filledFaceGolden("0 0 0,\n1 0 0,\n1 1 0,\n0 1 0,\n");

TEST_F(WriteToInventorTest, UnitSquareGivesFourPointsAndTwoTriangles) {
    RingFace r = makeRingFace({square(0, 0, 1)});
    hold(r.face);
    WriteToInventor writer;
    const PlaneWrite w = writePlane(writer, r.face);
    EXPECT_EQ(w.err, "");
    EXPECT_TRUE(w.written);
    const FaceNode node = parseFaceNode(w.text);
    EXPECT_EQ(maskBrepText(node.text), unitSquareGolden);
    EXPECT_EQ(node.triangleLines, 2u);
    // Either diagonal splits the square; corners run counter-clockwise in
    // the plane coordinates, whose axes are (-1, 0, 0) and (0, 1, 0) here.
    const std::set<Triangle> one{{0, 3, 1}, {1, 3, 2}};
    const std::set<Triangle> other{{0, 2, 1}, {0, 3, 2}};
    EXPECT_TRUE(node.triangles == one || node.triangles == other) << w.text;
    for (const std::string& l : node.lines) EXPECT_TRUE(isTriangleLine(l)) << l;
    // The plane coordinates of each ring go to standard output.
    EXPECT_EQ(count(w.out, "         point ("), 4u);
}

namespace {

const std::string faceWithHoleGolden =
    filledFaceGolden("0 0 0,\n4 0 0,\n4 4 0,\n0 4 0,\n1 1 0,\n2.6 0.8 0,\n2.9 2.2 0,\n1.5 2.7 0,\n");

std::vector<Point3d> holeRing() { return {{1, 1, 0}, {2.6, 0.8, 0}, {2.9, 2.2, 0}, {1.5, 2.7, 0}}; }

double area2d(const Point3d& a, const Point3d& b, const Point3d& c) {
    // Half the cross product of two sides, without z: (0, 0), (4, 0), (0, 4) gives 8, and the
    // other way round -8. Callers that add areas must take the absolute value.
    return 0.5 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

double ringArea(const std::vector<Point3d>& ring) {
    double a = 0;
    // The shoelace sum, with the last corner joined to the first. For the square of side 4 it is
    // 16 + 16 = 32, halved to 16; the absolute value makes the direction of the ring irrelevant.
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Point3d& p = ring[i];
        const Point3d& q = ring[(i + 1) % ring.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return std::fabs(a) / 2;
}

} // namespace

TEST_F(WriteToInventorTest, FaceWithHoleListsBothRingsInOneNumbering) {
    RingFace r = makeRingFace({square(0, 0, 4), holeRing()});
    hold(r.face);
    WriteToInventor writer;
    const PlaneWrite w = writePlane(writer, r.face);
    EXPECT_EQ(w.err, "");
    ASSERT_TRUE(w.written);
    const FaceNode node = parseFaceNode(w.text);
    EXPECT_EQ(maskBrepText(node.text), faceWithHoleGolden);
    EXPECT_EQ(node.points.size(), 8u);
    // A polygon with n corners and h holes splits into n + 2h - 2 triangles, here 8 + 2 - 2 = 8.
    EXPECT_EQ(node.triangleLines, 8u);
    EXPECT_EQ(count(w.out, "         point ("), 8u);
    // The triangles tile the face: their areas add up to the square less
    // the hole, and none lies in the hole.
    double sum = 0;
    for (const Triangle& t : node.triangles) {
        ASSERT_EQ(t.size(), 3u);
        for (int i : t) ASSERT_LT(static_cast<std::size_t>(i), node.points.size());
        sum += std::fabs(area2d(node.points[t[0]], node.points[t[1]], node.points[t[2]]));
        // Points 4 to 7 are the hole's ring, so a triangle made of these alone would cover part of
        // the hole.
        EXPECT_FALSE(t[0] >= 4 && t[1] >= 4 && t[2] >= 4) << "a triangle fills the hole";
    }
    // The hole measures 2.465, so the triangles must add up to 13.535. Together with the test
    // above this excludes gaps and a filled hole.
    EXPECT_NEAR(sum, 16 - ringArea(holeRing()), 1e-9);
    // No four corners lie on one circle, so the constrained Delaunay
    // triangulation is unique.
    const std::set<Triangle> expected{{0, 3, 4}, {3, 7, 4}, {2, 6, 7}, {0, 4, 5},
                                      {1, 5, 6}, {0, 5, 1}, {1, 6, 2}, {2, 7, 3}};
    EXPECT_EQ(node.triangles, expected);

    Body* body = hold(KelvoTest::makeBody({r.face}));
    KelvoTest::InventorReadResult read;
    {
        StreamCapture quiet;
        // The same face once more, now in a whole body and through a file, to see that a reader
        // accepts it and finds the square's extent.
        read = writeAndRead("hole", [&](std::ostream& f) { writer.writeBodySimplified(f, body); });
    }
    EXPECT_TRUE(read.ok) << read.errors;
    ASSERT_TRUE(read.hasBox);
    EXPECT_NEAR(read.max[0], 4, 1e-6);
    EXPECT_NEAR(read.max[1], 4, 1e-6);
}

namespace {

// The text without its triangle lines (their order is the triangulator's).
std::string withoutTriangleLines(const std::string& text) {
    std::string out;
    for (const std::string& l : lines(text))
        if (!isTriangleLine(l)) out += l + "\n";
    return out;
}

} // namespace

TEST_F(WriteToInventorTest, CoincidentEndsGiveNoPointAndKeepIndicesConsistent) {
    // The co-edge from (1, 0) to (1, 0.0005) is skipped: its start gives no
    // point, the next co-edge's start does.
    RingFace r = makeRingFace({{{0, 0, 0}, {1, 0, 0}, {1, 0.0005, 0}, {1, 1, 0}, {0, 1, 0}}});
    hold(r.face);
    WriteToInventor writer;
    const PlaneWrite w = writePlane(writer, r.face);
    EXPECT_EQ(count(w.out, " EndCoord = start \n"), 1u);
    const FaceNode node = parseFaceNode(w.text);
    // Five corners less the skipped one: 0 is (0, 0), 1 is (1, 0.0005), 2 is (1, 1) and 3 is (0,
    // 1). An index that still counted the skipped corner would reach 4.
    ASSERT_EQ(node.points.size(), 4u);
    EXPECT_NEAR(node.points[1].y, 0.0005, 1e-12);
    EXPECT_EQ(node.triangleLines, 2u);
    for (const Triangle& t : node.triangles)
        for (int i : t) EXPECT_LT(i, 4);
}

TEST_F(WriteToInventorTest, ShortRingKeepsItsIndicesButGetsNoTriangles) {
    // The hole's ring keeps two points: listed as 4 and 5, used by no
    // triangle.
    RingFace r = makeRingFace({square(0, 0, 4), {{1, 1, 0}, {2, 1, 0}, {2, 1.0001, 0}}});
    hold(r.face);
    WriteToInventor writer;
    const FaceNode node = parseFaceNode(writePlane(writer, r.face).text);
    EXPECT_EQ(node.points.size(), 6u);
    // The square is filled as if it had no hole, with two triangles over points 0 to 3. Points 4
    // and 5 stay in the list, so the numbering of points and indices still agrees.
    EXPECT_EQ(node.triangleLines, 2u);
    for (const Triangle& t : node.triangles)
        for (int i : t) EXPECT_LT(i, 4);
}

TEST_F(WriteToInventorTest, FaceWithoutThreeUsablePointsWritesNothing) {
    // The side of length 0.0001 is skipped, which leaves two points. The writer must decide this
    // before it writes anything, or an unfinished node would remain in the stream.
    RingFace r = makeRingFace({{{0, 0, 0}, {1, 0, 0}, {1, 0.0001, 0}}});
    hold(r.face);
    WriteToInventor writer;
    const PlaneWrite w = writePlane(writer, r.face);
    EXPECT_EQ(w.text, "");
    EXPECT_FALSE(w.written);
    std::ostringstream os;
    // A missing plane is refused in the same way, with false and no text.
    EXPECT_FALSE(writer.writePlaneWithHoles(os, r.face, nullptr));
    EXPECT_EQ(os.str(), "");
}

TEST_F(WriteToInventorTest, FaceThatCannotBeTriangulatedIsLeftOutOfAReadableFile) {
    // The bow tie's sides cross.
    RingFace bowTie = makeRingFace({{{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}});
    RingFace good = makeRingFace({square(2, 0, 1)});
    Body* body = hold(KelvoTest::makeBody({bowTie.face, good.face}));
    WriteToInventor writer;
    std::string err;
    KelvoTest::InventorReadResult read;
    std::string text;
    {
        StreamCapture capture;
        std::ostringstream os;
        // One face that cannot be filled does not make the writing of the body fail: the result is
        // still true.
        EXPECT_TRUE(writer.writeBodySimplified(os, body));
        text = os.str();
        read = writeAndRead("bowtie", [&](std::ostream& f) { writer.writeBodySimplified(f, body); });
        err = capture.err();
    }
    EXPECT_TRUE(read.ok) << read.errors;
    // Only the good square is filled, and the error names the method that gave up on the other.
    EXPECT_EQ(count(text, "DEF Plane_"), 1u);
    EXPECT_NE(err.find("ERROR : writetoinventor::Kelvo::WriteToInventor::writePlaneWithHoles() : "),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("cannot be triangulated"), std::string::npos);
    // Both faces' edges are still drawn.
    EXPECT_EQ(count(text, "DEF Straight_"), 8u);
}

TEST_F(WriteToInventorTest, BodySimplifiedGolden) {
    RingFace r = makeRingFace({square(0, 0, 1)});
    Body* body = hold(KelvoTest::makeBody({r.face}));
    WriteToInventor writer;
    std::ostringstream os;
    {
        StreamCapture capture;
        EXPECT_TRUE(writer.writeBodySimplified(os, body));
    }
    // Five separators follow one another. Nothing is marked here, so the first and the third stay
    // empty and the last holds just its material.
    std::string expected = "Separator {\n}\nSeparator {\n";
    expected += unitSquareGolden;
    expected += "}\nSeparator {\n}\nSeparator {\n";
    // One row for each side of the square, start point and then end point, in ring order; the last
    // one closes the ring.
    const double ends[4][6] = {{0, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 1, 0}, {1, 1, 0, 0, 1, 0}, {0, 1, 0, 0, 0, 0}};
    for (const auto& e : ends) {
        std::ostringstream s;
        s << "DEF Straight_N+N Separator {\n"
          << "DEF GmStraight_ADDR Separator {\n"
          << "  Coordinate3 {\n"
          << "    point [\n"
          << "      " << e[0] << " " << e[1] << " " << e[2] << ",\n"
          << "      " << e[3] << " " << e[4] << " " << e[5] << ",\n"
          << "    ]\n"
          << "  }\n"
          << "  LineSet {\n"
          << "    startIndex 0\n"
          << "    numVertices 2\n"
          << "  }\n"
          << "}\n"
          << "}\n";
        expected += s.str();
    }
    expected += "}\nSeparator {\nMaterial {\n   diffuseColor 0 1 0\n   transparency 0\n}\n\n}\n";
    EXPECT_EQ(maskBrepText(withoutTriangleLines(os.str())), expected);
}

TEST_F(WriteToInventorTest, EveryViewOfTheCubeReadsBack) {
    KelvoTest::UnitCube cube;
    WriteToInventor writer;
    // One mark of each kind, so the counts below tell marked output from plain output.
    writer.markedFaces = {cube.faces[1]};
    writer.markedVertices = {cube.vertices[7]};
    writer.markedEdges = {cube.edges[0]};
    std::ostringstream simplified, wire;
    KelvoTest::InventorReadResult simplifiedRead, wireRead;
    {
        StreamCapture capture;
        EXPECT_TRUE(writer.writeBodySimplified(simplified, cube.body));
        EXPECT_TRUE(writer.writeBodyWithoutPlane(wire, cube.body));
        simplifiedRead = writeAndRead("simplified", [&](std::ostream& f) { writer.writeBodySimplified(f, cube.body); });
        wireRead = writeAndRead("wire", [&](std::ostream& f) { writer.writeBodyWithoutPlane(f, cube.body); });
        // Both views must write the cube, to a string and to a file, without a single warning.
        EXPECT_EQ(capture.err(), "");
    }
    EXPECT_TRUE(simplifiedRead.ok) << simplifiedRead.errors;
    EXPECT_TRUE(wireRead.ok) << wireRead.errors;
    // Both files must span the unit cube exactly, so no part is missing at the outside and none
    // strays beyond it.
    for (const auto* r : {&simplifiedRead, &wireRead}) {
        ASSERT_TRUE(r->hasBox);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(r->min[i], 0, 1e-6);
            EXPECT_NEAR(r->max[i], 1, 1e-6);
        }
    }
    // Simplified: the marked face and the six faces filled, each co-edge's
    // edge drawn, the one marked edge again.
    const std::string s = simplified.str();
    EXPECT_EQ(count(s, "DEF Plane_"), 7u);
    // Six faces with four co-edges each draw 24 lines, every edge of the cube twice, and the
    // marked edge adds one more.
    EXPECT_EQ(count(s, "DEF Straight_"), 25u);
    EXPECT_EQ(count(s, "DEF Vertex_"), 1u);
    EXPECT_EQ(count(s, "pointSize 15"), 1u);
    // Wireframe: the whole tree, edges and vertices once per use.
    const std::string w = wire.str();
    // The 24 co-edges each write their edge, and each edge writes its two vertices, which makes
    // 48. Three edges meet at the marked vertex and each is written twice, so it appears 6 times
    // with size 15 and the other 42 are of size 6.
    const struct {
        const char* header;
        std::size_t n;
    } expected[] = {{"DEF Body_", 1},    {"DEF Lump_", 1},    {"DEF Shell_", 1},     {"DEF Face_", 6},
                    {"DEF Loop_", 6},    {"DEF CoEdge_", 24}, {"DEF Edge_", 24},     {"DEF Straight_", 24},
                    {"DEF Vertex_", 48}, {"lineWidth 2", 24}, {"pointSize 15", 6},   {"pointSize 6", 42}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.header);
        EXPECT_EQ(count(w, e.header), e.n);
    }
    // The marked edge twice, the marked vertex once per use by three edges.
    EXPECT_EQ(count(w, "Material {\n   diffuseColor 0 1 0\n"), 2u + 6u);
}

TEST_F(WriteToInventorTest, HeadersCountOnFromTheSharedCounter) {
    KelvoTest::UnitCube cube;
    WriteToInventor writer;
    // Read at the start instead of assumed, since the counter is shared and earlier tests have
    // moved it on.
    const int first = inventorDefCounter;
    std::ostringstream os;
    writer.writeVertex(os, cube.vertices[0]);
    writer.writeEdge(os, cube.edges[0]);
    const auto ls = lines(os.str());
    EXPECT_EQ(ls.front(), "DEF Vertex_" + std::to_string(cube.vertices[0]->getIdent()) + "+" + std::to_string(first) +
                              " Separator {");
    // Edge, its straight and its two vertices.
    EXPECT_EQ(inventorDefCounter, first + 5);
    EXPECT_NE(os.str().find("DEF Edge_" + std::to_string(cube.edges[0]->getIdent()) + "+" +
                            std::to_string(first + 1) + " Separator {\n"),
              std::string::npos);
}

TEST_F(WriteToInventorTest, EdgeAndVertexColoursFollowTheMarks) {
    KelvoTest::UnitCube cube;
    WriteToInventor writer;
    // The fourth number of a colour is its transparency, as the expected text shows: 0.5 0.25 0
    // for the colour and 0.5 below it.
    writer.edgeColor = {0.5, 0.25, 0, 0.5};
    writer.markedEdgeColor = {0, 0.75, 1, 0};
    writer.markedEdges = {cube.edges[1]};
    std::ostringstream plain, marked;
    writer.writeEdge(plain, cube.edges[0]);
    writer.writeEdge(marked, cube.edges[1]);
    EXPECT_NE(plain.str().find("Material {\n   diffuseColor 0.5 0.25 0\n   transparency 0.5\n}\n\nDrawStyle {\nlineWidth 2\n}\n"),
              std::string::npos)
        << plain.str();
    EXPECT_NE(marked.str().find("Material {\n   diffuseColor 0 0.75 1\n   transparency 0\n}\n\nDrawStyle {\nlineWidth 2\n}\n"),
              std::string::npos)
        << marked.str();

    std::ostringstream vertex;
    // Vertex 7 is not marked here, so it has the plain colour and size 6, unlike in the cube test
    // above.
    writer.writeVertex(vertex, cube.vertices[7]);
    EXPECT_EQ(maskBrepText(vertex.str()),
              "DEF Vertex_N+N Separator {\n"
              "Material {\n   diffuseColor 1 1 0\n   transparency 0\n}\n\n"
              "DrawStyle {\npointSize 6\n}\n"
              "Coordinate3 {\npoint [\n1 1 1,\n]\n}\n"
              "PointSet {\n startIndex 0\n numPoints 1\n }\n"
              "}\n");
}

TEST_F(WriteToInventorTest, StraightEndsComeFromParametersOrVertices) {
    Vertex* a = new Vertex(Point3d(0, 0, 0));
    Vertex* b = new Vertex(Point3d(2, 0, 0));
    GmStraight line(Point3d(0, 0, 0), Point3d(1, 0, 0));
    Straight* straight = new Straight(line);
    // The start has the parameter 0.5 and the end has none. The line must therefore begin at 0.5 0
    // 0, not at vertex a, and end at vertex b's own point 2 0 0. The writer is handed the straight
    // alone and has to find both through this edge.
    Edge* edge = hold(new Edge(straight, Sense::FORWARD, a, Parameter(0.5), b, Parameter()));
    WriteToInventor writer;
    std::ostringstream os;
    EXPECT_TRUE(writer.writeStraight(os, straight));
    const std::string t = os.str();
    EXPECT_NE(t.find("      0.5 0 0,\n      2 0 0,\n"), std::string::npos) << t;
    (void)edge;

    // An invalid line: the header and the closing line only.
    Straight* invalid = hold(new Straight(GmStraight()));
    std::ostringstream two;
    EXPECT_TRUE(writer.writeStraight(two, invalid));
    EXPECT_EQ(maskBrepText(two.str()), "DEF Straight_N+N Separator {\n}\n");
}

namespace {

NurbsCurve3d* nurbsLine(const std::vector<double>& knots) {
    // Degree 1 with two poles needs four knots. With equal weights and the knots 0, 0, 1, 1 the
    // curve at t is the point (t, 2t, 0).
    const std::vector<ControlPoint3d> poles{{0, 0, 0, 1}, {1, 2, 0, 1}};
    return new NurbsCurve3d(GmNurbsCurve3d(1, poles, KnotVector(knots), CurveForm::OPEN));
}

} // namespace

TEST_F(WriteToInventorTest, NurbsCurveIsSampledEveryHundredth) {
    NurbsCurve3d* curve = hold(nurbsLine({0, 0, 1, 1}));
    WriteToInventor writer;
    writer.writeControlPolygon = true;
    std::ostringstream os;
    EXPECT_TRUE(writer.writeCurve3d(os, curve));
    const std::string t = os.str();
    const auto ls = lines(t);
    EXPECT_EQ(ls.front().rfind("DEF NurbsCurve3d_", 0), 0u);
    EXPECT_EQ(ls[1].rfind("DEF PolyLine_", 0), 0u);
    // Steps of a hundredth from 0 to 1 with both ends make 101 points. The one at 0.5 is (0.5, 1,
    // 0), and the last must be exactly 1 2 0, without rounding left over from the steps.
    EXPECT_NE(t.find("numVertices 101\n"), std::string::npos);
    EXPECT_NE(t.find("\n0.5 1 0,\n"), std::string::npos);
    EXPECT_NE(t.find("\n1 2 0,\n]\n"), std::string::npos);
    // The control polygon follows the curve's node.
    EXPECT_NE(t.find("}\n}\nSeparator {\nMaterial {\n   diffuseColor 0.5 0.5 0.5\n   transparency 0\n}\n\n"
                     "Coordinate3 {\npoint [\n0 0 0,\n1 2 0,\n]\n}\nLineSet {\nstartIndex 0\nnumVertices 2\n}\n}\n"),
              std::string::npos)
        << t;
    const KelvoTest::InventorReadResult read = writeAndRead("nurbs", [&](std::ostream& f) { writer.writeCurve3d(f, curve); });
    EXPECT_TRUE(read.ok) << read.errors;
}

TEST_F(WriteToInventorTest, NurbsCurveWithEqualEndKnotsGivesAnEmptyNode) {
    std::string err, text;
    {
        StreamCapture capture;
        // All knots are equal, so the parameter range has no length and there is nothing to
        // sample. The call still succeeds with an empty node, and the empty list is reported as an
        // error message.
        NurbsCurve3d* curve = hold(nurbsLine({0.5, 0.5, 0.5, 0.5}));
        WriteToInventor writer;
        std::ostringstream os;
        EXPECT_TRUE(writer.writeNurbsCurve3d(os, curve));
        text = os.str();
        err = capture.err();
    }
    EXPECT_EQ(maskBrepText(text), "DEF NurbsCurve3d_N+N Separator {\n}\n");
    EXPECT_NE(err.find("list is empty"), std::string::npos) << err;
}

TEST_F(WriteToInventorTest, OtherCurvesAreNotWritten) {
    NurbsCurve3d* base = nurbsLine({0, 0, 1, 1});
    // The curve is built over a NURBS curve, but the writer goes by the type it is given: it
    // returns false and leaves the stream untouched.
    IntCurve* curve = hold(new IntCurve(base, 0.0, nullptr, nullptr, nullptr, nullptr));
    WriteToInventor writer;
    std::ostringstream os;
    EXPECT_FALSE(writer.writeCurve3d(os, curve));
    EXPECT_EQ(os.str(), "");
}

TEST_F(WriteToInventorTest, FacesWithoutRingOrPlaneAreLeftOutWithAWarning) {
    std::string err, text;
    {
        StreamCapture capture;
        // A loop without co-edges, a face refused for want of a loop, and a
        // face on a NURBS surface.
        Face* noStart = new Face(KelvoTest::makePlane(Point3d(0, 0, 0), Vector3d(0, 0, 1)), new Loop(nullptr),
                                 Sense::FORWARD);
        Face* noLoop = hold(new Face(nullptr, nullptr, Sense::FORWARD));
        Face* nurbsFace =
            makeRingFace({square(0, 0, 1)}, Vector3d(0, 0, 1),
                         new NurbsSurface(KelvoTest::buildNurbsSurface(KelvoTest::bilinearPatch(0))))
                .face;
        RingFace good = makeRingFace({square(2, 0, 1)});
        Body* body = hold(KelvoTest::makeBody({noStart, nurbsFace, good.face}));
        // Drops what building these faces has reported, so that only the writer's own messages are
        // compared.
        capture.clear();
        WriteToInventor writer;
        writer.markedFaces = {noLoop, noStart};
        std::ostringstream os;
        EXPECT_TRUE(writer.writeBodySimplified(os, body));
        text = os.str();
        err = maskBrepText(capture.err());
    }
    const std::string op = "WARNING : writetoinventor::Kelvo::WriteToInventor::writeBodySimplified() : LINE : ";
    // The first two warnings come from the marked faces, in their order, the last two from the
    // faces of the body. The face without a start is in both lists and is reported twice.
    EXPECT_EQ(err, op + "  cpTempFace->getLoop() == NULL \n" + op + "  cpTempFace->getLoop()->getStart() == NULL \n" +
                       op + "  pFace->getLoop()->getStart() == NULL \n" + op +
                       "  face ADDR has no plane and is left out \n");
    // Skipping three faces does not stop the writing: the good square is still filled.
    EXPECT_EQ(count(text, "DEF Plane_"), 1u);
}

TEST_F(WriteToInventorTest, VerboseWriterTracesEveryStep) {
    KelvoTest::UnitCube cube;
    WriteToInventor writer;
    writer.verbose = true;
    std::string out;
    {
        StreamCapture capture;
        std::ostringstream os;
        // Both views go into one trace, because the labels of the tree walk and those of the
        // filled planes come from different methods.
        writer.writeBodyWithoutPlane(os, cube.body);
        writer.writeBodySimplified(os, cube.body);
        out = maskBrepText(capture.out());
    }
    const char* const labels[] = {
        "writeBody (WO Plane)ADDR\n",        "  writeLump (WO Plane)ADDR\n",     "    writeShell (WO Plane)ADDR\n",
        "      writeFace (WO Plane)ADDR\n",   "        writeLoop ADDR\n",          "          writeCoEdge ADDR\n",
        "            writeEdge ADDR\n",       "              writeCurve3d ADDR\n", "                writeStraight ADDR\n",
        "              writeVertex ADDR\n",   "                ( 1, 1, 1)\n",      "        writePlaneWithHoles ADDR\n",
        "         P2T Polyline : \n",         "          plane normal : ( 0, 0, -1)\n",
        "          plane point  : ( 0, 0, 0)\n", "          ( 1, 1, 0)\n"};
    // Each label is looked for on its own; its indentation is checked, the order of the labels is
    // not.
    for (const char* label : labels) EXPECT_NE(out.find(label), std::string::npos) << label;
    // Six faces, one ring each: no separator line between rings.
    EXPECT_EQ(count(out, "         ------\n"), 0u);
}

TEST_F(WriteToInventorTest, HoleRingsAreSeparatedInTheVerboseTrace) {
    RingFace r = makeRingFace({square(0, 0, 4), holeRing()});
    hold(r.face);
    WriteToInventor writer;
    writer.verbose = true;
    const std::string out = writePlane(writer, r.face).out;
    // Each ring after its loop, then both again after the polyline label.
    EXPECT_EQ(count(out, "         point ("), 16u);
    EXPECT_EQ(count(out, "         ------\n"), 1u);
}

TEST_F(WriteToInventorTest, OpenInventorFileWritesTheHeaderAndTruncates) {
    const std::string name = tempPath("header");
    {
        std::ofstream os(name + ".iv");
        // Longer than one header, so anything left of it would show if the file were not emptied
        // on opening.
        os << "old text that must go\n";
    }
    {
        std::ofstream os = openInventorFile(name, "");
        ASSERT_TRUE(os.good());
    }
    // Opened after the block above has closed the writing stream, so the header has reached the
    // file.
    std::ifstream in(name + ".iv");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "#Inventor V2.1 ascii\n");
    std::remove((name + ".iv").c_str());
}

TEST_F(WriteToInventorTest, UnopenableFileGivesOneWarningNamingThePath) {
    // The directory does not exist, which makes the opening fail. It ends in a slash because
    // directory and name are simply joined.
    const std::string directory = tempPath("missing") + "/";
    std::string err;
    {
        StreamCapture capture;
        std::ofstream os = openInventorFile("body", directory);
        EXPECT_FALSE(os.good());
        KelvoTest::UnitCube cube;
        WriteToInventor writer;
        // Writing to the failed stream must stay silent: the text compared below holds the
        // opening's warning and nothing else.
        writer.writeBodySimplified(os, cube.body);
        err = maskLineNumbers(capture.err());
    }
    EXPECT_EQ(err, "WARNING : writetoinventor::Kelvo::openInventorFile() : LINE : cannot open " + directory +
                       "body.iv for writing; its output is lost\n");
}

TEST_F(WriteToInventorTest, MeshNodeHoldsEveryPolygonsOwnOutput) {
    auto feature = KelvoTest::makeFeature(KelvoTest::squareWithHoleGeometry());
    TSMeshSurfaceNs* mesh = feature->getMesh();
    ASSERT_NE(mesh, nullptr);
    std::ostringstream os, own;
    EXPECT_TRUE(writeMeshSurfaceToInventor(os, mesh));
    // The polygons are written once more without the mesh around them. The mesh node must be its
    // header, exactly this text and a closing bracket.
    for (const Polygon* p : mesh->getPolygons()) p->writeToInventor(own);
    const std::string text = maskBrepText(os.str());
    // Each text is masked by itself before they are joined, so values that change from one writing
    // to the next do not count.
    EXPECT_EQ(text, "DEF MeshSurfaceNs_N+N Separator {\n" + maskBrepText(own.str()) + "}\n");
    const KelvoTest::InventorReadResult read =
        writeAndRead("mesh", [&](std::ostream& f) { writeMeshSurfaceToInventor(f, mesh); });
    EXPECT_TRUE(read.ok) << read.errors;
    EXPECT_TRUE(read.hasBox);
}
