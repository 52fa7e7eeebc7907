// Records changes by appending: vertex i has its coordinates at 3i to 3i + 2, and a repeated
// polygon id overwrites its stream.
#define KELVO_SOURCE "healresult"
#include "healresult.h"

#include <utility>

void HealResult::addChangedOrAddedVertex(int id, double x, double y, double z) {
    vertexIds.push_back(id);
    vertexValues.push_back(x);
    vertexValues.push_back(y);
    vertexValues.push_back(z);
}

void HealResult::addChangedOrAddedPolygon(int id, std::vector<int> stream) {
    polygonIds.push_back(id);
    polygons[id] = std::move(stream);
}
