#define KELVO_SOURCE "gmbase"

#include "gmbase.h"

#include "kelvolog.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <locale>
#include <ostream>
#include <sstream>

namespace Kelvo {

namespace {
// Components this small print as zero, and never as -0.
double snapped(double v) { return std::fabs(v) < 1e-10 ? 0.0 : v; }

// Precisions up to this one fit the text buffer of writeCoordinates.
constexpr std::streamsize plainPrecisionLimit = 40;

// `v` as "%.*g" writes it, or null when it does not fit before `end`.
// Up to 15 significant digits the shortest digits that read back as a
// normal `v`, when there are no more of them than the precision, are the
// nearest decimal of that length: "%.*g" prints them, and they come far
// cheaper than rounding the exact binary value. Denormals carry fewer bits.
char* formatGeneral(char* at, char* end, double v, int precision) {
    const int digitsWanted = precision == 0 ? 1 : precision;
    if (digitsWanted <= 15 && (v == 0.0 || std::fabs(v) >= std::numeric_limits<double>::min())) {
        char shortest[32];
        const std::to_chars_result r =
            std::to_chars(shortest, shortest + sizeof shortest, v, std::chars_format::scientific);
        // [-]d[.ddd]e(+|-)XX
        const char* p = shortest;
        const bool negative = *p == '-';
        if (negative) ++p;
        char digits[20];
        int digitCount = 0;
        for (; p < r.ptr && *p != 'e'; ++p)
            if (*p != '.') digits[digitCount++] = *p;
        const char* const exponentText = p;
        int exponent = 0;
        std::from_chars(exponentText + (exponentText[1] == '+' ? 2 : 1), r.ptr, exponent);
        if (r.ec == std::errc() && digitCount <= digitsWanted && end - at > 32) {
            if (exponent < -4 || exponent >= digitsWanted) {
                // The exponent form: what to_chars wrote.
                return std::copy(shortest, r.ptr, at);
            }
            if (negative) *at++ = '-';
            if (exponent < 0) {
                *at++ = '0';
                *at++ = '.';
                for (int i = -1; i > exponent; --i) *at++ = '0';
                return std::copy(digits, digits + digitCount, at);
            }
            for (int i = 0; i <= exponent; ++i) *at++ = i < digitCount ? digits[i] : '0';
            if (digitCount > exponent + 1) {
                *at++ = '.';
                at = std::copy(digits + exponent + 1, digits + digitCount, at);
            }
            return at;
        }
    }
    const std::to_chars_result r = std::to_chars(at, end, v, std::chars_format::general, precision);
    return r.ec == std::errc() ? r.ptr : nullptr;
}

// "( a, b, c)" as `os << "( " << a << ", " << b << ...` writes it. The
// heal results print every vertex of every building this way, so in the
// plain state the text is formatted in one buffer and written at once.
std::ostream& writeCoordinates(std::ostream& os, std::initializer_list<double> values) {
    if (plainNumberFormat(os)) {
        const int precision = os.precision() < 0 ? 6 : static_cast<int>(os.precision());
        char text[4 + 3 * (plainPrecisionLimit + 12)];
        char* const end = text + sizeof text;
        char* at = text;
        bool plain = true;
        for (const double v : values) {
            // Non-finite values keep the stream's own spelling.
            if (!std::isfinite(v)) {
                plain = false;
                break;
            }
            at[0] = at == text ? '(' : ',';
            at[1] = ' ';
            at += 2;
            at = formatGeneral(at, end - 1, v, precision);
            if (!at) {
                plain = false;
                break;
            }
        }
        if (plain) {
            *at++ = ')';
            return os.write(text, at - text);
        }
    }
    const char* separator = "( ";
    for (const double v : values) {
        os << separator << v;
        separator = ", ";
    }
    return os << ")";
}
} // namespace

bool plainNumberFormat(const std::ostream& os) {
    constexpr std::ios_base::fmtflags reshaping = std::ios_base::floatfield | std::ios_base::basefield |
                                                  std::ios_base::showpos | std::ios_base::showpoint |
                                                  std::ios_base::showbase | std::ios_base::uppercase;
    return (os.flags() & reshaping) == std::ios_base::dec && os.width() == 0 &&
           os.precision() <= plainPrecisionLimit && os.getloc() == std::locale::classic();
}

char* formatAddress(char* at, char* end, const void* address) {
    *at++ = '0';
    *at++ = 'x';
    return std::to_chars(at, end, reinterpret_cast<std::uintptr_t>(address), 16).ptr;
}

GmBase::~GmBase() = default;

void GmBase::print(std::ostream& os) const {
    os << "GmBase( " << static_cast<const void*>(this) << ") {";
    endLine(os);
    {
        IndentGuard guard;
        os << indentation() << "WARNING : GmBase::print() : this method should be "
           << "oberloaded by the derived class";
        endLine(os);
    }
    printClose(os);
}

Point3d::Point3d(const Vector3d& v) : x(v.x), y(v.y), z(v.z) {}

Point3d::~Point3d() = default;

bool Point3d::writeToInventor(std::ostream& os) const {
    os << " Separator {";
    endLine(os);
    os << "Material {\ndiffuseColor 1 0 0\n}";
    endLine(os);
    os << "DrawStyle {";
    endLine(os);
    os << "pointSize 8";
    endLine(os);
    os << "}";
    endLine(os);
    writeInventorSinglePoint(os, *this);
    return true;
}

void writeInventorSinglePoint(std::ostream& os, const Point3d& p) {
    os << "Coordinate3 {";
    endLine(os);
    os << "point [";
    endLine(os);
    os << p.x << " " << p.y << " " << p.z << ",";
    endLine(os);
    os << "]";
    endLine(os);
    os << "}";
    endLine(os);
    os << "PointSet {";
    endLine(os);
    os << "startIndex 0";
    endLine(os);
    os << "numPoints 1";
    endLine(os);
    os << "}";
    endLine(os);
    os << "}";
    endLine(os);
}

std::string Point3d::toString() const {
    std::ostringstream s;
    s << x << " " << y << " " << z;
    return s.str();
}

Vector3d::~Vector3d() = default;

double Vector3d::dot(const Vector3d& v) const { return x * v.x + y * v.y + z * v.z; }

bool Vector3d::isParallel(const Vector3d& other, double tolerance) const {
    return std::fabs(dot(other) - length() * other.length()) < tolerance;
}

bool Vector3d::isAntiParallel(const Vector3d& other, double tolerance) const {
    return std::fabs(dot(other) + length() * other.length()) < tolerance;
}

UnitVector3d::UnitVector3d(const Vector3d& v) : Vector3d(v) {
    const double largest = std::max({std::fabs(x), std::fabs(y), std::fabs(z)});
    if (largest == 0.0) {
        x = y = z = 0.0;
        return;
    }
    // Scaling by a power of two near the largest component is exact, so the
    // result equals the plain division whenever that does not underflow or
    // overflow, and tiny or huge vectors still come out at length 1.
    if (std::isfinite(largest)) {
        int exponent = 0;
        std::frexp(largest, &exponent);
        x = std::ldexp(x, -exponent);
        y = std::ldexp(y, -exponent);
        z = std::ldexp(z, -exponent);
    }
    const double len = length();
    x /= len;
    y /= len;
    z /= len;
    normalize();
}

UnitVector3d::~UnitVector3d() = default;

double UnitVector3d::cosAngle(const Vector3d& v) const {
    double c = dot(v);
    if (c > 1.0) c = 1.0;
    if (c < -1.0) c = -1.0;
    return c;
}

double UnitVector3d::normalize() {
    const double len = std::sqrt(x * x + y * y + z * z);
    if (len < kernelEpsilon) {
        x = y = z = 0.0;
    } else {
        x /= len;
        y /= len;
        z /= len;
    }
    return len;
}

Point2d::Point2d(const Vector2d& v) : x(v.x), y(v.y) {}

Point2d::~Point2d() = default;

Vector2d::~Vector2d() = default;

UnitVector2d::UnitVector2d(const Vector2d& v) : Vector2d(v) {
    const double len = length();
    if (len > 0.0) {
        x /= len;
        y /= len;
    } else {
        x = y = 0.0;
    }
}

UnitVector2d::~UnitVector2d() = default;

void UnitVector2d::print(std::ostream& os) const { os << "( " << x << ", " << y << ")"; }

Interval::~Interval() = default;

Parameter::~Parameter() = default;

void Parameter::print(std::ostream& os) const { os << value; }

std::ostream& printPoint3d(std::ostream& os, const Point3d* p) {
    if (!p) return os;
    return writeCoordinates(os, {snapped(p->x), snapped(p->y), snapped(p->z)});
}

std::ostream& printVector3dSnapped(std::ostream& os, const Vector3d& v) {
    return writeCoordinates(os, {snapped(v.x), snapped(v.y), snapped(v.z)});
}

std::ostream& printVector3d(std::ostream& os, const Vector3d* v) {
    if (!v) return os;
    return printVector3d(os, v->x, v->y, v->z);
}

std::ostream& printVector3d(std::ostream& os, double a, double b, double c) {
    return writeCoordinates(os, {a, b, c});
}

std::ostream& printUnitVector3d(std::ostream& os, const UnitVector3d& v) {
    return writeCoordinates(os, {v.x, v.y, v.z});
}

std::ostream& printPoint2d(std::ostream& os, const Point2d* p) {
    if (!p) return os;
    return writeCoordinates(os, {p->x, p->y});
}

} // namespace Kelvo
