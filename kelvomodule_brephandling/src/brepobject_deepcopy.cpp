#define KELVO_SOURCE "brepobject_deepcopy"

#include "brepobject_deepcopy.h"

#include "brepobject_create.h"
#include "brepobject_navigate.h"

#include "kelvolog.h"
#include "nurbscurve3d.h"
#include "nurbssurface.h"
#include "straight.h"

#include <iostream>
#include <unordered_set>

namespace Kelvo {

namespace {

Vertex* vertexCopy(const Vertex* source, VertexAssociation& vertices) {
    if (!source) return nullptr;
    if (Vertex* found = vertices.find(source)) return found;
    Vertex* copy = deepCopy_Vertex(source);
    vertices.append(source, copy);
    return copy;
}

// A co-edge copy on the edge copy, with its parameter curve.
CoEdge* coEdgeCopy(const CoEdge* source, Edge* edge, CoEdgeAssociation& coEdges) {
    auto* copy = new CoEdge(edge, source->getSense());
    setGeometryForCoEdge(copy);
    coEdges.append(source, copy);
    return copy;
}

// The copy of one loop's ring, closed in ring order; null without a start.
Loop* copyRing(const Loop* loop, CoEdgeAssociation& coEdges, VertexAssociation& vertices) {
    std::vector<CoEdge*> ring;
    walkLoopRing(loop, [&](CoEdge* c) {
        CoEdge* copy = coEdges.find(c);
        if (!copy) {
            Edge* edge = deepCopy_Edge(c->getEdge(), vertices);
            copy = coEdgeCopy(c, edge, coEdges);
            if (const CoEdge* partner = c->getPartner()) {
                CoEdge* partnerCopy = coEdges.find(partner);
                // A partner copied before without this co-edge (one-sided
                // partner links) is not copied a second time.
                if (!partnerCopy) partnerCopy = coEdgeCopy(partner, edge, coEdges);
                if (!partnerCopy->getPartner()) {
                    copy->setPartner(partnerCopy);
                    partnerCopy->setPartner(copy);
                }
            }
        }
        ring.push_back(copy);
    });
    if (ring.empty()) return nullptr;
    for (std::size_t i = 0; i < ring.size(); ++i) ring[i]->setNext(ring[(i + 1) % ring.size()]);
    return new Loop(ring.front());
}

} // namespace

Vertex* deepCopy_Vertex(const Vertex* vertex) {
    if (!vertex) {
        KLOG_ERROR("Kelvo::deepCopy_Vertex", "Vertex is NULL ");
        return nullptr;
    }
    return new Vertex(vertex->getLabelPoint());
}

Edge* deepCopy_Edge(const Edge* edge) {
    VertexAssociation vertices;
    return deepCopy_Edge(edge, vertices);
}

Edge* deepCopy_Edge(const Edge* edge, VertexAssociation& vertices) {
    if (!edge) {
        KLOG_ERROR("Kelvo::deepCopy_Edge", "Edge is NULL ");
        return nullptr;
    }
    Vertex* start = vertexCopy(edge->getStart(), vertices);
    Vertex* end = vertexCopy(edge->getEnd(), vertices);
    Curve3d* curve = edge->getGeometry() ? deepCopy_Curve(edge->getGeometry()) : nullptr;
    auto* copy = new Edge(curve, edge->getSense(), start, end);
    // An edge the kernel refused keeps nothing: it holds the vertex copies
    // all the same, so they live as long as it and the association's
    // pointers stay good; the curve copy, which nothing else knows, goes.
    if (start && copy->getStart() != start) copy->addChild(start);
    if (end && end != start && copy->getEnd() != end) copy->addChild(end);
    if (curve && copy->getGeometry() != curve) {
        EntityRef release(curve);
    }
    return copy;
}

Loop* deepCopy_Loop(const Loop* loop, CoEdgeAssociation& coEdges, VertexAssociation& vertices) {
    const char* op = "Kelvo::deepCopy_Loop";
    if (!loop) {
        std::cout << "  Loop is NULL " << std::endl;
        KLOG_WARNING(op, "  Loop is NULL ");
        return nullptr;
    }
    // The chain of loops is walked, not recursed, and ends at a loop met
    // before; copying stops at the first loop that cannot be copied.
    Loop* first = nullptr;
    Loop* last = nullptr;
    bool stopped = false;
    walkLinks(loop, [](const Loop* l) { return l->getNext(); }, [&](const Loop* l) {
        if (stopped) return;
        if (!l->getStart()) {
            KLOG_WARNING(op, "  Loop has no first Edge ");
            stopped = true;
            return;
        }
        Loop* copy = copyRing(l, coEdges, vertices);
        if (last)
            last->setNext(copy);
        else
            first = copy;
        last = copy;
    });
    return first;
}

Face* deepCopy_Face(const Face* face) {
    CoEdgeAssociation coEdges;
    VertexAssociation vertices;
    Face* copy = deepCopy_Face(face, coEdges, vertices);
    releaseUnusedCoEdgeCopies(coEdges);
    return copy;
}

Face* deepCopy_Face(const Face* face, CoEdgeAssociation& coEdges, VertexAssociation& vertices) {
    if (!face) {
        KLOG_WARNING("Kelvo::deepCopy_Face", "  Face is NULL ");
        return nullptr;
    }
    // Both parts are checked before anything is made, so a face that cannot
    // be copied leaves no orphaned loop behind.
    if (!face->getLoop() || !face->getLoop()->getStart()) {
        // Reports the loop and makes nothing.
        deepCopy_Loop(face->getLoop(), coEdges, vertices);
        return nullptr;
    }
    Surface* surface = deepCopy_Surface(face->getSurface());
    if (!surface) return nullptr;
    Loop* loop = deepCopy_Loop(face->getLoop(), coEdges, vertices);
    return new Face(surface, loop, Sense::FORWARD);
}

Curve3d* deepCopy_Curve(const Curve3d* curve) {
    if (curve && curve->isOfType(Straight::classType))
        return new Straight(static_cast<const Straight*>(curve)->getCurve());
    if (curve && curve->isOfType(NurbsCurve3d::classType))
        return new NurbsCurve3d(static_cast<const NurbsCurve3d*>(curve)->getCurve());
    KLOG_ERROR("Kelvo::deepCopy_Curve", "Type of Curve unknown");
    return nullptr;
}

Surface* deepCopy_Surface(const Surface* surface) {
    if (surface && surface->isOfType(Plane::classType))
        return new Plane(static_cast<const Plane*>(surface)->getPlane());
    if (surface && surface->isOfType(NurbsSurface::classType))
        return new NurbsSurface(static_cast<const NurbsSurface*>(surface)->surface);
    KLOG_ERROR("Kelvo::deepCopy_Surface", "Type of Surface unknown");
    return nullptr;
}

void releaseUnusedCoEdgeCopies(CoEdgeAssociation& coEdges) {
    std::vector<CoEdge*> unused;
    for (const auto& pair : coEdges.getPairs())
        if (!pair.second->getLoop() && pair.second->getRefCount() == 0) unused.push_back(pair.second);
    if (unused.empty()) return;
    const std::unordered_set<const CoEdge*> dropped(unused.begin(), unused.end());
    coEdges.keepIf([&dropped](const CoEdgeAssociation::Pair& p) { return !dropped.count(p.second); });
    for (CoEdge* c : unused) {
        CoEdge* partner = c->getPartner();
        if (partner && partner->getPartner() == c) partner->setPartner(nullptr);
        c->setPartner(nullptr);
        // `unref` destroys only on a drop from 1.
        delete c;
    }
}

} // namespace Kelvo
