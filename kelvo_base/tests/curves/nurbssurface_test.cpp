/*
 * Checks the entity that wraps a GmNurbsSurface: copying and evaluation, printing, and its two
 * Inventor writers. Surfaces come from the test support's builder or are default-constructed to
 * act as an invalid one. Output goes to a string stream and is compared as text with volatile
 * parts masked, or is parsed back into points by linesOf and polylinePoints. Errors are collected
 * by a StreamCapture, which must exist before the call whose messages are checked.
 */
#include "nurbssurface.h"
#include "nurbssurfacebuilder.h"

#include "kelvolivecounts.h"
#include "kelvolog.h"
#include "kelvotestsupport.h"
#include "polyline.h"
#include "polylinesegment.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace Kelvo;
using KelvoTest::maskLineNumbers;
using KelvoTest::maskVolatile;
using KelvoTest::StreamCapture;

namespace {

// Registers the live-count types first and then runs the base SetUp; a test that creates another
// counted type should add it here.
class NurbsSurfaceTest : public KelvoTest::LeakCheckedTest {
protected:
    void SetUp() override {
        initTypes();
        KelvoTest::trackLiveCount<Surface>("Surface");
        KelvoTest::trackLiveCount<NurbsSurface>("NurbsSurface");
        KelvoTest::trackLiveCount<PolyLine>("PolyLine");
        KelvoTest::trackLiveCount<PolyLineSegment>("PolyLineSegment");
        LeakCheckedTest::SetUp();
    }
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The points of each polyline node, in output order.
std::vector<std::vector<Point3d>> polylinePoints(const std::string& text) {
    // Finds a header line starting with "DEF PolyLine_", skips to its "point [" line and reads one
    // point per line up to "]". A node without a point list yields an empty vector, so it still
    // counts as a wire.
    std::vector<std::vector<Point3d>> result;
    const std::vector<std::string> lines = linesOf(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // With start position 0, rfind can match only at the beginning of the line, which makes
        // this a prefix test.
        if (lines[i].rfind("DEF PolyLine_", 0) != 0) continue;
        std::vector<Point3d> points;
        std::size_t k = i + 1;
        while (k < lines.size() && lines[k] != "point [") ++k;
        for (++k; k < lines.size() && lines[k] != "]"; ++k) {
            std::istringstream in(lines[k]);
            Point3d p;
            in >> p.x >> p.y >> p.z;
            points.push_back(p);
        }
        result.push_back(points);
    }
    return result;
}

TEST_F(NurbsSurfaceTest, HoldsACopyOfItsSurface) {
    GmNurbsSurface geometry = KelvoTest::buildNurbsSurface(KelvoTest::bilinearPatch(1.0));
    NurbsSurface* entity = new NurbsSurface(geometry);
    const EntityRef hold(entity);
    EXPECT_EQ(entity->getType().getName(), std::string("NurbsSurface"));
    EXPECT_TRUE(entity->isOfType(Surface::classType));
    EXPECT_TRUE(entity->getChildren(BaseEntity::classType).empty());
    EXPECT_TRUE(entity->surface.isValid());
    // Overwriting the source with an invalid surface shows that the entity does not refer back to
    // it.
    geometry = GmNurbsSurface();
    EXPECT_TRUE(entity->surface.isValid());

    StreamCapture capture;
    const Surface* asSurface = entity;
    // The patch is (u, v, u v), so (0.5, 0.25) gives z = 0.125. At u = 2, outside 0 to 1, the
    // result is the origin and two errors follow, one from the range check and one from
    // evaluate().
    EXPECT_EQ(asSurface->evaluatePosition(Point2d(0.5, 0.25)), Point3d(0.5, 0.25, 0.125));
    EXPECT_EQ(asSurface->evaluatePosition(Point2d(2, 0)), Point3d(0, 0, 0));
    EXPECT_EQ(capture.out(), "");
    EXPECT_EQ(maskLineNumbers(capture.err()),
              "ERROR : gmnurbssurface::Kelvo::GmNurbsSurface::checkParameter() : LINE : "
              "2 is out of u range ( 0, 1)\n"
              "ERROR : gmnurbssurface::Kelvo::GmNurbsSurface::evaluate() : LINE : "
              "given u or v is out of range\n");
}

TEST_F(NurbsSurfaceTest, PrintAndInventorNode) {
    NurbsSurface* entity = new NurbsSurface(GmNurbsSurface());
    const EntityRef hold(entity);
    std::ostringstream os;
    os << "- face surface = ";
    {
        // Raises the indentation just for this block, which is why the expected text starts the
        // entity at two spaces and nests its surface at four.
        IndentGuard level;
        entity->print(os);
    }
    EXPECT_EQ(maskVolatile(os.str()),
              "- face surface =   NurbsSurface_N : ADDR : 1 {\n"
              "    - surface = GmNurbsSurface( ADDR) {\n"
              "      surface is not valid\n"
              "    }\n"
              "  }");

    StreamCapture capture;
    std::ostringstream iv;
    EXPECT_TRUE(entity->writeToInventor(iv));
    const std::string text = iv.str();
    // The number after "+" is a running counter, so the comparison stops at the plus sign.
    const std::string def = "DEF NurbsSurface_" + std::to_string(entity->getIdent()) + "+";
    EXPECT_EQ(text.rfind(def, 0), 0u) << text;
    EXPECT_NE(text.find(" Separator {\nSeparator {\nCoordinate3 {\n"), std::string::npos);
    // An invalid surface has no knots, hence the empty list; the three braces close the surface
    // node, the inner Separator and the outer one.
    const std::string tail = "vKnotVector [\n]\n}\n}\n}\n";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // The held surface's complaints; the node is written all the same.
    EXPECT_NE(capture.err().find("surface is not valid"), std::string::npos);
}

TEST_F(NurbsSurfaceTest, SampledPictureHasTwentyWiresOfTenPoints) {
    // S(u, v) = (u, v / 2, u v / 2) over [0, 1] x [0, 2].
    KelvoTest::NurbsSurfaceData data = KelvoTest::bilinearPatch(1.0);
    // Stretching v to 0..2 while keeping the control points tells sampling over the real knot
    // range from sampling over 0..1, where y would end at 0.5 instead of 1.
    data.knotsV = {0, 0, 2, 2};
    NurbsSurface* entity = new NurbsSurface(KelvoTest::buildNurbsSurface(data));
    const EntityRef hold(entity);

    StreamCapture capture;
    std::ostringstream iv;
    EXPECT_TRUE(entity->writeSampledToInventor(iv));
    EXPECT_EQ(capture.err(), "");
    const std::string text = iv.str();
    const std::string def = "DEF NurbsSurface_" + std::to_string(entity->getIdent()) + "+";
    ASSERT_EQ(text.rfind(def, 0), 0u);
    EXPECT_NE(text.find(" Separator {\nMaterial {\n   diffuseColor 0 0 1\n   transparency 0\n}\n\n\n"
                        "DEF PolyLine_"),
              std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 4), "}\n}\n");

