/*
 * Supplies small bodies as flat arrays and turns such arrays into features or bare meshes. In a
 * stream, -1 opens a polygon, -2 opens a further ring of it, and the other values are point
 * identifiers. The n-th -1 belongs to the n-th polygon identifier, and point p owns coordinates 3p
 * to 3p+2, so an edit must keep the arrays in step. Both builders read the same four arrays; one
 * takes the identifier maps of a given feature, the other makes the feature itself.
 */
#include "cityfeaturefixtures.h"

#include "cityfeaturemoduletypes.h"
#include "coordinate3d.h"
#include "halfedge.h"
#include "tsmeshsurfacens.h"
#include "tspolygonns.h"

namespace KelvoTest {

void startCityFeatureLibrary() {
    Kelvo::initCityFeatureModuleTypes();
    Kelvo::allowPartnerChains = 1;
    trackLiveCount<Kelvo::Coordinate3d>("Coordinate3d");
    trackLiveCount<Kelvo::HalfEdge>("HalfEdge");
    trackLiveCount<Kelvo::Polygon>("Polygon");
    trackLiveCount<Kelvo::PolygonNs>("PolygonNs");
    trackLiveCount<Kelvo::TSPolygonNs>("TSPolygonNs");
    trackLiveCount<Kelvo::MeshSurface>("MeshSurface");
    trackLiveCount<Kelvo::MeshSurfaceNs>("MeshSurfaceNs");
    trackLiveCount<Kelvo::TSMeshSurfaceNs>("TSMeshSurfaceNs");
    trackLiveCount<Kelvo::HalvorFeature>("HalvorFeature");
}

FeatureGeometry unitCubeGeometry() {
    return {
        {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1},
        {101, 102, 103, 104, 105, 106, 107, 108},
        {-1, 101, 104, 103, 102, -1, 105, 106, 107, 108, -1, 101, 102, 106, 105,
         -1, 103, 104, 108, 107, -1, 101, 105, 108, 104, -1, 102, 103, 107, 106},
        {201, 202, 203, 204, 205, 206},
    };
}

// All eight points stay in the arrays even when no remaining polygon uses them. The default
// `lifted` of 0 matches no cube point, so nothing moves.
FeatureGeometry unitCubeWithout(const std::set<int>& omitted, int lifted, double lift) {
    const FeatureGeometry cube = unitCubeGeometry();
    FeatureGeometry g = cube;
    g.stream.clear();
    g.polygonIds.clear();
    std::size_t polygon = 0;
    // Each pass takes one stream from its -1 up to the next. The bottom quad fills entries 0 to 4,
    // so `end` stops at 5 and the next pass starts there with `polygon` at 1.
    for (std::size_t i = 0; i < cube.stream.size(); ++polygon) {
        std::size_t end = i + 1;
        while (end < cube.stream.size() && cube.stream[end] != -1) ++end;
        if (!omitted.count(cube.polygonIds[polygon])) {
            g.stream.insert(g.stream.end(), cube.stream.begin() + i, cube.stream.begin() + end);
            g.polygonIds.push_back(cube.polygonIds[polygon]);
        }
        i = end;
    }
    // Point 107 has index 6, so lifting it changes entry 20, its z.
    for (std::size_t p = 0; p < g.pointIds.size(); ++p)
        if (g.pointIds[p] == lifted) g.coordinates[3 * p + 2] += lift;
    return g;
}

FeatureGeometry twoTrianglesGeometry() {
    return {
        {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0},
        {1, 2, 3, 4},
        {-1, 1, 2, 3, -1, 3, 2, 4},
        {11, 12},
    };
}

FeatureGeometry squareWithHoleGeometry() {
    return {
        {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0, 1, 1, 0, 1, 3, 0, 3, 3, 0, 3, 1, 0},
        {1, 2, 3, 4, 5, 6, 7, 8},
        {-1, 1, 2, 3, 4, -2, 5, 6, 7, 8},
        {31},
    };
}

Kelvo::TSMeshSurfaceNs* buildMesh(const FeatureGeometry& g, Kelvo::HalvorFeature& feature) {
    return Kelvo::HalvorFeature::buildMeshSurface(
        g.coordinates.data(), static_cast<int>(g.coordinates.size()), g.pointIds.data(),
        static_cast<int>(g.pointIds.size()), g.stream.data(), static_cast<int>(g.stream.size()),
        g.polygonIds.data(), static_cast<int>(g.polygonIds.size()), feature.getJavaToCppPointIdMap(),
        feature.getCppToJavaPointIdMap(), feature.getJavaToCppPolygonIdMap(), feature.getCppToJavaPolygonIdMap());
}

std::unique_ptr<Kelvo::HalvorFeature> makeFeature(const FeatureGeometry& g, const std::string& name) {
    auto feature = std::make_unique<Kelvo::HalvorFeature>(name);
    feature->setGeometry(0, g.coordinates.data(), static_cast<int>(g.coordinates.size()), g.pointIds.data(),
                         static_cast<int>(g.pointIds.size()), g.stream.data(), static_cast<int>(g.stream.size()),
                         g.polygonIds.data(), static_cast<int>(g.polygonIds.size()));
    return feature;
}

} // namespace KelvoTest
