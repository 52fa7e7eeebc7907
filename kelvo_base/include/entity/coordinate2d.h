// Point entities of the plane, the corners of 2-D polygons.
#ifndef KELVO_COORDINATE2D_H
#define KELVO_COORDINATE2D_H

#include "coordinate3d.h"

#include <iosfwd>
#include <vector>

namespace Kelvo {

// One position in a plane, shared by reference between 2-D half-edges.
// Owns: nothing. Lives while one of its half-edges (parents) holds it.
class Coordinate2d : public Geometry {
    KELVO_CLASS(Coordinate2d)
public:
    explicit Coordinate2d(const Point2d& p) : point(p) {}
    ~Coordinate2d() override;

    void print(std::ostream& os) const override;
    bool writeToInventor(std::ostream& os) const override;

    const Point2d& getPoint() const { return point; }
    void setPoint(const Point2d& p) { point = p; }

private:
    Point2d point;
};

using Coordinate2dList = std::vector<Coordinate2d*>;

} // namespace Kelvo

#endif
