/*
 * Pins down the 3-D and 2-D boxes: when they count as empty, how they merge, and the exact corner
 * order and text they write. Expected values are compared exactly, so the inputs are numbers that
 * doubles hold without rounding.
 */
#include "box3d.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Kelvo;

namespace {

// The default box is inverted, min (1, 1, 1) and max (-1, -1, -1), and serves as the empty operand
// below.
const Box3d emptyBox;

void expectBox(const Box3d& b, const Point3d& mn, const Point3d& mx) {
    EXPECT_EQ(b.min, mn);
    EXPECT_EQ(b.max, mx);
}

TEST(Box3d, EmptinessIsDecidedByXAlone) {
    EXPECT_TRUE(emptyBox.isEmpty());
    expectBox(emptyBox, {1, 1, 1}, {-1, -1, -1});
    Box3d b;
    b.min = Point3d(0, 5, 5);
    b.max = Point3d(1, 0, 0);
    EXPECT_FALSE(b.isEmpty()); // y and z inverted, x fine
    b.min.x = 2;
    b.max = Point3d(1, 10, 10);
    EXPECT_TRUE(b.isEmpty()); // x inverted only
    // The two-point constructor sorts each component, so swapped corners cannot give an empty box;
    // assigning `min` and `max` directly, as above, skips that.
    EXPECT_FALSE(Box3d(Point3d(3, -1, 2), Point3d(-3, 1, -2)).isEmpty());
    expectBox(Box3d(Point3d(3, -1, 2), Point3d(-3, 1, -2)), {-3, -1, -2}, {3, 1, 2});
}

TEST(Box3d, UnionAndExtend) {
    const Box3d a(Point3d(0, 0, 0), Point3d(1, 1, 1));
    const Box3d b(Point3d(-1, 0.5, 2), Point3d(0.5, 3, 4));
    // Inverted in y but not in x, so it takes part in the union: with `a`, y becomes min(0, 5) = 0
    // to max(1, 0) = 1.
    Box3d yInverted;
    yInverted.min = Point3d(0, 5, 0);
    yInverted.max = Point3d(2, 0, 0);
    struct Case { const char* name; Box3d first, second; Point3d mn, mx; };
    const Case cases[] = {
        {"both", a, b, {-1, 0, 0}, {1, 3, 4}},
        {"empty first", emptyBox, b, b.min, b.max},
        {"empty second", b, emptyBox, b.min, b.max},
        {"both empty", emptyBox, emptyBox, {1, 1, 1}, {-1, -1, -1}},
        {"not empty by x", a, yInverted, {0, 0, 0}, {2, 1, 1}},
    };
    // Each case runs through both the merging constructor and `extend`, which must agree.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectBox(Box3d(c.first, c.second), c.mn, c.mx);
        Box3d e = c.first;
        e.extend(c.second);
        expectBox(e, c.mn, c.mx);
    }
    Box3d p;
    // The first point must replace the empty box, not merge with its inverted corners: otherwise
    // min y would stay 1 instead of 2.
    p.extend(Point3d(1, 2, 3));
    p.extend(Point3d(-1, 5, 0));
    expectBox(p, {-1, 2, 0}, {1, 5, 3});
}

TEST(Box3d, CornersAndInventor) {
    const Box3d b(Point3d(0, 0, 0), Point3d(1, 2, 3));
    // Corners go round the rectangle at min z, then round the one at max z, so corner i + 4 lies
    // above corner i. The index lists below rely on this: two closed rings and four uprights.
    const std::vector<Point3d> expected = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 0},
                                           {0, 0, 3}, {1, 0, 3}, {1, 2, 3}, {0, 2, 3}};
    const std::vector<Point3d> corners = b.getCorners();
    ASSERT_EQ(corners.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(corners[i], expected[i]) << i;

    std::ostringstream out, addr;
    // The node name contains the box's address, so the expected text is built from the same
    // pointer.
    addr << static_cast<const void*>(&b);
    EXPECT_TRUE(b.writeToInventor(out));
    EXPECT_EQ(out.str(), "DEF Box3d_" + addr.str() + " Separator {\nCoordinate3 {\npoint [\n"
                         "0 0 0,\n1 0 0,\n1 2 0,\n0 2 0,\n0 0 3,\n1 0 3,\n1 2 3,\n0 2 3,\n]\n}\n"
                         "IndexedLineSet {\ncoordIndex [0, 1, 2, 3, 0, -1, 4, 5, 6, 7, 4, -1, "
                         "0, 4, -1, 1, 5, -1, 2, 6, -1, 3, 7, -1, ]\n}\n}\n");
}

TEST(Box2d, CornersPrintAndInventor) {
    // Both components are given in descending order, so the corners also show that the constructor
    // sorts them.
    const Box2d b(Point2d(1, 4), Point2d(-1, 2));
    EXPECT_FALSE(b.isEmpty());
    EXPECT_TRUE(Box2d().isEmpty());
    const std::vector<Point2d> corners = b.getCorners();
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_EQ(corners[0], Point2d(-1, 2));
    EXPECT_EQ(corners[1], Point2d(1, 2));
    EXPECT_EQ(corners[2], Point2d(1, 4));
    EXPECT_EQ(corners[3], Point2d(-1, 4));

    std::ostringstream out, addr, printed;
    addr << static_cast<const void*>(&b);
    EXPECT_TRUE(b.writeToInventor(out));
    EXPECT_EQ(out.str(), "DEF Box2d_" + addr.str() + " Separator {\nCoordinate3 {\npoint [\n"
                         "-1 2 0.0,\n1 2 0.0,\n1 4 0.0,\n-1 4 0.0,\n]\n}\n"
                         "IndexedLineSet {\ncoordIndex [0, 1, 2, 3, 0, -1,]\n}\n}\n");
    b.print(printed);
    EXPECT_EQ(printed.str(), "Box2d( " + addr.str() + ") {\n  - min = ( -1, 2)\n  - max = ( 1, 4)\n}");
}

} // namespace
