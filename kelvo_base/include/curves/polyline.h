// The concrete 3-D polyline of the system: intersection lines, sampled
// curves and drawn edges.
#ifndef KELVO_POLYLINE_H
#define KELVO_POLYLINE_H

#include "polylinebase.h"

#include <iosfwd>
#include <vector>

namespace Kelvo {

// Owns: its segments, as PolyLineBase.
class PolyLine : public PolyLineBase {
    KELVO_CLASS(PolyLine)
public:
    // A new coordinate per point, one segment per neighbouring pair.
    explicit PolyLine(const std::vector<Point3d>& points);
    // One segment from vertex1 to vertex2.
    PolyLine(Coordinate3d* vertex1, Coordinate3d* vertex2);
    // Adopts the chain from `first` to its end.
    explicit PolyLine(PolyLineSegment* first);
    PolyLine(const Coordinate3dList& coordinates, bool closed);
    ~PolyLine() override;

    BaseEntity* copy(bool deep) const override;
    bool writeToInventor(std::ostream& os) const override;
    // The point at half the length; the origin when that fails.
    Point3d getLabelPoint() const override;
    // Box of the points; the empty box for an empty polyline.
    Box3d getBoundingBox() const override;
    bool reverse() override;
    bool insertBetween(Coordinate3d* vertexNew, PolyLineSegment* segment) override;
    bool insertBetween(Coordinate3d* vertex1, Coordinate3d* vertex2, Coordinate3d* vertexNew) override;
    // Returns a PolyLine (or null).
    PolyLineBase* split(Coordinate3d* vertex) override;
    bool writePointsToInventor(std::ostream& os) const override;

    // Sum of the segment lengths; a segment missing a coordinate adds 0.
    virtual double getLength() const;
    // The point at arc length s from the first point.
    virtual bool getLengthParam(double s, Point3d& out) const;

    // The coordinates of the points in order (a closed polyline repeats its
    // first one at the end).
    Coordinate3dList getCoordinates() const;

private:
    PolyLine() = default;
};

// Lines of a polyline as the intersection records print it.
std::ostream& printPolyLine(std::ostream& os, const PolyLine* polyLine);

} // namespace Kelvo

#endif
