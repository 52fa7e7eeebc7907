// The sweeping steps of a repair building: the planarity pass, and the
// vertex moves every sweep shares (the planarity core of the healing, run
// with the sweep settings, the repair's names and no change tracking).
#ifndef KELVO_METHOD_ADVANCEDSWEEP_H
#define KELVO_METHOD_ADVANCEDSWEEP_H

#include "bodyintegritycheck.h"
#include "brepobject_navigate.h"
#include "healingmethod_planarity.h"
#include "sweepcandidates.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Kelvo {

class IVObjectWriter;
class Polygon;
class SanavoBuilding;
class SanavoSettings;
class SanavoSettings_AdvancedSweep;

// The diagnostics' names of the repair's planarity.
extern const PlanarityNames advancedSweepNames;

// One place where a face touches itself: a vertex of the face on another
// edge of the same face.
// Refers to: `faceVertex` and `edge` (of the face; no references).
// Owns: one reference of `splitVertex` (the foot of `faceVertex` on the
// edge, in no body yet); a split that uses it adopts it, and the record
// gives its reference back when it dies.
struct FaceSplitStruct {
    FaceSplitStruct(Vertex* faceVertex, Vertex* splitVertex, Edge* edge);
    ~FaceSplitStruct();
    FaceSplitStruct(FaceSplitStruct&& other) noexcept;
    FaceSplitStruct& operator=(FaceSplitStruct&& other) noexcept;
    FaceSplitStruct(const FaceSplitStruct&) = delete;
    FaceSplitStruct& operator=(const FaceSplitStruct&) = delete;

    Vertex* faceVertex = nullptr;
    Vertex* splitVertex = nullptr;
    Edge* edge = nullptr;
};
using FaceSplitList = std::vector<FaceSplitStruct>;

// Owns: its integrity checker, its planarity core, and one reference of
// each copy in `vertexCopies` and `embeddedVertexCopies` (copies made for
// the Inventor files, in no body).
// Refers to: the settings holder and its sweep record, the building, the
// writer and the building's working body (not owned); the entities of that
// body listed in `splitVertices`, `sweptFaces`, `splitFaces` and
// `surroundingFaces` (no references: whoever fills them writes them before
// an edit can free them).
// Clears when it dies: its references of the copies, the checker.
class Method_AdvancedSweep {
public:
    Method_AdvancedSweep(SanavoBuilding* building, SanavoSettings* settings, IVObjectWriter* writer);
    ~Method_AdvancedSweep();
    Method_AdvancedSweep(const Method_AdvancedSweep&) = delete;
    Method_AdvancedSweep& operator=(const Method_AdvancedSweep&) = delete;

    // Every face of the body that is not planar within the planarity
    // tolerance is made planar; with `writeDebugIV` one file shows the
    // swept faces and the vertices where they were.
    void applyPlanarity();

    // Every vertex of the face lies at most `tolerance` from the face's
    // stored plane; false (WARNING) without a Plane surface.
    static bool isFacePlanar(const Face* face, double tolerance);
    // The point lies at most `tolerance` from its projection onto the plane.
    static bool isPointInPlane(GmPlane plane, Point3d point, double tolerance);

    // The vertex moves of the planarity core (see PlanarityCore).
    bool createTargetPlane_planarity(Face* face, GmPlane& target) const { return core.createTargetPlane(face, target); }
    // Also copies every vertex of the face into `vertexCopies` before it is
    // tested.
    void sweepFaceIntoPlane(Face* face, GmPlane target) { core.sweepFaceIntoPlane(face, target); }
    void projectVertexOrthogonal(Vertex* vertex, GmPlane plane) const { core.projectVertexOrthogonal(vertex, plane); }
    static void getVertexComplexity(Vertex* vertex, EdgeList otherEdges, GmPlane plane, bool& needCut,
                                    bool& needPull, FaceList& newNeighborFaces, EdgeList& pullEdges) {
        PlanarityCore::getVertexComplexity(advancedSweepNames, vertex, otherEdges, plane, needCut, needPull,
                                           newNeighborFaces, pullEdges);
    }
    void sweepVertexSimple(Vertex* vertex, Face* face, GmPlane plane) { core.sweepVertexSimple(vertex, face, plane); }
    VertexList splitVertexCut(Vertex* vertex, Face* face) { return core.splitVertexCut(vertex, face); }
    Vertex* splitVertexPull(Vertex* vertex, Face* face, const FaceList& newNeighborFaces, const EdgeList& pullEdges) {
        return core.splitVertexPull(vertex, face, newNeighborFaces, pullEdges);
    }

