/*
 * Exercises 2-D polylines and their segments: building, appending, inserting, splitting, reversing
 * and writing. Each test takes its coordinates from a Points2d, builds polylines from them and
 * compares getCoordinates() by pointer, so the identity of a shared vertex matters and not just
 * its position. Failing calls run under a StreamCapture whose whole text is compared, which ties
 * the expected messages to the order of the calls. The print checks also depend on the global
 * indentLevel, which the fixture resets.
 */
#include "coordinate2d.h"
#include "kelvolivecounts.h"
#include "kelvolog.h"
#include "kelvotestsupport.h"
#include "polyline2d.h"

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
    // Requiring " Separator" after the digits leaves any other plus sign alone; "PolyLine2d_N+17
    // Separator" becomes "PolyLine2d_N+N Separator".
    return std::regex_replace(KelvoTest::maskVolatile(text), std::regex("\\+[0-9]+ Separator"), "+N Separator");
}

// Sets indentLevel back to 0 before each test because print() output depends on it, and a value
// left by an earlier test would shift the expected text.
class PolyLine2dTest : public KelvoTest::LeakCheckedTest {
protected:
    void SetUp() override {
        initTypes();
        KelvoTest::trackLiveCount<Coordinate2d>("Coordinate2d");
        KelvoTest::trackLiveCount<PolyLine2d>("PolyLine2d");
        KelvoTest::trackLiveCount<PolyLineSegment2d>("PolyLineSegment2d");
        KelvoTest::trackLiveCount<Curve>("Curve");
        KelvoTest::LeakCheckedTest::SetUp();
        indentLevel = 0;
    }
};

// 2-D polylines.

struct Points2d {
    // Seven coordinates on which this object holds one reference each, so they stay usable
    // whatever the polylines adopt or release. Pass it by reference: a copy would share the
    // pointers without taking references of its own, yet release them in its destructor.
    Coordinate2d* a = new Coordinate2d(Point2d(0, 0));
    Coordinate2d* b = new Coordinate2d(Point2d(1, 0));
    Coordinate2d* c = new Coordinate2d(Point2d(1, 1));
    Coordinate2d* d = new Coordinate2d(Point2d(0, 1));
    Coordinate2d* e = new Coordinate2d(Point2d(2, 1));
    Coordinate2d* f = new Coordinate2d(Point2d(2, 2));
    Coordinate2d* x = new Coordinate2d(Point2d(1, 0.5));
    Points2d() {
        for (Coordinate2d* p : {a, b, c, d, e, f, x}) p->ref();
    }
    ~Points2d() {
        for (Coordinate2d* p : {a, b, c, d, e, f, x}) p->unref();
    }
};

