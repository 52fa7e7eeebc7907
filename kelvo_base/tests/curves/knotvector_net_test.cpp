/*
 * Pins down the exact results, error texts and print formats of knot vectors, control points and
 * control nets. A case runs an object through one operation and compares the outcome with
 * literals. Error texts are read from a StreamCapture, which must exist before the call that
 * reports, and addresses and line numbers are masked where whole texts are compared. The
 * KnotVector and Net print tests share the global indentLevel: they set it to 0 first and expect 0
 * again afterwards.
 */
#include "controlpoint.h"
#include "kelvolog.h"
#include "kelvotestsupport.h"
#include "knotvector.h"
#include "net.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace Kelvo;
using KelvoTest::StreamCapture;
using KelvoTest::maskVolatile;

namespace {

// First error line's message (after the last " : ").
std::string messageOf(const std::string& err) {
    const std::string line = err.substr(0, err.find('\n'));
    const std::string marker = "() : ";
    const size_t at = line.find(marker);
    if (at == std::string::npos) return line;
    // The search starts behind the function name's "() : ", so it skips the line number field and
    // cuts at the first separator after it. A message that itself contains " : ", such as the
    // internal multiplicity one, comes back whole.
    const size_t afterLine = line.find(" : ", at + marker.size());
    return line.substr(afterLine + 3);
}

// The rules are tried in a fixed order: degree, pole count, presence of knots, knot count,
// ordering, then start, internal and end multiplicity. Some rows break several rules to show this.
// With degree 2 and 2 poles, four knots are also fewer than the required 2 + 2 + 1 = 5, yet the
// pole count is reported.
TEST(KnotVectorTest, CheckReportsTheFirstFailingRule) {
    struct Case {
        std::vector<double> knots;
        size_t degree;
        size_t poles;
        const char* message; // null: passes
    };
    // A passing row needs poles + degree + 1 knots, for example 4 + 2 + 1 = 7, with both end
    // values repeated degree + 1 times.
    const Case cases[] = {
        {{0, 0, 1, 1}, 1, 2, nullptr},
        {{0, 0, 0, 0.5, 1, 1, 1}, 2, 4, nullptr},
        {{0, 0, 1, 1}, 0, 2, "value for parameter degree ( 0) is not allowed"},
        {{0, 0, 1, 1}, 2, 2, "value for parameter numberControlPoints ( 2) is not allowed"},
        {{}, 1, 2, "no knots present"},
        {{0, 0, 1}, 1, 2, "number of knots is incorrect"},
        {{0, 1, 0.5, 1}, 1, 2, "values are not in increasing order"},
        {{0, 0, 0, 1}, 1, 2, "start multiplicity is incorrect"},
        {{0, 0, 0.5, 0.5, 0.5, 1}, 1, 4, "internal multiplicity is too high : 3 x value 0.5"},
        {{0, 0, 0, 1, 1, 2}, 2, 3, "end multiplicity is incorrect"},
        // Knots closer than 1e-9 are one value.
        {{0, 1e-10, 1, 1}, 1, 2, nullptr},
        {{0, 0, 0.5, 0.5 + 2e-10, 0.5 + 4e-10, 1}, 1, 4, "internal multiplicity is too high : 3 x value 0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message ? c.message : "passes");
        StreamCapture cap;
        KnotVector kv(c.knots);
        EXPECT_EQ(kv.check(c.degree, c.poles), c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(messageOf(cap.err()), c.message);
            EXPECT_NE(cap.err().find("ERROR : knotvector::Kelvo::KnotVector::check() : "), std::string::npos)
                << cap.err();
        } else {
            EXPECT_EQ(cap.err(), "");
        }
    }
}

// Entry i becomes last - knots[n - 1 - i], so the result starts at 0 whatever the old start was:
// {2, 2, 3, 3} turns into {0, 0, 1, 1}, and 0.25 in a vector ending at 1 turns into 0.75. An empty
// vector stays empty and still returns true.
TEST(KnotVectorTest, ReverseMirrorsAgainstTheLastKnot) {
    struct Case {
        std::vector<double> before, after;
    };
    const Case cases[] = {
        {{0, 0, 0.25, 1, 1}, {0, 0, 0.75, 1, 1}},
        {{2, 2, 3, 3}, {0, 0, 1, 1}},
        {{0, 0, 0, 1, 2, 3, 3, 3}, {0, 0, 0, 1, 2, 3, 3, 3}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.size());
        KnotVector kv(c.before);
        EXPECT_TRUE(kv.reverse());
        EXPECT_EQ(kv.getKnots(), c.after);
    }
}

// The tolerance lies between 5e-7 and 2e-6. A parameter inside the range keeps its value, a near
// miss becomes exactly the end value, and one too far out returns false unchanged. Without knots
// there is no range, so even 0 is refused.
TEST(KnotVectorTest, SnapParameterMovesNearMissesOntoTheRange) {
    const KnotVector knots(std::vector<double>{0.0, 0.0, 1.0, 1.0});
    struct Case {
        double u;
        bool ok;
        double after;
    } cases[] = {
        {0.5, true, 0.5},   {0.0, true, 0.0},       {1.0, true, 1.0},
        {-5e-7, true, 0.0}, {1.0 + 5e-7, true, 1.0}, // just outside: moved onto the end
        {-2e-6, false, -2e-6}, {1.0 + 2e-6, false, 1.0 + 2e-6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.u);
        double u = c.u;
        EXPECT_EQ(knots.snapParameter(u), c.ok);
        EXPECT_EQ(u, c.after);
    }
    double u = 0.0;
    EXPECT_FALSE(KnotVector().snapParameter(u));
}

TEST(KnotVectorTest, IntervalConstructionAndPrint) {
    const double inf = std::numeric_limits<double>::infinity();
    // The empty interval is inverted, min above max, so no number lies within it.
    EXPECT_EQ(KnotVector().getInterval().min, inf);
    EXPECT_EQ(KnotVector().getInterval().max, -inf);
    // These knots descend, so the interval must come from the smallest and largest values, not
    // from the first and last entries.
    Interval i = KnotVector(std::vector<double>{3, 3, 1, 1}).getInterval();
    EXPECT_EQ(i.min, 1);
    EXPECT_EQ(i.max, 3);

    StreamCapture cap;
    KnotVector none(4, nullptr);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(messageOf(cap.err()), "no knots given");

    const double values[] = {0, 0, 1, 1};
    KnotVector kv(4, values);
    std::ostringstream os;
    // print() indents by this global, so the literal below matches only from level 0.
    indentLevel = 0;
    kv.print(os);
    EXPECT_EQ(maskVolatile(os.str()), "KnotVector( ADDR) {\n  - nr of knots = 4\n    [0, 0, 1, 1]\n}");
    std::ostringstream empty;
    KnotVector().print(empty);
    EXPECT_EQ(maskVolatile(empty.str()), "KnotVector( ADDR) {\n  - nr of knots = 0\n}");
    EXPECT_EQ(indentLevel, 0);
}

// Both print calls share one stream and a single tuple comes out, so a null pointer prints
// nothing. The Inventor output writes the weight as fourth coordinate and does not divide x, y and
// z by it.
TEST(ControlPointTest, PrintAndInventor) {
    ControlPoint3d p(1, 2, 3, 0.5);
    std::ostringstream os;
    printControlPoint3d(os, &p);
    printControlPoint3d(os, nullptr);
    EXPECT_EQ(os.str(), "( 1, 2, 3, 0.5)");
    std::ostringstream iv;
    EXPECT_TRUE(p.writeToInventor(iv));
    EXPECT_EQ(iv.str(), "Separator {\nCoordinate4 {\npoint [ 1 2 3 0.5]\n}\nPointSet {\n}\n}\n");
}

bool samePoint(const ControlPoint3d& a, const ControlPoint3d& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// With nrU = 3 and nrV = 2, u-first storage places (a, b) at b * nrU + a and v-first storage at a
// * nrV + b. So (1, 0) is element 1 or 2, while (2, 1) is the last element, 5, in both orders.
TEST(NetTest, IndexFormulasForBothOrders) {
    struct Case {
        DISTRIBUTION_TYPE type;
        size_t a, b;
        int64_t index;
    };
    const Case cases[] = {
        {NET_U_VARS_FIRST, 2, 1, 5}, {NET_U_VARS_FIRST, 1, 0, 1}, {NET_U_VARS_FIRST, 0, 1, 3},
        {NET_V_VARS_FIRST, 2, 1, 5}, {NET_V_VARS_FIRST, 1, 0, 2}, {NET_V_VARS_FIRST, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.a << "," << c.b);
        Net<ControlPoint3d> net(3, 2, c.type);
        EXPECT_EQ(net.getIndex(c.a, c.b), c.index);
        net.get(c.a, c.b) = ControlPoint3d(1, 2, 3, 4);
        EXPECT_TRUE(samePoint(net.elements[c.index], ControlPoint3d(1, 2, 3, 4)));
        EXPECT_TRUE(samePoint(net.getConst(c.a, c.b), ControlPoint3d(1, 2, 3, 4)));
    }
}

// A default net has no distribution type, so no index can be computed. get() then logs the cause
// and the failed indices and returns a reference to a dummy element, which is zeroed again on a
// later failure.
TEST(NetTest, FailedAccessReportsAndAlwaysYieldsZeros) {
    StreamCapture cap;
    Net<ControlPoint3d> net;
    ControlPoint3d& d = net.get(0, 0);
    EXPECT_TRUE(samePoint(d, ControlPoint3d()));
    EXPECT_EQ(maskVolatile(cap.err()),
              "ERROR : net::Kelvo::Net<class Kelvo::ControlPoint3d>::get() : LINE : DISTRIBUTION_TYPE not specified\n"
              "ERROR : net::Kelvo::Net<class Kelvo::ControlPoint3d>::get() : LINE : Net(0, 0) accessing (0, 0) failed\n");
    // A write into the dummy must not come back on the next failed access.
    d = ControlPoint3d(7, 7, 7, 7);
    EXPECT_TRUE(samePoint(net.get(1, 2), ControlPoint3d()));
    EXPECT_TRUE(samePoint(net.getConst(1, 2), ControlPoint3d()));
    cap.clear();
    EXPECT_EQ(net.getIndex(0, 0), -1);
    EXPECT_EQ(maskVolatile(cap.err()),
              "ERROR : net::Kelvo::Net<class Kelvo::ControlPoint3d>::getIndex() : LINE : DISTRIBUTION_TYPE not specified\n");
}

TEST(NetTest, CopyAndAssignment) {
    Net<ControlPoint3d> src(2, 3, NET_V_VARS_FIRST);
    src.matrixPrintLayout = true;
    src.get(1, 2) = ControlPoint3d(1, 2, 3, 1);
    Net<ControlPoint3d> copy(src);
    EXPECT_EQ(copy.nrU, 2u);
    EXPECT_EQ(copy.nrV, 3u);
    EXPECT_EQ(copy.distributionType, NET_V_VARS_FIRST);
    EXPECT_TRUE(copy.matrixPrintLayout);
    EXPECT_TRUE(samePoint(copy.get(1, 2), ControlPoint3d(1, 2, 3, 1)));

    // The target starts with other sizes and the other order, so leftovers would show: (1, 2) is
    // element 1 * 3 + 2 = 5 in the source but 2 * 4 + 1 = 9 under the old layout.
    Net<ControlPoint3d> assigned(4, 4, NET_U_VARS_FIRST);
    assigned = src;
    EXPECT_EQ(assigned.nrU, 2u);
    EXPECT_TRUE(samePoint(assigned.get(1, 2), ControlPoint3d(1, 2, 3, 1)));

    // Dimensions without an array: both copy and assignment give an empty net.
    Net<ControlPoint3d> hollow;
    hollow.nrU = 2;
    hollow.nrV = 2;
    hollow.distributionType = NET_U_VARS_FIRST;
    StreamCapture cap;
    Net<ControlPoint3d> fromHollow(hollow);
    EXPECT_EQ(fromHollow.nrU, 0u);
    EXPECT_EQ(fromHollow.nrV, 0u);
    EXPECT_TRUE(fromHollow.elements.empty());
    EXPECT_EQ(fromHollow.distributionType, NET_NOT_SPECIFIED);
    EXPECT_EQ(messageOf(cap.err()), "other container is empty");
    cap.clear();
    // The target holds a 2 x 3 net here. A failed assignment resets it to the default state and
    // does not keep the old content.
    assigned = hollow;
    EXPECT_EQ(assigned.nrU, 0u);
    EXPECT_EQ(assigned.distributionType, NET_NOT_SPECIFIED);
    EXPECT_NE(cap.err().find("Kelvo::Net<class Kelvo::ControlPoint3d>::operator =() : "), std::string::npos);
    EXPECT_EQ(messageOf(cap.err()), "other container is empty");
}

// An element line reads [u][v] = linear index = point. The inner loop runs over v for v-first and
// over u for u-first storage, and a blank line ends each inner run.
TEST(NetTest, PrintListsElementsInLinearOrder) {
    indentLevel = 0;
    Net<ControlPoint3d> net(2, 2, NET_V_VARS_FIRST);
    net.get(0, 1) = ControlPoint3d(1, 0, 0, 1);
    std::ostringstream os;
    net.print(os);
    EXPECT_EQ(maskVolatile(os.str()),
              "Net( ADDR) {\n"
              "  nrU = 2\n  nrV = 2\n  distribution type = NET_V_VARS_FIRST\n  matrix print layout = false\n"
              "  [0][0] = 0 = ( 0, 0, 0, 0)\n  [0][1] = 1 = ( 1, 0, 0, 1)\n\n"
              "  [1][0] = 2 = ( 0, 0, 0, 0)\n  [1][1] = 3 = ( 0, 0, 0, 0)\n\n"
              "}");
    Net<ControlPoint3d> u(2, 1, NET_U_VARS_FIRST);
    std::ostringstream uo;
    u.print(uo);
    EXPECT_NE(uo.str().find("  [0][0] = 0 = ( 0, 0, 0, 0)\n  [1][0] = 1 = ( 0, 0, 0, 0)\n\n}"), std::string::npos)
        << uo.str();
    Net<ControlPoint3d> none;
    none.distributionType = 7;
    std::ostringstream no;
    none.print(no);
    EXPECT_NE(no.str().find("distribution type = UNKNOWN\n"), std::string::npos);
    EXPECT_EQ(indentLevel, 0);
}

TEST(NetTest, SmoothingRounds) {
    // 3 x 3 zeros with a unit centre: one round with factor 0.25 pulls the
    // centre to the (zero) mean of its neighbours; the border stays.
    for (bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace);
        Net<ControlPoint3d> net(3, 3, NET_U_VARS_FIRST);
        net.get(1, 1) = ControlPoint3d(1, 1, 1, 1);
        inPlace ? net.smoothInPlace(1, 0.25) : net.smoothFromCopy(1, 0.25);
        for (size_t a = 0; a < 3; ++a)
            for (size_t b = 0; b < 3; ++b) {
                // True where exactly one index is 1, the four edge midpoints; the assertion covers
                // the centre and the corners.
                const bool edgeMid = (a == 1) != (b == 1);
                if (!edgeMid) {
                    EXPECT_TRUE(samePoint(net.get(a, b), ControlPoint3d())) << a << b;
                }
            }
    }
    // A 2 x 2 net never changes.
    Net<ControlPoint3d> small(2, 2, NET_U_VARS_FIRST);
    small.get(0, 0) = ControlPoint3d(5, 0, 0, 1);
    EXPECT_TRUE(small.smoothInPlace(3, 0.25));
    EXPECT_TRUE(samePoint(small.get(0, 0), ControlPoint3d(5, 0, 0, 1)));

    // A single row is both the first and the last row: relaxed twice in
    // place, once (twice from the same copy) otherwise.
    Net<ControlPoint3d> rowA(1, 3, NET_U_VARS_FIRST);
    rowA.get(0, 1) = ControlPoint3d(4, 0, 0, 0);
    Net<ControlPoint3d> rowB(rowA);
    // The pass applies twice the factor to the second difference along the row: 4 + 0.25 * (0 - 2
    // * 4 + 0) = 2. In place, the second pass starts from 2 and gives 2 + 0.25 * (-4) = 1. From
    // the copy, both passes read 4 and write 2.
    rowA.smoothInPlace(1, 0.125);
    rowB.smoothFromCopy(1, 0.125);
    EXPECT_DOUBLE_EQ(rowB.get(0, 1).x, 4 + 0.25 * (-8));
    const double once = 4 + 0.25 * (-8);
    EXPECT_DOUBLE_EQ(rowA.get(0, 1).x, once + 0.25 * (-2 * once));

    // Empty dimensions: nothing to do and no wrapped loop bounds.
    for (auto dims : {std::pair<size_t, size_t>{0, 0}, {0, 3}, {3, 0}}) {
        // The sizes are unsigned, so 0 - 1 would become a huge bound. An empty net counts as
        // success.
        Net<ControlPoint3d> empty(dims.first, dims.second, NET_U_VARS_FIRST);
        EXPECT_TRUE(empty.smoothInPlace(2, 0.25));
        EXPECT_TRUE(empty.smoothFromCopy(2, 0.25));
    }
    // count 0 changes nothing.
    Net<ControlPoint3d> still(3, 3, NET_U_VARS_FIRST);
    still.get(1, 1) = ControlPoint3d(1, 1, 1, 1);
    still.smoothInPlace(0, 0.25);
    EXPECT_TRUE(samePoint(still.get(1, 1), ControlPoint3d(1, 1, 1, 1)));
}

} // namespace