    // The embedded-face step (method_advancedsweep_embedded.cpp). Walks the
    // body's faces; every face folded flat into a face F and facing the
    // other way (getAllEmbeddedConnectedFaces, 1 degree) is removed and F's
    // boundary run around it, unless a common neighbour of the two has
    // three co-edges or fewer, or an edge of the folded face cannot reach F
    // through the face's own edges (a hole). True when a face was removed.
    bool handleEmbeddedFaces(Body* body);
    // Hands every edge of `embedded` over to `surrounding` (or drops it with
    // its counterpart there), then removes `embedded` and checks the body.
    // A hand-over that a case could not finish is not started (WARNING; the
    // face stays, false); a face sharing no corner with `surrounding` goes
    // without one.
    // Invalidates: `embedded`, its loops, the co-edges the cases remove.
    bool handleEmbeddedFace(Face* surrounding, Face* embedded);
    // How handing the edges over ended.
    enum class HandOver { Done, NotConnected, CaseFailed };
    // The cases edge by edge, from the first edge again after each; stops at
    // the first case that cannot place its co-edge, or when the edges left
    // touch `surrounding` nowhere (ERROR).
    HandOver handOverEmbeddedEdges(Face* surrounding, Face* embedded);
    // The same on a copy of the body, without trace lines: whether it ends
    // and, `embedded` gone, leaves every ring of the body closed.
    bool canHandOverEmbeddedEdges(Face* surrounding, Face* embedded);
    // The edge is both faces': both co-edges leave their loops.
    void handleEmbeddedCoEdge_case1(CoEdge* coEdge);
    // `along` is the surrounding face's edge running along the co-edge's
    // edge from `atFace`: the co-edge goes over to the loop across `along`
    // (or its partner there goes), and `along` is cut back to `other`.
    // False (ERROR) when there is no loop to go to or `along` does not end
    // at `atFace`; the second leaves the moves made.
    bool handleEmbeddedCoEdge_case2(Face* surrounding, CoEdge* coEdge, Vertex* atFace, Vertex* other,
                                    Edge* along);
    // The co-edge goes over to the surrounding face's outer loop at `atFace`.
    // False (ERROR), changing nothing, when that loop does not reach it.
    bool handleEmbeddedCoEdge_case3(Face* surrounding, CoEdge* coEdge, Vertex* atFace);
    // The two Inventor files of a pair before it is handled.
    void writeEmbeddedFaceFiles(Face* surrounding, Face* embedded);
    // Drops from `surroundingFaces` every face that has left the body's
    // first shell; run before the list is written.
    void pruneSurroundingFaces();

    // The copy lists take one reference of the copy (a null copy is not
    // listed).
    void addVertexCopy(Vertex* copy);
    void addEmbeddedVertexCopy(Vertex* copy);
    // Empties `sweptFaces` and `vertexCopies`, releasing the copies.
    void clearPlanarityLists();
    // Empties `vertexCopies`, releasing the copies.
    void releaseVertexCopies();
    // Empties every list, releasing the copies.
    void clearLists();

    const PlanarityCore& getCore() const { return core; }

    // ---- Splitting a face whose boundary touches itself after a sweep ----

    // splitFaceAtVerticesOnEdges on every face that reaches the swept
    // face's vertices through edges not its own; true when one split.
    // Invalidates: the faces that splits replace, the edges split.
    bool splitAfterSweep(Face* sweptFace);
    // Splits the edge at the last touching place that cuts into the face,
    // then the face along a new edge from the touching vertex; each piece is
    // examined again when more than one place was found. True once the edge
    // is split, even when the face split is refused.
    bool splitFaceAtVerticesOnEdges(Face* face);
    // Every vertex of the face within `tolerance` of the inside of an edge
    // of the face that does not end at it (edges shorter than 1e-5 aside).
    FaceSplitList getVerticesOnFaceEdges(Face* face, double tolerance);
    // A new vertex at the foot of the vertex on the edge's line, when the
    // vertex lies within `tolerance` of the edge, the foot at least
    // tolerance / 10 from both ends and between them; else none.
    Vertex* getProjectedVertex(const Edge* edge, const Vertex* vertex, double tolerance) const;
    // A new vertex at the foot of the vertex on the edge's line, wherever it
    // lies; none without a straight.
    Vertex* getProjectedVertex(const Edge* edge, const Vertex* vertex) const;
    // Whether the new edge from `splitVertex` (on `edge`) to `faceVertex`
    // runs into the face; an inconclusive direction asks the vertex's two
    // neighbours on the face.
    bool isCutThroughFace(const Face* face, const Edge* edge, const Vertex* faceVertex,
                          const Vertex* splitVertex) const;
    // The angle between the inward direction and a direction tells nothing:
    // strictly inside 89.99999 .. 90.00001 degrees.
    static bool isCutAngleInconclusive(double angle);
    // The verdict on the angle the test ends with: below 89.99999 the cut
    // runs inward, above 90.00001 outward; on the band, ends included, no
    // cut is made.
    enum class CutAngle { Inward, Outward, Inconclusive };
    static CutAngle cutAngleVerdict(double angle);
    // Splits the edge at the vertex into two edges, each co-edge of it into
    // two partnered co-edges in its ring. A vertex not between the ends
    // (WARNING) or an edge with no or more than two co-edges (ERROR)
    // changes nothing.
    // Invalidates: the edge and its co-edges (they leave their loops).
    static void splitEdge(Edge* edge, Vertex* vertex);
    // The same for an edge with one co-edge; the new co-edges get no
    // partners.
    static void splitEdgeOneSided(Edge* edge, Vertex* vertex);
    // Cuts the face along a new edge from `first` to `second` into two new
    // faces on the face's own surface; each hole goes to the piece that
    // contains it. The face leaves its shell and the method's face lists.
    // A refused cut changes nothing and gives none and none.
    // Invalidates: the face. Keeps: every old co-edge, partner and edge.
    std::pair<Face*, Face*> splitFace(Face* face, Vertex* first, Vertex* second);
    // True when polygon B lies completely inside polygon A.
    static bool isPolygonBInPolygonA(Polygon* polygonA, Polygon* polygonB);