TEST_F(PolyLine2dTest, PolyLine2dBuildAppendInsert) {
    Points2d p;
    PolyLine2d* line = hold(new PolyLine2d(Coordinate2dList{p.a, p.b, p.c}));
    // A polyline of n points has n - 1 segments, here two for three points.
    EXPECT_EQ(line->getSegments().size(), 2u);
    EXPECT_EQ(line->getNumberOfPoints(), 3u);
    EXPECT_EQ(line->getCoordinates(), (Coordinate2dList{p.a, p.b, p.c}));
    EXPECT_EQ(line->getForm(), CurveForm::OPEN);
    EXPECT_TRUE(line->getParameterInterval().isEmpty());
    line->append(p.d);
    EXPECT_EQ(line->getCoordinates(), (Coordinate2dList{p.a, p.b, p.c, p.d}));
    PolyLine2d* other = hold(new PolyLine2d(Coordinate2dList{p.d, p.e, p.f}));
    // The second line starts at d, where the first one ends, so the joint appears once: four
    // points plus three give six. The appended line keeps its own points.
    line->append(other);
    EXPECT_EQ(line->getCoordinates(), (Coordinate2dList{p.a, p.b, p.c, p.d, p.e, p.f}));
    EXPECT_EQ(other->getCoordinates(), (Coordinate2dList{p.d, p.e, p.f}));

    PolyLine2d* small = hold(new PolyLine2d(Coordinate2dList{p.a, p.b, p.c}));
    // The side runs from b to c but is named as c, b; either order finds it, and x still lands
    // between them in the line's own direction.
    EXPECT_TRUE(small->insertBetween(p.c, p.b, p.x));
    EXPECT_EQ(small->getCoordinates(), (Coordinate2dList{p.a, p.b, p.x, p.c}));
    EXPECT_EQ(small->getLastSegment()->getEnd(), p.c);
    EXPECT_FALSE(small->insertBetween(p.e, p.f, p.x));

    StreamCapture cap;
    // One point makes no segment, so the constructor reports an empty list and leaves an empty
    // polyline. Appending to it fails too, as the count of 0 printed below confirms.
    PolyLine2d* one = hold(new PolyLine2d(Coordinate2dList{p.a}));
    one->append(p.b);
    // append() and insertBetween() are overloaded on pointer types, so the cast is needed to
    // choose which null check is tested.
    line->append(static_cast<Coordinate2d*>(nullptr));
    line->append(static_cast<const PolyLine2d*>(nullptr));
    EXPECT_FALSE(small->insertBetween(nullptr, p.a, p.b));
    EXPECT_FALSE(small->insertBetween(p.a, nullptr, p.b));
    EXPECT_FALSE(small->insertBetween(p.a, p.b, nullptr));
    EXPECT_FALSE(small->insertBetween(nullptr, small->getFirstSegment()));
    EXPECT_FALSE(small->insertBetween(p.a, static_cast<PolyLineSegment2d*>(nullptr)));
    EXPECT_FALSE(one->reverse());
    // A segment missing either coordinate keeps neither: noEnd was given a start, yet getStart()
    // returns null. Reversing such a segment fails.
    PolyLineSegment2d* noStart = hold(new PolyLineSegment2d(nullptr, p.a));
    PolyLineSegment2d* noEnd = hold(new PolyLineSegment2d(p.a, nullptr));
    EXPECT_FALSE(noStart->reverse());
    EXPECT_EQ(noEnd->getStart(), nullptr);
    // Thirteen messages in call order; inserting or moving a failing call above means changing
    // this text at the same place.
    EXPECT_EQ(cap.err(),
              "ERROR : PolyLine2d::PolyLine( const rCoordinateList &) : list is empty\n"
              "ERROR : PolyLine2d::append( Coordinate2d *) : line is empty\n"
              "ERROR : PolyLine2d::append( Coordinate2d *) : no pVertex given\n"
              "ERROR : PolyLine2d::append( PolyLine2d *) : no second line given\n"
              "ERROR : PolyLine2d::insertBetween( ...) : no pVertex1 given\n"
              "ERROR : PolyLine2d::insertBetween( ...) : no pVertex2 given\n"
              "ERROR : PolyLine2d::insertBetween( ...) : no pVertexNew given\n"
              "ERROR : PolyLine2d::insertBetween( Coordinate2d *, PolyLineSegment2d *) : no pVertex given\n"
              "ERROR : PolyLine::insertBetween(Coordinate2d *, PolyLineSegment2d *) : no pSegment given\n"
              "ERROR : PolyLine2d::reverse( void) : polyline is empty\n"
              "ERROR : PolyLineSegment2d::PolyLineSegment2d( ...)no pStart given\n"
              "ERROR : PolyLineSegment2d::PolyLineSegment2d( ...)no pEnd given\n"
              "ERROR : PolyLineSegment2d::reverse() : segment is empty\n");
    std::ostringstream os;
    one->print(os);
    EXPECT_EQ(maskVolatile(os.str()), "PolyLine2d_N : ADDR : 1\nnrPoints = 0\n");
    std::ostringstream iv;
    EXPECT_FALSE(one->writeToInventor(iv));
    EXPECT_EQ(iv.str(), "");
}

