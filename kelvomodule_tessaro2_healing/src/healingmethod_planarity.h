// Planarity of chosen faces: each face gets a target plane and every vertex
// that lies off it is moved into it, along the one edge that leaves the face
// there, after splitting a vertex from which several edges leave. One core
// does the work for the healing request and for the repair's planarity pass;
// they differ only in the parameters the core takes.
#ifndef KELVO_HEALINGMETHOD_PLANARITY_H
#define KELVO_HEALINGMETHOD_PLANARITY_H

#include "brepobject_navigate.h"

#include <functional>
#include <vector>

namespace Kelvo {

class BuildingToHeal;
class HealingClass;
class TrackChanges;

// One face at a vertex as the cut sees it: the face, its two edges at the
// vertex and the faces across them.
// Refers to: faces and edges of the body (plain pointers).
struct FaceAroundVertex {
    Face* neighbourFace1 = nullptr; // across edge1
    Edge* edge1 = nullptr;
    Face* face = nullptr;
    Edge* edge2 = nullptr;
    Face* neighbourFace2 = nullptr; // across edge2
};

// The points of the face's vertices (each once, in vertex order) that have
// two or more other edges with respect to the face.
Point3dList getFixPoints(const Face* face);

// The records as a ring that starts at the record of `face` and runs across
// its edge2; each record follows the one whose neighbourFace2 it is, and is
// reversed (the two sides swapped) where that is needed for its
// neighbourFace1 to be the previous face. The first record is never
// reversed. The ring ends where no remaining record continues it; it is
// empty when no record is of `face`.
std::vector<FaceAroundVertex> sortFacesAroundVertex(std::vector<FaceAroundVertex> records, const Face* face);

// The least-squares plane through the points; false (the target then left
// unspecified) when the fit fails (fewer than three points) or the points
// do not span a plane (they coincide or lie on one line).
bool planeThroughPoints(const Point3dList& points, GmPlane& target);

// The target plane through a face's fix points: one point keeps the face's
// normal `faceNormal`; two tilt the old plane as little as possible about
// the line between them; three or more are fitted. False when the normal
// degenerates (no face normal, coincident or collinear points) or there is
// no point. With `verbose` the line naming the case goes to standard output.
bool planeThroughFixPoints(const Point3dList& fixPoints, const UnitVector3d& faceNormal, GmPlane& target,
                           bool verbose = false);

// What the diagnostics of one user of the core carry: the source name and
// the qualified class of the operations ("Kelvo::HealingMethod_Planarity"),
// and the name of its per-face operation ("apply").
struct PlanarityNames {
    const char* source;
    const char* className;
    const char* faceOperation;
};

// The names of the healing request.
extern const PlanarityNames healingPlanarityNames;

// Makes chosen faces planar: target plane, vertex moves and splits, the new
// plane on the face.
// Refers to: the change tracking (not owned; null records nothing), the
// vertex hook (a copy of the caller's function).
// Owns: nothing. The vertices, edges and co-edges a split makes join the
// body; nothing of the body is freed by any operation here.
class PlanarityCore {
public:
    // `tolerance`: a vertex farther than this from the target plane moves.
    PlanarityCore(const PlanarityNames& names, bool verbose, bool useSimplePlane, double tolerance);

    // The trace " Face ... is not planar ", the target plane and the sweep
    // into it; false, with the ERROR " No Target Plane !!! ", when there is
    // no target plane (the face then stays as it is).
    bool makeFacePlanar(Face* face);
    // The trace " Face ... is already planar ".
    void traceAlreadyPlanar(const Face* face) const;

    // The target plane of the face: with `useSimplePlane` or without fix
    // points fitted through all its vertices, else through its fix points
    // (one: the face's normal kept; two: the old plane tilted about the line
    // between them). False without a Plane surface, and when the points give
    // no plane (fewer than three distinct points, coincident or collinear
    // points).
    bool createTargetPlane(Face* face, GmPlane& target) const;

    // Moves every vertex of the face farther than the tolerance from the
    // target into it (splitting it first when several edges leave the face
    // there), then gives the face a new Plane holding the target.
    // Invalidates: the face's old surface when the face held it alone.
    void sweepFaceIntoPlane(Face* face, GmPlane target);

    // The vertex onto its orthogonal projection; the lines of its edges are
    // refitted. Records nothing.
    void projectVertexOrthogonal(Vertex* vertex, GmPlane plane) const;

