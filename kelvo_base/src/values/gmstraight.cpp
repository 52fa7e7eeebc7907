// Models straight lines in 3-D and 2-D, unbounded or running from a start to an end point. A point
// on a line is origin + t * direction, and with a unit direction t is a length. In 3-D,
// getParameter finds t, projectPoint turns it into a foot point, and getClosestPoint and
// areColinear build on that. The bounded types fill the inherited origin and direction and add end
// and length, which limits t to 0 up to length.
#define KELVO_SOURCE "gmstraight"

#include "gmstraight.h"

#include "kelvolog.h"

#include <algorithm>
#include <limits>
#include <ostream>

namespace Kelvo {

namespace {
// Points this close to the origin project onto it: an absolute distance in
// model units.
constexpr double originSnap = 0.001;

void writeHeader(std::ostream& os, const char* name, const void* address) {
    os << name << "( " << address << ") {";
    endLine(os);
}

// The print block of a 3-D line; `originLabel` names its origin line.
void printStraight(std::ostream& os, const char* name, const char* originLabel, const GmStraight& line) {
    writeHeader(os, name, &line);
    {
        IndentGuard guard;
        os << indentation() << "- is valid = " << (line.valid ? "true" : "false");
        endLine(os);
        os << indentation() << originLabel;
        printPoint3d(os, &line.origin);
        endLine(os);
        os << indentation() << "- direction = ";
        printUnitVector3d(os, line.direction);
        endLine(os);
    }
    printClose(os);
}

// The print block of a 2-D line; `originLabel` names its origin line.
void printStraight2d(std::ostream& os, const char* name, const char* originLabel, const GmStraight2d& line) {
    writeHeader(os, name, &line);
    {
        IndentGuard guard;
        os << indentation() << originLabel;
        printPoint2d(os, &line.origin);
        endLine(os);
        os << indentation() << "- direction = ";
        line.direction.print(os);
        endLine(os);
    }
    printClose(os);
}
} // namespace

GmStraight::GmStraight() { direction.z = 1.0; }

GmStraight::GmStraight(const Point3d& p1, const Point3d& p2)
    : GmCurve(CurveForm::OPEN), origin(p1), direction(p2 - p1), valid(true) {}

GmStraight::~GmStraight() = default;

void GmStraight::print(std::ostream& os) const { printStraight(os, "GmStraight", "- origin = ", *this); }

Interval GmStraight::getParameterInterval() const { return Interval::unbounded(); }

Point3d GmStraight::getClosestPoint(const Point3d& p) const {
    Point3d foot;
    double t = 0.0;
    projectPoint(p, foot, t);
    return foot;
}

// The distance to p times the cosine of the angle to the line is the projection of p - origin on
// direction. From origin (0, 0, 0) along z, the point (3, 0, 4) has h = 5 and cosine 0.8, so t =
// 4. The early return also keeps a zero vector from being normalised.
void GmStraight::getParameter(const Point3d& p, double& t) const {
    const Vector3d d = p - origin;
    const double h = d.length();
    if (h < originSnap) {
        t = 0.0;
        return;
    }
    // The clamped cosine keeps |t| <= h.
    t = direction.cosAngle(UnitVector3d(d)) * h;
}

// Repeats the snap test of getParameter so that both outputs agree: a point that gets t = 0 by
// snapping gets the origin itself as its foot.
void GmStraight::projectPoint(const Point3d& p, Point3d& foot, double& t) const {
    getParameter(p, t);
    if ((p - origin).length() < originSnap) {
        foot = origin;
        return;
    }
    foot = origin + direction * t;
}

// Opposite directions count as colinear too. An invalid line is logged and gives false, so false
// alone does not prove that the lines differ.
bool GmStraight::areColinear(const GmStraight& other, double angleTolerance,
                             double distanceTolerance) const {
    if (!valid) {
        KLOG_ERROR("Kelvo::GmStraight::areColinear",
                   "GmStraight::areColinear() : straight 1 is not valid");
        return false;
    }
    if (!other.valid) {
        KLOG_ERROR("Kelvo::GmStraight::areColinear",
                   "GmStraight::areColinear() : straight 2 is not valid");
        return false;
    }
    if (!direction.isParallel(other.direction, angleTolerance) &&
        !direction.isAntiParallel(other.direction, angleTolerance))
        return false;
    // Both ways: each origin must lie near the other line.
    if (distance(origin, other.getClosestPoint(origin)) > distanceTolerance) return false;
    return distance(other.origin, getClosestPoint(other.origin)) <= distanceTolerance;
}

// The default base constructor has already run, so the inherited fields are assigned in the body.
// Since direction has unit length, end lies at parameter length.
GmBoundedStraight::GmBoundedStraight(const Point3d& start, const Point3d& endPoint)
    : end(endPoint), length(distance(start, endPoint)) {
    origin = start;
    direction = UnitVector3d(endPoint - start);
    valid = true;
}

GmBoundedStraight::~GmBoundedStraight() = default;

void GmBoundedStraight::print(std::ostream& os) const { printStraight(os, "GmBoundedStraight", "- root = ", *this); }

// The constructor's length is a distance, so this is [0, length]; min and max keep the bounds in
// order should length be negative.
Interval GmBoundedStraight::getParameterInterval() const {
    return Interval(std::min(0.0, length), std::max(0.0, length));
}

// The address in the node name tells live objects apart but changes from run to run, so written
// files cannot be compared byte for byte. The LineSet takes its two vertices from index 0 of the
// coordinates just written.
bool GmBoundedStraight::writeToInventor(std::ostream& os) const {
    os << "DEF GmBoundedStraight_" << static_cast<const void*>(this) << " Separator {";
    endLine(os);
    os << "  Coordinate3 {";
    endLine(os);
    os << "    point [";
    endLine(os);
    os << "      " << origin.x << " " << origin.y << " " << origin.z << ",";
    endLine(os);
    os << "      " << end.x << " " << end.y << " " << end.z << ",";
    endLine(os);
    os << "    ]";
    endLine(os);
    os << "  }";
    endLine(os);
    os << "  LineSet {";
    endLine(os);
    os << "    startIndex 0";
    endLine(os);
    os << "    numVertices " << 2;
    endLine(os);
    os << "  }";
    endLine(os);
    os << "}";
    endLine(os);
    return true;
}

GmStraight2d::~GmStraight2d() = default;

void GmStraight2d::print(std::ostream& os) const { printStraight2d(os, "GmStraight2d", "- origin    = ", *this); }

Interval GmStraight2d::getParameterInterval() const { return Interval::unbounded(); }

// For coincident points only direction stays at its default; length keeps the small measured
// value, and the parameter interval follows that value.
GmBoundedStraight2d::GmBoundedStraight2d(const Point2d& start, const Point2d& endPoint)
    : end(endPoint), length(distance(start, endPoint)) {
    origin = start;
    // Coincident points (below the kernel's smallest length) give the zero
    // direction rather than NaN.
    if (length >= kernelEpsilon) {
        const Vector2d d = endPoint - start;
        direction.x = d.x / length;
        direction.y = d.y / length;
    }
}

GmBoundedStraight2d::~GmBoundedStraight2d() = default;

void GmBoundedStraight2d::print(std::ostream& os) const { printStraight2d(os, "GmBoundedStraight2d", "- root      = ", *this); }

Interval GmBoundedStraight2d::getParameterInterval() const {
    return Interval(std::min(0.0, length), std::max(0.0, length));
}

} // namespace Kelvo
