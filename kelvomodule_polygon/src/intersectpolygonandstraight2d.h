// The parts of an unbounded 2-D line that lie inside or on a 2-D polygon.
#ifndef KELVO_INTERSECTPOLYGONANDSTRAIGHT2D_H
#define KELVO_INTERSECTPOLYGONANDSTRAIGHT2D_H

#include "action.h"
#include "gmstraight.h"
#include "intersectionsupport.h"

#include <vector>

namespace Kelvo {

class Polygon2d;

// Set `polygon`, `straight` and `eps`, apply, then read `intervals`: ranges
// of the line parameter (the signed distance from the line's origin along
// its unit direction), the pieces inside the polygon in ascending order,
// followed by the point intervals of repeated parameters (a vertex the line
// passes, the ends of an edge along it) that no piece ends at.
// Refers to: `polygon` (not owned). Holds no references.
class IntersectPolygonAndStraight2d : public Action {
    KELVO_CLASS(IntersectPolygonAndStraight2d)
public:
    IntersectPolygonAndStraight2d() = default;
    IntersectPolygonAndStraight2d(Polygon2d* polygon, const GmStraight2d& straight, double eps);
    ~IntersectPolygonAndStraight2d() override;

    // False, with an ERROR line, for a missing polygon or a zero direction
    // (intervals left as they were) and for a failure on the way (intervals
    // empty). The entity is not used.
    bool apply(const Entity* entity = nullptr) override;
    // Clears the polygon, the direction and the intervals; eps stays.
    void reset() override;

    Polygon2d* polygon = nullptr;
    GmStraight2d straight;
    // Parameters closer than this count as one.
    double eps = 0.0;
    std::vector<Interval> intervals;

private:
    // Parameters found once, and those found again.
    ParameterSet found;
    ParameterSet repeated;
};

} // namespace Kelvo

#endif
