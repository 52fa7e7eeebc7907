// Read-only queries over B-rep bodies (vertices, edges, co-edges, loops and
// faces around an entity) and the measures built on them (angles, planes,
// lines, areas), with the one bounded ring walk every body walk goes through.
//
// Every function leaves the body as it is (projectPolygonOntoPlane moves the
// points of the polygon it is given, nothing else). Results are new lists of
// non-owning pointers into the body; the caller owns the list, never the
// entities. "Listed once" means by identity, not by geometry.
//
// Walks over a body see the faces of its first lump's first shell only, in
// chain order. A loop's co-edges are walked from its start along next.
#ifndef KELVO_BREPOBJECT_NAVIGATE_H
#define KELVO_BREPOBJECT_NAVIGATE_H

#include "attribute.h"
#include "body.h"
#include "coedge.h"
#include "edge.h"
#include "gmbase.h"
#include "gmplane.h"
#include "gmstraight.h"
#include "intersectiontype.h"
#include "kelvoface.h"
#include "loop.h"
#include "lump.h"
#include "pointertable.h"
#include "shell.h"
#include "topology.h"
#include "vertex.h"
#include "walklinks.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace Kelvo {

class Polygon;
class PolygonNs;

using VertexList = std::vector<Vertex*>;
using EdgeList = std::vector<Edge*>;
using CoEdgeList = std::vector<CoEdge*>;
using LoopList = std::vector<Loop*>;
using FaceList = std::vector<Face*>;
using Point3dList = std::vector<Point3d>;
using Point2dList = std::vector<Point2d>;
using CoEdgeSet = std::unordered_set<const CoEdge*>;

// ---------------------------------------------------------------------------
// The bounded walks. Every walk over a ring of co-edges, the loops of a face
// or the faces of a body goes through these, so a ring that an edit has bent
// back into itself (a lasso) or left open still ends.

// The co-edges from `start` along next, each once.
template <class Visit>
RingEnd walkCoEdgeRing(CoEdge* start, Visit visit) {
    return walkLinks(start, [](CoEdge* c) { return c->getNext(); }, visit);
}

// The ring walk of a loop, from its start; Empty for a null loop.
template <class Visit>
RingEnd walkLoopRing(const Loop* loop, Visit visit) {
    return walkCoEdgeRing(loop ? loop->getStart() : nullptr, visit);
}

// The loops of a face: the outer loop first, then the holes, each once.
template <class Visit>
void walkFaceLoops(const Face* face, Visit visit) {
    if (!face) return;
    walkLinks(face->getLoop(), [](Loop* l) { return l->getNext(); }, visit);
}

// The first shell of the body's first lump, or null.
Shell* getFirstShell(const Body* body);

// The faces of the body's first shell in chain order, each once.
template <class Visit>
void walkBodyFaces(const Body* body, Visit visit) {
    Shell* shell = getFirstShell(body);
    if (!shell) return;
    walkLinks(shell->getFace(), [](Face* f) { return f->getNext(); }, visit);
}

// The co-edges of the loop's ring walk, in order.
CoEdgeList getCoEdgesOfLoop(const Loop* loop);

// ---------------------------------------------------------------------------
// The two meanings of "a co-edge lies in the face"; they differ while an edit
// moves co-edges between loops.

// Every co-edge reached by the ring walks of the face's loops.
CoEdgeSet getCoEdgeSetOfFace(const Face* face);
// The co-edge is reached by the ring walk of one of the face's loops.
bool liesInFaceRings(const CoEdge* coEdge, const Face* face);
// The co-edge's own loop belongs to the face (false without a loop).
bool liesInFaceByLoop(const CoEdge* coEdge, const Face* face);

// ---------------------------------------------------------------------------
// Vertex and point queries.

// The start then the end vertex of each co-edge of every loop, loop by loop,
// listed once. With `skipNearDuplicates` a candidate is also skipped when its
// squared distance to the vertex appended last is below nearDuplicateSquared.
constexpr double nearDuplicateSquared = 1e-10;
VertexList getAllVerticesForFace(const Face* face, bool skipNearDuplicates = false);
VertexList getAllVerticesForLoop(const Loop* loop);
// Over every face of the body, listed once across the body.
VertexList getAllVerticesForBody(const Body* body);
std::uint64_t countVerticesOfBody(const Body* body);
Point3dList getAllPointsForFace(const Face* face);
Point3dList getAllPointsForLoop(const Loop* loop);
// The vertex's point as the kernel prints it: "( x, y, z)", values below
// 1e-10 written as 0; the origin for none.
std::string vertexPointText(const Vertex* vertex);
// Vertices of face1 that are vertices of face2 too, in face1's order.
VertexList getCommonVerticesOfFaces(const Face* face1, const Face* face2);
bool isVertexOfFace(const Face* face, const Vertex* vertex);
// The edge's other end; null with a warning for a closed edge or a vertex
// that is not on the edge.
Vertex* getOtherVertex(const Edge* edge, const Vertex* vertex);

// ---------------------------------------------------------------------------
// Co-edge queries.

