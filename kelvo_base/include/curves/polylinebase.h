// A chain of straight segments between 3-D coordinates, as a curve entity.
#ifndef KELVO_POLYLINEBASE_H
#define KELVO_POLYLINEBASE_H

#include "curve3d.h"
#include "polylinesegment.h"

#include <iosfwd>
#include <vector>

namespace Kelvo {

using Coordinate3dList = std::vector<Coordinate3d*>;

// Owns: every segment of its chain (children, one reference each); the
// segments own their coordinates, so neighbours share the point between them.
// Refers to: `firstSegment`, `lastSegment` (the chain's ends; both null when
// empty). The chain runs along `next`; it is open, or closed when the
// `next` of `lastSegment` is `firstSegment`.
class PolyLineBase : public Curve3d {
    KELVO_CLASS(PolyLineBase)
public:
    // One segment per neighbouring pair; `closed` links the last segment back
    // to the first when the first and last entries are the same object.
    PolyLineBase(const Coordinate3dList& coordinates, bool closed);
    // Adopts the chain from `first` up to its end (or back to `first`).
    explicit PolyLineBase(PolyLineSegment* first);
    ~PolyLineBase() override;

    void print(std::ostream& os) const override;
    // Deep: null. Otherwise a new polyline holding references of its own on
    // the same segments.
    BaseEntity* copy(bool deep) const override;
    bool writeToInventor(std::ostream& os) const override;
    Point3d getLabelPoint() const override;

    CurveForm getForm() const override { return CurveForm::OPEN; }
    Interval getParameterInterval() const override { return Interval::empty(); }
    Point3d evaluatePosition(double u) const override;
    bool reverse() override;

    virtual bool insertBetween(Coordinate3d* vertexNew, PolyLineSegment* segment);
    // Replaces the side joining vertex1 and vertex2 (either direction) by two
    // segments through vertexNew in the side's direction.
    virtual bool insertBetween(Coordinate3d* vertex1, Coordinate3d* vertex2, Coordinate3d* vertexNew);
    // Cuts after the segment ending at vertex; the tail is returned as a new
    // polyline the caller owns. Null at either end point.
    virtual PolyLineBase* split(Coordinate3d* vertex);
    virtual bool writePointsToInventor(std::ostream& os) const;
    virtual unsigned int getNumberOfPoints() const;
    virtual unsigned int getNumberOfSegments() const;

    PolyLineSegment* getFirstSegment() const { return firstSegment; }
    PolyLineSegment* getLastSegment() const { return lastSegment; }
    // The segments in chain order.
    std::vector<PolyLineSegment*> getSegments() const;
    bool isEmpty() const { return firstSegment == nullptr; }

protected:
    // An empty polyline, for the constructors of derived classes.
    PolyLineBase() = default;

    // Builds the open chain over the entries (at least two).
    void buildChain(const Coordinate3dList& coordinates);
    // Adopts the chain starting at `first`.
    void adoptChain(PolyLineSegment* first);
    bool isClosedChain() const { return lastSegment && lastSegment->getNext() == firstSegment; }
    // The points in order: the start of the first segment, then every end.
    Coordinate3dList getPointCoordinates() const;

    // The shared steps behind the overrides of this class and of PolyLine;
    // `who` is the class name the messages carry.
    bool insertBetweenImpl(Coordinate3d* vertex1, Coordinate3d* vertex2, Coordinate3d* vertexNew,
                           const char* nullPrefix);
    bool reverseChain();
    // Moves the segments after `cut` to `tail` (already built on them) and
    // makes `cut` the last segment.
    void releaseTail(PolyLineSegment* cut, const std::vector<PolyLineSegment*>& moved);
    void printBlock(std::ostream& os) const;
    void writeBody(std::ostream& os, const char* setNode, const char* countName) const;

    PolyLineSegment* firstSegment = nullptr;
    PolyLineSegment* lastSegment = nullptr;
};

} // namespace Kelvo

#endif
