// Directed sides of mesh polygons and the partner links between them.
#ifndef KELVO_HALFEDGE_H
#define KELVO_HALFEDGE_H

#include "coordinate3d.h"

#include <iosfwd>
#include <vector>

namespace Kelvo {

class Polygon;

// Process-wide partner switches (single-threaded library, no guard).
// The constructor searches for a partner only when this is exactly 1.
extern char halfEdgeAutoPartner;
// 0: partner pairs; any other value: radial partner rings.
extern char allowPartnerChains;
// Copied into `halfEdgeAutoPartner` by the shared-coordinate polygon
// constructors.
extern char polygonNsAutoPartner;

// One directed side of a polygon, from `start` to `end`.
// Owns: start and end (children, one reference each).
// Refers to: partner (pair partner, or next member of the radial ring), next
// and previous (polygon ring); none of them holds a reference.
class HalfEdge : public Geometry {
    KELVO_CLASS(HalfEdge)
public:
    // Links itself to a half-edge already on the same two coordinates
    // (when `halfEdgeAutoPartner` is 1), then adopts both coordinates.
    HalfEdge(Coordinate3d* start, Coordinate3d* end);
    ~HalfEdge() override;

    void print(std::ostream& os) const override;
    // Deep: on copies of both coordinates; shallow: on the same two, so the
    // copy normally partners the original. Both run the partner search.
    BaseEntity* copy(bool deep) const override;
    bool writeToInventor(std::ostream& os) const override;

    // Swaps start and end, and next and previous when `alsoLinks`.
    virtual bool reverse(bool alsoLinks);

    // Links `p` as partner (pair) or ring member; null unlinks. Returns p
    // when a link was made, null otherwise.
    HalfEdge* setPartner(HalfEdge* p);
    // First polygon among the parents, or null.
    Polygon* getPolygon() const;

    Coordinate3d* getStart() const { return start; }
    Coordinate3d* getEnd() const { return end; }
    HalfEdge* getPartner() const { return partner; }
    HalfEdge* getNext() const { return next; }
    HalfEdge* getPrevious() const { return previous; }
    // Ring links are the polygon's business; no reference is taken.
    void setNext(HalfEdge* h) { next = h; }
    void setPrevious(HalfEdge* h) { previous = h; }

    // Members of the partner ring, starting with this one, following the
    // partner links; stops at a null link and after at most the number of
    // live half-edges (a broken ring gives an ERROR line).
    std::vector<HalfEdge*> getPartnerRing() const;

private:
    friend struct HalfEdgeTestAccess;
    // Member r of the ring through `from` with r.partner == target; null
    // (with an ERROR line) when the ring is broken before reaching it.
    static HalfEdge* findPredecessor(HalfEdge* from, const HalfEdge* target, const char* op);
    // Takes this half-edge out of its partner ring; partner becomes null.
    void leaveRing(const char* op);

    Coordinate3d* start = nullptr;
    Coordinate3d* end = nullptr;
    HalfEdge* partner = nullptr;
    HalfEdge* next = nullptr;
    HalfEdge* previous = nullptr;
};

// Sides of a polygon in ring order; holds no references.
using HalfEdgeList = std::vector<HalfEdge*>;

// List block "HalfEdgeList {" ... of the entries' print blocks.
std::ostream& printHalfEdgeList(std::ostream& os, const HalfEdgeList& list);

// Saves the three partner switches and restores them on destruction.
class PartnerSwitchGuard {
public:
    PartnerSwitchGuard()
        : autoPartner(halfEdgeAutoPartner), chains(allowPartnerChains), nsAutoPartner(polygonNsAutoPartner) {}
    ~PartnerSwitchGuard() {
        halfEdgeAutoPartner = autoPartner;
        allowPartnerChains = chains;
        polygonNsAutoPartner = nsAutoPartner;
    }
    PartnerSwitchGuard(const PartnerSwitchGuard&) = delete;
    PartnerSwitchGuard& operator=(const PartnerSwitchGuard&) = delete;

private:
    char autoPartner;
    char chains;
    char nsAutoPartner;
};

} // namespace Kelvo

#endif
