// Print forms of the geometric value classes.
#include "box3d.h"
#include "gmplane.h"
#include "gmstraight.h"
#include "kelvolog.h"
#include "kelvotestsupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace Kelvo;
using KelvoTest::maskAddresses;

namespace {

TEST(ValuePrint, Forms) {
    // The first two coordinates are tiny on purpose: a point prints both as 0, while the unit
    // vector below prints 1e-11 as it is.
    const Point3d p(1e-11, -5e-11, 2);
    // The components are set directly, so no constructor scales or cleans them before printing.
    UnitVector3d u;
    u.x = 1e-11;
    u.z = 1;
    // A straight through two points takes its direction from the first to the second, scaled to
    // length 1, which gives 0, 1, 0 here.
    const GmStraight s(Point3d(1, -5e-11, 0), Point3d(1, 1, 0));
    const GmBoundedStraight b(Point3d(0, 0, 0), Point3d(0, 0, 2));
    GmStraight2d s2;
    s2.origin = Point2d(1.5, -2);
    s2.direction = UnitVector2d(Vector2d(0, 3));
    // The difference (3, 4) has length 5, so the printed direction is 0.6, 0.8.
    const GmBoundedStraight2d b2(Point2d(0, 0), Point2d(3, 4));
    const Box3d box(Point3d(0, 0, 0), Point3d(1, 2, 3));
    // The normal is scaled to 0, 0, 1, and the printed distance 5 is the root's component along
    // it.
    const GmPlane plane(Point3d(0, 0, 5), Vector3d(0, 0, 2));

    // The lambdas give free functions and print methods one signature. They capture the values
    // above by reference, so those must outlive the table.
    struct Case { const char* name; std::function<void(std::ostream&)> print; const char* expected; };
    const Case cases[] = {
        {"Point3d", [&](std::ostream& os) { printPoint3d(os, &p); }, "( 0, 0, 2)"},
        {"UnitVector3d", [&](std::ostream& os) { printUnitVector3d(os, u); }, "( 1e-11, 0, 1)"},
        {"GmStraight", [&](std::ostream& os) { s.print(os); },
         "GmStraight( ADDR) {\n  - is valid = true\n  - origin = ( 1, 0, 0)\n  - direction = ( 0, 1, 0)\n}"},
        {"default GmStraight", [&](std::ostream& os) { GmStraight().print(os); },
         "GmStraight( ADDR) {\n  - is valid = false\n  - origin = ( 0, 0, 0)\n  - direction = ( 0, 0, 1)\n}"},
        {"GmBoundedStraight", [&](std::ostream& os) { b.print(os); },
         "GmBoundedStraight( ADDR) {\n  - is valid = true\n  - root = ( 0, 0, 0)\n  - direction = ( 0, 0, 1)\n}"},
        {"GmStraight2d", [&](std::ostream& os) { s2.print(os); },
         "GmStraight2d( ADDR) {\n  - origin    = ( 1.5, -2)\n  - direction = ( 0, 1)\n}"},
        {"GmBoundedStraight2d", [&](std::ostream& os) { b2.print(os); },
         "GmBoundedStraight2d( ADDR) {\n  - root      = ( 0, 0)\n  - direction = ( 0.6, 0.8)\n}"},
        {"Box3d", [&](std::ostream& os) { box.print(os); },
         "Box3d( ADDR) {\n  - min = ( 0, 0, 0)\n  - max = ( 1, 2, 3)\n}"},
        {"empty Box3d", [&](std::ostream& os) { Box3d().print(os); },
         "Box3d( ADDR) {\n  - min = ( 1, 1, 1)\n  - max = ( -1, -1, -1)\n}"},
        {"GmPlane", [&](std::ostream& os) { plane.print(os); },
         "GmPlane( ADDR) {\n  - root = ( 0, 0, 5)\n  - norm = ( 0, 0, 1)\n  - dir1 = ( -1, 0, 0)\n"
         "  - dir2 = ( 0, 1, 0)\n  - dist = 5\n}"},
        // Nested inside an open block: the body follows the level, the
        // header continues the caller's line.
        {"nested GmStraight", [&](std::ostream& os) {
             // The guard raises the level until the lambda returns, so the inner lines move in by
             // one step.
             IndentGuard outer;
             os << indentation() << "- line = ";
             s.print(os);
         },
         "  - line = GmStraight( ADDR) {\n    - is valid = true\n    - origin = ( 1, 0, 0)\n"
         "    - direction = ( 0, 1, 0)\n  }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream os;
        // Each print must leave the global level as it found it, or all later output would be
        // shifted.
        const int level = indentLevel;
        c.print(os);
        EXPECT_EQ(indentLevel, level);
        EXPECT_EQ(maskAddresses(os.str()), c.expected);
    }
}

} // namespace
