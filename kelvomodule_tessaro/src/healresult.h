// What a healing request or a repair run changed in one feature, in the
// host's identifiers: changed or added vertices with their coordinates, and
// changed, added or deleted polygons as polygon streams (a deleted polygon
// has an empty stream).
// Owns: its four containers (plain values). Owned by the host's handle.
#ifndef KELVO_HEALRESULT_H
#define KELVO_HEALRESULT_H

#include "polygonstream.h"

#include <unordered_map>
#include <vector>

class HealResult {
public:
    HealResult() = default;
    virtual ~HealResult() = default;

    // Appends id to the vertex ids and x, y, z to the values.
    virtual void addChangedOrAddedVertex(int id, double x, double y, double z);
    // Appends id (also when it was added before) and stores the stream under
    // it, replacing an earlier one.
    virtual void addChangedOrAddedPolygon(int id, Kelvo::PolygonStream stream);

    virtual const std::vector<int>& getChangedOrAddedVertexIds() const { return vertexIds; }
    virtual const std::vector<double>& getChangedOrAddedVertexValues() const { return vertexValues; }
    virtual const std::vector<int>& getChangedOrAddedPolygonIds() const { return polygonIds; }
    // The stream stored under id; an id never added gets an empty stream
    // inserted (the id list is not changed).
    virtual Kelvo::PolygonStream& getChangedOrAddedPolygon(int id) { return polygons[id]; }

private:
    std::vector<int> vertexIds;
    // Three values per entry of vertexIds, in the same order.
    std::vector<double> vertexValues;
    std::vector<int> polygonIds;
    // Looked up by id only; every order the host sees comes from polygonIds.
    std::unordered_map<int, Kelvo::PolygonStream> polygons;
};

#endif
