// A plane with a right-angled pair of in-plane axes, so that points and
// straights can be expressed in 2-D plane coordinates, and the intersection
// of two planes.
#ifndef KELVO_GMPLANE_H
#define KELVO_GMPLANE_H

#include "box3d.h"
#include "gmstraight.h"
#include "gmsurface.h"

namespace Kelvo {

class Polygon;
class Polygon2d;

// Invariant: dir1, dir2 and norm are pairwise perpendicular unit vectors
// (all zero for a zero normal). Planes built from a normal have
// dir1 x dir2 = -norm; the default plane has dir1 x dir2 = +norm.
class GmPlane : public GmSurface {
public:
    // Root (0, 0, 0), axes (1, 0, 0) and (0, 1, 0), normal (0, 0, 1).
    GmPlane();
    // The normal is normalised.
    GmPlane(const Point3d& root, const Vector3d& normal);
    // The normal is taken as given.
    GmPlane(const Point3d& root, const UnitVector3d& normal);
    GmPlane(const GmPlane&) = default;
    GmPlane& operator=(const GmPlane&) = default;
    ~GmPlane() override;

    void print(std::ostream& os) const override;
    // Draws the extent rectangle; false for an empty extent.
    virtual bool writeToInventor(std::ostream& os) const;

    // Orthogonal projection onto the plane.
    Point3d projectPoint(const Point3d& p) const;
    // (u, v) = (dir1 . (p - root), dir2 . (p - root)); a point within 0.001
    // of root gets (0, 0).
    Point2d getPlaneCoordinates(const Point3d& p) const;
    // Form OPEN; a straight perpendicular to the plane gets the zero
    // direction.
    GmStraight2d projectStraight(const GmStraight& s) const;
    GmBoundedStraight2d projectBoundedStraight(const GmBoundedStraight& s) const;
    // A new Polygon2d of fresh corners at the plane coordinates of the
    // polygon's corners, in ring order, without partners; the caller owns
    // it (defined with the polygons).
    Polygon2d* projectPolygon(const Polygon* polygon) const;

    Point3d root;
    UnitVector3d dir1;
    UnitVector3d dir2;
    UnitVector3d norm;
    double dist = 0.0;
    Box2d extent;

private:
    void setAxes();
};

// Intersection line of two planes. Parallel and anti-parallel planes give
// true with found false; false only when the solve fails.
bool plane_plane_int(const GmPlane& a, const GmPlane& b, GmStraight& line, bool& found);

} // namespace Kelvo

#endif
