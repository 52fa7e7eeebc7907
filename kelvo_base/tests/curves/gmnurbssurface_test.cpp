/*
 * Checks the NURBS surface: parameter checks, evaluation, copying, projection of points, iso
 * curves, print and Inventor output. Surfaces come from plain data records through
 * buildNurbsSurface, and small patches with known formulas supply the expected numbers. Projection
 * is tested in two forms, one that picks its own start from a grid of samples and one that runs
 * Newton steps from a given start; limitNewtonStep, which keeps those steps inside the knot
 * ranges, is also tested alone. Refused calls are compared with the full log text, so the order
 * and number of messages are part of what is fixed here. The test of the once-only notice has to
 * stay ahead of other code that calls isRational on a valid surface.
 */
#include "gmnurbssurface.h"
#include "nurbssurfacebuilder.h"

#include "ivreader.h"
#include "kelvolog.h"
#include "kelvotestsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

using namespace Kelvo;
using KelvoTest::bilinearPatch;
using KelvoTest::buildNurbsSurface;
using KelvoTest::maskLineNumbers;
using KelvoTest::maskVolatile;
using KelvoTest::NurbsSurfaceData;
using KelvoTest::StreamCapture;

namespace {

const char* const kNotValid = "surface is not valid";

// Builds one expected log line in masked form, with LINE where the log has a number. Joining
// several results gives the expected text of a call that logs on more than one level, innermost
// first.
std::string errorLine(const std::string& op, const std::string& text) {
    return "ERROR : gmnurbssurface::Kelvo::GmNurbsSurface::" + op + "() : LINE : " + text + "\n";
}

// A quarter of a cylinder with radius 1 and height 2: u runs along the arc and z = 2v. Unlike the
// control points of the curve tests, these poles are plain positions with the weight beside them,
// so the middle pole is {1, 1, 0, h} and not {h, h, 0, h}.
NurbsSurfaceData quarterCylinder() {
    const double h = std::sqrt(0.5);
    NurbsSurfaceData d;
    d.degreeU = 2;
    d.degreeV = 1;
    d.knotsU = {0, 0, 0, 1, 1, 1};
    d.knotsV = {0, 0, 1, 1};
    d.poles = {{{1, 0, 0, 1}, {1, 0, 2, 1}},
               {{1, 1, 0, h}, {1, 1, 2, h}},
               {{0, 1, 0, 1}, {0, 1, 2, 1}}};
    return d;
}

// An irregular surface for tests in which mixed-up directions or lost fields must show: 4 by 3
// poles, different knots in u and v, and forms and a pole setting that differ from each other. The
// forms are labels only; the first and last pole rows do not meet.
NurbsSurfaceData weightedBiquadratic() {
    NurbsSurfaceData d;
    d.degreeU = 2;
    d.degreeV = 2;
    // The counts follow poles + degree + 1: 4 + 2 + 1 = 7 knots in u and 3 + 2 + 1 = 6 in v. The
    // inner knot 0.5 splits u into two spans.
    d.knotsU = {0, 0, 0, 0.5, 1, 1, 1};
    d.knotsV = {0, 0, 0, 1, 1, 1};
    d.formU = CurveForm::CLOSED;
    d.formV = CurveForm::PERIODIC;
    d.poleV = SurfacePole::MAX;
    d.poles.resize(4);
    // The weights cycle through 0.5, 0.9, 1.3 and 1.7. They stay positive, so the denominator of
    // the rational form cannot become zero.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            d.poles[i].push_back({double(i), double(j), std::sin(i + 2.0 * j),
                                  0.5 + 0.4 * ((3 * i + j) % 4)});
    return d;
}

void expectPoint(const Point3d& got, const Point3d& want, double tol) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// Runs first in this process: the notice is written once.
TEST(GmNurbsSurface, IsRationalWritesItsNoticeOnce) {
    const GmNurbsSurface s = buildNurbsSurface(bilinearPatch(0.0));
    // Starts after the surface is built, so the output holds only what the two calls write.
    StreamCapture capture;
    EXPECT_TRUE(s.isRational());
    EXPECT_TRUE(s.isRational());
    EXPECT_EQ(maskLineNumbers(capture.out()),
              "TODO : gmnurbssurface::Kelvo::GmNurbsSurface::isRational() : LINE : not implemented\n");
    EXPECT_EQ(capture.err(), "");
}

