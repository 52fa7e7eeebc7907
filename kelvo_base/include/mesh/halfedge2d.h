// Directed sides of 2-D polygons. Partners come in pairs only.
#ifndef KELVO_HALFEDGE2D_H
#define KELVO_HALFEDGE2D_H

#include "coordinate2d.h"

#include <iosfwd>
#include <vector>

namespace Kelvo {

class Polygon2d;

// One directed side of a 2-D polygon, from `start` to `end`.
// Owns: start and end (children, one reference each).
// Refers to: partner (mutual), next and previous (polygon ring); no
// references.
class HalfEdge2d : public Geometry {
    KELVO_CLASS(HalfEdge2d)
public:
    // With `partnerSearch`, pairs with a free half-edge already on the same
    // two coordinates; then adopts both coordinates.
    HalfEdge2d(Coordinate2d* start, Coordinate2d* end, bool partnerSearch);
    ~HalfEdge2d() override;

    void print(std::ostream& os) const override;
    // Both forms are built without partner search; deep copies each
    // coordinate with its own (not-deep) copy.
    BaseEntity* copy(bool deep) const override;
    bool writeToInventor(std::ostream& os) const override;

    // Swaps start and end (not next and previous).
    virtual bool reverse();

    HalfEdge2d* setPartner(HalfEdge2d* other);
    Polygon2d* getPolygon() const;

    Coordinate2d* getStart() const { return start; }
    Coordinate2d* getEnd() const { return end; }
    HalfEdge2d* getPartner() const { return partner; }
    HalfEdge2d* getNext() const { return next; }
    HalfEdge2d* getPrevious() const { return previous; }
    void setNext(HalfEdge2d* h) { next = h; }
    void setPrevious(HalfEdge2d* h) { previous = h; }

private:
    Coordinate2d* start = nullptr;
    Coordinate2d* end = nullptr;
    HalfEdge2d* partner = nullptr;
    HalfEdge2d* next = nullptr;
    HalfEdge2d* previous = nullptr;
};

using HalfEdge2dList = std::vector<HalfEdge2d*>;

} // namespace Kelvo

#endif
