/*
 * Checks how a straight is cut with a polygon and how close parameters are merged.
 * IntersectPolygonAndStraight2d yields intervals of the line parameter that lie in the polygon,
 * where an interval with equal ends stands for a single point. ParameterSet is tested alone first,
 * since its tolerance rule explains why close crossings can fall together. The remaining tests set
 * up an action, call apply() and read its public intervals, including what stays in them after a
 * refusal.
 */
#include "intersectpolygonandstraight2d.h"

#include "polygonintersectionfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using namespace Kelvo;
using KelvoTest::maskVolatile;

class IntersectPolygonAndStraight2dTest : public KelvoTest::PolygonIntersectionTest {};

// The direction becomes a unit vector, so a parameter is the distance from the origin point. From
// (0, 0) towards (2, 1) the square is left at (2, 1), which is at sqrt(5).
GmStraight2d lineThrough(Point2d origin, Vector2d towards) {
    GmStraight2d line;
    line.origin = origin;
    line.direction = UnitVector2d(towards);
    return line;
}

std::string text(const std::vector<Interval>& intervals) {
    std::ostringstream s;
    for (const Interval& i : intervals) s << "[" << i.min << ", " << i.max << "]";
    return s.str();
}

TEST(ParameterSet, AValueWithinEpsOfAnyMemberIsThatMemberAndTheFirstStays) {
    ParameterSet set;
    // reset() sets the tolerance and also empties the set, as the count of 2 at the end of this
    // test relies on.
    set.reset(0.1);
    EXPECT_TRUE(set.insert(1.05));
    // 1.0 is 0.05 away from 1.05 and is refused, while 1.2 is 0.15 away and gets in. The values
    // come out ascending, whatever the order of insertion.
    EXPECT_FALSE(set.insert(1.0));
    EXPECT_TRUE(set.insert(1.2));
    EXPECT_TRUE(set.insert(-3.0));
    EXPECT_EQ(set.values(), (std::vector<double>{-3.0, 1.05, 1.2}));
    // 1.13 lies within eps of both 1.05 and 1.2, which are eps apart.
    EXPECT_TRUE(set.contains(1.13));
    EXPECT_FALSE(set.insert(1.13));
    EXPECT_FALSE(set.contains(1.4));
    // NaN compares false with any number, so it has no place in an ordered set and must be turned
    // away.
    EXPECT_FALSE(set.insert(std::nan("")));

    // Without a tolerance equal values still count once.
    set.reset(0.0);
    EXPECT_TRUE(set.insert(2.0));
    EXPECT_FALSE(set.insert(2.0));
    EXPECT_TRUE(set.insert(2.0000001));
    EXPECT_EQ(set.values().size(), 2u);
}

TEST_F(IntersectPolygonAndStraight2dTest, IntervalsOfLinesAcrossASquare) {
    Polygon2d* square = rectangle2d(0, 0, 2, 2);
    const double r2 = std::sqrt(2.0);
    // Crossings 0.05 apart near the corner (2, 2).
    const double c = 0.05 / r2;
    struct Case {
        const char* name;
        GmStraight2d line;
        double eps;
        // With c, the line from (0, 4 - c) meets the top edge at x = 2 - c and the right edge at x
        // = 2. The parameters are these x values times sqrt(2), so they differ by c * sqrt(2) =
        // 0.05, which is below an eps of 0.1 and above one of 0.01.
        std::vector<Interval> expected;
    } cases[] = {
        {"through two edge interiors", lineThrough({-1, 1}, {1, 0}), 1e-6, {{1, 3}}},
        {"touching a corner from outside", lineThrough({0, 4}, {1, -1}), 1e-6, {{2 * r2, 2 * r2}}},
        {"in at a corner, out through an edge", lineThrough({0, 0}, {2, 1}), 1e-6, {{0, std::sqrt(5.0)}}},
        {"along the top edge", lineThrough({-1, 2}, {1, 0}), 1e-6, {{1, 3}}},
        // The point test counts the lowest side as outside, so only the two
        // corners remain.
        {"along the bottom edge", lineThrough({-1, 0}, {1, 0}), 1e-6, {{1, 1}, {3, 3}}},
        // The second crossing lands in the repeated values: a point interval.
        {"crossings 0.05 apart, eps 0.1", lineThrough({0, 4 - c}, {1, -1}), 0.1, {{(2 - c) * r2, (2 - c) * r2}}},
        {"crossings 0.05 apart, eps 0.01", lineThrough({0, 4 - c}, {1, -1}), 0.01, {{(2 - c) * r2, 2 * r2}}},
        {"missing the square", lineThrough({0, 3}, {1, 0}), 1e-6, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        IntersectPolygonAndStraight2d action(square, k.line, k.eps);
        ASSERT_TRUE(action.apply());
        ASSERT_EQ(action.intervals.size(), k.expected.size()) << text(action.intervals);
        for (std::size_t i = 0; i < k.expected.size(); ++i) {
            EXPECT_NEAR(action.intervals[i].min, k.expected[i].min, 1e-12) << text(action.intervals);
            EXPECT_NEAR(action.intervals[i].max, k.expected[i].max, 1e-12) << text(action.intervals);
        }
    }
    // Missing the square is a valid result with no intervals, not an error, so nothing may have
    // been printed.
    EXPECT_EQ(err(), "");
}

TEST_F(IntersectPolygonAndStraight2dTest, BadInputIsRefusedAndLeavesTheIntervals) {
    Polygon2d* square = rectangle2d(0, 0, 2, 2);
    struct Case {
        Polygon2d* polygon;
        Vector2d direction;
        const char* message;
    } cases[] = {
        {square, {0, 0}, "Direction of the given straight is invalid"},
        {square, {1e-16, -1e-16}, "Direction of the given straight is invalid"},
        // The polygon is checked first.
        {nullptr, {0, 0}, "Given poylgon is NULL"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        clearStreams();
        IntersectPolygonAndStraight2d action;
        action.polygon = k.polygon;
        // The components are set one by one so that apply() sees them exactly as listed, without
        // the conversion from a Vector2d that lineThrough uses.
        action.straight.direction.x = k.direction.x;
        action.straight.direction.y = k.direction.y;
        // This marker interval shows that a refused call returns before it clears or fills the
        // list.
        action.intervals.emplace_back(7, 8);
        EXPECT_FALSE(action.apply());
        EXPECT_EQ(maskVolatile(err()), std::string("  ERROR : intersectpolygonandstraight2d::"
                                                   "Kelvo::IntersectPolygonAndStraight2d::apply() : LINE : ") +
                                           k.message + "\n");
        ASSERT_EQ(action.intervals.size(), 1u);
        EXPECT_EQ(action.intervals[0].min, 7);
    }

    IntersectPolygonAndStraight2d action(square, lineThrough({-1, 1}, {1, 0}), 1e-6);
    ASSERT_TRUE(action.apply());
    // reset() drops the polygon and the intervals but leaves eps at the value given above. Without
    // a polygon the next apply() is refused.
    action.reset();
    EXPECT_EQ(action.polygon, nullptr);
    EXPECT_TRUE(action.intervals.empty());
    EXPECT_EQ(action.eps, 1e-6);
    EXPECT_FALSE(action.apply());
    EXPECT_EQ(action.getType().getName(), std::string("IntersectPolygonAndStraight2d"));
}

} // namespace
