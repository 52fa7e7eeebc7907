// The intersection of two polygons of one plane, given in its coordinates.
#ifndef KELVO_INTERSECTPOLYGON2D_H
#define KELVO_INTERSECTPOLYGON2D_H

#include "action.h"
#include "intersectionrecords.h"
#include "result.h"

#include <iosfwd>
#include <vector>

namespace Kelvo {

class Point2d;
class Polygon2d;
class PolyLine2d;
class PolyLineSegment2d;

// Set `polygon1`, `polygon2` and `eps`, apply, then walk the records from
// `getIntersections` along `next`: the pieces of each polygon's boundary
// that lie in or on the other, chained into polylines, each with its kind.
// Owns: one reference of every record of its result list.
// Refers to: `polygon1`, `polygon2` (not owned).
// A new apply, `reset`, `releaseIntersections` and the destructor give the
// list's references back.
class IntersectPolygon2d : public Action {
    KELVO_CLASS(IntersectPolygon2d)
public:
    // Working lists: each entry holds one reference, given back by whoever
    // takes the entry out.
    using SegmentList = std::vector<PolyLineSegment2d*>;
    using PolyLineList = std::vector<PolyLine2d*>;

    IntersectPolygon2d() = default;
    IntersectPolygon2d(Polygon2d* polygon1, Polygon2d* polygon2, double eps);
    IntersectPolygon2d(const IntersectPolygon2d&) = delete;
    IntersectPolygon2d& operator=(const IntersectPolygon2d&) = delete;
    ~IntersectPolygon2d() override;

    // False with an ERROR line when a polygon is missing (the list stays) or
    // a step fails (the list is empty). The entity is not used.
    bool apply(const Entity* entity = nullptr) override;
    // Clears both polygons and releases the result list.
    void reset() override;
    void print(std::ostream& os) const override;

    // Puts the pieces of a's edges that lie in or on b in front of the list:
    // b's pieces of a's last edge first, each edge's pieces in line order.
    Result calculateIntersectionSegments(Polygon2d* a, Polygon2d* b, SegmentList& segments);
    // Chains the segments into polylines and splits polylines that pass
    // twice through one point. Takes every segment out of the list (into a
    // polyline, or released as a duplicate); `polyLines` must be empty.
    Result buildPolyLines(SegmentList& segments, PolyLineList& polyLines);

    Polygon2dPolygon2dInt* getIntersections() const { return intersections.head(); }
    // Gives back the list's references; records nobody else holds die.
    void releaseIntersections() { intersections.release(); }

    Polygon2d* polygon1 = nullptr;
    Polygon2d* polygon2 = nullptr;
    // Parameter tolerance of the line tests and distance of the shared
    // corner test.
    double eps = 0.0;

private:
    // A corner of polygon 1 near p that polygon 2 uses too.
    bool isSharedVertex(const Point2d& p) const;
    // The splitting pass's step for the polyline at `index`.
    void splitPolyLine(PolyLineList& polyLines, std::size_t index) const;
    // The debug scene of both polygons written when a polyline touches
    // itself.
    void writeSelfTouchFile() const;
    // The kind of one polyline; `areaType` caches the kind of the polylines
    // of several segments (-1 until known).
    int typeOf(PolyLine2d* polyLine, int& areaType) const;
    // The kind that every polyline of several segments of this pair gets.
    int areaOverlapType() const;

    IntersectionList<Polygon2dPolygon2dInt> intersections;
};

} // namespace Kelvo

#endif
