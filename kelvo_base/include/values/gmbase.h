// Geometric value classes: points and vectors in 3-D and 2-D, parameter
// ranges and curve parameters, and the stream output that every print block
// uses for coordinates.
//
// Value classes are not registered and not reference counted; they copy
// member by member and entities hold them by value.
#ifndef KELVO_GMBASE_H
#define KELVO_GMBASE_H

#include <cmath>
#include <iosfwd>
#include <limits>
#include <string>

namespace Kelvo {

// The kernel's smallest length and convergence threshold (5 * 2^-52).
constexpr double kernelEpsilon = 1.1102230246251565e-15;

// Root of the value classes. Classes without a print of their own write a
// warning block when printed.
class GmBase {
public:
    GmBase() = default;
    GmBase(const GmBase&) = default;
    GmBase& operator=(const GmBase&) = default;
    virtual ~GmBase();
    virtual void print(std::ostream& os) const;
};

class Vector3d;

class Point3d : public GmBase {
public:
    Point3d() = default;
    Point3d(double px, double py, double pz) : x(px), y(py), z(pz) {}
    explicit Point3d(const Vector3d& v);
    ~Point3d() override;

    // Unnamed red point of size 8.
    virtual bool writeToInventor(std::ostream& os) const;

    // "x y z" with the default stream format (6 significant digits).
    std::string toString() const;

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

class Vector3d : public GmBase {
public:
    Vector3d() = default;
    Vector3d(double vx, double vy, double vz) : x(vx), y(vy), z(vz) {}
    Vector3d(const Vector3d& v) : GmBase(v), x(v.x), y(v.y), z(v.z) {}
    Vector3d& operator=(const Vector3d& v) = default;
    explicit Vector3d(const Point3d& p) : x(p.x), y(p.y), z(p.z) {}
    ~Vector3d() override;

    virtual double dot(const Vector3d& v) const;