    const std::vector<std::vector<Point3d>> wires = polylinePoints(text);
    ASSERT_EQ(wires.size(), 20u);
    for (std::size_t k = 0; k < wires.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(wires[k].size(), 10u);
        for (std::size_t j = 0; j < 10; ++j) {
            const Point3d& p = wires[k][j];
            // First ten at constant u = k / 9, then constant v = 2 (k - 10) / 9.
            const double u = k < 10 ? k / 9.0 : j / 9.0;
            // Wire 3, point 9 has u = 3/9 and v = 2, so (0.333, 1, 0.333) is expected. The k < 10
            // test also keeps the unsigned k - 10 from wrapping around. The points were read back
            // from printed text, so a tolerance is needed.
            const double v = k < 10 ? 2 * j / 9.0 : 2 * (k - 10) / 9.0;
            EXPECT_NEAR(p.x, u, 1e-5);
            EXPECT_NEAR(p.y, v / 2, 1e-5);
            EXPECT_NEAR(p.z, u * v / 2, 1e-5);
        }
    }
    // One header line, six for the material and its two blank lines, then for each wire ten points
    // and ten lines of framing, and one closing brace: 408 in total.
    EXPECT_EQ(linesOf(text).size(), 1 + 6 + 20 * (10 + 10) + 1);
}

TEST_F(NurbsSurfaceTest, SampledPictureOfAnInvalidSurface) {
    NurbsSurface* entity = new NurbsSurface(GmNurbsSurface());
    const EntityRef hold(entity);
    StreamCapture capture;
    std::ostringstream iv;
    // Sampling an invalid surface still succeeds and keeps the full layout of twenty wires, with
    // each point at the origin.
    EXPECT_TRUE(entity->writeSampledToInventor(iv));
    const std::vector<std::vector<Point3d>> wires = polylinePoints(iv.str());
    ASSERT_EQ(wires.size(), 20u);
    for (const auto& wire : wires) {
        ASSERT_EQ(wire.size(), 10u);
        for (const Point3d& p : wire) EXPECT_EQ(p, Point3d(0, 0, 0));
    }
}

} // namespace
