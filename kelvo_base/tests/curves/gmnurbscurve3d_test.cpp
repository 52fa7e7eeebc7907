/*
 * Checks the spatial curve on a rational quarter circle, on short lines and on deliberately broken
 * input. A constructor given inconsistent data does not throw: it logs the reasons and leaves an
 * object whose isValid is false, and later calls on it log again and return false or a zero point.
 * The tests therefore read both the result and the captured log, with line numbers and addresses
 * masked. The fixture registers the polyline types before the leak-checking base starts, because
 * writing a curve as Inventor text goes through a temporary polyline.
 */
#include "curve3d.h"
#include "gmnurbscurve3d.h"
#include "kelvolivecounts.h"
#include "kelvolog.h"
#include "kelvotestsupport.h"
#include "polyline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace Kelvo;
using KelvoTest::StreamCapture;
using KelvoTest::maskVolatile;

namespace {


// Tracks the two 3D polyline types only, as no planar curve is built here. Keep the registrations
// ahead of the base SetUp, and the reset of the global indentation with them, since a failed
// constructor prints the curve into the log.
class NurbsCurveTest : public KelvoTest::LeakCheckedTest {
protected:
    void SetUp() override {
        initTypes();
        KelvoTest::trackLiveCount<PolyLine>("PolyLine");
        KelvoTest::trackLiveCount<PolyLineSegment>("PolyLineSegment");
        KelvoTest::LeakCheckedTest::SetUp();
        indentLevel = 0;
    }
};

// Both a weight and an expected result: the arc's midpoint lies at 45 degrees, so its x and y are
// this value as well.
const double kH = std::sqrt(2.0) / 2;

// At u = 0.5 the basis values are 0.25, 0.5 and 0.25. That gives x = 0.25 + 0.3536 = 0.6036 and w
// = 0.25 + 0.3536 + 0.25 = 0.8536, and dividing gives 0.7071, a point on the unit circle.
GmNurbsCurve3d quarterCircle() {
    return GmNurbsCurve3d(2, {{1, 0, 0, 1}, {kH, kH, 0, kH}, {0, 1, 0, 1}},
                          KnotVector(std::vector<double>{0, 0, 0, 1, 1, 1}), CurveForm::OPEN);
}

TEST_F(NurbsCurveTest, QuarterCircleClampsWithinToleranceAndOtherwiseWarns) {
    const GmNurbsCurve3d arc = quarterCircle();
    ASSERT_TRUE(arc.isValid());
    struct Case {
        double u;
        double x, y;
        const char* warning;
    };
    // A null warning means that the log must stay empty. The tolerance lies above 5e-7 on both
    // sides; beyond it the result is the origin plus a message that names the value and the range.
    const Case cases[] = {
        {0.5, kH, kH, nullptr},
        {0, 1, 0, nullptr},
        {1, 0, 1, nullptr},
        {1 + 5e-7, 0, 1, nullptr},
        {-5e-7, 1, 0, nullptr},
        {1.5, 0, 0, "u ( 1.5) is out of range ( 0, 1)"},
        {-0.1, 0, 0, "u ( -0.1) is out of range ( 0, 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.u);
        StreamCapture cap;
        const Point3d p = arc.evaluate(c.u);
        EXPECT_NEAR(p.x, c.x, 1e-12);
        EXPECT_NEAR(p.y, c.y, 1e-12);
        // Exact, since the control points have z = 0 and no rounding can enter; x and y pass
        // through a square root and a division.
        EXPECT_EQ(p.z, 0);
        if (c.warning) {
            EXPECT_EQ(maskVolatile(cap.err()),
                      std::string("WARNING : gmnurbscurve3d::Kelvo::GmNurbsCurve3d::evaluate() : LINE : ") +
                          c.warning + "\n");
        } else {
            EXPECT_EQ(cap.err(), "");
        }
    }
}

TEST_F(NurbsCurveTest, CurveChecksAndReversal) {
    {
        StreamCapture cap;
        // Two control points cannot carry degree 2, which needs at least three. With degree 1 the
        // same points and knots would fit.
        const GmNurbsCurve3d bad(2, {{0, 0, 0, 1}, {1, 0, 0, 1}}, KnotVector(std::vector<double>{0, 0, 1, 1}),
                                 CurveForm::OPEN);
        EXPECT_FALSE(bad.isValid());
        const std::string err = maskVolatile(cap.err());
        // The failed construction leaves several entries: the check's reason, the warning from
        // print, and the constructor's dump of the object. They are searched one by one, so their
        // order is not tested here.
        EXPECT_NE(err.find("ERROR : gmnurbscurve3d::Kelvo::GmNurbsCurve3d::check() : LINE : "
                           "number of control points doesn't match to degree\n"),
                  std::string::npos)
            << err;
        EXPECT_NE(err.find("WARNING : gmnurbscurve3d::Kelvo::GmNurbsCurve3d::print() : LINE : "
                           "GmNurbsCurve3d::print() : curve is not valid"),
                  std::string::npos);
        EXPECT_NE(err.find("ERROR : gmnurbscurve3d::Kelvo::GmNurbsCurve3d::GmNurbsCurve3d() : LINE : "
                           "this = GmNurbsCurve3d( ADDR) {\n"),
                  std::string::npos)
            << err;
        // Drops the constructor's messages so that the copy's output stands alone. Copying an
        // invalid curve logs a single line and does not repeat the reasons.
        cap.clear();
        const GmNurbsCurve3d copied(bad);
        EXPECT_FALSE(copied.isValid());
        EXPECT_EQ(maskVolatile(cap.err()),
                  "ERROR : gmnurbscurve3d::Kelvo::GmNurbsCurve3d::GmNurbsCurve3d() : LINE : curve is not valid\n");
    }
    {
        // The knot vector's own reason comes first, then the curve's line.
        StreamCapture cap;
        // Degree 1 needs the first knot exactly twice, and here 0 appears three times. The number
        // of knots is right, 2 + 1 + 1 = 4, so only the multiplicity can fail.
        const GmNurbsCurve3d bad(1, {{0, 0, 0, 1}, {1, 0, 0, 1}}, KnotVector(std::vector<double>{0, 0, 0, 1}),
                                 CurveForm::OPEN);
        EXPECT_FALSE(bad.isValid());
        const std::string err = maskVolatile(cap.err());
        const size_t reason = err.find("start multiplicity is incorrect");
        const size_t failed = err.find("ERROR : gmnurbscurve3d::Kelvo::GmNurbsCurve3d::check() : LINE : "
                                       "KnotVector::check() : failed");
        EXPECT_NE(reason, std::string::npos);
        EXPECT_NE(failed, std::string::npos);
        EXPECT_LT(reason, failed);
    }
    GmNurbsCurve3d line(1, {{0, 0, 0, 1}, {2, 0, 0, 1}}, KnotVector(std::vector<double>{2, 2, 3, 3}),
                        CurveForm::OPEN);
    ASSERT_TRUE(line.isValid());
    EXPECT_EQ(line.getParameterInterval().min, 2);
    EXPECT_EQ(line.getParameterInterval().max, 3);
    // Besides swapping the points, reverse moves the range from [2, 3] to [0, 1]. A parameter kept
    // from before the call is no longer valid on this curve.
    EXPECT_TRUE(line.reverse());
    EXPECT_EQ(line.getKnots(), (std::vector<double>{0, 0, 1, 1}));
    EXPECT_EQ(line.getParameterInterval().min, 0);
    EXPECT_EQ(line.getParameterInterval().max, 1);
    // The new start is the old end point, with x = 2.
    EXPECT_DOUBLE_EQ(line.evaluate(0).x, 2);
    EXPECT_EQ(line.getForm(), CurveForm::OPEN);

    GmNurbsCurve3d empty;
    // A default 3D curve starts as UNKNOWN, while the default 2D curve reports OPEN.
    EXPECT_EQ(empty.getForm(), CurveForm::UNKNOWN);
    StreamCapture cap;
    EXPECT_FALSE(empty.reverse());
    EXPECT_EQ(empty.evaluate(0).x, 0);
    EXPECT_EQ(maskVolatile(cap.err()),
              "ERROR : gmnurbscurve3d::Kelvo::GmNurbsCurve3d::reverse() : LINE : curve is not valid\n"
              "ERROR : gmnurbscurve3d::Kelvo::GmNurbsCurve3d::evaluate() : LINE : curve is not valid\n");
}

TEST_F(NurbsCurveTest, InventorSamplingEdgeCases) {
    // No knots: nothing to sample.
    std::ostringstream none;
    EXPECT_FALSE(GmNurbsCurve3d().writeToInventor(none));
    EXPECT_EQ(none.str(), "");

    // Equal first and last knots: one point, no polyline to draw; the lone
    // sampled coordinate is released too (the fixture checks).
    StreamCapture cap;
    // Four equal knots make the range [1, 1], which yields a single sample. A polyline needs two
    // points, so its constructor refuses and logs the error looked for below.
    const GmNurbsCurve3d flat(1, {{0, 0, 0, 1}, {1, 0, 0, 1}}, KnotVector(std::vector<double>{1, 1, 1, 1}),
                              CurveForm::OPEN);
    std::ostringstream os;
    // True although nothing was written: false is kept for a curve without knots. A caller cannot
    // take the result as proof that there is output.
    EXPECT_TRUE(flat.writeToInventor(os));
    EXPECT_EQ(os.str(), "");
    EXPECT_NE(cap.err().find("ERROR : polyline::Kelvo::PolyLine::PolyLine() : "), std::string::npos);
}

} // namespace