    double length() const { return std::sqrt(x * x + y * y + z * z); }
    double squaredLength() const { return x * x + y * y + z * z; }
    Vector3d cross(const Vector3d& v) const {
        return Vector3d(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
    }

    // |a.b - |a||b|| < tolerance (strictly): a product form, not an angle.
    bool isParallel(const Vector3d& other, double tolerance) const;
    // |a.b + |a||b|| < tolerance.
    bool isAntiParallel(const Vector3d& other, double tolerance) const;

    // Components by index 0, 1, 2.
    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// A vector of length 1, or the zero vector.
class UnitVector3d : public Vector3d {
public:
    UnitVector3d() = default;
    UnitVector3d(const UnitVector3d&) = default;
    UnitVector3d& operator=(const UnitVector3d&) = default;
    // Every non-zero vector, however short or long, becomes length 1; the
    // zero vector stays zero.
    UnitVector3d(const Vector3d& v);
    UnitVector3d(double vx, double vy, double vz) : UnitVector3d(Vector3d(vx, vy, vz)) {}
    ~UnitVector3d() override;

    // Scalar product clamped to [-1, 1]; NaN passes unchanged.
    virtual double cosAngle(const Vector3d& v) const;

    // Divides by the plain length, or zeroes the vector when the length is
    // below the kernel epsilon. Returns the length before the change.
    double normalize();
};

class Vector2d;

class Point2d : public GmBase {
public:
    Point2d() = default;
    Point2d(double px, double py) : x(px), y(py) {}
    explicit Point2d(const Vector2d& v);
    ~Point2d() override;

    double x = 0.0;
    double y = 0.0;
};

class Vector2d : public GmBase {
public:
    Vector2d() = default;
    Vector2d(double vx, double vy) : x(vx), y(vy) {}
    explicit Vector2d(const Point2d& p) : x(p.x), y(p.y) {}
    ~Vector2d() override;

    double dot(const Vector2d& v) const { return x * v.x + y * v.y; }
    double length() const { return std::sqrt(x * x + y * y); }
    double squaredLength() const { return x * x + y * y; }
    // z component of the 3-D cross product.
    double cross(const Vector2d& v) const { return x * v.y - y * v.x; }

    // Components by index 0, 1.
    double operator[](int i) const { return i == 0 ? x : y; }
    double& operator[](int i) { return i == 0 ? x : y; }

    double x = 0.0;
    double y = 0.0;
};

class UnitVector2d : public Vector2d {
public:
    UnitVector2d() = default;
    UnitVector2d(const UnitVector2d&) = default;
    UnitVector2d& operator=(const UnitVector2d&) = default;
    // Divides by the length; a zero vector stays zero.
    UnitVector2d(const Vector2d& v);
    ~UnitVector2d() override;

    // "( x, y)" with the components as they are.
    void print(std::ostream& os) const override;
};

// A closed range of curve parameters; [+inf, -inf] is empty.
class Interval : public GmBase {
public:
    Interval() = default;
    Interval(double lo, double hi) : min(lo), max(hi) {}
    ~Interval() override;

    static Interval empty() {
        return Interval(std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity());
    }
    static Interval unbounded() {
        return Interval(-std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::infinity());
    }
    bool isEmpty() const { return min > max; }

    double min = 0.0;
    double max = 0.0;
};

// A curve parameter that may be unset.
class Parameter : public GmBase {
public:
    Parameter() = default;
    explicit Parameter(double v) : value(v), isSet(true) {}
    ~Parameter() override;

    // The value alone.
    void print(std::ostream& os) const override;

    double value = 0.0;
    bool isSet = false;
};

// Arithmetic of points and vectors.
inline Vector3d operator-(const Point3d& a, const Point3d& b) {
    return Vector3d(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline Point3d operator+(const Point3d& p, const Vector3d& v) {
    return Point3d(p.x + v.x, p.y + v.y, p.z + v.z);
}
inline Point3d operator-(const Point3d& p, const Vector3d& v) {
    return Point3d(p.x - v.x, p.y - v.y, p.z - v.z);
}
inline Vector3d operator+(const Vector3d& a, const Vector3d& b) {
    return Vector3d(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline Vector3d operator-(const Vector3d& a, const Vector3d& b) {
    return Vector3d(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline Vector3d operator-(const Vector3d& a) { return Vector3d(-a.x, -a.y, -a.z); }
inline Vector3d operator*(const Vector3d& a, double s) { return Vector3d(a.x * s, a.y * s, a.z * s); }
inline Vector3d operator*(double s, const Vector3d& a) { return Vector3d(s * a.x, s * a.y, s * a.z); }
inline Vector3d operator/(const Vector3d& a, double s) { return Vector3d(a.x / s, a.y / s, a.z / s); }
inline Vector3d cross(const Vector3d& a, const Vector3d& b) { return a.cross(b); }
inline double dot(const Vector3d& a, const Vector3d& b) { return a.dot(b); }
inline double distance(const Point3d& a, const Point3d& b) { return (a - b).length(); }
inline bool operator==(const Point3d& a, const Point3d& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(const Point3d& a, const Point3d& b) { return !(a == b); }
inline bool operator==(const Vector3d& a, const Vector3d& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(const Vector3d& a, const Vector3d& b) { return !(a == b); }

inline Vector2d operator-(const Point2d& a, const Point2d& b) { return Vector2d(a.x - b.x, a.y - b.y); }
inline Point2d operator+(const Point2d& p, const Vector2d& v) { return Point2d(p.x + v.x, p.y + v.y); }
inline Point2d operator-(const Point2d& p, const Vector2d& v) { return Point2d(p.x - v.x, p.y - v.y); }
inline Vector2d operator+(const Vector2d& a, const Vector2d& b) { return Vector2d(a.x + b.x, a.y + b.y); }
inline Vector2d operator-(const Vector2d& a, const Vector2d& b) { return Vector2d(a.x - b.x, a.y - b.y); }
inline Vector2d operator-(const Vector2d& a) { return Vector2d(-a.x, -a.y); }
inline Vector2d operator*(const Vector2d& a, double s) { return Vector2d(a.x * s, a.y * s); }
inline Vector2d operator*(double s, const Vector2d& a) { return Vector2d(s * a.x, s * a.y); }
inline Vector2d operator/(const Vector2d& a, double s) { return Vector2d(a.x / s, a.y / s); }
inline double distance(const Point2d& a, const Point2d& b) { return (a - b).length(); }
inline bool operator==(const Point2d& a, const Point2d& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const Point2d& a, const Point2d& b) { return !(a == b); }
inline bool operator==(const Vector2d& a, const Vector2d& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const Vector2d& a, const Vector2d& b) { return !(a == b); }

// True when operator<< writes the stream's numbers as "%.*g" and "%d" do in
// the C locale: decimal, no flag that changes the form, no padding, the
// classic decimal point and no grouping (and a precision of at most 40).
bool plainNumberFormat(const std::ostream& os);
// A non-null address as operator<< writes it in that state: "0x" and
// lower-case hex digits, written from `at` (which needs 18 characters
// before `end`). Returns the end of the text.
char* formatAddress(char* at, char* end, const void* address);

// Stream output of coordinates: "( a, b, c)" in the stream's number format.
// The snapped forms write components below 1e-10 in magnitude as +0; the
// pointer forms write nothing for a null pointer.
std::ostream& printPoint3d(std::ostream& os, const Point3d* p);
std::ostream& printVector3dSnapped(std::ostream& os, const Vector3d& v);
std::ostream& printVector3d(std::ostream& os, const Vector3d* v);
// Any value with three components, such as a weighted 2-D control point.
std::ostream& printVector3d(std::ostream& os, double a, double b, double c);
std::ostream& printUnitVector3d(std::ostream& os, const UnitVector3d& v);
std::ostream& printPoint2d(std::ostream& os, const Point2d* p);

// The Inventor nodes of one point: its Coordinate3 and a PointSet over it,
// then the closing brace of the separator the caller opened.
void writeInventorSinglePoint(std::ostream& os, const Point3d& p);

} // namespace Kelvo

#endif
