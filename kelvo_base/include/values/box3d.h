// Axis-aligned boxes in 3-D and 2-D. A box is empty when min.x > max.x (the
// other components are not consulted); the empty box is written as
// min (1, 1, 1), max (-1, -1, -1).
#ifndef KELVO_BOX3D_H
#define KELVO_BOX3D_H

#include "gmbase.h"

#include <vector>

namespace Kelvo {

class Box3d : public GmBase {
public:
    // The empty box.
    Box3d() : min(1, 1, 1), max(-1, -1, -1) {}
    // The box spanned by two points; never empty.
    Box3d(const Point3d& a, const Point3d& b);
    // The union; an empty operand gives the other.
    Box3d(const Box3d& a, const Box3d& b);
    Box3d(const Box3d&) = default;
    Box3d& operator=(const Box3d&) = default;
    ~Box3d() override;

    void print(std::ostream& os) const override;
    // Twelve edges, named by the object's address.
    virtual bool writeToInventor(std::ostream& os) const;

    static Box3d empty() { return Box3d(); }
    bool isEmpty() const { return min.x > max.x; }
    // Grows in place to contain other.
    void extend(const Box3d& other);
    void extend(const Point3d& p) { extend(Box3d(p, p)); }
    // Bottom ring (z0) from min, then the top ring (z1).
    std::vector<Point3d> getCorners() const;

    Point3d min;
    Point3d max;
};

class Box2d : public GmBase {
public:
    // The empty box.
    Box2d() : min(1, 1), max(-1, -1) {}
    Box2d(const Point2d& a, const Point2d& b);
    ~Box2d() override;

    void print(std::ostream& os) const override;
    virtual bool writeToInventor(std::ostream& os) const;

    static Box2d empty() { return Box2d(); }
    bool isEmpty() const { return min.x > max.x; }
    void extend(const Box2d& other);
    void extend(const Point2d& p) { extend(Box2d(p, p)); }
    std::vector<Point2d> getCorners() const;

    Point2d min;
    Point2d max;
};

} // namespace Kelvo

#endif
