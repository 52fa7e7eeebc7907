// In-place edits of B-rep bodies: selecting a run of co-edges in a loop,
// handing the edges of one vertex over to another, refitting edge lines to
// moved vertices, moving a vertex, refitting a face's plane, cutting
// dangling edges (spikes) out of loops, and cutting a face's ring in two.
//
// Each edit keeps the topology consistent only as far as it says; the caller
// decides when planes and lines are refreshed (moving a vertex refits the
// lines of its edges, never the planes of its faces).
#ifndef KELVO_BREPOBJECT_MANIPULATE_H
#define KELVO_BREPOBJECT_MANIPULATE_H

#include "brepobject_navigate.h"

#include <utility>

namespace Kelvo {

// Fills `selected` (emptied first) with the loop's co-edges whose edge is in
// `edges`, in ring order from the loop's start. `before` becomes the co-edge
// just ahead of a run of selected co-edges, `after` the one just behind it;
// with several runs the one met last decides, and when every co-edge is
// selected neither is set. Callers set both to null first.
void selectCoEdgesOfLoop(const Loop* loop, const EdgeList& edges, CoEdgeList& selected, CoEdge*& before,
                         CoEdge*& after);

// Every edge that ends at `oldVertex` gets `newVertex` at that end (both
// ends of an edge that starts and ends there). The new vertex is adopted
// before the old one is released, so the old one may die here when only
// these edges held it. old == new changes nothing; a null vertex is an
// error and changes nothing.
// Keeps: co-edges, senses, lines and planes (refit them afterwards).
void replaceVertexInEdges(Vertex* oldVertex, Vertex* newVertex);

// Refits the edge's straight to the points of its start and end vertices,
// as the two-point line constructor builds it. A NURBS curve stays as it is
// (a TODO notice, once per process); any other curve gives an ERROR.
void changeCurvePoints(Edge* edge);

// Adds the offset to the vertex's point and refits the line of every edge
// at the vertex. The planes of its faces are not touched.
void moveVertex(Vertex* vertex, Vector3d offset);

// Gives the face a new plane through the mean of its vertices, with the
// normal of its outer ring (inner loops move the origin, not the normal).
// Without vertices, or when the outer ring has no area, the old surface is
// kept and a WARNING written.
// Invalidates: the face's old surface, when the face held it alone.
void recalculatePlaneOfFace(Face* face);

// Where a new straight edge from p to q would cut a face's outer ring in
// two, found without changing anything: at each vertex the face's co-edge
// that arrives there and the one that leaves it.
// Refers to: co-edges of the face (no references).
struct RingCut {
    enum class Fault {
        None,
        // A vertex without exactly two edges of the face.
        EdgeCount,
        // The face's two co-edges at a vertex do not follow each other.
        NotConnected,
        // The vertices do not both lie on the face's outer ring.
        NotOnOuterRing,
        // A new ring would have fewer than three vertices.
        TooFewVertices
    };
    Fault fault = Fault::None;
    CoEdge* inP = nullptr;
    CoEdge* outP = nullptr;
    CoEdge* inQ = nullptr;
    CoEdge* outQ = nullptr;
};

// Plans the cut; each fault is reported under the caller's source and
// operation: ERROR " the vertex V does not share exactly two edges with the
// face. Nr OfEdges : N", ERROR " coEdge A is not connected to coEdge B",
// WARNING " the vertices P and Q do not lie on the outer ring of the face ",
// WARNING " the loop has less than three vertices ". The vertices of both
// new rings are counted here, before anything is relinked.
RingCut planRingCut(const Face* face, Vertex* p, Vertex* q, const char* source, const char* operation);

// Makes a planned cut: a new FORWARD edge from p to q on a new straight and
// two partner co-edges on it, each with its 2-D line: the first (p to q)
// after inP and before outQ, the second (q to p) after inQ and before outP.
// Each then starts one of two rings; the caller gives each ring a loop.
// Keeps: every old co-edge, its partner, edge and loop.
std::pair<CoEdge*, CoEdge*> cutRing(const RingCut& cut, Vertex* p, Vertex* q);

// removeSpikesFromLoop on every loop of every face of the first shell.
void removeSpikesFromBody(Body* body);

// Removes every spike of the loop: a vertex with exactly one edge, where
// the ring runs out along that edge and straight back. The co-edges before
// and after the spike become ring neighbours; the spike's edge and tip
// vertex die with their last owner. A loop that is one spike, or a spike
// beside an open end of the ring, is left as it is.
// Invalidates: the spike's two co-edges, its edge and its tip vertex.
void removeSpikesFromLoop(Loop* loop);

} // namespace Kelvo

#endif
