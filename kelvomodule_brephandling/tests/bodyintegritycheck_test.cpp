// The body integrity check: a sound cube passes in silence, each broken link
// gives its German line, the switches excuse what they should, and no
// broken link is followed.
#include "brephandlingfixtures.h"
#include "brepshapes.h"
#include "kelvotestsupport.h"

#include "bodyintegritycheck.h"

#include "coordinate3d.h"
#include "intcurve.h"
#include "straight.h"
#include "nurbscurve3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Kelvo;
using KelvoTest::StreamCapture;
using KelvoTest::UnitCube;

class IntegrityCheckTest : public KelvoTest::BrepHandlingTest {};

// Splits at line ends. The check writes its line end in front of each line, so "\n a" gives two
// entries, "" and " a"; counts taken from this list must allow one for the empty head.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Compares whole lines, so leading blanks and a trailing blank, as after "CoEdges! ", belong to
// the expected text.
bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Puts a co-edge of the other sense in the ring in place of `old`; ring
// links, loop and partner move over to it, and `old` goes.
void flipCoEdge(CoEdge* old) {
    // The neighbours, partner and loop are read first, because `old` must not be touched once the
    // loop has let go of it.
    CoEdge* previous = old->getPrevious();
    CoEdge* next = old->getNext();
    CoEdge* partner = old->getPartner();
    Loop* loop = old->getLoop();
    // Built on the same edge while `old` is still there, so the edge never drops to its partner's
    // co-edge alone. A FORWARD co-edge becomes REVERSED, and either other sense becomes FORWARD.
    auto* flipped = new CoEdge(old->getEdge(), old->getSense() == Sense::FORWARD ? Sense::REVERSED : Sense::FORWARD);
    loop->addCoEdge(flipped);
    previous->setNext(flipped);
    flipped->setNext(next);
    loop->removeCoEdge(old);
    // The partner link is set from both ends. With one end left on `old`, the case would show a
    // broken partner link as well as the equal directions it is meant to show.
    flipped->setPartner(partner);
    partner->setPartner(flipped);
}

// One check of a fresh cube after one change to it.
struct CubeCase {
    const char* what;
    // Makes the one change. It may alter the cube's links or the switches of the check; an entity
    // that it creates outside the cube goes into `held` with one reference taken, which the test
    // loop gives back.
    std::function<void(UnitCube&, BodyIntegrityCheck&, std::vector<BaseEntity*>& held)> change;
    // The expected result of checkBody; true also demands that nothing at all is written.
    bool passes;
    // Lines that must be among those written. The comparison is one-way: further lines that follow
    // from the same change are accepted.
    std::vector<std::string> lines;
};

