/*
 * Flattens chosen faces of a body by moving their vertices into one target plane, keeping the
 * neighbouring faces on their own planes where it can. For each requested face a target plane is
 * fitted first, preferring the points that are hardest to move, then every vertex farther off than
 * the tolerance is projected, slid along an edge, or split into several vertices that can each
 * slide. Splits change edge ends, rings and loops in place, so a split looks up the co-edges it
 * needs before it alters anything. The face receives its new surface only after its vertices are
 * done. The tracking pointer is shared by all steps and is set just for the duration of one run.
 */
#include "healingmethod_planarity.h"

#include "brepobject_create.h"
#include "brepobject_manipulate.h"
#include "coordinate3d.h"
#include "fittoplane.h"
#include "healingclass.h"
#include "kelvolog.h"
#include "straight.h"
#include "trackchanges.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>
#include <unordered_set>
#include <utility>

// The diagnostics carry the names of the core's user; the line is the
// statement's own.
#define PLANARITY_LOG(severity, names, operation, msg)                                              \
    do {                                                                                            \
        std::ostringstream planarity_text_;                                                         \
        planarity_text_ << msg;                                                                     \
        ::Kelvo::logDiagnostic(severity, (names).source,                                            \
                               (std::string((names).className) + "::" + (operation)).c_str(), __LINE__, \
                               planarity_text_.str());                                              \
    } while (0)
// The message is a stream chain, so `a << b` can be passed as it stands; a comma outside
// parentheses would split it into a further macro argument. The do-while form lets the macro stand
// as the single statement of an unbraced `if`.
#define PLANARITY_ERROR(names, operation, msg) PLANARITY_LOG(::Kelvo::Severity::Error, names, operation, msg)
#define PLANARITY_WARNING(names, operation, msg) PLANARITY_LOG(::Kelvo::Severity::Warning, names, operation, msg)

