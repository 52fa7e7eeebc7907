// Edits a B-rep in place at the level of vertices, edges, co-edge rings and planes. Vertex edits
// go through the vertex's parent edges, and lines are rebuilt from the current end points, so the
// ends must be in place before a refit. A ring is cut in two stages: planRingCut only reads and
// fills a RingCut, then cutRing relinks from it, so the plan must be free of faults and the ring
// unchanged in between. Spike removal descends from body to face to loop and takes out one spike
// per pass, querying the loop afresh each time.
#define KELVO_SOURCE "brepobject_manipulate"

#include "brepobject_manipulate.h"

#include "brepobject_create.h"
#include "coordinate3d.h"
#include "curve3d.h"
#include "kelvolog.h"
#include "nurbscurve3d.h"
#include "straight.h"

#include <cmath>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

namespace Kelvo {

namespace {

// A missing vertex yields a default point, so callers that must not build on one check for null
// first.
Point3d pointOf(const Vertex* v) { return v ? v->getLabelPoint() : Point3d(); }

} // namespace

void selectCoEdgesOfLoop(const Loop* loop, const EdgeList& edges, CoEdgeList& selected, CoEdge*& before,
                         CoEdge*& after) {
    selected.clear();
    if (!loop || !loop->getStart()) return;
    const std::unordered_set<const Edge*> chosen(edges.begin(), edges.end());
    auto isChosen = [&chosen](const CoEdge* c) { return chosen.count(c->getEdge()) > 0; };
    CoEdge* start = loop->getStart();
    // In a ring a, b, c, d with b and c chosen, a sets `before` to itself and c sets `after` to d.
    // If the run wraps over the start, as with d and a chosen, `selected` is a, d while `before`
    // is c and `after` is b.
    walkLoopRing(loop, [&](CoEdge* c) {
        // An open ring closes over its start, as a closed one would.
        CoEdge* n = c->getNext() ? c->getNext() : start;
        if (isChosen(c)) {
            selected.push_back(c);
            if (!isChosen(n)) after = n;
        } else if (isChosen(n)) {
            before = c;
        }
    });
}

void replaceVertexInEdges(Vertex* oldVertex, Vertex* newVertex) {
    if (oldVertex == newVertex) return;
    if (!oldVertex || !newVertex) {
        KLOG_ERROR("Kelvo::replaceVertexInEdges", (oldVertex ? "no new vertex given" : "no old vertex given"));
        return;
    }
    // Taken first: the old vertex may die with the last edge that lets go.
    const EdgeList edges = getAllEdgesForVertex(oldVertex);
    // From here the old vertex is only compared by address and never read, so the loop still works
    // when it dies on the last edge's hand-over.
    for (Edge* edge : edges) {
        if (edge->getStart() == oldVertex) edge->setStart(newVertex);
        if (edge->getEnd() == oldVertex) edge->setEnd(newVertex);
    }
}

void changeCurvePoints(Edge* edge) {
    const char* const op = "Kelvo::changeCurvePoints";
    Curve3d* curve = edge ? edge->getGeometry() : nullptr;
    if (curve && curve->isOfType(Straight::classType)) {
        // Both ends are required because a missing one would be read as a default point and the
        // line bent towards it.
        if (!edge->getStart() || !edge->getEnd()) {
            KLOG_ERROR(op, "edge " << static_cast<const void*>(edge) << " lacks a vertex; its line is kept");
            return;
        }
        // The line is assigned through the reference: the edge keeps its Straight object, and
        // anything else that shares this object sees the new line too.
        static_cast<Straight*>(curve)->getCurve() = GmStraight(pointOf(edge->getStart()), pointOf(edge->getEnd()));
        return;
    }
    if (curve && curve->isOfType(NurbsCurve3d::classType)) {
        static bool todoWritten = false;
        if (!todoWritten) {
            todoWritten = true;
            KLOG_TODO(op, " changeCurvePoints not implemented for NURBS ");
        }
        return;
    }
    KLOG_ERROR(op, "CurveToChange is not a straight!");
}

void moveVertex(Vertex* vertex, Vector3d offset) {
    if (!vertex || !vertex->getGeometry()) {
        KLOG_ERROR("Kelvo::moveVertex", "vertex " << static_cast<const void*>(vertex) << " has no point to move");
        return;
    }
    // The point is shifted before the edges are visited, because changeCurvePoints builds each
    // line from the points its vertices have at that moment.
    Point3d& point = vertex->getGeometry()->point;
    point = point + offset;
    for (Edge* edge : getAllEdgesForVertex(vertex)) changeCurvePoints(edge);
}

void recalculatePlaneOfFace(Face* face) {
    const char* const op = "Kelvo::recalculatePlaneOfFace";
    if (!face) return;
    const Point3dList points = getAllPointsForFace(face);
    if (points.empty()) {
        KLOG_WARNING(op, "face " << static_cast<const void*>(face) << " has no vertices; its plane is kept");
        return;
    }
    // The points come from vertices listed once each, so a corner met by several co-edges or loops
    // does not pull the mean towards itself.
    Vector3d sum;
    for (const Point3d& p : points) sum = sum + Vector3d(p);
    const Point3d mean(sum / static_cast<double>(points.size()));

    // Each co-edge adds the cross product of its two ends seen from the mean, which sums to twice
    // the ring's area along its normal. A counter-clockwise unit square in the XY plane adds (0,
    // 0, 0.5) four times: the sum (0, 0, 2) gives the normal (0, 0, 1). The winding of the ring
    // therefore decides which way the plane faces.
    Vector3d normal;
    walkLoopRing(face->getLoop(), [&](CoEdge* c) {
        const Vertex* s = c->getStartVertex();
        const Vertex* e = c->getEndVertex();
        if (s && e) normal = normal + (pointOf(s) - mean).cross(pointOf(e) - mean);
    });
    // This is twice the enclosed area, so the limit below is one on area. The test is written as a
    // negated >= because a NaN fails every comparison and must take the same branch.
    const double length = normal.length();
    // A NaN plane must never reach the later steps (the union hands planes
    // to an exact kernel): keep the old one.
    if (!(length >= kernelEpsilon) || !std::isfinite(length)) {
        KLOG_WARNING(op, "the outer ring of face " << static_cast<const void*>(face)
                                                   << " gives no normal; its plane is kept");
        return;
    }
    face->setSurface(new Plane(GmPlane(mean, UnitVector3d(normal / length))));
}

RingCut planRingCut(const Face* face, Vertex* p, Vertex* q, const char* source, const char* operation) {
    RingCut cut;
    // A faulted plan goes back with its four pointers null even when some were already filled, so
    // nobody can relink from half a plan.
    auto fail = [&cut](RingCut::Fault fault) {
        cut = RingCut();
        cut.fault = fault;
        return cut;
    };
    // A null vertex has no parent edges, so it ends in the EdgeCount fault below with a count of
    // 0.
    const EdgeList atP = getAllEdgesForFace(p, face);
    const EdgeList atQ = getAllEdgesForFace(q, face);
    for (const auto& [v, edges] : {std::make_pair(p, &atP), std::make_pair(q, &atQ)}) {
        if (edges->size() == 2) continue;
        std::ostringstream text;
        text << " the vertex " << static_cast<const void*>(v)
             << " does not share exactly two edges with the face. Nr OfEdges : " << edges->size();
        logError(source, operation, __LINE__, text.str());
        return fail(RingCut::Fault::EdgeCount);
    }
    // The face's co-edges of the two edges at the vertex, arriving first.
    auto around = [&](const EdgeList& edges, CoEdge*& in, CoEdge*& out) {
        // The two edges come in parent order, not ring order, so both orders are tried: the
        // co-edge that names the other as its next is the arriving one. A co-edge that was not
        // found is null and counts as not connected.
        CoEdge* x = getCorrespondingCoEdge(edges[0], face);
        CoEdge* y = getCorrespondingCoEdge(edges[1], face);
        if (x && y && x->getNext() == y) {
            in = x, out = y;
        } else if (x && y && y->getNext() == x) {
            in = y, out = x;
        } else {
            std::ostringstream text;
            text << " coEdge " << static_cast<const void*>(x) << " is not connected to coEdge "
                 << static_cast<const void*>(y);
            logError(source, operation, __LINE__, text.str());
            return false;
        }
        return true;
    };
    if (!around(atP, cut.inP, cut.outP) || !around(atQ, cut.inQ, cut.outQ)) return fail(RingCut::Fault::NotConnected);

    // Positions on the outer ring: a cut from a hole would join two rings
    // (or cut a hole in two), not split the face.
    CoEdgeList ring;
    std::unordered_map<const CoEdge*, std::size_t> position;
    walkLoopRing(face ? face->getLoop() : nullptr, [&](CoEdge* c) {
        position.emplace(c, ring.size());
        ring.push_back(c);
    });
    // All four must be known before verticesOfRun reads `position` with [], which would silently
    // enter a missing co-edge at index 0.
    for (const CoEdge* c : {cut.inP, cut.outP, cut.inQ, cut.outQ}) {
        if (position.count(c)) continue;
        std::ostringstream text;
        text << " the vertices " << static_cast<const void*>(p) << " and " << static_cast<const void*>(q)
             << " do not lie on the outer ring of the face ";
        logWarning(source, operation, __LINE__, text.str());
        return fail(RingCut::Fault::NotOnOuterRing);
    }
    // The vertices of the ring from `from` round to `to`, with p and q.
    auto verticesOfRun = [&](const CoEdge* from, const CoEdge* to) {
        VisitedSet seen;
        seen.insert(p);
        seen.insert(q);
        const std::size_t n = ring.size();
        const std::size_t first = position[from];
        // Adding n before subtracting keeps the unsigned value from wrapping. With n = 6, a run
        // from 4 to 1 takes (1 + 6 - 4) % 6 = 3 steps and visits 4, 5, 0, 1.
        const std::size_t steps = (position[to] + n - first) % n;
        for (std::size_t i = 0; i <= steps; ++i) {
            const CoEdge* c = ring[(first + i) % n];
            seen.insert(c->getStartVertex());
            seen.insert(c->getEndVertex());
        }
        return seen.size();
    };
    // Each run plus the new edge becomes one ring. In a hexagon v0 to v5, a cut from v0 to v2
    // gives runs of 5 and 3 vertices and passes; one from v0 to v1 leaves a run of 2 and fails.
    // Equal vertices are tested apart, since each run would then go round the whole ring and count
    // enough.
    if (p == q || verticesOfRun(cut.outQ, cut.inP) < 3 || verticesOfRun(cut.outP, cut.inQ) < 3) {
        logWarning(source, operation, __LINE__, " the loop has less than three vertices ");
        return fail(RingCut::Fault::TooFewVertices);
    }
    return cut;
}

std::pair<CoEdge*, CoEdge*> cutRing(const RingCut& cut, Vertex* p, Vertex* q) {
    auto* edge = new Edge(new Straight(GmStraight(pointOf(p), pointOf(q))), Sense::FORWARD, p, q);
    auto* forward = new CoEdge(edge, Sense::FORWARD);
    auto* reversed = new CoEdge(edge, Sense::REVERSED);
    forward->setPartner(reversed);
    reversed->setPartner(forward);
    setGeometryForCoEdge(forward);
    setGeometryForCoEdge(reversed);
    // The forward co-edge arrives at q, so what left q follows it. For the hexagon cut from v0 to
    // v2, with co-edge ci leaving vi, one ring becomes forward, c2, c3, c4, c5 and the other
    // reversed, c0, c1.
    forward->setPrevious(cut.inP);
    forward->setNext(cut.outQ);
    reversed->setPrevious(cut.inQ);
    reversed->setNext(cut.outP);
    return {forward, reversed};
}

void removeSpikesFromBody(Body* body) {
    walkBodyFaces(body, [](Face* face) { walkFaceLoops(face, [](Loop* loop) { removeSpikesFromLoop(loop); }); });
}

namespace {

// Removes the first spike the loop shows; false when there is none it can
// remove.
bool removeOneSpike(Loop* loop) {
    for (Vertex* tip : getAllVerticesForLoop(loop)) {
        // The edge count is taken over the whole model, so a vertex that also carries an edge of
        // another face is no tip.
        if (!tip || getAllEdgesForVertex(tip).size() != 1) continue;
        CoEdge* in = nullptr;
        CoEdge* out = nullptr;
        if (!findPrevAndNextCoEdge(tip, loop, in, out) || !in || !out) continue;
        // Both neighbours are read before the removals, because the co-edges between them may be
        // gone afterwards.
        CoEdge* before = in->getPrevious();
        CoEdge* after = out->getNext();
        // A loop that is one spike, or a ring open beside it, has nothing
        // left to link: relinking would go through the co-edges removed.
        if (in == out || !before || !after || before == in || before == out || after == in || after == out)
            continue;
        loop->removeCoEdge(in);
        loop->removeCoEdge(out);
        before->setNext(after);
        return true;
    }
    return false;
}

} // namespace

void removeSpikesFromLoop(Loop* loop) {
    if (!loop) return;
    // Each removal takes two co-edges out of the ring: the ring's size bounds
    // the passes even when a removal fails.
    const std::size_t passes = getCoEdgesOfLoop(loop).size() / 2;
    // A dangling chain of edges goes from its tip inwards: once the outermost edge has died, the
    // vertex it hung on has one edge left and is the tip for the next pass.
    for (std::size_t i = 0; i < passes; ++i)
        if (!removeOneSpike(loop)) return;
}

} // namespace Kelvo