// Every co-edge of every loop, loop by loop, in ring order.
CoEdgeList getAllCoEdgesForFace(const Face* face);
CoEdgeList getAllCoEdgesForEdge(const Edge* edge);
// The first co-edge of the edge that lies in the face's rings; null with a
// diagnostic for null arguments or when there is none.
CoEdge* getCorrespondingCoEdge(const Edge* edge, const Face* face);
// The co-edge's next (previous) co-edge when its edge is in the list, else
// null; an error when the link is missing.
CoEdge* findNextCoEdge(const EdgeList& edges, const CoEdge* coEdge);
CoEdge* findPrevCoEdge(const EdgeList& edges, const CoEdge* coEdge);
// The consecutive co-edges of a closed loop around the vertex. Outputs stay
// untouched when nothing is found; true when found.
bool findPrevAndNextCoEdge(const Vertex* vertex, const Loop* loop, CoEdge*& previous,
                           CoEdge*& next);
// The same for an open chain; at its end `next` is null.
bool findPrevAndNextCoEdgeUnclosed(const Vertex* vertex, const Loop* loop, CoEdge*& previous,
                                   CoEdge*& next);

// ---------------------------------------------------------------------------
// Edge queries.

// The edge of every co-edge, loop by loop; an edge used twice appears twice.
EdgeList getEdgesOfFaceLoops(const Face* face);
EdgeList getEdgesOfLoop(const Loop* loop);
bool isEdgeOfFace(const Face* face, const Edge* edge);
// Entries of face1's edge list that face2's list holds, repetitions kept.
EdgeList getCommonEdgesOfFaces(const Face* face1, const Face* face2);
// Entries of the face's edge list that start or end at the vertex.
EdgeList getEdgesOfFaceAtVertex(const Face* face, const Vertex* vertex);
// The vertex's Edge parents, in the order they were gained.
EdgeList getAllEdgesForVertex(const Vertex* vertex);
// The vertex's edges with a co-edge in the face (by loop), listed once.
EdgeList getAllEdgesForFace(const Vertex* vertex, const Face* face);
// The vertex's edges without any co-edge in the face (by loop).
EdgeList getOtherEdges(const Vertex* vertex, const Face* face);
// getOtherEdges for each vertex of the face, appended.
EdgeList getOtherEdgesForFace(const Face* face);

// ---------------------------------------------------------------------------
// Loop and face queries.

LoopList getInnerLoopsForFace(const Face* face);
FaceList getAllFacesForBody(const Body* body);
// The entity's Face ancestors, breadth first.
FaceList getAllFacesForEntity(const BaseEntity* entity);
// Faces across the partners of the face's co-edges, listed once.
FaceList getNeighbourFaces(const Face* face);
// Faces reached from the face's vertices through edges not its own.
FaceList getVertexNeighbourFaces(const Face* face);
// Neighbours of face2 that are neighbours of face1 too, in face2's order.
FaceList getCommonNeighbourFaces(const Face* face1, const Face* face2);
// The vertex neighbours of the face whose normal lies more than
// 180 - `angleTolerance` degrees from the face's and whose outer ring,
// projected onto the plane fitted through the face's points, lies wholly
// inside the face's outer ring: faces folded flat onto the face. In
// getVertexNeighbourFaces order; an empty list for a null face.
FaceList getAllEmbeddedConnectedFaces(const Face* face, double angleTolerance);
// The face across the edge from `face`; null with a diagnostic when none.
Face* getFacePartner(const Edge* edge, const Face* face);
// The entity's first "SurfaceType" attribute of the typed class, or null.
SurfaceTypeAttribute* getSurfaceTypeAttribute(const Entity* entity);

// ---------------------------------------------------------------------------
// Measures. Angles in degrees; directions within the kernel epsilon of
// parallel give exactly 0 or 180.

double calcAngleBetweenVectors(const Vector3d& a, const Vector3d& b);
// Angle at the shared vertex; 0 with an error when the edges share none.
double calcAngleBetweenEdges(const Edge* edge1, const Edge* edge2);
// Copy of the face's plane; the default plane with an error otherwise.
GmPlane getGmPlane(const Face* face);
// Copy of the edge's line; the default (invalid) straight with an error
// otherwise.
GmStraight getStraight(const Edge* edge);
// The line where the two faces' planes meet; the invalid default straight
// for parallel planes or a face without a plane.
GmStraight getIntersectionStraight(const Face* face1, const Face* face2);
// The points turned so the fitted plane's normal becomes +z; x and y kept.
Point2dList rotatePointsIntoXYPlane(const Point3dList& points);
// Shoelace area of the closed sequence (not negative); 0 below 3 points.
double calculateAreaOfPoints2d(const Point2dList& points);
// Area of a planar face, holes subtracted; 0 with a warning otherwise.
double calculateAreaOfFace(const Face* face);
// A new polygon over new coordinates at the loop's vertex points; the
// caller owns it.
PolygonNs* createPolygonFromLoop(const Loop* loop);
// The same over the given vertices, in their order.
PolygonNs* createPolygonFromVertices(const VertexList& vertices);
// Moves each point of the polygon onto the plane.
void projectPolygonOntoPlane(Polygon* polygon, const GmPlane& plane);
// Four blanks and the value's name on standard output, no line end.
void printIntersectionType(IntersectionType type);

} // namespace Kelvo

#endif