    // The rounds of the plane-shift sweep: one proposal swept per round,
    // then split, merge and the embedded faces, until none is left, the
    // merge took back a vertex split of the round or the one before, or the
    // body repeats a state (WARNING). True when a face was swept.
    bool apply_SweepPlane();
    // The rounds of the rotating sweep, ended the same way.
    bool apply_SweepRotate();
    // The bound behind the repeat stop: the driver's round limit for the
    // body's face count.
    long sweepRoundBackstop() const;
    // Drops from the round's face and vertex lists what has left the body.
    void pruneRoundLists();

    // Without a sweep record the filters and the reduction change nothing.
    // The plane-shift sweep (method_advancedsweep_plane.cpp): per face at
    // most one pulled and one pushed proposal, filtered, sorted and the
    // first one shortened to the nearest vertex on its way.
    bool selectSweepPlaneStruct(Body* onBody, std::unique_ptr<SweepPlaneDistanceStruct>& chosen);
    static void createSweepPlaneStructs(Body* onBody, SweepPlaneDistanceList& list);
    static bool createTargetPlane_sweepPlane(const SweepPlaneDistanceStruct& proposal, GmPlane& plane);
    static double getMaxLengthForStruct(const Face* face, const GmPlane& plane);
    void filterSweepPlaneStructs(SweepPlaneDistanceList& list);
    void filterCloseToZero_sweepPlane(SweepPlaneDistanceList& list);
    void filterPushPullOnly_sweepPlane(SweepPlaneDistanceList& list);
    void filterFixPoint_sweepPlane(SweepPlaneDistanceList& list);
    void filterSplitEdge90_sweepPlane(SweepPlaneDistanceList& list);
    void reduceDistance_sweepPlane(SweepPlaneDistanceStruct& proposal);
    static void printSweepPlaneStruct(const SweepPlaneDistanceStruct* proposal);

    // The rotating sweep (method_advancedsweep_rotate.cpp): a face turned
    // into the plane of a neighbour met at one of its vertices.
    bool selectSweepRotateStruct(Body* onBody, std::unique_ptr<SweepRotateDistanceStruct>& chosen);
    static void createSweepRotateStructs(Body* onBody, SweepRotateDistanceList& list);
    void filterSweepRotateStructs(SweepRotateDistanceList& list);
    void filterCloseToZero_sweepRotate(SweepRotateDistanceList& list);
    static void printSweepRotateStruct(const SweepRotateDistanceStruct* candidate);

    SanavoSettings* settings;
    SanavoSettings_AdvancedSweep* sweepSettings;
    SanavoBuilding* building;
    IVObjectWriter* ivWriter;
    std::unique_ptr<BodyIntegrityCheck> checker;
    Body* body;
    VertexList vertexCopies;
    VertexList splitVertices;
    VertexList embeddedVertexCopies;
    FaceList sweptFaces;
    FaceList splitFaces;
    FaceList surroundingFaces;
    std::uint64_t round = 0;

private:
    PlanarityCore core;
    // The embedded-face cases run on a trial copy: no trace lines.
    bool trialOnly = false;
};

} // namespace Kelvo

#endif
