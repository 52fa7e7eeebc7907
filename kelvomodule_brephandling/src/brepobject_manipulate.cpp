#define KELVO_SOURCE "brepobject_manipulate"

#include "brepobject_manipulate.h"

#include "coordinate3d.h"
#include "curve3d.h"
#include "kelvolog.h"
#include "nurbscurve3d.h"
#include "straight.h"

#include <cmath>
#include <unordered_set>

namespace Kelvo {

namespace {

Point3d pointOf(const Vertex* v) { return v ? v->getLabelPoint() : Point3d(); }

} // namespace

void selectCoEdgesOfLoop(const Loop* loop, const EdgeList& edges, CoEdgeList& selected, CoEdge*& before,
                         CoEdge*& after) {
    selected.clear();
    if (!loop || !loop->getStart()) return;
    const std::unordered_set<const Edge*> chosen(edges.begin(), edges.end());
    auto isChosen = [&chosen](const CoEdge* c) { return chosen.count(c->getEdge()) > 0; };
    CoEdge* start = loop->getStart();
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
    for (Edge* edge : edges) {
        if (edge->getStart() == oldVertex) edge->setStart(newVertex);
        if (edge->getEnd() == oldVertex) edge->setEnd(newVertex);
    }
}

void changeCurvePoints(Edge* edge) {
    const char* const op = "Kelvo::changeCurvePoints";
    Curve3d* curve = edge ? edge->getGeometry() : nullptr;
    if (curve && curve->isOfType(Straight::classType)) {
        if (!edge->getStart() || !edge->getEnd()) {
            KLOG_ERROR(op, "edge " << static_cast<const void*>(edge) << " lacks a vertex; its line is kept");
            return;
        }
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
    Vector3d sum;
    for (const Point3d& p : points) sum = sum + Vector3d(p);
    const Point3d mean(sum / static_cast<double>(points.size()));

    Vector3d normal;
    walkLoopRing(face->getLoop(), [&](CoEdge* c) {
        const Vertex* s = c->getStartVertex();
        const Vertex* e = c->getEndVertex();
        if (s && e) normal = normal + (pointOf(s) - mean).cross(pointOf(e) - mean);
    });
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

void removeSpikesFromBody(Body* body) {
    walkBodyFaces(body, [](Face* face) { walkFaceLoops(face, [](Loop* loop) { removeSpikesFromLoop(loop); }); });
}

namespace {

// Removes the first spike the loop shows; false when there is none it can
// remove.
bool removeOneSpike(Loop* loop) {
    for (Vertex* tip : getAllVerticesForLoop(loop)) {
        if (!tip || getAllEdgesForVertex(tip).size() != 1) continue;
        CoEdge* in = nullptr;
        CoEdge* out = nullptr;
        if (!findPrevAndNextCoEdge(tip, loop, in, out) || !in || !out) continue;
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
    for (std::size_t i = 0; i < passes; ++i)
        if (!removeOneSpike(loop)) return;
}

} // namespace Kelvo