TEST_F(IntegrityCheckTest, CubeCasesOneChangeEach) {
    const CubeCase cases[] = {
        {"sound cube, quiet", [](UnitCube&, BodyIntegrityCheck&, auto&) {}, true, {}},
        {"loop of two co-edges",
         [](UnitCube& cube, BodyIntegrityCheck&, auto&) { cube.coEdges[1]->setNext(cube.coEdges[0]); },
         false,
         {"      Die betrachtete Loop hat weniger als 3 CoEdges! ",
          "        endVertex der CoEdge stimmt nicht mit dem startVertex des Nachfolgers ueberein!!"}},
        {"ring running back into itself",
         [](UnitCube& cube, BodyIntegrityCheck&, auto&) { cube.coEdges[3]->setNext(cube.coEdges[1]); },
         false,
         {"        CoEdge hat keinen Previous!!", "      CoEdge ADDR taucht zum zweiten mal in der Loop auf!!"}},
        {"open box, missing partners not allowed",
         [](UnitCube& cube, BodyIntegrityCheck&, auto&) { cube.shell->removeFace(cube.faces[5]); },
         false,
         {"        CoEdge ADDR hat keinen gueltigen Partner"}},
        {"open box, missing partners allowed",
         [](UnitCube& cube, BodyIntegrityCheck& check, auto&) {
             // Without the sixth face, the four co-edges across its border have no partner. The
             // case above makes the same change and fails, so the switch alone turns the result.
             cube.shell->removeFace(cube.faces[5]);
             check.allowMissingPartner = true;
         },
         true,
         {}},
        {"one partner link cleared",
         [](UnitCube& cube, BodyIntegrityCheck&, auto&) { cube.coEdges[0]->setPartner(nullptr); },
         false,
         {"        CoEdge ADDR hat keinen gueltigen Partner", "       Edge zeigt auf verschiedene CoEdges! ",
          "          PartnerCoEdge 1 : NULL", "          PartnerCoEdge 2 : NULL",
          "        Partner der CoEdge hat keinen gueltigen Partner"}},
        {"co-edges of one edge running the same way",
         [](UnitCube& cube, BodyIntegrityCheck&, auto&) { flipCoEdge(cube.coEdges[0]); },
         false,
         {"       EDGE : ADDR -> ADDR", "          Die beiden CoEdges haben die gleiche Richtung!",
          "          sense 1 = 1   ADDR-> ADDR", "          sense 2 = 1   ADDR-> ADDR"}},
        {"degenerate edge",
         [](UnitCube& cube, BodyIntegrityCheck& check, auto&) {
             // Moves the corner through its geometry and leaves the links alone: the edge to the
             // corner at the origin now has coinciding ends. Any cube corner away from the origin
             // also lies on a face whose plane misses the origin, so the plane check is off to
             // keep its findings out.
             cube.vertices[1]->getGeometry()->point = Point3d(0, 0, 0);
             check.checkFaceGeometry = false;
         },
         false,
         {"        startVertex und endVertex liegen aufeinander !!"}},
        {"degenerate edge ignored",
         [](UnitCube& cube, BodyIntegrityCheck& check, auto&) {
             // The same move as in the case before. The face geometry check has to stay off here
             // too, because a passing case must be silent and the switch for degeneracies is the
             // one under test.
             cube.vertices[1]->getGeometry()->point = Point3d(0, 0, 0);
             check.checkFaceGeometry = false;
             check.ignoreDegeneracies = true;
         },
         true,
         {}},
        {"ring running into a co-edge without edge",
         [](UnitCube& cube, BodyIntegrityCheck&, auto& held) {
             // The stray has neither edge nor loop and no successor. The walk from coEdges[0]
             // therefore meets two co-edges and stops, which is why the line about fewer than 3 is
             // expected beside the two about the missing links.
             auto* stray = new CoEdge(nullptr, Sense::FORWARD);
             stray->ref();
             held.push_back(stray);
             cube.coEdges[0]->setNext(stray);
         },
         false,
         {"        CoEdge hat keine Edge!!", "      CoEdge ADDR zeigt auf Loop NULL !!",
          "      Die betrachtete Loop hat weniger als 3 CoEdges! "}},
        {"a third co-edge on an edge",
         [](UnitCube& cube, BodyIntegrityCheck&, auto& held) {
             // Constructing a co-edge on an edge is enough to enter it in that edge's list. It is
             // not put in a ring, so the loops of the cube stay whole and the list grows from two
             // to three.
             auto* third = new CoEdge(cube.edges[0], Sense::FORWARD);
             third->ref();
             held.push_back(third);
         },
         false,
         {"       Die Edge hat zu viele CoEdges in der BaseList!"}},
        {"partner on another edge",
         [](UnitCube& cube, BodyIntegrityCheck&, auto&) { cube.coEdges[0]->setPartner(cube.coEdges[5]); },
         false,
         {"        Partner der CoEdge zeigt nicht auf CoEdge zurueck", "       Edge zeigt auf verschiedene CoEdges! "}},
        {"edge held by a third owner",
         [](UnitCube& cube, BodyIntegrityCheck&, auto& held) {
             // A plane serves as a parent that is no co-edge. The edge then has three parents but
             // still two co-edges, the two numbers in the expected line.
             Plane* owner = KelvoTest::makePlane(Point3d(), Vector3d(0, 0, 1));
             owner->ref();
             held.push_back(owner);
             owner->addChild(cube.edges[0]);
         },
         false,
         {"       Die Anzahl der Eltern (3) der Edge stimmt nicht mit der Anzahl der CoEdges (2) ueberein!"}},
        {"missing parameter curves reported",
         [](UnitCube&, BodyIntegrityCheck& check, auto&) { check.reportMissingParCurve = true; },
         false,
         {"        Keine Geometrie fuer die CoEdge gesetzt"}},
    };
    for (const CubeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared outside the block so that the cube is destroyed first. Its ring may still point
        // at a held entity, such as the stray co-edge, which must outlive it.
        std::vector<BaseEntity*> held;
        {
            UnitCube cube;
            BodyIntegrityCheck check;
            StreamCapture capture;
            c.change(cube, check, held);
            // Drops what the change itself may have written, so that the comparisons below see the
            // output of checkBody alone.
            capture.clear();
            EXPECT_EQ(check.checkBody(cube.body), c.passes);
            // Addresses differ from run to run; masking turns them into the ADDR that the table
            // uses.
            const std::string out = KelvoTest::maskVolatile(capture.out());
            EXPECT_EQ(capture.err(), "");
            if (c.passes) EXPECT_EQ(out, "");
            const std::vector<std::string> lines = linesOf(out);
            for (const std::string& line : c.lines) EXPECT_TRUE(hasLine(lines, line)) << line << "\nin:" << out;
            if (!out.empty()) EXPECT_EQ(out.front(), '\n') << "every line starts with a line end";
        }
        for (BaseEntity* e : held) e->unref();
    }
}

