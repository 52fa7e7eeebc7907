/*
 * Checks the intersection of two polygons in one plane, both through apply() and through two of
 * its steps called alone, calculateIntersectionSegments and buildPolyLines. In apply() edge pieces
 * are collected, chained into polylines and turned into a linked list of records, which the tests
 * walk through next to compare kinds, polylines and reference counts. Segments, polylines and
 * records are reference counted, so the tests also check who holds a reference after a call. The
 * debug file has a fixed name in the current directory, which is why the fixture changes directory
 * around a test and restores it afterwards.
 */
#include "intersectpolygon2d.h"

#include "ivreader.h"
#include "polygonintersectionfixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

using namespace Kelvo;
using KelvoTest::maskVolatile;

// Adds a temporary working directory to the base fixture. The two stored paths are what TearDown
// needs to leave that directory and delete it.
class IntersectPolygon2dTest : public KelvoTest::PolygonIntersectionTest {
protected:
    // Runs the intersection in a working directory of its own, so the debug
    // file of self-touching polylines lands there.
    void SetUp() override {
        // The base goes first because it registers the module's types and starts the live counts,
        // both of which must be in place before a test builds a polygon.
        PolygonIntersectionTest::SetUp();
        // With a null buffer getcwd allocates the result itself, so it is copied into oldDirectory
        // and then freed. The null check comes before the copy because a std::string must not be
        // built from a null pointer.
        char* cwd = ::getcwd(nullptr, 0);
        ASSERT_NE(cwd, nullptr);
        oldDirectory = cwd;
        std::free(cwd);
        // mkdtemp replaces the six X characters in place, so it needs a writable string rather
        // than a literal. After the call pattern holds the name of the directory actually created.
        std::string pattern = ::testing::TempDir() + "kelvo_poly2d_XXXXXX";
        ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
        workDirectory = pattern;
        ASSERT_EQ(::chdir(workDirectory.c_str()), 0);
    }
    void TearDown() override {
        // The old directory is restored before the temporary one is removed, so the process does
        // not stay in a deleted directory and the next test starts where this one did.
        EXPECT_EQ(::chdir(oldDirectory.c_str()), 0);
        // rmdir removes empty directories only, so the debug file has to go first. Tests that
        // wrote none make this call fail, which is why its result is ignored.
        std::remove((workDirectory + "/Poly2dInt.iv").c_str());
        ::rmdir(workDirectory.c_str());
        PolygonIntersectionTest::TearDown();
    }

    // The full path is used, so the answer does not depend on the current directory. The stream is
    // good if the file could be opened, whatever it contains.
    bool debugFileWritten() const { return std::ifstream(workDirectory + "/Poly2dInt.iv").good(); }

    std::string oldDirectory;
    std::string workDirectory;
};

