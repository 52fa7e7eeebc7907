// Own executable: the sweep limit takes seconds to reach.
#include "jacobieigendecomposition.h"
#include "kelvolog.h"
#include "kelvotestsupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Kelvo;
using KelvoTest::maskVolatile;
using KelvoTest::StreamCapture;

namespace {

// Builds a matrix row by row from nested braces; each inner list becomes one row.
DoubleMatrix make(std::initializer_list<std::initializer_list<double>> rows) {
    DoubleMatrix m;
    for (auto r : rows) m.rows.emplace_back(r);
    return m;
}

// Holds the results that jacobiEigenDecomposition() fills through references.
struct Outputs {
    std::vector<double> d;
    DoubleMatrix v;
    std::uint64_t rotations = 0;
};

// A matrix that never converges (not-a-number entries keep every pair
// rotating) gives up after the sweep limit.
TEST(JacobiTest, NoConvergenceWarnsAndFails) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    DoubleMatrix m = make({{1, nan, nan}, {nan, 1, nan}, {nan, nan, 1}});
    Outputs out;
    StreamCapture capture;
    Result r = jacobiEigenDecomposition(m, out.d, out.v, out.rotations);
    EXPECT_EQ(r.value, UNSUCCESSFUL);
    EXPECT_EQ(r.message, "Maximum number of iterations reached");
    // The rotation count is reported on failure too, and shows that the limit was really reached
    // rather than the input being turned away early.
    EXPECT_GE(out.rotations, 10000000u);
    // Searches for the warning within the captured text, so other output around it would not fail
    // the test.
    EXPECT_NE(maskVolatile(capture.err()).find("WARNING : jacobieigendecomposition::Kelvo::"
                                               "jacobiEigenDecomposition() : LINE : Maximum number "
                                               "of iterations reached\n"),
              std::string::npos);
}

} // namespace

#include "fittoplane.h"

namespace {

TEST(FitToPlaneNoConvergenceTest, FailedDecompositionLeavesTheDefaultPlane) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Starts away from the default plane, so the checks at the end can tell a reset from a plane
    // left untouched.
    Kelvo::GmPlane plane(Kelvo::Point3d(1, 2, 3), Kelvo::Vector3d(0, 1, 0));
    StreamCapture capture;
    const int saved = indentLevel;
    // The expected text contains the indentation, so the level has to start at 0: the fit then
    // logs at two spaces and the decomposition it calls at four. The old level is restored before
    // the checks.
    indentLevel = 0;
    Result r = fitToPlaneOrthogonal({{0, 0, 0}, {1, nan, 0}, {0, 1, nan}}, plane);
    indentLevel = saved;
    EXPECT_EQ(r.value, UNSUCCESSFUL);
    EXPECT_EQ(r.message, "Maximum number of iterations reached");
    EXPECT_EQ(maskVolatile(capture.err()),
              "    WARNING : jacobieigendecomposition::Kelvo::jacobiEigenDecomposition() : LINE : "
              "Maximum number of iterations reached\n"
              "  ERROR : fittoplane::Kelvo::fitToPlaneOrthogonal() : LINE : "
              "Jacobian eigen decomposition unsuccessful\n");
    // The given plane had 2 for root.y and 0 for norm.z; both now hold the default plane's values.
    EXPECT_EQ(plane.root.y, 0);
    EXPECT_EQ(plane.norm.z, 1);
}

} // namespace