TEST_F(IntegrityCheckTest, CyclicFaceChainEndsWithItsFailure) {
    UnitCube cube;
    // Links the last face back to the first, so a walk that waits for a null successor would not
    // end. The check and both counters have to notice the repeat: the counts stay at 6 and 8.
    cube.faces[5]->setNext(cube.faces[0]);
    BodyIntegrityCheck check;
    StreamCapture capture;
    EXPECT_FALSE(check.checkBody(cube.body));
    EXPECT_EQ(capture.out(), "\n     Face taucht zum zweiten mal auf");
    EXPECT_EQ(check.countFaces(cube.body), 6u);
    EXPECT_EQ(check.countVertices(cube.body), 8u);
    // Opens the chain again, so that the cube is taken down with a face list that ends.
    cube.faces[5]->setNext(nullptr);
}

TEST_F(IntegrityCheckTest, ReferenceCountLineKeepsItsLatin1Bytes) {
    UnitCube cube;
    CoEdge* c = cube.coEdges[0];
    // One reference beyond the loop's own brings the count to 2, the number at the end of the
    // expected line.
    c->ref();
    BodyIntegrityCheck check;
    StreamCapture capture;
    EXPECT_FALSE(check.checkBody(cube.body));
    // Given back right after the check and before the comparisons; otherwise the co-edge would
    // outlive the cube.
    c->unref();
    std::ostringstream address;
    address << static_cast<const void*>(c);
    // Octal escapes end after three digits. A hexadecimal \xDF would take the following "e" as a
    // further digit. \366 is 0xF6 and \337 is 0xDF.
    const std::string expected = "\n       Der reference counter der CoEdge " + address.str() +
                                 " ist gr\366\337er als 1 ! reference counter : 2";
    EXPECT_EQ(capture.out(), expected);
    // o-umlaut and sharp s, one byte each.
    const std::size_t at = expected.find("gr") + 2;
    // Plain char may be signed, in which case 0xF6 would read as a negative number and not match;
    // hence the cast.
    EXPECT_EQ(static_cast<unsigned char>(expected[at]), 0xF6u);
    EXPECT_EQ(static_cast<unsigned char>(expected[at + 1]), 0xDFu);
    EXPECT_EQ(expected[at + 2], 'e');
}

TEST_F(IntegrityCheckTest, PlaneNormalAgainstFittedNormal) {
    const double pi = std::acos(-1.0);
    struct Case {
        // Tilt of the given plane normal against the z axis, the normal of the flat square. 10
        // degrees is within tolerance and 40 is not; 180 passes, so a normal pointing the opposite
        // way counts as parallel.
        double degrees;
        bool passes;
    } cases[] = {{40, false}, {10, true}, {180, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const double a = c.degrees * pi / 180;
        // The normal is (0, sin a, cos a): for 40 degrees about (0, 0.643, 0.766), for 180 degrees
        // (0, 0, -1) up to rounding.
        KelvoTest::FaceBody square({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}},
                                   Vector3d(0, std::sin(a), std::cos(a)));
        BodyIntegrityCheck check;
        check.allowMissingPartner = true;
        StreamCapture capture;
        EXPECT_EQ(check.checkBody(square.body), c.passes);
        if (c.passes) {
            EXPECT_EQ(capture.out(), "");
            continue;
        }
        const std::string out = KelvoTest::maskVolatile(capture.out());
        const std::string head =
            "\n     Plane der Face  ADDR scheint nicht richtig erstellt zu sein! Winkelabweichung: ";
        ASSERT_EQ(out.compare(0, head.size(), head), 0) << out;
        // The angle follows the fixed text directly, so it is read from there as a number, in
        // degrees. Only the 40 degree case gets this far.
        EXPECT_NEAR(std::stod(out.substr(head.size())), 40.0, 1e-6);
    }
}

