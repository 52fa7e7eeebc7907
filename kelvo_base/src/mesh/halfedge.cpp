// Implements the directed side of a polygon between two coordinates and its links to the partners
// on the same side. Partners form a ring of one-way pointers: a lone half-edge holds null, two
// point at each other, and longer rings arise only while allowPartnerChains is set. The
// constructor looks for a partner, setPartner and leaveRing change the ring, and each walk is
// bounded by the number of half-edges alive. The polygon is found through the parent list.
#define KELVO_SOURCE "halfedge"

#include "halfedge.h"

#include "halfedgering.h"
#include "kelvokerneltypes.h"
#include "kelvolog.h"
#include "polygon.h"

#include <ostream>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(HalfEdge)

char halfEdgeAutoPartner = 1;
// With 0, setPartner refuses a half-edge that already has a partner; any other value lets it grow
// the ring.
char allowPartnerChains = 0;
char polygonNsAutoPartner = 1;

namespace {

// No ring can hold more members than there are half-edges alive; a walk
// that takes more steps is going round a ring that misses its start.
long ringStepLimit() { return static_cast<long>(HalfEdge::liveCount) + 1; }

} // namespace

HalfEdge::HalfEdge(Coordinate3d* pStart, Coordinate3d* pEnd) {
    // A constructor cannot return failure, so the half-edge exists without adopting a coordinate.
    // reverse, copy and writeToInventor test for missing ends.
    if (!pStart) {
        KLOG_ERROR("Kelvo::HalfEdge::HalfEdge", "no pStart given");
        return;
    }
    if (!pEnd) {
        KLOG_ERROR("Kelvo::HalfEdge::HalfEdge", "no pEnd given");
        return;
    }
    if (pStart == pEnd)
        KLOG_WARNING("Kelvo::HalfEdge::HalfEdge", "start and end coordinate are identical");
    start = pStart;
    end = pEnd;

    // Only the half-edges at both coordinates can share this side, so the
    // search never looks at the whole mesh. It runs before the coordinates
    // are adopted, so this half-edge never finds itself.
    HalfEdge* candidate = nullptr;
    // When no free half-edge shares the side, the candidate is one that already has a partner.
    // setPartner then joins its ring if chains are allowed, and otherwise warns and links nothing.
    if (halfEdgeAutoPartner == 1)
        candidate = HalfEdgeRing::partnerCandidate<HalfEdge>(start->getParents(HalfEdge::classType),
                                                             end->getParents(HalfEdge::classType));

    addChild(start);
    addChild(end);
    // Linked last: a construction that fails before leaves no partner
    // naming a half-edge that never was.
    if (candidate) setPartner(candidate);
}

HalfEdge::~HalfEdge() {
    start = nullptr;
    end = nullptr;
    // The others in the ring hold plain pointers, so this half-edge has to be taken out before it
    // is gone.
    leaveRing("Kelvo::HalfEdge::~HalfEdge");
}

// Finds the member whose partner is target. The links run one way, so the walk has to go round: in
// A -> B -> C -> A, starting at B with target A, it gives C. Null and an error follow when the
// chain ends, comes round without a match or exceeds the limit.
HalfEdge* HalfEdge::findPredecessor(HalfEdge* from, const HalfEdge* target, const char* op) {
    const long limit = ringStepLimit();
    HalfEdge* r = from;
    for (long step = 0; step < limit && r; ++step) {
        if (r->partner == target) return r;
        r = r->partner;
        // Tested after the step, so a call with target equal to from still reaches the last
        // member, which points back at it.
        if (r == from) break;
    }
    KLOG_ERROR(op, "partner ring of " << Kelvo::getLabel(from) << " is broken");
    return nullptr;
}

void HalfEdge::leaveRing(const char* op) {
    HalfEdge* q = partner;
    if (!q) return;
    if (q->partner == this) {
        // In a pair the one left behind gets null, not a link to itself, as a lone half-edge has
        // no partner.
        q->partner = nullptr;
    } else if (HalfEdge* r = findPredecessor(q, this, op)) {
        // Closes the gap: when A leaves A -> B -> C -> A, r is C and now points at B.
        r->partner = q;
    }
    partner = nullptr;
}

// The list starts with this half-edge, so a lone one gives a list of one. A null link ends the
// walk without an error. A ring that never comes back here is reported, and what was collected is
// still returned, possibly with repeats.
std::vector<HalfEdge*> HalfEdge::getPartnerRing() const {
    std::vector<HalfEdge*> ring;
    const long limit = ringStepLimit();
    const HalfEdge* h = this;
    for (long step = 0; step < limit; ++step) {
        ring.push_back(const_cast<HalfEdge*>(h));
        h = h->partner;
        if (!h || h == this) return ring;
    }
    KLOG_ERROR("Kelvo::HalfEdge::getPartnerRing", "partner ring of " << Kelvo::getLabel(this) << " is broken");
    return ring;
}

