/*
 * Checks the planar curve through its public calls: build a line or take a default, invalid curve,
 * run one operation, then compare the numbers and the exact log text. StreamCapture collects what
 * is logged while it lives, and maskVolatile turns line numbers and addresses into LINE and ADDR
 * so that whole messages can be compared. The fixture registers the counted types before it hands
 * over to the leak-checking base, and it resets the global indentation that print relies on. A
 * rational 3D quarter circle joins in once, to show that both curve classes sample a unit range
 * alike when they write Inventor text.
 */
#include "coordinate2d.h"
#include "curve3d.h"
#include "gmnurbscurve2d.h"
#include "gmnurbscurve3d.h"
#include "kelvolivecounts.h"
#include "kelvolog.h"
#include "kelvotestsupport.h"
#include "polyline.h"
#include "polyline2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace Kelvo;
using KelvoTest::StreamCapture;
using KelvoTest::maskVolatile;

namespace {

// Restarts one character after each hit, so overlapping matches count too: "aa" occurs twice in
// "aaa".
size_t countOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Registers the types whose live instances the leak check follows. The registrations come before
// the base SetUp, so a newly tracked type belongs in that group. indentLevel is global and would
// otherwise carry over from an earlier test, which would shift the text expected from print.
class NurbsCurveTest : public KelvoTest::LeakCheckedTest {
protected:
    void SetUp() override {
        initTypes();
        KelvoTest::trackLiveCount<Coordinate2d>("Coordinate2d");
        KelvoTest::trackLiveCount<PolyLine2d>("PolyLine2d");
        KelvoTest::trackLiveCount<PolyLineSegment2d>("PolyLineSegment2d");
        KelvoTest::trackLiveCount<PolyLine>("PolyLine");
        KelvoTest::trackLiveCount<PolyLineSegment>("PolyLineSegment");
        KelvoTest::LeakCheckedTest::SetUp();
        indentLevel = 0;
    }
};

// The cosine of 45 degrees, about 0.7071. It is the weight that makes a quadratic with a
// right-angled control polygon an exact quarter circle.
const double kH = std::sqrt(2.0) / 2;

// The points are homogeneous, already multiplied by their weight: {kH, kH, 0, kH} is the corner
// (1, 1, 0) with weight kH. Written as {1, 1, 0, kH} it would project to about (1.41, 1.41) and
// the arc would no longer be round.
GmNurbsCurve3d quarterCircle() {
    return GmNurbsCurve3d(2, {{1, 0, 0, 1}, {kH, kH, 0, kH}, {0, 1, 0, 1}},
                          KnotVector(std::vector<double>{0, 0, 0, 1, 1, 1}), CurveForm::OPEN);
}

// A line from two points is a degree 1 curve with knots 0, 0, 1, 1, so u is the fraction of the
// way from start to end: 0.5 gives (2, 3).
TEST_F(NurbsCurveTest, LineCurveEvaluatesAndClampsNearTheEnds) {
    const GmNurbsCurve2d line(Point2d(1, 2), Point2d(3, 4));
    EXPECT_TRUE(line.isValid());
    EXPECT_EQ(line.getDegree(), 1u);
    EXPECT_EQ(line.getForm(), CurveForm::OPEN);
    EXPECT_EQ(line.getKnots(), (std::vector<double>{0, 0, 1, 1}));
    struct Case {
        double u;
        double x, y;
        bool warns;
    };
    // Values 5e-7 outside the range are moved onto the nearer end without a message. Values
    // clearly outside, such as 1.1, give the point (0, 0) and a warning; they are not clamped.
    const Case cases[] = {
        {0, 1, 2, false},         {0.5, 2, 3, false}, {1, 3, 4, false},  {1.0000005, 3, 4, false},
        {-0.0000005, 1, 2, false}, {1.1, 0, 0, true},  {-0.5, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.u);
        StreamCapture cap;
        const Point2d p = line.evaluate(c.u);
        EXPECT_DOUBLE_EQ(p.x, c.x);
        EXPECT_DOUBLE_EQ(p.y, c.y);
        // Comparing the full stream also proves that the accepted parameters log nothing.
        EXPECT_EQ(maskVolatile(cap.err()),
                  c.warns ? "WARNING : gmnurbscurve2d::Kelvo::GmNurbsCurve2d::evaluate() : LINE : "
                            "GmNurbsCurve2d::evaluate() : parameter u is out of range\n"
                          : "");
    }
    const Interval range = line.getParameterInterval();
    EXPECT_EQ(range.min, 0);
    EXPECT_EQ(range.max, 1);
}

// Moving carries what a copy carries: a valid source whole, an invalid one
// empties the target.
TEST_F(NurbsCurveTest, MoveAssignmentKeepsTheCopyRules) {
    GmNurbsCurve2d target;
    GmNurbsCurve2d line(Point2d(1, 2), Point2d(3, 4));
    target = std::move(line);
    ASSERT_TRUE(target.isValid());
    EXPECT_EQ(target.getForm(), CurveForm::OPEN);
    EXPECT_EQ(target.getDegree(), 1u);
    ASSERT_EQ(target.getControlPoints().size(), 2u);
    EXPECT_EQ(target.getControlPoints()[1].x, 3);
    EXPECT_EQ(target.getKnots(), (std::vector<double>{0, 0, 1, 1}));

    // A default curve reports the form OPEN, yet the target ends as UNKNOWN. An invalid source
    // therefore resets the target and its own form is not carried over.
    target = GmNurbsCurve2d();
    EXPECT_FALSE(target.isValid());
    EXPECT_EQ(target.getForm(), CurveForm::UNKNOWN);
    EXPECT_TRUE(target.getControlPoints().empty());
    EXPECT_TRUE(target.getKnots().empty());
}

TEST_F(NurbsCurveTest, LineCurveReverseCopyAndInvalidCurve) {
    GmNurbsCurve2d line(Point2d(1, 2), Point2d(3, 4));
    // Reversing swaps the control points. The knots 0, 0, 1, 1 are symmetric, so they come out the
    // same, and u = 0 now yields the former end (3, 4).
    EXPECT_TRUE(line.reverse());
    ASSERT_EQ(line.getControlPoints().size(), 2u);
    EXPECT_EQ(line.getControlPoints()[0].x, 3);
    EXPECT_EQ(line.getControlPoints()[0].y, 4);
    EXPECT_EQ(line.getControlPoints()[0].w, 1);
    EXPECT_EQ(line.getControlPoints()[1].x, 1);
    EXPECT_EQ(line.getKnots(), (std::vector<double>{0, 0, 1, 1}));
    EXPECT_DOUBLE_EQ(line.evaluate(0).x, 3);
    EXPECT_DOUBLE_EQ(line.evaluate(0).y, 4);

    // Copies the already reversed line, so its end at u = 1 is the original start, with x = 1.
    GmNurbsCurve2d copy(line);
    EXPECT_TRUE(copy.isValid());
    EXPECT_DOUBLE_EQ(copy.evaluate(1).x, 1);

    // An invalid source empties the target.
    const GmNurbsCurve2d none;
    EXPECT_FALSE(none.isValid());
    // OPEN is the state of a freshly built invalid curve; the assignment below leaves UNKNOWN
    // instead. Code that must tell whether a curve is usable has to ask isValid and not the form.
    EXPECT_EQ(none.getForm(), CurveForm::OPEN);
    copy = none;
    EXPECT_FALSE(copy.isValid());
    EXPECT_EQ(copy.getForm(), CurveForm::UNKNOWN);
    EXPECT_TRUE(copy.getControlPoints().empty());
    EXPECT_TRUE(copy.getKnots().empty());

    StreamCapture cap;
    const Point2d p = none.evaluate(0.5);
    EXPECT_EQ(p.x, 0);
    EXPECT_FALSE(copy.reverse());
    double u = 0.5;
    EXPECT_FALSE(none.checkParameter(u));
    // The three messages stand in call order: evaluate on none, reverse on copy, checkParameter on
    // none. A refused call logs one line and returns a zero point or false.
    EXPECT_EQ(maskVolatile(cap.err()),
              "ERROR : gmnurbscurve2d::Kelvo::GmNurbsCurve2d::evaluate() : LINE : "
              "GmNurbsCurve2d::evaluate() : curve is not valid\n"
              "ERROR : gmnurbscurve2d::Kelvo::GmNurbsCurve2d::reverse() : LINE : "
              "GmNurbsCurve2d::reverse() : curve is not valid\n"
              "ERROR : gmnurbscurve2d::Kelvo::GmNurbsCurve2d::checkParameter() : LINE : curve is not valid\n");
}

TEST_F(NurbsCurveTest, LineCurvePrint) {
    const GmNurbsCurve2d line(Point2d(1, 2), Point2d(3, 4));
    std::ostringstream os;
    line.print(os);
    // The knot vector prints itself as a nested block, two spaces deeper than the curve's own
    // entries, which is why the global indentation matters here.
    EXPECT_EQ(maskVolatile(os.str()),
              "GmNurbsCurve2d( ADDR) {\n"
              "  - degree = 1\n"
              "  - nr control points = 2\n"
              "  - [0] = ( 1, 2, 1)\n"
              "  - [1] = ( 3, 4, 1)\n"
              "  - knots = KnotVector( ADDR) {\n"
              "    - nr of knots = 4\n"
              "      [0, 0, 1, 1]\n"
              "  }\n"
              "  - form = 0 : OPEN\n"
              "}");
    std::ostringstream invalid;
    GmNurbsCurve2d().print(invalid);
    EXPECT_EQ(maskVolatile(invalid.str()), "GmNurbsCurve2d( ADDR) {\n  curve is not valid\n}");
    // Both print paths, the full one and the early end for an invalid curve, must leave the
    // indentation as they found it, or later output would drift to the right.
    EXPECT_EQ(indentLevel, 0);
}

TEST_F(NurbsCurveTest, InventorSamplingOfAUnitRange) {
    // Only the first and last knot set the range. It is cut into 100 equal steps, which makes 101
    // parameters with both ends included.
    const std::vector<double> parameters = getSampleParameters({0, 0, 1, 1});
    ASSERT_EQ(parameters.size(), 101u);
    for (size_t i = 0; i < 100; ++i) EXPECT_DOUBLE_EQ(parameters[i], i * 0.01) << i;
    // Compared exactly, unlike the inner samples: the last parameter must be the end knot itself,
    // not a sum of steps that rounding has pushed beside it.
    EXPECT_EQ(parameters.back(), 1.0);
    // A range of length zero collapses to one parameter instead of repeating it 101 times.
    EXPECT_EQ(getSampleParameters({2, 2, 2}), std::vector<double>{2});
    EXPECT_TRUE(getSampleParameters({}).empty());
    // Without knots there is no range to sample.
    std::ostringstream none;
    EXPECT_FALSE(GmNurbsCurve2d().writeToInventor(none));
    EXPECT_EQ(none.str(), "");

    std::ostringstream os2;
    EXPECT_TRUE(GmNurbsCurve2d(Point2d(0, 0), Point2d(1, 2)).writeToInventor(os2));
    EXPECT_NE(os2.str().find("DEF PolyLine2d_"), std::string::npos);
    EXPECT_NE(os2.str().find("numVertices 101\n"), std::string::npos);
    // The middle sample of the line from (0, 0) to (1, 2) is (0.5, 1); the third value is the z =
    // 0 added to a planar point.
    EXPECT_NE(os2.str().find("\n0.5 1 0 ,\n"), std::string::npos);
    // Each vertex line ends with that zero z, so counting the endings counts the vertices written.
    EXPECT_EQ(countOf(os2.str(), " 0 ,\n"), 101u);

    std::ostringstream os3;
    EXPECT_TRUE(quarterCircle().writeToInventor(os3));
    EXPECT_NE(os3.str().find("DEF PolyLine_"), std::string::npos);
    EXPECT_NE(os3.str().find("numVertices 101\n"), std::string::npos);
    // The closing bracket directly after the point pins it as the last vertex: the arc has to end
    // on (0, 1, 0) and nothing may follow.
    EXPECT_NE(os3.str().find("\n0 1 0,\n]"), std::string::npos) << os3.str().substr(os3.str().size() - 200);
}

TEST_F(NurbsCurveTest, EquallySpacedPointsAreNotImplemented) {
    StreamCapture cap;
    const GmNurbsCurve2d line(Point2d(0, 0), Point2d(1, 0));
    // The calls alternate between a valid and an invalid curve to show that each has its own error
    // text, while the result is empty both times.
    EXPECT_TRUE(line.getEquallySpacedPoints().empty());
    EXPECT_TRUE(GmNurbsCurve2d().getEquallySpacedPoints().empty());
    EXPECT_TRUE(line.getEquallySpacedPoints().empty());
    // Three calls on two objects give one notice on the output stream, so it is not kept per
    // object. The errors below repeat with every call.
    EXPECT_EQ(countOf(cap.out(), "TODO : gmnurbscurve2d::Kelvo::GmNurbsCurve2d::getEquallySpacedPoints() : "), 1u);
    EXPECT_EQ(maskVolatile(cap.err()),
              "ERROR : gmnurbscurve2d::Kelvo::GmNurbsCurve2d::getEquallySpacedPoints() : LINE : "
              "GmNurbsCurve2d::getEquallySpacedPoints() : not implemented\n"
              "ERROR : gmnurbscurve2d::Kelvo::GmNurbsCurve2d::getEquallySpacedPoints() : LINE : "
              "GmNurbsCurve2d::getEquallySpacePoints() : curve is not valid\n"
              "ERROR : gmnurbscurve2d::Kelvo::GmNurbsCurve2d::getEquallySpacedPoints() : LINE : "
              "GmNurbsCurve2d::getEquallySpacedPoints() : not implemented\n");
}

} // namespace