TEST_F(IntegrityCheckTest, DegenerateFaceAndOpenFaces) {
    // Two corners 1e-7 apart: too few distinct points for a plane, and an
    // edge whose ends coincide.
    KelvoTest::FaceBody sliver({{0, 0, 0}, {1e-7, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, Vector3d(0, 0, 1));
    BodyIntegrityCheck check;
    check.allowMissingPartner = true;
    {
        StreamCapture capture;
        EXPECT_FALSE(check.checkBody(sliver.body));
        EXPECT_EQ(capture.out(),
                  "\n     Punkte der Face liegen zu nahe beieinander um eine Plane zu erstellen "
                  "\n        startVertex und endVertex liegen aufeinander !!");
    }
    // This one switch excuses both findings, the plane that cannot be fitted and the edge without
    // length.
    check.ignoreDegeneracies = true;
    EXPECT_TRUE(check.checkBody(sliver.body));
    // With one corner more, three distinct points stay: only the short edge
    // is reported.
    KelvoTest::FaceBody quad({{0, 0, 0}, {1e-7, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}, Vector3d(0, 0, 1));
    check.ignoreDegeneracies = false;
    {
        StreamCapture capture;
        EXPECT_FALSE(check.checkBody(quad.body));
        EXPECT_EQ(capture.out(), "\n        startVertex und endVertex liegen aufeinander !!");
    }

    // A face without partners passes only when missing partners are allowed.
    auto holed = KelvoTest::makeSquareWithHole();
    check.ignoreDegeneracies = false;
    EXPECT_TRUE(check.checkBody(holed->body));
    EXPECT_EQ(check.countFaces(holed->body), 1u);
    // The square with a hole has eight corners; the four of the inner loop are not counted.
    EXPECT_EQ(check.countVertices(holed->body), 4u) << "outer loop only";
    check.allowMissingPartner = false;
    StreamCapture capture;
    EXPECT_FALSE(check.checkBody(holed->body));
    // The 1 is the empty entry before the first line end, the 8 are four outer and four inner
    // co-edges.
    EXPECT_EQ(linesOf(capture.out()).size(), 1u + 8u) << "one line per co-edge";
}

TEST_F(IntegrityCheckTest, EdgeCurvesAndMissingBodies) {
    // NURBS and straight edges are known; an intersection curve is not.
    const auto curves = [](bool intersection) {
        // Supplies the curve for each side of the triangle. Side 0 gets the curve under test and
        // the others stay straight, so a failure is reported once.
        return [intersection](Vertex* a, Vertex* b, std::size_t index) -> Curve3d* {
            const GmNurbsCurve3d line = KelvoTest::lineNurbsCurve(a->getLabelPoint(), b->getLabelPoint());
            if (index == 0 && intersection)
                return new IntCurve(new NurbsCurve3d(line), 0, nullptr, nullptr, nullptr, nullptr);
            if (index == 0) return new NurbsCurve3d(line);
            return new Straight(GmStraight(a->getLabelPoint(), b->getLabelPoint()));
        };
    };
    auto onNurbs = KelvoTest::makeTriangle(curves(false));
    auto onIntersection = KelvoTest::makeTriangle(curves(true));
    BodyIntegrityCheck check;
    check.allowMissingPartner = true;
    StreamCapture capture;
    EXPECT_TRUE(check.checkBody(onNurbs->body));
    // A missing body passes. It is silent here and writes a line once verbose is set, as the
    // second call further down shows.
    EXPECT_TRUE(check.checkBody(nullptr));
    EXPECT_EQ(capture.out(), "");
    EXPECT_FALSE(check.checkBody(onIntersection->body));
    EXPECT_EQ(capture.out(), "\n       Keine bekannte Geometrie fuer die Edge");
    capture.clear();
    check.verbose = true;
    EXPECT_TRUE(check.checkBody(nullptr));
    EXPECT_EQ(capture.out(), "\n Body == NULL");

    // Body, lump and shell are there but no face. This also passes, with a line of its own since
    // verbose is still on, and both counters return 0.
    Body* empty = hold(new Body(new Lump(new Shell(nullptr))));
    capture.clear();
    EXPECT_TRUE(check.checkBody(empty));
    EXPECT_EQ(capture.out(), "\n     body hat keine einzige Face");
    EXPECT_EQ(check.countFaces(empty), 0u);
    EXPECT_EQ(check.countVertices(empty), 0u);
}

// The part checks are public: a null part fails with the check's own line,
// with or without the progress lines and the geometry switch.
TEST_F(IntegrityCheckTest, NullPartsFailWithTheirOwnLine) {
    struct Case {
        const char* what;
        std::function<bool(const BodyIntegrityCheck&)> check;
        const char* line;
    };
    const Case cases[] = {
        {"face", [](const BodyIntegrityCheck& c) { return c.checkFace(nullptr, c.verbose); },
         "\n     Keine Geometrie fuer die Face"},
        {"loop", [](const BodyIntegrityCheck& c) { return c.checkLoop(nullptr); },
         "\n      pLoop->getStart() ist nicht gesetzt"},
        {"co-edge", [](const BodyIntegrityCheck& c) { return c.checkCoEdge(nullptr); },
         "\n        CoEdge hat keine Edge!!"},
    };
    for (const Case& c : cases) {
        for (bool verbose : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (verbose ? ", verbose" : ""));
            BodyIntegrityCheck check;
            check.verbose = verbose;
            // Tied to the loop variable, so two combinations run: quiet with the geometry check
            // on, and verbose with it off. The exact comparison below means that no progress line
            // comes before the test for null.
            check.checkFaceGeometry = !verbose;
            StreamCapture capture;
            EXPECT_FALSE(c.check(check));
            EXPECT_EQ(capture.out(), c.line);
            EXPECT_EQ(capture.err(), "");
        }
    }
}

TEST_F(IntegrityCheckTest, VerboseCubeWritesEveryPart) {
    UnitCube cube;
    // One face of six gets an attribute, so the output must name it once and say five times that
    // none is set.
    cube.faces[0]->addAttribute(new IntAttribute("PolygonID", 1));
    BodyIntegrityCheck check;
    check.verbose = true;
    StreamCapture capture;
    EXPECT_TRUE(check.checkBody(cube.body));
    EXPECT_EQ(capture.err(), "");
    const std::string out = KelvoTest::maskVolatile(capture.out());
    // The counts follow from ownership: an edge is held by its two co-edges and a corner by the
    // three edges that meet there. The text stops inside the second co-edge, which shows that the
    // walk goes on around the loop.
    const std::string firstFace = "\n Face : ADDR RefCount : 1"
                                  "\n     Attribute : PolygonID"
                                  "\n     Face Geometry: PLANE SURFACE"
                                  "\n   Loop : ADDR RefCount : 1"
                                  "\n     CoEdge : ADDR RefCount : 1    Sense : 0"
                                  "\n     Edge : ADDR RefCount : 2"
                                  "\n      StartVertex : ADDR  ( 0, 0, 0)  RefCount : 3"
                                  "\n      EndVertex : ADDR  ( 0, 1, 0)  RefCount : 3"
                                  "\n     CoEdge : ";
    EXPECT_EQ(out.compare(0, firstFace.size(), firstFace), 0) << out.substr(0, 600);
    const std::vector<std::string> lines = linesOf(out);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), " Face : ADDR RefCount : 1"), 6);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "     Keine Attribute gesetzt !!!"), 5);
    // Edges are written once per co-edge: 6 faces times 4 sides gives 24, so each of the 12 edges
    // appears twice.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "     Edge : ADDR RefCount : 2"), 24);
}

} // namespace
