// Writes single control points, either as a small Open Inventor scene or as a bracketed tuple.
#define KELVO_SOURCE "controlpoint"

#include "controlpoint.h"

#include "kelvolog.h"

#include <ostream>

namespace Kelvo {

bool ControlPoint3d::writeToInventor(std::ostream& os) const {
    os << "Separator {";
    endLine(os);
    os << "Coordinate4 {";
    endLine(os);
    // All four components are written as stored; no division by w takes place here.
    os << "point [ " << x << " " << y << " " << z << " " << w << "]";
    endLine(os);
    os << "}";
    endLine(os);
    os << "PointSet {";
    endLine(os);
    os << "}";
    endLine(os);
    os << "}";
    endLine(os);
    return true;
}

// A null point writes nothing, and the stream is returned for chaining.
std::ostream& printControlPoint3d(std::ostream& os, const ControlPoint3d* point) {
    if (point) os << "( " << point->x << ", " << point->y << ", " << point->z << ", " << point->w << ")";
    return os;
}

// The third number is the weight, not a z coordinate.
std::ostream& printControlPoint2d(std::ostream& os, const ControlPoint2d* point) {
    if (point) os << "( " << point->x << ", " << point->y << ", " << point->w << ")";
    return os;
}

} // namespace Kelvo
