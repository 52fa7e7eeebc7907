// Intersects two planar polygons in space and collects the pieces as records in a newest-first
// list. If the planes cut in a line, `apply` first records overlaps of edges lying along that
// line, then finds the stretches of the line inside each polygon and records where they overlap.
// If the planes coincide within eps, both polygons are flattened, handed to the 2-D action, and
// its pieces are mapped back into space. Parameters on the cut line are the common currency of the
// first path. The interval and parameter containers are members refilled on each run, while
// results pile up until `reset`.
#define KELVO_SOURCE "intersectplanarpolygons"

#include "intersectplanarpolygons.h"

#include "intersectpolygon2d.h"
#include "kelvolog.h"
#include "polygon.h"
#include "polygon2dns.h"
#include "polygonmoduletypes.h"
#include "polyline.h"
#include "polyline2d.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace Kelvo {

KELVO_POLYGON_CLASS_DEF(IntersectPlanarPolygons)

namespace {

const char* const applyOp = "Kelvo::IntersectPlanarPolygons::apply";
const char* const intervalsOp = "Kelvo::IntersectPlanarPolygons::calculateIntersectionIntervals2d";
const char* const samePlaneOp = "Kelvo::IntersectPlanarPolygons::handlePolygonsInSamePlane";
const char* const colinearOp = "Kelvo::IntersectPlanarPolygons::areStraightsColinear";

// A crossing this close to an edge end lies at the end; the tolerance of
// the point test and of dropping point intervals.
constexpr double planeLimit = 1e-9;
// An overlap of two intervals shorter than this is a point.
constexpr double pointOverlap = 1e6 * kernelEpsilon;
// Two overlap lengths closer than this are one: the overlap is a whole edge.
constexpr double wholeEdge = 100.0 * kernelEpsilon;
// Squared distance under which a piece's ends lie on a shared edge's ends.
constexpr double sharedEdgeDistance2 = 1e-12;

// Turns a line parameter back into a point in space. It must be given the same line the parameter
// was computed on.
Point3d pointOn(const GmStraight& line, double t) { return line.origin + line.direction * t; }

// The point lies on the line: its squared distance to its foot there.
bool touchesLine(const GmStraight& line, const Point3d& p) {
    // The squared distance is compared with kernelEpsilon, so the distance accepted is the square
    // root of kernelEpsilon.
    Point3d foot;
    double t = 0.0;
    line.projectPoint(p, foot, t);
    return (p - foot).squaredLength() < kernelEpsilon;
}

double snapped(double d) { return std::fabs(d) < kernelEpsilon ? 0.0 : d; }

bool nearEnd(const Point3d& a, const Point3d& b) {
    // Coordinate differences below kernelEpsilon count as exactly zero. The limit is a squared
    // one: points 5e-7 apart give at most 2.5e-13, below 1e-12, and count as the same end.
    const double dx = snapped(a.x - b.x), dy = snapped(a.y - b.y), dz = snapped(a.z - b.z);
    return dx * dx + dy * dy + dz * dz < sharedEdgeDistance2;
}

} // namespace

IntersectPlanarPolygons::IntersectPlanarPolygons(Polygon* p1, Polygon* p2, double tolerance, double angleTolerance)
    : polygon1(p1), polygon2(p2), eps(tolerance), colinearEps(angleTolerance) {}

IntersectPlanarPolygons::~IntersectPlanarPolygons() {
    polygon1 = nullptr;
    polygon2 = nullptr;
}

// Gives back the results and forgets the polygons, so `apply` fails afterwards for as long as they
// are null.
void IntersectPlanarPolygons::reset() {
    polygon1 = nullptr;
    polygon2 = nullptr;
    intersections.release();
}

void IntersectPlanarPolygons::print(std::ostream& os) const {
    // Shows the address of the newest record, not the records themselves.
    printIntersectionAction(os, polygon1, polygon2, eps, getIntersections());
}

