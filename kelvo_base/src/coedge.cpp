// Ties one use of an edge into a loop: a co-edge holds its edge and an optional parameter curve as
// children, and names its next, previous and partner co-edges by plain pointers. The sense decides
// which end of the edge counts as the start. The setters keep back links in step: the edge lists
// its co-edges, and a partner lists the co-edges that name it. The destructor uses these lists to
// take itself out of both relations.
#define KELVO_SOURCE "coedge"

#include "coedge.h"

#include "edge.h"
#include "kelvokerneltypes.h"
#include "kelvolog.h"
#include "loop.h"
#include "parcurve.h"
#include "vertex.h"

#include <algorithm>
#include <ostream>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(CoEdge)

CoEdge::CoEdge(Edge* onEdge, Sense coEdgeSense) : sense(coEdgeSense) {
    // The object still comes into being without an edge; the vertex getters then return null, and
    // setEdge can supply the edge later.
    if (!onEdge) {
        KLOG_ERROR("Kelvo::CoEdge::CoEdge", "no edge given");
        return;
    }
    edge = onEdge;
    // The links run both ways: the edge becomes a child held here, and the edge lists this
    // co-edge. The list entry has to be undone by hand in setEdge and the destructor.
    addChild(edge);
    edge->appendCoEdge(this);
}

CoEdge::~CoEdge() {
    next = nullptr;
    previous = nullptr;
    // Every partner link naming this co-edge goes, the mutual one included.
    for (CoEdge* referrer : partnerReferrers) referrer->partner = nullptr;
    partnerReferrers.clear();
    // Otherwise the partner's own destructor would later write through a pointer to this destroyed
    // object.
    if (partner) partner->unlistReferrer(this);
    partner = nullptr;
    // The edge may outlive this co-edge (its partner holds it too): leave
    // its list now, while this co-edge still holds the edge.
    if (edge) edge->dropCoEdge(this);
}

void CoEdge::unlistReferrer(CoEdge* referrer) {
    auto found = std::find(partnerReferrers.begin(), partnerReferrers.end(), referrer);
    if (found != partnerReferrers.end()) partnerReferrers.erase(found);
}

// Sets one direction only; a mutual partnership takes a call on each side.
void CoEdge::setPartner(CoEdge* coEdge) {
    // Returning here also keeps the referrer list free of duplicates, which matters because
    // unlistReferrer erases a single entry.
    if (coEdge == partner) return;
    if (partner) partner->unlistReferrer(this);
    partner = coEdge;
    if (partner) partner->partnerReferrers.push_back(this);
}

// For an edge running from A to B, FORWARD gives start A and end B, while REVERSED gives start B
// and end A. A sense that is neither gives null.
Vertex* CoEdge::getStartVertex() const {
    if (!edge) return nullptr;
    if (sense == Sense::FORWARD) return edge->getStart();
    if (sense == Sense::REVERSED) return edge->getEnd();
    return nullptr;
}

Vertex* CoEdge::getEndVertex() const {
    if (!edge) return nullptr;
    if (sense == Sense::FORWARD) return edge->getEnd();
    if (sense == Sense::REVERSED) return edge->getStart();
    return nullptr;
}

// Writes both directions at once. If A is followed by B, A.setNext(C) clears B's previous, then
// makes C the next of A and A the previous of C.
CoEdge* CoEdge::setNext(CoEdge* coEdge) {
    CoEdge* old = next;
    if (!old) {
        if (!coEdge) return nullptr;
        next = coEdge;
        coEdge->previous = this;
        return coEdge;
    }
    if (coEdge == old) return old;
    if (!coEdge) {
        if (!old->previous) return old;
        old->previous = nullptr;
        next = nullptr;
        return nullptr;
    }
    old->previous = nullptr;
    next = coEdge;
    coEdge->previous = this;
    return coEdge;
}

// Mirror of setNext: with both ends free, X.setPrevious(Y) leaves the same links as Y.setNext(X).
CoEdge* CoEdge::setPrevious(CoEdge* coEdge) {
    CoEdge* old = previous;
    if (!old) {
        if (!coEdge) return nullptr;
        previous = coEdge;
        coEdge->next = this;
        return coEdge;
    }
    if (coEdge == old) return old;
    if (!coEdge) {
        if (!old->next) return old;
        old->next = nullptr;
        previous = nullptr;
        return nullptr;
    }
    old->next = nullptr;
    previous = coEdge;
    coEdge->next = this;
    return coEdge;
}

ParCurve* CoEdge::setParCurve(ParCurve* parCurve) {
    if (parCurve == parcurve) return parCurve;
    // Adopt first: the new curve may be held only through the old one.
    if (parCurve) addChild(parCurve);
    ParCurve* old = parcurve;
    parcurve = parCurve;
    // Released last, when the member already names the new curve, so it never points at a curve
    // that may be gone.
    if (old) removeChild(old);
    return parCurve;
}

Edge* CoEdge::setEdge(Edge* newEdge) {
    // An edge can be exchanged but not cleared: null is refused and the current edge stays.
    if (!newEdge) {
        KLOG_ERROR("Kelvo::CoEdge::setEdge", "given edge is NULL");
        return nullptr;
    }
    if (newEdge == edge) return newEdge;
    Edge* old = edge;
    // The old edge is still held as a child here, so it is alive while its list is changed.
    if (old) old->removeCoEdge(this);
    // Adopt first: the new edge may be held only through the old one.
    addChild(newEdge);
    edge = newEdge;
    edge->appendCoEdge(this);
    if (old) removeChild(old);
    return newEdge;
}

// Neighbours appear as labels only, because printing them in full would run round the ring of next
// links without end.
void CoEdge::print(std::ostream& os) const {
    printEntityHeader(os, "CoEdge", ident, this, getRefCount());
    {
        IndentGuard guard;
        os << indentation() << "- next = " << Kelvo::getLabel(next);
        endLine(os);
        os << indentation() << "- previous = " << Kelvo::getLabel(previous);
        endLine(os);
        os << indentation() << "- partner = " << Kelvo::getLabel(partner);
        endLine(os);
        os << indentation() << "- loop = " << Kelvo::getLabel(loop);
        endLine(os);
        os << indentation() << "- sense = " << senseName(sense);
        endLine(os);
        os << indentation() << "- edge = ";
        if (edge)
            edge->print(os);
        else
            os << "Edge( NULL)";
        endLine(os);
        os << indentation() << "- parcurve = ";
        if (parcurve)
            parcurve->print(os);
        else
            os << "ParCurve( NULL)";
        endLine(os);
    }
    printClose(os);
}

// Without an edge the result is an empty but closed node, and still true.
bool CoEdge::writeToInventor(std::ostream& os) const {
    writeDefName(os, getType().getName(), ident);
    if (edge) edge->writeToInventor(os);
    os << "}";
    endLine(os);
    return true;
}

Box3d CoEdge::getBoundingBox() const { return edge ? edge->getBoundingBox() : Box3d(); }

} // namespace Kelvo