    // Sorts the vertex's other edges by where sliding the vertex into the
    // plane takes it: towards the edge's far end (cut side) or away from it
    // (pull side, appended to `pullEdges`). An edge without a straight or
    // parallel to the plane counts for neither. needPull: two or more pull
    // edges; needCut: one or more cut edges. `newNeighborFaces` gets the
    // faces that border an odd number of pull edges.
    static void getVertexComplexity(const PlanarityNames& names, Vertex* vertex, EdgeList otherEdges,
                                    GmPlane plane, bool& needCut, bool& needPull, FaceList& newNeighborFaces,
                                    EdgeList& pullEdges);

    // Slides the vertex along its one other edge into the plane. With
    // several other edges the first is used (ERROR); with none, or along an
    // edge without straight or parallel to the plane, the vertex stays.
    void sweepVertexSimple(Vertex* vertex, Face* face, GmPlane plane);

    // Cuts the vertex into a chain of vertices at its point, one per face
    // around it that borders `face` nowhere but there, each joined to the
    // next by a new edge whose co-edges lie in that face and in `face`. Every
    // vertex of the result (the vertex first) keeps exactly one other edge.
    // An empty result, with nothing changed, when a face around the vertex
    // has not two edges there, when the faces around it do not close into
    // one ring, or when the co-edges to link the new edges between cannot
    // be found.
    // Invalidates: nothing is freed; edges of the vertex move to the new
    // vertices, the rings of `face` and of the split faces gain co-edges.
    VertexList splitVertexCut(Vertex* vertex, Face* face);

    // Pulls a new edge out of the vertex along the line where the first and
    // last of `newNeighborFaces` meet: the vertex keeps the pull edges and
    // the new edge, a new vertex at its point takes every other edge, and
    // those two faces each gain a co-edge of the new edge. Returns the new
    // vertex; the vertex itself, with nothing changed, when there is no
    // neighbour face, a neighbour without a plane, or no line where the two
    // planes meet (equal or parallel planes).
    // Invalidates: nothing is freed; edges of the vertex move to the new one.
    Vertex* splitVertexPull(Vertex* vertex, Face* face, const FaceList& newNeighborFaces, const EdgeList& pullEdges);

    const PlanarityNames& getNames() const { return names; }

    bool verbose;
    bool useSimplePlane;
    double tolerance;
    // New and moved vertices and the faces around new vertices are recorded
    // here; null records nothing.
    TrackChanges* tracking = nullptr;
    // Called for every vertex of a face being swept, in vertex order, before
    // it is tested against the target plane.
    std::function<void(Vertex*)> beforeVertexTest;

private:
    PlanarityNames names;
};

// The planarity method of a healing request: the faces whose polygon
// identifiers the request lists are made planar in the building's working
// body, every change recorded in the building's tracking.
// Refers to: the request (for its polygon identifiers) and, during `apply`,
// the building (not owned). Owns: its core.
class HealingMethod_Planarity {
public:
    HealingMethod_Planarity(HealingClass* healingClass, bool verbose, bool useSimplePlane, double tolerance);

    // Walks the faces of the working body; a listed face is made planar (no
    // planarity test), every other one traced as already planar. A building
    // without a working body changes nothing.
    void apply(BuildingToHeal* building);

    bool createTargetPlane_planarity(Face* face, GmPlane& target) const { return core.createTargetPlane(face, target); }
    void sweepFaceIntoPlane(Face* face, GmPlane target) { core.sweepFaceIntoPlane(face, target); }
    void projectVertexOrthogonal(Vertex* vertex, GmPlane plane) const { core.projectVertexOrthogonal(vertex, plane); }
    static void getVertexComplexity(Vertex* vertex, EdgeList otherEdges, GmPlane plane, bool& needCut,
                                    bool& needPull, FaceList& newNeighborFaces, EdgeList& pullEdges) {
        PlanarityCore::getVertexComplexity(healingPlanarityNames, vertex, otherEdges, plane, needCut, needPull,
                                           newNeighborFaces, pullEdges);
    }
    void sweepVertexSimple(Vertex* vertex, Face* face, GmPlane plane) { core.sweepVertexSimple(vertex, face, plane); }
    VertexList splitVertexCut(Vertex* vertex, Face* face) { return core.splitVertexCut(vertex, face); }
    Vertex* splitVertexPull(Vertex* vertex, Face* face, const FaceList& newNeighborFaces, const EdgeList& pullEdges) {
        return core.splitVertexPull(vertex, face, newNeighborFaces, pullEdges);
    }

    HealingClass* getHealingClass() const { return healingClass; }
    BuildingToHeal* getBuilding() const { return building; }
    const PlanarityCore& getCore() const { return core; }

private:
    HealingClass* healingClass;
    BuildingToHeal* building = nullptr;
    PlanarityCore core;
};

} // namespace Kelvo

#endif
