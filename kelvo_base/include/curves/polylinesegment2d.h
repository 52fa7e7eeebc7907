// One straight segment of a 2-D polyline.
#ifndef KELVO_POLYLINESEGMENT2D_H
#define KELVO_POLYLINESEGMENT2D_H

#include "coordinate2d.h"

#include <iosfwd>

namespace Kelvo {

// Owns: `start` and `end` (children, one reference each).
// Refers to: `next` (the following segment, no reference).
class PolyLineSegment2d : public Geometry {
    KELVO_CLASS(PolyLineSegment2d)
public:
    // A null start or end reports and leaves the segment without coordinates.
    PolyLineSegment2d(Coordinate2d* start, Coordinate2d* end);
    ~PolyLineSegment2d() override;

    bool writeToInventor(std::ostream& os) const override;
    // Swaps start and end.
    virtual bool reverse();

    Coordinate2d* getStart() const { return start; }
    Coordinate2d* getEnd() const { return end; }
    PolyLineSegment2d* getNext() const { return next; }
    // Releases the previous coordinate and adopts the new one.
    void setStart(Coordinate2d* coordinate);
    void setEnd(Coordinate2d* coordinate);
    // Relinks only.
    void setNext(PolyLineSegment2d* segment) { next = segment; }

private:
    Coordinate2d* start = nullptr;
    Coordinate2d* end = nullptr;
    PolyLineSegment2d* next = nullptr;
};

// "x y 0 ," in the stream's default number format: one Inventor point line.
void writeInventorPointLine2d(std::ostream& os, const Point2d& p);

} // namespace Kelvo

#endif
