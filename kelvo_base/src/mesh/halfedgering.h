// Ring steps shared by the polygons (Polygon, Polygon2d, PolygonNs) and the
// half-edges (HalfEdge, HalfEdge2d): the same walks over half-edges of
// either kind. Messages stay with the
// callers, so each reports under its own file and operation.
#ifndef KELVO_HALFEDGERING_H
#define KELVO_HALFEDGERING_H

#include "kelvolog.h"

#include "baseentity.h"

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <unordered_set>
#include <vector>

namespace Kelvo {
namespace HalfEdgeRing {

// The ring from `first` along the next links: at most `count` sides, ending
// where the ring closes. `broken` is set when a null link, or a ring that
// does not close within `count` steps, ends the walk early.
template <class HalfEdgeT>
std::vector<HalfEdgeT*> walk(HalfEdgeT* first, std::size_t count, bool& broken) {
    std::vector<HalfEdgeT*> ring;
    broken = false;
    HalfEdgeT* h = first;
    while (h && ring.size() < count) {
        ring.push_back(h);
        h = h->getNext();
        if (h == first) return ring;
    }
    broken = first && count > 0;
    return ring;
}

// The partner a new half-edge on (start, end) takes: among the half-edges
// that are parents of both coordinates, the first without a partner, else
// the last one; null when there is none. `atStart` and `atEnd` are the
// half-edge parents of the two coordinates.
template <class HalfEdgeT>
HalfEdgeT* partnerCandidate(const BaseEntityList& atStart, const BaseEntityList& atEnd) {
    // A set only pays for itself on a busy coordinate.
    std::unordered_set<const BaseEntity*> endSet;
    const bool useSet = atEnd.size() > 8;
    if (useSet) endSet.insert(atEnd.begin(), atEnd.end());
    HalfEdgeT* candidate = nullptr;
    for (BaseEntity* e : atStart) {
        const bool common =
            useSet ? endSet.count(e) > 0 : std::find(atEnd.begin(), atEnd.end(), e) != atEnd.end();
        if (!common) continue;
        candidate = static_cast<HalfEdgeT*>(e);
        if (!candidate->getPartner()) break;
    }
    return candidate;
}

// Links the half-edges into a closed ring in list order.
template <class HalfEdgeT>
void link(const std::vector<HalfEdgeT*>& halfEdges) {
    const std::size_t n = halfEdges.size();
    for (std::size_t i = 0; i < n; ++i) {
        HalfEdgeT* a = halfEdges[i];
        HalfEdgeT* b = halfEdges[(i + 1) % n];
        a->setNext(b);
        b->setPrevious(a);
    }
}

// Whether h is the side from c1 to c2 or from c2 to c1; false for null.
template <class HalfEdgeT, class CoordinateT>
bool joins(const HalfEdgeT* h, const CoordinateT* c1, const CoordinateT* c2) {
    return h && ((h->getStart() == c1 && h->getEnd() == c2) || (h->getStart() == c2 && h->getEnd() == c1));
}

// The index of the side joining c1 and c2 (either direction), or -1.
template <class HalfEdgeT, class CoordinateT>
int sideNumber(const std::vector<HalfEdgeT*>& halfEdges, const CoordinateT* c1, const CoordinateT* c2) {
    for (std::size_t i = 0; i < halfEdges.size(); ++i)
        if (joins(halfEdges[i], c1, c2)) return static_cast<int>(i);
    return -1;
}

// The polygon across the side joining c1 and c2: the partner of the last
// such side; null when there is none or one of them has no partner.
template <class HalfEdgeT, class CoordinateT>
auto sideNeighbour(const std::vector<HalfEdgeT*>& halfEdges, const CoordinateT* c1, const CoordinateT* c2)
    -> decltype(halfEdges.front()->getPolygon()) {
    const HalfEdgeT* found = nullptr;
    for (const HalfEdgeT* h : halfEdges) {
        if (!joins(h, c1, c2)) continue;
        if (!h->getPartner()) return nullptr;
        found = h->getPartner();
    }
    return found ? found->getPolygon() : nullptr;
}

// Rotates the children of `polygon` so that `*at` of `old` (its half-edge
// children) comes first. Adopts in rotated order first, so no count drops
// to zero; each removal then takes out the older entry.
template <class PolygonT, class HalfEdgeT>
void rotateChildren(PolygonT& polygon, const std::vector<HalfEdgeT*>& old,
                    typename std::vector<HalfEdgeT*>::const_iterator at) {
    for (auto it = at; it != old.end(); ++it) polygon.addChild(*it);
    for (auto it = old.begin(); it != at; ++it) polygon.addChild(*it);
    for (HalfEdgeT* e : old) polygon.removeChild(e);
}

// Replaces the half-edge children `old` of `polygon` by `halfEdges`; the new
// ones are adopted first, so a half-edge on both lists stays alive.
template <class PolygonT, class HalfEdgeT>
void replaceChildren(PolygonT& polygon, const std::vector<HalfEdgeT*>& old,
                     const std::vector<HalfEdgeT*>& halfEdges) {
    for (HalfEdgeT* h : halfEdges) polygon.addChild(h);
    for (HalfEdgeT* h : old) polygon.removeChild(h);
}

// The Inventor body of a polygon after its DEF line: the corners of the
// ring that `walkRing()` returns (one line each, written by `writePoint`,
// skipping sides without a start), the face set of `numVertices`, and the
// closing brace of the separator. The ring is walked once the point list
// is open, so a broken-ring message comes after that line.
template <class WalkRing, class WritePoint>
void writeFaceSet(std::ostream& os, WalkRing walkRing, std::size_t numVertices, WritePoint writePoint) {
    os << "Coordinate3 {";
    endLine(os);
    os << "point [";
    endLine(os);
    for (const auto* h : walkRing()) {
        if (!h->getStart()) continue;
        writePoint(*h->getStart());
        endLine(os);
    }
    os << "]";
    endLine(os);
    os << "}";
    endLine(os);
    os << "FaceSet {";
    endLine(os);
    os << "numVertices " << numVertices;
    endLine(os);
    os << "}";
    endLine(os);
    os << "}";
    endLine(os);
}

} // namespace HalfEdgeRing
} // namespace Kelvo

#endif
