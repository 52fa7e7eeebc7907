// Answers questions about B-rep topology and measures its geometry without changing the model.
// Downward queries walk a body's faces, a face's loops and a loop's ring, and return results in
// that order; upward ones start at a vertex or an edge and use its parents or co-edges. Whether a
// co-edge is in a face is decided either by meeting it in the face's rings or by its own loop
// pointer, and the two can differ while links are being edited, so the choice in each query
// matters. Area and embedding tests first bring all rings concerned into one fitted plane, since
// results from separate fits could not be compared.
#define KELVO_SOURCE "brepobject_navigate"

#include "brepobject_navigate.h"

#include "coordinate3d.h"
#include "fittoplane.h"
#include "intersectplanarpolygons.h"
#include "gmrotation.h"
#include "kelvolog.h"
#include "polygonns.h"
#include "straight.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>
#include <unordered_set>

namespace Kelvo {

namespace {

constexpr double degreesPerRadian = 57.29577951308232;

// Converting to a plain const void pointer makes a stream print the address, whatever the entity's
// type.
const void* address(const void* p) { return p; }

// Null gives a default point that cannot be told from a real one, so callers for whom this matters
// test the vertex first.
Point3d pointOf(const Vertex* v) { return v ? v->getLabelPoint() : Point3d(); }

// A result list whose entries are listed once: the vector keeps the order,
// the set answers "seen already" (scanned while short, then hashed).
template <class T>
class OnceList {
public:
    bool contains(const T* e) const { return seen.contains(e); }
    // False for null or an entry listed already.
    bool add(T* e) {
        // The set decides alone, so an entry is refused even if the list has been taken since.
        if (!seen.insert(e)) return false;
        // The vertices of a face: most lists allocate once.
        if (items.empty()) items.reserve(8);
        items.push_back(e);
        return true;
    }
    const std::vector<T*>& list() const { return items; }
    // Moves the entries out but leaves the set filled, so the list is finished after this call.
    std::vector<T*> take() { return std::move(items); }

private:
    std::vector<T*> items;
    VisitedSet seen;
};

// The members a walk visits, in order: `walk` takes the visitor.
template <class T, class Walk>
std::vector<T*> collect(Walk walk) {
    std::vector<T*> result;
    walk([&result](T* e) { result.push_back(e); });
    return result;
}

// The entries of `list` that `other` holds, in `list`'s order, repeats kept.
template <class T>
std::vector<T*> alsoIn(const std::vector<T*>& list, const std::vector<T*>& other) {
    VisitedSet held;
    for (const T* e : other) held.insert(e);
    std::vector<T*> result;
    for (T* e : list)
        if (held.contains(e)) result.push_back(e);
    return result;
}

template <class T>
bool holds(const std::vector<T*>& list, const T* e) {
    return std::find(list.begin(), list.end(), e) != list.end();
}

// Start then end vertex of each co-edge of the loop's ring, listed once;
// with `nearSwitch` a vertex close to the one appended last is dropped too.
void collectLoopVertices(const Loop* loop, bool nearSwitch, OnceList<Vertex>& result) {
    // This is a reference to the growing list, so back() below is the vertex appended last,
    // possibly by an earlier loop of the same face.
    const std::vector<Vertex*>& listed = result.list();
    auto candidate = [&](Vertex* v) {
        // A co-edge of unknown sense has no ends; it adds nothing. Along a
        // ring each start is the end listed just before.
        if (!v || (!listed.empty() && listed.back() == v)) return;
        if (!nearSwitch) {
            result.add(v);
            return;
        }
        // Being listed already is tested before the distance, which is measured only to the last
        // vertex kept, not to the last one seen. With a limit of 1 and points at 0, 0.6 and 1.2 on
        // a line, the second is dropped and the third is kept, since it is compared with 0.
        if (result.contains(v)) return;
        if (!listed.empty()) {
            const Vector3d d = pointOf(v) - pointOf(listed.back());
            if (d.squaredLength() < nearDuplicateSquared) return;
        }
        result.add(v);
    };
    walkLoopRing(loop, [&](CoEdge* c) {
        // A closed triangle offers v0, v1, v1, v2, v2, v0: the back() test stops the doubled v1
        // and v2, and the set stops the final v0. The end vertices are needed for an open ring,
        // whose last vertex starts no co-edge.
        candidate(c->getStartVertex());
        candidate(c->getEndVertex());
    });
}

void collectFaceVertices(const Face* face, bool nearSwitch, OnceList<Vertex>& result) {
    // One result runs through all loops, so a vertex that two loops share is listed once, at its
    // first place.
    walkFaceLoops(face, [&](Loop* loop) { collectLoopVertices(loop, nearSwitch, result); });
}

Point3dList pointsOf(const VertexList& vertices) {
    Point3dList points;
    points.reserve(vertices.size());
    for (const Vertex* v : vertices) points.push_back(pointOf(v));
    return points;
}

template <class Visit>
void walkFaceCoEdges(const Face* face, Visit visit) {
    walkFaceLoops(face, [&](Loop* loop) { walkLoopRing(loop, visit); });
}

// The co-edges of the face's rings, gathered once per query.
VisitedSet ringCoEdgesOf(const Face* face) {
    VisitedSet result;
    walkFaceCoEdges(face, [&result](CoEdge* c) { result.insert(c); });
    return result;
}

void appendLoopEdges(const Loop* loop, EdgeList& result) {
    // Nothing is filtered here: an edge whose two co-edges both lie in the ring appears twice, and
    // getEdgesOfFaceAtVertex passes that double count on.
    walkLoopRing(loop, [&result](CoEdge* c) {
        if (c->getEdge()) result.push_back(c->getEdge());
    });
}

bool touches(const Vertex* vertex, const CoEdge* c) {
    return c->getStartVertex() == vertex || c->getEndVertex() == vertex;
}

bool isVertexOfLoop(const Vertex* vertex, const Loop* loop) {
    // A null loop has no vertices and gives false, so callers may use the loop once this has
    // returned true.
    return holds(getAllVerticesForLoop(loop), vertex);
}

void reportVertexNotInLoop(const char* operation, const Vertex* vertex, const Loop* loop) {
    KLOG_WARNING(operation, "  vertex " << address(vertex) << " is not in loop " << address(loop));
}

void reportNoFirstCoEdge(const char* operation) {
    KLOG_WARNING(operation, " first CoEdge of the Loop is not valid ");
}

void reportNoPair(const char* operation, const Vertex* vertex, const Loop* loop) {
    std::ostringstream text;
    text << " no previous and next coEdge found for Vertex " << address(vertex) << " in loop "
         << address(loop);
    std::cout << text.str();
    endLine(std::cout);
    KLOG_WARNING(operation, text.str());
}

// The first pair (c, c.next) of the ring in which the vertex touches both.
bool findTouchingPair(const Vertex* vertex, const CoEdgeList& ring, CoEdge*& previous,
                      CoEdge*& next) {
    // The successor is read from the co-edge and not from the list, so a closed ring also offers
    // its last co-edge paired with its first, while an open end offers no pair. The first match
    // from the loop's start wins; without a match both output parameters keep their old values.
    for (CoEdge* c : ring) {
        CoEdge* following = c->getNext();
        if (following && touches(vertex, c) && touches(vertex, following)) {
            previous = c;
            next = following;
            return true;
        }
    }
    return false;
}

// The vertex's edges, each once, in parent order: read off the parent list
// itself, without the general copy.
EdgeList edgeParents(const Vertex* vertex) {
    OnceList<Edge> result;
    if (!vertex) return result.take();
    for (BaseEntity* p : vertex->getParentList())
        if (p->isOfType(Edge::classType)) result.add(static_cast<Edge*>(p));
    return result.take();
}

std::size_t coEdgesInFaceByLoop(const Edge* edge, const Face* face) {
    // 0 means the edge does not bound the face, 1 is an ordinary boundary edge, and 2 is an edge
    // with the face on both sides, such as a spike or a bridge to a hole. The edge must not be
    // null.
    std::size_t count = 0;
    for (const CoEdge* c : edge->getCoEdgeList())
        if (liesInFaceByLoop(c, face)) ++count;
    return count;
}

bool hasPlane(const Face* face) {
    return face && face->getSurface() && face->getSurface()->isOfType(Plane::classType);
}

// The turn of rotatePointsIntoXYPlane, fitted once and applied to any points.
class XYRotation {
public:
    explicit XYRotation(const Point3dList& points) {
        GmPlane plane;
        fitToPlaneOrthogonal(points, plane);
        const Vector3d z(0, 0, 1);
        const Vector3d& n = plane.norm;
        // With the normal along z in either direction the cross product below has no usable
        // direction, so no turn is made and apply() just takes x and y. For the opposite direction
        // this leaves the winding mirrored, which an absolute area does not notice.
        if (z.isParallel(n, 1e-9) || z.isAntiParallel(n, 1e-9)) return;
        // Turning about z x n by the angle between them takes z onto n; the matrix needs the
        // reverse, hence the negated angle below.
        const GmRotation rotation(UnitVector3d(z.cross(n)), std::acos(z.dot(n)));
        // Rodrigues' formula for the turn by -angle, which takes n onto z.
        const double c = std::cos(-rotation.angle), s = std::sin(-rotation.angle), t = 1.0 - c;
        // For n = (1, 0, 0) the axis is (0, 1, 0) and the angle 90 degrees, so c = 0, s = -1 and t
        // = 1. The rows become (0, 0, -1) and (0, 1, 0), and the point (5, 2, 3) lands on (-3, 2);
        // its 5 is the distance along the normal that is dropped.
        const UnitVector3d& k = rotation.axis;
        m[0][0] = c + t * k.x * k.x;
        m[0][1] = t * k.x * k.y - s * k.z;
        m[0][2] = t * k.x * k.z + s * k.y;
        m[1][0] = t * k.y * k.x + s * k.z;
        m[1][1] = c + t * k.y * k.y;
        m[1][2] = t * k.y * k.z - s * k.x;
        turn = true;
    }

