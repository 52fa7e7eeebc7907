// In-place edits of B-rep bodies: selecting a run of co-edges in a loop,
// handing the edges of one vertex over to another, refitting edge lines to
// moved vertices, moving a vertex, refitting a face's plane, and cutting
// dangling edges (spikes) out of loops.
//
// Each edit keeps the topology consistent only as far as it says; the caller
// decides when planes and lines are refreshed (moving a vertex refits the
// lines of its edges, never the planes of its faces).
#ifndef KELVO_BREPOBJECT_MANIPULATE_H
#define KELVO_BREPOBJECT_MANIPULATE_H

#include "brepobject_navigate.h"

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
