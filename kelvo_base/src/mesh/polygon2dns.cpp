// Builds a flat polygon as a closed ring of half edges from a list of corners, and hands that ring
// out whole or by index. The constructor makes one half edge per usable corner, adds each as a
// child and connects them. Rings live in halfEdgeLists, and the single-ring getters read its front
// entry, so they give null or an empty list while there is none.
#define KELVO_SOURCE "polygon2dns"

#include "polygon2dns.h"

#include "kelvokerneltypes.h"
#include "kelvolog.h"

#include <unordered_set>

namespace Kelvo {

KELVO_KERNEL_CLASS_DEF(Polygon2dNs)

Polygon2dNs::Polygon2dNs(const Coordinate2dList& coordinates) {
    const char* op = "Kelvo::Polygon2dNs::Polygon2dNs";
    // A null corner is reported and left out: a side needs two coordinates.
    Coordinate2dList corners;
    corners.reserve(coordinates.size());
    std::unordered_set<const Coordinate2d*> seen;
    bool repeated = false;
    for (std::size_t i = 0; i < coordinates.size(); ++i) {
        Coordinate2d* c = coordinates[i];
        if (!c) {
            KLOG_ERROR(op, "Coordinate " << i << " is NULL");
            continue;
        }
        // Corners are compared by address, so two objects with equal values do not count as
        // identical. A repeat only leads to a warning and stays in the ring.
        if (!seen.insert(c).second) repeated = true;
        corners.push_back(c);
    }
    if (repeated) KLOG_WARNING(op, "Some coordinates are identical");
    if (corners.empty()) return;

    HalfEdge2dList ring;
    ring.reserve(corners.size());
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The modulo closes the ring: with 4 corners the last side, i = 3, runs from corner 3 back
        // to corner 0.
        HalfEdge2d* h = new HalfEdge2d(corners[i], corners[(i + 1) % n], true);
        addChild(h);
        ring.push_back(h);
    }
    halfEdgeLists.push_back(ring);
    connect(ring);
}

Polygon2dNs::~Polygon2dNs() = default;

bool Polygon2dNs::setHalfEdges(const HalfEdge2dList& halfEdges) {
    const bool done = Polygon2d::setHalfEdges(halfEdges);
    // The stored rings change only once the base class has accepted the list; then this one ring
    // replaces whatever was held.
    if (done) halfEdgeLists.assign(1, halfEdges);
    return done;
}

HalfEdge2d* Polygon2dNs::getFirstHalfEdge() const {
    return halfEdgeLists.empty() ? nullptr : getHalfEdge(0);
}

HalfEdge2dList Polygon2dNs::getHalfEdges() const {
    return halfEdgeLists.empty() ? HalfEdge2dList() : halfEdgeLists.front();
}

HalfEdge2d* Polygon2dNs::getHalfEdge(int i) const {
    if (halfEdgeLists.empty() || i < 0) return nullptr;
    const HalfEdge2dList& ring = halfEdgeLists.front();
    if (static_cast<std::size_t>(i) >= ring.size()) return nullptr;
    return ring[static_cast<std::size_t>(i)];
}

std::vector<HalfEdge2dList> Polygon2dNs::getHalfEdgeLists() const { return halfEdgeLists; }

} // namespace Kelvo
