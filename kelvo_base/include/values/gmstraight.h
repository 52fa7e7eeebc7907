// Straight lines in space and in plane coordinates, unbounded and bounded.
// A line point is origin + t * direction; t is a signed distance along the
// unit direction.
#ifndef KELVO_GMSTRAIGHT_H
#define KELVO_GMSTRAIGHT_H

#include "gmcurve.h"

namespace Kelvo {

class GmStraight : public GmCurve {
public:
    // Form UNKNOWN, origin (0, 0, 0), direction (0, 0, 1), not valid.
    GmStraight();
    // Form OPEN through p1 towards p2; the zero direction when they coincide.
    GmStraight(const Point3d& p1, const Point3d& p2);
    ~GmStraight() override;

    void print(std::ostream& os) const override;
    // [-inf, +inf].
    Interval getParameterInterval() const override;

    // Points within 0.001 (absolute) of the origin snap to the origin with
    // parameter 0, even when they lie off the line.
    Point3d getClosestPoint(const Point3d& p) const;
    void getParameter(const Point3d& p, double& t) const;
    void projectPoint(const Point3d& p, Point3d& foot, double& t) const;

    // Parallel or anti-parallel within angleTolerance (product form) and
    // each origin within distanceTolerance of the other line.
    bool areColinear(const GmStraight& other, double angleTolerance,
                     double distanceTolerance) const;

    Point3d origin;
    UnitVector3d direction;
    bool valid = false;
};

// From origin (t = 0) to end (t = length).
class GmBoundedStraight : public GmStraight {
public:
    GmBoundedStraight() = default;
    GmBoundedStraight(const Point3d& start, const Point3d& end);
    ~GmBoundedStraight() override;

    void print(std::ostream& os) const override;
    // [0, length].
    Interval getParameterInterval() const override;
    // Named by the object's address.
    virtual bool writeToInventor(std::ostream& os) const;

    Point3d end;
    double length = 0.0;
};

class GmStraight2d : public GmCurve {
public:
    GmStraight2d() = default;
    ~GmStraight2d() override;

    void print(std::ostream& os) const override;
    // [-inf, +inf].
    Interval getParameterInterval() const override;

    Point2d origin;
    UnitVector2d direction;
};

class GmBoundedStraight2d : public GmStraight2d {
public:
    GmBoundedStraight2d() = default;
    // Direction (end - start) / length; the zero vector when the length is
    // below the kernel epsilon.
    GmBoundedStraight2d(const Point2d& start, const Point2d& end);
    ~GmBoundedStraight2d() override;

    void print(std::ostream& os) const override;
    // [0, length].
    Interval getParameterInterval() const override;

    Point2d end;
    double length = 0.0;
};

} // namespace Kelvo

#endif
