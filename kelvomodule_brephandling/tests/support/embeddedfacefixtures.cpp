/*
 * Writes small solids and sheets as point lists and index rings and turns them into host geometry.
 * Each shape lists its points in a fixed order, and its rings refer to them by position, so adding
 * or moving a point means renumbering the rings. CornerTower appends to a RingModel, which lets
 * several be joined in one feature, while the other shapes go straight to ringGeometry.
 */
#include "embeddedfacefixtures.h"

#include <cmath>

namespace KelvoTest {

using Kelvo::Point3d;

namespace {

constexpr double radiansPerDegree = 0.017453292519943295;

// The ring rotated to start at its element `first`.
std::vector<int> startingAt(const std::vector<int>& ring, int first) {
    std::vector<int> result;
    // The index wraps round, so {4, 9, 8} started at 1 becomes {9, 8, 4}: another first corner,
    // the same orientation.
    for (std::size_t i = 0; i < ring.size(); ++i) result.push_back(ring[(first + i) % ring.size()]);
    return result;
}

} // namespace

FeatureGeometry ringGeometry(const std::vector<Point3d>& points,
                             const std::vector<std::vector<std::vector<int>>>& polygons) {
    FeatureGeometry g;
    for (std::size_t i = 0; i < points.size(); ++i) {
        g.coordinates.insert(g.coordinates.end(), {points[i].x, points[i].y, points[i].z});
        g.pointIds.push_back(1 + static_cast<int>(i));
    }
    for (std::size_t k = 0; k < polygons.size(); ++k) {
        for (std::size_t r = 0; r < polygons[k].size(); ++r) {
            // A -1 opens a polygon with its outer ring and a -2 opens a further ring of the same
            // polygon. Rings {0, 1, 2} and {3, 4, 5} become -1, 1, 2, 3, -2, 4, 5, 6; adding 1 to
            // the indices keeps them apart from the markers.
            g.stream.push_back(r == 0 ? -1 : -2);
            for (int i : polygons[k][r]) g.stream.push_back(1 + i);
        }
        g.polygonIds.push_back(100 + static_cast<int>(k));
    }
    return g;
}

void CornerTower::addTo(RingModel& model) const {
    // Taken before any point is added: the rings below count from 0 within this tower, and base
    // shifts them past the points already in the model.
    const int base = static_cast<int>(model.points.size());
    const double lift = std::tan(tiltDegrees * radiansPerDegree);
    // The corner p = (1, 2) is also sqrt(5) away from a in x and y, so o and p are equally far out
    // whatever the angle.
    const double length = std::sqrt(5.0);
    const double ox = length * std::cos(oAngle * radiansPerDegree);
    const double oy = length * std::sin(oAngle * radiansPerDegree);
    auto at = [&](double x, double y, double z) { model.points.push_back(Point3d(x + xOffset, y, z)); };
    // Box corners 0..7, the tower's bottom a = 4, o = 8, p = 9, its top
    // a' = 10, o' = 11, p' = 12.
    at(0, 0, 0), at(4, 0, 0), at(4, 4, 0), at(0, 4, 0);
    at(0, 0, 1), at(4, 0, 1), at(4, 4, 1), at(0, 4, 1);
    // Only the bottom corners follow the tilt. Corner a has y = 0 and stays at z = 1, so it can
    // remain the box's own corner 4.
    at(ox, oy, 1 + oy * lift), at(1, 2, 1 + 2 * lift);
    at(0, 0, 2), at(ox, oy, 2), at(1, 2, 2);
    auto ring = [base](std::vector<int> r) {
        for (int& i : r) i += base;
        return r;
    };
    std::vector<std::vector<int>> bottom = {startingAt(ring({4, 9, 8}), embeddedStart)};
    std::vector<std::vector<int>> top = {ring({10, 11, 12})};
    std::vector<std::vector<std::vector<int>>> innerWalls;
    if (hole) {
        // Inner corners 13..15 (under a, o, p) and 16..18 above them, a
        // third of the way from the tower's centre line.
        const int inner = static_cast<int>(model.points.size()) - base;
        // Copies, not references: the push_backs below may move the vector's storage.
        const Point3d low[3] = {model.points[base + 4], model.points[base + 8], model.points[base + 9]};
        const Point3d centre((low[0].x + low[1].x + low[2].x) / 3, (low[0].y + low[1].y + low[2].y) / 3,
                             (low[0].z + low[1].z + low[2].z) / 3);
        // Shrinking towards the centroid keeps the inner corners in G's plane, tilted or not. With
        // the default angle the centroid is (1, 1, 1) and a's inner corner is (2/3, 2/3, 1).
        for (const Point3d& q : low)
            model.points.push_back(Point3d(centre.x + (q.x - centre.x) / 3, centre.y + (q.y - centre.y) / 3,
                                           centre.z + (q.z - centre.z) / 3));
        for (const Point3d& q : low)
            model.points.push_back(Point3d(centre.x + (q.x - centre.x) / 3, centre.y + (q.y - centre.y) / 3, 2));
        const int ha = inner, ho = inner + 1, hp = inner + 2;
        const int ta = inner + 3, to = inner + 4, tp = inner + 5;
        // Hole rings run against their outer ring: a, o, p here against a, p, o for G.
        bottom.push_back(ring({ha, ho, hp}));
        top.push_back(ring({ta, tp, to}));
        innerWalls = {{ring({ho, ha, ta, to})}, {ring({hp, ho, to, tp})}, {ring({ha, hp, tp, ta})}};
    }
    auto& polygons = model.polygons;
    polygons.push_back({ring({4, 5, 6, 7})});  // F
    // The place of G changes the face order and with it the polygon identifiers: for a single
    // tower G is 101 here and 106 when it follows the box.
    if (embeddedRightAfterTop) polygons.push_back(bottom);
    polygons.push_back({ring({0, 3, 2, 1})});
    polygons.push_back({ring({0, 1, 5, 4})});
    polygons.push_back({ring({1, 2, 6, 5})});
    polygons.push_back({ring({2, 3, 7, 6})});
    polygons.push_back({ring({3, 0, 4, 7})});
    if (!embeddedRightAfterTop) polygons.push_back(bottom);
    polygons.push_back({ring({4, 8, 11, 10})});
    polygons.push_back({ring({8, 9, 12, 11})});
    polygons.push_back({ring({9, 4, 10, 12})});
    polygons.push_back(top);
    for (const auto& wall : innerWalls) polygons.push_back(wall);
}

FeatureGeometry CornerTower::geometry() const {
    RingModel model;
    addTo(model);
    return model.geometry();
}

FeatureGeometry FoldedPrism::geometry() const {
    const std::vector<Point3d> points = {
        {0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0},  // 0..3 bottom corners
        {0, 0, 2}, {4, 0, 2}, {0, 1, 2}, {4, 1, 2},  // 4..7 the back part's top
        {0, 1, 1}, {4, 1, 1}, {0, 4, 1}, {4, 4, 1},  // 8..11 the arm's top
        {1, 1, 1}, {3, 1, 1}, {2, 2, 1},             // 12..14 u, v, w
        {1, 1, 2}, {3, 1, 2}, {2, 2, 2}};            // 15..17 above them
    // Neighbouring rings run along a shared edge in opposite directions, as F's 12, 13 against G's
    // 13, 12. A corner in the middle of a longer side, such as 8 on the left face, must be listed
    // by the faces on both sides of it.
    return ringGeometry(points, {{{0, 3, 2, 1}},
                                 {{0, 1, 5, 4}},
                                 {{3, 0, 4, 6, 8, 10}},
                                 {{1, 2, 11, 9, 7, 5}},
                                 {{2, 3, 10, 11}},
                                 {{8, 12, 13, 9, 11, 10}},  // F
                                 {{12, 8, 6, 15}},
                                 {{9, 13, 16, 7}},
                                 {{4, 5, 7, 16, 17, 15, 6}},
                                 {{13, 14, 17, 16}},
                                 {{14, 12, 15, 17}},
                                 {startingAt({13, 12, 14}, embeddedStart)}});  // G
}

FeatureGeometry sliverNeighbourGeometry(bool quadSliver) {
    const std::vector<Point3d> points = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0},
                                         {2, 0.5, 0}, {1, 2, 0}, {3, 0.25, 0}};
    // The sliver runs 1, 0 against F's 0, 1 and 0, 4 against G's 4, 0, so it borders both. Point 6
    // = (3, 0.25) is the midpoint of points 4 and 1, which leaves the outline straight.
    std::vector<int> sliver = {1, 0, 4};
    if (quadSliver) sliver.push_back(6);
    return ringGeometry(points, {{{0, 1, 2, 3}}, {{0, 5, 4}}, {sliver}});
}

} // namespace KelvoTest