// True means the calculation went through, even when the polygons do not meet; look at the result
// list to tell. The entity argument is ignored. After false the list can still hold edge overlaps
// recorded before the failure.
bool IntersectPlanarPolygons::apply(const Entity*) {
    IndentGuard guard;
    if (!polygon1) {
        KLOG_ERROR(applyOp, "IntersectPlanarPolygons::apply( const Polygon * , ...) : "
                                << "first polygon is NULL");
        return false;
    }
    if (!polygon2) {
        KLOG_ERROR(applyOp, "IntersectPlanarPolygons::apply( const Polygon * , ...) : "
                                << "second polygon is NULL");
        return false;
    }
    const GmPlane plane1 = polygon1->getPlane();
    const GmPlane plane2 = polygon2->getPlane();
    GmStraight line;
    bool cut = false;
    // The return value reports failure; `cut` tells whether the planes have a line in common.
    if (!plane_plane_int(plane1, plane2, line, cut)) {
        KLOG_ERROR(applyOp, "Something went wrong with the plane / plane intersection");
        return false;
    }
    if (cut) {
        // Must come before the early return on empty intervals1: `intervalsInPlane` leaves out
        // edges along the line, so overlaps between such edges are recorded only here.
        addEdgeOverlaps(line);
        if (!intervalsInPlane(polygon1, plane1, line, intervals1)) {
            KLOG_ERROR(applyOp, "apply( const Polygon *,...) : "
                                    << "something went wrong during the intersection interval "
                                    << "calculation for the intersection interval of polygon1");
            return false;
        }
        // With no stretch of the line in polygon 1 there is nothing to overlap, so polygon 2 need
        // not be examined.
        if (intervals1.empty()) return true;
        if (!intervalsInPlane(polygon2, plane2, line, intervals2)) {
            KLOG_ERROR(applyOp, "apply( const Polygon *,...) : "
                                    << "something went wrong during the intersection interval "
                                    << "calculation for the intersection interval of polygon2");
            return false;
        }
        if (!intervals2.empty()) overlapIntervals(line);
        return true;
    }
    const double d1 = plane1.dist;
    // The same plane with its normal reversed has a distance of opposite sign. Distances 2 and -2
    // with opposite normals are therefore compared as 2 and 2.
    const double d2 = plane1.norm.isAntiParallel(plane2.norm, 1e-9) ? -plane2.dist : plane2.dist;
    // Parallel planes farther apart than eps do not meet.
    if (std::fabs(d1 - d2) > eps) return true;
    // Everything is flattened into plane1, so the results lie in it even if plane2 is up to eps
    // away.
    if (!handlePolygonsInSamePlane(plane1).isSuccessful()) {
        KLOG_ERROR(applyOp, "An error occured during the claculation of the"
                                << "intersection of polygons, lying in one plane");
        return false;
    }
    return true;
}

bool IntersectPlanarPolygons::hasPartnerInPair(const HalfEdge* h) const {
    // A broken ring is cut off after as many steps as there are half-edges.
    const HalfEdge* p = h->getPartner();
    // Follows the partner ring from h until it closes, without testing h itself. A hit means the
    // edge is shared within the pair, so `addEdgeOverlaps` does not report it as an intersection.
    for (int steps = 0; p && p != h && steps < HalfEdge::liveCount; ++steps, p = p->getPartner())
        if (isChildOf(p, polygon1) || isChildOf(p, polygon2)) return true;
    return false;
}

bool IntersectPlanarPolygons::areStraightsColinear(const GmBoundedStraight& edge, const GmStraight& line) const {
    if (!edge.valid) {
        KLOG_ERROR(colinearOp, "Straight 1 is not valid");
        return false;
    }
    if (!line.valid) {
        KLOG_ERROR(colinearOp, "Straight 2 is not valid");
        return false;
    }
    // Direction alone would also accept an edge running beside the line, so both ends must
    // additionally lie within eps of it. The edge may run either way along the line.
    if (!edge.direction.isParallel(line.direction, colinearEps) &&
        !edge.direction.isAntiParallel(line.direction, colinearEps))
        return false;
    for (const Point3d* p : {&edge.origin, &edge.end}) {
        Point3d foot;
        double t = 0.0;
        line.projectPoint(*p, foot, t);
        if (distance(*p, foot) > eps) return false;
    }
    return true;
}

