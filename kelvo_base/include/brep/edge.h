// A B-rep edge: a curve between two vertices, used by the co-edges of the
// faces that meet there.
#ifndef KELVO_EDGE_H
#define KELVO_EDGE_H

#include "topology.h"

#include <vector>

namespace Kelvo {

class CoEdge;
class Curve3d;
class Vertex;

// An edge of a body.
// Owns: its curve, its start vertex and its end vertex (one reference for a
// closed edge, whose end is its start).
// Refers to: the co-edges that use it (`coEdges`, in the order they
// attached; no references).
// A failed construction adopts nothing and keeps no pointer.
class Edge : public Topology {
    KELVO_CLASS(Edge)
public:
    // Both parameters unset.
    Edge(Curve3d* curve, Sense sense, Vertex* start, Vertex* end);
    // Parameters copied, set flags included (the form copies use).
    Edge(Curve3d* curve, Sense sense, Vertex* start, const Parameter& startParameter, Vertex* end,
         const Parameter& endParameter);
    ~Edge() override;

    void print(std::ostream& os) const override;
    bool writeToInventor(std::ostream& os) const override;
    Point3d getLabelPoint() const override;
    Box3d getBoundingBox() const override;

    // Takes every entry of the co-edge out of `coEdges` and clears the link
    // from its partner back to it (also when it is not listed). The co-edge
    // keeps its own partner link. Null on an empty list or a null co-edge.
    CoEdge* removeCoEdge(CoEdge* coEdge);

    Curve3d* getGeometry() const { return geometry; }
    Vertex* getStart() const { return start; }
    Vertex* getEnd() const { return end; }
    // Adopt the new vertex, then release the old one (null allowed); a
    // vertex that is both start and end is held once. Return the new one.
    Vertex* setStart(Vertex* vertex);
    Vertex* setEnd(Vertex* vertex);
    const Parameter& getStartParameter() const { return startParameter; }
    const Parameter& getEndParameter() const { return endParameter; }
    Sense getSense() const { return sense; }
    // A copy: removing co-edges while walking it changes nothing under the
    // walk.
    std::vector<CoEdge*> getCoEdges() const { return {coEdges.begin(), coEdges.end()}; }
    // The list itself, for reading only.
    using CoEdgeList = std::vector<CoEdge*, EntityPool::Allocator<CoEdge*>>;
    const CoEdgeList& getCoEdgeList() const { return coEdges; }

private:
    friend class CoEdge;
    // Tests build co-edge lists that no public path makes (repeated entries).
    friend struct EdgeTestAccess;
    void init(bool withParameters);
    Vertex* replaceEnd(Vertex*& end, Vertex* other, Vertex* vertex);
    // A co-edge lists itself when it comes onto the edge and unlists itself,
    // silently, when it dies.
    void appendCoEdge(CoEdge* coEdge) {
        // A co-edge and its partner: one allocation.
        if (coEdges.capacity() == 0) coEdges.reserve(2);
        coEdges.push_back(coEdge);
    }
    void dropCoEdge(CoEdge* coEdge);

    Curve3d* geometry = nullptr;
    Vertex* start = nullptr;
    Vertex* end = nullptr;
    Parameter startParameter;
    Parameter endParameter;
    Sense sense = Sense::UNKNOWN;
    CoEdgeList coEdges;
};

} // namespace Kelvo

#endif
