/*
 * Exercises the 3-D polylines, PolyLineBase and the derived PolyLine, together with the defaults
 * of the curve base classes. Tests build a polyline from points, coordinates or linked segments,
 * pass it to hold(), change it and check points, links and text. Several run the same steps on
 * both classes, because their split results, messages and Inventor nodes differ in places.
 * Expected errors are read from a StreamCapture that is opened, or cleared, just before the calls
 * in question.
 */
#include "curve3d.h"
#include "kelvolivecounts.h"
#include "kelvolog.h"
#include "kelvotestsupport.h"
#include "polyline.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace Kelvo;
using KelvoTest::StreamCapture;

namespace {

// The shared masks, and the DEF counter after "+".
std::string maskVolatile(const std::string& text) {
    // Runs the shared masks first and then hides the running number in node headers, so the
    // expected text does not depend on how many nodes were written before.
    return std::regex_replace(KelvoTest::maskVolatile(text), std::regex("\\+[0-9]+ Separator"), "+N Separator");
}

// Resets the global indentLevel for each test, since print() and printPolyLine() build their
// leading spaces from it.
class PolyLineTest : public KelvoTest::LeakCheckedTest {
protected:
    void SetUp() override {
        initTypes();
        KelvoTest::trackLiveCount<PolyLineBase>("PolyLineBase");
        KelvoTest::trackLiveCount<PolyLine>("PolyLine");
        KelvoTest::trackLiveCount<PolyLineSegment>("PolyLineSegment");
        KelvoTest::trackLiveCount<Curve>("Curve");
        KelvoTest::LeakCheckedTest::SetUp();
        indentLevel = 0;
    }
};


TEST_F(PolyLineTest, LengthAndLengthParameters) {
    // Two sides of length 3 and 4 at a right angle, so the total is 7 and a position on either
    // side is easy to work out.
    PolyLine* line = hold(new PolyLine(std::vector<Point3d>{{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}));
    EXPECT_EQ(line->getNumberOfSegments(), 2u);
    EXPECT_EQ(line->getNumberOfPoints(), 3u);
    EXPECT_DOUBLE_EQ(line->getLength(), 7);
    struct Case {
        double s;
        bool ok;
        Point3d p;
    };
    // A length of 5 uses up the first side's 3 and goes 2 along the second, giving (3, 2, 0). Both
    // ends, 0 and 7, are valid. Lengths beyond the end, negative ones and NaN are refused; NaN
    // matters because each ordered comparison with it is false, so it can slip past a plain range
    // test.
    const Case cases[] = {
        {0, true, {0, 0, 0}}, {1.5, true, {1.5, 0, 0}}, {3, true, {3, 0, 0}}, {5, true, {3, 2, 0}},
        {7, true, {3, 4, 0}}, {7.5, false, {}},         {-1, false, {}},      {std::nan(""), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        StreamCapture cap;
        // Starts from a point that is not on the line, so a call that returns true without setting
        // p fails the comparison.
        Point3d p(9, 9, 9);
        EXPECT_EQ(line->getLengthParam(c.s, p), c.ok);
        if (c.ok) {
            EXPECT_NEAR(p.x, c.p.x, 1e-12);
            EXPECT_NEAR(p.y, c.p.y, 1e-12);
            EXPECT_EQ(cap.err(), "");
        } else {
            EXPECT_EQ(cap.err(), "ERROR : PolyLine::getLengthParam() : segment not found\n");
        }
    }
    // The label sits at half the length: 3.5 is the whole first side plus 0.5 of the second.
    const Point3d label = line->getLabelPoint();
    EXPECT_DOUBLE_EQ(label.x, 3);
    EXPECT_DOUBLE_EQ(label.y, 0.5);
    const Box3d box = line->getBoundingBox();
    EXPECT_EQ(box.min, Point3d(0, 0, 0));
    EXPECT_EQ(box.max, Point3d(3, 4, 0));

    // Curve behaviour of every polyline.
    EXPECT_EQ(line->getForm(), CurveForm::OPEN);
    // A polyline offers no parameter range, and evaluatePosition() gives the origin; positions
    // along it are obtained by length through getLengthParam().
    EXPECT_TRUE(line->getParameterInterval().isEmpty());
    EXPECT_EQ(line->evaluatePosition(0.5), Point3d(0, 0, 0));
}

TEST_F(PolyLineTest, SegmentWithoutCoordinatesCountsZero) {
    StreamCapture cap;
    Coordinate3d* a = new Coordinate3d(Point3d(0, 0, 0));
    Coordinate3d* b = new Coordinate3d(Point3d(3, 0, 0));
    PolyLineSegment* good = new PolyLineSegment(a, b);
    // With its end missing, this segment keeps no start either. It still takes part in the chain,
    // so it counts as a segment but adds nothing to the length: the total remains 3 and the label
    // point lies at 1.5.
    PolyLineSegment* broken = new PolyLineSegment(b, nullptr);
    EXPECT_EQ(broken->getStart(), nullptr);
    good->setNext(broken);
    PolyLine* line = hold(new PolyLine(good));
    EXPECT_EQ(line->getNumberOfSegments(), 2u);
    EXPECT_DOUBLE_EQ(line->getLength(), 3);
    Point3d p;
    EXPECT_TRUE(line->getLengthParam(1.5, p));
    EXPECT_DOUBLE_EQ(p.x, 1.5);
    EXPECT_DOUBLE_EQ(line->getLabelPoint().x, 1.5);
    EXPECT_NE(cap.err().find("no pEnd given"), std::string::npos);
}

TEST_F(PolyLineTest, ConstructorFailures) {
    struct Case {
        const char* name;
        // Deferred construction lets each constructor run inside its own capture; objects built
        // directly in the table would report their errors before the loop starts. The base pointer
        // type lets one table hold makers for both classes.
        std::function<PolyLineBase*()> make;
        const char* err;
    };
    Coordinate3d* a = new Coordinate3d(Point3d(0, 0, 0));
    // The coordinate is used by several cases, so the test keeps its own reference until the loop
    // is done and a discarded polyline cannot take it away.
    a->ref();
    const Case cases[] = {
        {"points", [] { return new PolyLine(std::vector<Point3d>{{1, 1, 1}}); },
         "ERROR : polyline::Kelvo::PolyLine::PolyLine() : LINE : list is empty\n"},
        {"vertex 1", [&] { return new PolyLine(nullptr, a); },
         "ERROR : polyline::Kelvo::PolyLine::PolyLine() : LINE : PolyLine::PolyLine() : no vertex 1 given\n"},
        {"vertex 2", [&] { return new PolyLine(a, nullptr); },
         "ERROR : polyline::Kelvo::PolyLine::PolyLine() : LINE : PolyLine::PolyLine() : no vertex 2 given\n"},
        {"identical", [&] { return new PolyLine(a, a); },
         "ERROR : polyline::Kelvo::PolyLine::PolyLine() : LINE : PolyLine::PolyLine() : vertex 1 and vertex 2 are "
         "identical\n"},
        {"list", [&] { return new PolyLineBase(Coordinate3dList{a}, false); },
         "ERROR : polylinebase::Kelvo::PolyLineBase::PolyLineBase() : LINE : PolyLineBase::PolyLine( const "
         "rCoordinateList & ) : list is empty\n"},
        {"segment", [] { return new PolyLineBase(static_cast<PolyLineSegment*>(nullptr)); },
         "ERROR : polylinebase::Kelvo::PolyLineBase::PolyLineBase() : LINE : PolyLineBase::PolyLineBase() : no "
         "segment given\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamCapture cap;
        // A failed constructor does not throw. It leaves an empty polyline that can still be
        // queried, with no points and a null first segment, and whose point writer returns false
        // without output.
        PolyLineBase* line = hold(c.make());
        EXPECT_EQ(maskVolatile(cap.err()), c.err);
        EXPECT_EQ(line->getNumberOfPoints(), 0u);
        EXPECT_EQ(line->getFirstSegment(), nullptr);
        std::ostringstream iv;
        EXPECT_FALSE(line->writePointsToInventor(iv));
        EXPECT_EQ(iv.str(), "");
    }
    a->unref();
}

TEST_F(PolyLineTest, SplitAndReverse) {
    // Both kinds split the same way at inner points; at the ends they differ.
    for (bool base : {true, false}) {
        SCOPED_TRACE(base ? "PolyLineBase" : "PolyLine");
        Coordinate3dList c;
        for (int i = 0; i < 4; ++i) c.push_back(new Coordinate3d(Point3d(i, 0, 0)));
        // The conditional converts both pointers to PolyLineBase*, so the calls below go through
        // the base interface for either class.
        PolyLineBase* line = hold(base ? new PolyLineBase(c, false) : new PolyLine(c, false));
        // Splitting at the last vertex yields no tail and leaves all four points in place.
        EXPECT_EQ(line->split(c[3]), nullptr);
        EXPECT_EQ(line->getNumberOfPoints(), 4u);
        {
            StreamCapture cap;
            EXPECT_EQ(line->split(c[0]), nullptr);
            // At the first vertex both classes return nullptr, but PolyLineBase stays silent while
            // PolyLine reports an error.
            EXPECT_EQ(cap.err(), base ? "" : "ERROR : ERROR in PolyLine::split : vertex is not part of polyline\n");
        }
        // From c0 to c3, splitting at c1 leaves c0, c1 here and returns c1, c2, c3. The tail has
        // the same class as the line it came from.
        PolyLineBase* tail = line->split(c[1]);
        ASSERT_NE(tail, nullptr);
        hold(tail);
        EXPECT_EQ(tail->getType(), base ? PolyLineBase::classType : PolyLine::classType);
        EXPECT_EQ(line->getNumberOfPoints(), 2u);
        EXPECT_EQ(line->getLastSegment()->getEnd(), c[1]);
        EXPECT_EQ(line->getLastSegment()->getNext(), nullptr);
        EXPECT_EQ(tail->getNumberOfPoints(), 3u);
        EXPECT_EQ(tail->getFirstSegment()->getStart(), c[1]);
        EXPECT_EQ(tail->getLastSegment()->getEnd(), c[3]);
        // A count of 1 shows that the tail alone holds its first segment; a reference left behind
        // by the old chain would raise it.
        EXPECT_EQ(tail->getFirstSegment()->getRefCount(), 1);
        {
            StreamCapture cap;
            // A coordinate belonging to neither part. It can live on the stack because split()
            // just searches for it and must not adopt it. Here both classes report an error, each
            // in its own wording.
            Coordinate3d stray(Point3d(9, 9, 9));
            EXPECT_EQ(line->split(&stray), nullptr);
            EXPECT_EQ(maskVolatile(cap.err()),
                      base ? "ERROR : polylinebase::Kelvo::PolyLineBase::split() : LINE : vertex is not part of polyline\n"
                           : "ERROR : ERROR in PolyLine::split : vertex is not part of polyline\n");
        }
        // Reverse twice: order and segment directions come back.
        EXPECT_TRUE(tail->reverse());
        // Reversal must swap the ends of each segment as well as the links: c1, c2, c3 becomes c3,
        // c2, c1, and the new last segment must have no successor.
        EXPECT_EQ(tail->getFirstSegment()->getStart(), c[3]);
        EXPECT_EQ(tail->getFirstSegment()->getEnd(), c[2]);
        EXPECT_EQ(tail->getLastSegment()->getEnd(), c[1]);
        EXPECT_EQ(tail->getLastSegment()->getNext(), nullptr);
        EXPECT_TRUE(tail->reverse());
        EXPECT_EQ(tail->getFirstSegment()->getStart(), c[1]);
        EXPECT_EQ(tail->getFirstSegment()->getNext()->getEnd(), c[3]);
    }
    StreamCapture cap;
    PolyLine* empty = hold(new PolyLine(std::vector<Point3d>{}));
    PolyLineBase* emptyBase = hold(new PolyLineBase(Coordinate3dList{}, false));
    // Building the empty polylines has already produced messages; dropping them leaves the
    // reverse() and split() errors to compare.
    cap.clear();
    EXPECT_FALSE(empty->reverse());
    EXPECT_FALSE(emptyBase->reverse());
    EXPECT_EQ(emptyBase->split(nullptr), nullptr);
    EXPECT_EQ(maskVolatile(cap.err()),
              "ERROR : PolyLine::reverse() : polyline is empty\n"
              "ERROR : PolyLineBase::reverse( void) : polyline is empty\n"
              "ERROR : polylinebase::Kelvo::PolyLineBase::split() : LINE : object is not valid\n");
}

TEST_F(PolyLineTest, InsertBetweenKeepsTheSideDirection) {
    Coordinate3d* v1 = new Coordinate3d(Point3d(0, 0, 0));
    Coordinate3d* v2 = new Coordinate3d(Point3d(2, 0, 0));
    Coordinate3d* x = new Coordinate3d(Point3d(1, 0, 0));
    // Keeps x, and y below, independent of the polyline. This matters most for y, whose first
    // insertion is refused, so nothing else would hold it then.
    x->ref();
    PolyLine* line = hold(new PolyLine(v1, v2));
    // Names the side backwards, yet the result is v1, x, v2: the order of the two arguments must
    // not turn the polyline round.
    EXPECT_TRUE(line->insertBetween(v2, v1, x));
    EXPECT_EQ(line->getCoordinates(), (Coordinate3dList{v1, x, v2}));
    EXPECT_EQ(line->getFirstSegment()->getStart(), v1);
    EXPECT_EQ(line->getLastSegment()->getEnd(), v2);
    EXPECT_EQ(line->getNumberOfSegments(), 2u);
    // Not a side of the polyline: false, silently.
    Coordinate3d* y = new Coordinate3d(Point3d(5, 5, 5));
    y->ref();
    // Once x is in place, v1 and v2 are no longer neighbours, so this pair no longer names a side.
    EXPECT_FALSE(line->insertBetween(v1, v2, y));
    // Through a segment: the middle of three.
    EXPECT_TRUE(line->insertBetween(y, line->getLastSegment()));
    EXPECT_EQ(line->getCoordinates(), (Coordinate3dList{v1, x, y, v2}));
    x->unref();
    y->unref();

    StreamCapture cap;
    EXPECT_FALSE(line->insertBetween(nullptr, v1, v2));
    EXPECT_FALSE(line->insertBetween(v1, nullptr, v2));
    EXPECT_FALSE(line->insertBetween(v1, v2, nullptr));
    EXPECT_FALSE(line->insertBetween(nullptr, line->getFirstSegment()));
    EXPECT_FALSE(line->insertBetween(v1, static_cast<PolyLineSegment*>(nullptr)));
    PolyLineBase* base = line;
    // The qualified name bypasses virtual dispatch and reaches the base class's own checks, whose
    // messages differ from those of PolyLine.
    EXPECT_FALSE(base->PolyLineBase::insertBetween(nullptr, v1, v2));
    EXPECT_FALSE(base->PolyLineBase::insertBetween(nullptr, line->getFirstSegment()));
    EXPECT_EQ(cap.err(),
              "ERROR : PolyLine::insertBetween( ... ) : no pVertex1 given\n"
              "ERROR : PolyLine::insertBetween( ... ) : no pVertex2 given\n"
              "ERROR : PolyLine::insertBetween( ... ) : no pVertexNew given\n"
              "ERROR : PolyLine::insertBetween(Coordinate3d *, PolyLineSegment *) : no pVertex given\n"
              "ERROR : PolyLine::insertBetween(Coordinate3d *,  PolyLineSegment *) : no pSegment given\n"
              "ERROR : PolyLineBase::insertBetween( ...) : no pVertex1 given\n"
              "ERROR : PolyLineBase::insertBetween( Coordinate3d *, PolyLineSegment *) : no pVertex given\n");
}

TEST_F(PolyLineTest, ClosedListPrintAndInventor) {
    Coordinate3d* a = new Coordinate3d(Point3d(0, 0, 0));
    Coordinate3d* b = new Coordinate3d(Point3d(1, 0, 0));
    Coordinate3d* c = new Coordinate3d(Point3d(1, 1, 0));
    for (bool closed : {true, false}) {
        SCOPED_TRACE(closed);
        // The list starts and ends with the same coordinate, which gives four points and three
        // segments in both runs. The flag decides whether the last segment links back to the
        // first.
        PolyLineBase* line = hold(new PolyLineBase(Coordinate3dList{a, b, c, a}, closed));
        EXPECT_EQ(line->getLastSegment()->getNext() == line->getFirstSegment(), closed);
        // With the ring linked, counting has to stop on returning to the first segment; following
        // the links until null would never end.
        EXPECT_EQ(line->getNumberOfPoints(), 4u);
        EXPECT_EQ(line->getNumberOfSegments(), 3u);
        std::ostringstream os;
        line->print(os);
        // The expected text is the same for both values of the flag, so "is closed = true" also
        // appears when the last segment has no link back.
        EXPECT_EQ(maskVolatile(os.str()),
                  "PolyLineBase_N : ADDR : 1 {\n  nrPoints = 4\n  is closed = true\n"
                  "  0. = ( 0, 0, 0)\n  1. = ( 1, 0, 0)\n  2. = ( 1, 1, 0)\n  3. = ( 0, 0, 0)\n}");
        std::ostringstream iv;
        EXPECT_TRUE(line->writeToInventor(iv));
        EXPECT_EQ(maskVolatile(iv.str()),
                  "DEF PolyLineBase_N+N Separator {\nCoordinate3 {\npoint [\n0 0 0,\n1 0 0,\n1 1 0,\n0 0 0,\n]\n}\n"
                  "LineSet {\nstartIndex 0\nnumVertices 4\n}\n}\n");
        std::ostringstream pts;
        EXPECT_TRUE(line->writePointsToInventor(pts));
        // Here the point writer of PolyLineBase produces a PointSet; PolyLine, in the next test,
        // writes a LineSet under the same node name.
        EXPECT_NE(pts.str().find("PointSet {\nstartIndex 0\nnumPoints 4\n}\n}\n"), std::string::npos);
        EXPECT_EQ(pts.str().rfind("DEF PolyLinesPoints_", 0), 0u);
    }
    StreamCapture cap;
    PolyLineBase* empty = hold(new PolyLineBase(Coordinate3dList{}, false));
    // Removes the constructor's complaint about the empty list, leaving the writer's own error.
    cap.clear();
    std::ostringstream iv;
    EXPECT_FALSE(empty->writeToInventor(iv));
    EXPECT_EQ(maskVolatile(cap.err()),
              "ERROR : polylinebase::Kelvo::PolyLineBase::writeToInventor() : LINE : "
              "PolyLineBase::writeToInventor() : polyline has no first segment\n");
}

TEST_F(PolyLineTest, PolyLineInventorAndPrintPolyLine) {
    PolyLine* line = hold(new PolyLine(std::vector<Point3d>{{0, 0, 0}, {1, 2, 3}}));
    std::ostringstream pts;
    EXPECT_TRUE(line->writePointsToInventor(pts));
    EXPECT_EQ(maskVolatile(pts.str()),
              "DEF PolyLinesPoints_N+N Separator {\nCoordinate3 {\npoint [\n0 0 0,\n1 2 3,\n]\n}\n"
              "LineSet {\nstartIndex 0\nnumVertices 2\n}\n}\n");
    std::ostringstream os;
    printPolyLine(os, line);
    printPolyLine(os, nullptr);
    std::ostringstream nullText;
    // How a null pointer prints depends on the standard library, so the expected text is produced
    // by the same kind of stream and then masked like the real output.
    nullText << static_cast<const void*>(nullptr);
    EXPECT_EQ(maskVolatile(os.str()),
              "  PolyLine_N : ADDR : 1\n  nrPoints = 2\n  0. = ( 0, 0, 0)\n  1. = ( 1, 2, 3)\n" +
                  maskVolatile("  PolyLine( " + nullText.str() + " )\n"));
    // printPolyLine() indents its output by two spaces and must restore the level, for the null
    // case too.
    EXPECT_EQ(indentLevel, 0);
    BaseEntity* copy = line->copy(false);
    ASSERT_NE(copy, nullptr);
    copy->ref();
    // copy(false) shares the segments instead of duplicating them, so both polylines have the same
    // first segment and releasing the copy must leave the original intact. copy(true) gives
    // nullptr for this class.
    EXPECT_EQ(static_cast<PolyLine*>(copy)->getFirstSegment(), line->getFirstSegment());
    copy->unref();
    EXPECT_EQ(line->getNumberOfPoints(), 2u);
    EXPECT_EQ(line->copy(true), nullptr);
}

// Smallest curve that can be instantiated: it supplies form, interval and position and leaves
// reverse() and print() to the base classes, whose defaults are under test.
class TestCurve3d : public Curve3d {
public:
    CurveForm getForm() const override { return CurveForm::OPEN; }
    Interval getParameterInterval() const override { return Interval::empty(); }
    Point3d evaluatePosition(double) const override { return Point3d(); }
};
// The 2-D counterpart, which needs no position function to be instantiable.
class TestCurve2d : public Curve2d {
public:
    CurveForm getForm() const override { return CurveForm::OPEN; }
    Interval getParameterInterval() const override { return Interval::empty(); }
};

TEST_F(PolyLineTest, CurveBaseDefaultsAndPrints) {
    TestCurve3d* c3 = hold(new TestCurve3d);
    TestCurve2d* c2 = hold(new TestCurve2d);
    EXPECT_TRUE(c3->isOfType(Curve::classType));
    EXPECT_TRUE(c2->isOfType(Curve::classType));
    EXPECT_FALSE(c2->isOfType(Curve3d::classType));
    StreamCapture cap;
    // The default reverse() changes nothing it could report as success: it returns false and logs
    // a warning, not an error.
    EXPECT_FALSE(c3->reverse());
    EXPECT_EQ(maskVolatile(cap.err()),
              "WARNING : curve3d::Kelvo::Curve3d::reverse() : LINE : Curve3d::reverse( void) : not_implemented\n");
    // A non-zero level exposes a difference in the inherited print(): the 2-D curve indents its
    // opening line, the 3-D one starts right after the "|". Both indent the closing brace. The
    // level is set by hand, so it is also put back by hand.
    indentLevel = 2;
    std::ostringstream os;
    c2->print(os);
    os << "|";
    c3->print(os);
    indentLevel = 0;
    EXPECT_EQ(maskVolatile(os.str()), "  Curve_N : ADDR : 1 {\n  }|Curve3d_N : ADDR : 1 {\n  }");
}

} // namespace
