// Shared fixtures of the suites that work on building features: the library
// start (registration, partner rings), a few polygon streams, features
// built from them, and a masked capture of the standard streams.
#ifndef KELVO_CITYFEATUREFIXTURES_H
#define KELVO_CITYFEATUREFIXTURES_H

#include "halvorfeature.h"
#include "kelvolivecounts.h"
#include "kelvotestsupport.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace KelvoTest {

// What the library start does: the city-feature registration block, then
// partner rings. Also tracks the live counts of the mesh and feature classes.
void startCityFeatureLibrary();

// The host's four arrays for `setGeometry`.
struct FeatureGeometry {
    std::vector<double> coordinates;
    std::vector<int> pointIds;
    std::vector<int> stream;
    std::vector<int> polygonIds;
};

// Unit cube: points 101..108 at (0,0,0) (1,0,0) (1,1,0) (0,1,0) and the same
// at z = 1; six outward quads 201..206 (bottom, top, y = 0, y = 1, x = 0,
// x = 1).
FeatureGeometry unitCubeGeometry();
// The unit cube without the listed polygons (holes in the body), with
// point `lifted` raised by `lift`.
FeatureGeometry unitCubeWithout(const std::set<int>& omitted, int lifted = 0, double lift = 0.0);
// Points 1..4 at (0,0,0) (1,0,0) (0,1,0) (1,1,0); triangles 11 (1,2,3) and
// 12 (3,2,4) share the side 2-3.
FeatureGeometry twoTrianglesGeometry();
// Polygon 31 in z = 0: outer square 1..4 of side 4 from the origin, hole
// 5..8 of side 2 centred in it.
FeatureGeometry squareWithHoleGeometry();

// A feature named `name` whose geometry is `g`; its mesh is null when the
// build failed.
std::unique_ptr<Kelvo::HalvorFeature> makeFeature(const FeatureGeometry& g, const std::string& name = "feature");
// The build alone, with the feature's maps.
Kelvo::TSMeshSurfaceNs* buildMesh(const FeatureGeometry& g, Kelvo::HalvorFeature& feature);

// Captures standard output and error, with addresses and line numbers masked.
class MaskedCapture {
public:
    std::string out() const { return maskLineNumbers(maskAddresses(capture.out())); }
    std::string err() const { return maskLineNumbers(maskAddresses(capture.err())); }
    void clear() { capture.clear(); }

private:
    StreamCapture capture;
};

// Fixture: the library started, every test a leak test.
class CityFeatureTest : public LeakCheckedTest {
protected:
    void SetUp() override {
        startCityFeatureLibrary();
        LeakCheckedTest::SetUp();
    }
};

} // namespace KelvoTest

#endif
