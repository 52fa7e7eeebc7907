// Splitting a face whose boundary touches itself after a sweep: the touched
// edge is split at the foot of the touching vertex, then the face along a
// new edge between the two.
#define KELVO_SOURCE "method_advancedsweep"
#include "method_advancedsweep.h"

#include "brepobject_create.h"
#include "brepobject_manipulate.h"
#include "intersectplanarpolygons.h"
#include "kelvolog.h"
#include "polygonns.h"
#include "settings.h"
#include "straight.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>
#include <unordered_set>

namespace Kelvo {

namespace {

const char* const kSplitEdge = "Kelvo::Method_AdvancedSweep::splitEdge";
const char* const kSplitEdgeOneSided = "Kelvo::Method_AdvancedSweep::splitEdgeOneSided";
const char* const kSplitFace = "Kelvo::Method_AdvancedSweep::splitFace";
const char* const kIsPolygonBInPolygonA = "Kelvo::Method_AdvancedSweep::isPolygonBInPolygonA";
const char* const kGetProjectedVertex = "Kelvo::Method_AdvancedSweep::getProjectedVertex";
const char* const kIsCutThroughFace = "Kelvo::Method_AdvancedSweep::isCutThroughFace";

// A vertex within this distance of an edge touches it.
const double kTouchTolerance = 0.002;
// Distances below this are zero.
const double kZeroLength = 1e-5;
// Slack of the test that a point lies between an edge's ends.
const double kBetweenSlack = 1e-4;
// A piece of a split is listed when its area is above this.
const double kListedArea = 0.001;

const void* address(const void* p) { return p; }

Point3d pointOf(const Vertex* v) { return v ? v->getLabelPoint() : Point3d(); }

// The point lies on the segment from s to e, up to the slack.
bool isBetween(const Point3d& s, const Point3d& e, const Point3d& p) {
    return std::fabs((p - s).length() + (e - p).length() - (e - s).length()) <= kBetweenSlack;
}

const Straight* straightOf(const Edge* edge) {
    const Curve3d* curve = edge ? edge->getGeometry() : nullptr;
    return curve && curve->isOfType(Straight::classType) ? static_cast<const Straight*>(curve) : nullptr;
}

// The orthogonal foot of the point on the line (no snapping near the
// line's origin: a vertex 0.0005 from an end is still off that end).
Point3d footOnLine(const GmStraight& line, const Point3d& p) {
    const Vector3d d(line.direction.x, line.direction.y, line.direction.z);
    return line.origin + d * d.dot(p - line.origin);
}

Edge* newStraightEdge(Vertex* from, Vertex* to) {
    return new Edge(new Straight(GmStraight(pointOf(from), pointOf(to))), Sense::FORWARD, from, to);
}

void forget(FaceList& list, const Face* face) { list.erase(std::remove(list.begin(), list.end(), face), list.end()); }

// Replaces each given co-edge of the edge by two on the halves S-w and w-E,
// in its ring and its loop; with `partners` the halves of the first and of
// the second co-edge are paired. Every co-edge must lie in a loop.
void replaceEdgeByHalves(Edge* edge, Vertex* w, const CoEdgeList& coEdges, bool partners) {
    EntityRef holdEdge(edge);
    Vertex* s = edge->getStart();
    Vertex* e = edge->getEnd();
    Edge* first = newStraightEdge(s, w);
    Edge* second = newStraightEdge(w, e);
    struct Halves {
        CoEdge* old;
        CoEdge* toW;   // on S-w
        CoEdge* fromW; // on w-E
    };
    std::vector<Halves> halves;
    for (CoEdge* c : coEdges) {
        Halves h{c, new CoEdge(first, c->getSense()), new CoEdge(second, c->getSense())};
        // Along the edge, whatever the co-edge's sense.
        setParCurveLine(h.toW, pointOf(s), pointOf(w));
        setParCurveLine(h.fromW, pointOf(w), pointOf(e));
        halves.push_back(h);
    }
    if (partners && halves.size() == 2) {
        for (auto pick : {&Halves::toW, &Halves::fromW}) {
            (halves[0].*pick)->setPartner(halves[1].*pick);
            (halves[1].*pick)->setPartner(halves[0].*pick);
        }
    }
    for (const Halves& h : halves) {
        Loop* loop = h.old->getLoop();
        // Into the loop before the old co-edge leaves it: every co-edge is
        // held all the time, and by one loop in the end.
        loop->addCoEdge(h.toW);
        loop->addCoEdge(h.fromW);
        const bool forward = h.old->getSense() == Sense::FORWARD;
        CoEdge* in = forward ? h.toW : h.fromW;
        CoEdge* out = forward ? h.fromW : h.toW;
        // Read now: an earlier replacement may have become a neighbour.
        CoEdge* before = h.old->getPrevious();
        CoEdge* after = h.old->getNext();
        if (before) before->setNext(in);
        in->setNext(out);
        if (after) out->setNext(after);
        if (loop->getStart() == h.old) loop->setStart(in);
        loop->removeCoEdge(h.old);
    }
}

// The halves of a co-edge go into its loop: without one nothing would hold
// them.
bool coEdgesLieInLoops(const CoEdgeList& coEdges, const char* operation) {
    for (const CoEdge* c : coEdges) {
        if (c && c->getLoop()) continue;
        std::ostringstream text;
        text << " coEdge " << address(c) << " lies in no loop ";
        logError(KELVO_SOURCE, operation, __LINE__, text.str());
        return false;
    }
    return true;
}

bool vertexIsBetweenEnds(const Edge* edge, const Vertex* w, const char* operation) {
    if (edge->getStart() && edge->getEnd() && w &&
        isBetween(pointOf(edge->getStart()), pointOf(edge->getEnd()), pointOf(w)))
        return true;
    logWarning(KELVO_SOURCE, operation, __LINE__, " the vertex is not inbetween the edge ");
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// The records.

FaceSplitStruct::FaceSplitStruct(Vertex* touching, Vertex* foot, Edge* touched)
    : faceVertex(touching), splitVertex(foot), edge(touched) {
    if (splitVertex) splitVertex->ref();
}

FaceSplitStruct::~FaceSplitStruct() {
    if (splitVertex) splitVertex->unref();
}

FaceSplitStruct::FaceSplitStruct(FaceSplitStruct&& other) noexcept
    : faceVertex(other.faceVertex), splitVertex(other.splitVertex), edge(other.edge) {
    other.splitVertex = nullptr;
}

FaceSplitStruct& FaceSplitStruct::operator=(FaceSplitStruct&& other) noexcept {
    if (this == &other) return *this;
    if (splitVertex) splitVertex->unref();
    faceVertex = other.faceVertex;
    splitVertex = other.splitVertex;
    edge = other.edge;
    other.splitVertex = nullptr;
    return *this;
}

// ---------------------------------------------------------------------------
// Finding the places.

bool Method_AdvancedSweep::splitAfterSweep(Face* sweptFace) {
    bool split = false;
    // The list is taken first: splits replace the faces they cut, never
    // another face of the list.
    for (Face* face : getVertexNeighbourFaces(sweptFace))
        if (splitFaceAtVerticesOnEdges(face)) split = true;
    return split;
}

bool Method_AdvancedSweep::splitFaceAtVerticesOnEdges(Face* face) {
    FaceSplitList candidates;
    for (FaceSplitStruct& c : getVerticesOnFaceEdges(face, kTouchTolerance))
        if (isCutThroughFace(face, c.edge, c.faceVertex, c.splitVertex)) candidates.push_back(std::move(c));
    if (candidates.empty()) return false;

    const FaceSplitStruct& chosen = candidates.back();
    splitEdge(chosen.edge, chosen.splitVertex);
    // A refused edge split changed nothing: there is nothing to cut along.
    if (chosen.splitVertex->getParentList().empty()) return false;
    const std::pair<Face*, Face*> pieces = splitFace(face, chosen.faceVertex, chosen.splitVertex);
    if (candidates.size() > 1 && pieces.first && pieces.second) {
        splitFaceAtVerticesOnEdges(pieces.first);
        splitFaceAtVerticesOnEdges(pieces.second);
    }
    return true;
}

FaceSplitList Method_AdvancedSweep::getVerticesOnFaceEdges(Face* face, double tolerance) {
    FaceSplitList found;
    const VertexList vertices = getAllVerticesForFace(face, false);
    const EdgeList edges = getEdgesOfFaceLoops(face);
    for (Vertex* v : vertices) {
        const EdgeList atVertex = getAllEdgesForFace(v, face);
        const std::unordered_set<const Edge*> own(atVertex.begin(), atVertex.end());
        for (Edge* e : edges) {
            if (own.count(e) || !e->getStart() || !e->getEnd()) continue;
            if ((pointOf(e->getEnd()) - pointOf(e->getStart())).length() < kZeroLength) continue;
            if (Vertex* w = getProjectedVertex(e, v, tolerance)) found.emplace_back(v, w, e);
        }
    }
    return found;
}

Vertex* Method_AdvancedSweep::getProjectedVertex(const Edge* edge, const Vertex* vertex, double tolerance) const {
    const Straight* straight = straightOf(edge);
    if (!straight) {
        KLOG_ERROR(kGetProjectedVertex, "the edge does not has a straight ");
        return nullptr;
    }
    const Point3d s = pointOf(edge->getStart());
    const Point3d e = pointOf(edge->getEnd());
    const Point3d p = pointOf(vertex);
    const Point3d foot = footOnLine(straight->getCurve(), p);
    if ((p - foot).length() > tolerance) return nullptr;
    // The foot at an end: the vertex is that end, not on the edge.
    if ((foot - s).length() < tolerance / 10.0 || (foot - e).length() < tolerance / 10.0) return nullptr;
    if (!isBetween(s, e, foot)) return nullptr;
    return new Vertex(foot);
}

Vertex* Method_AdvancedSweep::getProjectedVertex(const Edge* edge, const Vertex* vertex) const {
    const Straight* straight = straightOf(edge);
    if (!straight) {
        KLOG_ERROR(kGetProjectedVertex, "the edge does not has a straight ");
        return nullptr;
    }
    return new Vertex(footOnLine(straight->getCurve(), pointOf(vertex)));
}

bool Method_AdvancedSweep::isCutAngleInconclusive(double angle) { return 89.99999 < angle && angle < 90.00001; }

Method_AdvancedSweep::CutAngle Method_AdvancedSweep::cutAngleVerdict(double angle) {
    if (angle < 89.99999) return CutAngle::Inward;
    if (angle > 90.00001) return CutAngle::Outward;
    return CutAngle::Inconclusive;
}

bool Method_AdvancedSweep::isCutThroughFace(const Face* face, const Edge* edge, const Vertex* faceVertex,
                                            const Vertex* splitVertex) const {
    const CoEdge* c = getCorrespondingCoEdge(edge, face);
    if (!c) return false;
    const UnitVector3d normal = getGmPlane(face).norm;
    const UnitVector3d along(pointOf(c->getEndVertex()) - pointOf(c->getStartVertex()));
    // Into the face for a ring that runs counter-clockwise about the normal.
    const Vector3d inward = UnitVector3d(normal.cross(along));

    const Point3d v = pointOf(faceVertex);
    const Point3d w = pointOf(splitVertex);
    double angle = calcAngleBetweenVectors(inward, UnitVector3d(v - w));
    if ((v - w).length() < kZeroLength || isCutAngleInconclusive(angle)) {
        // The direction of the vertex's neighbours off the edge decides.
        const EdgeList atVertex = getEdgesOfFaceAtVertex(face, faceVertex);
        struct Neighbour {
            double distance = 0.0;
            double angle = 90.0;
        };
        auto neighbour = [&](const Edge* toNeighbour) {
            Neighbour n;
            const Vertex* far = toNeighbour ? getOtherVertex(toNeighbour, faceVertex) : nullptr;
            Vertex* foot = far ? getProjectedVertex(edge, far) : nullptr;
            if (!foot) return n;
            EntityRef holdFoot(foot);
            const Vector3d offFoot = pointOf(far) - pointOf(foot);
            n.distance = offFoot.length();
            n.angle = calcAngleBetweenVectors(inward, UnitVector3d(offFoot));
            return n;
        };
        const Neighbour first = neighbour(atVertex.empty() ? nullptr : atVertex.front());
        const Neighbour last = neighbour(atVertex.empty() ? nullptr : atVertex.back());
        if (first.distance < kZeroLength && last.distance < kZeroLength) {
            KLOG_WARNING(kIsCutThroughFace, "all distances are 0. Better don't make a cut here!");
            return false;
        }
        auto tellsNothing = [](const Neighbour& n) {
            return n.distance <= kZeroLength || isCutAngleInconclusive(n.angle);
        };
        if (tellsNothing(first)) {
            if (tellsNothing(last)) {
                KLOG_WARNING(kIsCutThroughFace, "all angles are inconclusive. Better don't make a cut here!");
                return false;
            }
            angle = last.angle;
        } else {
            angle = first.angle;
        }
    }
    switch (cutAngleVerdict(angle)) {
    case CutAngle::Inward: return true;
    case CutAngle::Outward: return false;
    case CutAngle::Inconclusive: break;
    }
    KLOG_WARNING(kIsCutThroughFace, "angle is inconclusive. Better don't make a cut here!");
    return false;
}

// ---------------------------------------------------------------------------
// The splits.

namespace {

// The polygon of one piece of a planned cut: `start`, then the starts of
// the ring's co-edges from `from` to `to`, each vertex once, as the loop of
// that piece will list them.
PolygonNs* polygonOfRing(Vertex* start, CoEdge* from, CoEdge* to) {
    VertexList vertices{start};
    std::unordered_set<const Vertex*> listed{start};
    walkLinks(
        from, [to](CoEdge* c) { return c == to ? nullptr : c->getNext(); },
        [&](CoEdge* c) {
            Vertex* v = c->getStartVertex();
            if (v && listed.insert(v).second) vertices.push_back(v);
        });
    return createPolygonFromVertices(vertices);
}

} // namespace

void Method_AdvancedSweep::splitEdge(Edge* edge, Vertex* vertex) {
    const CoEdgeList coEdges = getAllCoEdgesForEdge(edge);
    if (coEdges.size() == 1) {
        splitEdgeOneSided(edge, vertex);
        return;
    }
    if (coEdges.size() != 2) {
        KLOG_ERROR(kSplitEdge, " edge has more than two coedges ");
        return;
    }
    if (!vertexIsBetweenEnds(edge, vertex, kSplitEdge) || !coEdgesLieInLoops(coEdges, kSplitEdge)) return;
    replaceEdgeByHalves(edge, vertex, coEdges, true);
}

void Method_AdvancedSweep::splitEdgeOneSided(Edge* edge, Vertex* vertex) {
    const CoEdgeList coEdges = getAllCoEdgesForEdge(edge);
    if (coEdges.size() != 1) {
        KLOG_ERROR(kSplitEdgeOneSided, " edge has more than two coedges ");
        return;
    }
    if (!vertexIsBetweenEnds(edge, vertex, kSplitEdgeOneSided) || !coEdgesLieInLoops(coEdges, kSplitEdgeOneSided))
        return;
    replaceEdgeByHalves(edge, vertex, coEdges, false);
}

std::pair<Face*, Face*> Method_AdvancedSweep::splitFace(Face* face, Vertex* first, Vertex* second) {
    const std::pair<Face*, Face*> none(nullptr, nullptr);
    Surface* surface = face ? face->getSurface() : nullptr;
    if (!surface || !surface->isOfType(Plane::classType)) {
        KLOG_WARNING(kSplitFace, " Face " << address(face) << " has no plane !! ");
        return none;
    }
    Shell* shell = face->getShell();
    if (!shell) {
        KLOG_WARNING(kSplitFace, " Face " << address(face) << " lies in no shell ");
        return none;
    }
    const bool verbose = sweepSettings && sweepSettings->verbose;
    if (verbose)
        KLOG_TRACE(kSplitFace, "  SPLIT FACE " << address(face) << "  through point  " << vertexPointText(first)
                                               << " and point " << vertexPointText(second));
    const RingCut cut = planRingCut(face, first, second, KELVO_SOURCE, kSplitFace);
    if (cut.fault != RingCut::Fault::None) return none;

    // Each hole goes to the piece that holds it, decided before the cut: a
    // hole that fits neither would leave the body with its ring, so the
    // cut is refused.
    const LoopList holes = getInnerLoopsForFace(face);
    std::vector<int> pieceOf(holes.size(), 0);
    if (!holes.empty()) {
        const EntityRef polygon1(polygonOfRing(first, cut.outQ, cut.inP));
        const EntityRef polygon2(polygonOfRing(second, cut.outP, cut.inQ));
        for (std::size_t i = 0; i < holes.size(); ++i) {
            const EntityRef polygon(createPolygonFromLoop(holes[i]));
            Polygon* inner = static_cast<Polygon*>(polygon.get());
            if (isPolygonBInPolygonA(static_cast<Polygon*>(polygon1.get()), inner))
                pieceOf[i] = 1;
            else if (isPolygonBInPolygonA(static_cast<Polygon*>(polygon2.get()), inner))
                pieceOf[i] = 2;
            else {
                KLOG_ERROR(kSplitFace, " inner loop is not in one of the new loops ");
                return none;
            }
        }
    }
    const auto [c1, c2] = cutRing(cut, first, second);
    Loop* loop1 = new Loop(c1);
    Loop* loop2 = new Loop(c2);
    if (!holes.empty()) {
        // The old face keeps its chain to the holes only until it dies.
        face->getLoop()->setNext(nullptr);
        for (Loop* hole : holes) hole->setNext(nullptr);
        Loop* tail[] = {nullptr, loop1, loop2};
        for (std::size_t i = 0; i < holes.size(); ++i) {
            tail[pieceOf[i]]->setNext(holes[i]);
            tail[pieceOf[i]] = holes[i];
        }
    }
    // Both pieces share the face's plane object: a later edit of either
    // replaces its plane, never changes it in place.
    auto* face1 = new Face(surface, loop1, Sense::FORWARD);
    auto* face2 = new Face(surface, loop2, Sense::FORWARD);
    if (verbose) {
        KLOG_TRACE(kSplitFace, "  -> NEW FACES: " << address(face1) << " AND " << address(face2));
        KLOG_TRACE(kSplitFace, "  -> NEW EDGE: " << address(c1->getEdge()));
    }
    if (SurfaceTypeAttribute* type = getSurfaceTypeAttribute(face)) {
        face1->addAttribute(type);
        face2->addAttribute(type);
    }
    shell->addFace(face1);
    shell->addFace(face2);

    splitVertices.push_back(first);
    splitVertices.push_back(second);
    forget(splitFaces, face);
    for (Face* piece : {face1, face2})
        if (calculateAreaOfFace(piece) > kListedArea) splitFaces.push_back(piece);
    // No list of the method may keep the face that dies now.
    forget(sweptFaces, face);
    forget(surroundingFaces, face);
    shell->removeFace(face);
    return {face1, face2};
}

bool Method_AdvancedSweep::isPolygonBInPolygonA(Polygon* polygonA, Polygon* polygonB) {
    IntersectPlanarPolygons intersection(polygonA, polygonB, 0.1, 1.0 - std::cos(0.01));
    if (!intersection.apply()) KLOG_WARNING(kIsPolygonBInPolygonA, "intersection method unsuccessfull !! ");
    bool embedded = false;
    walkLinks(intersection.getIntersections(), [](PolygonPolygonInt* r) { return r->next; },
              [&embedded](PolygonPolygonInt* r) {
                  if (embedded) return;
                  printIntersectionType(static_cast<IntersectionType>(r->type));
                  endLine(std::cout);
                  if (r->type == POLYGON_2_FULLY_EMBEDDED) embedded = true;
              });
    return embedded;
}

} // namespace Kelvo
