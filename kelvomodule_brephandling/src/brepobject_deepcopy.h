// Stand-alone copies of single B-rep entities: a copy shares no entity with
// its source and belongs to no shell or body. Within one copy, what the
// source shares stays shared (the edges meeting at a vertex, the two
// co-edges of an edge), through the associations below.
//
// Copies carry geometry, senses, partner links, ring order and loop chains;
// no attributes, no edge parameters, no names. A face copy has sense
// FORWARD. The caller owns every returned copy (count 0, no parents).
#ifndef KELVO_BREPOBJECT_DEEPCOPY_H
#define KELVO_BREPOBJECT_DEEPCOPY_H

#include "pointertable.h"

#include <utility>
#include <vector>

namespace Kelvo {

class CoEdge;
class Curve3d;
class Edge;
class Face;
class Loop;
class Surface;
class Vertex;

// Pairs (source, copy) in the order the copies were made, with an index
// beside them for the look-up: the first pair of a source wins.
// Holds no references: it keeps neither sources nor copies alive.
template <class T>
class CopyAssociation {
public:
    using Pair = std::pair<const T*, T*>;

    T* find(const T* source) const { return index.find(source); }
    void append(const T* source, T* copy) {
        pairs.emplace_back(source, copy);
        index.insert(source, copy);
    }
    const std::vector<Pair>& getPairs() const { return pairs; }
    bool empty() const { return pairs.empty(); }

    // Keeps the pairs that pass, in order.
    template <class Keep>
    void keepIf(Keep keep) {
        std::vector<Pair> kept;
        index.clear();
        for (const Pair& p : pairs)
            if (keep(p)) {
                kept.push_back(p);
                index.insert(p.first, p.second);
            }
        pairs.swap(kept);
    }

private:
    std::vector<Pair> pairs;
    PointerMap<T, T> index;
};

using VertexAssociation = CopyAssociation<Vertex>;
using CoEdgeAssociation = CopyAssociation<CoEdge>;

// A new vertex at the vertex's point, on a new coordinate, without edges.
Vertex* deepCopy_Vertex(const Vertex* vertex);

// A new edge on a copy of the curve with the edge's sense, between the
// copies of its ends (looked up in, or added to, the association). Always
// an edge: one whose curve cannot be copied is made without a curve (the
// kernel reports it) and still holds the vertex copies as its children.
Edge* deepCopy_Edge(const Edge* edge);
Edge* deepCopy_Edge(const Edge* edge, VertexAssociation& vertices);

// The loop and the loops chained after it. Each co-edge not yet associated
// gets a copy on a copy of its edge, and its partner a copy on the same
// edge copy, the two linked as partners; the partner copy joins no loop
// unless its source comes up in a ring copied with the same association.
// Null (WARNING) for a missing loop or one without a start co-edge.
Loop* deepCopy_Loop(const Loop* loop, CoEdgeAssociation& coEdges, VertexAssociation& vertices);

// A new face on a copy of the surface with the copies of all its loops.
// Null for a missing face, a first loop that cannot be copied or a surface
// that cannot be copied (nothing is then made). The one-argument form
// deletes the partner copies that joined no loop before it returns.
Face* deepCopy_Face(const Face* face);
Face* deepCopy_Face(const Face* face, CoEdgeAssociation& coEdges, VertexAssociation& vertices);

// Straight and NurbsCurve3d; null (ERROR) for any other curve.
Curve3d* deepCopy_Curve(const Curve3d* curve);
// Plane and NurbsSurface; null (ERROR) for any other surface.
Surface* deepCopy_Surface(const Surface* surface);

// For callers of the association forms, when they are done: deletes the
// co-edge copies that joined no loop and that nothing holds, clearing the
// partner links to them, and drops their pairs.
void releaseUnusedCoEdgeCopies(CoEdgeAssociation& coEdges);

} // namespace Kelvo

#endif