TEST_F(IntersectPolygon2dTest, KindsOfTwoPolygonsInOnePlane) {
    // The builders fill two pointers passed by reference, so the polygons of a case are made
    // inside the loop, after its streams were cleared. The types are listed in the order of the
    // records, and an empty list means that apply() succeeds without finding anything.
    struct Case {
        const char* name;
        std::function<void(Polygon2d*&, Polygon2d*&)> build;
        std::vector<int> types;
    } cases[] = {
        {"identical squares",
         [this](Polygon2d*& a, Polygon2d*& b) {
             a = rectangle2d(0, 0, 2, 2);
             b = rectangle2d(0, 0, 2, 2);
         },
         {POLYGON_1_FULLY_EMBEDDED}},
        {"small square in a large one, small first",
         [this](Polygon2d*& a, Polygon2d*& b) {
             a = rectangle2d(1, 1, 2, 2);
             b = rectangle2d(0, 0, 4, 4);
         },
         {POLYGON_1_FULLY_EMBEDDED}},
        {"small square in a large one, small second",
         [this](Polygon2d*& a, Polygon2d*& b) {
             a = rectangle2d(0, 0, 4, 4);
             b = rectangle2d(1, 1, 2, 2);
         },
         {POLYGON_2_FULLY_EMBEDDED}},
        {"squares overlapping partly",
         [this](Polygon2d*& a, Polygon2d*& b) {
             a = rectangle2d(0, 0, 2, 2);
             b = rectangle2d(1, 1, 3, 3);
         },
         {PARTIALLY_EMBEDDED_POLYGON}},
        {"squares sharing one corner object",
         [this](Polygon2d*& a, Polygon2d*& b) {
             Coordinate2dList first = corners2d({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
             Coordinate2dList second = corners2d({{2, 1}, {2, 2}, {1, 2}});
             // The second square starts with the very object that is the first one's corner (1,
             // 1). Contact at a shared object is not reported, whereas the next case has the same
             // positions on separate objects and yields a record.
             second.insert(second.begin(), first[2]);
             a = polygon2d(first);
             b = polygon2d(second);
         },
         {}},
        {"squares touching at one corner on separate objects",
         [this](Polygon2d*& a, Polygon2d*& b) {
             a = rectangle2d(0, 0, 1, 1);
             b = rectangle2d(1, 1, 2, 2);
         },
         {NORMAL_INTERSECTION}},
        {"common edge on separate coordinates",
         [this](Polygon2d*& a, Polygon2d*& b) {
             a = rectangle2d(0, 0, 1, 1);
             b = rectangle2d(1, 0, 2, 1);
         },
         {FULLY_EMBEDDED_EDGE}},
        {"common edge on the same coordinates",
         [this](Polygon2d*& a, Polygon2d*& b) {
             Coordinate2dList first = corners2d({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
             Coordinate2dList second = corners2d({{2, 0}, {2, 1}});
             // Putting first[1] in front and first[2] at the end gives the corners (1, 0), (2, 0),
             // (2, 1), (1, 1). The common edge therefore has the same two objects at its ends in
             // both polygons and, as with the shared corner, gives no record.
             second.insert(second.begin(), first[1]);
             second.push_back(first[2]);
             a = polygon2d(first);
             b = polygon2d(second);
         },
         {}},
        {"edge piece between corners of both",
         [this](Polygon2d*& a, Polygon2d*& b) {
             // The top edge of a covers x from 0 to 2 at y = 1 and the bottom edge of b covers 1
             // to 3. They share 1 to 2, which is a part of both edges and runs from b's corner (1,
             // 1) to a's corner (2, 1).
             a = rectangle2d(0, 0, 2, 1);
             b = rectangle2d(1, 1, 3, 2);
         },
         {PARTIALLY_EMBEDDED_EDGE}},
        // Every corner of the rectangle lies in the U, its centroid in the
        // gap: both loops of the overlap get the one kind.
        {"rectangle across the gap of a U",
         [this](Polygon2d*& a, Polygon2d*& b) {
             // The arms of the U span x from 0 to 1 and from 2 to 3, so the overlap consists of
             // the pieces 0.5 to 1 and 2 to 2.5. The centroid (1.5, 2.25) lies between them.
             a = rectangle2d(0.5, 2, 2.5, 2.5);
             b = polygon2d({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
         },
         {FULLY_EMBEDDED_EDGE, FULLY_EMBEDDED_EDGE}},
        {"apart",
         [this](Polygon2d*& a, Polygon2d*& b) {
             a = rectangle2d(0, 0, 1, 1);
             b = rectangle2d(3, 3, 4, 4);
         },
         {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        clearStreams();
        Polygon2d* a = nullptr;
        Polygon2d* b = nullptr;
        k.build(a, b);
        IntersectPolygon2d action(a, b, 1e-6);
        ASSERT_TRUE(action.apply());
        EXPECT_EQ(typesOf(action.getIntersections()), k.types);
        // The records must name the polygons in the order given to the constructor, even when the
        // second is the embedded one. A count of 1 means that the list is the sole holder of a
        // record.
        for (const Polygon2dPolygon2dInt* r = action.getIntersections(); r; r = r->next) {
            EXPECT_EQ(r->polygon1, a);
            EXPECT_EQ(r->polygon2, b);
            EXPECT_EQ(r->getRefCount(), 1);
        }
        // Silence is part of the result: a polyline that touches itself would print to standard
        // error and write the debug file, and none of these overlaps may do so.
        EXPECT_EQ(err(), "");
        EXPECT_FALSE(debugFileWritten());
    }
}

TEST_F(IntersectPolygon2dTest, OverlapPolylinesFollowTheBoundaryInside) {
    // The small square's boundary is one closed polyline of four segments.
    Polygon2d* large = rectangle2d(0, 0, 4, 4);
    Polygon2d* small = rectangle2d(1, 1, 2, 2);
    IntersectPolygon2d action(large, small, 1e-6);
    ASSERT_TRUE(action.apply());
    const Polygon2dPolygon2dInt* r = action.getIntersections();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->next, nullptr);
    const Coordinate2dList points = r->getPolyLine()->getCoordinates();
    ASSERT_EQ(points.size(), 5u);
    // This compares pointers, not positions: the fifth entry must be the first coordinate object
    // again. Four segments thus give five list entries on four objects.
    EXPECT_EQ(points.front(), points.back());
    const Coordinate2dList corners = Polygon2d::getCoordinates(small);
    for (const Coordinate2d* c : points) {
        EXPECT_TRUE(c->getPoint().x == 1 || c->getPoint().x == 2);
        EXPECT_TRUE(c->getPoint().y == 1 || c->getPoint().y == 2);
        // Pieces are built on coordinates of their own.
        EXPECT_EQ(std::find(corners.begin(), corners.end(), c), corners.end());
    }
}

TEST_F(IntersectPolygon2dTest, PiecesGoToTheFrontLastEdgeFirstAndTheFirstOfTwoDuplicatesStays) {
    Polygon2d* a = rectangle2d(0, 0, 2, 2);
    Polygon2d* b = rectangle2d(1, 1, 3, 3);
    IntersectPolygon2d action(a, b, 1e-6);
    IntersectPolygon2d::SegmentList segments;
    // The edges of the first argument are cut and their pieces put at the front. For a, the right
    // edge gives (2, 1) to (2, 2), then the top edge gives (2, 2) to (1, 2) before it. The second
    // call puts b's bottom and left pieces ahead of both, so swapping the two calls would change
    // the order.
    ASSERT_TRUE(action.calculateIntersectionSegments(a, b, segments).isSuccessful());
    ASSERT_TRUE(action.calculateIntersectionSegments(b, a, segments).isSuccessful());
    // b's left and bottom edge pieces, then a's top and right edge pieces.
    const std::vector<std::pair<Point2d, Point2d>> expected = {
        {{1, 2}, {1, 1}}, {{1, 1}, {2, 1}}, {{2, 2}, {1, 2}}, {{2, 1}, {2, 2}}};
    ASSERT_EQ(segments.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(segments[i]->getStart()->getPoint(), expected[i].first);
        EXPECT_EQ(segments[i]->getEnd()->getPoint(), expected[i].second);
        // The caller receives the segments with one reference each and must release them, since no
        // polyline takes them over here.
        EXPECT_EQ(segments[i]->getRefCount(), 1);
        segments[i]->unref();
    }

    // Side by side: b's piece of the common edge (running down) is listed
    // first and stays.
    Polygon2d* left = rectangle2d(0, 0, 1, 1);
    Polygon2d* right = rectangle2d(1, 0, 2, 1);
    IntersectPolygon2d sideBySide(left, right, 1e-6);
    ASSERT_TRUE(sideBySide.apply());
    ASSERT_NE(sideBySide.getIntersections(), nullptr);
    // The piece from left would run from (1, 0) up to (1, 1), so the order of these two points
    // shows which of the duplicates was kept.
    const Coordinate2dList points = sideBySide.getIntersections()->getPolyLine()->getCoordinates();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0]->getPoint(), Point2d(1, 1));
    EXPECT_EQ(points[1]->getPoint(), Point2d(1, 0));
}

TEST_F(IntersectPolygon2dTest, ASecondApplyStartsAFreshListAndReleasesTheOld) {
    Polygon2d* a = rectangle2d(0, 0, 2, 2);
    Polygon2d* b = rectangle2d(1, 1, 3, 3);
    IntersectPolygon2d action(a, b, 1e-6);
    ASSERT_TRUE(action.apply());
    // The extra reference keeps the first record alive through the second apply(). It also makes
    // the comparison of addresses below meaningful, because a freed address could be used again
    // for the new record.
    Polygon2dPolygon2dInt* first = hold(action.getIntersections());
    ASSERT_NE(first, nullptr);
    const int polyLinesAfterOne = PolyLine2d::liveCount;
    ASSERT_TRUE(action.apply());
    EXPECT_NE(action.getIntersections(), first);
    EXPECT_EQ(typesOf(action.getIntersections()), std::vector<int>{PARTIALLY_EMBEDDED_POLYGON});
    // The old record lives on in the test's hands, out of any list.
    EXPECT_EQ(first->getRefCount(), 1);
    EXPECT_EQ(first->next, nullptr);
    // The held record still owns its polyline and the new record has one of its own, hence one
    // more than before. A higher count would mean that an intermediate polyline was left over.
    EXPECT_EQ(PolyLine2d::liveCount, polyLinesAfterOne + 1);
    action.reset();
    EXPECT_EQ(action.getIntersections(), nullptr);
    EXPECT_EQ(action.polygon1, nullptr);
}

TEST_F(IntersectPolygon2dTest, MissingPolygonsAndFailedStepsAreReported) {
    Polygon2d* square = rectangle2d(0, 0, 2, 2);
    // The square against itself merely provides a non-empty list, so that the refusal below can be
    // seen to leave it alone.
    IntersectPolygon2d action(square, square, 1e-6);
    ASSERT_TRUE(action.apply());
    ASSERT_NE(action.getIntersections(), nullptr);

    clearStreams();
    action.polygon2 = nullptr;
    EXPECT_FALSE(action.apply());
    EXPECT_EQ(maskVolatile(err()),
              "  ERROR : intersectpolygon2d::Kelvo::IntersectPolygon2d::apply() : LINE : One or more polygons are NULL\n");
    // Refused before anything was dropped.
    EXPECT_NE(action.getIntersections(), nullptr);

    // A corner given twice makes an edge without direction.
    clearStreams();
    // The edge from (3, 1) to (3, 1) has length zero. It belongs to polygon2, whose edges are cut
    // in the second call, so the messages climb from the straight through that call to apply().
    // Unlike a missing polygon, this failure comes after the old list was dropped.
    action.polygon2 = polygon2d({{1, 1}, {3, 1}, {3, 1}, {3, 3}});
    EXPECT_FALSE(action.apply());
    EXPECT_EQ(action.getIntersections(), nullptr);
    EXPECT_NE(err().find("Direction of the given straight is invalid"), std::string::npos) << err();
    EXPECT_NE(err().find("An error during IntersectPolygonAndStraight2d::apply occured"), std::string::npos);
    EXPECT_NE(err().find("An error occured during the second call of the calculateIntersectionSegments method"),
              std::string::npos);

    // The output list must be empty on entry to buildPolyLines, so one polyline is put there on
    // purpose. The segment gets its reference by hand because the list holds plain pointers.
    IntersectPolygon2d::SegmentList segments{new PolyLineSegment2d(new Coordinate2d(Point2d(0, 0)),
                                                                   new Coordinate2d(Point2d(1, 0)))};
    segments.front()->ref();
    IntersectPolygon2d::PolyLineList polyLines{hold(new PolyLine2d(new Coordinate2d(Point2d(0, 0)),
                                                                    new Coordinate2d(Point2d(0, 1))))};
    clearStreams();
    EXPECT_EQ(action.buildPolyLines(segments, polyLines).value, PARAMETER_IS_BAD);
    EXPECT_NE(err().find("List for intersection poly lines is not empty!"), std::string::npos);
    // The refused call left the segment in its list, so front() is still valid and the reference
    // taken above is given back here.
    segments.front()->unref();
}

TEST_F(IntersectPolygon2dTest, PrintNamesBothPolygonsAndTheListHead) {
    IntersectPolygon2d empty;
    std::ostringstream none;
    empty.print(none);
    EXPECT_EQ(none.str(), "No polygons at hand\n");

    Polygon2d* a = rectangle2d(0, 0, 1, 1);
    Polygon2d* b = rectangle2d(3, 3, 4, 4);
    IntersectPolygon2d action(a, b, 0.25);
    ASSERT_TRUE(action.apply());
    // The expected text is put together with the polygons' own print(), so this test fixes the
    // frame around them and not their format. The squares are apart, which leaves the list head
    // null, and the null pointer is streamed the same way on both sides to get the platform's
    // spelling.
    std::ostringstream expected, printed;
    expected << "Polygon1:\n";
    a->print(expected);
    expected << "\nPolygon2:\n";
    b->print(expected);
    expected << "\n------------------\nAre intersecting: \nEpsilon: 0.25PolygonIntersection:\n"
             << static_cast<const void*>(nullptr) << "\n";
    action.print(printed);
    EXPECT_EQ(printed.str(), expected.str());
    EXPECT_EQ(action.getType().getName(), std::string("IntersectPolygon2d"));
}

// A polygon that touches itself at the origin lies in a large square: its
// boundary chains into one polyline through the origin twice, which the
// splitting pass cuts into two closed loops and reports.
TEST_F(IntersectPolygon2dTest, ASelfTouchingPolylineIsSplitAndWritesTheDebugFile) {
    Polygon2d* large = rectangle2d(-3, -3, 3, 3);
    // The two origin corners are separate coordinate objects. Six edges chain into seven points:
    // (1, -1), (0, 0), (1, 1), (-1, 1), (0, 0), (-1, -1), (1, -1). Cutting out points 1 to 4
    // leaves (1, -1), (0, 0), (-1, -1), (1, -1), so both loops have four points.
    Polygon2d* bowTie = polygon2d({{-1, -1}, {1, -1}, {0, 0}, {1, 1}, {-1, 1}, {0, 0}});
    IntersectPolygon2d action(large, bowTie, 1e-6);
    ASSERT_TRUE(action.apply());
    EXPECT_EQ(typesOf(action.getIntersections()),
              (std::vector<int>{POLYGON_2_FULLY_EMBEDDED, POLYGON_2_FULLY_EMBEDDED}));
    for (const Polygon2dPolygon2dInt* r = action.getIntersections(); r; r = r->next) {
        const Coordinate2dList points = r->getPolyLine()->getCoordinates();
        ASSERT_EQ(points.size(), 4u);
        EXPECT_EQ(points.front(), points.back()) << "each loop is closed on one coordinate object";
        bool throughOrigin = false;
        for (const Coordinate2d* c : points) throughOrigin |= c->getPoint().x == 0 && c->getPoint().y == 0;
        EXPECT_TRUE(throughOrigin);
    }

    // The polyline before the split, on standard error.
    const std::string block = maskVolatile(err());
    // rfind with position 0 can match at the start alone, so this is a test for a prefix. Parts
    // that differ from run to run were masked before the comparison.
    EXPECT_EQ(block.rfind("  PolyLine2d_N : ADDR : 1\n  nrPoints = 7\n  0. = ( 1, -1)\n  1. = ( 0, 0)\n", 0), 0u)
        << block;
    EXPECT_NE(block.find("  4. = ( 0, 0)\n  5. = ( -1, -1)\n  6. = ( 1, -1)\n\n"), std::string::npos) << block;

    ASSERT_TRUE(debugFileWritten());
    std::ifstream file(workDirectory + "/Poly2dInt.iv");
    std::stringstream content;
    content << file.rdbuf();
    const std::string text = maskVolatile(content.str());
    EXPECT_EQ(text.rfind("#Inventor V2.1 ascii\n#nurbs curve\n\nMaterial {\n   diffuseColor 0 1 0\n}\n"
                         "DEF Polygon2d_N+",
                         0),
              0u)
        << text;
    // The large square is written as its four corners in polygon order, with 0.0 added as the
    // third coordinate.
    EXPECT_NE(text.find("\nMaterial {\n   diffuseColor 1 0 1\n}\n\nCoordinate3 {\npoint [\n-3 -3 0.0,\n3 -3 0.0,\n"
                        "3 3 0.0,\n-3 3 0.0,\n]\n}\n DrawStyle { pointSize 3 }\nPointSet { }\n"
                        "\nMaterial {\n   diffuseColor 1 0 0\n}\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("0 0 0.0,\n]\n}\n DrawStyle { pointSize 3 }\nPointSet { }\n"), std::string::npos);
    // Reading the file back checks its structure as a whole, which the text fragments above cannot
    // do.
    const KelvoTest::InventorReadResult read = KelvoTest::readInventorFile(workDirectory + "/Poly2dInt.iv");
    EXPECT_TRUE(read.ok) << read.errors;
}

// Chains built by hand: the splitting pass on its own.
TEST_F(IntersectPolygon2dTest, SplittingPassCases) {
    // The action needs two polygons to be built, but the segments below are made by hand and do
    // not come from their edges.
    Polygon2d* a = rectangle2d(-5, -5, 5, 5);
    Polygon2d* b = rectangle2d(-4, -4, 4, 4);
    struct Case {
        const char* name;
        // In the third case the chain is (-1, 0), (0, 0), (1, -1), (1, 1), (0, 0), (-1, 1). The
        // loop between the two origins has four points and is appended, and the rest closes up to
        // three, which gives {3, 4}.
        std::vector<std::pair<Point2d, Point2d>> segments;
        // Point counts of the resulting polylines, in list order.
        std::vector<std::size_t> points;
        bool touches;
    } cases[] = {
        {"a lone segment with others left is a polyline of its own",
         {{{0, 0}, {1, 0}}, {{3, 3}, {4, 3}}},
         {2, 2},
         false},
        {"two segments also give their first one alone",
         {{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}},
         {3, 2},
         false},
        {"touching itself inside: the loop is appended",
         {{{-1, 0}, {0, 0}}, {{0, 0}, {1, -1}}, {{1, -1}, {1, 1}}, {{1, 1}, {0, 0}}, {{0, 0}, {-1, 1}}},
         {3, 4},
         true},
        // The chain grows at its head back to the origin: (0, 0), (-1, -1),
        // (-1, 1), (0, 0), (1, -1).
        {"touching itself at its first coordinate: split there too",
         {{{-1, 1}, {0, 0}}, {{0, 0}, {1, -1}}, {{0, 0}, {-1, -1}}, {{-1, -1}, {-1, 1}}},
         {2, 4},
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        clearStreams();
        // The relative name works because SetUp changed the directory. Without the removal, the
        // file of an earlier case would satisfy the check of a later one.
        std::remove("Poly2dInt.iv");
        IntersectPolygon2d action(a, b, 1e-6);
        IntersectPolygon2d::SegmentList segments;
        for (const auto& s : k.segments) {
            // Both ends get new coordinates, so neighbouring segments share positions but no
            // objects, and the chaining has to match them by position.
            segments.push_back(new PolyLineSegment2d(new Coordinate2d(s.first), new Coordinate2d(s.second)));
            segments.back()->ref();
        }
        IntersectPolygon2d::PolyLineList polyLines;
        ASSERT_TRUE(action.buildPolyLines(segments, polyLines).isSuccessful());
        // A successful call takes the segments over and empties the list, so the test has no
        // segment left to release. The polylines come back with one reference each, released at
        // the end of the loop.
        EXPECT_TRUE(segments.empty());
        std::vector<std::size_t> points;
        for (PolyLine2d* line : polyLines) {
            points.push_back(line->getCoordinates().size());
            EXPECT_EQ(line->getRefCount(), 1);
        }
        EXPECT_EQ(points, k.points);
        EXPECT_EQ(debugFileWritten(), k.touches);
        EXPECT_EQ(err().empty(), !k.touches) << err();
        if (k.touches) {
            // The appended loop closes on one object.
            const Coordinate2dList loop = polyLines.back()->getCoordinates();
            EXPECT_EQ(loop.front(), loop.back());
        }
        for (PolyLine2d* line : polyLines) line->unref();
    }
}

} // namespace
