/*
 * Checks the matrix classes: inversion, linear solving, printing, and the binomial and counting
 * helpers. Most tests run a table of cases, with SCOPED_TRACE naming the case that failed.
 * Successful calls must leave the error log empty, while refused ones are checked for what they
 * log and for what they leave in the result. The local helpers make, expectNear and product build
 * matrices, compare them entry by entry and multiply them, so an inverse can be checked against
 * the identity without using the code under test for the multiplication.
 */
#include "matrix.h"
#include "matrix3d.h"
#include "kelvolog.h"
#include "kelvotestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

using namespace Kelvo;
using KelvoTest::maskVolatile;
using KelvoTest::StreamCapture;

namespace {

// Row lengths are not compared here, so a ragged matrix can be built to test its refusal.
DoubleMatrix make(std::initializer_list<std::initializer_list<double>> rows) {
    DoubleMatrix a;
    for (const auto& r : rows) a.rows.emplace_back(r);
    return a;
}

// The shapes are compared first because the loops index b with the bounds of a. A failed ASSERT
// leaves only this helper, and the calling test goes on. A tolerance of 0 demands equal values.
void expectNear(const DoubleMatrix& a, const DoubleMatrix& b, double tol) {
    ASSERT_EQ(a.getM(), b.getM());
    ASSERT_EQ(a.getN(), b.getN());
    for (size_t i = 0; i < a.getM(); ++i)
        for (size_t j = 0; j < a.getN(); ++j) EXPECT_NEAR(a[i][j], b[i][j], tol) << i << "," << j;
}

// The sums are built with +=, so this relies on a new DoubleMatrix starting out as zeros. The
// column count of a must equal the row count of b, which is not checked.
DoubleMatrix product(const DoubleMatrix& a, const DoubleMatrix& b) {
    DoubleMatrix c(a.getM(), b.getN());
    for (size_t i = 0; i < a.getM(); ++i)
        for (size_t j = 0; j < b.getN(); ++j)
            for (size_t k = 0; k < a.getN(); ++k) c[i][j] += a[i][k] * b[k][j];
    return c;
}

TEST(DoubleMatrix, InverseOfRegularMatrices) {
    struct Case { const char* name; DoubleMatrix a; };
    const Case cases[] = {
        {"2x2", make({{4, 7}, {2, 6}})},
        {"3x3", make({{2, -1, 0}, {-1, 2, -1}, {0, -1, 2}})},
        {"3x3 permuted", make({{0, 0, 1}, {1, 0, 0}, {0, 3, 0}})},
        {"4x4", make({{4, 1, 0, 2}, {1, 5, 1, 0}, {0, 1, 6, 1}, {2, 0, 1, 7}})},
        {"1x1", make({{4}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The inverse replaces the matrix in place, so the case itself stays available for the
        // product.
        DoubleMatrix inv = c.a;
        StreamCapture cap;
        ASSERT_TRUE(inv.inverse());
        EXPECT_EQ(cap.err(), "");
        DoubleMatrix id(c.a.getM());
        for (size_t i = 0; i < id.getM(); ++i) id[i][i] = 1;
        expectNear(product(c.a, inv), id, 1e-14);
    }
    // The determinant is 4 * 6 - 7 * 2 = 10, so the inverse is (6, -7; -2, 4) divided by 10.
    DoubleMatrix a = make({{4, 7}, {2, 6}});
    ASSERT_TRUE(a.inverse());
    expectNear(a, make({{0.6, -0.7}, {-0.2, 0.4}}), 1e-15);

    // The identity must come back without any rounding error, hence the tolerance of 0.
    DoubleMatrix id4(4);
    for (int i = 0; i < 4; ++i) id4[i][i] = 1;
    DoubleMatrix inv4 = id4;
    ASSERT_TRUE(inv4.inverse());
    expectNear(inv4, id4, 0);
}

// A determinant that is zero, NaN, infinite or subnormal must be refused and the matrix kept. In
// the subnormal case 1e-160 * 1e-160 gives about 1e-320, which is not zero but is too small to
// divide by with full precision.
TEST(DoubleMatrix, ClosedFormsRefuseAZeroOrNonFiniteDeterminant) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { const char* name; DoubleMatrix a; };
    const Case cases[] = {
        {"2x2 zero", make({{1, 2}, {2, 4}})},
        {"2x2 all zero", make({{0, 0}, {0, 0}})},
        {"2x2 NaN", make({{nan, 1}, {1, 1}})},
        {"2x2 infinite", make({{inf, 1}, {1, 1}})},
        {"2x2 subnormal", make({{1e-160, 0}, {0, 1e-160}})},
        {"3x3 zero", make({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}})},
        {"3x3 zero row", make({{1, 2, 3}, {0, 0, 0}, {7, 8, 1}})},
        {"3x3 NaN", make({{1, 0, 0}, {0, nan, 0}, {0, 0, 1}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DoubleMatrix a = c.a;
        EXPECT_FALSE(a.inverse());
        ASSERT_EQ(a.getM(), c.a.getM());
        // NaN is not equal to itself, so an unchanged NaN entry has to be recognised with isnan on
        // both sides.
        for (size_t i = 0; i < a.getM(); ++i)
            for (size_t j = 0; j < a.getN(); ++j)
                EXPECT_TRUE(a[i][j] == c.a[i][j] || (std::isnan(a[i][j]) && std::isnan(c.a[i][j])));
    }
    // Expanded along the first row: 1 * (0 - 24) - 2 * (0 - 20) + 3 * (0 - 5) = -24 + 40 - 15 = 1.
    EXPECT_EQ(make({{1, 2, 3}, {0, 1, 4}, {5, 6, 0}}).det3(), 1);
}

// A 4x4 inverse goes through gaussElimination, so a failure logs two messages, the inner one
// first. In the printed matrix 1.5 is 2 - 1 * 1 / 2, and entry [1][0] still shows 1 because the
// elimination does not clear the entries below a pivot.
TEST(DoubleMatrix, SingularFourByFourReportsTheChainAndStaysUnchanged) {
    const DoubleMatrix original = make({{2, 1, 0, 0}, {1, 2, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}});
    DoubleMatrix a = original;
    StreamCapture cap;
    EXPECT_FALSE(a.inverse());
    expectNear(a, original, 0);
    // The working copy shows the first elimination step (1.5) and the
    // untouched zero row.
    EXPECT_EQ(maskVolatile(cap.err()),
              "ERROR : DoubleMatrix::gaussElimination : OOO max ( 0) below eps ( 1e-10)\n"
              "lA = DoubleMatrix( ADDR) {\n"
              "  - m = 4\n  - n = 4\n"
              "    [0][0] = 2\n    [0][1] = 1\n    [0][2] = 0\n    [0][3] = 0\n\n"
              "    [1][0] = 1\n    [1][1] = 1.5\n    [1][2] = 0\n    [1][3] = 0\n\n"
              "    [2][0] = 0\n    [2][1] = 0\n    [2][2] = 0\n    [2][3] = 0\n\n"
              "    [3][0] = 0\n    [3][1] = 0\n    [3][2] = 0\n    [3][3] = 1\n\n"
              "}\n"
              "ERROR : DoubleMatrix::inverseX() : DoubleMatrix::gaussElimination()\n");
}

TEST(DoubleMatrix, GaussEliminationPivotThreshold) {
    const double eps = 1e-10;
    struct Case { double pivot; bool ok; };
    // A pivot equal to eps is accepted and the next smaller double is refused, so the test for
    // refusal is a strict "below".
    const Case cases[] = {{eps, true}, {std::nextafter(eps, 0.0), false}, {2 * eps, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pivot);
        const DoubleMatrix a = make({{1, 0}, {0, c.pivot}});
        // The right hand side scales with the pivot, so the second unknown is 4 whatever the pivot
        // is.
        const DoubleMatrix b = make({{3}, {c.pivot * 4}});
        DoubleMatrix x;
        StreamCapture cap;
        EXPECT_EQ(a.gaussElimination(b, x, eps), c.ok);
        // The solution gets its size even when the elimination fails, unlike the refusal of
        // misshaped input, which leaves it alone.
        ASSERT_EQ(x.getM(), 2u);
        if (c.ok) {
            EXPECT_EQ(cap.err(), "");
            EXPECT_DOUBLE_EQ(x[0][0], 3);
            EXPECT_DOUBLE_EQ(x[1][0], 4);
        } else {
            EXPECT_NE(cap.err().find("OOO max ( "), std::string::npos);
            EXPECT_EQ(x[0][0], 0); // the solution stays zero
            EXPECT_EQ(x[1][0], 0);
        }
    }
}

// Every diagonal entry is zero, so elimination without exchanging pivots could not start. Row 0
// gives x2 = 3, row 1 gives x0 = 1 and row 2 gives x1 = 2. The matrix must come out unchanged.
TEST(DoubleMatrix, GaussEliminationSolvesWithCompletePivoting) {
    const DoubleMatrix a = make({{0, 0, 1}, {1, 0, 0}, {0, 1, 0}});
    const DoubleMatrix copy = a;
    DoubleMatrix x;
    ASSERT_TRUE(a.gaussElimination(make({{3}, {1}, {2}}), x, 1e-10));
    expectNear(x, make({{1}, {2}, {3}}), 0);
    expectNear(a, copy, 0);
}

// Shapes are checked before any output is written, so the preset 7 must survive. The right hand
// side must have one column and as many rows as the matrix.
TEST(DoubleMatrix, GaussEliminationRefusesMisshapedInput) {
    struct Case { const char* name; DoubleMatrix a, rhs; const char* message; };
    const Case cases[] = {
        {"not square", make({{1, 2, 3}, {4, 5, 6}}), make({{1}, {2}}), "matrix is not quadratic"},
        {"ragged", make({{1, 2}, {3}}), make({{1}, {2}}), "matrix is not quadratic"},
        {"rhs too short", make({{1, 0}, {0, 1}}), make({{1}}), "right hand side does not fit the matrix"},
        {"rhs too long", make({{1, 0}, {0, 1}}), make({{1}, {2}, {3}}), "right hand side does not fit the matrix"},
        {"rhs two columns", make({{1, 0}, {0, 1}}), make({{1, 1}, {2, 2}}), "right hand side does not fit the matrix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DoubleMatrix x = make({{7}});
        StreamCapture cap;
        EXPECT_FALSE(c.a.gaussElimination(c.rhs, x, 1e-10));
        EXPECT_EQ(cap.err(), std::string("ERROR : DoubleMatrix::gaussElimination() : ") + c.message + "\n");
        ASSERT_EQ(x.getM(), 1u);
        EXPECT_EQ(x[0][0], 7); // untouched
    }
}

// The braces in the constructor are rows: in the permutation case the first row (0, 0, 1) with
// right hand side 3 gives z = 3. In the general case (1, 2, 3) solves the system, as 2 * 1 + 1 * 2
// = 4, 1 + 3 * 2 + 3 = 10 and 2 + 4 * 3 = 14.
TEST(Matrix3d, Gauss) {
    const double nan = std::nan("");
    struct Case { const char* name; Matrix3d a; Vector3d rhs; bool ok; Vector3d x; const char* message; };
    const Case cases[] = {
        {"permutation", Matrix3d({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), {3, 1, 2}, true, {1, 2, 3}, ""},
        {"general", Matrix3d({2, 1, 0}, {1, 3, 1}, {0, 1, 4}), {4, 10, 14}, true, {1, 2, 3}, ""},
        // Only the first two pivots have the 1e-6 threshold.
        {"small last pivot", Matrix3d({1, 0, 0}, {0, 1, 0}, {0, 0, 1e-9}), {1, 2, 3e-9}, true, {1, 2, 3}, ""},
        {"all tiny", Matrix3d({5e-7, 0, 0}, {0, 5e-7, 0}, {0, 0, 5e-7}), {1, 1, 1}, false, {9, 9, 9},
         "gauss: max (5e-07) below eps (1e-06)"},
        {"singular in the second pivot", Matrix3d({1, 0, 0}, {1, 0, 0}, {0, 0, 0}), {1, 1, 1}, false, {9, 9, 9},
         "gauss: max (0) below eps (1e-06)"},
        {"singular in the last pivot", Matrix3d({1, 2, 3}, {4, 5, 6}, {7, 8, 9}), {1, 2, 3}, false, {9, 9, 9},
         "gauss: max ("},
        {"zero last pivot", Matrix3d({1, 0, 0}, {0, 1, 0}, {0, 0, 0}), {1, 1, 1}, false, {9, 9, 9},
         "gauss: max (0) below eps (1.11022e-15)"},
        {"NaN last pivot", Matrix3d({1, 0, 0}, {0, 1, 0}, {0, 0, nan}), {1, 1, 1}, false, {9, 9, 9},
         "gauss: max (nan) below eps (1.11022e-15)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix3d a = c.a;
        Vector3d rhs = c.rhs;
        // Failing cases expect 9, 9, 9, so the same comparison below also proves that a refused
        // system leaves x alone.
        Vector3d x(9, 9, 9);
        StreamCapture cap;
        EXPECT_EQ(a.gauss(rhs, x), c.ok);
        EXPECT_NEAR(x.x, c.x.x, 1e-12);
        EXPECT_NEAR(x.y, c.x.y, 1e-12);
        EXPECT_NEAR(x.z, c.x.z, 1e-12);
        if (c.ok) {
            EXPECT_EQ(cap.err(), "");
        } else {
            const std::string err = maskVolatile(cap.err());
            // Searching backwards from position 0 can only match at the start, so this tests a
            // prefix. The message is searched for separately because the text between the two
            // varies.
            EXPECT_EQ(err.rfind("ERROR : matrix3d::Kelvo::Matrix3d::gauss() : LINE : ", 0), 0u) << err;
            EXPECT_NE(err.find(c.message), std::string::npos) << err;
        }
    }
}

// The first pivot is refused when even the largest entry is only 0.005, yet 0.005 is accepted as
// last pivot, where 0.015 / 0.005 gives 3. The last pivot is refused only when it is as small as
// 1e-16 or zero. Unlike the 3x3 version, a failure logs nothing.
TEST(Matrix2d, Gauss) {
    struct Case { const char* name; Matrix2d a; Vector2d rhs; bool ok; Vector2d x; };
    const Case cases[] = {
        {"diag(1, 0.005)", Matrix2d(1, 0, 0, 0.005), {2, 0.015}, true, {2, 3}},
        {"swapped", Matrix2d(0, 2, 4, 0), {6, 4}, true, {1, 3}},
        {"both below 0.01", Matrix2d(0.005, 0, 0, 0.005), {1, 1}, false, {9, 9}},
        {"singular in the last pivot", Matrix2d(1, 1, 1, 1), {1, 2}, false, {9, 9}},
        {"tiny last pivot", Matrix2d(1, 0, 0, 1e-16), {1, 1}, false, {9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix2d a = c.a;
        Vector2d rhs = c.rhs;
        Vector2d x(9, 9);
        StreamCapture cap;
        EXPECT_EQ(a.gauss(rhs, x), c.ok);
        EXPECT_NEAR(x.x, c.x.x, 1e-12);
        EXPECT_NEAR(x.y, c.x.y, 1e-12);
        EXPECT_EQ(cap.err(), "");
    }
}

TEST(MatrixPrint, BlocksAndPrecision) {
    Matrix3d m3({1.0 / 3.0, 0, 0}, {0, 1, 0}, {0, 0, 2});
    std::ostringstream s3;
    m3.print(s3);
    // Printing leaves the stream at 16 digits, and the number written after it shows that the
    // caller's later output is affected too.
    s3 << "|" << 2.0 / 3.0;
    EXPECT_EQ(maskVolatile(s3.str()),
              "Matrix3d( ADDR) {\n  [0][0] = 0.3333333333333333\n  [0][1] = 0\n  [0][2] = 0\n"
              "  [1][0] = 0\n  [1][1] = 1\n  [1][2] = 0\n  [2][0] = 0\n  [2][1] = 0\n  [2][2] = 2\n}"
              "|0.6666666666666666");
    EXPECT_EQ(s3.precision(), 16);

    std::ostringstream s2;
    Matrix2d(1, 2, 3, 4).print(s2);
    s2 << "|" << 1.0 / 3.0;
    EXPECT_EQ(maskVolatile(s2.str()),
              "Matrix2d( ADDR) {\n  [0][0] = 1\t  [0][1] = 2\t\n  [1][0] = 3\t  [1][1] = 4\t\n}"
              "|0.3333333333333333");

    Matrix<double> md(1, 2, 0.5);
    std::ostringstream sm;
    md.print(sm);
    EXPECT_EQ(maskVolatile(sm.str()),
              "Matrix( ADDR) {\n  - m = 1\n  - n = 2\n  [0][0] = 0.5\n  [0][1] = 0.5\n\n}");

    // The second component, -5e-11, is printed as 0, without a minus sign.
    Matrix<Vector3d> mv(1, 1, Vector3d(1, -5e-11, 2));
    std::ostringstream sv;
    mv.print(sv);
    EXPECT_EQ(maskVolatile(sv.str()), "Matrix( ADDR) {\n  - m = 1\n  - n = 1\n  [0][0] = ( 1, 0, 2)\n\n}");

    // An empty matrix prints its sizes and no element lines.
    std::ostringstream se;
    Matrix<double>().print(se);
    EXPECT_EQ(maskVolatile(se.str()), "Matrix( ADDR) {\n  - m = 0\n  - n = 0\n}");

    std::ostringstream sd;
    make({{1}, {2}}).print(sd);
    EXPECT_EQ(maskVolatile(sd.str()),
              "DoubleMatrix( ADDR) {\n  - m = 2\n  - n = 1\n    [0][0] = 1\n\n    [1][0] = 2\n\n}");
}

// The table covers k above n, which gives 0, both ends k = 0 and k = n, and mirrored pairs such as
// (20, 3) and (20, 17). C(60, 30) fits into 64 bits although 60! does not, so it cannot be formed
// from full factorials in that type.
TEST(Binomial, ValuesAndMatrix) {
    struct Case { unsigned n, k; std::uint64_t value; };
    const Case cases[] = {
        {2, 1, 2}, {1, 2, 0}, {0, 0, 1}, {5, 5, 1}, {5, 0, 1}, {13, 6, 1716}, {13, 13, 1},
        {14, 0, 1}, {14, 1, 14}, {14, 13, 14}, {14, 7, 3432}, {20, 10, 184756}, {20, 3, 1140},
        {20, 17, 1140}, {60, 30, 118264581564861424ULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " " + std::to_string(c.k));
        EXPECT_EQ(binomial(c.n, c.k), c.value);
    }
    EXPECT_EQ(factorial(0), 1u);
    EXPECT_EQ(factorial(1), 1u);
    EXPECT_EQ(factorial(13), 6227020800ULL);
    const Matrix<std::uint64_t> b = binomialMatrix();
    // Entry [i][j] is the binomial of i over j, so everything above the diagonal is 0.
    const std::uint64_t expected[3][3] = {{1, 0, 0}, {1, 1, 0}, {1, 2, 1}};
    ASSERT_EQ(b.getM(), 3u);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(b[i][j], expected[i][j]);
}

TEST(CountValuesWithinTolerance, StrictAndFromStart) {
    const std::vector<double> v = {0, 1, 1, 1.0000001, 2};
    EXPECT_EQ(countValuesWithinTolerance(1.0, v, 1e-6, 2), 2u);
    EXPECT_EQ(countValuesWithinTolerance(1.0, v, 1e-6, 0), 3u);
    EXPECT_EQ(countValuesWithinTolerance(1.0, v, 1.0, 0), 3u); // |1 - 0| = 1 is not below 1
    EXPECT_EQ(countValuesWithinTolerance(1.0, v, 1e-6, 5), 0u);
    EXPECT_EQ(countValuesWithinTolerance(1.0, v, 1e-6, 99), 0u);
}

} // namespace
