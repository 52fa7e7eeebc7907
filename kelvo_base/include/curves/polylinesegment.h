// One straight segment of a 3-D polyline.
#ifndef KELVO_POLYLINESEGMENT_H
#define KELVO_POLYLINESEGMENT_H

#include "box3d.h"
#include "coordinate3d.h"

#include <iosfwd>

namespace Kelvo {

// Owns: `start` and `end` (children, one reference each).
// Refers to: `next` (the following segment of its chain, no reference).
class PolyLineSegment : public Geometry {
    KELVO_CLASS(PolyLineSegment)
public:
    // A null start or end reports and leaves the segment without coordinates.
    PolyLineSegment(Coordinate3d* start, Coordinate3d* end);
    ~PolyLineSegment() override;

    void print(std::ostream& os) const override;
    bool writeToInventor(std::ostream& os) const override;
    Box3d getBoundingBox() const override;
    // Swaps start and end.
    virtual bool reverse();

    Coordinate3d* getStart() const { return start; }
    Coordinate3d* getEnd() const { return end; }
    PolyLineSegment* getNext() const { return next; }
    void setNext(PolyLineSegment* segment) { next = segment; }
    // Distance from start to end; 0 when a coordinate is missing.
    double getLength() const;

private:
    Coordinate3d* start = nullptr;
    Coordinate3d* end = nullptr;
    PolyLineSegment* next = nullptr;
};

// "x y z," in the stream's default number format: one Inventor point line.
void writeInventorPointLine(std::ostream& os, const Point3d& p);

} // namespace Kelvo

#endif
