// Buildings for the planarity suites: the unit cube of the shared feature
// fixtures (points 101..108, polygons 201..206, top face 202) with its
// corner 107 (1, 1, 1) moved, and walls split into triangles at that corner
// so that more faces meet there.
#ifndef KELVO_HEALINGFIXTURES_H
#define KELVO_HEALINGFIXTURES_H

#include "brephandlingfixtures.h"
#include "cityfeaturefixtures.h"

#include "kelvoface.h"

#include <string>

namespace KelvoTest {

// Counts the healing driver's classes too: every test is also a leak test of
// drivers, buildings and settings.
void trackHealingLiveCounts();

// Fixture: the library started, every test a leak test of meshes, bodies,
// change tracking and the healing driver's objects.
class HealingTest : public BrepHandlingTest {
protected:
    void SetUp() override {
        trackHealingLiveCounts();
        BrepHandlingTest::SetUp();
    }
};

// The top polygon of every building below.
constexpr int topPolygon = 202;

// The cube with corner 107 raised by h: every top corner has one edge
// leaving the top face.
FeatureGeometry liftedCornerCube(double h);

// Corner 107 lowered by h, the wall x = 1 split along 102-107 (206 and
// 207): four faces at 107, in ring order top, y = 1 wall, 206, 207; sliding
// 107 up onto the top's plane lengthens both edges that leave the top there.
FeatureGeometry pulledCornerCube(double h);

// Corner 107 raised by h, the wall y = 1 split along 104-107 (204 and 207)
// and the wall x = 1 along 102-107 (206 and 208): five faces at 107; sliding
// 107 down onto the top's plane shortens its three edges that leave the top.
FeatureGeometry cutCornerCube(double h);

// The pulled cube with also the wall y = 0 split along 101-106 (203 and
// 208): corners 106 and 107 both have two edges leaving the top.
FeatureGeometry twoFixPointCube(double h);

// The largest distance of a vertex of the face from the face's own plane;
// infinite for a face without a plane.
double planeDeviation(const Kelvo::Face* face);

} // namespace KelvoTest

#endif
