/*
 * Feeds rings of 2-D points to triangulatePolygonRings and judges the triangles by area,
 * orientation and index, not by an exact list, so another choice of diagonals still passes.
 * makeRings numbers the points, and trianglesArea maps the returned indices back to points and
 * sums the signed areas. Failing input must give false, an empty list and one error line, while
 * degenerate input succeeds with an empty list.
 */
#include "polygontriangulation.h"

#include "kelvotestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

using namespace Kelvo;

namespace {

struct Xy {
    double u, v;
};

// Rings from point lists; indices run on from `firstIndex` across the rings.
std::vector<TriangulationRing> makeRings(const std::vector<std::vector<Xy>>& rings, int firstIndex = 0,
                                         int step = 1) {
    std::vector<TriangulationRing> out;
    int k = firstIndex;
    for (const auto& r : rings) {
        TriangulationRing ring;
        for (const Xy& p : r) {
            ring.push_back({p.u, p.v, k});
            // With first index 10 and step 3 the square gets 10, 13, 16, 19 and a hole of four 22
            // to 31, so triangles that named positions instead of the stored indices would show up
            // as unknown.
            k += step;
        }
        out.push_back(ring);
    }
    return out;
}

// Shoelace sum over the closed ring, halved; the absolute value makes the winding irrelevant. It
// confirms the hand-computed 20 of the L shape (6 x 2 plus 2 x 4).
double ringArea(const std::vector<Xy>& r) {
    double a = 0;
    for (std::size_t i = 0; i < r.size(); ++i) {
        const Xy& p = r[i];
        const Xy& q = r[(i + 1) % r.size()];
        a += p.u * q.v - q.u * p.v;
    }
    return std::fabs(a) / 2;
}

// Sum of the triangles' signed areas; every triangle must be counter-clockwise
// and name known points.
double trianglesArea(const std::vector<TriangulationRing>& rings, const std::vector<TriangleIndices>& tris) {
    std::map<int, Xy> byIndex;
    for (const auto& r : rings)
        for (const auto& p : r) byIndex.emplace(p.index, Xy{p.u, p.v});
    double sum = 0;
    for (const TriangleIndices& t : tris) {
        for (int i : t) EXPECT_TRUE(byIndex.count(i)) << "unknown index " << i;
        // Skipped after the failure above is noted, because operator[] would insert a point at (0,
        // 0) for an unknown index and distort the sum.
        if (!byIndex.count(t[0]) || !byIndex.count(t[1]) || !byIndex.count(t[2])) continue;
        const Xy a = byIndex[t[0]], b = byIndex[t[1]], c = byIndex[t[2]];
        const double signedArea = ((b.u - a.u) * (c.v - a.v) - (c.u - a.u) * (b.v - a.v)) / 2;
        // Since each area must be positive, a flipped triangle cannot cancel an overlapping one in
        // the sum.
        EXPECT_GT(signedArea, 0.0);
        sum += signedArea;
    }
    return sum;
}

const std::vector<Xy> kSquare4 = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
const std::vector<Xy> kHole2 = {{1, 1}, {1, 3}, {3, 3}, {3, 1}};

TEST(PolygonTriangulation, RegionsAreaMatchesOuterMinusHoles) {
    const std::vector<Xy> lShape = {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}};
    const std::vector<Xy> lHole = {{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}};
    const std::vector<Xy> farHole = {{4, 0.5}, {5, 0.5}, {4.5, 1.5}};
    const std::vector<Xy> clockwise = {{0, 0}, {0, 4}, {4, 4}, {4, 0}};
    struct Case {
        const char* name;
        std::vector<std::vector<Xy>> rings;
        double area;
        // n distinct points with h separate holes give n + 2h - 2 triangles: the square with its
        // hole has 8 + 2 - 2 = 8. The repeated point counts once, so that ring gives 4 - 2 = 2.
        int triangles; // -1: not pinned
    };
    const Case cases[] = {
        {"triangle", {{{0, 0}, {1, 0}, {0, 1}}}, 0.5, 1},
        {"square with square hole", {kSquare4, kHole2}, 12, 8},
        {"clockwise outer ring", {clockwise, kHole2}, 12, 8},
        {"concave ring with two holes", {lShape, lHole, farHole}, 20 - 1 - 0.5, -1},
        {"hole touching the outer ring at a corner", {kSquare4, {{0, 0}, {2, 1}, {1, 2}}}, 16 - 1.5, -1},
        {"hole corner on an outer side", {kSquare4, {{2, 0}, {3, 1}, {1, 1}}}, 16 - 1, -1},
        {"ring with a repeated point", {{{0, 0}, {4, 0}, {4, 0}, {4, 4}, {0, 4}}}, 16, 2},
        {"short ring takes no part", {kSquare4, {{1, 1}, {2, 2}}}, 16, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rings = makeRings(c.rings, 10, 3);
        std::vector<TriangleIndices> tris;
        KelvoTest::StreamCapture capture;
        ASSERT_TRUE(triangulatePolygonRings(rings, tris));
        EXPECT_EQ(capture.err(), "");
        if (c.triangles >= 0) {
            EXPECT_EQ(static_cast<int>(tris.size()), c.triangles);
        }
        EXPECT_NEAR(trianglesArea(rings, tris), c.area, 1e-9);
    }
    EXPECT_NEAR(ringArea(lShape), 20, 1e-12);
}

TEST(PolygonTriangulation, CoincidentPointsNameTheFirstIndex) {
    // The hole's first corner is the outer ring's first corner.
    const auto rings = makeRings({kSquare4, {{0, 0}, {2, 1}, {1, 2}}});
    std::vector<TriangleIndices> tris;
    ASSERT_TRUE(triangulatePolygonRings(rings, tris));
    // The square holds indices 0 to 3, so 4 is the hole's first corner, the duplicate of index 0.
    for (const TriangleIndices& t : tris)
        for (int i : t) EXPECT_NE(i, 4);
}

TEST(PolygonTriangulation, FailuresReportAndLeaveNoTriangles) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<std::vector<Xy>> rings;
    };
    const Case cases[] = {
        {"hole crossing the outer ring", {kSquare4, {{2, 2}, {6, 2}, {6, 3}, {2, 3}}}},
        {"self-crossing ring", {{{0, 0}, {4, 4}, {4, 0}, {0, 4}}}},
        {"not a number", {{{0, 0}, {nan, 0}, {0, 1}}}},
        {"infinite", {{{0, 0}, {std::numeric_limits<double>::infinity(), 0}, {0, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts filled so that the empty list below proves the call cleared it.
        std::vector<TriangleIndices> tris = {{1, 2, 3}};
        KelvoTest::StreamCapture capture;
        EXPECT_FALSE(triangulatePolygonRings(makeRings(c.rings), tris));
        EXPECT_TRUE(tris.empty());
        const std::string err = KelvoTest::maskLineNumbers(capture.err());
        EXPECT_EQ(err.rfind("ERROR : polygontriangulation::Kelvo::triangulatePolygonRings() : LINE : ", 0), 0u) << err;
        // The first line break must also be the last character.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    }
}

TEST(PolygonTriangulation, DegenerateInputGivesNoTriangles) {
    const std::vector<std::vector<Xy>> cases[] = {
        {},
        {{{0, 0}, {1, 1}, {2, 2}}},        // collinear
        {{{1, 1}, {1, 1}, {1, 1}, {1, 1}}}, // one point
    };
    for (const auto& rings : cases) {
        std::vector<TriangleIndices> tris;
        // Lack of area is not an error: the call returns true, unlike for the crossing or
        // non-finite rings above.
        EXPECT_TRUE(triangulatePolygonRings(makeRings(rings), tris));
        EXPECT_TRUE(tris.empty());
    }
}

} // namespace
