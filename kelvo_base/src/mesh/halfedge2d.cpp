// Implements the 2d half-edge, a directed side between two 2d coordinates. Partners come in pairs
// only: setPartner links two free half-edges to each other and refuses to replace a link, so no
// ring has to be walked. The partner search is chosen for each construction, and copy switches it
// off. As in 3d, the polygon is found through the parent list.
#define KELVO_SOURCE "halfedge2d"

#include "halfedge2d.h"

#include "halfedgering.h"
#include "kelvokerneltypes.h"
#include "kelvolog.h"
#include "polygon2d.h"

#include <ostream>
#include <sstream>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(HalfEdge2d)

HalfEdge2d::HalfEdge2d(Coordinate2d* pStart, Coordinate2d* pEnd, bool partnerSearch) {
    // On this return the object exists but has adopted no coordinate, so later calls have to
    // expect missing ends.
    if (!pStart) {
        logShort(Severity::Error, "HalfEdge2d::HalfEdge2d( Coordinate2d *, ...) : no pStart given");
        return;
    }
    if (!pEnd) {
        logShort(Severity::Error, "HalfEdge2d::HalfEdge2d( Coordinate2d *, ...) : no pEnd given");
        return;
    }
    start = pStart;
    end = pEnd;
    if (partnerSearch) {
        // Runs before the coordinates are adopted: never finds itself.
        HalfEdge2d* candidate = HalfEdgeRing::partnerCandidate<HalfEdge2d>(
            start->getParents(HalfEdge2d::classType), end->getParents(HalfEdge2d::classType));
        // The candidate may already have a partner when no free one shares the side. setPartner
        // then warns and leaves both half-edges as they are.
        if (candidate) setPartner(candidate);
    }
    addChild(start);
    addChild(end);
}

HalfEdge2d::~HalfEdge2d() {
    start = nullptr;
    end = nullptr;
    // The partner's pointer is cleared only if it points back here; otherwise it would go on
    // naming a half-edge that is gone.
    if (partner && partner->partner == this) partner->partner = nullptr;
    partner = nullptr;
}

// Returns the new partner, or null for a refusal and for a disconnect alike. Moving A from B to C
// takes two calls: setPartner(nullptr) frees both A and B, then setPartner(C) links A and C,
// provided C is free.
HalfEdge2d* HalfEdge2d::setPartner(HalfEdge2d* other) {
    if (partner) {
        if (!other) {
            if (partner->partner == this) partner->partner = nullptr;
            partner = nullptr;
            return nullptr;
        }
        std::ostringstream text;
        text << "WARNING : HalfEdge2d_" << ident.value() << "::setPartner() : "
             << "cannot overwrite existing partner-connection to ( "
             << "HalfEdge2d_" << partner->ident.value() << "), "
             << "set the connection to NULL first!";
        logShort(Severity::Warning, text.str());
        return nullptr;
    }
    if (!other) return nullptr;
    if (!other->partner) {
        // Both directions are set together; the destructor and the disconnect above rely on the
        // link back.
        partner = other;
        other->partner = this;
        return other;
    }
    std::ostringstream text;
    text << "WARNING : HalfEdge2d_" << other->ident.value() << "::setPartner() : "
         << "cannot overwrite existing partner-connection to ( "
         << "HalfEdge_" << other->partner->ident.value() << "), "
         << "set the connection to NULL first!";
    logShort(Severity::Warning, text.str());
    return nullptr;
}

// Null as long as no polygon has adopted the half-edge; the first polygon parent is taken if there
// are several.
Polygon2d* HalfEdge2d::getPolygon() const {
    const BaseEntityList polygons = getParents(Polygon2d::classType);
    return polygons.empty() ? nullptr : static_cast<Polygon2d*>(polygons.front());
}

// Swaps the ends only. next and previous keep their order, so turning a whole ring also needs its
// links set anew.
bool HalfEdge2d::reverse() {
    if (!start || !end) {
        logShort(Severity::Error, "HalfEdge2d::reverse() : halfEdge is empty");
        return false;
    }
    std::swap(start, end);
    return true;
}

// The search is off because a shallow copy shares both coordinates with its original and could
// otherwise be paired with it. The copy starts without partner, next and previous; a deep one also
// gets coordinates of its own.
BaseEntity* HalfEdge2d::copy(bool deep) const {
    if (!deep) return new HalfEdge2d(start, end, false);
    Coordinate2d* s = start ? static_cast<Coordinate2d*>(start->copy(false)) : nullptr;
    Coordinate2d* e = end ? static_cast<Coordinate2d*>(end->copy(false)) : nullptr;
    return new HalfEdge2d(s, e, false);
}

void HalfEdge2d::print(std::ostream& os) const {
    // Neighbours appear by ident only, which keeps the output from following the ring round and
    // round.
    auto printLink = [&os](const char* label, const HalfEdge2d* h) {
        os << indentation() << label;
        if (h)
            os << "HalfEdge_" << h->ident.value();
        else
            os << "NULL";
        endLine(os);
    };
    auto printCoordinate = [&os](const char* label, const Coordinate2d* c) {
        os << indentation() << label;
        if (c)
            c->print(os);
        else
            os << "Coordinate2d( NULL)";
        endLine(os);
    };
    printEntityHeader(os, "HalfEdge2d", ident.value(), this, getRefCount());
    {
        IndentGuard guard;
        printLink("- partner  = ", partner);
        printLink("- next     = ", next);
        printLink("- previous = ", previous);
        printCoordinate("- start    = ", start);
        printCoordinate("- end      = ", end);
    }
    printClose(os);
}

bool HalfEdge2d::writeToInventor(std::ostream& os) const {
    // Both ends are read below, so this test has to come first; it also keeps a failed call from
    // writing half a node.
    if (!start || !end) {
        logShort(Severity::Error, "HalfEdge2d::writeToInventor() : halfEdge is empty");
        return false;
    }
    writeDefName(os, "HalfEdge2d", ident.value());
    const Point2d& s = start->getPoint();
    const Point2d& e = end->getPoint();
    os << "DrawStyle {\nlineWidth 2\n}";
    endLine(os);
    os << "DrawStyle {\npointSize 4\n}";
    endLine(os);
    os << "Coordinate3 {";
    endLine(os);
    os << "point [";
    endLine(os);
    // Inventor coordinates are 3d, so the flat side is placed at z 0.0: an end at (2, 3) is
    // written as "2 3 0.0, ".
    os << s.x << " " << s.y << " 0.0, ";
    endLine(os);
    os << e.x << " " << e.y << " 0.0, ";
    endLine(os);
    // The first two braces close the point list and its node. The bare PointSet then draws both
    // ends, the LineSet joins them, and the last brace closes the block opened by writeDefName.
    for (const char* line :
         {"]", "}", "PointSet{}", "LineSet {", "startIndex 0", "numVertices 2", "}", "}"}) {
        os << line;
        endLine(os);
    }
    return true;
}

} // namespace Kelvo
