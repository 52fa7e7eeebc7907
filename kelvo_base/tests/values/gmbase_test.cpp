/*
 * Checks the text output and the small numeric rules of the basic value types. The print tests
 * write into string streams and compare whole strings, so separators, snapping and number format
 * are pinned down together. One large sweep holds the print helpers against the stream's own
 * operator<< over many values, precisions and formats. The later tests fix how unit vectors are
 * normalised, how cosines are clamped and how parallel directions are told apart. The global
 * indentLevel is the only state shared with the code under test, and the test that changes it puts
 * it back to 0.
 */
#include "gmbase.h"
#include "kelvolog.h"
#include "kelvotestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

using namespace Kelvo;
using KelvoTest::maskAddresses;

namespace {

// Calls a print function through a pointer and returns what it wrote. The parameter type selects
// the Point3d overload when the bare function name is passed in.
std::string text(std::ostream& (*fn)(std::ostream&, const Point3d*), const Point3d* p) {
    std::ostringstream s;
    fn(s, p);
    return s.str();
}

// Magnitudes of 5e-11 snap to 0 while 1e-10 is kept, so the limit lies between them, the upper end
// not snapping. Snapping also drops the sign: -5e-11 comes out as 0, not -0. Point2d is written
// unsnapped, unlike Point3d.
TEST(StreamOutput, SnappingAppliesOnlyToPointsAndSnappedVectors) {
    const Point3d p(1e-11, -5e-11, 2);
    UnitVector3d u;
    u.x = 1e-11; u.y = -5e-11; u.z = 1;
    const Vector3d v(-5e-11, 1e-10, -3);
    std::ostringstream s;
    printPoint3d(s, &p) << "|";
    printUnitVector3d(s, u) << "|";
    printVector3dSnapped(s, v) << "|";
    printVector3d(s, &v) << "|";
    printVector3d(s, 1, 2, 0.5) << "|";
    const Point2d q(-5e-11, 3);
    printPoint2d(s, &q) << "|";
    UnitVector2d(Vector2d(0, -2)).print(s);
    s << "|";
    Parameter(0.25).print(s);
    EXPECT_EQ(s.str(), "( 0, 0, 2)|( 1e-11, -5e-11, 1)|( 0, 1e-10, -3)|( -5e-11, 1e-10, -3)|"
                       "( 1, 2, 0.5)|( -5e-11, 3)|( 0, -1)|0.25");
}

// A null pointer is a valid argument: nothing is written, not even brackets, and the same stream
// comes back so that chained output goes on.
TEST(StreamOutput, NullPointersWriteNothing) {
    std::ostringstream s;
    EXPECT_EQ(&printPoint3d(s, nullptr), &s);
    EXPECT_EQ(&printPoint2d(s, nullptr), &s);
    EXPECT_EQ(&printVector3d(s, static_cast<const Vector3d*>(nullptr)), &s);
    EXPECT_EQ(s.str(), "");
    EXPECT_EQ(text(printPoint3d, nullptr), "");
}

TEST(StreamOutput, NumbersFollowTheStreamFormat) {
    const Point3d p(1.0 / 3.0, 2, 3);
    std::ostringstream s;
    s.precision(3);
    printPoint3d(s, &p);
    EXPECT_EQ(s.str(), "( 0.333, 2, 3)");
}

// The print helpers write each number as the stream's own operator<< does,
// whatever the value, precision, flags or locale.
TEST(StreamOutput, NumbersAreWrittenAsTheStreamWritesThem) {
    // Chosen for the places where formatting changes shape. At precision 6, 999999.5 rounds up to
    // seven digits and turns into 1e+06, and 9.9999995e-5 rounds up to 0.0001, which moves it from
    // scientific to plain notation. The signed zeros, infinities and NaNs have text forms of their
    // own.
    const double awkward[] = {0.0, -0.0, 1e-7, -1e-7, 123456789.0, 0.1 + 0.2, 1.0 / 3.0, -2.5, 1e-10,
                              9.9999995e-5, 0.0001, 999999.5, 1e15, 1e16, 1e22, 1.7976931348623157e308,
                              -1.7976931348623157e308, std::numeric_limits<double>::min(),
                              std::numeric_limits<double>::denorm_min(), 4.5e-320, 255.0 / 256.0,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(),
                              -std::numeric_limits<double>::quiet_NaN()};
    // And numbers of every length of digits across the magnitudes: short
    // ones (coordinates in millimetres), ones that round up to a new
    // power of ten, and full-length ones.
    std::vector<double> values(std::begin(awkward), std::end(awkward));
    // A fixed start value gives the same numbers on each run, so a failure can be repeated. The
    // unsigned product wraps around by definition, which the generator relies on.
    std::uint64_t state = 12345;
    for (int i = 0; i < 400; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Different bits of the state feed each quantity: digits runs from 1 to 17 and scale from
        // -18 to 17.
        const int digits = 1 + static_cast<int>((state >> 20) % 17);
        const int scale = static_cast<int>((state >> 40) % 36) - 18;
        const double mantissa = static_cast<double>((state >> 8) % 100000000000000000ull) / 1e17;
        // Keeps the given number of decimals: with digits 3, 0.123456 becomes 0.123.
        const double rounded = std::round(mantissa * std::pow(10.0, digits)) / std::pow(10.0, digits);
        // Odd rounds add the shortened number, even rounds the full one, and each third round
        // makes it negative.
        values.push_back((i % 2 ? rounded : mantissa) * std::pow(10.0, scale) * (i % 3 ? 1 : -1));
        // 0.9999995 times a power of ten: at precision 3 it rounds up to the power itself, at 15
        // it keeps its digits.
        values.push_back(std::pow(10.0, scale) * (1.0 - 5e-7));
    }
    // The precisions the code sets (the default 6, and 16 after a matrix
    // print), the edges of the range, and one past the formatted buffer.
    const std::streamsize precisions[] = {6, 3, 15, 16, 17, 0, 1, -1, 40, 60};
    struct Format { const char* name; std::function<void(std::ostream&)> set; };
    // The grouping string holds the group size as a character code, hence "\3" and not "3". The
    // thousands separator keeps its default, also a comma, so 1234.5 reads 1,234,5. The locale
    // that receives the new facet owns and deletes it.
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        std::string do_grouping() const override { return "\3"; }
    };
    const Format formats[] = {
        {"default", [](std::ostream&) {}},
        {"fixed", [](std::ostream& os) { os << std::fixed; }},
        {"scientific", [](std::ostream& os) { os << std::scientific; }},
        {"showpos", [](std::ostream& os) { os << std::showpos; }},
        {"showpoint uppercase", [](std::ostream& os) { os << std::showpoint << std::uppercase; }},
        {"width", [](std::ostream& os) { os.width(12); }},
        {"comma locale", [](std::ostream& os) { os.imbue(std::locale(std::locale::classic(), new Comma)); }},
    };
    // The reference text: plain operator<< for each number, with "( " before the first, ", "
    // between them and ")" at the end. The opening bracket goes out first, so a field width set on
    // the stream is used up there and not on a number.
    const auto expectedOf = [](std::ostream& os, std::initializer_list<double> values) {
        const char* separator = "( ";
        for (const double v : values) {
            os << separator << v;
            separator = ", ";
        }
        os << ")";
    };
    for (const Format& format : formats)
        for (const std::streamsize precision : precisions)
            for (const double v : values) {
                SCOPED_TRACE(std::string(format.name) + " precision " + std::to_string(precision) + " value " +
                             std::to_string(v));
                // Snapping would hide the small values: vectors are written as they are.
                const Vector3d vector(v, -v, 1.0);
                const Point2d point(1.0, v);
                std::ostringstream got, expected;
                for (std::ostringstream* s : {&got, &expected}) {
                    s->precision(precision);
                    format.set(*s);
                }
                printVector3d(got, &vector);
                expectedOf(expected, {v, -v, 1.0});
                // A width lasts for one output only, so the format has to be set again before the
                // second print; otherwise the point would be written without it.
                format.set(got);
                format.set(expected);
                printPoint2d(got, &point);
                expectedOf(expected, {1.0, v});
                // Comparing text rather than numbers lets NaN match itself and tells -0 from 0.
                EXPECT_EQ(got.str(), expected.str());
            }
}

