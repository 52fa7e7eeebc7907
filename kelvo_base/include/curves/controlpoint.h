// Homogeneous control points of the NURBS curves and surfaces.
//
// The components are stored weighted: (w*x, w*y, w*z, w) in 3-D and
// (w*x, w*y, w) in 2-D. Nothing here divides by the weight; the evaluators
// do that where the Cartesian point is wanted.
#ifndef KELVO_CONTROLPOINT_H
#define KELVO_CONTROLPOINT_H

#include "gmbase.h"

#include <iosfwd>

namespace Kelvo {

class ControlPoint3d : public GmBase {
public:
    ControlPoint3d() = default;
    ControlPoint3d(double x_, double y_, double z_, double w_) : x(x_), y(y_), z(z_), w(w_) {}
    ~ControlPoint3d() override = default;

    // Unnamed Coordinate4 point set of this pole.
    virtual bool writeToInventor(std::ostream& os) const;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 0.0;
};

class ControlPoint2d : public GmBase {
public:
    ControlPoint2d() = default;
    ControlPoint2d(double x_, double y_, double w_) : x(x_), y(y_), w(w_) {}
    ~ControlPoint2d() override = default;

    double x = 0.0;
    double y = 0.0;
    double w = 0.0;
};

// "( x, y, z, w)" in the stream's number format; nothing for null.
std::ostream& printControlPoint3d(std::ostream& os, const ControlPoint3d* point);
// "( x, y, w)" in the stream's number format; nothing for null.
std::ostream& printControlPoint2d(std::ostream& os, const ControlPoint2d* point);

// Element output of matrices of control points (found by argument lookup).
inline void printMatrixElement(std::ostream& os, const ControlPoint3d& value) {
    printControlPoint3d(os, &value);
}

} // namespace Kelvo

#endif
