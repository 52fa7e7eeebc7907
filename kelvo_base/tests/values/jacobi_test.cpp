/*
 * Checks the Jacobi eigenvalue decomposition on bad shapes, tiny matrices, a nearly diagonal one
 * and random symmetric ones, and then the text forms of a rotation value. The helper make builds
 * the inputs, and Outputs supplies result variables with a known preset, so a test can see whether
 * a call wrote to them. The decomposition works inside its input matrix, so a test that needs the
 * entries afterwards keeps a copy. Tests that expect log or print text set the shared indentLevel
 * to 0 first and restore it afterwards.
 */
#include "gmrotation.h"
#include "jacobieigendecomposition.h"
#include "kelvolog.h"
#include "kelvotestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

using namespace Kelvo;
using KelvoTest::maskVolatile;
using KelvoTest::StreamCapture;

namespace {

// Each row keeps its own length, which is what makes the ragged case below possible.
DoubleMatrix make(std::initializer_list<std::initializer_list<double>> rows) {
    DoubleMatrix m;
    for (auto r : rows) m.rows.emplace_back(r);
    return m;
}

struct Outputs {
    std::vector<double> d{42.0};
    DoubleMatrix v = make({{42.0}});
    std::uint64_t rotations = 42;
};

TEST(JacobiTest, BadShapesLeaveOutputsUntouched) {
    struct Case {
        const char* name;
        DoubleMatrix m;
        const char* message;
    } cases[] = {
        {"2x3", make({{1, 2, 3}, {2, 1, 0}}), "Given matrix is not a square matrix"},
        {"ragged", make({{1, 2, 3}, {2, 1}, {3, 0, 1}}), "Given matrix is not a square matrix"},
        {"no rows", DoubleMatrix(), "Given matrix has no rows"},
    };
    for (Case& k : cases) {
        SCOPED_TRACE(k.name);
        Outputs out;
        StreamCapture capture;
        // The log text depends on the global level, so it is fixed at 0 for the call and put back
        // before the checks.
        const int saved = indentLevel;
        indentLevel = 0;
        Result r = jacobiEigenDecomposition(k.m, out.d, out.v, out.rotations);
        indentLevel = saved;
        EXPECT_EQ(r.value, PARAMETER_IS_BAD);
        EXPECT_EQ(r.message, k.message);
        EXPECT_EQ(maskVolatile(capture.err()), std::string("  ERROR : jacobieigendecomposition::Kelvo::"
                                                           "jacobiEigenDecomposition() : LINE : ") +
                                                   k.message + "\n");
        EXPECT_EQ(out.d, std::vector<double>{42.0});
        EXPECT_EQ(out.v[0][0], 42.0);
        EXPECT_EQ(out.rotations, 42u);
    }
}

TEST(JacobiTest, SmallCases) {
    Outputs out;
    DoubleMatrix one = make({{5}});
    EXPECT_EQ(jacobiEigenDecomposition(one, out.d, out.v, out.rotations).value, SUCCESSFUL);
    EXPECT_EQ(out.d, std::vector<double>{5.0});
    EXPECT_EQ(out.v.rows, make({{1}}).rows);
    EXPECT_EQ(out.rotations, 0u);

    // The eigenvalues are 2 - 1 = 1 and 2 + 1 = 3, and one rotation by 45 degrees reaches them.
    DoubleMatrix two = make({{2, 1}, {1, 2}});
    Result r = jacobiEigenDecomposition(two, out.d, out.v, out.rotations);
    EXPECT_EQ(r.value, SUCCESSFUL);
    EXPECT_EQ(r.message, "");
    ASSERT_EQ(out.d.size(), 2u);
    EXPECT_NEAR(out.d[0], 1.0, 1e-15);
    EXPECT_NEAR(out.d[1], 3.0, 1e-15);
    EXPECT_EQ(out.rotations, 1u);
    EXPECT_EQ(two[0][1], 0.0);
    EXPECT_EQ(two[1][0], 1.0);  // the lower triangle is never touched
    const double h = std::sqrt(0.5);
    // The sign of an eigenvector is free, so only the size of the first entry and the relation
    // within each column are checked: (h, -h) for 1 and (h, h) for 3.
    EXPECT_NEAR(std::fabs(out.v[0][0]), h, 1e-15);
    EXPECT_NEAR(out.v[0][0], -out.v[1][0], 1e-15);
    EXPECT_NEAR(out.v[0][1], out.v[1][1], 1e-15);
}

// Off-diagonals each below the threshold but summing above it: nothing can
// be rotated, so the matrix counts as diagonal at once.
TEST(JacobiTest, SweepThatRotatesNothingSucceedsAtOnce) {
    DoubleMatrix m = make({{1, 5e-16, 5e-16}, {5e-16, 2, 5e-16}, {5e-16, 5e-16, 3}});
    Outputs out;
    StreamCapture capture;
    Result r = jacobiEigenDecomposition(m, out.d, out.v, out.rotations);
    EXPECT_EQ(r.value, SUCCESSFUL);
    EXPECT_EQ(capture.err(), "");
    EXPECT_EQ(out.rotations, 0u);
    EXPECT_EQ(out.d, (std::vector<double>{1, 2, 3}));
}

TEST(JacobiTest, RandomSymmetricMatricesDecompose) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-10, 10);
    for (std::size_t n : {3u, 4u, 7u}) {
        SCOPED_TRACE(n);
        DoubleMatrix a(n);
        // Each value drawn for the upper triangle is mirrored below the diagonal, so the matrix is
        // exactly symmetric.
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = i; j < n; ++j) a[i][j] = a[j][i] = u(rng);
        // The checks below need the original entries, and the call overwrites its argument.
        DoubleMatrix work = a;
        Outputs out;
        ASSERT_EQ(jacobiEigenDecomposition(work, out.d, out.v, out.rotations).value, SUCCESSFUL);
        EXPECT_GT(out.rotations, 0u);
        // Column k of v belongs to d[k], so each component of a times that column must equal d[k]
        // times the same component.
        for (std::size_t k = 0; k < n; ++k) {
            for (std::size_t i = 0; i < n; ++i) {
                double av = 0;
                for (std::size_t j = 0; j < n; ++j) av += a[i][j] * out.v[j][k];
                EXPECT_NEAR(av, out.d[k] * out.v[i][k], 1e-9);
            }
            // The columns must also be orthonormal: the product of a column with itself is 1 and
            // with another column 0.
            for (std::size_t l = 0; l < n; ++l) {
                double dot = 0;
                for (std::size_t i = 0; i < n; ++i) dot += out.v[i][k] * out.v[i][l];
                EXPECT_NEAR(dot, k == l ? 1.0 : 0.0, 1e-12);
            }
        }
    }
}

TEST(GmRotationTest, PrintAndInventor) {
    GmRotation dflt;
    EXPECT_EQ(dflt.axis.z, 1.0);
    EXPECT_EQ(dflt.angle, 0.0);
    // The axis of length 2 is scaled to length 1, hence 0, 1, 0 in the expected texts.
    GmRotation r(UnitVector3d(0, 2, 0), 1.5);
    const int saved = indentLevel;
    indentLevel = 0;
    std::ostringstream os;
    r.print(os);
    indentLevel = saved;
    EXPECT_EQ(maskVolatile(os.str()), "GmRotation( ADDR) {\n  - axis  = ( 0, 1, 0)\n  - angle = 1.5\n}");
    std::ostringstream iv;
    EXPECT_TRUE(r.writeToInventor(iv));
    EXPECT_TRUE(r.writeRotationField(iv));
    EXPECT_EQ(iv.str(), "Rotation {\nrotation 0 1 0 1.5\n}\nrotation 0 1 0 1.5\n");
}

} // namespace
