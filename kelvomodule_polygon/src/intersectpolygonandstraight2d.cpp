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
// Below this the line and an edge count as parallel.
constexpr double crossingLimit = 1e-9;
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
    found.reset(eps);
    repeated.reset(eps);
    const auto add = [this](double v) {
        if (!found.insert(v)) repeated.insert(v);
    };

    for (const HalfEdge2d* h : polygon->getHalfEdges()) {
        if (!h || !h->getStart() || !h->getEnd()) continue;
        const GmBoundedStraight2d side(h->getStart()->getPoint(), h->getEnd()->getPoint());
        const Point2d& e0 = side.origin;
        const Vector2d& e = side.direction;
        const double length = side.length;
        const double det = d.y * e.x - d.x * e.y;
        if (std::fabs(det) >= crossingLimit) {
            const double s = ((o.x - e0.x) * e.y - (o.y - e0.y) * e.x) / det;
            double t = ((o.x - e0.x) * d.y - (o.y - e0.y) * d.x) / det;
            if (std::fabs(t) < kernelEpsilon) t = 0.0;
            if (std::fabs(t - length) < kernelEpsilon) t = length;
            if (t >= 0.0 && t <= length) add(s);
        } else if (std::fabs(d.y * (o.x - e0.x) - d.x * (o.y - e0.y)) < kernelEpsilon) {
            // The edge lies on the line: both its ends are parameters.
            double atStart = 0.0, atEnd = 0.0;
            if (std::fabs(d.x) > kernelEpsilon) {
                atStart = (e0.x - o.x) / d.x;
                atEnd = (side.end.x - o.x) / d.x;
            } else if (std::fabs(d.y) > kernelEpsilon) {
                atStart = (e0.y - o.y) / d.y;
                atEnd = (side.end.y - o.y) / d.y;
            } else {
                KLOG_ERROR(applyOp, "Directional vector of identical straights is equal to the zero vector");
                intervals.clear();
                return false;
            }
            add(atStart);
            add(atEnd);
        }
    }

    // Every neighbour pair whose middle lies in or on the polygon.
    const std::vector<double>& values = found.values();
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
        const double a = values[i], b = values[i + 1];
        const double m = (a + b) / 2.0;
        if (polygon->isPointInside(Point2d(o.x + m * d.x, o.y + m * d.y), kernelEpsilon))
            intervals.emplace_back(a, b);
    }
    // A repeated parameter that no piece ends at exactly is a touching point.
    for (double r : repeated.values()) {
        bool ends = false;
        for (const Interval& i : intervals)
            if (i.min == r || i.max == r) ends = true;
        if (!ends) intervals.emplace_back(r, r);
    }
    return true;
}

} // namespace Kelvo