// Returns the partner just linked, or null when nothing was linked. Null is therefore also the
// answer to a successful setPartner(nullptr), which leaves the ring.
HalfEdge* HalfEdge::setPartner(HalfEdge* p) {
    const char* op = "Kelvo::HalfEdge::setPartner";
    if (p == this) {
        KLOG_WARNING(op, "HalfEdge::setPartner() : cannot reference myself");
        return nullptr;
    }
    HalfEdge* q = partner;
    if (q) {
        if (!p) {
            leaveRing(op);
            return nullptr;
        }
        if (!allowPartnerChains) {
            KLOG_WARNING(op, "(HalfEdge_" << ident.value() << ") "
                                          << "cannot overwrite existing partner-connection to ( "
                                          << "HalfEdge_" << q->ident.value() << ") with ( "
                                          << "HalfEdge_" << p->ident.value() << "), "
                                          << "set the connection to NULL first!");
            return nullptr;
        }
        // Is p already in this ring? The walk is bounded and stops at null.
        const long limit = ringStepLimit();
        // One walk answers two questions: whether p is already a member, and whether the ring
        // comes back to this half-edge. Nothing is changed until both are settled.
        const HalfEdge* h = q;
        bool closed = false;
        for (long step = 0; step < limit && h; ++step) {
            if (h == this) {
                closed = true;
                break;
            }
            if (h == p) {
                KLOG_WARNING(op, "(HalfEdge_" << ident.value() << ") "
                                              << "partner (HalfEdge_" << p->ident.value()
                                              << ") allready exits in chain");
                return nullptr;
            }
            h = h->partner;
        }
        if (!closed) {
            KLOG_ERROR(op, "partner ring of " << Kelvo::getLabel(this) << " is broken");
            return nullptr;
        }
        // A member of another ring leaves it first, so that ring stays closed
        // and does not point into this one.
        if (p->partner) p->setPartner(nullptr);
        // p goes in right behind this half-edge: with this = A in A -> B -> A, adding C gives A ->
        // C -> B -> A.
        p->partner = q;
        partner = p;
        return p;
    }
    if (!p) return nullptr;
    if (!p->partner) {
        partner = p;
        p->partner = this;
        return p;
    }
    if (allowPartnerChains) {
        // This half-edge is alone and enters p's ring just before p. With p = A in A -> B -> A, r
        // is B, and the ring becomes A -> B -> this -> A. A broken ring returns before a link is
        // touched.
        HalfEdge* r = findPredecessor(p, p, op);
        if (!r) return nullptr;
        r->partner = this;
        partner = p;
        return p;
    }
    KLOG_WARNING(op, "(HalfEdge_" << p->ident.value() << ") "
                                  << "cannot overwrite existing partner-connection to ( "
                                  << "HalfEdge_" << p->partner->ident.value() << "), "
                                  << "set the connection to NULL first!");
    return nullptr;
}

// Null until a polygon has adopted the half-edge; with several polygon parents the first one
// counts.
Polygon* HalfEdge::getPolygon() const {
    const BaseEntityList polygons = getParents(KernelType::Polygon);
    return polygons.empty() ? nullptr : static_cast<Polygon*>(polygons.front());
}

// Turns the side from (A, B) to (B, A); children and partner stay as they are. When a whole ring
// is turned, next and previous have to change places too, which alsoLinks does.
bool HalfEdge::reverse(bool alsoLinks) {
    if (!start || !end) {
        KLOG_ERROR("Kelvo::HalfEdge::reverse", "halfEdge is empty");
        return false;
    }
    std::swap(start, end);
    if (alsoLinks) std::swap(next, previous);
    return true;
}

// A shallow copy shares the coordinates, a deep one gets its own. Both go through the constructor,
// so with halfEdgeAutoPartner at 1 a shallow copy can become the partner of its original. next and
// previous are not carried over.
BaseEntity* HalfEdge::copy(bool deep) const {
    if (!deep) return new HalfEdge(start, end);
    Coordinate3d* s = start ? static_cast<Coordinate3d*>(start->copy(false)) : nullptr;
    Coordinate3d* e = end ? static_cast<Coordinate3d*>(end->copy(false)) : nullptr;
    return new HalfEdge(s, e);
}

namespace {
void printCoordinate(std::ostream& os, const char* label, const Coordinate3d* c) {
    os << indentation() << label;
    if (c)
        c->print(os);
    else
        printNull(os, "Coordinate3d");
    endLine(os);
}
} // namespace

void HalfEdge::print(std::ostream& os) const {
    // Linked half-edges are shown by ident only; printing them in full would go round the ring
    // without end.
    auto printLink = [&os](const char* label, const HalfEdge* h) {
        os << indentation() << label;
        if (h)
            os << "HalfEdge_" << h->ident.value();
        else
            os << "NULL";
        endLine(os);
    };
    printEntityHeader(os, "HalfEdge", ident.value(), this, getRefCount());
    {
        IndentGuard guard;
        printLink("- partner = ", partner);
        printLink("- next = ", next);
        printLink("- previous = ", previous);
        printCoordinate(os, "- start = ", start);
        printCoordinate(os, "- end = ", end);
    }
    printClose(os);
}

bool HalfEdge::writeToInventor(std::ostream& os) const {
    // Tested before the first write, so a failure leaves the stream untouched.
    if (!start || !end) {
        KLOG_ERROR("Kelvo::HalfEdge::writeToInventor", "halfEdge is empty");
        return false;
    }
    writeDefName(os, "HalfEdge", ident.value());
    os << "Material {\ndiffuseColor 1 0 0\n}";
    endLine(os);
    os << "DrawStyle {\nlineWidth 2\n}";
    endLine(os);
    os << "Coordinate3 {";
    endLine(os);
    os << "point [";
    endLine(os);
    for (const Coordinate3d* c : {start, end}) {
        const Point3d& p = c->point;
        os << p.x << " " << p.y << " " << p.z << ",";
        endLine(os);
    }
    os << "]";
    endLine(os);
    os << "}";
    endLine(os);
    // Both points written above form one line. The last brace closes the block that writeDefName
    // opened.
    for (const char* line : {"LineSet {", "startIndex 0", "numVertices 2", "}", "}"}) {
        os << line;
        endLine(os);
    }
    return true;
}

std::ostream& printHalfEdgeList(std::ostream& os, const HalfEdgeList& list) {
    return printPointerList(os, "HalfEdgeList", "HalfEdge( NULL)", list);
}

} // namespace Kelvo
