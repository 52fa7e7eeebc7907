// Merge and collapse of one repair building's body: short edges and
// degenerate faces collapse, coplanar neighbour faces merge into one, and two
// collinear edges at a vertex of no other edge become one, round after round
// until a round changes nothing.
#ifndef KELVO_METHOD_MERGE_H
#define KELVO_METHOD_MERGE_H

#include "brepobject_navigate.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace Kelvo {

class IVObjectWriter;
class SanavoBuilding;
class SanavoSettings;
class SanavoSettings_Merge;

// Runs of co-edges of one loop, in that loop's ring order.
using CoEdgeRun = CoEdgeList;
using CoEdgeRuns = std::vector<CoEdgeRun>;

// Owns: the copies in its four lists (one reference each; they belong to no
// body and only feed the Inventor files).
// Refers to: the settings holder, the building, the writer and the
// building's working body (not owned; `body` becomes null when the body
// collapses).
// Clears when it dies: its references of the copies.
// Every operation edits the live body: what a pass read before an edit is
// stale after it, so the passes start again or remember what they need.
class Method_Merge {
public:
    Method_Merge(SanavoBuilding* building, SanavoSettings* settings, IVObjectWriter* writer);
    ~Method_Merge();
    Method_Merge(const Method_Merge&) = delete;
    Method_Merge& operator=(const Method_Merge&) = delete;

    // The rounds; true when any round changed the body or the body
    // collapsed. May be called again: `round` and the lists go on.
    bool apply();

    // Collapses every edge shorter than the minimum length; true when one
    // collapsed.
    bool canEdgeBeCollapsed(Body* body);
    // Both ends of the edge become one new vertex at `point`; the edge's
    // co-edges leave their rings, which close over the gap.
    // Invalidates: the edge, its co-edges and both old vertices.
    void collapseEdge(Edge* edge, Point3d point);
    // Collapses faces left with no or two co-edges; true when one collapsed.
    bool canFaceBeCollapsed(Body* body);
    // Removes the face; a two-sided sliver's neighbours across it become
    // partners on one new edge. Always true.
    // Invalidates: the face and its loops, the two old edges of a sliver.
    bool collapseFace(Face* face);
    // Two faces each of which is the other's only neighbour, glued to each
    // other along all their edges, go together; a face that is its own only
    // neighbour goes alone; a body left without faces goes from the
    // building. True when anything went.
    bool collapseBody();
    // The face that `face` pairs with as collapseBody asks (itself when it
    // is its own only neighbour); null when it pairs with none.
    static Face* pairedFace(Face* face);
    // Every face pairs with one other alone (or the body has no face):
    // collapseBody takes the whole body.
    static bool isDegenerateBody(const Body* body);
    // Merges coplanar neighbour faces; true when a merge changed the body.
    bool mergeNeighbourFaces(Body* body);
    // True when the angle between the planes' normals is at most `tolerance`
    // degrees, when a surface is no plane and when the angle is not a
    // number; false (WARNING) when a face has no surface.
    static bool makeAngleCheck(const Face* first, const Face* second, double tolerance);
    // Joins the two edges of a vertex of exactly two edges into one straight
    // edge between their far ends; true when it did.
    // Invalidates: both edges, their co-edges and the vertex.
    bool mergeEdges(Vertex* vertex);
    // A new co-edge on `newEdge` with `old`'s sense, flipped when asked, and
    // a parameter curve.
    CoEdge* createMergedCoEdge(Edge* newEdge, CoEdge* old, bool flip);
    // Puts `coEdge` into the loop in place of the run of co-edges on `edges`.
    void replaceCoEdgesInLoop(Loop* loop, CoEdge* coEdge, const EdgeList& edges);

    // Face merge. The surviving face, or null when the two faces cannot be
    // merged; that is decided before any edit.
    // Invalidates: the removed face, the shared co-edges and edges, the
    // loops emptied on the way.
    Face* mergeFaces(Face* first, Face* second);
    // The shared edges as runs: A in the first face, B in the second; run i
    // of A lies on the edges of run i of B, A's first co-edge across B's
    // last.
    void sortCorrespondingCoEdgesByNext(EdgeList shared, Face* first, Face* second, CoEdgeRuns& a, CoEdgeRuns& b);
    Face* mergeFacesNormal(Face* first, Face* second, const CoEdgeRun& runA, const CoEdgeRun& runB);
    Face* mergeFacesComplete(Face* x, Face* y, const CoEdgeRun& runX, const CoEdgeRun& runY);
    Face* mergeFacesWithInnerRings(Face* first, Face* second, const CoEdgeRuns& a, const CoEdgeRuns& b);
    // Cuts the runs out, splices the rings and makes one new loop per ring
    // that comes out; the co-edges move into them.
    LoopList createLoopsFromRuns(CoEdgeRuns a, CoEdgeRuns b);
    // A face merged with itself: its slit edges with a free end collapse.
    // True when one did.
    bool cleanFaceIsOwnPartner(Face* face);

    SanavoSettings* settings;
    SanavoSettings_Merge* mergeSettings;
    SanavoBuilding* building;
    IVObjectWriter* ivWriter;
    Body* body;
    VertexList collapsedEdgeVertices;
    EdgeList collapsedFaceEdges;
    EdgeList mergedEdgeCopies;
    FaceList mergedFaceCopies;
    // The creation serials of the edges collapsed by canEdgeBeCollapsed:
    // the sweeps ask whether their own splits were taken back.
    std::vector<std::uint64_t> collapsedEdgeSerials;
    int round = -1;

private:
    bool verbose() const;
    bool writeDebugIV() const;
    // Standard output with the trace on, a sink without.
    std::ostream& trace() const;
    // One pass of mergeEdges over the faces' vertices, from the first face
    // again after each merge; true when one merged.
    bool mergeEdgesPass();
    void collapseBodyNow();

    // Set by mergeFaces: whether it changed the body (a face that is its
    // own partner may come back unchanged).
    bool lastMergeChanged = false;
};

} // namespace Kelvo

#endif