void IntersectPlanarPolygons::addEdgeOverlaps(const GmStraight& line) {
    edgeRanges.clear();
    for (const Polygon* polygon : {polygon1, polygon2}) {
        for (const HalfEdge* h : polygon->getHalfEdges()) {
            if (!h || !h->getStart() || !h->getEnd() || hasPartnerInPair(h)) continue;
            const GmBoundedStraight edge(h->getStart()->point, h->getEnd()->point);
            if (!areStraightsColinear(edge, line)) continue;
            // Stricter than the eps test before it: at least one end must practically touch the
            // line.
            if (!touchesLine(line, edge.origin) && !touchesLine(line, edge.end)) continue;
            double a = 0.0, b = 0.0;
            line.getParameter(edge.origin, a);
            line.getParameter(edge.end, b);
            // An edge may run against the line, so its two parameters are put in order here; the
            // overlap arithmetic below relies on min <= max.
            edgeRanges.emplace_back(std::min(a, b), std::max(a, b));
        }
    }
    // Every pair once, edges of one polygon alike.
    for (std::size_t i = 0; i < edgeRanges.size(); ++i) {
        for (std::size_t k = i + 1; k < edgeRanges.size(); ++k) {
            const Interval& e = edgeRanges[i];
            const Interval& f = edgeRanges[k];
            const double lo = std::max(e.min, f.min);
            const double hi = std::min(e.max, f.max);
            // Ranges that are apart or only touch are dropped: [0, 2] and [2, 5] overlap by 0.
            if (hi - lo < kernelEpsilon) continue;
            const double overlap = hi - lo;
            // Ranges [0, 4] and [1, 3] overlap by 2, the full length of the second, so the edge is
            // fully embedded. Ranges [0, 4] and [3, 6] overlap by 1, less than either length, so
            // it is partial.
            const bool whole = std::fabs(overlap - (e.max - e.min)) < wholeEdge ||
                               std::fabs(overlap - (f.max - f.min)) < wholeEdge;
            addSegment(pointOn(line, lo), pointOn(line, hi), whole ? FULLY_EMBEDDED_EDGE : PARTIALLY_EMBEDDED_EDGE);
        }
    }
}

bool IntersectPlanarPolygons::calculateIntersectionIntervals2d(const Polygon* polygon, const GmStraight& line,
                                                               std::vector<Interval>& intervals) {
    if (!polygon) {
        KLOG_ERROR(intervalsOp, "No polygon given");
        return false;
    }
    // Works out the plane for callers that have none; `apply` already has both planes and calls
    // `intervalsInPlane` directly.
    return intervalsInPlane(polygon, polygon->getPlane(), line, intervals);
}

