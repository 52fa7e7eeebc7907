/*
 * Builds variants of the unit cube in which corner 107 is moved vertically and walls are split
 * into triangles there, and measures how far a face's vertices lie from its plane. The split cubes
 * go through one helper that replaces the polygon list, while the plain lifted cube edits a single
 * coordinate. Moving 107 straight up or down keeps the walls flat, so the top is the face that
 * loses its planarity.
 */
#include "healingfixtures.h"

#include "brepobject_navigate.h"
#include "healingclass.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace KelvoTest {

namespace {

// The unit cube's points with 107 at height z, and its polygons with walls
// replaced as given.
FeatureGeometry cubeWith(double z107, const std::vector<std::vector<int>>& polygons,
                         const std::vector<int>& polygonIds) {
    FeatureGeometry g = unitCubeGeometry();
    // 107 is the seventh point, so its z is value 6 * 3 + 2 = 20 of the flat list.
    g.coordinates[6 * 3 + 2] = z107;
    g.stream.clear();
    for (const std::vector<int>& ring : polygons) {
        g.stream.push_back(-1);
        g.stream.insert(g.stream.end(), ring.begin(), ring.end());
    }
    // Ids are matched to rings by position, so both lists need the same length and order.
    g.polygonIds = polygonIds;
    return g;
}

// The rings run so that two faces pass their common edge in opposite directions: the bottom goes
// 104 to 103, the wall y = 1 goes 103 to 104. Split triangles must keep this. The wall x = 1 has
// no ring here because each cube built from these splits it.
const std::vector<int> bottom = {101, 104, 103, 102};
const std::vector<int> top = {105, 106, 107, 108};
const std::vector<int> wallY0 = {101, 102, 106, 105};
const std::vector<int> wallY1 = {103, 104, 108, 107};
const std::vector<int> wallX0 = {101, 105, 108, 104};

} // namespace

void trackHealingLiveCounts() {
    trackLiveCount<Kelvo::HealingClass>("HealingClass");
    trackLiveCount<Kelvo::BuildingToHeal>("BuildingToHeal");
    trackLiveCount<Kelvo::Settings>("Settings");
    trackLiveCount<Kelvo::Settings_Export>("Settings_Export");
    trackLiveCount<Kelvo::Settings_General>("Settings_General");
}

FeatureGeometry liftedCornerCube(double h) {
    FeatureGeometry g = unitCubeGeometry();
    g.coordinates[6 * 3 + 2] = 1.0 + h;
    return g;
}

FeatureGeometry pulledCornerCube(double h) {
    return cubeWith(1.0 - h, {bottom, top, wallY0, wallY1, wallX0, {102, 103, 107}, {102, 107, 106}},
                    {201, 202, 203, 204, 205, 206, 207});
}

FeatureGeometry cutCornerCube(double h) {
    return cubeWith(1.0 + h,
                    {bottom, top, wallY0, {103, 104, 107}, wallX0, {102, 103, 107}, {104, 108, 107}, {102, 107, 106}},
                    {201, 202, 203, 204, 205, 206, 207, 208});
}

FeatureGeometry twoFixPointCube(double h) {
    return cubeWith(1.0 - h,
                    {bottom, top, {101, 102, 106}, wallY1, wallX0, {102, 103, 107}, {102, 107, 106}, {101, 106, 105}},
                    {201, 202, 203, 204, 205, 206, 207, 208});
}

double planeDeviation(const Kelvo::Face* face) {
    const auto* plane = face && face->getSurface() && face->getSurface()->isOfType(Kelvo::Plane::classType)
                            ? static_cast<const Kelvo::Plane*>(face->getSurface())
                            : nullptr;
    // Infinity makes a check for a small deviation fail when the face is null or has no plane.
    if (!plane) return std::numeric_limits<double>::infinity();
    const Kelvo::GmPlane& p = plane->getPlane();
    double worst = 0.0;
    for (const Kelvo::Point3d& q : Kelvo::getAllPointsForFace(face))
        worst = std::max(worst, std::fabs(p.norm.dot(q - p.root)));
    return worst;
}

} // namespace KelvoTest
