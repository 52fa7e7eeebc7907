// Curve entities on edges and co-edges, and the NURBS trim profiles that
// faces collect from their co-edges' parameter curves.
#include "brepfixtures.h"
#include "kelvotestsupport.h"

#include "coordinate3d.h"
#include "intcurve.h"
#include "kelvolog.h"
#include "nurbscurve2d.h"
#include "nurbscurve3d.h"
#include "nurbscurvebuilder.h"
#include "nurbssurface.h"
#include "nurbssurfacebuilder.h"
#include "parcurve.h"
#include "straight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

using namespace Kelvo;
using KelvoTest::StreamCapture;

// Replaces what differs between runs by N for instance numbers, ADDR for addresses and LINE for
// source lines, so that whole texts can be compared.
std::string maskVolatile(const std::string& text) { return KelvoTest::maskBrepText(text); }

// Keeps an entity alive for a scope by holding one reference, and accepts null. New entities start
// without references, so this one is the 1 that appears after the address in the printed texts
// below.
struct Held {
    explicit Held(BaseEntity* e) : entity(e) {
        if (entity) entity->ref();
    }
    ~Held() {
        if (entity) entity->unref();
    }
    BaseEntity* entity;
};

// The curve comes back without a reference. Whoever receives it, a ParCurve, an IntCurve or a
// Held, has to take one.
NurbsCurve2d* line2d(double x0, double y0, double x1, double y1) {
    return new NurbsCurve2d(GmNurbsCurve2d(Point2d(x0, y0), Point2d(x1, y1)));
}

NurbsCurve3d* validCurve3d() {
    const std::vector<ControlPoint3d> poles = {{0, 0, 0, 1}, {1, 0, 0, 1}};
    // Degree 1 with two poles needs 2 + 1 + 1 = 4 knots. The curve runs along x from 0 to 1, so
    // the x of its first pole tells whether it has been reversed.
    return new NurbsCurve3d(GmNurbsCurve3d(1, poles, KnotVector(std::vector<double>{0, 0, 1, 1}), CurveForm::OPEN));
}

class CurveEntityTest : public KelvoTest::BrepTest {
protected:
    // This override replaces the base fixture's set-up, which therefore has to be called by hand,
    // here once the types are registered.
    void SetUp() override {
        initTypes();
        BrepTest::SetUp();
    }
};

// ------------------------------------------------------------- straights

TEST_F(CurveEntityTest, StraightEvaluatesAlongItsLine) {
    Straight* s = new Straight(GmStraight(Point3d(1, 0, 0), Point3d(1, 4, 0)));
    Held hold(s);
    // The second point only gives the direction, which is scaled to length 1, so the parameter is
    // a distance: 2.5 leads to y = 2.5. With the unscaled direction (0, 4, 0) it would be y = 10.
    EXPECT_EQ(s->evaluatePosition(2.5), Point3d(1, 2.5, 0));
    const Interval range = s->getParameterInterval();
    EXPECT_TRUE(std::isinf(range.min) && range.min < 0);
    EXPECT_TRUE(std::isinf(range.max) && range.max > 0);
    EXPECT_EQ(s->getForm(), CurveForm::OPEN);

    std::ostringstream text;
    s->print(text);
    EXPECT_EQ(maskVolatile(text.str()), "Curve3d_N : ADDR : 1 {\n}");

    StreamCapture capture;
    // A straight cannot be reversed this way: the call returns false, warns, and leaves the
    // direction at y = 1.
    EXPECT_FALSE(s->reverse());
    EXPECT_EQ(maskVolatile(capture.err()),
              "WARNING : curve3d::Kelvo::Curve3d::reverse() : LINE : Curve3d::reverse( void) : not_implemented\n");
    EXPECT_EQ(s->getCurve().direction.y, 1.0);
}