bool IntersectPlanarPolygons::intervalsInPlane(const Polygon* polygon, const GmPlane& plane, const GmStraight& line,
                                               std::vector<Interval>& intervals) {
    // The two parameter sets serve both polygons in turn, so they are emptied here and only
    // `intervals` outlasts the call.
    intervals.clear();
    found.reset(eps);
    repeated.reset(eps);
    // The line lies in the plane, so a parameter names the same point in
    // the plane and in space.
    const GmStraight2d flat = plane.projectStraight(line);
    const Point2d& o = flat.origin;
    const Vector2d& d = flat.direction;
    const Polygon* other = polygon == polygon1 ? polygon2 : polygon1;

    for (const HalfEdge* h : polygon->getHalfEdges()) {
        if (!h || !h->getStart() || !h->getEnd()) continue;
        // An edge shared with the other polygon gives no crossing, just as its corners give none
        // further down.
        if (h->getPartner() && isChildOf(h->getPartner(), other)) continue;
        const GmBoundedStraight edge(h->getStart()->point, h->getEnd()->point);
        // Edges along the line are the edge overlaps' business.
        if (edge.areColinear(line, colinearEps, eps)) continue;
        // Edges at a corner the polygons share give no crossing.
        if (isCornerOf(h->getStart(), other) || isCornerOf(h->getEnd(), other)) continue;
        const EdgeOnLine hit = meetEdge(o, d, plane.projectBoundedStraight(edge), planeLimit);
        if (hit.kind == EdgeOnLine::NoDirection) {
            KLOG_ERROR(intervalsOp, "IntersectPlanarPolygons::calculateIntersectionIntervals2d ( const Polygon *... "
                                        << "directional vector of identical straights is equal to the zero vector");
            return false;
        }
        // A crossing at a corner is found by both edges that meet there, so its value lands in
        // `repeated` as well. This is how corner hits are told from plain crossings.
        enterMeeting(hit, found, repeated);
    }

    // Point intervals of repeated values first; pieces ending at one of
    // them take their place.
    for (double r : repeated.values()) intervals.emplace_back(r, r);
    const std::vector<double>& values = found.values();
    // Away from corners the line enters and leaves in turn, so ascending values pair up: 1, 3, 5,
    // 8 give [1, 3] and [5, 8]. A last value without a partner is ignored.
    for (std::size_t i = 0; i + 1 < values.size();) {
        const double a = values[i], b = values[i + 1];
        if (!repeated.contains(a) && !repeated.contains(b)) {
            intervals.emplace_back(a, b);
            i += 2;
            continue;
        }
        // At a corner the line may pass through or just touch, so pairing is unreliable and the
        // midpoint decides. With values 1, 3, 5 and a touched corner at 1, the midpoint 2 is
        // outside; stepping on by one then pairs 3 with 5, and [1, 1] stays as a point.
        if (!polygon->isPointInside(pointOn(line, (a + b) / 2.0), planeLimit)) {
            ++i;
            continue;
        }
        // A line through two opposite corners at 0 and 2 starts with the points [0, 0] and [2, 2].
        // The midpoint 1 is inside, so both are removed and [0, 2] replaces them. Longer intervals
        // are untouched.
        intervals.erase(std::remove_if(intervals.begin(), intervals.end(),
                                       [a, b](const Interval& k) {
                                           return k.max - k.min < kernelEpsilon &&
                                                  (std::fabs(k.min - a) < planeLimit || std::fabs(k.min - b) < planeLimit);
                                       }),
                        intervals.end());
        intervals.emplace_back(a, b);
        i += 2;
    }
    return true;
}

void IntersectPlanarPolygons::overlapIntervals(const GmStraight& line) {
    for (const Interval& a : intervals1) {
        for (const Interval& b : intervals2) {
            // Intervals [1, 5] and [3, 8] give the piece from 3 to 5. Intervals [1, 5] and [5, 9]
            // give lo = hi = 5, which is a point result.
            if (a.min <= b.max && b.min <= a.max) {
                const double lo = std::max(a.min, b.min);
                const double hi = std::min(a.max, b.max);
                if (hi - lo < pointOverlap) {
                    addPointResult(pointOn(line, lo));
                    continue;
                }
                const Point3d from = pointOn(line, lo), to = pointOn(line, hi);
                // A piece that coincides with an edge polygon 1 shares is no intersection of its
                // own and is left out.
                if (!isOnSharedEdgeOfPolygon1(from, to)) addSegment(from, to, NORMAL_INTERSECTION);
            } else if (std::fabs(a.min - b.max) < kernelEpsilon) {
                // A gap smaller than kernelEpsilon still counts as touching, so rounding does not
                // lose the contact point.
                addPointResult(pointOn(line, a.min));
            } else if (std::fabs(a.max - b.min) < kernelEpsilon) {
                addPointResult(pointOn(line, a.max));
            }
        }
    }
}

void IntersectPlanarPolygons::addPointResult(const Point3d& p) {
    // Looks for the corner of polygon 1 at p; the first one within eps decides. A point that is no
    // corner, or a corner polygon 2 does not use, is recorded.
    for (const HalfEdge* h : polygon1->getHalfEdges()) {
        if (!h || !h->getStart() || distance(h->getStart()->point, p) >= eps) continue;
        // The polygons only meet at a common corner.
        if (isCornerOf(h->getStart(), polygon2)) return;
        break;
    }
    // A point is stored as a polyline with two equal ends, which the scene output draws as a
    // sphere.
    addSegment(p, p, NORMAL_INTERSECTION);
}

