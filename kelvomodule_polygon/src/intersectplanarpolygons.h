// The intersection of two planar polygons in space.
#ifndef KELVO_INTERSECTPLANARPOLYGONS_H
#define KELVO_INTERSECTPLANARPOLYGONS_H

#include "action.h"
#include "gmplane.h"
#include "intersectionrecords.h"
#include "intersectionsupport.h"
#include "result.h"

#include <iosfwd>
#include <vector>

namespace Kelvo {

class HalfEdge;
class Polygon;

// Set `polygon1`, `polygon2`, `eps` and `colinearEps`, apply, then walk the
// records from `getIntersections` along `next`, newest first. Planes that
// cut give pieces of their common line inside both polygons (type 5) in
// front of overlaps of polygon edges on that line (types 0 and 1); planes
// within `eps` of each other are intersected in polygon 1's plane and keep
// the 2-D kinds (0 to 6), the first 2-D polyline's record first; planes
// farther apart give nothing.
// Owns: one reference of every record of its result list; apply puts new
// records in front of what the list holds.
// Refers to: `polygon1`, `polygon2` (not owned).
// `reset`, `releaseIntersections` and the destructor give the list's
// references back; a failed apply keeps the records it made.
// Meant to be run for many polygon pairs: its working lists are kept from
// call to call.
class IntersectPlanarPolygons : public Action {
    KELVO_CLASS(IntersectPlanarPolygons)
public:
    IntersectPlanarPolygons() = default;
    IntersectPlanarPolygons(Polygon* polygon1, Polygon* polygon2, double eps, double colinearEps);
    IntersectPlanarPolygons(const IntersectPlanarPolygons&) = delete;
    IntersectPlanarPolygons& operator=(const IntersectPlanarPolygons&) = delete;
    ~IntersectPlanarPolygons() override;

    // True when the intersection was computed (the list may have gained
    // nothing); false with an ERROR line on bad input or a failed step.
    // The entity is not used.
    bool apply(const Entity* entity = nullptr) override;
    // Clears both polygons and releases the result list.
    void reset() override;
    void print(std::ostream& os) const override;

    // The pieces of `line` (which lies in the polygon's plane) inside or on
    // the polygon, as parameter intervals: point intervals of repeated
    // crossings first, then the pieces in ascending order.
    bool calculateIntersectionIntervals2d(const Polygon* polygon, const GmStraight& line,
                                          std::vector<Interval>& intervals);
    // Intersects the polygons in the coordinates of `plane` (polygon 1's)
    // and puts the results, lifted back into space, in front of the list.
    Result handlePolygonsInSamePlane(const GmPlane& plane);
    // Parallel within `colinearEps` and both ends of the edge within `eps`
    // of the line.
    bool areStraightsColinear(const GmBoundedStraight& edge, const GmStraight& line) const;

    PolygonPolygonInt* getIntersections() const { return intersections.head(); }
    // Gives back the list's references; records nobody else holds die.
    void releaseIntersections() { intersections.release(); }

    Polygon* polygon1 = nullptr;
    Polygon* polygon2 = nullptr;
    // Distance tolerance: plane distance, distance from the line, parameter
    // tolerance, corner proximity, and the 2-D tolerance.
    double eps = 0.0;
    // Direction tolerance of the collinearity tests (product form).
    double colinearEps = 0.0;

private:
    bool intervalsInPlane(const Polygon* polygon, const GmPlane& plane, const GmStraight& line,
                          std::vector<Interval>& intervals);
    void addEdgeOverlaps(const GmStraight& line);
    // Any other member of the half-edge's partner ring belongs to one of
    // the two polygons.
    bool hasPartnerInPair(const HalfEdge* h) const;
    void overlapIntervals(const GmStraight& line);
    void addPointResult(const Point3d& p);
    void addSegment(const Point3d& from, const Point3d& to, int type);
    bool isOnSharedEdgeOfPolygon1(const Point3d& from, const Point3d& to) const;

    IntersectionList<PolygonPolygonInt> intersections;

    // Working data of one apply, kept for the next.
    std::vector<Interval> edgeRanges;
    std::vector<Interval> intervals1;
    std::vector<Interval> intervals2;
    ParameterSet found;
    ParameterSet repeated;
};

} // namespace Kelvo

#endif
