// A chain of straight segments between 2-D coordinates; never closed.
#ifndef KELVO_POLYLINE2D_H
#define KELVO_POLYLINE2D_H

#include "curve.h"
#include "polylinesegment2d.h"

#include <iosfwd>
#include <vector>

namespace Kelvo {

// Owns: every segment of its chain (children, one reference each).
// Refers to: `firstSegment`, `lastSegment` (null when empty).
class PolyLine2d : public Curve {
    KELVO_CLASS(PolyLine2d)
public:
    explicit PolyLine2d(const Coordinate2dList& coordinates);
    // Adopts the chain from `first` to the segment whose `next` is null.
    explicit PolyLine2d(PolyLineSegment2d* first);
    PolyLine2d(Coordinate2d* start, Coordinate2d* end);
    ~PolyLine2d() override;

    // Lines without braces and without raising the nesting level.
    void print(std::ostream& os) const override;
    BaseEntity* copy(bool deep) const override;
    bool writeToInventor(std::ostream& os) const override;

    CurveForm getForm() const override { return CurveForm::OPEN; }
    Interval getParameterInterval() const override { return Interval::empty(); }

    virtual bool insertBetween(Coordinate2d* vertexNew, PolyLineSegment2d* segment);
    virtual bool insertBetween(Coordinate2d* vertex1, Coordinate2d* vertex2, Coordinate2d* vertexNew);
    // The tail after the segment ending at vertex, as a new polyline the
    // caller owns; null at the last point.
    virtual PolyLine2d* split(Coordinate2d* vertex);
    virtual bool reverse();
    virtual bool writePointsToInventor(std::ostream& os) const;
    virtual unsigned int getNumberOfPoints() const;

    // A new last segment from the current end to vertex.
    void append(Coordinate2d* vertex);
    // Appends the end of every segment of other (expected to start where
    // this one ends); other is unchanged.
    void append(const PolyLine2d* other);

    Coordinate2dList getCoordinates() const;
    std::vector<PolyLineSegment2d*> getSegments() const;
    PolyLineSegment2d* getFirstSegment() const { return firstSegment; }
    PolyLineSegment2d* getLastSegment() const { return lastSegment; }

private:
    PolyLine2d() = default;
    void writeBody(std::ostream& os, const char* setNode, const char* countName) const;

    PolyLineSegment2d* firstSegment = nullptr;
    PolyLineSegment2d* lastSegment = nullptr;
};

} // namespace Kelvo

#endif
