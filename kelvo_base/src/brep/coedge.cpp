// Represents the use of an edge in a loop, in the edge's direction or against it. The next,
// previous and partner links are changed through relink, which also records in each target who
// names it, so that a dying co-edge can clear the links pointing at it. setNext and setPrevious
// keep both ends of a ring link in step. The edge is held as a child and in turn lists its
// co-edges, so a change of edge has to update both relations.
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
    // Without an edge the co-edge still exists: its vertices are then null and its bounding box is
    // a default one.
    if (!onEdge) {
        KLOG_ERROR("Kelvo::CoEdge::CoEdge", "no edge given");
        return;
    }
    edge = onEdge;
    addChild(edge);
    edge->appendCoEdge(this);
}

CoEdge::~CoEdge() {
    // Outgoing links go first, which removes this co-edge from its targets' referrers. The
    // incoming ones are then cleared by writing the fields directly, because relink would erase
    // from the list being iterated.
    relink(Link::Next, nullptr);
    relink(Link::Previous, nullptr);
    relink(Link::Partner, nullptr);
    // Every link still naming this co-edge goes, one-sided ones included.
    for (const Referrer& r : referrers) r.coEdge->field(r.link) = nullptr;
    referrers.clear();
    if (loop && loop->start == this) loop->start = nullptr;
    setLoopLink(nullptr);
    // The edge may outlive this co-edge (its partner holds it too): leave
    // its list now, while this co-edge still holds the edge.
    if (edge) edge->dropCoEdge(this);
}

// Returns the slot itself by reference, so callers can read it and assign through it.
CoEdge*& CoEdge::field(Link link) {
    switch (link) {
    case Link::Next: return next;
    case Link::Previous: return previous;
    case Link::Partner: break;
    }
    return partner;
}

// Changes this one link and the referrer lists of the old and new targets; the target's own link
// back is the caller's business.
void CoEdge::relink(Link link, CoEdge* target) {
    CoEdge*& slot = field(link);
    if (slot == target) return;
    // Listed first: a failed allocation leaves the link as it was.
    if (target) {
        // Usually named by its two ring neighbours and its partner.
        if (target->referrers.capacity() == 0) target->referrers.reserve(3);
        target->referrers.push_back({this, link});
    }
    if (slot) slot->unlistReferrer(this, link);
    slot = target;
}

// Both the co-edge and the link must match: in a ring of two, A names B as next and as previous,
// so B lists A twice and must lose just one entry.
void CoEdge::unlistReferrer(CoEdge* referrer, Link link) {
    auto found = std::find_if(referrers.begin(), referrers.end(),
                              [&](const Referrer& r) { return r.coEdge == referrer && r.link == link; });
    if (found != referrers.end()) referrers.erase(found);
}

void CoEdge::setLoopLink(Loop* owner) { pointBack(this, loop, owner, &Loop::coEdgeBackPointers, &CoEdge::loopSlot); }

// One-sided: a mutual pair needs a call on each co-edge.
void CoEdge::setPartner(CoEdge* coEdge) { relink(Link::Partner, coEdge); }

// On an edge from A to B, a FORWARD co-edge starts at A and a REVERSED one at B; for another sense
// the result is null.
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

// Returns the co-edge that next names afterwards. If A is followed by B, A.setNext(C) clears B's
// previous, then sets A's next to C and C's previous to A.
CoEdge* CoEdge::setNext(CoEdge* coEdge) {
    CoEdge* old = next;
    if (!old) {
        if (!coEdge) return nullptr;
        relink(Link::Next, coEdge);
        coEdge->relink(Link::Previous, this);
        return coEdge;
    }
    if (coEdge == old) return old;
    if (!coEdge) {
        if (!old->previous) return old;
        old->relink(Link::Previous, nullptr);
        relink(Link::Next, nullptr);
        return nullptr;
    }
    old->relink(Link::Previous, nullptr);
    relink(Link::Next, coEdge);
    coEdge->relink(Link::Previous, this);
    return coEdge;
}

// Mirror image of setNext, with the same cases and the same meaning of the result.
CoEdge* CoEdge::setPrevious(CoEdge* coEdge) {
    CoEdge* old = previous;
    if (!old) {
        if (!coEdge) return nullptr;
        relink(Link::Previous, coEdge);
        coEdge->relink(Link::Next, this);
        return coEdge;
    }
    if (coEdge == old) return old;
    if (!coEdge) {
        if (!old->next) return old;
        old->relink(Link::Next, nullptr);
        relink(Link::Previous, nullptr);
        return nullptr;
    }
    old->relink(Link::Next, nullptr);
    relink(Link::Previous, coEdge);
    coEdge->relink(Link::Next, this);
    return coEdge;
}

ParCurve* CoEdge::setParCurve(ParCurve* parCurve) { return replaceChild(parcurve, parCurve); }

Edge* CoEdge::setEdge(Edge* newEdge) {
    if (!newEdge) {
        KLOG_ERROR("Kelvo::CoEdge::setEdge", "given edge is NULL");
        return nullptr;
    }
    if (newEdge == edge) return newEdge;
    Edge* old = edge;
    // The old edge is still held as a child here, so it is alive while this co-edge leaves its
    // list.
    if (old) old->removeCoEdge(this);
    // Adopt first: the new edge may be held only through the old one.
    addChild(newEdge);
    edge = newEdge;
    edge->appendCoEdge(this);
    // Last, since giving back this reference may destroy the old edge and whatever only it held.
    if (old) removeChild(old);
    return newEdge;
}

void CoEdge::print(std::ostream& os) const {
    printEntityHeader(os, "CoEdge", ident, this, getRefCount());
    {
        IndentGuard guard;
        // Neighbours are printed as labels, not in full, so printing does not run on around the
        // ring.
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

bool CoEdge::writeToInventor(std::ostream& os) const {
    writeDefName(os, getType().getName(), ident);
    if (edge) edge->writeToInventor(os);
    os << "}";
    endLine(os);
    return true;
}

Box3d CoEdge::getBoundingBox() const { return edge ? edge->getBoundingBox() : Box3d(); }

} // namespace Kelvo