    Point2dList apply(const Point3dList& points) const {
        Point2dList result;
        result.reserve(points.size());
        for (const Point3d& p : points) {
            if (!turn) {
                result.emplace_back(p.x, p.y);
                continue;
            }
            result.emplace_back(m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z,
                                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z);
        }
        return result;
    }

private:
    bool turn = false;
    // The first two rows are enough: the third gives the dropped offset.
    double m[2][3] = {{1, 0, 0}, {0, 1, 0}};
};

} // namespace

// ---------------------------------------------------------------------------
// Walk helpers and the two meanings of "in the face".

Shell* getFirstShell(const Body* body) {
    if (!body || !body->getLump()) return nullptr;
    return body->getLump()->getShell();
}

CoEdgeList getCoEdgesOfLoop(const Loop* loop) {
    return collect<CoEdge>([loop](auto visit) { walkLoopRing(loop, visit); });
}

CoEdgeSet getCoEdgeSetOfFace(const Face* face) {
    CoEdgeSet result;
    walkFaceCoEdges(face, [&result](CoEdge* c) { result.insert(c); });
    return result;
}

// The set is gathered anew on each call; to test many co-edges of one face, take
// getCoEdgeSetOfFace once instead.
bool liesInFaceRings(const CoEdge* coEdge, const Face* face) { return ringCoEdgesOf(face).contains(coEdge); }

bool liesInFaceByLoop(const CoEdge* coEdge, const Face* face) {
    // Trusts the co-edge's own links and walks no ring. With a null face it is true for a co-edge
    // whose loop belongs to no face.
    return coEdge && coEdge->getLoop() && coEdge->getLoop()->getFace() == face;
}

// ---------------------------------------------------------------------------
// Vertex and point queries.

VertexList getAllVerticesForFace(const Face* face, bool skipNearDuplicates) {
    OnceList<Vertex> result;
    collectFaceVertices(face, skipNearDuplicates, result);
    return result.take();
}

VertexList getAllVerticesForLoop(const Loop* loop) {
    OnceList<Vertex> result;
    collectLoopVertices(loop, false, result);
    return result.take();
}

VertexList getAllVerticesForBody(const Body* body) {
    OnceList<Vertex> result;
    walkBodyFaces(body, [&result](Face* f) { collectFaceVertices(f, false, result); });
    return result.take();
}

std::uint64_t countVerticesOfBody(const Body* body) {
    return static_cast<std::uint64_t>(getAllVerticesForBody(body).size());
}

Point3dList getAllPointsForFace(const Face* face) { return pointsOf(getAllVerticesForFace(face)); }

Point3dList getAllPointsForLoop(const Loop* loop) { return pointsOf(getAllVerticesForLoop(loop)); }

std::string vertexPointText(const Vertex* vertex) {
    std::ostringstream text;
    const Point3d p = pointOf(vertex);
    printPoint3d(text, &p);
    return text.str();
}

VertexList getCommonVerticesOfFaces(const Face* face1, const Face* face2) {
    return alsoIn(getAllVerticesForFace(face1), getAllVerticesForFace(face2));
}

bool isVertexOfFace(const Face* face, const Vertex* vertex) { return holds(getAllVerticesForFace(face), vertex); }

Vertex* getOtherVertex(const Edge* edge, const Vertex* vertex) {
    if (!edge) return nullptr;
    const bool isStart = edge->getStart() == vertex;
    const bool isEnd = edge->getEnd() == vertex;
    // Both ends are compared before either is returned; on an edge closed upon itself the first
    // match would hand the given vertex back as its own opposite.
    if (isStart && isEnd) {
        KLOG_WARNING("Kelvo::getOtherVertex",
                     "start and end Vertex of the edge " << address(edge) << " are identical");
        return nullptr;
    }
    if (isStart) return edge->getEnd();
    if (isEnd) return edge->getStart();
    KLOG_WARNING("Kelvo::getOtherVertex", "the Vertex is not part of the edge");
    return nullptr;
}

// ---------------------------------------------------------------------------
// Co-edge queries.

CoEdgeList getAllCoEdgesForFace(const Face* face) {
    return collect<CoEdge>([face](auto visit) { walkFaceCoEdges(face, visit); });
}

CoEdgeList getAllCoEdgesForEdge(const Edge* edge) {
    return edge ? edge->getCoEdges() : CoEdgeList();
}

CoEdge* getCorrespondingCoEdge(const Edge* edge, const Face* face) {
    if (!edge) {
        KLOG_ERROR("Kelvo::getCorrespondingCoEdge", "given edge is NULL");
        return nullptr;
    }
    if (!face) {
        KLOG_ERROR("Kelvo::getCorrespondingCoEdge", "given face is NULL");
        return nullptr;
    }
    // The rings are asked rather than the co-edge's loop pointer, so a co-edge linked into the
    // ring is found whatever its loop pointer says. If both co-edges lie in the face, the first in
    // the edge's list is returned.
    const VisitedSet inFace = ringCoEdgesOf(face);
    for (CoEdge* c : edge->getCoEdgeList())
        if (inFace.contains(c)) return c;
    KLOG_WARNING("Kelvo::getCorrespondingCoEdge", "there is no coedge corresponding to edge "
                                                      << address(edge) << " and face " << address(face));
    return nullptr;
}

CoEdge* findNextCoEdge(const EdgeList& edges, const CoEdge* coEdge) {
    if (!coEdge) return nullptr;
    CoEdge* next = coEdge->getNext();
    if (!next) {
        KLOG_ERROR("Kelvo::findNextCoEdge", "next CoEdge is NULL ");
        return nullptr;
    }
    // Null here is the normal end of a run of wanted edges and is not logged; only a ring that
    // breaks off is an error. Callers that must tell the two apart have to look at the link
    // themselves.
    return holds(edges, next->getEdge()) ? next : nullptr;
}

CoEdge* findPrevCoEdge(const EdgeList& edges, const CoEdge* coEdge) {
    if (!coEdge) return nullptr;
    CoEdge* previous = coEdge->getPrevious();
    if (!previous) {
        KLOG_ERROR("Kelvo::findPrevCoEdge", "previous CoEdge is NULL ");
        return nullptr;
    }
    return holds(edges, previous->getEdge()) ? previous : nullptr;
}

bool findPrevAndNextCoEdge(const Vertex* vertex, const Loop* loop, CoEdge*& previous,
                           CoEdge*& next) {
    static const char* const op = "Kelvo::findPrevAndNextCoEdge";
    if (!isVertexOfLoop(vertex, loop)) {
        reportVertexNotInLoop(op, vertex, loop);
        return false;
    }
    // The count covers all loops of the face and only warns: a vertex where two rings touch has
    // four edges, and the search below still returns a pair from the given loop. A spike's edge is
    // counted twice, so its tip meets the expected 2.
    if (getEdgesOfFaceAtVertex(loop->getFace(), vertex).size() != 2)
        KLOG_WARNING(op, "  there should be exactly 2 edges corresponding with the vertex in the face ");
    if (!loop->getStart()) {
        reportNoFirstCoEdge(op);
        return false;
    }
    if (findTouchingPair(vertex, getCoEdgesOfLoop(loop), previous, next)) return true;
    reportNoPair(op, vertex, loop);
    return false;
}

bool findPrevAndNextCoEdgeUnclosed(const Vertex* vertex, const Loop* loop, CoEdge*& previous,
                                   CoEdge*& next) {
    static const char* const op = "Kelvo::findPrevAndNextCoEdgeUnclosed";
    if (!isVertexOfLoop(vertex, loop)) {
        reportVertexNotInLoop(op, vertex, loop);
        return false;
    }
    if (!loop->getStart()) {
        reportNoFirstCoEdge(op);
        return false;
    }
    const CoEdgeList chain = getCoEdgesOfLoop(loop);
    if (findTouchingPair(vertex, chain, previous, next)) return true;
    // At the end of an open chain the vertex touches one co-edge only.
    for (CoEdge* c : chain) {
        CoEdge* following = c->getNext();
        // In an open chain v0, v1, v2 the vertex v2 matches the end of the last co-edge, so the
        // result is true with `next` null, and callers must expect that. For v0 no co-edge comes
        // before it, so it is reported and the result is false.
        if (c->getEndVertex() == vertex || (following && following->getStartVertex() == vertex)) {
            previous = c;
            next = following;
            return true;
        }
    }
    reportNoPair(op, vertex, loop);
    return false;
}

// ---------------------------------------------------------------------------
// Edge queries.

EdgeList getEdgesOfFaceLoops(const Face* face) {
    EdgeList result;
    walkFaceLoops(face, [&result](Loop* loop) { appendLoopEdges(loop, result); });
    return result;
}

EdgeList getEdgesOfLoop(const Loop* loop) {
    EdgeList result;
    appendLoopEdges(loop, result);
    return result;
}

bool isEdgeOfFace(const Face* face, const Edge* edge) { return holds(getEdgesOfFaceLoops(face), edge); }

EdgeList getCommonEdgesOfFaces(const Face* face1, const Face* face2) {
    return alsoIn(getEdgesOfFaceLoops(face1), getEdgesOfFaceLoops(face2));
}

EdgeList getEdgesOfFaceAtVertex(const Face* face, const Vertex* vertex) {
    // Works from the rings and keeps repeats: an edge with both co-edges in the face counts twice
    // here but once in getAllEdgesForFace.
    EdgeList result;
    for (Edge* e : getEdgesOfFaceLoops(face))
        if (e->getStart() == vertex || e->getEnd() == vertex) result.push_back(e);
    return result;
}

EdgeList getAllEdgesForVertex(const Vertex* vertex) { return edgeParents(vertex); }

EdgeList getAllEdgesForFace(const Vertex* vertex, const Face* face) {
    EdgeList result;
    for (Edge* e : edgeParents(vertex)) {
        // Membership goes by loop pointers. The edge is listed once however many of its co-edges
        // are in the face, and each further one only adds a warning, so a spike's tip yields one
        // edge.
        const std::size_t inFace = coEdgesInFaceByLoop(e, face);
        if (inFace == 0) continue;
        result.push_back(e);
        for (std::size_t i = 1; i < inFace; ++i)
            KLOG_WARNING("Kelvo::getAllEdgesForFace", "both coedges of the edge are in the same face ");
    }
    return result;
}

EdgeList getOtherEdges(const Vertex* vertex, const Face* face) {
    const EdgeList edges = edgeParents(vertex);
    EdgeList result;
    // A vertex without edges is an error, whereas one whose edges all bound the face gives an
    // empty list silently.
    if (edges.empty()) {
        KLOG_ERROR("Kelvo::getOtherEdges", " Vertex has no connected Edges ");
        return result;
    }
    for (Edge* e : edges)
        if (coEdgesInFaceByLoop(e, face) == 0) result.push_back(e);
    return result;
}

EdgeList getOtherEdgesForFace(const Face* face) {
    EdgeList result;
    for (const Vertex* v : getAllVerticesForFace(face)) {
        // Lists are joined without a filter, so an outside edge that connects two of the face's
        // vertices appears once for each of them.
        const EdgeList others = getOtherEdges(v, face);
        result.insert(result.end(), others.begin(), others.end());
    }
    return result;
}

// ---------------------------------------------------------------------------
// Loop and face queries.

LoopList getInnerLoopsForFace(const Face* face) {
    LoopList result;
    walkFaceLoops(face, [&](Loop* loop) {
        // The loop the face points to directly counts as the outer one; each loop chained after it
        // is inner, whatever its winding.
        if (loop != face->getLoop()) result.push_back(loop);
    });
    return result;
}

FaceList getAllFacesForBody(const Body* body) {
    return collect<Face>([body](auto visit) { walkBodyFaces(body, visit); });
}

FaceList getAllFacesForEntity(const BaseEntity* entity) {
    FaceList result;
    if (!entity) return result;
    for (BaseEntity* e : entity->getAllParents(Face::classType)) result.push_back(static_cast<Face*>(e));
    return result;
}

FaceList getNeighbourFaces(const Face* face) {
    OnceList<Face> result;
    walkFaceCoEdges(face, [&result](CoEdge* c) {
        // An edge with both co-edges in this face brings the face itself into the result. A
        // partner whose loop has no face yields null, which the list refuses.
        const CoEdge* partner = c->getPartner();
        if (partner && partner->getLoop()) result.add(partner->getLoop()->getFace());
    });
    return result.take();
}

FaceList getVertexNeighbourFaces(const Face* face) {
    OnceList<Face> result;
    // The way leads over edges that leave the face at its vertices, so faces that touch it only at
    // a corner are found too. For a cube's top face, four vertical edges with two side faces each
    // give eight hits, which reduce to the four sides; the bottom is not reached.
    for (const Vertex* v : getAllVerticesForFace(face))
        for (const Edge* e : getOtherEdges(v, face))
            for (Face* f : getAllFacesForEntity(e)) result.add(f);
    return result.take();
}

FaceList getCommonNeighbourFaces(const Face* face1, const Face* face2) {
    // The second face's neighbours are passed first, so the result follows their order.
    return alsoIn(getNeighbourFaces(face2), getNeighbourFaces(face1));
}

FaceList getAllEmbeddedConnectedFaces(const Face* face, double angleTolerance) {
    FaceList result;
    if (!face) return result;
    const Vector3d normal = getGmPlane(face).norm;
    // Both rings are compared in one plane: the fit through all of the
    // face's points, so a face that is not quite planar still compares.
    // Made once a neighbour faces away: most faces have none.
    GmPlane fitted;
    PolygonNs* outer = nullptr;
    // The polygon is made inside the loop but has to outlive every later pass, so its reference
    // sits in a pointer filled at that time and released on return.
    std::unique_ptr<EntityRef> holdOuter;
    IntersectPlanarPolygons intersection;
    intersection.eps = 0.1;
    // This tolerance is on a cosine: 0.01 radians gives 1 - 0.99995, about 0.00005.
    intersection.colinearEps = 1.0 - std::cos(0.01);
    for (Face* neighbour : getVertexNeighbourFaces(face)) {
        // Only neighbours that face the opposite way go on: with a tolerance of 5 the normals must
        // be more than 175 degrees apart. The negated comparison also skips an angle that is NaN.
        if (!(calcAngleBetweenVectors(normal, getGmPlane(neighbour).norm) > 180.0 - angleTolerance)) continue;
        if (!outer) {
            fitToPlaneOrthogonal(getAllPointsForFace(face), fitted);
            outer = createPolygonFromLoop(face->getLoop());
            holdOuter = std::make_unique<EntityRef>(outer);
            projectPolygonOntoPlane(outer, fitted);
        }
        PolygonNs* inner = createPolygonFromLoop(neighbour->getLoop());
        const EntityRef holdInner(inner);
        projectPolygonOntoPlane(inner, fitted);
        // The order matters: the neighbour is polygon 2, so POLYGON_2_FULLY_EMBEDDED, tested
        // below, means that the neighbour lies within this face and not the reverse.
        intersection.polygon1 = outer;
        intersection.polygon2 = inner;
        // The records of a failed run are still read.
        if (!intersection.apply())
            KLOG_WARNING("Kelvo::getAllEmbeddedConnectedFaces", "intersection method unsuccessfull !! ");
        bool embedded = false;
        walkLinks(intersection.getIntersections(), [](PolygonPolygonInt* r) { return r->next; },
                  [&embedded](const PolygonPolygonInt* r) {
                      if (r->type == POLYGON_2_FULLY_EMBEDDED) embedded = true;
                  });
        // The reset comes after the records are read and before this pass lets go of the
        // neighbour's polygon, so the next pass starts without results from this one.
        intersection.reset();
        if (embedded) result.push_back(neighbour);
    }
    return result;
}

Face* getFacePartner(const Edge* edge, const Face* face) {
    const VisitedSet inFace = ringCoEdgesOf(face);
    bool anyInside = false;
    // Where more than two co-edges share the edge, the last outside one that has a face decides.
    // An edge with both co-edges in this face has no outside one and ends in the warning with
    // null.
    Face* partner = nullptr;
    for (const CoEdge* c : getAllCoEdgesForEdge(edge)) {
        if (inFace.contains(c)) {
            anyInside = true;
            continue;
        }
        // An outside co-edge without loop (or face) names no face.
        if (c->getLoop() && c->getLoop()->getFace()) partner = c->getLoop()->getFace();
    }
    if (!anyInside) {
        KLOG_ERROR("Kelvo::getFacePartner",
                   "Edge " << address(edge) << " is not connected to Face " << address(face));
        return nullptr;
    }
    if (!partner)
        KLOG_WARNING("Kelvo::getFacePartner",
                     "No other CoEdge Found for edge " << address(edge) << " in face " << address(face));
    return partner;
}

SurfaceTypeAttribute* getSurfaceTypeAttribute(const Entity* entity) {
    const AttributeContainer* container = entity ? entity->getAttributeContainer() : nullptr;
    if (!container) return nullptr;
    // The typed attribute is not registered: only its dynamic type tells it.
    for (Attribute* a : container->getAttributes())
        if (auto* typed = dynamic_cast<SurfaceTypeAttribute*>(a)) return typed;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Measures.

double calcAngleBetweenVectors(const Vector3d& a, const Vector3d& b) {
    const UnitVector3d ua(a);
    const UnitVector3d ub(b);
    const double c = ua.cosAngle(ub);
    // Rounding can push the cosine of parallel directions just past 1 or -1, where acos returns
    // NaN, so values this close to either end become exactly 0 or 180.
    if (std::fabs(std::fabs(c) - 1.0) < kernelEpsilon) return c >= 0.0 ? 0.0 : 180.0;
    return std::acos(c) * degreesPerRadian;
}

double calcAngleBetweenEdges(const Edge* edge1, const Edge* edge2) {
    const Vertex* s1 = edge1 ? edge1->getStart() : nullptr;
    const Vertex* e1 = edge1 ? edge1->getEnd() : nullptr;
    const Vertex* s2 = edge2 ? edge2->getStart() : nullptr;
    const Vertex* e2 = edge2 ? edge2->getEnd() : nullptr;
    const Vertex* shared = nullptr;
    const Vertex* other1 = nullptr;
    const Vertex* other2 = nullptr;
    // Each branch also requires the vertex to exist, so two missing ends do not pass for a shared
    // one. If the edges share both ends, the first matching branch picks the vertex at which the
    // angle is measured.
    if (s1 && s1 == s2) {
        shared = s1, other1 = e1, other2 = e2;
    } else if (e1 && e1 == e2) {
        shared = e1, other1 = s1, other2 = s2;
    } else if (s1 && s1 == e2) {
        shared = s1, other1 = e1, other2 = s2;
    } else if (e1 && e1 == s2) {
        shared = e1, other1 = s1, other2 = e2;
    } else {
        KLOG_ERROR("Kelvo::calcAngleBetweenEdges", "coEdges are not connected ! ");
        return 0.0;
    }
    // UnitVector3d turns a zero-length edge into the zero vector, which gives
    // 90 instead of a division by zero.
    const UnitVector3d d1(pointOf(other1) - pointOf(shared));
    // Both directions lead away from the shared vertex, so edges that run straight on give 180 and
    // edges folded onto each other give 0, whatever their start and end order.
    const UnitVector3d d2(pointOf(other2) - pointOf(shared));
    return calcAngleBetweenVectors(d1, d2);
}

GmPlane getGmPlane(const Face* face) {
    if (!hasPlane(face)) {
        KLOG_ERROR("Kelvo::getGmPlane", " Face has no Plane ");
        return GmPlane();
    }
    return static_cast<const Plane*>(face->getSurface())->getPlane();
}

GmStraight getStraight(const Edge* edge) {
    const Curve3d* curve = edge ? edge->getGeometry() : nullptr;
    if (!curve || !curve->isOfType(Straight::classType)) {
        KLOG_ERROR("Kelvo::getStraight", " Edge has no Straight ");
        return GmStraight();
    }
    return static_cast<const Straight*>(curve)->getCurve();
}

GmStraight getIntersectionStraight(const Face* face1, const Face* face2) {
    static const char* const op = "Kelvo::getIntersectionStraight";
    const bool plane1 = hasPlane(face1);
    const bool plane2 = hasPlane(face2);
    // Both faces are tested before the return, so a call with two unsuitable faces reports each of
    // them.
    if (!plane1) KLOG_ERROR(op, " Face " << address(face1) << " has no Plane");
    if (!plane2) KLOG_ERROR(op, " Face " << address(face2) << " has no Plane");
    GmStraight line;
    // Callers test the straight's validity; a face without a plane gives the
    // invalid default.
    if (!plane1 || !plane2) return line;
    const GmPlane a = static_cast<const Plane*>(face1->getSurface())->getPlane();
    const GmPlane b = static_cast<const Plane*>(face2->getSurface())->getPlane();
    bool success = false;
    // The line is returned even when one of the two flags is false; only the warning tells which
    // one, and `success` is looked at first.
    const bool worked = plane_plane_int(a, b, line, success);
    if (!success)
        KLOG_WARNING(op, "Something went wrong in the plane_plane_intersection : intesectionSuccess = false");
    else if (!worked)
        KLOG_WARNING(op, "Something went wrong in the plane_plane_intersection : intersectionWorked = false");
    return line;
}

// The fit uses the very points it turns, so two calls may yield unrelated frames. Rings that must
// be compared need one shared XYRotation, as in calculateAreaOfFace.
Point2dList rotatePointsIntoXYPlane(const Point3dList& points) { return XYRotation(points).apply(points); }

double calculateAreaOfPoints2d(const Point2dList& points) {
    const std::size_t n = points.size();
    if (n < 3) return 0.0;
    double sum = 0.0;
    // Sums y times the x difference of the two neighbours, which is twice the signed area. The
    // rectangle (0,0), (2,0), (2,1), (0,1) gives 0 + 0 + 2 + 2 = 4, hence an area of 2. Adding n
    // before subtracting 1 keeps the index valid at i = 0, and the absolute value removes the
    // winding.
    for (std::size_t i = 0; i < n; ++i) {
        const Point2d& before = points[(i + n - 1) % n];
        const Point2d& after = points[(i + 1) % n];
        sum += points[i].y * (before.x - after.x);
    }
    return std::fabs(0.5 * sum);
}

double calculateAreaOfFace(const Face* face) {
    if (!hasPlane(face)) {
        KLOG_WARNING("Kelvo::calculateAreaOfFace", "face has no plane as a type");
        return 0.0;
    }
    // One fit over the points of all loops, then one ring per loop: the
    // outer area minus the holes.
    const XYRotation rotation(getAllPointsForFace(face));
    double area = 0.0;
    walkFaceLoops(face, [&](Loop* loop) {
        // Each ring's area is positive whatever its winding, so the sign comes from whether the
        // loop is the outer one: an outer ring of 10 with a hole of 3 gives 7.
        const double ring = calculateAreaOfPoints2d(rotation.apply(getAllPointsForLoop(loop)));
        area += loop == face->getLoop() ? ring : -ring;
    });
    return area;
}

PolygonNs* createPolygonFromLoop(const Loop* loop) { return createPolygonFromVertices(getAllVerticesForLoop(loop)); }

PolygonNs* createPolygonFromVertices(const VertexList& vertices) {
    Coordinate3dList coordinates;
    // Each corner gets a coordinate of its own, so projecting the polygon later leaves the
    // vertices of the body where they are.
    for (const Vertex* v : vertices) coordinates.push_back(new Coordinate3d(pointOf(v)));
    PolygonNs* polygon = new PolygonNs(coordinates);
    // A polygon of fewer than three corners adopts none of them.
    for (Coordinate3d* c : coordinates)
        if (c->getRefCount() == 0) {
            // unref destroys only on a drop from 1, so a coordinate that nobody holds is first
            // raised to 1 and then let go.
            c->ref();
            c->unref();
        }
    return polygon;
}

void projectPolygonOntoPlane(Polygon* polygon, const GmPlane& plane) {
    if (!polygon) return;
    // The corners are moved in place, so a caller that still needs the original positions must
    // keep a copy.
    for (Coordinate3d* c : Polygon::getCoordinates(polygon)) c->point = plane.projectPoint(c->point);
}

void printIntersectionType(IntersectionType type) {
    // No line break is written, so the caller ends the line; a value outside these cases prints
    // nothing.
    switch (type) {
    case PARTIALLY_EMBEDDED_EDGE: std::cout << "    PARTIALLY_EMBEDDED_EDGE"; break;
    case FULLY_EMBEDDED_EDGE: std::cout << "    FULLY_EMBEDDED_EDGE"; break;
    case PARTIALLY_EMBEDDED_POLYGON: std::cout << "    PARTIALLY_EMBEDDED_POLYGON"; break;
    case POLYGON_1_FULLY_EMBEDDED: std::cout << "    POLYGON_1_FULLY_EMBEDDED"; break;
    case POLYGON_2_FULLY_EMBEDDED: std::cout << "    POLYGON_2_FULLY_EMBEDDED"; break;
    case NORMAL_INTERSECTION: std::cout << "    NORMAL_INTERSECTION"; break;
    case UNDEFINED_INTERSECTION: std::cout << "    UNDEFINED_INTERSECTION"; break;
    case MAX_INTERSECTION: std::cout << "    MAX_INTERSECTION"; break;
    }
}

} // namespace Kelvo
