// Small helpers shared by the polygon intersection actions: a set of line
// parameters with a tolerance, and membership tests through the entity
// graph's parent links.
#ifndef KELVO_INTERSECTIONSUPPORT_H
#define KELVO_INTERSECTIONSUPPORT_H

#include "baseentity.h"
#include "gmstraight.h"
#include "kelvolog.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

namespace Kelvo {

// Ascending parameters in which values closer than `eps` count as one: a
// value within eps of any member is that member, and the member inserted
// first stays. A tolerance comparison is no strict weak order, so this is a
// sorted vector rather than a std::set with such a comparator. Values that
// are not numbers are never stored.
class ParameterSet {
public:
    void reset(double tolerance) {
        eps = tolerance;
        items.clear();
    }

    bool contains(double v) const {
        const auto at = std::lower_bound(items.begin(), items.end(), v);
        // Members within eps lie next to each other around v, so its two
        // neighbours decide.
        if (at != items.end() && near(*at, v)) return true;
        return at != items.begin() && near(*(at - 1), v);
    }

    // False (and nothing stored) when a member is within eps.
    bool insert(double v) {
        if (std::isnan(v) || contains(v)) return false;
        items.insert(std::lower_bound(items.begin(), items.end(), v), v);
        return true;
    }

    const std::vector<double>& values() const { return items; }

private:
    bool near(double a, double b) const { return a == b || std::fabs(a - b) < eps; }

    double eps = 0.0;
    std::vector<double> items;
};

// How an edge meets the line o + s * d (d a unit direction) in the plane.
struct EdgeOnLine {
    enum Kind { Misses, Crosses, Along, NoDirection };
    Kind kind = Misses;
    // Crosses: the line parameter of the crossing. Along: of the edge's
    // start; `atEnd` of its end.
    double at = 0.0;
    double atEnd = 0.0;
};

// A crossing counts where the edge's own parameter lies in [0, length],
// after snapping to an end within `tolerance`; an edge parallel to the line
// lies on it when its start is within `tolerance` (in the cross product).
inline EdgeOnLine meetEdge(const Point2d& o, const Vector2d& d, const GmBoundedStraight2d& edge, double tolerance) {
    // Below this the line and the edge count as parallel.
    constexpr double crossingLimit = 1e-9;
    const Point2d& e0 = edge.origin;
    const Vector2d& e = edge.direction;
    EdgeOnLine hit;
    const double det = e.x * d.y - e.y * d.x;
    if (std::fabs(det) >= crossingLimit) {
        double t = ((o.x - e0.x) * d.y - (o.y - e0.y) * d.x) / det;
        if (std::fabs(t) < tolerance) t = 0.0;
        if (std::fabs(t - edge.length) < tolerance) t = edge.length;
        if (t >= 0.0 && t <= edge.length) {
            hit.kind = EdgeOnLine::Crosses;
            hit.at = ((o.x - e0.x) * e.y - (o.y - e0.y) * e.x) / det;
        }
        return hit;
    }
    if (std::fabs(d.y * (o.x - e0.x) - d.x * (o.y - e0.y)) >= tolerance) return hit;
    if (std::fabs(d.x) > kernelEpsilon) {
        hit.at = (e0.x - o.x) / d.x;
        hit.atEnd = (edge.end.x - o.x) / d.x;
    } else if (std::fabs(d.y) > kernelEpsilon) {
        hit.at = (e0.y - o.y) / d.y;
        hit.atEnd = (edge.end.y - o.y) / d.y;
    } else {
        hit.kind = EdgeOnLine::NoDirection;
        return hit;
    }
    hit.kind = EdgeOnLine::Along;
    return hit;
}

// Enters the line parameters where the edge meets the line into `found`:
// the crossing, or both ends of an edge along the line. A value found
// before (a corner two edges share) goes into `repeated` too.
inline void enterMeeting(const EdgeOnLine& hit, ParameterSet& found, ParameterSet& repeated) {
    const auto add = [&found, &repeated](double v) {
        if (!found.insert(v)) repeated.insert(v);
    };
    if (hit.kind == EdgeOnLine::Crosses) add(hit.at);
    if (hit.kind == EdgeOnLine::Along) {
        add(hit.at);
        add(hit.atEnd);
    }
}

// True when `child` is one of `parent`'s children (a half-edge of a
// polygon, a coordinate of a half-edge).
inline bool isChildOf(const BaseEntity* child, const BaseEntity* parent) {
    if (!child || !parent) return false;
    const BaseEntityList& parents = child->getParentList();
    return std::find(parents.begin(), parents.end(), parent) != parents.end();
}

// True when one of the half-edges at the coordinate belongs to the polygon:
// the polygon uses the coordinate as a corner.
inline bool isCornerOf(const BaseEntity* coordinate, const BaseEntity* polygon) {
    if (!coordinate || !polygon) return false;
    for (const BaseEntity* halfEdge : coordinate->getParentList())
        if (isChildOf(halfEdge, polygon)) return true;
    return false;
}

// Gives back the reference of every entry still in a working list of
// entities when it goes out of scope.
template <class T>
class ReleaseOnExit {
public:
    explicit ReleaseOnExit(std::vector<T*>& held) : list(held) {}
    ReleaseOnExit(const ReleaseOnExit&) = delete;
    ReleaseOnExit& operator=(const ReleaseOnExit&) = delete;
    ~ReleaseOnExit() {
        for (T* e : list) e->unref();
        list.clear();
    }

private:
    std::vector<T*>& list;
};

// One line of Inventor or print text.
inline void writeLine(std::ostream& os, const char* text) {
    os << text;
    endLine(os);
}

// The print of an intersection action: both polygons, the tolerance and the
// head of the result list.
inline void printIntersectionAction(std::ostream& os, const Base* polygon1, const Base* polygon2, double eps,
                                    const void* intersections) {
    if (!polygon1 || !polygon2) {
        os << "No polygons at hand";
        endLine(os);
        return;
    }
    os << "Polygon1:\n";
    polygon1->print(os);
    os << "\nPolygon2:\n";
    polygon2->print(os);
    os << "\n------------------\nAre intersecting: "
       << "\nEpsilon: " << eps << "PolygonIntersection:\n"
       << intersections;
    endLine(os);
}

} // namespace Kelvo

#endif