TEST_F(CurveEntityTest, StraightInventorDrawsOneSegmentPerEdge) {
    Vertex* a = new Vertex(Point3d(0, 0, 0));
    Vertex* b = new Vertex(Point3d(2, 0, 0));
    Straight* line = new Straight(GmStraight(Point3d(0, 0, 0), Point3d(1, 0, 0)));
    // The line is written before any edge refers to it, so it needs a reference of its own.
    Held holdLine(line);
    {
        std::ostringstream alone;
        // Segments come from the edges that use the line. Without an edge the node is empty, yet
        // writing it counts as success.
        EXPECT_TRUE(line->writeToInventor(alone));
        EXPECT_EQ(maskVolatile(alone.str()), "DEF Straight_N+N Separator {\n}\n");
    }
    // The start comes from its set parameter, the end from its vertex.
    Edge* edge = new Edge(line, Sense::FORWARD, a, Parameter(0.5), b, Parameter());
    Held holdEdge(edge);
    std::ostringstream text;
    // Parameter 0.5 on a line from the origin along x gives 0.5 0 0, although vertex a lies at 0 0
    // 0. The end parameter is unset, so vertex b supplies 2 0 0.
    EXPECT_TRUE(line->writeToInventor(text));
    EXPECT_EQ(maskVolatile(text.str()),
              "DEF Straight_N+N Separator {\n"
              "DEF GmStraight_ADDR Separator {\n"
              "  Coordinate3 {\n"
              "    point [\n"
              "      0.5 0 0,\n"
              "      2 0 0,\n"
              "    ]\n"
              "  }\n"
              "  LineSet {\n"
              "    startIndex 0\n"
              "    numVertices 2\n"
              "  }\n"
              "}\n"
              "}\n");

    // A default straight has no usable geometry, so its edge adds no segment even though both of
    // its vertices have positions.
    Straight* invalid = new Straight(GmStraight());
    Edge* other = new Edge(invalid, Sense::FORWARD, new Vertex(Point3d(0, 0, 0)), new Vertex(Point3d(1, 0, 0)));
    Held holdOther(other);
    std::ostringstream none;
    invalid->writeToInventor(none);
    EXPECT_EQ(maskVolatile(none.str()), "DEF Straight_N+N Separator {\n}\n");
}

// ------------------------------------------------- parameter curves

