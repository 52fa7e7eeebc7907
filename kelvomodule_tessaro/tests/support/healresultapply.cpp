/*
 * Merges changed points and polygons into a feature's arrays and tries whether the outcome can be
 * built. Points are updated in place through an identifier-to-index map; the flat polygon stream
 * is first cut into one list per polygon, edited there, and joined again at the end. The input
 * geometry stays as it is, since all edits go to copies.
 */
#include "healresultapply.h"

#include "healresult.h"

#include <unordered_map>
#include <vector>

namespace KelvoTest {

FeatureGeometry applyHealResult(const FeatureGeometry& geometry, HealResult& result) {
    FeatureGeometry applied;
    applied.coordinates = geometry.coordinates;
    applied.pointIds = geometry.pointIds;
    std::unordered_map<int, std::size_t> pointAt;
    for (std::size_t p = 0; p < applied.pointIds.size(); ++p) pointAt[applied.pointIds[p]] = p;
    const std::vector<int>& vertexIds = result.getChangedOrAddedVertexIds();
    const std::vector<double>& values = result.getChangedOrAddedVertexValues();
    for (std::size_t v = 0; v < vertexIds.size(); ++v) {
        auto found = pointAt.find(vertexIds[v]);
        if (found == pointAt.end()) {
            found = pointAt.emplace(vertexIds[v], applied.pointIds.size()).first;
            applied.pointIds.push_back(vertexIds[v]);
            // Three zeros make room for the new point, and the loop below overwrites them. With 8
            // points before, it gets index 8 and entries 24 to 26.
            applied.coordinates.insert(applied.coordinates.end(), 3, 0.0);
        }
        for (std::size_t k = 0; k < 3; ++k) applied.coordinates[3 * found->second + k] = values[3 * v + k];
    }

    // The polygons one stream each, -1 first; a deleted one keeps its place
    // with an empty stream.
    std::vector<int> polygonIds = geometry.polygonIds;
    std::vector<std::vector<int>> streams;
    for (int value : geometry.stream) {
        if (value == -1) streams.emplace_back();
        if (!streams.empty()) streams.back().push_back(value);
    }
    // Gives each polygon identifier a stream, so indexing by position below stays in range.
    streams.resize(polygonIds.size());
    std::unordered_map<int, std::size_t> polygonAt;
    for (std::size_t q = 0; q < polygonIds.size(); ++q) polygonAt[polygonIds[q]] = q;
    for (int id : result.getChangedOrAddedPolygonIds()) {
        const std::vector<int>& stream = result.getChangedOrAddedPolygon(id);
        auto found = polygonAt.find(id);
        if (found == polygonAt.end()) {
            // Deleting a polygon that does not exist changes nothing.
            if (stream.empty()) continue;
            found = polygonAt.emplace(id, polygonIds.size()).first;
            polygonIds.push_back(id);
            streams.emplace_back();
        }
        streams[found->second] = stream;
    }
    for (std::size_t q = 0; q < polygonIds.size(); ++q) {
        if (streams[q].empty()) continue;
        applied.polygonIds.push_back(polygonIds[q]);
        applied.stream.insert(applied.stream.end(), streams[q].begin(), streams[q].end());
    }
    return applied;
}

std::string loadErrors(const FeatureGeometry& geometry, const std::string& name) {
    MaskedCapture capture;
    // The feature lives only within this statement, so its release also falls inside the capture.
    const bool loaded = makeFeature(geometry, name)->getMesh() != nullptr;
    return loaded ? std::string() : "not loaded: " + capture.err();
}

} // namespace KelvoTest