TEST_F(PolyLine2dTest, PolyLine2dSplitReverseAndInventor) {
    Points2d p;
    PolyLine2d* line = hold(new PolyLine2d(Coordinate2dList{p.a, p.b, p.c}));
    // Nothing follows the last vertex, so there is no tail to return and the line stays whole. The
    // first vertex gives nullptr as well, but with an error.
    EXPECT_EQ(line->split(p.c), nullptr);
    EXPECT_EQ(line->getNumberOfPoints(), 3u);
    {
        StreamCapture cap;
        EXPECT_EQ(line->split(p.a), nullptr);
        EXPECT_EQ(cap.err(), "ERROR : ERROR in PolyLine2d::split : vertex is not part of polyline\n");
    }
    std::ostringstream iv;
    EXPECT_TRUE(line->writeToInventor(iv));
    // Inventor coordinates are 3-D, so each 2-D point is written with z = 0.
    EXPECT_EQ(maskVolatile(iv.str()),
              "DEF PolyLine2d_N+N Separator {\nCoordinate3 {\npoint [\n0 0 0 ,\n1 0 0 ,\n1 1 0 ,\n]\n}\n"
              "LineSet {\nstartIndex 0\nnumVertices 3\n}\n}\n");
    std::ostringstream pts;
    EXPECT_TRUE(line->writePointsToInventor(pts));
    EXPECT_EQ(maskVolatile(pts.str()),
              "DrawStyle {\npointSize 4\n}\nDEF PolyLinesPoints_N+N Separator {\nCoordinate3 {\npoint [\n"
              "0 0 0 ,\n1 0 0 ,\n1 1 0 ,\n]\n}\nPointSet {\nstartIndex 0\nnumPoints 3\n}\n}\n");
    std::ostringstream seg;
    EXPECT_TRUE(line->getFirstSegment()->writeToInventor(seg));
    // Unlike the polyline's own node, a single segment carries its colour and line width and ends
    // without a newline.
    EXPECT_EQ(maskVolatile(seg.str()),
              "DEF PolyLineSegment2d_N+N Separator {\nMaterial {\ndiffuseColor 1 0 0\n}\nDrawStyle {\nlineWidth 2\n}\n"
              "Coordinate3 {\npoint [\n0 0 0 ,\n1 0 0 ,\n]\n}\nLineSet {\nstartIndex 0\nnumVertices 2\n}}");
    std::ostringstream os;
    line->print(os);
    EXPECT_EQ(maskVolatile(os.str()), "PolyLine2d_N : ADDR : 1\nnrPoints = 3\n0. = ( 0, 0)\n1. = ( 1, 0)\n2. = ( 1, 1)\n");

    // Splitting at an inner vertex puts that vertex in both parts: a, b stays here and b, c is
    // returned. The link between the two chains must be cut, which the getNext() check covers.
    PolyLine2d* tail = line->split(p.b);
    ASSERT_NE(tail, nullptr);
    hold(tail);
    EXPECT_EQ(line->getCoordinates(), (Coordinate2dList{p.a, p.b}));
    EXPECT_EQ(tail->getCoordinates(), (Coordinate2dList{p.b, p.c}));
    EXPECT_EQ(line->getLastSegment()->getNext(), nullptr);

    PolyLine2d* r = hold(new PolyLine2d(Coordinate2dList{p.a, p.b, p.c}));
    EXPECT_TRUE(r->reverse());
    EXPECT_EQ(r->getCoordinates(), (Coordinate2dList{p.c, p.b, p.a}));
    // After reversal the segments run c to b and b to a, so a can no longer be a start. This
    // catches a reversal that reorders the segments without turning each one round.
    for (PolyLineSegment2d* s : r->getSegments()) EXPECT_NE(s->getStart(), p.a);
    EXPECT_EQ(r->getLastSegment()->getNext(), nullptr);

    // Setting a segment's end releases the old coordinate and adopts the new.
    PolyLineSegment2d* s = r->getFirstSegment();
    // Points2d already holds a reference to x, so the check compares against the earlier count and
    // not a fixed number.
    const int before = p.x->getRefCount();
    s->setEnd(p.x);
    EXPECT_EQ(p.x->getRefCount(), before + 1);
    EXPECT_EQ(s->getEnd(), p.x);
}

} // namespace
