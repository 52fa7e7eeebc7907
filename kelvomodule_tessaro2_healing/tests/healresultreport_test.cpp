// The polygons of a heal result as the host will load them: every ring of a
// stream has three distinct point identifiers, whatever the body holds.
#include "healresultreport.h"

#include "brephandlingfixtures.h"
#include "healingfixtures.h"
#include "healresult.h"
#include "trackchanges.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Kelvo;
using namespace KelvoTest;

namespace {

using HealResultReportTest = HealingTest;

// One polygon 31 of host points 1..8: the square 1 2 3 4 of side 4, a hole
// 5..8 inside it when `hole` is given.
FeatureGeometry square(const std::vector<int>& outer, const std::vector<int>& hole = {}) {
    FeatureGeometry g;
    // All eight points are given whether or not a hole uses them. Points 5 to 8 run clockwise,
    // against the direction of the outer square 1 to 4.
    g.coordinates = {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0, 1, 1, 0, 1, 3, 0, 3, 3, 0, 3, 1, 0};
    g.pointIds = {1, 2, 3, 4, 5, 6, 7, 8};
    // -1 opens the outer ring and -2 a hole; an empty hole adds no marker.
    g.stream = {-1};
    g.stream.insert(g.stream.end(), outer.begin(), outer.end());
    if (!hole.empty()) {
        g.stream.push_back(-2);
        g.stream.insert(g.stream.end(), hole.begin(), hole.end());
    }
    g.polygonIds = {31};
    return g;
}

// Returns the first match, or nullptr when no vertex carries the id.
Vertex* vertexWithId(const Body* body, int id) {
    for (Vertex* v : bodyVertices(body))
        if (TrackChanges::getPointID(v) == id) return v;
    return nullptr;
}

// Runs each case in both modes for a degenerate polygon. A polygon with a usable outer ring must
// come out the same in both; otherwise it is either reported as deleted or left out of the result.
TEST_F(HealResultReportTest, EveryRingOfTheStreamHasThreeDistinctPoints) {
    struct Case {
        const char* what;
        FeatureGeometry geometry;
        // Point identifiers of vertices to re-stamp: {from, to}; -1 clears.
        std::vector<std::pair<int, int>> restamp;
        PolygonStream stream; // empty: degenerate
        std::string warning;  // the part of the one diagnostic line, if any
    };
    // Distinct identifiers are counted, not corners or positions: re-stamping 3 as 1 turns the
    // triangle 1 2 3 into 1 2 1, two ids at three different points. An outer ring below three
    // makes the polygon degenerate, while a hole below three is dropped and the outer ring kept.
    const Case cases[] = {
        {"a plain square", square({1, 2, 3, 4}), {}, {-1, 1, 2, 3, 4}, ""},
        {"a square with a hole", square({1, 2, 3, 4}, {5, 6, 7, 8}), {}, {-1, 1, 2, 3, 4, -2, 5, 6, 7, 8}, ""},
        {"a repeated point keeps three", square({1, 2, 2, 3}), {}, {-1, 1, 2, 3}, ""},
        {"a b b: two distinct points", square({1, 2, 2}), {}, {}, "polygon 31 has fewer than three distinct points"},
        {"two vertices with one identifier", square({1, 2, 3}), {{3, 1}}, {},
         "polygon 31 has fewer than three distinct points"},
        {"a hole a b b", square({1, 2, 3, 4}, {5, 6, 6}), {}, {-1, 1, 2, 3, 4},
         "WARNING : healresultreport::Kelvo::reportHealPolygon() : LINE : polygon 31: a hole of fewer than three "
         "distinct points is left out"},
        {"a vertex without identifier", square({1, 2, 3, 4}), {{3, -1}}, {-1, 1, 2, 4},
         "ERROR : healresultreport::Kelvo::reportHealPolygon() : LINE : polygon 31: a vertex without point "
         "identifier is left out of its ring"},
        {"a triangle losing a vertex identifier", square({1, 2, 3}), {{3, -1}}, {},
         "polygon 31 has fewer than three distinct points"},
    };
    for (const Case& c : cases) {
        for (const DegenerateFace degenerate : {DegenerateFace::ReportDeleted, DegenerateFace::LeaveOut}) {
            const bool deleting = degenerate == DegenerateFace::ReportDeleted;
            SCOPED_TRACE(std::string(c.what) + (deleting ? ", reported deleted" : ", left out"));
            std::unique_ptr<FeatureBody> built;
            {
                // The mesh warns of the repeated point.
                MaskedCapture quiet;
                built = std::make_unique<FeatureBody>(c.geometry);
            }
            // Re-stamping the finished body keeps the vertices apart even when they end up with
            // the same id. As this alters the body, it is built anew for each mode.
            for (const auto& [from, to] : c.restamp) TrackChanges::setPointID(to, vertexWithId(built->body, from));
            HealResult result;
            // This capture starts after the body is built, so the mesh's warnings stay out of the
            // text compared below.
            MaskedCapture capture;
            const bool reported =
                reportHealPolygon(result, "  changed Polygon : ", bodyFaces(built->body).front(), false, degenerate);
            // True means that a stream was reported; a reported deletion still returns false.
            EXPECT_EQ(reported, !c.stream.empty());
            if (!c.stream.empty()) {
                EXPECT_EQ(result.getChangedOrAddedPolygonIds(), std::vector<int>{31});
                EXPECT_EQ(result.getChangedOrAddedPolygon(31), c.stream);
                // rfind with position 0 tests for a prefix; whatever follows these two lines is
                // left open.
                EXPECT_EQ(capture.out().rfind("  changed Polygon : \n     Polygon ID : 31\n", 0), 0u);
            } else if (deleting) {
                EXPECT_EQ(result.getChangedOrAddedPolygonIds(), std::vector<int>{31});
                // A deletion shows as a listed id with an empty stream, whereas a polygon left out
                // is not listed at all.
                EXPECT_TRUE(result.getChangedOrAddedPolygon(31).empty());
                EXPECT_EQ(capture.out(), "  delete Polygon : \n     Polygon ID : 31\n");
            } else {
                EXPECT_TRUE(result.getChangedOrAddedPolygonIds().empty());
                EXPECT_EQ(capture.out(), "");
            }
            if (c.warning.empty()) {
                EXPECT_EQ(capture.err(), "");
            } else {
                EXPECT_NE(capture.err().find(c.warning), std::string::npos) << capture.err();
                // The warning for a degenerate polygon must also say what became of it, and that
                // wording depends on the mode.
                if (c.stream.empty()) {
                    EXPECT_NE(capture.err().find(deleting ? ": reported deleted" : ": left out of the result"),
                              std::string::npos)
                        << capture.err();
                }
            }
        }
    }
}

} // namespace