TEST(GmNurbsSurface, DefaultSurfaceRefusesEverything) {
    const GmNurbsSurface s;
    EXPECT_FALSE(s.isValid());
    EXPECT_EQ(s.getFormU(), CurveForm::UNKNOWN);
    EXPECT_EQ(s.getPoleV(), SurfacePole::NO);
    EXPECT_EQ(s.getNet().distributionType, NET_NOT_SPECIFIED);

    StreamCapture capture;
    struct Case { const char* op; std::function<void()> call; };
    // A recognisable value: evaluation into a caller's point must leave it alone when the surface
    // is invalid.
    Point3d point(7, 8, 9);
    // Starts with two entries so that an empty vector afterwards proves that the call cleared it.
    // The derivative overload thus treats its output differently from the point overload.
    std::vector<Vector3d> derivs(2);
    const Case cases[] = {
        {"evaluate", [&] {
             const Result r = s.evaluate(0.5, 0.5, point);
             EXPECT_EQ(r.value, ERROR);
             EXPECT_EQ(r.message, "");
             EXPECT_EQ(point, Point3d(7, 8, 9));
         }},
        {"evaluate", [&] { EXPECT_EQ(s.evaluate(0.5, 0.5), Point3d(0, 0, 0)); }},
        {"evaluate", [&] {
             const Result r = s.evaluate(0.5, 0.5, derivs);
             EXPECT_EQ(static_cast<int>(r.value), 5);
             EXPECT_TRUE(derivs.empty());
         }},
        {"isRational", [&] { EXPECT_FALSE(s.isRational()); }},
        {"checkParameter", [&] { double u = 0, v = 0; EXPECT_FALSE(s.checkParameter(u, v)); }},
        {"checkParameterU", [&] { double u = 0; EXPECT_FALSE(s.checkParameterU(u)); }},
        {"checkParameterV", [&] { double v = 0; EXPECT_FALSE(s.checkParameterV(v)); }},
        {"getCurveConstU", [&] { EXPECT_FALSE(s.getCurveConstU(0).isValid()); }},
        {"getCurveConstV", [&] { EXPECT_FALSE(s.getCurveConstV(0).isValid()); }},
        {"getIsoCurve", [&] { EXPECT_FALSE(s.getIsoCurve('u', 0).isValid()); }},
        {"project", [&] {
             // Project resets both outputs to zero when it refuses an invalid surface, so values
             // from an earlier call do not survive.
             Point2d uv(5, 5);
             Point3d foot(5, 5, 5);
             EXPECT_FALSE(s.project(Point3d(1, 2, 3), uv, foot));
             EXPECT_EQ(uv, Point2d(0, 0));
             EXPECT_EQ(foot, Point3d(0, 0, 0));
         }},
        {"project", [&] {
             Point2d uv(5, 5);
             Point3d foot(5, 5, 5);
             EXPECT_FALSE(s.project(Point3d(1, 2, 3), Point2d(0, 0), uv, foot));
             EXPECT_EQ(uv, Point2d(0, 0));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        capture.clear();
        c.call();
        // Exactly one line, under the name of the called method: the validity test comes before
        // any helper that would log a second time.
        EXPECT_EQ(maskLineNumbers(capture.err()), errorLine(c.op, kNotValid));
    }

    capture.clear();
    std::ostringstream os;
    s.print(os);
    EXPECT_EQ(maskVolatile(os.str()), "GmNurbsSurface( ADDR) {\n  surface is not valid\n}");
    EXPECT_EQ(indentLevel, 0);

    std::ostringstream iv;
    // An invalid surface is still written, as an empty node, and the result is true. Two errors
    // appear because the writer asks isRational, which refuses as well; its false selects
    // Coordinate3 here, while a valid surface gets Coordinate4.
    EXPECT_TRUE(s.writeToInventor(iv));
    EXPECT_EQ(maskLineNumbers(capture.err()),
              errorLine("writeToInventor", kNotValid) + errorLine("isRational", kNotValid));
    EXPECT_EQ(iv.str(),
              "Separator {\nCoordinate3 {\npoint [\n]\n}\nNurbsSurface {\nnumUControlPoints 0\n"
              "numVControlPoints 0\nuKnotVector [\n]\nvKnotVector [\n]\n}\n}\n");
}

TEST(GmNurbsSurface, ParameterChecksClampWithinTolerance) {
    const GmNurbsSurface s = buildNurbsSurface(bilinearPatch(0.0));
    struct Case { double in; bool ok; double out; const char* error; };
    // Up to 5e-7 outside, the value is moved onto the end; at 2e-6 it is refused and left
    // unchanged. The caller's variable is therefore altered only on success.
    const Case cases[] = {
        {-5e-7, true, 0.0, ""},
        {-2e-6, false, -2e-6, "-2e-06 is out of range ( 0, 1)"},
        {1 + 5e-7, true, 1.0, ""},
        {1.5, false, 1.5, "1.5 is out of range ( 0, 1)"},
        {0.25, true, 0.25, ""},
        {0.0, true, 0.0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        for (const char* op : {"checkParameterU", "checkParameterV"}) {
            StreamCapture capture;
            double value = c.in;
            const bool ok = std::string(op) == "checkParameterU" ? s.checkParameterU(value)
                                                               : s.checkParameterV(value);
            EXPECT_EQ(ok, c.ok);
            // Exact on purpose: after clamping the value must be the end knot itself, since later
            // code relies on being inside the range.
            EXPECT_EQ(value, c.out);
            EXPECT_EQ(maskLineNumbers(capture.err()), c.ok ? "" : errorLine(op, c.error));
        }
    }

    // Both at once: u first; a failing u ends the check before v.
    StreamCapture capture;
    // Both values are bad, but the log names u alone.
    double u = 3, v = 3;
    EXPECT_FALSE(s.checkParameter(u, v));
    EXPECT_EQ(maskLineNumbers(capture.err()),
              errorLine("checkParameter", "3 is out of u range ( 0, 1)"));
    capture.clear();
    // Here u lies within the tolerance and is clamped to 0 before v fails. After a false result u
    // may thus have changed already.
    u = -5e-7;
    v = -1;
    EXPECT_FALSE(s.checkParameter(u, v));
    EXPECT_EQ(u, 0.0);
    EXPECT_EQ(maskLineNumbers(capture.err()),
              errorLine("checkParameter", "-1 is out of v range ( 0, 1)"));
}

TEST(GmNurbsSurface, EvaluateChecksAndClampsItsParameters) {
    // This patch is (u, v, u * v), so expected values can be worked out by hand: at (0.5, 0.25)
    // the height is 0.125.
    const GmNurbsSurface s = buildNurbsSurface(bilinearPatch(1.0));
    StreamCapture capture;
    Point3d point;
    // Both parameters are clamped, to (1, 0), and the result is exactly that corner.
    Result r = s.evaluate(Point2d(1 + 5e-7, -5e-7), point);
    EXPECT_EQ(r.value, SUCCESSFUL);
    EXPECT_EQ(point, Point3d(1, 0, 0));
    expectPoint(s.evaluate(Point2d(0.5, 0.25)), Point3d(0.5, 0.25, 0.125), 1e-15);
    EXPECT_EQ(capture.err(), "");

    point = Point3d(7, 7, 7);
    // A refused parameter logs twice, first from checkParameter with the value and then from
    // evaluate. The caller's point stays as it was.
    r = s.evaluate(0.5, 2.0, point);
    EXPECT_EQ(r.value, ERROR);
    EXPECT_EQ(point, Point3d(7, 7, 7));
    EXPECT_EQ(maskLineNumbers(capture.err()),
              errorLine("checkParameter", "2 is out of v range ( 0, 1)") +
                  errorLine("evaluate", "given u or v is out of range"));
    // The overload that returns a point has no status to report, so a failure looks like the
    // origin; only the log tells them apart.
    EXPECT_EQ(s.evaluate(0.5, 2.0), Point3d(0, 0, 0));

    capture.clear();
    std::vector<Vector3d> d;
    r = s.evaluate(0.25, 0.5, d);
    EXPECT_EQ(r.value, SUCCESSFUL);
    ASSERT_EQ(d.size(), 6u);
    // Entry 1 is the u derivative (1, 0, v), with v = 0.5. Entry 4 is the mixed derivative, (0, 0,
    // 1) everywhere on this patch.
    EXPECT_EQ(d[1], Vector3d(1, 0, 0.5));
    EXPECT_EQ(d[4], Vector3d(0, 0, 1));
    r = s.evaluate(-1.0, 0.5, d);
    // This overload answers PARAMETER_IS_BAD where the point overload answers ERROR, and it
    // empties the vector instead of leaving it alone.
    EXPECT_EQ(r.value, PARAMETER_IS_BAD);
    EXPECT_TRUE(d.empty());
    EXPECT_EQ(maskLineNumbers(capture.err()),
              errorLine("checkParameter", "-1 is out of u range ( 0, 1)") +
                  errorLine("evaluate", "given u or v is out of range"));
}

TEST(GmNurbsSurface, CopiesKeepEveryField) {
    const GmNurbsSurface source = buildNurbsSurface(weightedBiquadratic());
    ASSERT_TRUE(source.isValid());
    GmNurbsSurface assigned;
    assigned = source;
    const GmNurbsSurface copied(source);
    // Assignment and copy construction go through the same checks, so a field carried by only one
    // of them is noticed.
    const GmNurbsSurface* targets[] = {&assigned, &copied};
    for (const GmNurbsSurface* s : targets) {
        EXPECT_TRUE(s->isValid());
        EXPECT_EQ(s->getDegreeU(), 2u);
        EXPECT_EQ(s->getKnotsU(), source.getKnotsU());
        EXPECT_EQ(s->getKnotsV(), source.getKnotsV());
        EXPECT_EQ(s->getFormU(), CurveForm::CLOSED);
        EXPECT_EQ(s->getFormV(), CurveForm::PERIODIC);
        EXPECT_EQ(s->getPoleU(), SurfacePole::NO);
        EXPECT_EQ(s->getPoleV(), SurfacePole::MAX);
        EXPECT_EQ(s->getNet().distributionType, NET_U_VARS_FIRST);
        // Equality without tolerance is right here: the same data in the same calculation gives
        // the same bits.
        EXPECT_EQ(s->evaluate(0.3, 0.8), source.evaluate(0.3, 0.8));
    }
    // An invalid source makes the target invalid again.
    assigned = GmNurbsSurface();
    EXPECT_FALSE(assigned.isValid());
    EXPECT_EQ(assigned.getNet().nrU, 0u);
}

TEST(GmNurbsSurface, FlatPatchProjection) {
    // The flat patch is (u, v, 0), so the foot of a point has the point's own x and y as
    // parameters, and the height of the point plays no part.
    const GmNurbsSurface s = buildNurbsSurface(bilinearPatch(0.0));
    StreamCapture capture;
    // Nearest grid sample (1/3, 2/3); one Newton step reaches the foot.
    Point2d uv;
    Point3d foot;
    EXPECT_TRUE(s.project(Point3d(0.3, 0.7, 5), uv, foot));
    EXPECT_NEAR(uv.x, 0.3, 1e-12);
    EXPECT_NEAR(uv.y, 0.7, 1e-12);
    expectPoint(foot, Point3d(0.3, 0.7, 0), 1e-12);

    // Newton alone from a start within the range.
    EXPECT_TRUE(s.project(Point3d(0.6, 0.1, -2), Point2d(0.9, 0.9), uv, foot));
    EXPECT_NEAR(uv.x, 0.6, 1e-12);
    EXPECT_NEAR(uv.y, 0.1, 1e-12);
    // A point on the surface is its own foot.
    EXPECT_TRUE(s.project(Point3d(0.5, 0.5, 0), Point2d(0.5, 0.5), uv, foot));
    // Exact, because the start already satisfies the end test and no step may move it.
    EXPECT_EQ(uv, Point2d(0.5, 0.5));
    EXPECT_EQ(capture.err(), "");

    // The start is not clamped when it is clearly outside. The call fails before the first step
    // and hands the start back in uv.
    EXPECT_FALSE(s.project(Point3d(0.5, 0.5, 1), Point2d(0.5, 1.5), uv, foot));
    EXPECT_EQ(uv, Point2d(0.5, 1.5));
    EXPECT_EQ(maskLineNumbers(capture.err()),
              errorLine("checkParameter", "1.5 is out of v range ( 0, 1)") +
                  errorLine("project", "given u or v is out of range"));
}

TEST(GmNurbsSurface, NewtonStepLeavingTheRangeWrapsUnlessOpen) {
    // From u = 0.1 the first step (-0.3) leaves the u range [0, 1]. OPEN
    // stops on 0; every other form, UNKNOWN included, wraps to 0.8, where
    // the next step wraps back onto itself and ends the iteration.
    struct Case { CurveForm form; double u; };
    // The point lies at x = -0.2 and the start at u = 0.1, so the full step is -0.3 and leads to
    // -0.2. Wrapping adds the range length 1 and gives 0.8; from there the step is -1.0, which
    // wraps to 0.8 again, a change of zero.
    const Case cases[] = {{CurveForm::OPEN, 0.0},
                          {CurveForm::CLOSED, 0.8},
                          {CurveForm::PERIODIC, 0.8},
                          {CurveForm::DEGENERATED, 0.8},
                          {CurveForm::UNKNOWN, 0.8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(getCurveFormName(c.form));
        NurbsSurfaceData d = bilinearPatch(0.0);
        d.formU = c.form;
        const GmNurbsSurface s = buildNurbsSurface(d);
        Point2d uv;
        Point3d foot;
        EXPECT_TRUE(s.project(Point3d(-0.2, 0.5, 5), Point2d(0.1, 0.5), uv, foot));
        EXPECT_NEAR(uv.x, c.u, 1e-12);
        EXPECT_NEAR(uv.y, 0.5, 1e-12);
        // The foot is the surface point at the final u, so for the wrapping forms it lies at x =
        // 0.8.
        expectPoint(foot, Point3d(c.u, 0.5, 0), 1e-12);
    }
}

TEST(GmNurbsSurface, NewtonStepWrappedBeyondTheRangeFailsTheNextEvaluation) {
    // A step longer than the range wraps only once: u = -0.5 is still
    // outside, and the next iteration's evaluation reports it.
    NurbsSurfaceData d = bilinearPatch(0.0);
    d.formU = CurveForm::CLOSED;
    const GmNurbsSurface s = buildNurbsSurface(d);
    StreamCapture capture;
    Point2d uv;
    Point3d foot;
    // The step is -1.5 - 0.1 = -1.6, which leads to u = -1.5; adding the range length once gives
    // -0.5. That value remains in uv, while the foot is reported as the origin.
    EXPECT_FALSE(s.project(Point3d(-1.5, 0.5, 5), Point2d(0.1, 0.5), uv, foot));
    EXPECT_NEAR(uv.x, -0.5, 1e-12);
    EXPECT_EQ(foot, Point3d(0, 0, 0));
    const std::string outOfRange = errorLine("checkParameter", "-0.5 is out of u range ( 0, 1)") +
                                   errorLine("evaluate", "given u or v is out of range");
    // The pair from checkParameter and evaluate appears twice before project adds its own line, so
    // a change in how often project evaluates after a failure shows up here.
    EXPECT_EQ(maskLineNumbers(capture.err()),
              outOfRange + outOfRange +
                  errorLine("project", "GmNurbsSurface::evaluate() : PARAMETER_IS_BAD"));
}

// A limited step is shortened as a whole: the part of the wanted step that one direction may take
// is applied to the other too, so the path stays on the same line. With two limits the smaller
// ratio wins.
TEST(GmNurbsSurface, LimitedStepKeepsItsDirection) {
    const CurveForm O = CurveForm::OPEN, C = CurveForm::CLOSED, X = CurveForm::UNKNOWN;
    struct Case { const char* name; Point2d uv; Vector2d delta; CurveForm fu, fv; Vector2d step; };
    // With both stopping at (0.1, 0.9) for the step (-0.3, 0.2), u may use 0.1 / 0.3 = 1/3 and v
    // 0.1 / 0.2 = 1/2; 1/3 wins and v moves 0.2 / 3. The tiny step is an exception: u stands on
    // its edge with ratio 0, and scaling v by it would stop the iteration, so v keeps its 0.2. A
    // wrap replaces the step, -0.3 becoming 0.7 to reach 0.8, and its negative ratio can turn the
    // other direction around.
    const Case cases[] = {
        {"inside", {0.5, 0.5}, {0.3, -0.2}, O, O, {0.3, -0.2}},
        {"u stops, v shortened alike", {0.1, 0.5}, {-0.3, 0.3}, O, O, {-0.1, 0.1}},
        {"both stop, u ratio smaller", {0.1, 0.9}, {-0.3, 0.2}, O, O, {-0.1, 0.2 / 3}},
        {"both stop, v ratio smaller", {0.1, 0.9}, {-0.15, 0.4}, O, O, {-0.0375, 0.1}},
        {"equal ratios", {0.1, 0.1}, {-0.2, -0.2}, O, O, {-0.1, -0.1}},
        {"no v step", {0.1, 0.5}, {-0.3, 0.0}, O, O, {-0.1, 0.0}},
        {"tiny limited u step", {0.0, 0.5}, {-1e-7, 0.2}, O, O, {0.0, 0.2}},
        {"closed wraps below", {0.1, 0.5}, {-0.3, 0.0}, C, O, {0.7, 0.0}},
        {"unknown wraps above", {0.9, 0.5}, {0.3, 0.0}, X, O, {-0.7, 0.0}},
        // The wrapped ratio (0.7 / -0.3) is the smaller: v follows it.
        {"wrap scales the other", {0.1, 0.5}, {-0.3, 0.1}, C, O, {0.7, 0.1 * (0.7 / -0.3)}},
        {"v wraps", {0.5, 0.9}, {0.0, 0.3}, O, C, {0.0, -0.7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both knot ranges are [0, 1]. The call returns the step to take, not the new position, so
        // the expected values are differences from uv.
        const Vector2d s = limitNewtonStep(c.uv, c.delta, 0, 1, c.fu, 0, 1, c.fv);
        EXPECT_NEAR(s.x, c.step.x, 1e-12);
        EXPECT_NEAR(s.y, c.step.y, 1e-12);
    }
}

TEST(GmNurbsSurface, GridProjectionFindsTheNearestPoint) {
    const GmNurbsSurface s = buildNurbsSurface(quarterCylinder());
    StreamCapture capture;
    // Radii on both sides of the surface, so the foot is approached from inside and outside. The
    // angles stay below a right angle and z below 2, which keeps each foot away from the far
    // edges.
    for (double r : {2.0, 0.5, 1.3}) {
        for (double angle : {0.1, 0.7, 1.2, 1.5}) {
            for (double z : {0.0, 0.4, 1.9}) {
                SCOPED_TRACE(std::to_string(r) + " " + std::to_string(angle) + " " + std::to_string(z));
                const Point3d p(r * std::cos(angle), r * std::sin(angle), z);
                Point2d uv;
                Point3d foot;
                ASSERT_TRUE(s.project(p, uv, foot));
                // The nearest point of a cylinder lies straight along the radius, at the same
                // angle and height. The tolerance is wide because an iteration ends close to the
                // foot and not on it.
                expectPoint(foot, Point3d(std::cos(angle), std::sin(angle), z), 1e-5);
                // Much tighter, because uv and foot must describe the same point however far the
                // iteration got.
                expectPoint(s.evaluate(uv), foot, 1e-15);
            }
        }
    }
    EXPECT_EQ(capture.err(), "");
}

TEST(GmNurbsSurface, GridProjectionWithoutSamplesInADirection) {
    // Degree 0 gives no grid samples in that direction: no start, false,
    // and no division by a sample count of 0.
    struct Case { std::size_t p, q; };
    for (const Case c : {Case{0, 1}, Case{1, 0}, Case{0, 0}}) {
        SCOPED_TRACE(std::to_string(c.p) + " " + std::to_string(c.q));
        NurbsSurfaceData d;
        d.degreeU = c.p;
        d.degreeV = c.q;
        // Two poles need three knots at degree 0 and four at degree 1, so the knot vector has to
        // change with the degree to keep the surface valid.
        d.knotsU = c.p == 0 ? std::vector<double>{0, 0.5, 1} : std::vector<double>{0, 0, 1, 1};
        d.knotsV = c.q == 0 ? std::vector<double>{0, 0.5, 1} : std::vector<double>{0, 0, 1, 1};
        d.poles = {{{0, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}}};
        const GmNurbsSurface s = buildNurbsSurface(d);
        ASSERT_TRUE(s.isValid());
        StreamCapture capture;
        Point2d uv(4, 4);
        Point3d foot(4, 4, 4);
        // Failure without a message: having no start is an ordinary negative answer here, and both
        // outputs are set to zero in place of the 4s.
        EXPECT_FALSE(s.project(Point3d(0.5, 0.5, 1), uv, foot));
        EXPECT_EQ(uv, Point2d(0, 0));
        EXPECT_EQ(foot, Point3d(0, 0, 0));
        EXPECT_EQ(capture.err(), "");
    }
}

TEST(GmNurbsSurface, SingularNewtonSystemFails) {
    // Constant in both directions: all derivatives vanish, so both cosines
    // are NaN and must not pass the zero-cosine test.
    NurbsSurfaceData d;
    d.degreeU = 0;
    d.degreeV = 0;
    d.knotsU = {0, 1};
    d.knotsV = {0, 1};
    // A single pole makes the surface the point (1, 1, 1) for every u and v.
    d.poles = {{{1, 1, 1}}};
    const GmNurbsSurface s = buildNurbsSurface(d);
    ASSERT_TRUE(s.isValid());
    StreamCapture capture;
    Point2d uv;
    Point3d foot;
    // Dividing by derivatives of length zero gives 0/0, a NaN, and comparisons with NaN are false.
    // The iteration therefore goes on to solve its 2 by 2 system, which is all zeros and has no
    // solution.
    EXPECT_FALSE(s.project(Point3d(0, 0, 0), Point2d(0.5, 0.5), uv, foot));
    // The foot is filled with the last evaluated point although the result is false, unlike the
    // failures that reset it to the origin.
    EXPECT_EQ(foot, Point3d(1, 1, 1));
    EXPECT_EQ(maskLineNumbers(capture.err()), errorLine("project", "Matrix2d::gauss() : failed"));
}

TEST(GmNurbsSurface, IsoCurves) {
    const GmNurbsSurface s = buildNurbsSurface(weightedBiquadratic());
    StreamCapture capture;
    // Fixing u leaves a curve that runs along v, so it takes the knots and the form of the v
    // direction.
    const GmNurbsCurve3d cu = s.getCurveConstU(0.3);
    ASSERT_TRUE(cu.isValid());
    EXPECT_EQ(cu.getDegree(), 2u);
    EXPECT_EQ(cu.getKnots(), s.getKnotsV());
    EXPECT_EQ(cu.getForm(), CurveForm::PERIODIC);
    // The other way round: the curve runs along u and is CLOSED.
    const GmNurbsCurve3d cv = s.getCurveConstV(0.6);
    ASSERT_TRUE(cv.isValid());
    EXPECT_EQ(cv.getKnots(), s.getKnotsU());
    EXPECT_EQ(cv.getForm(), CurveForm::CLOSED);
    // The curve parameter is the free surface parameter without rescaling, so both sides take the
    // same t. The values include both ends and 0.5, the inner knot in u.
    for (double t : {0.0, 0.25, 0.5, 0.9, 1.0}) {
        SCOPED_TRACE(t);
        expectPoint(cu.evaluate(t), s.evaluate(0.3, t), 1e-13);
        expectPoint(cv.evaluate(t), s.evaluate(t, 0.6), 1e-13);
    }

    // The letter names the direction that is held fixed, so 'u' must give the same curve as
    // getCurveConstU, bit for bit.
    const GmNurbsCurve3d iso = s.getIsoCurve('u', 0.3);
    // Stops the test on a mismatch, because the loop below indexes both lists with one counter.
    ASSERT_EQ(iso.getControlPoints().size(), cu.getControlPoints().size());
    for (std::size_t i = 0; i < iso.getControlPoints().size(); ++i) {
        EXPECT_EQ(iso.getControlPoints()[i].x, cu.getControlPoints()[i].x);
        EXPECT_EQ(iso.getControlPoints()[i].w, cu.getControlPoints()[i].w);
    }
    EXPECT_EQ(capture.err(), "");

    struct Failure { std::function<GmNurbsCurve3d()> call; std::string lines; };
    // A wrong direction letter is reported by the extraction routine and not by the surface.
    // Out-of-range parameters are reported twice, by the parameter check and then by the method
    // that was called.
    const Failure failures[] = {
        {[&] { return s.getIsoCurve('w', 0.5); },
         "ERROR : nurbsfuncs::Kelvo::NurbsFuncs::surfaceExtractIsoCurve() : LINE : "
         "wrong value for direction given\n"},
        {[&] { return s.getCurveConstU(2.0); },
         errorLine("checkParameterU", "2 is out of range ( 0, 1)") +
             errorLine("getCurveConstU", "given u is out of range")},
        {[&] { return s.getCurveConstV(-1.0); },
         errorLine("checkParameterV", "-1 is out of range ( 0, 1)") +
             errorLine("getCurveConstV", "given v is out of range")},
        {[&] { return s.getIsoCurve('v', 1.5); },
         errorLine("checkParameterV", "1.5 is out of range ( 0, 1)") +
             errorLine("getIsoCurve", "given v is out of range")},
    };
    for (const Failure& f : failures) {
        capture.clear();
        // Whatever the cause, the result is an empty curve with degree 0 and form UNKNOWN, so
        // callers have to test isValid before they evaluate it.
        const GmNurbsCurve3d c = f.call();
        EXPECT_FALSE(c.isValid());
        EXPECT_EQ(c.getDegree(), 0u);
        EXPECT_TRUE(c.getControlPoints().empty());
        EXPECT_TRUE(c.getKnots().empty());
        EXPECT_EQ(c.getForm(), CurveForm::UNKNOWN);
        EXPECT_EQ(maskLineNumbers(capture.err()), f.lines);
    }
}

TEST(GmNurbsSurface, PrintOfAValidSurface) {
    // The argument is the height of the far corner, seen below as the pole ( 1, 1, 2, 1). A form
    // and a pole setting are changed so that u and v print differently.
    NurbsSurfaceData d = bilinearPatch(2.0);
    d.formV = CurveForm::CLOSED;
    d.poleU = SurfacePole::BOTH;
    const GmNurbsSurface s = buildNurbsSurface(d);
    std::ostringstream os;
    s.print(os);
    EXPECT_EQ(indentLevel, 0);
    // Poles are listed with u running fastest, and the number after the index pair is the storage
    // position i + j * nrU: [0][1] is 0 + 1 * 2 = 2.
    EXPECT_EQ(maskVolatile(os.str()),
              "GmNurbsSurface( ADDR) {\n"
              "  - degree in u = 1\n"
              "  - degree in v = 1\n"
              "  Net( ADDR) {\n"
              "    nrU = 2\n"
              "    nrV = 2\n"
              "    distribution type = NET_U_VARS_FIRST\n"
              "    matrix print layout = false\n"
              "    [0][0] = 0 = ( 0, 0, 0, 1)\n"
              "    [1][0] = 1 = ( 1, 0, 0, 1)\n"
              "\n"
              "    [0][1] = 2 = ( 0, 1, 0, 1)\n"
              "    [1][1] = 3 = ( 1, 1, 2, 1)\n"
              "\n"
              "  }\n"
              "  knots u = KnotVector( ADDR) {\n"
              "    - nr of knots = 4\n"
              "      [0, 0, 1, 1]\n"
              "  }\n"
              "  knots v = KnotVector( ADDR) {\n"
              "    - nr of knots = 4\n"
              "      [0, 0, 1, 1]\n"
              "  }\n"
              "  - form u = OPEN\n"
              "  - form v = CLOSED\n"
              "  - pole in u = BOTH\n"
              "  - pole in v = NO\n"
              "}");
}

TEST(GmNurbsSurface, InventorOutputOfAValidSurface) {
    const GmNurbsSurface s = buildNurbsSurface(bilinearPatch(2.0));
    std::ostringstream iv;
    {
        StreamCapture capture; // the once-notice of isRational may come here
        // The file format depends on isRational, which is true for this surface even though its
        // weights are all 1; hence the four values per point below.
        EXPECT_TRUE(s.writeToInventor(iv));
        EXPECT_EQ(capture.err(), "");
    }
    // Poles v outer, u inner, weighted with their weight.
    EXPECT_EQ(iv.str(),
              "Separator {\nCoordinate4 {\npoint [\n0 0 0 1,\n1 0 0 1,\n0 1 0 1,\n1 1 2 1,\n]\n}\n"
              "NurbsSurface {\nnumUControlPoints 2\nnumVControlPoints 2\n"
              "uKnotVector [\n0, 0, 1, 1, ]\nvKnotVector [\n0, 0, 1, 1, ]\n}\n}\n");

    // Text that matches may still not parse, so the output is also given to an Inventor reader.
    const std::string path = ::testing::TempDir() + "gmnurbssurface_test.iv";
    {
        // The inner block closes the stream, so the text is on disk before the file is read. The
        // header line is needed because the format is recognised by it, and writeToInventor writes
        // only the nodes.
        std::ofstream file(path);
        file << "#Inventor V2.1 ascii\n\n" << iv.str();
    }
    const KelvoTest::InventorReadResult read = KelvoTest::readInventorFile(path);
    // Removed before the check, so the temporary file is gone whether or not the reader accepted
    // it.
    std::remove(path.c_str());
    EXPECT_TRUE(read.ok) << read.errors;
}

} // namespace
