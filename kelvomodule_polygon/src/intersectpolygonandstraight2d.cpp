// Cuts an unbounded line with the edges of a polygon and turns the meetings into ranges of the
// line parameter. apply gathers the parameters in found and those met again in repeated, keeps the
// gaps between neighbouring parameters whose middle the polygon accepts, and last adds lone
// touching points.
#define KELVO_SOURCE "intersectpolygonandstraight2d"

#include "intersectpolygonandstraight2d.h"

#include "kelvolog.h"
#include "polygon2d.h"
#include "polygonmoduletypes.h"

#include <cmath>

namespace Kelvo {

KELVO_POLYGON_CLASS_DEF(IntersectPolygonAndStraight2d)

namespace {
const char* const applyOp = "Kelvo::IntersectPolygonAndStraight2d::apply";
} // namespace

IntersectPolygonAndStraight2d::IntersectPolygonAndStraight2d(Polygon2d* p, const GmStraight2d& s, double tolerance)
    : polygon(p), straight(s), eps(tolerance) {}

IntersectPolygonAndStraight2d::~IntersectPolygonAndStraight2d() {
    polygon = nullptr;
    straight.direction = UnitVector2d();
}

void IntersectPolygonAndStraight2d::reset() {
    polygon = nullptr;
    straight.direction = UnitVector2d();
    intervals.clear();
}

bool IntersectPolygonAndStraight2d::apply(const Entity*) {
    IndentGuard guard;
    if (!polygon) {
        KLOG_ERROR(applyOp, "Given poylgon is NULL");
        return false;
    }
    const Point2d& o = straight.origin;
    const Vector2d& d = straight.direction;
    if (std::fabs(d.x) < kernelEpsilon && std::fabs(d.y) < kernelEpsilon) {
        KLOG_ERROR(applyOp, "Direction of the given straight is invalid");
        return false;
    }
    intervals.clear();
    // Both sets are members and outlive a call; without this, parameters of an earlier run would
    // mix with the new ones.
    found.reset(eps);
    repeated.reset(eps);

    for (const HalfEdge2d* h : polygon->getHalfEdges()) {
        if (!h || !h->getStart() || !h->getEnd()) continue;
        const GmBoundedStraight2d side(h->getStart()->getPoint(), h->getEnd()->getPoint());
        const EdgeOnLine hit = meetEdge(o, d, side, kernelEpsilon);
        if (hit.kind == EdgeOnLine::NoDirection) {
            KLOG_ERROR(applyOp, "Directional vector of identical straights is equal to the zero vector");
            intervals.clear();
            return false;
        }
        enterMeeting(hit, found, repeated);
    }

    // Every neighbour pair whose middle lies in or on the polygon.
    const std::vector<double>& values = found.values();
    // Writing i + 1 < size() keeps an empty set from wrapping an unsigned size() - 1. With
    // parameters 0, 2 and 5 the middles 1 and 3.5 are tested, since a line can leave a concave
    // polygon and enter it again.
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
        const double a = values[i], b = values[i + 1];
        const double m = (a + b) / 2.0;
        if (polygon->isPointInside(Point2d(o.x + m * d.x, o.y + m * d.y), kernelEpsilon))
            intervals.emplace_back(a, b);
    }
    // A repeated parameter that no piece ends at exactly is a touching point.
    for (double r : repeated.values()) {
        // A parameter 3 repeated at a grazed corner becomes [3, 3], but adds nothing when a piece
        // such as [3, 7] exists.
        bool ends = false;
        for (const Interval& i : intervals)
            if (i.min == r || i.max == r) ends = true;
        if (!ends) intervals.emplace_back(r, r);
    }
    return true;
}

} // namespace Kelvo