TEST(GmBasePrint, ClassesWithoutOwnPrintWriteTheWarningBlock) {
    const Interval i(0, 1);
    const Point3d p;
    const Vector3d v;
    const UnitVector3d u;
    const Point2d q;
    const GmBase* objects[] = {&i, &p, &v, &u, &q};
    for (const GmBase* o : objects) {
        std::ostringstream s;
        // A non-zero level shows that print() indents from the current one: the warning stands at
        // 4 + 2 = 6 spaces, the closing brace at 4. The level has to be 4 again afterwards.
        indentLevel = 4;
        o->print(s);
        EXPECT_EQ(indentLevel, 4);
        indentLevel = 0;
        std::ostringstream addr;
        addr << static_cast<const void*>(o);
        EXPECT_EQ(s.str(), "GmBase( " + addr.str() + ") {\n"
                           "      WARNING : GmBase::print() : this method should be oberloaded by the derived class\n"
                           "    }");
    }
}

// normalize() returns the length from before the call, even where it sets the vector to zero:
// 1e-16 counts as too short, yet 1e-16 is returned.
TEST(UnitVector3d, NormalizeReturnsTheOldLength) {
    struct Case { Vector3d in; double len; Vector3d out; };
    const Case cases[] = {
        {{1e-16, 0, 0}, 1e-16, {0, 0, 0}},
        {{3, 0, 4}, 5, {0.6, 0, 0.8}},
        {{0, 0, 0}, 0, {0, 0, 0}},
        {{0, -2, 0}, 2, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.len);
        UnitVector3d u;
        // Set member by member, because constructing from a vector would normalise it beforehand.
        u.x = c.in.x; u.y = c.in.y; u.z = c.in.z;
        EXPECT_EQ(u.normalize(), c.len);
        EXPECT_EQ(u, c.out);
    }
}

