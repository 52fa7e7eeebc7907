// Holds a ring of co-edges through child references and gives them a link back to the loop. Adding
// a co-edge takes a reference but leaves its place in the ring to the caller. Removing one takes
// it out of the ring and off its edge only when the loop holds the last reference. Output and
// bounding box walk the ring from the start co-edge.
#define KELVO_SOURCE "loop"

#include "loop.h"

#include "coedge.h"
#include "edge.h"
#include "kelvoface.h"
#include "kelvokerneltypes.h"
#include "kelvolog.h"

#include <algorithm>
#include <ostream>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(Loop)

namespace {
CoEdge* nextCoEdge(CoEdge* c) { return c->getNext(); }
} // namespace

Loop::Loop(CoEdge* first) : start(first) {
    if (!start) {
        KLOG_ERROR("Kelvo::Loop::Loop", "no pStart given");
        return;
    }
    walkLinks(start, nextCoEdge, [this](CoEdge* c) {
        addChild(c);
        c->setLoopLink(this);
    });
}

Loop::~Loop() {
    // Co-edges that other owners keep must not name a freed loop.
    coEdgeBackPointers.clearAll([](CoEdge* c) { c->loop = nullptr; });
    setFace(nullptr);
    start = nullptr;
    next = nullptr;
}

void Loop::setFace(Face* owner) { pointBack(this, face, owner, &Face::loopBackPointers, &Loop::faceSlot); }

// Asks the co-edge's parent list and not the ring, so a co-edge that cannot be reached from start
// is still recognised. The pointer must not be null.
bool Loop::owns(const CoEdge* coEdge) const {
    const BaseEntityList& parents = coEdge->getParentList();
    return std::find(parents.begin(), parents.end(), this) != parents.end();
}

CoEdge* Loop::addCoEdge(CoEdge* coEdge) {
    if (!coEdge) {
        KLOG_ERROR("Kelvo::Loop::addCoEdge", "no valid coEdge");
        return nullptr;
    }
    // No next or previous link is set here. Until the caller links the co-edge, walks from start
    // do not reach it, unless it became the start itself.
    addChild(coEdge);
    coEdge->setLoopLink(this);
    if (!start) start = coEdge;
    return coEdge;
}

CoEdge* Loop::removeCoEdge(CoEdge* coEdge) {
    if (!start) {
        KLOG_ERROR("Kelvo::Loop::removeCoEdge", "loop is already empty");
        return nullptr;
    }
    if (!coEdge) {
        KLOG_ERROR("Kelvo::Loop::removeCoEdge", "given coEdge is not valid ");
        return nullptr;
    }
    // Releasing a reference this loop does not hold would free another
    // owner's co-edge.
    if (!owns(coEdge)) {
        KLOG_ERROR("Kelvo::Loop::removeCoEdge", "given coEdge is not part of this loop");
        return nullptr;
    }
    // Has to come before the links are cut below, since it reads next. A co-edge that is its own
    // successor was the last one, so the loop becomes empty.
    if (coEdge == start) start = (coEdge->next && coEdge->next != coEdge) ? coEdge->next : nullptr;
    // The loop is known to hold a reference, so a count of 1 means it is the last. A co-edge with
    // other owners keeps its links, which Face::removeLoop allows for.
    if (coEdge->getRefCount() == 1) {
        // The ring stays open here; the caller closes it if it must.
        if (CoEdge* n = coEdge->next) {
            // A neighbour is changed only if it still points back here; one already linked
            // elsewhere keeps its link.
            if (n->previous == coEdge) n->relink(CoEdge::Link::Previous, nullptr);
            coEdge->relink(CoEdge::Link::Next, nullptr);
        }
        if (CoEdge* p = coEdge->previous) {
            if (p->next == coEdge) p->relink(CoEdge::Link::Next, nullptr);
            coEdge->relink(CoEdge::Link::Previous, nullptr);
        }
        if (Edge* edge = coEdge->getEdge()) edge->removeCoEdge(coEdge);
    }
    removeChild(coEdge);
    return coEdge;
}

void Loop::print(std::ostream& os) const {
    os << indentation();
    printEntityHeader(os, "Loop", ident, this, getRefCount());
    {
        IndentGuard guard;
        os << indentation() << "next  = " << static_cast<const void*>(next);
        endLine(os);
        os << indentation() << "start = " << Kelvo::getLabel(start);
        endLine(os);
        walkLinks(start, nextCoEdge, [&os](CoEdge* c) {
            os << indentation();
            c->print(os);
            endLine(os);
        });
    }
    printClose(os);
}

bool Loop::writeToInventor(std::ostream& os) const {
    writeDefName(os, getType().getName(), ident);
    walkLinks(start, nextCoEdge, [&os](CoEdge* c) { c->writeToInventor(os); });
    os << "}";
    endLine(os);
    return true;
}

Box3d Loop::getBoundingBox() const {
    Box3d result;
    walkLinks(start, nextCoEdge, [&result](CoEdge* c) {
        const Box3d box = c->getBoundingBox();
        // A box whose min.x exceeds its max.x is inverted and encloses nothing, so it must not be
        // merged into the result.
        if (!(box.min.x > box.max.x)) result = Box3d(result, box);
    });
    return result;
}

} // namespace Kelvo
