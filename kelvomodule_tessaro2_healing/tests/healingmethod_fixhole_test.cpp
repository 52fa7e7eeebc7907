// Hole closing: the rim, its chains and counterpart loops, the new faces and
// their planes, the cuts of non-planar new faces, the refusals that leave a
// hole open, and the switches in which the healing and the repair differ.
// Every body that comes out passes the integrity check.
#include "healingmethod_fixhole.h"

#include "bodyfixtures_queries.h"
#include "bodyintegritycheck.h"
#include "brephandlingfixtures.h"
#include "brepshapes.h"
#include "healingclass.h"
#include "healresult.h"
#include "straight.h"
#include "trackchanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace Kelvo;
using namespace KelvoTest;

namespace {

// Runs FixHoleCore on small bodies with open rims and compares the resulting faces, rings, planes,
// polygon ids and report texts with values worked out by hand. The geometry builders drop, split
// or bend faces of a shared cube or square, a FeatureBody turns that into a body, closeHoles
// applies one set of options and returns the captured text, and small query helpers read the
// result. Whole runs come first, then refusals, then single steps on loose co-edges or single
// faces, then the report lines and runs through a healing request. Healing and repair options run
// side by side where their rules differ. Several tests pick faces by position, so they depend on
// the polygon order of the geometry and on new faces being appended to the shell.
class FixHoleTest : public BrepHandlingTest {};

// The square with a hole of the shared fixtures, its outer corner 3 and its
// hole corner 6 raised by `lift`: a face whose rings are not planar.
FeatureGeometry bentSquareWithHole(double lift) {
    FeatureGeometry g = squareWithHoleGeometry();
    // Coordinates are packed as x, y, z per point, so the height of the point at index i is at 3 *
    // i + 2: corner 3 has index 2 and its z at 8, corner 6 has index 5 and its z at 17.
    g.coordinates[3 * 2 + 2] += lift;
    g.coordinates[3 * 5 + 2] += lift;
    return g;
}

// Triangles 11 (1, 2, 3) and 12 (3, 4, 1) sharing the side 1-3; point 4 lies
// where point 2 does, so the rim 1-2-3-4 encloses no area.
FeatureGeometry foldedTriangles() {
    // A -1 opens each polygon of the stream. The rim is 1-2-3-4 with the points (0,0), (1,0),
    // (0,1), (1,0); its cross products are 0, 1, -1 and 0, so the summed area is zero although the
    // rim has four distinct vertices.
    return {{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0}, {1, 2, 3, 4}, {-1, 1, 2, 3, -1, 3, 4, 1}, {11, 12}};
}

// Corner 108 of the box without its top raised by `lift`, the wall x = 1
// split at x = 1, y = 0.5 into two quads (points 109 below, 110 above): a
// rim of five corners with three on a line.
FeatureGeometry splitWallBox(double lift) {
    // Leaving out 206 removes the undivided wall x = 1, which the two quads below replace; leaving
    // out 202 opens the top.
    FeatureGeometry g = unitCubeWithout({202, 206}, 108, lift);
    g.coordinates.insert(g.coordinates.end(), {1, 0.5, 0, 1, 0.5, 1});
    g.pointIds.insert(g.pointIds.end(), {109, 110});
    // The bottom passes 109 between 103 and 102.
    g.stream[3] = 103;
    // Index 0 holds the -1 that opens the bottom, so its corners start at index 1 and position 4
    // lies right behind 103. Without 109 in the bottom ring, the bottom would have one long edge
    // 103-102 where the walls have two short ones, and the edges could not be shared.
    g.stream.insert(g.stream.begin() + 4, 109);
    // Both quads run so that a shared side is passed in opposite directions: the first goes 109 to
    // 110, the second closes 110 to 109, and 102 to 109 answers the bottom's 109 to 102. A quad
    // turned round would break the pairing of co-edges.
    g.stream.insert(g.stream.end(), {-1, 102, 109, 110, 106, -1, 109, 103, 107, 110});
    g.polygonIds.insert(g.polygonIds.end(), {206, 207});
    return g;
}

// The box without its top, corner 108 raised by `lift`, the wall x = 0 split
// at y = 0.5 into two quads (points 109 below, 110 above): a rim of five
// corners whose run 105-110-108 lies on a line.
FeatureGeometry splitLeftWallBox(double lift) {
    // The same construction as in splitWallBox on the opposite wall: 205 goes and comes back as
    // two quads. Here the raised corner 108 belongs to one of the quads, so the split point 110 is
    // a neighbour of the lifted corner on the rim.
    FeatureGeometry g = unitCubeWithout({202, 205}, 108, lift);
    g.coordinates.insert(g.coordinates.end(), {0, 0.5, 0, 0, 0.5, 1});
    g.pointIds.insert(g.pointIds.end(), {109, 110});
    // The bottom passes 109 between 101 and 104.
    g.stream.insert(g.stream.begin() + 2, 109);
    // The bottom now runs 101, 109, 104, and the quads answer it with 109 to 101 and 104 to 109.
    // Their common side is 110 to 109 in the first and 109 to 110 in the second.
    g.stream.insert(g.stream.end(), {-1, 101, 105, 110, 109, -1, 109, 110, 108, 104});
    g.polygonIds.insert(g.polygonIds.end(), {205, 207});
    return g;
}

struct Output {
    std::string out;
    std::string err;
};

// The capture has to exist before apply runs and its texts are taken before it ends. Addresses
// appear as ADDR and source lines as LINE in the captured text, which is why the tests can compare
// whole messages.
Output closeHoles(Body* body, const FixHoleOptions& options) {
    MaskedCapture capture;
    FixHoleCore(options).apply(body);
    return {capture.out(), capture.err()};
}

// Uses the tolerance 0.001, which the lifts in the tests are chosen against, and hands over the
// tracking of the body, so that getNewFaces and the polygon ids of the new faces can be checked
// afterwards.
Output healHoles(FeatureBody& fb, bool verbose = false) {
    return closeHoles(fb.body, FixHoleOptions::healing(0.001, verbose, fb.changes.get()));
}

Point3d pointOf(const Vertex* v) { return v->getGeometry()->point; }

// Lists the start vertex of each co-edge in ring order from the loop's own start. A comparison
// with a fixed list therefore checks the starting corner and the direction as well as the set of
// points.
std::vector<Point3d> ringPoints(const Face* face) {
    std::vector<Point3d> points;
    for (CoEdge* c : loopCoEdges(face->getLoop())) points.push_back(pointOf(c->getStartVertex()));
    return points;
}

// The cast is unchecked, so the face must lie on a Plane; a face on a NURBS surface must not be
// passed.
const GmPlane& planeOf(const Face* face) { return static_cast<const Plane*>(face->getSurface())->getPlane(); }

// Largest distance between a corner and its projection onto the face's own plane. It is near zero
// for a planar ring, and a piece of a cut face has to reach that again with its new plane.
double deviation(const Face* face) {
    double largest = 0.0;
    for (const Point3d& p : ringPoints(face))
        largest = std::max(largest, (p - planeOf(face).projectPoint(p)).length());
    return largest;
}

// Continues behind each match, so overlapping matches count once. The part must not be empty: an
// empty one is found at the same position again and the loop would not end.
int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Start of the lines that apply writes to the error output under the healing options. Notes marked
// INFO go out with the same WARNING prefix, so a healing run without any problem still has text
// there.
const std::string kHealingApply = "WARNING : healingmethod_fixhole::Kelvo::HealingMethod_FixHole::apply() : LINE : ";

// ---------------------------------------------------------------------------
// Whole runs.

TEST_F(FixHoleTest, AClosedBodyOnlyGetsTheCount) {
    // No face is left out, so each co-edge has a partner and there is no chain to build. The
    // second run below can use the same body because the first one leaves it unchanged.
    FeatureBody fb(unitCubeGeometry());
    const Output o = healHoles(fb);
    EXPECT_EQ(o.err, kHealingApply + "INFO ---------- Number of CoEdges with no Partner at Beginning = 0\n");
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(bodyFaces(fb.body).size(), 6u);
    EXPECT_TRUE(fb.changes->getNewFaces().empty());
    EXPECT_EQ(closeHoles(fb.body, FixHoleOptions::repair(true)).err, "") << "the repair writes no count";
    expectIntact(fb.body);
}

TEST_F(FixHoleTest, AnOpenTopGetsOneFaceOnTheRimsPlaneFacingOutwards) {
    FeatureBody fb(unitCubeWithout({202}));
    const CoEdgeList rim = getCoEdgesWithNoPartner(fb.body);
    ASSERT_EQ(rim.size(), 4u);
    const Output o = healHoles(fb);
    // The order of the lines follows the run: the count of open co-edges, an empty line for the
    // one hole, then a line on each side of adding the face. The refusals below stop before the
    // pair around addFace.
    EXPECT_EQ(o.err, kHealingApply + "INFO ---------- Number of CoEdges with no Partner at Beginning = 4\n" +
                         kHealingApply + "\n" + kHealingApply + "INFO ---------- vor addFace\n" + kHealingApply +
                         "INFO ---------- nach addFace\n");
    const std::string trace = "healingmethod_fixhole : Kelvo::HealingMethod_FixHole::apply() : LINE : ";
    EXPECT_NE(o.out.find(trace + "Number of Loops: 1\n" + trace + "Length of loop: 4\n" + trace + "Endge: CoEdge_"),
              std::string::npos)
        << o.out;
    EXPECT_EQ(count(o.out, "Endge: CoEdge_"), 4);
    EXPECT_EQ(count(o.out, "  -> NEW FACES: "), 0) << "a planar rim is not cut";

    const std::vector<Face*> faces = bodyFaces(fb.body);
    ASSERT_EQ(faces.size(), 6u);
    Face* added = faces.back();
    const GmPlane& plane = planeOf(added);
    // The root is the mean of the rim's corners: x and y average 0, 1, 1, 0 to 0.5, and all four
    // have z = 1.
    EXPECT_NEAR(plane.root.x, 0.5, 1e-12);
    EXPECT_NEAR(plane.root.y, 0.5, 1e-12);
    EXPECT_NEAR(plane.root.z, 1.0, 1e-12);
    EXPECT_NEAR(plane.norm.z, 1.0, 1e-12) << "away from the box";
    // The ring runs the chain backwards from the counterpart of its last
    // co-edge: the chain starts at the first rim co-edge, 106 -> 105.
    const std::vector<Point3d> expected{{1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1}};
    // The chain is 106-105, 105-108, 108-107, 107-106. Its last co-edge runs 107 to 106, so the
    // counterpart that opens the ring runs 106 to 107, and the start points come out as 106, 107,
    // 108, 105.
    EXPECT_EQ(ringPoints(added), expected);
    // A new co-edge has to share the rim's edge and run it in the opposite sense, with partner
    // links in both directions; otherwise the two faces would only touch without being joined.
    for (CoEdge* c : loopCoEdges(added->getLoop())) {
        ASSERT_NE(c->getPartner(), nullptr);
        EXPECT_EQ(c->getPartner()->getPartner(), c);
        EXPECT_EQ(c->getPartner()->getEdge(), c->getEdge());
        EXPECT_NE(c->getPartner()->getSense(), c->getSense());
        EXPECT_NE(c->getParCurve(), nullptr);
    }
    EXPECT_EQ(fb.changes->getNewFaces(), std::vector<Face*>{added});
    // Numbering goes on behind 206, the highest id in the box. The id 202, free because its
    // polygon was left out, is not used again.
    EXPECT_EQ(TrackChanges::getPolygonID(added), 207);
    expectIntact(fb.body);
}

TEST_F(FixHoleTest, ARimCornerOffThePlaneByMoreThanTheToleranceCutsTheFaceIntoTwoTriangles) {
    struct Case {
        double lift;
        std::size_t newFaces;
    };
    // The rows 0.0011 and 0.001 enclose the limit: a distance equal to the tolerance leaves the
    // face whole, a larger one cuts it. Measured from a plane through three corners, the fourth is
    // off by practically the whole lift. The negative row shows that a sunken corner counts like a
    // raised one.
    const Case cases[] = {{0.002, 2}, {0.0011, 2}, {0.001, 1}, {-0.002, 2}, {0.0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lift);
        FeatureBody fb(unitCubeWithout({202}, 107, c.lift));
        const Output o = healHoles(fb);
        const std::vector<Face*> added = fb.changes->getNewFaces();
        ASSERT_EQ(added.size(), c.newFaces);
        EXPECT_EQ(bodyFaces(fb.body).size(), 5 + c.newFaces) << "the cut face leaves the shell";
        EXPECT_EQ(count(o.out, "  -> NEW FACES: "), c.newFaces == 2 ? 1 : 0);
        for (std::size_t i = 0; i < added.size(); ++i) {
            // The ids are consecutive from 207 in both outcomes. A face that was cut again leaves
            // no gap, so two pieces get 207 and 208.
            EXPECT_EQ(TrackChanges::getPolygonID(added[i]), 207 + static_cast<int>(i));
            if (c.newFaces == 2) {
                EXPECT_LT(deviation(added[i]), 1e-12) << "each piece on a plane through its own points";
            }
            // The normal must still point up after a cut. The pieces take their direction from the
            // ring they were cut from, and a flipped piece would face into the box.
            EXPECT_GT(planeOf(added[i]).norm.z, 0.99);
        }
        if (c.newFaces == 2) {
            EXPECT_EQ(ringPoints(added[0]).size(), 3u);
            EXPECT_EQ(ringPoints(added[1]).size(), 3u);
            // The cut leaves the lifted corner: from 106 to 108.
            const std::vector<Edge*> shared = getCommonEdgesOfFaces(added[0], added[1]);
            // The other diagonal, 105 to 107, would put the lifted corner 107 into both triangles.
            // With this one it belongs to a single piece and the other stays level at z = 1.
            ASSERT_EQ(shared.size(), 1u);
            EXPECT_EQ(pointOf(shared[0]->getStart()), Point3d(0, 1, 1));
            EXPECT_EQ(pointOf(shared[0]->getEnd()), Point3d(1, 0, 1));
        }
        expectIntact(fb.body);
    }
}

TEST_F(FixHoleTest, TwoHolesGetTwoFacesInTheOrderOfTheirRimsInTheShell) {
    // Polygons 201 and 202 are the bottom and the top. Their rims have no vertex in common, so
    // they make two separate chains, and the chain whose first co-edge is met first in the shell
    // gives the first face.
    FeatureBody fb(unitCubeWithout({201, 202}));
    const Output o = healHoles(fb);
    EXPECT_NE(o.out.find("Number of Loops: 2\n"), std::string::npos);
    const std::vector<Face*> added = fb.changes->getNewFaces();
    ASSERT_EQ(added.size(), 2u);
    EXPECT_NEAR(planeOf(added[0]).norm.z, -1.0, 1e-12) << "the bottom rim comes first in wall 203";
    EXPECT_NEAR(planeOf(added[0]).root.z, 0.0, 1e-12);
    EXPECT_NEAR(planeOf(added[1]).norm.z, 1.0, 1e-12);
    EXPECT_EQ(TrackChanges::getPolygonID(added[0]), 207);
    EXPECT_EQ(TrackChanges::getPolygonID(added[1]), 208);
    expectIntact(fb.body);
}

TEST_F(FixHoleTest, AHoleInsideOneNonPlanarFaceEnds) {
    // Every rim co-edge lies in the one face: the search for two co-edges of
    // different neighbours goes round each new ring. The healing then cuts
    // with the last pair, the repair leaves the new faces uncut.
    struct Case {
        const char* what;
        FixHoleOptions options;
        std::size_t faces;
    };
    // The square has an outer rim and a hole rim, and each gets one new face, which makes 3 with
    // the square itself. In the healing both new faces are bent by the 0.01 lift and each is
    // replaced by two pieces: 1 + 2 + 2 = 5.
    const Case cases[] = {
        {"healing", FixHoleOptions::healing(0.001, false, nullptr), 5},
        {"repair", FixHoleOptions::repair(false), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FeatureBody fb(bentSquareWithHole(0.01));
        // Four co-edges of the outer ring and four of the hole.
        ASSERT_EQ(getCoEdgesWithNoPartner(fb.body).size(), 8u);
        closeHoles(fb.body, c.options);
        EXPECT_EQ(bodyFaces(fb.body).size(), c.faces);
        EXPECT_TRUE(getCoEdgesWithNoPartner(fb.body).empty());
        expectIntact(fb.body);
    }
}

TEST_F(FixHoleTest, TheCutKeepsTheLargestRunInOnePlaneWhole) {
    // Three candidate cuts; the last keeps four corners in one plane and
    // cuts the raised corner off with the middle of the split wall.
    FeatureBody fb(splitLeftWallBox(0.01));
    healHoles(fb);
    const std::vector<Face*> added = fb.changes->getNewFaces();
    ASSERT_EQ(added.size(), 2u);
    // The four corners kept together all have z = 1; only 108 at z = 1.01 is cut off. The new edge
    // opens both rings, as 107 to 110 here and as 110 to 107 in the triangle below.
    EXPECT_EQ(ringPoints(added[0]), (std::vector<Point3d>{{1, 1, 1}, {0, 0.5, 1}, {0, 0, 1}, {1, 0, 1}}));
    EXPECT_EQ(ringPoints(added[1]), (std::vector<Point3d>{{0, 0.5, 1}, {1, 1, 1}, {0, 1, 1.01}}));
    for (Face* piece : added) EXPECT_LT(deviation(piece), 1e-12);
    expectIntact(fb.body);
}

TEST_F(FixHoleTest, CollinearCoEdgesGiveNoCutPlaneAndTheFaceStaysWhole) {
    // The new ring starts with the two halves of the split wall's top edge:
    // they give no plane to measure against, so the face is not cut.
    FeatureBody fb(splitWallBox(0.01));
    const Output o = healHoles(fb);
    const std::vector<Face*> added = fb.changes->getNewFaces();
    // The face is added before a cut is looked for, so a search that finds nothing to measure
    // against still leaves a closed hole, with one face that is not planar.
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(ringPoints(added[0]).size(), 5u);
    const UnitVector3d& n = planeOf(added[0]).norm;
    // The plane of the face comes from the whole rim, so three corners on a line do not spoil it:
    // the other two give it an area. Only a plane taken from the two collinear co-edges alone has
    // no normal.
    EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
    EXPECT_NEAR(n.length(), 1.0, 1e-12);
    // Confirms that the face really is further off its plane than the tolerance, so it was not
    // left whole for being flat enough.
    EXPECT_GT(deviation(added[0]), 0.001);
    EXPECT_EQ(count(o.out, "   check for CoEdge "), 0);
    EXPECT_EQ(count(o.out, "  -> NEW FACES: "), 0);
    expectIntact(fb.body);
}

// ---------------------------------------------------------------------------
// Refusals: the hole stays open and the body as it was.

TEST_F(FixHoleTest, ARimOfTwoCoEdgesStaysOpen) {
    // A pillow of two triangles whose side A-B is two edges: the rim is
    // A -> B on one and B -> A on the other.
    Body* body = hold(makeSliverPillow());
    // Kept for comparison after the runs. Equality with this list shows that the same co-edges are
    // open in the same order, which a mere count would not.
    const CoEdgeList rim = getCoEdgesWithNoPartner(body);
    ASSERT_EQ(rim.size(), 2u);

    // Both options run on the same body one after the other. That works only because a refused
    // hole leaves the body as it was; a leftover partner link from the first run would change the
    // rim of the second.
    for (const FixHoleOptions& options : {FixHoleOptions::healing(0.001, false, nullptr), FixHoleOptions::repair(false)}) {
        SCOPED_TRACE(options.source);
        const Output o = closeHoles(body, options);
        const std::string scope = std::string(options.source) + "::" + options.scope;
        // Two co-edges could give only a ring of two edges, which encloses nothing, so the
        // counterpart loop is refused below three. The step reports the reason itself; apply then
        // notes the null loop and goes on, and only the healing writes that note.
        std::string expected = "ERROR : " + scope + "::createCounterPartLoop() : LINE :  coEdgesWithNoPartner size < 3\n";
        if (options.reports == FixHoleOptions::Reports::Healing)
            expected = kHealingApply + "INFO ---------- Number of CoEdges with no Partner at Beginning = 2\n" + expected +
                       kHealingApply + "\n" + kHealingApply + "INFO ---------- NULL == pNewLoop --> continue \n";
        EXPECT_EQ(o.err, expected);
        EXPECT_EQ(bodyFaces(body).size(), 2u);
        EXPECT_EQ(getCoEdgesWithNoPartner(body), rim);
        // The second argument is given in this file where the body keeps an open rim after the
        // run; closed bodies are checked without it.
        expectIntact(body, true);
    }
}

TEST_F(FixHoleTest, ARimThroughOneVertexTwiceOrAgainstItsSenseIsRefused) {
    struct Case {
        const char* what;
        FixHoleOptions options;
        const char* warning;
    };
    const Case cases[] = {
        {"healing", FixHoleOptions::healing(0.001, false, nullptr), " coEdgesWithNoPartner pass the vertex ADDR twice \n"},
        {"repair", FixHoleOptions::repair(false), " coEdgesWithNoPartner pass the vertex ADDR twice \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two triangles that touch at vertex 0: one chain runs round both.
        QueryBodyBuilder builder;
        buildPinchedTriangles(builder);
        Body* body = builder.body;
        const Output o = closeHoles(body, c.options);
        // The chain runs head to tail and closes, so it passes that condition. It is refused
        // because vertex 0 would be a corner of the new ring twice.
        EXPECT_NE(o.err.find(std::string(c.options.scope) + "::createCounterPartLoop() : LINE : " + c.warning),
                  std::string::npos)
            << o.err;
        EXPECT_EQ(bodyFaces(body).size(), 2u);
        // Both triangles still have their three open co-edges each.
        EXPECT_EQ(getCoEdgesWithNoPartner(body).size(), 6u);
        expectIntact(body, true);
    }
}

TEST_F(FixHoleTest, ARimWhoseCoEdgesDoNotRunHeadToTailIsRefused) {
    // The box without its top, the wall y = 1 turned round: its top co-edge
    // runs 107 -> 108 against the rim. Both chaining rules meet it; neither
    // chain closes head to tail.
    for (const FixHoleOptions& options : {FixHoleOptions::healing(0.001, false, nullptr), FixHoleOptions::repair(false)}) {
        SCOPED_TRACE(options.source);
        QueryBodyBuilder builder;
        buildBoxWithTurnedWall(builder);
        Body* body = builder.body;
        // Findings are taken before the run and compared afterwards instead of asking for an
        // intact body, because the wall was turned round on purpose. What matters is that the
        // refusal adds nothing to them.
        const std::string before = integrityFindings(body);
        const CoEdgeList rim = getCoEdgesWithNoPartner(body);
        ASSERT_EQ(rim.size(), 4u);
        const Output o = closeHoles(body, options);
        EXPECT_NE(o.err.find(std::string(options.scope) +
                             "::createCounterPartLoop() : LINE :  coEdgesWithNoPartner do not run head to tail "
                             "and close \n"),
                  std::string::npos)
            << o.err;
        EXPECT_EQ(bodyFaces(body).size(), 5u);
        EXPECT_EQ(getCoEdgesWithNoPartner(body), rim);
        EXPECT_EQ(integrityFindings(body), before) << "nothing changed";
    }
}

TEST_F(FixHoleTest, ARimThatEnclosesNoAreaGetsNoFace) {
    FeatureBody fb(foldedTriangles());
    const CoEdgeList rim = getCoEdgesWithNoPartner(fb.body);
    ASSERT_EQ(rim.size(), 4u);
    const Output o = healHoles(fb);
    // This refusal comes later than the others: the counterpart loop could be built, since the rim
    // closes and has four different vertices, and only the plane fails. The loop has to be taken
    // back, with the partner links it set on the rim, or the rim would no longer count as open.
    EXPECT_NE(o.err.find(kHealingApply + " the rim of 4 coEdges encloses no area; the hole stays open \n"),
              std::string::npos)
        << o.err;
    EXPECT_EQ(o.err.find("vor addFace"), std::string::npos);
    EXPECT_EQ(bodyFaces(fb.body).size(), 2u);
    EXPECT_EQ(getCoEdgesWithNoPartner(fb.body), rim) << "the counterparts went with their partner links";
    EXPECT_TRUE(fb.changes->getNewFaces().empty());
    expectIntact(fb.body, true);
}

// ---------------------------------------------------------------------------
// The steps one by one.

// Loose co-edges between numbered vertices, held until it dies.
class LooseCoEdges {
public:
    // The points (i, i * i, 0) lie on a parabola, so no three of them are on a line and a test of
    // chains does not run into a missing plane by chance.
    explicit LooseCoEdges(int vertices) {
        for (int i = 0; i < vertices; ++i) addPoint(Point3d(i, i * i, 0));
    }
    // Gives back the one reference taken for each co-edge and vertex when it was made. Pointers
    // from this object must not be used after it ends unless something else holds them.
    ~LooseCoEdges() {
        for (CoEdge* c : made) c->unref();
        for (Vertex* v : points) v->unref();
    }
    void addPoint(const Point3d& p) {
        points.push_back(new Vertex(p));
        points.back()->ref();
    }
    // Each call makes a new edge and a new co-edge, even for the same pair of numbers. The numbers
    // index points directly, so the vertices must have been added before.
    CoEdge* operator()(int from, int to) {
        CoEdge* c = new CoEdge(makeStraightEdge(points[from], points[to]), Sense::FORWARD);
        c->ref();
        made.push_back(c);
        return c;
    }
    std::vector<Vertex*> points;

private:
    std::vector<CoEdge*> made;
};

TEST_F(FixHoleTest, ChainsLookForAStartFirstThenAnEndAndTheRulesDifferAfterAnEnd) {
    // Vertex 1 is where the chains can go on after a: against and fromEnd end there, fromStart
    // begins there. Vertex 2 is the other end of against and the start of onward.
    LooseCoEdges co(6);
    CoEdge* a = co(0, 1);
    CoEdge* against = co(2, 1);
    CoEdge* onward = co(2, 3);
    CoEdge* fromEnd = co(4, 1);
    CoEdge* fromStart = co(1, 5);
    const FixHoleCore healing(FixHoleOptions::healing(0.001, false, nullptr));
    const FixHoleCore repair(FixHoleOptions::repair(false));

    // At 1 a co-edge starting there wins over an earlier one ending there.
    EXPECT_EQ(healing.createCompleteLoopsWithCoEdgesWithNoPartner({a, fromEnd, fromStart}),
              (CoEdgeChainList{{a, fromStart}, {fromEnd}}));
    // Met by its end, a co-edge is followed back to its start in the
    // healing; the repair stays at the vertex.
    EXPECT_EQ(healing.createCompleteLoopsWithCoEdgesWithNoPartner({a, onward, against}),
              (CoEdgeChainList{{a, against, onward}}));
    // Staying at vertex 1, the repair finds no further co-edge there, so onward, which starts at
    // 2, opens a chain of its own. The healing moves on to vertex 2 and meets it there.
    EXPECT_EQ(repair.createCompleteLoopsWithCoEdgesWithNoPartner({a, onward, against}),
              (CoEdgeChainList{{a, against}, {onward}}));
    // A co-edge listed twice is chained once.
    EXPECT_EQ(healing.createCompleteLoopsWithCoEdgesWithNoPartner({a, a, fromStart}),
              (CoEdgeChainList{{a, fromStart}}));

    // Opened only now, so that the text compared below comes from the two calls with an empty
    // list. Such a call reports an error and returns no chains.
    MaskedCapture capture;
    EXPECT_TRUE(healing.createCompleteLoopsWithCoEdgesWithNoPartner({}).empty());
    EXPECT_TRUE(repair.createCompleteLoopsWithCoEdgesWithNoPartner({}).empty());
    EXPECT_EQ(capture.err(),
              "ERROR : healingmethod_fixhole::Kelvo::HealingMethod_FixHole::"
              "createCompleteLoopsWithCoEdgesWithNoPartner() : LINE :  unhandledCoEdgesWithNoPartner size == 0\n"
              "ERROR : method_fixhole::Kelvo::Method_FixHole::"
              "createCompleteLoopsWithCoEdgesWithNoPartner() : LINE :  unhandledCoEdgesWithNoPartner size == 0\n");
}

TEST_F(FixHoleTest, ACounterpartLoopNeedsAClosedChainHeadToTail) {
    LooseCoEdges co(4);
    const FixHoleCore core(FixHoleOptions::healing(0.001, false, nullptr));
    struct Case {
        const char* what;
        // Start and end vertex numbers of each co-edge in chain order. The last row goes
        // 0-1-2-0-3-0: it is head to tail and closed, and fails only because vertex 0 is left
        // twice.
        std::vector<std::pair<int, int>> chain;
        const char* message;
    };
    const Case cases[] = {
        {"out of order", {{0, 1}, {2, 3}, {1, 2}, {3, 0}}, "do not run head to tail and close"},
        {"open", {{0, 1}, {1, 2}, {2, 3}}, "do not run head to tail and close"},
        {"against its sense", {{0, 1}, {2, 1}, {2, 0}}, "do not run head to tail and close"},
        {"through a vertex twice", {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {3, 0}}, "pass the vertex ADDR twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoEdgeChain chain;
        for (auto [from, to] : c.chain) chain.push_back(co(from, to));
        MaskedCapture capture;
        EXPECT_EQ(core.createCounterPartLoop(chain), nullptr);
        EXPECT_EQ(capture.err(), std::string("WARNING : healingmethod_fixhole::Kelvo::HealingMethod_FixHole::"
                                             "createCounterPartLoop() : LINE :  coEdgesWithNoPartner ") +
                                     c.message + " \n");
        // A refused chain must come back without any partner set, otherwise the next search for
        // open co-edges would pass over it.
        for (CoEdge* r : chain) EXPECT_EQ(r->getPartner(), nullptr);
    }
}

TEST_F(FixHoleTest, TheCounterpartLoopRunsTheChainBackwardsFromItsLast) {
    LooseCoEdges co(3);
    const CoEdgeChain chain{co(0, 1), co(1, 2), co(2, 0)};
    const FixHoleCore core(FixHoleOptions::healing(0.001, false, nullptr));
    // The loop is handed to the fixture, while co holds the chain of which it is the counterpart.
    Loop* loop = hold(core.createCounterPartLoop(chain));
    ASSERT_NE(loop, nullptr);
    const std::vector<CoEdge*> ring = loopCoEdges(loop);
    ASSERT_EQ(ring.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // The chain is 0-1, 1-2, 2-0, so the ring is 0-2, 2-1, 1-0: ring[0] belongs to chain[2],
        // ring[1] to chain[1] and ring[2] to chain[0].
        CoEdge* expectedPartner = chain[2 - i];
        EXPECT_EQ(ring[i]->getPartner(), expectedPartner);
        EXPECT_EQ(expectedPartner->getPartner(), ring[i]);
        EXPECT_EQ(ring[i]->getSense(), Sense::REVERSED);
        EXPECT_EQ(ring[i]->getStartVertex(), expectedPartner->getEndVertex());
        EXPECT_EQ(ring[i]->getNext()->getPrevious(), ring[i]);
        EXPECT_EQ(ring[i]->getLoop(), loop);
        // Next, previous, partner and loop links together may hold just one reference to each new
        // co-edge. A partner link that counted as well would keep both sides alive for ever.
        EXPECT_EQ(ring[i]->getRefCount(), 1);
    }
}

TEST_F(FixHoleTest, PlanesOfARimAndOfTwoCoEdges) {
    LooseCoEdges co(0);
    for (const Point3d& p : {Point3d(0, 0, 2), Point3d(2, 0, 2), Point3d(2, 2, 2), Point3d(1, 0, 2), Point3d(3, 0, 2)})
        co.addPoint(p);
    {
        // A clockwise rim seen from above: its counterpart runs the other way.
        Plane* plane = hold(createPlaneForLoop({co(0, 2), co(2, 1), co(1, 0)}));
        ASSERT_NE(plane, nullptr);
        EXPECT_NEAR(plane->getPlane().norm.z, 1.0, 1e-12);
        EXPECT_NEAR(plane->getPlane().root.x, 4.0 / 3.0, 1e-12);
        EXPECT_NEAR(plane->getPlane().root.z, 2.0, 1e-12);
        // Unlike the plane of a rim, this one follows the direction of the co-edges as given:
        // (2,0) times (0,2) is +4, so the normal points up without being reversed.
        Plane* two = hold(createPlaneFromTwoCoEdges(co(0, 1), co(1, 2)));
        ASSERT_NE(two, nullptr);
        EXPECT_NEAR(two->getPlane().norm.z, 1.0, 1e-12);
    }
    // Collinear points give no plane, never a NaN one.
    EXPECT_EQ(createPlaneForLoop({co(0, 3), co(3, 1), co(1, 4), co(4, 0)}), nullptr);
    EXPECT_EQ(createPlaneForLoop({}), nullptr);
    // The three points have x = 0, 1 and 2 with the same y and z, so the two directions are
    // parallel and their cross product is zero. Callers have to expect null here.
    EXPECT_EQ(createPlaneFromTwoCoEdges(co(0, 3), co(3, 1)), nullptr);
    EXPECT_EQ(createPlaneFromTwoCoEdges(co(0, 3), nullptr), nullptr);
}

TEST_F(FixHoleTest, TheSearchForTwoNeighboursEndsAtTheStartAsEachRuleSays) {
    FeatureBody fb(squareWithHoleGeometry());
    healHoles(fb);
    // The face behind the square: every partner lies in the square.
    Face* back = bodyFaces(fb.body)[1];
    CoEdge* start = back->getLoop()->getStart();
    CoEdge* first = nullptr;
    CoEdge* second = nullptr;
    bool wrapped = false;
    // The search goes once round the ring without finding two different neighbours and sets
    // wrapped. The healing still reports success with the start and its successor, which lets it
    // try a cut; the repair below reports failure.
    EXPECT_TRUE(FixHoleCore(FixHoleOptions::healing(0.001, false, nullptr))
                    .findValidAdjacentCoEdges(start, start, first, second, wrapped));
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(first, start);
    EXPECT_EQ(second, start->getNext());
    // The two results still hold the pair from the healing call, so the null checks below show
    // that a failed search clears them.
    EXPECT_FALSE(FixHoleCore(FixHoleOptions::repair(false)).findValidAdjacentCoEdges(start, start, first, second, wrapped));
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);

    Vertex* p = nullptr;
    Vertex* q = nullptr;
    MaskedCapture quiet;
    EXPECT_FALSE(FixHoleCore(FixHoleOptions::healing(0.001, false, nullptr)).findCutVertices(back->getLoop(), p, q))
        << "a planar ring has no cut";
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(q, nullptr);
}

TEST_F(FixHoleTest, ARefusedSplitLeavesTheRingAsItWas) {
    FeatureBody fb(unitCubeGeometry());
    // The second face of the cube is polygon 202, the top.
    Face* top = bodyFaces(fb.body)[1];
    const std::vector<CoEdge*> ring = loopCoEdges(top->getLoop());
    Vertex* v105 = vertexAt(fb.body, 0, 0, 1);
    Vertex* v106 = vertexAt(fb.body, 1, 0, 1);
    Vertex* v101 = vertexAt(fb.body, 0, 0, 0);
    const FixHoleCore core(FixHoleOptions::healing(0.001, false, nullptr));
    const std::string scope = "healingmethod_fixhole::Kelvo::HealingMethod_FixHole::splitFace() : LINE : ";
    struct Case {
        const char* what;
        Vertex* p;
        Vertex* q;
        std::string err;
    };
    // A split between neighbours, or from a vertex to itself, would leave a piece with fewer than
    // three corners. Vertex 101 is at the bottom, so none of its edges belongs to the top, and the
    // count in the message is 0.
    const Case cases[] = {
        {"neighbours", v105, v106, "WARNING : " + scope + " the loop has less than three vertices \n"},
        {"one vertex", v105, v105, "WARNING : " + scope + " the loop has less than three vertices \n"},
        {"not on the face", v105, v101,
         "ERROR : " + scope + " the vertex ADDR does not share exactly two edges with the face. Nr OfEdges : 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MaskedCapture capture;
        const std::pair<Face*, Face*> pieces = core.splitFace(top, c.p, c.q);
        EXPECT_EQ(pieces.first, nullptr);
        EXPECT_EQ(pieces.second, nullptr);
        EXPECT_EQ(capture.err(), c.err);
        EXPECT_EQ(loopCoEdges(top->getLoop()), ring);
        expectIntact(fb.body);
    }

    NurbsSquare nurbs;
    const std::vector<Vertex*>& corners = nurbs.builder.vertices;
    MaskedCapture capture;
    // Opposite corners are passed, so the choice of vertices is not what fails. The surface of the
    // face is no plane, and that alone leads to the refusal.
    EXPECT_EQ(core.splitFace(nurbs.face, corners[0], corners[2]).first, nullptr);
    EXPECT_EQ(capture.err(), "WARNING : " + scope + " Face ADDR has no plane !! \n");
}

TEST_F(FixHoleTest, ASplitMakesTwoFacesOnTheirOwnPlanesWithTheSurfaceType) {
    // Nothing is left out and corner 107 is raised by 0.1, so the bent top is a face of the closed
    // cube from the start. This tests splitFace alone, without hole closing before it, and the
    // corner has to be looked up at z = 1.1.
    FeatureBody fb(unitCubeWithout({}, 107, 0.1));
    Face* top = bodyFaces(fb.body)[1];
    SurfaceTypeAttribute* type = getSurfaceTypeAttribute(top);
    ASSERT_NE(type, nullptr);
    MaskedCapture capture;
    const std::pair<Face*, Face*> pieces = FixHoleCore(FixHoleOptions::repair(false))
                                               .splitFace(top, vertexAt(fb.body, 0, 0, 1), vertexAt(fb.body, 1, 1, 1.1));
    ASSERT_NE(pieces.first, nullptr);
    EXPECT_EQ(capture.err(), "");
    const std::string trace = "method_fixhole : Kelvo::Method_FixHole::splitFace() : LINE : ";
    EXPECT_EQ(capture.out(), trace + "  -> NEW FACES: ADDR AND ADDR\n" + trace + "  -> NEW EDGE: ADDR\n");
    const std::vector<Face*> faces = bodyFaces(fb.body);
    // The split face leaves the shell and two pieces are appended: 6 - 1 + 2 = 7, with the five
    // untouched faces at 0 to 4 and the pieces at 5 and 6.
    ASSERT_EQ(faces.size(), 7u);
    EXPECT_EQ(faces[5], pieces.first);
    EXPECT_EQ(faces[6], pieces.second);
    for (Face* piece : {pieces.first, pieces.second}) {
        EXPECT_EQ(getSurfaceTypeAttribute(piece), type);
        EXPECT_EQ(ringPoints(piece).size(), 3u);
        EXPECT_LT(deviation(piece), 1e-12);
        // A split on its own gives no polygon ids, so the pieces still have -1. The numbers seen
        // in the whole runs need the tracking that those runs are given.
        EXPECT_EQ(TrackChanges::getPolygonID(piece), -1);
    }
    EXPECT_EQ(ringPoints(pieces.first).front(), Point3d(0, 0, 1)) << "the first piece starts on the new edge";
    expectIntact(fb.body);
}

// ---------------------------------------------------------------------------
// The report lines of each switch.

TEST_F(FixHoleTest, EachSwitchWritesItsOwnLines) {
    const char* const verboseHealing[] = {" create counterpartforLoop ", " cpTmpCoEdge ", " new Struct ",
                                          " tempCoEdge ", "   ValidAdjacentCoEdges ", "   dist ",
                                          "   remember Vertex 1 ", "   remember Vertex 2 ", "   -> nrOfCoEdges ",
                                          "    splitPossibilityStructs.front() ", "  pCutVertex1 "};
    const char* const verboseRepair[] = {" FIX HOLE AND ADD NEW FACE : ", "SPLITT FACE : "};
    struct Case {
        const char* what;
        FixHoleOptions options;
        bool healingLines;
        bool verboseHealingLines;
        bool verboseRepairLines;
    };
    const Case cases[] = {
        {"healing", FixHoleOptions::healing(0.001, false, nullptr), true, false, false},
        {"verbose healing", FixHoleOptions::healing(0.001, true, nullptr), true, true, false},
        {"repair", FixHoleOptions::repair(false), false, false, false},
        {"verbose repair", FixHoleOptions::repair(true), false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lift of 0.002 is twice the healing tolerance, so the new top is cut once under each
        // option and the lines of the cut search and of the split have a reason to appear.
        FeatureBody fb(unitCubeWithout({202}, 107, 0.002));
        const Output o = closeHoles(fb.body, c.options);
        EXPECT_EQ(fb.changes->getNewFaces().size(), 0u) << "no tracking given";
        EXPECT_EQ(bodyFaces(fb.body).size(), 7u);
        EXPECT_EQ(count(o.out, "  -> NEW FACES: "), 1);
        EXPECT_EQ(count(o.out, "  -> NEW EDGE: "), 1);
        // Presence is compared with the flag, so a line that turns up under the wrong switch fails
        // just like a missing one.
        EXPECT_EQ(o.out.find("Number of Loops: ") != std::string::npos, c.healingLines);
        EXPECT_EQ(o.out.find("   check for CoEdge ") != std::string::npos, c.healingLines);
        // The healing writes its count and its notes around addFace to the error output even when
        // not verbose; the repair writes nothing there when all goes well, verbose or not.
        EXPECT_EQ(o.err.empty(), !c.healingLines);
        for (const char* line : verboseHealing) EXPECT_EQ(o.out.find(line) != std::string::npos, c.verboseHealingLines) << line;
        for (const char* line : verboseRepair) EXPECT_EQ(o.out.find(line) != std::string::npos, c.verboseRepairLines) << line;
        expectIntact(fb.body);
    }
}

// ---------------------------------------------------------------------------
// Through the healing request.

TEST_F(FixHoleTest, AHealingRequestReportsTheNewPolygonWithTheRimsPoints) {
    auto feature = makeFeature(unitCubeWithout({202}), "open box");
    HealingOutcome outcome;
    std::string err;
    {
        MaskedCapture capture;
        outcome = runHealingRequest(feature.get(), HealingMethodFixHole, {});
        // Copied out before the capture ends, so that the checks below run with normal output
        // again.
        err = capture.err();
    }
    EXPECT_EQ(outcome.code, 0);
    ASSERT_NE(outcome.result, nullptr);
    EXPECT_EQ(outcome.result->getChangedOrAddedPolygonIds(), std::vector<int>{207});
    // The same ring as in the direct run on the open top, now as point ids behind the -1 that
    // opens a polygon: 106, 107, 108, 105.
    EXPECT_EQ(outcome.result->getChangedOrAddedPolygon(207), (PolygonStream{-1, 106, 107, 108, 105}));
    // The new face uses the rim's own vertices, so closing the hole adds and moves no point.
    EXPECT_TRUE(outcome.result->getChangedOrAddedVertexIds().empty());
    EXPECT_NE(err.find("Number of CoEdges with no Partner at Beginning = 4"), std::string::npos);
}

TEST_F(FixHoleTest, TheFinalCheckOfARequestPassesOnTheClosedBody) {
    auto feature = makeFeature(unitCubeWithout({201, 202}, 107, 0.01), "open box");
    HealingClass healing;
    healing.setFeature(feature.get());
    healing.healingMethodId = HealingMethodFixHole;
    std::string out;
    {
        MaskedCapture capture;
        EXPECT_EQ(healing.startHealingMethod(), 0);
        out = capture.out();
    }
    const std::size_t final = out.find("CHECK INTEGRITY OF FINAL BODY FOR BUILDING open box");
    ASSERT_NE(final, std::string::npos);
    // The next heading has to follow directly behind this one. A finding would be printed between
    // the two and move it.
    EXPECT_EQ(out.find("\nWRITE IV START", final), final + std::string("CHECK INTEGRITY OF FINAL BODY FOR BUILDING open box").size())
        << "the final check finds nothing: " << out.substr(final);
    expectIntact(healing.getBuildingToHeal()->getBody());
    // The bottom is flat and gets one face, 207. The top has corner 107 raised by 0.01, ten times
    // the tolerance, and is cut into 208 and 209.
    EXPECT_EQ(healing.getHealResult()->getChangedOrAddedPolygonIds(), (std::vector<int>{207, 208, 209}));
}

} // namespace