void IntersectPlanarPolygons::addSegment(const Point3d& from, const Point3d& to, int type) {
    PolyLine* line = new PolyLine(new Coordinate3d(from), new Coordinate3d(to));
    // The record takes a reference of the polyline and the list one of the record, so releasing
    // the list is what gives both back.
    intersections.pushFront(new PolygonPolygonInt(polygon1, polygon2, line, type));
}

bool IntersectPlanarPolygons::isOnSharedEdgeOfPolygon1(const Point3d& from, const Point3d& to) const {
    for (const HalfEdge* h : polygon1->getHalfEdges()) {
        if (!h || !h->getPartner() || !h->getStart() || !h->getEnd()) continue;
        const Point3d& s = h->getStart()->point;
        const Point3d& e = h->getEnd()->point;
        // Both ends must match, in either direction; a piece covering only part of the edge does
        // not count. Having a partner is enough here, whichever polygon the partner belongs to.
        if ((nearEnd(from, s) && nearEnd(to, e)) || (nearEnd(from, e) && nearEnd(to, s))) return true;
    }
    return false;
}

Result IntersectPlanarPolygons::handlePolygonsInSamePlane(const GmPlane& plane) {
    if (!polygon1 || !polygon2) {
        KLOG_ERROR(samePlaneOp, "One or more polygons are NULL");
        return Result(PARAMETER_IS_NULL);
    }
    // A corner object of both polygons gets one 2-D corner, so that shared
    // corners and edges stay shared in the plane.
    std::unordered_map<const Coordinate3d*, Coordinate2d*> flatOf;
    Coordinate2dList corners1, corners2;
    for (const Coordinate3d* c : Polygon::getCoordinates(polygon1)) {
        if (!c) continue;
        Coordinate2d* flat = new Coordinate2d(plane.getPlaneCoordinates(c->point));
        flatOf.emplace(c, flat);
        corners1.push_back(flat);
    }
    for (const Coordinate3d* c : Polygon::getCoordinates(polygon2)) {
        if (!c) continue;
        // Sharing is decided by the coordinate object, not by position: two separate coordinates
        // at the same place get separate 2-D corners.
        const auto known = flatOf.find(c);
        corners2.push_back(known != flatOf.end() ? known->second
                                                 : new Coordinate2d(plane.getPlaneCoordinates(c->point)));
    }
    Polygon2dNs* flat1 = new Polygon2dNs(corners1);
    // The 2-D records do not own the flat polygons, so these are held until the function returns.
    // Being declared before `inPlane`, the holders are also destroyed after it.
    EntityRef holdFlat1(flat1);
    Polygon2dNs* flat2 = new Polygon2dNs(corners2);
    EntityRef holdFlat2(flat2);

    IntersectPolygon2d inPlane(flat1, flat2, eps);
    if (!inPlane.apply()) {
        KLOG_ERROR(samePlaneOp, "Something went wrong during the IntersectPolygon2d action");
        return Result(ERROR);
    }
    std::vector<Point3d> points;
    const std::size_t bound = static_cast<std::size_t>(Polygon2dPolygon2dInt::liveCount);
    std::size_t walked = 0;
    for (const Polygon2dPolygon2dInt* r = inPlane.getIntersections(); r && walked < bound; r = r->next, ++walked) {
        if (!r->getPolyLine()) continue;
        points.clear();
        // Maps plane coordinates back into space. With root (0, 0, 2) and dir1 and dir2 along x
        // and y, the flat point (3, 4) becomes (3, 4, 2).
        for (const Coordinate2d* c : r->getPolyLine()->getCoordinates())
            points.push_back(plane.root + plane.dir1 * c->getPoint().x + plane.dir2 * c->getPoint().y);
        // The new record names the polygons in space, not the flat ones, and keeps the type found
        // in the plane. Reading from the head and pushing in front reverses the order: C, B, A
        // arrives as A, B, C.
        intersections.pushFront(new PolygonPolygonInt(polygon1, polygon2, new PolyLine(points), r->type));
    }
    // The points have been copied into new polylines, so the 2-D records are no longer needed.
    inPlane.releaseIntersections();
    return Result(SUCCESSFUL);
}

} // namespace Kelvo
