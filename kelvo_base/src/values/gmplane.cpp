// Holds a plane as root point, normal, two in-plane axes and dist, the dot product of root and
// norm. The constructors that take a normal fill dist and leave the axes to setAxes.
// getPlaneCoordinates measures a point along dir1 and dir2, and both line projections are built on
// it. plane_plane_int reads only norm and dist, so dist has to match root whenever a plane is
// changed.
#define KELVO_SOURCE "gmplane"

#include "gmplane.h"

#include "kelvolog.h"
#include "matrix3d.h"

#include <cmath>
#include <ostream>

namespace Kelvo {

namespace {
double dotPoint(const Point3d& p, const Vector3d& v) { return p.x * v.x + p.y * v.y + p.z * v.z; }

// Unit axis of the component of smallest magnitude (the first on ties).
Vector3d smallestAxis(const Vector3d& n) {
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    if (ax <= ay && ax <= az) return Vector3d(1, 0, 0);
    if (ay <= az) return Vector3d(0, 1, 0);
    return Vector3d(0, 0, 1);
}
} // namespace

GmPlane::GmPlane() {
    dir1.x = 1.0;
    dir2.y = 1.0;
    norm.z = 1.0;
}

// dist is taken from the member norm rather than the argument, so it is a true distance even for a
// normal such as (0, 0, 2). Members initialise in declaration order, so root and norm must be
// declared before dist.
GmPlane::GmPlane(const Point3d& r, const Vector3d& normal)
    : root(r), norm(normal), dist(dotPoint(r, norm)) {
    setAxes();
}

GmPlane::GmPlane(const Point3d& r, const UnitVector3d& normal)
    : root(r), norm(normal), dist(dotPoint(r, norm)) {
    setAxes();
}

GmPlane::~GmPlane() = default;

// Crosses the normal with a helper made by rotating its components. For (0, 0, 1) the helper is
// (1, 0, 0), dir2 becomes (0, 1, 0) and dir1 = n x dir2 becomes (-1, 0, 0). So dir1 x dir2 is
// -norm here, while the default constructor's axes give +norm.
void GmPlane::setAxes() {
    const Vector3d n = norm;
    const double len = n.length();
    // A zero normal keeps zero axes instead of NaN.
    const Vector3d h = len > 0.0 ? Vector3d(n.z, n.x, n.y) / len : Vector3d();
    Vector3d c = n.cross(h);
    // Near ±(1, 1, 1) the rotated helper almost equals n, and the rounding
    // in their short cross product tilts the axes off the plane; within
    // about 0.03 degrees the smallest-component axis serves instead.
    if (len > 0.0 && c.length() < 1e-3 * len * h.length()) c = n.cross(smallestAxis(n));
    dir2 = UnitVector3d(c);
    dir1 = UnitVector3d(n.cross(dir2));
}

void GmPlane::print(std::ostream& os) const {
    os << "GmPlane( " << static_cast<const void*>(this) << ") {";
    endLine(os);
    {
        IndentGuard guard;
        os << indentation() << "- root = ";
        printPoint3d(os, &root);
        endLine(os);
        os << indentation() << "- norm = ";
        printUnitVector3d(os, norm);
        endLine(os);
        os << indentation() << "- dir1 = ";
        printUnitVector3d(os, dir1);
        endLine(os);
        os << indentation() << "- dir2 = ";
        printUnitVector3d(os, dir2);
        endLine(os);
        os << indentation() << "- dist = " << dist;
        endLine(os);
    }
    printClose(os);
}

bool GmPlane::writeToInventor(std::ostream& os) const {
    if (extent.isEmpty()) {
        KLOG_ERROR("Kelvo::GmPlane::writeToInventor", "box is not valid!");
        return false;
    }
    // extent is in plane coordinates, x along dir1 and y along dir2 from root. The corners run
    // round the rectangle, so the triangles 0-1-2 and 0-2-3 below share a diagonal and cover it
    // once.
    const Point3d corners[4] = {
        root + extent.min.x * dir1 + extent.min.y * dir2,
        root + extent.max.x * dir1 + extent.min.y * dir2,
        root + extent.max.x * dir1 + extent.max.y * dir2,
        root + extent.min.x * dir1 + extent.max.y * dir2,
    };
    os << "SoSeparator {";
    endLine(os);
    os << "SoCoordinate3 {";
    endLine(os);
    os << "point [";
    endLine(os);
    for (const Point3d& c : corners) {
        os << c.x << " " << c.y << " " << c.z << ",";
        endLine(os);
    }
    os << "]";
    endLine(os);
    os << "}";
    endLine(os);
    os << "IndexedFaceSet {";
    endLine(os);
    os << "coordIndex [";
    endLine(os);
    os << "0, 1, 2, -1";
    endLine(os);
    os << "0, 2, 3, -1";
    endLine(os);
    os << "]";
    endLine(os);
    os << "}";
    endLine(os);
    os << "}";
    endLine(os);
    return true;
}

// Takes away the signed distance along norm: with root (0, 0, 1) and norm (0, 0, 1), the point (2,
// 3, 5) is 4 above the plane and lands on (2, 3, 1).
Point3d GmPlane::projectPoint(const Point3d& p) const {
    return p - norm * norm.dot(p - root);
}

// Lays a temporary line through root along each axis and reads the parameter of p on it; height
// above the plane drops out. A point within the line's snap distance of root gets exactly (0, 0).
Point2d GmPlane::getPlaneCoordinates(const Point3d& p) const {
    GmStraight axis;
    axis.origin = root;
    axis.valid = true;
    axis.form = CurveForm::OPEN;
    Point2d uv;
    axis.direction = dir1;
    axis.getParameter(p, uv.x);
    axis.direction = dir2;
    axis.getParameter(p, uv.y);
    return uv;
}

// Projects two points one direction length apart and rescales their difference to unit length.
// Parameters therefore differ from those on s: at 60 degrees to the plane, one unit on s covers
// half a unit here.
GmStraight2d GmPlane::projectStraight(const GmStraight& s) const {
    const Point2d a = getPlaneCoordinates(s.origin);
    const Point2d b = getPlaneCoordinates(s.origin + s.direction);
    GmStraight2d result;
    result.form = CurveForm::OPEN;
    result.origin = a;
    const Vector2d d = b - a;
    const double len = d.length();
    // A straight perpendicular to the plane projects to a point (up to
    // rounding): zero direction rather than NaN or a direction of noise.
    if (len >= kernelEpsilon) {
        result.direction.x = d.x / len;
        result.direction.y = d.y / len;
    }
    return result;
}

GmBoundedStraight2d GmPlane::projectBoundedStraight(const GmBoundedStraight& s) const {
    return GmBoundedStraight2d(getPlaneCoordinates(s.origin), getPlaneCoordinates(s.end));
}

// The result tells whether the computation worked and found whether there is a line: parallel
// planes, coincident ones included, return true with found false and line untouched. Otherwise the
// point solves a.norm·x = a.dist, b.norm·x = b.dist and d·x = 0, which picks the point of the line
// nearest the model origin. The planes x = 2 and y = 3 give origin (2, 3, 0) and direction (0, 0,
// 1).
bool plane_plane_int(const GmPlane& a, const GmPlane& b, GmStraight& line, bool& found) {
    found = false;
    if (a.norm.isParallel(b.norm, 1e-9) || a.norm.isAntiParallel(b.norm, 1e-9)) return true;
    const Vector3d d = a.norm.cross(b.norm);
    Matrix3d m(a.norm, b.norm, d);
    Vector3d rhs(a.dist, b.dist, 0.0);
    Vector3d x;
    if (!m.gauss(rhs, x)) {
        KLOG_ERROR("Kelvo::plane_plane_int", "plane_plane_int: gauss");
        return false;
    }
    line.origin = Point3d(x);
    line.direction = UnitVector3d(d);
    line.valid = true;
    line.form = CurveForm::OPEN;
    found = true;
    return true;
}

} // namespace Kelvo