// The constructor has no lower limit, unlike normalize(). Squaring 1e-200 underflows to 0 and
// squaring 3e200 overflows to infinity, so a length from the plain sum of squares would fail here.
// For 1e-310 even the reciprocal overflows. Only the exact zero vector stays zero.
TEST(UnitVector3d, EveryNonZeroVectorBecomesLengthOne) {
    struct Case { Vector3d in; Vector3d out; };
    const Case cases[] = {
        {{1e-20, 0, 0}, {1, 0, 0}},
        {{1e-200, 0, 0}, {1, 0, 0}},
        {{0, -1e-310, 0}, {0, -1, 0}},
        {{0, 0, 1e300}, {0, 0, 1}},
        {{3e-200, 0, 4e-200}, {0.6, 0, 0.8}},
        {{3e200, 0, -4e200}, {0.6, 0, -0.8}},
        {{3, 0, 4}, {0.6, 0, 0.8}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::ostringstream name;
        printVector3d(name, &c.in);
        SCOPED_TRACE(name.str());
        const UnitVector3d u(c.in);
        EXPECT_NEAR(u.x, c.out.x, 1e-15);
        EXPECT_NEAR(u.y, c.out.y, 1e-15);
        EXPECT_NEAR(u.z, c.out.z, 1e-15);
        EXPECT_FALSE(std::signbit(u.x) != std::signbit(c.out.x) && c.out.x != 0);
    }
    // Ordinary vectors give exactly the plain division.
    const Vector3d v(1, 2, 3);
    const double len = std::sqrt(14.0);
    UnitVector3d plain;
    plain.x = 1 / len; plain.y = 2 / len; plain.z = 3 / len;
    plain.normalize();
    EXPECT_EQ(UnitVector3d(v), plain);
}

// The argument is not normalised: (-1.5, 0, 0) gives the product -1.5, clamped to -1, and the 7 in
// the third check has no influence. Values in range pass unrounded, and NaN must come through
// instead of turning into a bound.
TEST(UnitVector3d, CosAngleIsClamped) {
    UnitVector3d a;
    a.x = 1.0000000000000002; // scalar product with (1, 0, 0) just above 1
    EXPECT_EQ(a.cosAngle(Vector3d(1, 0, 0)), 1.0);
    EXPECT_EQ(a.cosAngle(Vector3d(-1.5, 0, 0)), -1.0);
    EXPECT_EQ(a.cosAngle(Vector3d(0.5, 7, 0)), 0.5000000000000001);
    EXPECT_TRUE(std::isnan(a.cosAngle(Vector3d(std::nan(""), 0, 0))));
}

// The comparison is strict: with tolerance 0 even identical directions are not parallel. Lengths
// do not matter, as (2, 0, 0) shows.
TEST(Vector3d, ParallelAndAntiParallelUseTheProductForm) {
    struct Case { Vector3d a, b; double tol; bool parallel, anti; };
    const Case cases[] = {
        {{1, 0, 0}, {2, 0, 0}, 1e-9, true, false},
        {{1, 0, 0}, {-1, 0, 0}, 1e-9, false, true},
        {{1, 0, 0}, {1, 0, 0}, 0, false, false},
        {{1, 0, 0}, {-1, 0, 0}, 0, false, false},
        {{1, 0, 0}, {0, 1, 0}, 1e-9, false, false},
        // 1 - cos(1e-3) is about 5e-7: inside 1e-6, outside 1e-7.
        {{1, 0, 0}, {std::cos(1e-3), std::sin(1e-3), 0}, 1e-6, true, false},
        {{1, 0, 0}, {std::cos(1e-3), std::sin(1e-3), 0}, 1e-7, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tol);
        EXPECT_EQ(c.a.isParallel(c.b, c.tol), c.parallel);
        EXPECT_EQ(c.a.isAntiParallel(c.b, c.tol), c.anti);
    }
}

// toString() separates by blanks, without brackets, and keeps six significant digits.
TEST(Point3d, TextForms) {
    EXPECT_EQ(Point3d(1.5, -2, 1.0 / 3.0).toString(), "1.5 -2 0.333333");
    std::ostringstream s;
    EXPECT_TRUE(Point3d(1, 2.5, -3).writeToInventor(s));
    EXPECT_EQ(s.str(), " Separator {\nMaterial {\ndiffuseColor 1 0 0\n}\nDrawStyle {\npointSize 8\n}\n"
                       "Coordinate3 {\npoint [\n1 2.5 -3,\n]\n}\nPointSet {\nstartIndex 0\nnumPoints 1\n}\n}\n");
}

// An empty interval has its min at plus infinity, so a caller that skips isEmpty() reads no finite
// bound. A Parameter counts as set only once it is given a number.
TEST(Interval, EmptyAndUnbounded) {
    EXPECT_TRUE(Interval::empty().isEmpty());
    EXPECT_FALSE(Interval::unbounded().isEmpty());
    EXPECT_EQ(Interval::empty().min, std::numeric_limits<double>::infinity());
    EXPECT_FALSE(Parameter().isSet);
    EXPECT_TRUE(Parameter(2).isSet);
}

} // namespace