TEST_F(CurveEntityTest, ParCurveFindsItsTwoDimensionalCurve) {
    NurbsCurve2d* first = line2d(0, 0, 1, 0);
    NurbsCurve2d* second = line2d(0, 1, 1, 1);
    Surface* s1 = KelvoTest::makePlane(Point3d(0, 0, 0), Vector3d(0, 0, 1));
    Surface* s2 = KelvoTest::makePlane(Point3d(0, 0, 0), Vector3d(0, 1, 0));
    IntCurve* intersection = new IntCurve(validCurve3d(), 0.5, s1, s2, first, second);
    Held holdIntersection(intersection);

    struct Case {
        int index;
        NurbsCurve2d* expected;
    };
    // The absolute value of the index selects the curve, so 1 and -1 both give the first. An index
    // outside that range gives null without a message, unlike the missing IntCurve further down.
    const Case cases[] = {{1, first}, {-1, first}, {2, second}, {-2, second}, {3, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ParCurve* p = new ParCurve(intersection, c.index, false);
        Held hold(p);
        StreamCapture capture;
        EXPECT_EQ(p->getParCurve(), c.expected);
        EXPECT_EQ(capture.err(), "");
        // Index 3 passes this check too, so the interval does not depend on finding a 2-D curve.
        EXPECT_EQ(p->getParameterInterval().min, 0.0);
        EXPECT_EQ(p->getForm(), CurveForm::UNKNOWN);
    }

    ParCurve* dangling = new ParCurve(static_cast<IntCurve*>(nullptr), 1, true);
    Held holdDangling(dangling);
    StreamCapture capture;
    // With no IntCurve to ask, the null result comes with an error, because the index says that
    // there should be one.
    EXPECT_EQ(dangling->getParCurve(), nullptr);
    EXPECT_EQ(maskVolatile(capture.err()),
              "ERROR : parcurve::Kelvo::ParCurve::getParCurve() : LINE : no reference to IntCurve present\n");
    std::ostringstream text;
    dangling->print(text);
    EXPECT_EQ(maskVolatile(text.str()),
              "ParCurve_N : ADDR : 1 {\n  - index = 1\n  - reversed = TRUE\n  - referenced curve = ( NULL)\n}");

    ParCurve* referring = new ParCurve(intersection, -2, false);
    Held holdReferring(referring);
    std::ostringstream refText;
    referring->print(refText);
    // A referenced curve is printed by name alone, without its own block.
    EXPECT_NE(maskVolatile(refText.str()).find("- referenced curve = IntCurve_N\n"), std::string::npos);

    ParCurve* owning = new ParCurve(line2d(0, 0, 1, 1), false);
    Held holdOwning(owning);
    // Index 0 marks a parameter curve that carries its own 2-D curve. It reports an empty interval
    // even though that curve is valid.
    EXPECT_TRUE(owning->getParameterInterval().isEmpty());
    EXPECT_EQ(owning->getForm(), CurveForm::UNKNOWN);
    std::ostringstream ownText;
    owning->print(ownText);
    // The first three lines take 24 + 14 + 21 = 59 characters, so the 70 compared end just after
    // the label curve2d. The nested print of the curve itself stays out of the comparison.
    EXPECT_EQ(maskVolatile(ownText.str()).substr(0, 70),
              std::string("ParCurve_N : ADDR : 1 {\n  - index = 0\n  - reversed = FALSE\n  - curve2d = NurbsCurve2d_N")
                  .substr(0, 70));
}

// ------------------------------------------------ intersection curves

TEST_F(CurveEntityTest, IntCurveChecksItsArgumentsFirst) {
    struct Case {
        const char* message;
        bool curve3d, surface1, curve2d1, surface2, curve2d2;
    };
    // Each case leaves out one argument. The 3-D curve is required, and a surface requires the 2-D
    // curve that lies on it; a pair in which both are null is accepted, as the reversal test below
    // shows.
    const Case cases[] = {
        {"no NurbsCurve3d given", false, true, true, true, true},
        {"no NurbsCurve2d 1 present", true, true, false, true, true},
        {"no NurbsCurve2d 2 present", true, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        NurbsCurve3d* c3 = c.curve3d ? validCurve3d() : nullptr;
        Surface* s1 = c.surface1 ? KelvoTest::makePlane(Point3d(), Vector3d(0, 0, 1)) : nullptr;
        Surface* s2 = c.surface2 ? KelvoTest::makePlane(Point3d(), Vector3d(0, 1, 0)) : nullptr;
        NurbsCurve2d* d1 = c.curve2d1 ? line2d(0, 0, 1, 0) : nullptr;
        NurbsCurve2d* d2 = c.curve2d2 ? line2d(0, 0, 0, 1) : nullptr;
        StreamCapture capture;
        IntCurve* curve = new IntCurve(c3, 1.0, s1, s2, d1, d2);
        Held hold(curve);
        EXPECT_EQ(maskVolatile(capture.err()),
                  std::string("ERROR : intcurve::Kelvo::IntCurve::IntCurve() : LINE : ") + c.message + "\n");
        // The arguments are checked before any is stored, so one missing curve leaves the whole
        // object empty, including the members that were given correctly.
        EXPECT_EQ(curve->getCurve3d(), nullptr);
        EXPECT_EQ(curve->getSurface1(), nullptr);
        EXPECT_EQ(curve->getCurve2d1(), nullptr);
        // The casts give the pointers one common type, which the braced list needs before the loop
        // can run over it.
        for (BaseEntity* given : {static_cast<BaseEntity*>(c3), static_cast<BaseEntity*>(s1),
                                  static_cast<BaseEntity*>(s2), static_cast<BaseEntity*>(d1),
                                  static_cast<BaseEntity*>(d2)})
            if (given) {
                // A rejected argument must not have gained a reference, or the count would never
                // return to zero.
                EXPECT_EQ(given->getRefCount(), 0);
                // Takes and drops a single reference, so that an entity the curve did not accept
                // is released here.
                Held release(given);
            }
        // An empty intersection curve never fails hard.
        capture.clear();
        // Evaluation falls back to the origin and reports the failure, so callers get a defined
        // point.
        EXPECT_EQ(curve->evaluatePosition(0.5), Point3d(0, 0, 0));
        EXPECT_EQ(maskVolatile(capture.err()),
                  "ERROR : intcurve::Kelvo::IntCurve::evaluatePosition() : LINE : NurbsCurve3d::evaluatePosition(): failed\n");
        EXPECT_TRUE(curve->getParameterInterval().isEmpty());
        EXPECT_EQ(curve->getForm(), CurveForm::UNKNOWN);
        std::ostringstream iv;
        EXPECT_FALSE(curve->writeToInventor(iv));
        EXPECT_EQ(iv.str(), "");
    }
}

TEST_F(CurveEntityTest, IntCurveReversesAllMembersOrNone) {
    // A 2-D curve assigned from an invalid one is invalid.
    NurbsCurve2d* invalid = new NurbsCurve2d(GmNurbsCurve2d());
    NurbsCurve2d* valid = line2d(0, 0, 1, 0);
    NurbsCurve3d* c3 = validCurve3d();
    IntCurve* mixed = new IntCurve(c3, 0.0, nullptr, nullptr, valid, invalid);
    Held hold(mixed);
    StreamCapture capture;
    // The invalid curve is the last member. Reversing one member after another until a failure
    // would already have turned the other two, and their first x would be 1 and not 0.
    EXPECT_FALSE(mixed->reverse());
    EXPECT_EQ(c3->getCurve().getControlPoints().front().x, 0.0);
    EXPECT_EQ(valid->getCurve().getControlPoints().front().x, 0.0);

    NurbsCurve2d* d1 = line2d(0, 0, 1, 0);
    NurbsCurve3d* c3b = validCurve3d();
    // The second 2-D curve is simply absent here. A null member is passed over, whereas an invalid
    // one blocks the reversal.
    IntCurve* complete = new IntCurve(c3b, 0.0, nullptr, nullptr, d1, nullptr);
    Held holdComplete(complete);
    EXPECT_TRUE(complete->reverse());
    // The poles have changed ends: the first x was 0 and is now 1, in 3-D and in the parameter
    // plane alike.
    EXPECT_EQ(c3b->getCurve().getControlPoints().front().x, 1.0);
    EXPECT_EQ(d1->getCurve().getControlPoints().front().x, 1.0);

    capture.clear();
    // The curve still exists because the intersection curve named mixed keeps it as a member.
    EXPECT_FALSE(invalid->reverse());
    EXPECT_EQ(maskVolatile(capture.err()),
              "ERROR : nurbscurve2d::Kelvo::NurbsCurve2d::reverse() : LINE : NurbsCurve2d::reverse() : nurbs curve is not valid\n");
    NurbsCurve3d* empty3d = new NurbsCurve3d(GmNurbsCurve3d());
    Held holdEmpty(empty3d);
    capture.clear();
    EXPECT_FALSE(empty3d->reverse());
    EXPECT_EQ(maskVolatile(capture.err()),
              "ERROR : nurbscurve3d::Kelvo::NurbsCurve3d::reverse() : LINE : nurbs curve is not valid\n");
}

// ----------------------------------------------------- trim profiles

class TrimProfileTest : public CurveEntityTest {
protected:
    // A ring of co-edges, one per 2-D curve (null: a co-edge without
    // parameter curve), on edges of their own.
    std::vector<CoEdge*> ringOf(const std::vector<NurbsCurve2d*>& curves, bool close = true) {
        std::vector<CoEdge*> ring;
        for (NurbsCurve2d* c : curves) {
            // Every edge has the same end points, because the profiles are built from the 2-D
            // curves and the 3-D geometry plays no part.
            Edge* e = KelvoTest::makeStraightEdge(new Vertex(Point3d(0, 0, 0)), new Vertex(Point3d(1, 0, 0)));
            CoEdge* co = new CoEdge(e, Sense::FORWARD);
            if (c) co->setParCurve(new ParCurve(c, false));
            ring.push_back(co);
        }
        // linkRing() joins the last co-edge to the first. The open form links neighbours only, so
        // the last one has no successor; writing i + 1 < size keeps an empty ring from wrapping
        // below zero.
        if (close)
            KelvoTest::linkRing(ring);
        else
            for (std::size_t i = 0; i + 1 < ring.size(); ++i) ring[i]->setNext(ring[i + 1]);
        return ring;
    }
    Result collect(CoEdge* start) {
        // The three outputs are members, and the test framework builds a new fixture for each
        // test, so they are empty at a test's first call.
        return Face::getNurbsCurve2dDataFromLoop(start, points, sizes, knots);
    }
    std::vector<ControlPoint2d> points;
    std::vector<std::uint64_t> sizes;
    std::vector<KnotVector> knots;
};

TEST_F(TrimProfileTest, JoinedCurvesShareTheirJunctions) {
    Loop* loop = new Loop(ringOf({line2d(0, 0, 1, 0), line2d(1, 0, 1, 1), line2d(1, 1, 0, 0)})[0]);
    Face* face = new Face(KelvoTest::makePlane(Point3d(), Vector3d(0, 0, 1)), loop, Sense::FORWARD);
    Held hold(face);
    StreamCapture capture;
    const Result result = collect(loop->getStart());
    EXPECT_EQ(result.value, SUCCESSFUL);
    // Three curves of two poles make 6, and each of the two junctions is stored once, which leaves
    // 4. The return to the start is not merged: the last point repeats the first.
    EXPECT_EQ(points.size(), 4u);
    // Sizes count the poles of each curve including shared ones, so their sum of 6 exceeds the
    // number of points.
    EXPECT_EQ(sizes, (std::vector<std::uint64_t>{2, 2, 2}));
    EXPECT_EQ(capture.err(), "");

    std::ostringstream text;
    // Neighbouring profiles overlap by one index, 0 1, then 1 2, then 2 3, which is how a shared
    // junction appears in the text. Only the first profile of the loop starts a new outline.
    face->writeNurbsTrimCurvesToInventor(text);
    auto profileText = [](const char* a, const char* b, const char* linkage) {
        return std::string("NurbsProfile {\n  index [ ") + a + ", " + b + ",  ]\n  linkage " + linkage +
               "\n  knotVector [ 0, 0, 1, 1,  ]\n}\n\n";
    };
    EXPECT_EQ(text.str(), "ProfileCoordinate3 {\n  point [\n    0 0 1, \n    1 0 1, \n    1 1 1, \n    0 0 1, \n  ]\n}\n\n" +
                              profileText("0", "1", "START_NEW") + profileText("1", "2", "ADD_TO_CURRENT") +
                              profileText("2", "3", "ADD_TO_CURRENT"));
}

TEST_F(TrimProfileTest, CurvesOfFourAndThreePolesRunOnFromTheirJunction) {
    // A cubic of 4 poles (one weighted) and a quadratic of 3 that starts
    // where the cubic ends; it ends at the cubic's start or beside it.
    struct Case {
        const char* name;
        KelvoTest::WeightedPoint2d end;
        std::vector<std::string> indexLines;
        std::vector<std::string> knotLines;
        std::size_t points;
    };
    const std::string cubicKnots = "  knotVector [ 0, 0, 0, 0, 1, 1, 1, 1,  ]";
    const std::string quadraticKnots = "  knotVector [ 0, 0, 0, 1, 1, 1,  ]";
    const std::string straightKnots = "  knotVector [ 0, 0, 1, 1,  ]";
    // The quadratic starts at index 3, the cubic's last, so the closed case has 4 + 3 - 1 = 6
    // points. Ending at (0, 1) and not at (0, 0) calls for a straight from index 5 to a new index
    // 6, which makes 7.
    const Case cases[] = {
        {"closed", {0, 0, 1}, {"  index [ 0, 1, 2, 3,  ]", "  index [ 3, 4, 5,  ]"}, {cubicKnots, quadraticKnots}, 6},
        {"closed by a straight",
         {0, 1, 1},
         {"  index [ 0, 1, 2, 3,  ]", "  index [ 3, 4, 5,  ]", "  index [ 5, 6,  ]"},
         {cubicKnots, quadraticKnots, straightKnots},
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second pole, (1, -1) with weight 2, is written as 2 -2 2: the coordinates are
        // multiplied by the weight, which follows as the third number.
        NurbsCurve2d* cubic = new NurbsCurve2d(KelvoTest::buildNurbsCurve2d(
            3, {{0, 0, 1}, {1, -1, 2}, {2, -1, 1}, {3, 0, 1}}, {0, 0, 0, 0, 1, 1, 1, 1}));
        NurbsCurve2d* quadratic =
            new NurbsCurve2d(KelvoTest::buildNurbsCurve2d(2, {{3, 0, 1}, {1.5, 2, 1}, c.end}, {0, 0, 0, 1, 1, 1}));
        ASSERT_TRUE(cubic->getCurve().isValid());
        ASSERT_TRUE(quadratic->getCurve().isValid());
        Loop* loop = new Loop(ringOf({cubic, quadratic})[0]);
        Face* face = new Face(KelvoTest::makePlane(Point3d(), Vector3d(0, 0, 1)), loop, Sense::FORWARD);
        Held hold(face);
        StreamCapture capture;
        std::ostringstream text;
        face->writeNurbsTrimCurvesToInventor(text);
        std::vector<std::string> indexLines, linkages, knotLines;
        std::size_t pointLines = 0;
        std::istringstream lines(text.str());
        for (std::string line; std::getline(lines, line);) {
            // Only point lines are indented by four spaces, so the prefix is enough to count them.
            // rfind() with position 0 tests the start of the line.
            if (line.rfind("    ", 0) == 0) ++pointLines;
            if (line.rfind("  index [ ", 0) == 0) indexLines.push_back(line);
            if (line.rfind("  linkage ", 0) == 0) linkages.push_back(line.substr(10));
            if (line.rfind("  knotVector [ ", 0) == 0) knotLines.push_back(line);
        }
        EXPECT_EQ(pointLines, c.points);
        EXPECT_EQ(indexLines, c.indexLines);
        EXPECT_EQ(knotLines, c.knotLines);
        ASSERT_FALSE(linkages.empty());
        EXPECT_EQ(linkages.front(), "START_NEW");
        for (std::size_t k = 1; k < linkages.size(); ++k) EXPECT_EQ(linkages[k], "ADD_TO_CURRENT");
        // The weighted pole goes out weighted; the junction once.
        EXPECT_EQ(text.str().rfind("ProfileCoordinate3 {\n  point [\n    0 0 1, \n    2 -2 2, \n    2 -1 1, \n"
                                   "    3 0 1, \n    1.5 2 1, \n",
                                   0),
                  0u);
    }
}

TEST_F(TrimProfileTest, RingReturningToAnotherCoEdgeIsNoCircle) {
    // a -> b -> c -> b: the walk meets b again before it is back at a.
    std::vector<CoEdge*> ring = ringOf({line2d(0, 0, 1, 0), line2d(1, 0, 1, 1), line2d(1, 1, 1, 0)}, false);
    // A walk that watched only for its starting co-edge would go round b and c without end, so it
    // must notice any co-edge it has met before.
    ring[2]->setNext(ring[1]);
    Loop* loop = new Loop(ring[0]);
    Held hold(loop);
    StreamCapture capture;
    const Result result = collect(ring[0]);
    EXPECT_EQ(result.value, ERROR);
    EXPECT_EQ(result.message, "CoEdges doesn't form a circle.");
    EXPECT_EQ(points.size(), 4u);  // what was collected stays
    // Each of the three curves was collected once; the second arrival at b adds nothing.
    EXPECT_EQ(sizes, (std::vector<std::uint64_t>{2, 2, 2}));
}

TEST_F(TrimProfileTest, IndicesRunOnAcrossLoops) {
    // Outer loop: three joined curves, 4 points. Hole: two curves whose end
    // misses their start, so a closing straight follows.
    Loop* outer = new Loop(ringOf({line2d(0, 0, 4, 0), line2d(4, 0, 0, 4), line2d(0, 4, 0, 0)})[0]);
    Loop* hole = new Loop(ringOf({line2d(1, 1, 2, 1), line2d(2, 1, 1, 2)})[0]);
    // The face is given the outer loop alone and reaches the hole through this link.
    outer->setNext(hole);
    Face* face = new Face(KelvoTest::makePlane(Point3d(), Vector3d(0, 0, 1)), outer, Sense::FORWARD);
    Held hold(face);
    StreamCapture capture;
    std::ostringstream text;
    face->writeNurbsTrimCurvesToInventor(text);
    std::vector<std::string> indexLines, linkages;
    std::istringstream lines(text.str());
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  index [ ", 0) == 0) indexLines.push_back(line);
        if (line.rfind("  linkage ", 0) == 0) linkages.push_back(line.substr(10));
    }
    // The outer loop uses indices 0 to 3, so the hole begins at 4. No index is shared between the
    // two, and each loop opens with START_NEW.
    EXPECT_EQ(indexLines, (std::vector<std::string>{"  index [ 0, 1,  ]", "  index [ 1, 2,  ]", "  index [ 2, 3,  ]",
                                                    "  index [ 4, 5,  ]", "  index [ 5, 6,  ]", "  index [ 6, 7,  ]"}));
    EXPECT_EQ(linkages, (std::vector<std::string>{"START_NEW", "ADD_TO_CURRENT", "ADD_TO_CURRENT", "START_NEW",
                                                  "ADD_TO_CURRENT", "ADD_TO_CURRENT"}));
    // 4 + 4 points; the hole's last point is its first again.
    EXPECT_NE(text.str().find("    1 2 1, \n    1 1 1, \n  ]\n"), std::string::npos);
}

TEST_F(TrimProfileTest, NurbsFaceWritesProfilesBeforeItsSurface) {
    Loop* loop = new Loop(ringOf({line2d(0, 0, 1, 0), line2d(1, 0, 0, 1), line2d(0, 1, 0, 0)})[0]);
    Surface* surface = new NurbsSurface(KelvoTest::buildNurbsSurface(KelvoTest::bilinearPatch(0)));
    Face* face = new Face(surface, loop, Sense::FORWARD);
    Held hold(face);
    StreamCapture capture;  // the surface's own notices
    std::ostringstream text;
    EXPECT_TRUE(face->writeToInventor(text));
    const std::string out = maskVolatile(text.str());
    const std::size_t material = out.find("Separator {\nMaterial {\ndiffuseColor 0 0 1\n}\nProfileCoordinate3 {\n");
    const std::size_t lastProfile = out.rfind("NurbsProfile {");
    const std::size_t surfaceNode = out.find("DEF NurbsSurface_N+N Separator {");
    // The positions are compared below, so the search for the material must have succeeded first.
    ASSERT_NE(material, std::string::npos);
    EXPECT_GT(out.find("DEF Loop_"), out.find("DEF Face_"));
    EXPECT_LT(out.find("DEF Loop_"), material);
    EXPECT_LT(lastProfile, surfaceNode);
    // A failed search returns npos, the largest value, which would satisfy the comparison above.
    // This check makes sure that the surface node is really there.
    EXPECT_NE(surfaceNode, std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 6), "}\n}\n}\n");
}

TEST_F(TrimProfileTest, GapsAreClosedWithStraights) {
    // Junction gaps: 1e-6 counts as joined, 2e-6 as a gap; the ring's end
    // (1, 1) does not return to its start.
    std::vector<CoEdge*> ring = ringOf({line2d(0, 0, 1, 0), line2d(1, 1e-6, 1, 0.5), line2d(1 + 2e-6, 0.5, 1, 1)});
    Loop* loop = new Loop(ring[0]);
    Held hold(loop);
    StreamCapture capture;
    EXPECT_EQ(collect(ring[0]).value, SUCCESSFUL);
    // The five entries are the first curve, the second, a straight across the gap, the third, and
    // the straight back to the start.
    EXPECT_EQ(sizes, (std::vector<std::uint64_t>{2, 2, 2, 2, 2}));
    // The first curve brings two points and each of the four that follow adds one: 2 + 4 = 6.
    ASSERT_EQ(points.size(), 6u);
    EXPECT_EQ(points[3].x, 1 + 2e-6);  // the straight's end is the third curve's start
    EXPECT_EQ(points[5].x, 0.0);       // closing straight back to the first point
    const std::string warning = "WARNING : kelvoface::Kelvo::Face::getNurbsCurve2dDataFromLoop() : LINE : "
                                "Found a gap in the trim profile. Fixing it with a connecting straight.\n";
    // One warning belongs to each inserted straight. The gap of 1e-6 is within the tolerance and
    // gives none.
    EXPECT_EQ(maskVolatile(capture.err()), warning + warning);
    // An inserted straight has the same degree-1 knots as the given lines, so all five vectors are
    // equal.
    for (const KnotVector& k : knots) EXPECT_EQ(k.getKnots(), (std::vector<double>{0, 0, 1, 1}));
}

TEST_F(TrimProfileTest, BrokenRingsAreReported) {
    StreamCapture capture;
    EXPECT_EQ(collect(nullptr).value, PARAMETER_IS_NULL);
    EXPECT_EQ(collect(nullptr).message, "No starting CoEdge given");

    struct Case {
        const char* name;
        std::vector<NurbsCurve2d*> curves;
        bool closed;
        bool withParCurveWithoutCurve;
        ResultValue expected;
        const char* message;
    };
    std::vector<Case> cases;
    // An open ring fails even though its curves meet, since (1, 0) joins and (0, 0) closes: it is
    // the co-edge links that must return to the start.
    cases.push_back({"open ring", {line2d(0, 0, 1, 0), line2d(1, 0, 0, 0)}, false, false, ERROR,
                     "CoEdges doesn't form a circle."});
    cases.push_back({"curve without points", {line2d(0, 0, 1, 0), new NurbsCurve2d(GmNurbsCurve2d())}, true,
                     false, PARAMETER_IS_BAD, "At least one NurbsCurve2d has no control points"});
    cases.push_back({"parameter curve without 2-D curve", {line2d(0, 0, 1, 0)}, true, true, PARAMETER_IS_BAD,
                     "At least one parameter curve doesn't have a NurbsCurve2d"});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CoEdge*> ring = ringOf(c.curves, c.closed);
        // Here the co-edge does have a parameter curve, but one without a 2-D curve. That is a
        // different error from a co-edge with no parameter curve at all, which follows after the
        // loop.
        if (c.withParCurveWithoutCurve) ring[0]->setParCurve(new ParCurve(static_cast<NurbsCurve2d*>(nullptr), false));
        Loop* loop = new Loop(ring[0]);
        Held hold(loop);
        const Result result = collect(ring[0]);
        EXPECT_EQ(result.value, c.expected);
        EXPECT_EQ(result.message, c.message);
    }

    // A co-edge without parameter curve: the warning carries its print.
    std::vector<CoEdge*> ring = ringOf({line2d(0, 0, 1, 0), nullptr});
    Loop* loop = new Loop(ring[0]);
    Face* face = new Face(KelvoTest::makePlane(Point3d(), Vector3d(0, 0, 1)), loop, Sense::FORWARD);
    Held hold(face);
    capture.clear();
    const Result result = collect(ring[0]);
    EXPECT_EQ(result.value, PARAMETER_IS_BAD);
    // The message contains the co-edge's print with its changing number and address, so only the
    // fixed texts before and after it are compared.
    EXPECT_EQ(result.message.rfind("CoEdge \nCoEdge_", 0), 0u);
    EXPECT_NE(result.message.find("\ndoesn't define a parameter curve. Buggy data model?"), std::string::npos);

    // The face writes no profile at all, and says why.
    capture.clear();
    std::ostringstream text;
    face->writeNurbsTrimCurvesToInventor(text);
    // One bad loop suppresses the output of the whole face, the point node included, so no partial
    // outline is written.
    EXPECT_EQ(text.str(), "");
    const std::string err = maskVolatile(capture.err());
    EXPECT_NE(err.find("WARNING : kelvoface::Kelvo::Face::writeNurbsTrimCurvesToInventor() : LINE : "
                       "An error occured, fetching the nurbs data from a loop. Not writing any nurbs profile data\n"),
              std::string::npos);
    // The general warning goes to the error stream, while the reason taken from the loop's result
    // goes to standard output.
    EXPECT_NE(maskVolatile(capture.out()).find("kelvoface : Kelvo::Face::writeNurbsTrimCurvesToInventor() : LINE : CoEdge \n"),
              std::string::npos);

    // Without loops: an empty point node and no profile.
    face->removeLoop(loop);
    std::ostringstream emptyText;
    face->writeNurbsTrimCurvesToInventor(emptyText);
    // A face without loops is no failure: the point node is still written, with an empty list,
    // which sets it apart from the empty text above.
    EXPECT_EQ(emptyText.str(), "ProfileCoordinate3 {\n  point [\n  ]\n}\n\n");
}

} // namespace