namespace Kelvo {

// These names label the log lines of the core when it runs for this healing method; makeFacePlanar
// reports under the operation given last.
const PlanarityNames healingPlanarityNames = {"healingmethod_planarity", "Kelvo::HealingMethod_Planarity", "apply"};

namespace {

const void* address(const void* p) { return p; }

// A null vertex gives a default point, so the callers can print or compare without a check of
// their own.
Point3d pointOf(const Vertex* v) { return v ? v->getLabelPoint() : Point3d(); }

// A plain line on standard output, as the traces and the split reports are.
class OutLine {
public:
    // The line ends when the object dies. Used as a temporary, that is at the end of the
    // statement; a bare `OutLine();` therefore prints an empty line.
    ~OutLine() { endLine(std::cout); }
    template <class T>
    OutLine& operator<<(const T& value) {
        std::cout << value;
        return *this;
    }
    // Being no template, this overload wins over the generic one for points; the next one does the
    // same for unit vectors.
    OutLine& operator<<(const Point3d& p) {
        printPoint3d(std::cout, &p);
        return *this;
    }
    OutLine& operator<<(const UnitVector3d& v) {
        printUnitVector3d(std::cout, v);
        return *this;
    }
};

// Null for a missing edge, an edge without curve and a curve of another kind. The static cast is
// valid only because the type was tested first.
const Straight* straightOf(const Edge* edge) {
    Curve3d* curve = edge ? edge->getGeometry() : nullptr;
    return curve && curve->isOfType(Straight::classType) ? static_cast<const Straight*>(curve) : nullptr;
}

const Plane* planeOf(const Face* face) {
    Surface* surface = face ? face->getSurface() : nullptr;
    return surface && surface->isOfType(Plane::classType) ? static_cast<const Plane*>(surface) : nullptr;
}

// Where the edge's line meets the plane: X = O + t D with
// t = (d - n.O) / (n.D). False when the line runs parallel to the plane.
bool intersectLine(const GmStraight& line, const GmPlane& plane, Point3d& x) {
    const Vector3d& n = plane.norm;
    // Example: plane through (0,0,5) with normal (0,0,1), line from (1,2,0) along (0,0,1). nd is
    // 1, t is (5 - 0) / 1 = 5, and the point is (1,2,5). The line is taken as endless, so t may be
    // negative or lie beyond the edge's ends.
    const double nd = n.dot(line.direction);
    // Also false for a NaN or zero direction.
    if (!(std::fabs(nd) >= kernelEpsilon)) return false;
    const double t = (n.dot(Vector3d(plane.root)) - n.dot(Vector3d(line.origin))) / nd;
    x = line.origin + Vector3d(line.direction) * t;
    return true;
}

// Writes the point into the vertex and refits the lines of its edges.
void placeVertex(Vertex* vertex, const Point3d& x) {
    if (!vertex->getGeometry()) return;
    // The point has to be stored before the loop, because the lines are refitted to the vertices'
    // positions. All edges at the vertex are refitted, also those that belong to neighbouring
    // faces only.
    vertex->getGeometry()->point = x;
    for (Edge* e : getAllEdgesForVertex(vertex)) changeCurvePoints(e);
}

// True when the points span a plane: three of them not on one line, within
// rounding (a point counts as on the line when it lies closer to it than
// 1e-12 of the points' extent).
bool spansPlane(const Point3dList& points) {
    // The farthest point from the first one gives the axis; each cross product is then the axis
    // length times a point's distance from that axis. Since `extent` is a squared length, the last
    // test compares distance with axis length, whatever the model's scale. Example: (0,0,0),
    // (1,0,0), (2,0,0) give extent 4 and widest 0, so false; adding (0,1,0) makes widest 2, so
    // true.
    if (points.size() < 3) return false;
    const Point3d& o = points.front();
    Vector3d axis;
    double extent = 0.0;
    for (const Point3d& p : points) {
        const Vector3d d = p - o;
        if (d.squaredLength() > extent) {
            extent = d.squaredLength();
            axis = d;
        }
    }
    // Written as a negation so that coinciding points and NaN coordinates both end here.
    if (!(extent > 0.0)) return false;
    double widest = 0.0;
    for (const Point3d& p : points) widest = std::max(widest, axis.cross(p - o).length());
    return widest > 1e-12 * extent;
}

// False for NaN as well, since a comparison with NaN fails. This is how directions that could not
// be normalised are caught.
bool isUnit(const Vector3d& v) { return std::fabs(v.length() - 1.0) < 1e-9; }

template <class T>
bool holds(const std::vector<T*>& list, const T* e) {
    return std::find(list.begin(), list.end(), e) != list.end();
}

template <class T>
void erase(std::vector<T*>& list, const T* e) {
    // Removes every occurrence and does nothing when the element is absent, so callers may erase
    // without looking first.
    list.erase(std::remove(list.begin(), list.end(), e), list.end());
}

// The first loop of the face whose ring passes the vertex; the outer loop
// when none does.
Loop* loopAtVertex(const Face* face, const Vertex* vertex) {
    Loop* found = nullptr;
    walkFaceLoops(face, [&](Loop* loop) {
        if (!found && holds(getAllVerticesForLoop(loop), vertex)) found = loop;
    });
    return found ? found : face->getLoop();
}

// Links `middle` into the ring between the neighbours `before` and `after`.
void linkBetween(CoEdge* before, CoEdge* middle, CoEdge* after) {
    before->setNext(middle);
    middle->setNext(after);
}

// The two co-edges of a new edge, partners of each other with their
// parameter curves, each linked between its neighbours and owned by their
// loop.
struct NewCoEdgePlace {
    CoEdge* before;
    CoEdge* after;
    Sense sense;
};

// The first returned co-edge belongs to `first`, the second to `second`; the cut relies on this
// order to continue its chain. The two senses should be opposite, as partners run along their edge
// in opposite directions. Each loop is taken from the co-edge `before`, which must therefore
// already belong to one.
std::pair<CoEdge*, CoEdge*> addCoEdgePair(Edge* edge, const NewCoEdgePlace& first, const NewCoEdgePlace& second) {
    auto* a = new CoEdge(edge, first.sense);
    auto* b = new CoEdge(edge, second.sense);
    setGeometryForCoEdge(a);
    setGeometryForCoEdge(b);
    a->setPartner(b);
    b->setPartner(a);
    Loop* loopA = first.before->getLoop();
    Loop* loopB = second.before->getLoop();
    linkBetween(first.before, a, first.after);
    linkBetween(second.before, b, second.after);
    loopA->addCoEdge(a);
    loopB->addCoEdge(b);
    return {a, b};
}

// Moves the edge's end at `from` to `to`; false when neither end is there.
bool moveEdgeEnd(Edge* edge, Vertex* from, Vertex* to) {
    if (edge->getStart() == from) {
        edge->setStart(to);
        return true;
    }
    if (edge->getEnd() == from) {
        edge->setEnd(to);
        return true;
    }
    return false;
}

// Call it after the new co-edges are linked in: the faces to be marked as changed are looked up
// through the vertex's surroundings.
void recordNewVertex(TrackChanges* tracking, Vertex* vertex) {
    if (!tracking) return;
    tracking->addVertex(vertex);
    for (Face* f : getAllFacesForEntity(vertex)) tracking->changeFace(f);
}

// The ring is whole: every record once, each continuing the one before and
// the last leading back to the first, no side open.
bool isClosedRing(const std::vector<FaceAroundVertex>& ring, std::size_t recordCount) {
    const std::size_t n = ring.size();
    // The count catches what the walk dropped: faces it never reached and second records of a
    // face. Example: four records but a walk that stopped after three faces gives n = 3 against 4,
    // so the ring is refused.
    if (n < 3 || n != recordCount) return false;
    for (std::size_t k = 0; k < n; ++k) {
        const FaceAroundVertex& r = ring[k];
        // The modulo closes the circle: for n = 4 the record at index 3 is compared with the one
        // at index 0.
        const FaceAroundVertex& next = ring[(k + 1) % n];
        if (!r.face || !r.neighbourFace1 || !r.neighbourFace2) return false;
        if (r.neighbourFace2 != next.face || next.neighbourFace1 != r.face) return false;
    }
    return true;
}

// The neighbour of `anchor` in its ring on which the new co-edge goes next
// to it: true with `anchorFirst` when `anchor` is `other`'s previous, true
// without when it is `other`'s next, false when they are not neighbours.
bool neighbours(const CoEdge* anchor, const CoEdge* other, bool& anchorFirst) {
    if (!anchor || !other) return false;
    anchorFirst = other->getPrevious() == anchor;
    return anchorFirst || other->getNext() == anchor;
}

} // namespace

// ---- Free functions ---------------------------------------------------------

Point3dList getFixPoints(const Face* face) {
    // A fix point has two or more edges outside the face, so it cannot slide along one of them
    // without bending another. Example: a cube corner has one edge outside a given face and is
    // free; the apex of a four-sided pyramid has two edges outside each side face and is fixed.
    Point3dList points;
    for (const Vertex* v : getAllVerticesForFace(face))
        if (getOtherEdges(v, face).size() >= 2) points.push_back(pointOf(v));
    return points;
}

// Walks from face to face over the shared edges, starting at `face` and leaving each record by its
// second neighbour. The result is empty when `face` has no record and stops short where the fan is
// open; the caller checks for a whole ring with isClosedRing.
std::vector<FaceAroundVertex> sortFacesAroundVertex(std::vector<FaceAroundVertex> records, const Face* face) {
    std::vector<FaceAroundVertex> ring;
    auto isOf = [](const Face* f) { return [f](const FaceAroundVertex& r) { return r.face == f; }; };
    auto first = std::find_if(records.begin(), records.end(), isOf(face));
    if (first == records.end()) return ring;
    ring.push_back(*first);
    records.erase(first);
    // Every round takes at least one record out: the loop ends.
    while (!records.empty()) {
        const FaceAroundVertex last = ring.back();
        auto next = std::find_if(records.begin(), records.end(), isOf(last.neighbourFace2));
        if (!last.neighbourFace2 || next == records.end()) break;
        FaceAroundVertex record = *next;
        // A record may have been collected in the opposite direction. Example: coming from F, a
        // record of A with neighbours (B, F) is turned into (F, B), edges included, so that the
        // walk goes on to B and not back to F.
        if (record.neighbourFace2 == last.face) {
            std::swap(record.neighbourFace1, record.neighbourFace2);
            std::swap(record.edge1, record.edge2);
        }
        ring.push_back(record);
        // Drops all records of the face just added, not only the one used, so no face can enter
        // the ring twice.
        records.erase(std::remove_if(records.begin(), records.end(), isOf(record.face)), records.end());
    }
    return ring;
}

// The fit alone can succeed for points on one line, where the plane's tilt is arbitrary;
// spansPlane refuses these. `target` may already have been written when the result is false, so
// use it only after true.
bool planeThroughPoints(const Point3dList& points, GmPlane& target) {
    if (fitToPlaneOrthogonal(points, target).value != SUCCESSFUL) return false;
    return spansPlane(points);
}

bool planeThroughFixPoints(const Point3dList& fixPoints, const UnitVector3d& faceNormal, GmPlane& target,
                           bool verbose) {
    // The number of fix points decides how much freedom is left: one keeps the old normal, two
    // leave a tilt about their line, three determine the plane, and more can only be fitted. In
    // the last case some fix points may stay off the plane and are then moved or split by the
    // sweep.
    switch (fixPoints.size()) {
    case 0:
        return false;
    case 1:
        if (verbose) OutLine() << "   create plane with one fix point";
        if (!isUnit(faceNormal)) return false;
        target = GmPlane(fixPoints[0], faceNormal);
        return true;
    case 2: {
        if (verbose) OutLine() << "   create plane with two fix points";
        // The plane holds the line through both points and tilts the old
        // one as little as possible about it.
        const Point3d& a = fixPoints[0];
        // u x (n x u) is the old normal n without its part along u. Example: n = (0,0,1) and
        // points (0,0,0), (1,0,1) give u = (0.707,0,0.707), k = (0,1,0) and the normal
        // (-0.707,0,0.707), which is square to u and still on the old normal's side.
        const UnitVector3d u(fixPoints[1] - a);
        const UnitVector3d k(faceNormal.cross(u));
        const UnitVector3d normal(u.cross(k));
        // Coinciding points leave no u, and a line along the old normal leaves no k; neither case
        // determines a plane.
        if (!isUnit(u) || !isUnit(k) || !isUnit(normal)) return false;
        target = GmPlane(a, normal);
        return true;
    }
    case 3:
        if (verbose) OutLine() << "   create plane with three fix points";
        return planeThroughPoints(fixPoints, target);
    default:
        if (verbose) {
            OutLine();
            OutLine() << "   create plane with all points";
        }
        return planeThroughPoints(fixPoints, target);
    }
}

// ---- PlanarityCore ----------------------------------------------------------

PlanarityCore::PlanarityCore(const PlanarityNames& userNames, bool verboseTraces, bool simplePlane,
                             double planeTolerance)
    : verbose(verboseTraces), useSimplePlane(simplePlane), tolerance(planeTolerance), names(userNames) {}

// Does not measure whether the face is planar; the caller decides that. When no target plane is
// found it returns false before any vertex has moved.
bool PlanarityCore::makeFacePlanar(Face* face) {
    if (verbose) OutLine() << " Face " << address(face) << " is not planar ";
    GmPlane target;
    if (!createTargetPlane(face, target)) {
        PLANARITY_ERROR(names, names.faceOperation, " No Target Plane !!! ");
        return false;
    }
    sweepFaceIntoPlane(face, target);
    return true;
}

void PlanarityCore::traceAlreadyPlanar(const Face* face) const {
    if (verbose) OutLine() << " Face " << address(face) << " is already planar ";
}

// Fits the plane to the fix points, so that as few of them as possible need a split. Without fix
// points, or when the simple plane is requested, all points of the face are fitted instead. The
// face must already have a plane as its surface, because its normal serves as the reference for
// one or two fix points.
bool PlanarityCore::createTargetPlane(Face* face, GmPlane& target) const {
    const Plane* current = planeOf(face);
    if (!current) {
        PLANARITY_WARNING(names, "createTargetPlane_planarity", " Face " << address(face) << " has no plane ");
        return false;
    }
    const Point3dList fixPoints = getFixPoints(face);
    if (fixPoints.empty() || useSimplePlane) {
        if (verbose)
            OutLine() << "   create simple plane with " << "   plane normal : " << target.norm
                      << "  plane point: " << target.root;
        return planeThroughPoints(getAllPointsForFace(face), target);
    }
    return planeThroughFixPoints(fixPoints, current->getPlane().norm, target, verbose);
}

// Treats each vertex by the number of its edges outside the face: none is projected, one is slid
// along that edge, two or more are examined and split where needed. Vertices within the tolerance,
// the limit included, stay untouched. The new surface is set even if single vertices could not be
// moved.
void PlanarityCore::sweepFaceIntoPlane(Face* face, GmPlane target) {
    if (!face) return;
    if (verbose)
        OutLine() << "  SWEEP PLANE OF FACE " << address(face) << " INTO PLANE WITH POINT: " << target.root
                  << " AND NORMAL " << target.norm;
    // Taken once: the vertices a split makes are swept by the split's path.
    const VertexList vertices = getAllVerticesForFace(face);
    for (Vertex* vertex : vertices) {
        // The hook runs before the position is read, so a vertex it moves is judged at its new
        // place.
        if (beforeVertexTest) beforeVertexTest(vertex);
        const Point3d p = pointOf(vertex);
        if (distance(p, target.projectPoint(p)) <= tolerance) continue;
        const EdgeList others = getOtherEdges(vertex, face);
        if (others.empty()) {
            projectVertexOrthogonal(vertex, target);
            // Recorded here because projectVertexOrthogonal does no tracking; sweepVertexSimple
            // records its own move.
            if (tracking) tracking->changeVertex(vertex);
        } else if (others.size() == 1) {
            sweepVertexSimple(vertex, face, target);
        } else {
            bool needCut = false;
            bool needPull = false;
            FaceList newNeighborFaces;
            EdgeList pullEdges;
            getVertexComplexity(names, vertex, others, target, needCut, needPull, newNeighborFaces, pullEdges);
            Vertex* at = vertex;
            // The pull comes first: it bundles the pulled edges behind one new edge, and the
            // vertex it returns is the one that keeps the face's edges. The cut then has to work
            // on that vertex, not on the old one.
            if (needPull) at = splitVertexPull(vertex, face, newNeighborFaces, pullEdges);
            if (needCut) {
                // Each vertex from the cut has one edge outside the face left and can slide along
                // it. A refused cut returns an empty list, and the vertex then stays where it is.
                for (Vertex* v : splitVertexCut(at, face)) sweepVertexSimple(v, face, target);
            } else {
                sweepVertexSimple(at, face, target);
            }
        }
    }
    face->setSurface(new Plane(target));
}

// For a vertex with no edge outside the face there is no direction to preserve, so the nearest
// point of the plane is taken.
void PlanarityCore::projectVertexOrthogonal(Vertex* vertex, GmPlane plane) const {
    if (!vertex) return;
    const Point3d old = pointOf(vertex);
    const Point3d x = plane.projectPoint(old);
    if (verbose)
        OutLine() << "  PROJECT VERTEX ORTHOGONAL " << address(vertex) << "     old location : " << old
                  << " new location :  " << x;
    placeVertex(vertex, x);
}

// Sorts the outer edges by whether moving the vertex to the plane shortens them (cut) or lengthens
// them (pull). Edges that are not straight or run parallel to the plane are reported and counted
// as neither. The two lists are appended to and not cleared, so pass them in empty.
void PlanarityCore::getVertexComplexity(const PlanarityNames& names, Vertex* vertex, EdgeList otherEdges,
                                        GmPlane plane, bool& needCut, bool& needPull, FaceList& newNeighborFaces,
                                        EdgeList& pullEdges) {
    const Point3d p = pointOf(vertex);
    int pulls = 0;
    int cuts = 0;
    for (Edge* edge : otherEdges) {
        const Straight* straight = straightOf(edge);
        if (!straight) {
            PLANARITY_ERROR(names, "getVertexComplexity", " EDGE HAS NO STRAIGHT !!!!");
            continue;
        }
        Point3d x;
        if (!intersectLine(straight->getCurve(), plane, x)) {
            PLANARITY_ERROR(names, "getVertexComplexity", "  FIXPOINT NOT HANDLED PROPERLY YET?");
            continue;
        }
        // A closed edge or one not at the vertex (warned) has no far end.
        const Vertex* far = getOtherVertex(edge, vertex);
        if (!far) continue;
        const Point3d q = pointOf(far);
        // Example: vertex at height 0, plane at height 1, vertical edges. A far end at height 5 is
        // 5 from the vertex and 4 from the plane point, so the edge is cut; a far end at -5 is 5
        // and 6 away, so it is pulled. Equal distances count as a pull.
        if (distance(q, p) > distance(q, x)) {
            ++cuts;
        } else {
            ++pulls;
            pullEdges.push_back(edge);
        }
    }
    // A single pulled edge needs no split of its own, as the vertex can slide along it; a single
    // cut edge does, because this function is used where at least two outer edges compete.
    needPull = pulls >= 2;
    needCut = cuts >= 1;
    // A face bordering two pull edges lies inside the pulled fan: it drops out.
    for (const Edge* edge : pullEdges)
        for (Face* f : getAllFacesForEntity(edge)) {
            // Example: pull edges between A and B and between B and C. The first adds A and B, the
            // second removes B and adds C, leaving the outer faces A and C. Pull edges that lie
            // side by side thus leave two faces, which is what splitVertexPull expects.
            if (holds(newNeighborFaces, f))
                erase(newNeighborFaces, f);
            else
                newNeighborFaces.push_back(f);
        }
}

// Moves the vertex to where its edge outside the face meets the plane. With three faces at the
// vertex, that edge lies in both other faces, so sliding along it keeps them planar; a move to the
// nearest point of the plane would tilt them.
void PlanarityCore::sweepVertexSimple(Vertex* vertex, Face* face, GmPlane plane) {
    const EdgeList others = getOtherEdges(vertex, face);
    if (others.size() != 1) {
        std::ostringstream text;
        text << "Vertex " << address(vertex) << " should be split first!!";
        OutLine() << text.str();
        PLANARITY_ERROR(names, "sweepVertexSimple", text.str());
        // Without any edge to slide along the vertex stays.
        if (others.empty()) return;
    }
    Edge* edge = others.front();
    const Straight* straight = straightOf(edge);
    if (!straight) {
        PLANARITY_ERROR(names, "sweepVertexSimple", " EDGE " << address(edge) << "HAS NO STRAIGHT !!!!");
        return;
    }
    Point3d x;
    if (!intersectLine(straight->getCurve(), plane, x)) {
        PLANARITY_ERROR(names, "sweepVertexSimple", "  NO INTERSECTION ");
        return;
    }
    if (verbose)
        OutLine() << "  SWEEP VERTEX " << address(vertex) << " along Edge " << address(edge)
                  << "     old location : " << pointOf(vertex) << " new location :  " << x;
    placeVertex(vertex, x);
    if (tracking) tracking->changeVertex(vertex);
}

// Replaces the vertex by a chain of vertices along the face, each with one edge leading away from
// it. A ring of n faces gives n - 2 vertices, the old one first. Example: around F lie A, B, C;
// the old vertex keeps the edges F-A and A-B, the new one takes B-C and C-F, and a new edge
// between them borders F and B. Any refusal returns an empty list with nothing changed.
VertexList PlanarityCore::splitVertexCut(Vertex* vertex, Face* face) {
    const char* const op = "splitVertexCut";
    VertexList result;
    if (!vertex || !face) return result;
    const Point3d p = pointOf(vertex);

    std::vector<FaceAroundVertex> records;
    for (Face* f : getAllFacesForEntity(vertex)) {
        const EdgeList faceEdges = getAllEdgesForFace(vertex, f);
        // A face that meets the vertex with other than two edges, for instance by touching it
        // twice, has no single pair of neighbours and cannot be placed in the ring.
        if (faceEdges.size() != 2) {
            PLANARITY_ERROR(names, op, "there should be two edges. faceEdges.size() = " << faceEdges.size());
            OutLine() << "there should be two edges. faceEdges.size() = " << faceEdges.size();
            for (const Edge* e : faceEdges) OutLine() << "   " << address(e);
            return result;
        }
        records.push_back({getFacePartner(faceEdges[0], f), faceEdges[0], f, faceEdges[1],
                           getFacePartner(faceEdges[1], f)});
    }
    const std::vector<FaceAroundVertex> ring = sortFacesAroundVertex(records, face);
    // Refused before any edge moves: an open fan cannot be cut into a chain.
    if (!isClosedRing(ring, records.size())) {
        PLANARITY_ERROR(names, op, "the faces around vertex " << address(vertex)
                                                              << " do not close into one ring; it is not cut");
        return result;
    }

    // Where each new co-edge goes, found before anything changes: the rings
    // of the split faces stay as they are until their own step, and each new
    // co-edge in `face` goes on the same side of the first one.
    std::vector<NewCoEdgePlace> centers;
    for (const FaceAroundVertex& r : ring) {
        // The face itself and its two direct neighbours get no new edge; only the faces between
        // them do. The later loop skips the same records, which keeps `nextSplit` in step with
        // this list.
        if (r.face == face || r.neighbourFace2 == face || r.neighbourFace1 == face) continue;
        CoEdge* co = getCorrespondingCoEdge(r.edge2, r.face);
        CoEdge* c1 = getCorrespondingCoEdge(r.edge1, r.face);
        bool c1First = false;
        if (!neighbours(c1, co, c1First)) {
            PLANARITY_ERROR(names, op, "prev and next not found for center");
            return result;
        }
        centers.push_back(c1First ? NewCoEdgePlace{c1, co, Sense::FORWARD} : NewCoEdgePlace{co, c1, Sense::REVERSED});
    }
    // In the face's ring the new co-edges go between these two: `firstMain` lies on the edge to
    // the second face of the ring, `g` on the edge to the last one.
    CoEdge* g = getCorrespondingCoEdge(ring.front().edge1, face);
    CoEdge* firstMain = getCorrespondingCoEdge(ring.front().edge2, face);
    bool gFirst = false;
    // With three faces around the vertex there is no centre and nothing is inserted, so the order
    // of the two co-edges does not matter.
    if (!centers.empty() && !neighbours(g, firstMain, gFirst)) {
        PLANARITY_ERROR(names, op, "prev and next not found for main");
        return result;
    }

    // Holds the edges that have not yet reached their final vertex. Each step moves all of them on
    // to the newest vertex and then lets one stay behind.
    EdgeList pending = getAllEdgesForVertex(vertex);
    Vertex* cur = vertex;
    CoEdge* prevNew = nullptr;
    std::size_t nextSplit = 0;
    for (const FaceAroundVertex& r : ring) {
        if (r.face == face || r.neighbourFace2 == face) {
            erase(pending, r.edge2);
            continue;
        }
        if (r.neighbourFace1 == face) {
            // The face next to the start keeps the old vertex, which becomes the first result; its
            // second edge is erased from the pending ones so that it stays there.
            result.push_back(cur);
            erase(pending, r.edge2);
            continue;
        }
        const NewCoEdgePlace& center = centers[nextSplit++];
        auto* nv = new Vertex(p);
        result.push_back(nv);
        // Example with five faces F, A, B, C, D: the first new vertex takes B-C, C-D and D-F, then
        // B-C is released; the second takes C-D and D-F. The face's last edge so ends up at the
        // end of the chain.
        for (Edge* e : pending)
            if (!moveEdgeEnd(e, cur, nv)) PLANARITY_ERROR(names, op, "edge does not contain vertex");
        // Both ends still at the vertex's point: the line is refitted when
        // they are swept.
        auto* newEdge = new Edge(new Straight(GmStraight(pointOf(cur), pointOf(nv))), Sense::FORWARD, cur, nv);
        // Each further co-edge in the face attaches to the one made before it, while `g` stays the
        // fixed neighbour on the other side. This puts the new co-edges in the order of the chain
        // of vertices.
        CoEdge* e3 = prevNew ? prevNew : firstMain;
        const Sense mainSense = center.sense == Sense::FORWARD ? Sense::REVERSED : Sense::FORWARD;
        const NewCoEdgePlace main = gFirst ? NewCoEdgePlace{g, e3, mainSense} : NewCoEdgePlace{e3, g, mainSense};
        // The second of the pair is the co-edge in the face, from which the next round continues.
        prevNew = addCoEdgePair(newEdge, center, main).second;
        if (verbose)
            OutLine() << "  SPLIT VERTEX (CUT) " << address(cur) << "    NEW VERTEX : " << address(nv)
                      << " NEW EDGE : " << address(newEdge);
        erase(pending, r.edge2);
        cur = nv;
        recordNewVertex(tracking, nv);
    }
    return result;
}

// Separates the pulled edges from the rest: the old vertex keeps them, and a new vertex takes all
// other edges, the face's among them. The new edge between both lies on the line where the two
// outer faces of the pulled fan meet, so sliding the new vertex along it leaves these faces
// planar. Returns the vertex the sweep has to continue with, which is the old one when the split
// is declined.
Vertex* PlanarityCore::splitVertexPull(Vertex* vertex, Face* face, const FaceList& newNeighborFaces,
                                       const EdgeList& pullEdges) {
    const char* const op = "splitVertexPull";
    if (newNeighborFaces.size() != 2) {
        PLANARITY_WARNING(names, op, " size of newNeighborFaces should be 2 - this case is not handled yet ");
        PLANARITY_WARNING(names, op, " this occures for face " << address(face) << " and vertex " << address(vertex)
                                                               << ".");
    }
    // Nothing to pull between: the vertex stays whole.
    if (newNeighborFaces.empty()) return vertex;
    Face* a = newNeighborFaces.front();
    Face* b = newNeighborFaces.back();
    const Plane* planeA = planeOf(a);
    const Plane* planeB = planeOf(b);
    if (!planeA) PLANARITY_ERROR(names, op, " Face " << address(a) << " has no Plane");
    if (!planeB) PLANARITY_ERROR(names, op, " Face " << address(b) << " has no Plane");
    if (!planeA || !planeB) return vertex;
    GmStraight line;
    bool found = false;
    const bool worked = plane_plane_int(planeA->getPlane(), planeB->getPlane(), line, found);
    if (!found)
        PLANARITY_WARNING(names, op,
                          "Something went wrong in the plane_plane_intersection : intesectionSuccess = false");
    if (!worked)
        PLANARITY_WARNING(names, op,
                          "Something went wrong in the plane_plane_intersection : intersectionWorked = false");
    // Parallel planes have no common line to slide along, so the vertex stays whole.
    if (!found || !worked) return vertex;

    // Before any edge changes.
    Loop* loopA = loopAtVertex(a, vertex);
    Loop* loopB = loopAtVertex(b, vertex);
    CoEdge* prevA = nullptr;
    CoEdge* nextA = nullptr;
    CoEdge* prevB = nullptr;
    CoEdge* nextB = nullptr;
    if (!findPrevAndNextCoEdge(vertex, loopA, prevA, nextA) || !findPrevAndNextCoEdge(vertex, loopB, prevB, nextB))
        return vertex;

    const Point3d p = pointOf(vertex);
    auto* nv = new Vertex(p);
    // The direction has to be given explicitly: both ends still lie at p, so they define no line,
    // yet sweepVertexSimple will soon intersect this one with the target plane. The cut can do
    // without, since its new edges lie in the face and are not slid along.
    GmStraight direction;
    direction.origin = p;
    direction.direction = line.direction;
    direction.valid = true;
    direction.form = CurveForm::OPEN;
    auto* newEdge = new Edge(new Straight(direction), Sense::FORWARD, vertex, nv);
    for (Edge* e : getAllEdgesForVertex(vertex)) {
        // The new edge starts at the old vertex and may already be listed there; moving it too
        // would leave both its ends at the new vertex.
        if (e == newEdge || holds(pullEdges, e)) continue;
        if (!moveEdgeEnd(e, vertex, nv)) PLANARITY_ERROR(names, op, " edge does not contain Vertex");
    }
    // The new co-edge runs on from the end of the co-edge before it.
    auto senseAfter = [&](const CoEdge* before) {
        // Must be evaluated after the edges have moved. The new edge runs from the old vertex to
        // the new one: after a pulled edge that ends at the old vertex the co-edge runs FORWARD,
        // after a moved edge that ends at the new vertex it runs REVERSED.
        return before->getEndVertex() == vertex || before->getStartVertex() == nv ? Sense::FORWARD : Sense::REVERSED;
    };
    addCoEdgePair(newEdge, {prevA, nextA, senseAfter(prevA)}, {prevB, nextB, senseAfter(prevB)});
    if (verbose)
        OutLine() << "  SPLIT VERTEX (PULL) " << address(vertex) << "    NEW VERTEX : " << address(nv)
                  << " NEW EDGE : " << address(newEdge);
    recordNewVertex(tracking, nv);
    return nv;
}

// ---- HealingMethod_Planarity ------------------------------------------------

HealingMethod_Planarity::HealingMethod_Planarity(HealingClass* request, bool verbose, bool useSimplePlane,
                                                 double tolerance)
    : healingClass(request), core(healingPlanarityNames, verbose, useSimplePlane, tolerance) {}

// Flattens the faces whose polygon ID is in the request and only traces the others. A face that
// finds no target plane does not stop the run. The tracking and building pointers are cleared at
// the end, so the method keeps no reference to a building between runs.
void HealingMethod_Planarity::apply(BuildingToHeal* target) {
    building = target;
    Body* body = target ? target->getBody() : nullptr;
    core.tracking = target ? target->getTrackChanges() : nullptr;
    // The conditional yields a temporary vector, which the const reference keeps alive until the
    // function ends. Without a request the list is empty and no face is changed.
    const std::vector<int>& ids = healingClass ? healingClass->polygonIds : std::vector<int>();
    const std::unordered_set<int> requested(ids.begin(), ids.end());
    // The splits add edges and vertices, never faces: every face is met once.
    walkBodyFaces(body, [&](Face* face) {
        if (requested.count(TrackChanges::getPolygonID(face)))
            core.makeFacePlanar(face);
        else
            core.traceAlreadyPlanar(face);
    });
    core.tracking = nullptr;
    building = nullptr;
}

} // namespace Kelvo
