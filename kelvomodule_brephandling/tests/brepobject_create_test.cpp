/*
 * Checks how a polygon mesh is turned into a body of faces, loops, co-edges, edges and vertices,
 * either through a feature with its change tracking or from the mesh alone. Small geometries
 * become a feature, its mesh is built into a body, and helpers walk the result to compare counts,
 * directions, partners and identifiers. Body and mesh share coordinate objects and sometimes
 * attributes, so reference counts are checked as well. A body held by a test is released before
 * the feature it was built from goes. The last tests call the parameter curve and vertex search
 * functions directly.
 */
#include "brephandlingfixtures.h"

#include "attribute.h"
#include "brepobject_create.h"
#include "coordinate3d.h"
#include "gmstraight.h"
#include "halfedge.h"
#include "nurbscurve2d.h"
#include "parcurve.h"
#include "polygonns.h"
#include "straight.h"
#include "trackchanges.h"
#include "tsmeshsurfacens.h"
#include "tspolygonns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Kelvo;
using KelvoTest::FeatureBody;
using KelvoTest::bodyCoEdges;
using KelvoTest::bodyEdges;
using KelvoTest::bodyFaces;
using KelvoTest::bodyVertices;
using KelvoTest::faceLoops;
using KelvoTest::loopCoEdges;

namespace {

class BodyFromFeatureTest : public KelvoTest::BrepHandlingTest {};

// Returns a copy, and needs a vertex that has a coordinate: there is no test for null.
Point3d pointOf(const Vertex* v) { return v->getGeometry()->point; }

// Exact on purpose of the comparisons here: corners are taken over from the input and not
// computed, so no tolerance is needed.
bool samePoint(const Point3d& a, const Point3d& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Every loop is a closed ring whose co-edges meet end to start and name
// their loop; every co-edge has a parameter curve from the x and y of its
// start to those of its end.
void expectClosedRings(const Body* body) {
    // The asserts in this helper leave the helper and not the calling test, which runs on after a
    // failure.
    for (const Face* face : bodyFaces(body))
        for (const Loop* loop : faceLoops(face)) {
            EXPECT_EQ(loop->getFace(), face);
            const std::vector<CoEdge*> ring = loopCoEdges(loop);
            ASSERT_FALSE(ring.empty());
            // The last co-edge must lead back to the first; a chain that merely ends would give
            // null here.
            EXPECT_EQ(ring.back()->getNext(), ring.front());
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const CoEdge* c = ring[i];
                // The index wraps: in a ring of four, i = 3 is compared with co-edge 0, so the
                // closing corner is covered too.
                const CoEdge* next = ring[(i + 1) % ring.size()];
                EXPECT_EQ(c->getLoop(), loop);
                EXPECT_EQ(next->getPrevious(), c);
                EXPECT_EQ(c->getEndVertex(), next->getStartVertex());
                ASSERT_NE(c->getParCurve(), nullptr);
                const NurbsCurve2d* curve = c->getParCurve()->getParCurve();
                ASSERT_NE(curve, nullptr);
                // The curve already runs in the direction of the co-edge. A reversed flag on top
                // of that would turn it round a second time.
                EXPECT_FALSE(c->getParCurve()->isReversed());
                const auto& poles = curve->getCurve().getControlPoints();
                // Two poles make a straight segment from start to end. The z of both corners plays
                // no part, so a corner at (1, 0, 5) maps to (1, 0).
                ASSERT_EQ(poles.size(), 2u);
                const Point3d p = pointOf(c->getStartVertex()), q = pointOf(c->getEndVertex());
                EXPECT_EQ(poles[0].x, p.x);
                EXPECT_EQ(poles[0].y, p.y);
                EXPECT_EQ(poles[1].x, q.x);
                EXPECT_EQ(poles[1].y, q.y);
            }
        }
}

TEST_F(BodyFromFeatureTest, TwoTrianglesShareOneEdgeWithAForwardReversedPartnerPair) {
    FeatureBody built(KelvoTest::twoTrianglesGeometry());
    ASSERT_NE(built.body, nullptr);
    const Body* body = built.body;
    // The body is the root: nothing owns it, and the fixture's reference is the one that keeps it
    // alive.
    EXPECT_EQ(body->getParentList().size(), 0u);
    EXPECT_EQ(body->getRefCount(), 1); // the fixture's
    ASSERT_NE(body->getLump(), nullptr);
    EXPECT_EQ(body->getLump()->getNext(), nullptr);
    ASSERT_NE(body->getLump()->getShell(), nullptr);
    EXPECT_EQ(body->getLump()->getShell()->getNext(), nullptr);

    const std::vector<Face*> faces = bodyFaces(body);
    ASSERT_EQ(faces.size(), 2u);
    // Two triangles have six sides. One is common to both, which leaves five edges, and the four
    // corners are not doubled along it.
    EXPECT_EQ(bodyCoEdges(body).size(), 6u);
    EXPECT_EQ(bodyEdges(body).size(), 5u);
    EXPECT_EQ(bodyVertices(body).size(), 4u);

    for (const Face* face : faces) {
        EXPECT_EQ(face->getSense(), Sense::FORWARD);
        EXPECT_EQ(faceLoops(face).size(), 1u);
        const auto* plane = dynamic_cast<const Plane*>(face->getSurface());
        ASSERT_NE(plane, nullptr);
        EXPECT_NEAR(plane->getPlane().norm.z, 1.0, 1e-12);
    }

    int pairs = 0;
    for (const Edge* edge : bodyEdges(body)) {
        EXPECT_EQ(edge->getSense(), Sense::FORWARD);
        const auto* straight = dynamic_cast<const Straight*>(edge->getGeometry());
        ASSERT_NE(straight, nullptr);
        const Point3d s = pointOf(edge->getStart()), e = pointOf(edge->getEnd());
        // The origin is the start corner itself and is compared exactly; the direction has been
        // normalised, so it gets a tolerance.
        EXPECT_TRUE(samePoint(straight->getCurve().origin, s));
        const UnitVector3d d = straight->getCurve().direction;
        // z is left out, since both triangles lie in the plane z = 0.
        const double length = std::sqrt((e.x - s.x) * (e.x - s.x) + (e.y - s.y) * (e.y - s.y));
        EXPECT_NEAR(d.x, (e.x - s.x) / length, 1e-12);
        EXPECT_NEAR(d.y, (e.y - s.y) / length, 1e-12);

        // The co-edges that use this edge, in the order in which the faces were built. The checks
        // on users[0] and users[1] below rely on that order.
        const auto& users = edge->getCoEdges();
        if (users.size() == 1) {
            // An edge runs the way its first co-edge runs, so a border side with a single user is
            // FORWARD and has no partner.
            EXPECT_EQ(users[0]->getSense(), Sense::FORWARD);
            EXPECT_EQ(users[0]->getPartner(), nullptr);
            continue;
        }
        ASSERT_EQ(users.size(), 2u);
        ++pairs;
        // The side 2-3, from (1,0,0) to (0,1,0) as the first triangle runs it.
        EXPECT_TRUE(samePoint(s, Point3d(1, 0, 0)));
        EXPECT_TRUE(samePoint(e, Point3d(0, 1, 0)));
        EXPECT_EQ(users[0]->getSense(), Sense::FORWARD);
        EXPECT_EQ(users[0]->getLoop()->getFace(), faces[0]);
        // The second triangle runs the common side from (0,1,0) to (1,0,0), against the edge that
        // the first one made.
        EXPECT_EQ(users[1]->getSense(), Sense::REVERSED);
        EXPECT_EQ(users[1]->getLoop()->getFace(), faces[1]);
        EXPECT_EQ(users[0]->getPartner(), users[1]);
        EXPECT_EQ(users[1]->getPartner(), users[0]);
    }
    // Guards the loop above: without it, a build that never joined the common side would skip the
    // partner checks and still pass.
    EXPECT_EQ(pairs, 1);
    expectClosedRings(body);
    // The build keeps no reference of its own: each part is held by its
    // owners alone.
    for (const Face* face : faces) EXPECT_EQ(face->getRefCount(), 1);
    // A count of 1 also for the two partnered co-edges, so the partner link holds no reference.
    // Otherwise the pair would keep each other alive.
    for (const CoEdge* c : bodyCoEdges(body)) EXPECT_EQ(c->getRefCount(), 1);
    // An edge is held once by each co-edge that uses it, so the common side counts 2 and a border
    // side 1.
    for (const Edge* edge : bodyEdges(body))
        EXPECT_EQ(edge->getRefCount(), static_cast<int>(edge->getCoEdges().size()));
    for (const Vertex* v : bodyVertices(body)) EXPECT_EQ(v->getRefCount(), static_cast<int>(v->getParentList().size()));
}

TEST_F(BodyFromFeatureTest, SquareWithHoleGivesTwoClosedLoopsOuterFirst) {
    FeatureBody built(KelvoTest::squareWithHoleGeometry());
    ASSERT_NE(built.body, nullptr);
    const std::vector<Face*> faces = bodyFaces(built.body);
    ASSERT_EQ(faces.size(), 1u);
    const std::vector<Loop*> loops = faceLoops(faces[0]);
    ASSERT_EQ(loops.size(), 2u);
    // Seen from +z, the outer ring runs counter-clockwise and the inner one clockwise. The corners
    // are compared by index, so each ring must also begin at its first listed corner.
    const Point3d outer[] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    const Point3d inner[] = {{1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}};
    const Point3d* expected[] = {outer, inner};
    for (int l = 0; l < 2; ++l) {
        SCOPED_TRACE(l == 0 ? "outer" : "inner");
        const std::vector<CoEdge*> ring = loopCoEdges(loops[l]);
        ASSERT_EQ(ring.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(samePoint(pointOf(ring[i]->getStartVertex()), expected[l][i])) << i;
            EXPECT_EQ(ring[i]->getPartner(), nullptr);
        }
    }
    // The two rings have no corner in common: four sides and four corners each, and no side has a
    // partner.
    EXPECT_EQ(bodyEdges(built.body).size(), 8u);
    EXPECT_EQ(bodyVertices(built.body).size(), 8u);
    expectClosedRings(built.body);
}

TEST_F(BodyFromFeatureTest, CubeCornersAreSharedVerticesOnTheMeshCoordinates) {
    FeatureBody built(KelvoTest::unitCubeGeometry());
    ASSERT_NE(built.body, nullptr);
    EXPECT_EQ(bodyFaces(built.body).size(), 6u);
    const std::vector<CoEdge*> coEdges = bodyCoEdges(built.body);
    // Six faces with four sides give 24 co-edges; each side is used by two faces, which gives the
    // 12 edges expected next.
    EXPECT_EQ(coEdges.size(), 24u);
    const std::vector<Edge*> edges = bodyEdges(built.body);
    EXPECT_EQ(edges.size(), 12u);
    const std::vector<Vertex*> vertices = bodyVertices(built.body);
    ASSERT_EQ(vertices.size(), 8u);
    for (const CoEdge* c : coEdges) {
        ASSERT_NE(c->getPartner(), nullptr);
        EXPECT_EQ(c->getPartner()->getPartner(), c);
        EXPECT_EQ(c->getPartner()->getEdge(), c->getEdge());
        // Neighbouring faces with the same outward orientation run their common side in opposite
        // directions.
        EXPECT_NE(c->getPartner()->getSense(), c->getSense());
    }
    // Each corner is one vertex, reached by the three edges there, and it
    // is the mesh's own coordinate object.
    const Coordinate3dList meshPoints = built.feature->getMesh()->getCoordinates();
    // A set of pointers, so membership shows that a vertex uses the very coordinate object of the
    // mesh and not a copy with equal values.
    const std::set<const Coordinate3d*> meshSet(meshPoints.begin(), meshPoints.end());
    for (const Vertex* v : vertices) {
        const auto atVertex = std::count_if(edges.begin(), edges.end(),
                                            [v](const Edge* e) { return e->getStart() == v || e->getEnd() == v; });
        EXPECT_EQ(atVertex, 3);
        EXPECT_EQ(meshSet.count(v->getGeometry()), 1u);
    }
    expectClosedRings(built.body);
}

TEST_F(BodyFromFeatureTest, GridOfQuadsSharesEveryInnerSideAndCorner) {
    const int side = 30;
    FeatureBody built(KelvoTest::quadGridGeometry(side));
    ASSERT_NE(built.body, nullptr);
    EXPECT_EQ(bodyFaces(built.body).size(), std::size_t(side * side));
    // With 30 quads a side there are 31 rows and 31 columns of 30 sides each: 2 * 30 * 31 = 1860.
    EXPECT_EQ(bodyEdges(built.body).size(), std::size_t(2 * side * (side + 1)));
    const std::vector<Vertex*> vertices = bodyVertices(built.body);
    ASSERT_EQ(vertices.size(), std::size_t((side + 1) * (side + 1)));
    std::size_t partnered = 0;
    for (const CoEdge* c : bodyCoEdges(built.body))
        if (c->getPartner()) {
            ++partnered;
            EXPECT_EQ(c->getPartner()->getPartner(), c);
        }
    // Of 4 * 900 = 3600 co-edges, the 4 * 30 = 120 on the border have no partner, which leaves
    // 3480.
    EXPECT_EQ(partnered, std::size_t(4 * side * side - 4 * side));
    std::set<int> ids;
    for (const Vertex* v : vertices) {
        const Point3d p = pointOf(v);
        // Points are numbered row by row with 31 to a row: the corner at (2, 1) is 1000 + 31 + 2 =
        // 1033.
        EXPECT_EQ(TrackChanges::getPointID(v), 1000 + int(p.y) * (side + 1) + int(p.x));
        ids.insert(TrackChanges::getPointID(v));
    }
    // No identifier occurs twice, so no grid corner was built as two vertices.
    EXPECT_EQ(ids.size(), vertices.size());
    expectClosedRings(built.body);
}

TEST_F(BodyFromFeatureTest, IdentifiersAreStampedOnEveryVertexAndFace) {
    FeatureBody built(KelvoTest::unitCubeGeometry());
    ASSERT_NE(built.body, nullptr);
    const std::vector<Face*> faces = bodyFaces(built.body);
    ASSERT_EQ(faces.size(), 6u);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        // Polygons 201 to 206 arrive as faces in the same order, which also shows that the build
        // keeps the order of the mesh.
        EXPECT_EQ(TrackChanges::getPolygonID(faces[i]), 201 + static_cast<int>(i));
        const auto* type = dynamic_cast<SurfaceTypeAttribute*>(faces[i]->findAttribute("SurfaceType"));
        ASSERT_NE(type, nullptr);
        // The geometry sets no surface type, so the build adds one with the value 0.
        EXPECT_EQ(type->value, 0);
    }
    // Points 101..108 lie at (0,0,0) (1,0,0) (1,1,0) (0,1,0), then z = 1.
    const double corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                  {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (int i = 0; i < 8; ++i) {
        const Vertex* v = KelvoTest::vertexAt(built.body, corners[i][0], corners[i][1], corners[i][2]);
        ASSERT_NE(v, nullptr) << i;
        EXPECT_EQ(TrackChanges::getPointID(v), 101 + i);
    }
}

TEST_F(BodyFromFeatureTest, IdentifiersUnknownToTheFeatureAreMinusOne) {
    auto feature = KelvoTest::makeFeature(KelvoTest::twoTrianglesGeometry());
    ASSERT_NE(feature->getMesh(), nullptr);
    // Forget the host identifiers of point 4 (1,1,0) and of triangle 12.
    int cppPoint = -1, cppPolygon = -1;
    // Translates the host identifier to the internal one. It has to be found, or the erase below
    // would remove nothing and the test would prove nothing.
    ASSERT_EQ(feature->getCppPointId(4, cppPoint), FeatureErrorCode::Found);
    ASSERT_EQ(feature->getCppPolygonId(12, cppPolygon), FeatureErrorCode::Found);
    // Takes out the way back from internal to host identifier, the direction needed when a vertex
    // or face is stamped.
    feature->getCppToJavaPointIdMap().erase(cppPoint);
    feature->getCppToJavaPolygonIdMap().erase(cppPolygon);

    TrackChanges changes(feature.get());
    Body* body = hold(createBodyFromFeature(feature.get(), &changes));
    const std::vector<Face*> faces = bodyFaces(body);
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(TrackChanges::getPolygonID(faces[0]), 11);
    EXPECT_EQ(TrackChanges::getPolygonID(faces[1]), -1);
    // The attribute is looked up by name as well: an unknown identifier is stored as -1 and not
    // simply left out.
    ASSERT_NE(faces[1]->findAttribute("PolygonID"), nullptr);
    const Vertex* unknown = KelvoTest::vertexAt(body, 1, 1, 0);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(TrackChanges::getPointID(unknown), -1);
    ASSERT_NE(unknown->findAttribute("PointID"), nullptr);
    EXPECT_EQ(TrackChanges::getPointID(KelvoTest::vertexAt(body, 0, 0, 0)), 1);
    // The body goes here, while the feature and the change tracking it was built with still exist;
    // both are locals of this test.
    releaseHeld();
}

TEST_F(BodyFromFeatureTest, SurfaceTypeIsSharedWithThePolygonOrAddedAsZero) {
    auto feature = KelvoTest::makeFeature(KelvoTest::unitCubeGeometry());
    const PolygonList& polygons = feature->getMesh()->getPolygons();
    ASSERT_EQ(polygons.size(), 6u);
    // Polygon 0 carries its own type, polygon 1 attributes without a type,
    // the others none at all.
    auto* own = new SurfaceTypeAttribute("SurfaceType", BoundarySurfaceType(7));
    polygons[0]->addAttribute(own);
    polygons[1]->addAttribute(new IntAttribute("Storey", 3));

    TrackChanges changes(feature.get());
    KelvoTest::MaskedCapture capture;
    Body* body = hold(createBodyFromFeature(feature.get(), &changes));
    EXPECT_EQ(capture.err(), "ERROR : entity::Kelvo::Entity::addAttribute() : LINE : no attribute given\n");
    const std::vector<Face*> faces = bodyFaces(body);
    ASSERT_EQ(faces.size(), 6u);

    EXPECT_EQ(faces[0]->findAttribute("SurfaceType"), own);
    // The face takes the polygon's own attribute object and adds a reference to it. No copy is
    // made.
    EXPECT_EQ(own->getRefCount(), 2); // polygon and face
    EXPECT_EQ(faces[1]->findAttribute("SurfaceType"), nullptr);
    // Other attributes of the polygon stay behind; the face takes over none but the surface type.
    EXPECT_EQ(faces[1]->findAttribute("Storey"), nullptr);
    for (std::size_t i = 2; i < faces.size(); ++i) {
        const auto* added = dynamic_cast<SurfaceTypeAttribute*>(faces[i]->findAttribute("SurfaceType"));
        ASSERT_NE(added, nullptr) << i;
        EXPECT_EQ(added->value, 0);
        EXPECT_EQ(added->getRefCount(), 1);
        // The added type belongs to the face alone, hence its count of 1. Building a body does not
        // write to the polygons.
        EXPECT_EQ(polygons[i]->findAttribute("SurfaceType"), nullptr);
    }
    release(body);
    // With the body gone, the reference held by its face is given back and the polygon's remains.
    EXPECT_EQ(own->getRefCount(), 1);
}

TEST_F(BodyFromFeatureTest, MovingABodyVertexMovesTheMeshPoint) {
    FeatureBody built(KelvoTest::twoTrianglesGeometry());
    Vertex* v = KelvoTest::vertexAt(built.body, 1, 1, 0);
    ASSERT_NE(v, nullptr);
    // Written through the vertex's coordinate, which belongs to the mesh as well. No call passes
    // the change on, yet polygon and feature must both show it.
    v->getGeometry()->point = Point3d(2, 2, 0.5);
    const Polygon* second = built.feature->getMesh()->getPolygons()[1];
    const Coordinate3dList corners = Polygon::getCoordinates(second);
    ASSERT_EQ(corners.size(), 3u);
    EXPECT_TRUE(samePoint(corners[2]->point, Point3d(2, 2, 0.5)));
    std::vector<double> xyz;
    built.feature->getPoints(xyz);
    // The mesh was flat with whole-numbered corners, so 0.5 can come from the moved point alone.
    EXPECT_NE(std::find(xyz.begin(), xyz.end(), 0.5), xyz.end());
}

TEST_F(BodyFromFeatureTest, BodyFromMeshHasTheSameShapeWithoutIdentifiers) {
    auto feature = KelvoTest::makeFeature(KelvoTest::unitCubeGeometry());
    // Without a feature there are no host identifiers to stamp. Shape and counts match the cube
    // built through a feature, and the faces still get a surface type.
    Body* body = hold(createBodyFromMesh(feature->getMesh()));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getRefCount(), 1);
    EXPECT_EQ(bodyFaces(body).size(), 6u);
    EXPECT_EQ(bodyCoEdges(body).size(), 24u);
    EXPECT_EQ(bodyEdges(body).size(), 12u);
    EXPECT_EQ(bodyVertices(body).size(), 8u);
    for (const Face* f : bodyFaces(body)) {
        EXPECT_EQ(f->findAttribute("PolygonID"), nullptr);
        EXPECT_NE(dynamic_cast<SurfaceTypeAttribute*>(f->findAttribute("SurfaceType")), nullptr);
    }
    // The vertices have no attribute container at all, not merely one without a PointID.
    for (const Vertex* v : bodyVertices(body)) EXPECT_EQ(v->getAttributeContainer(), nullptr);
    expectClosedRings(body);
    releaseHeld();
}

TEST_F(BodyFromFeatureTest, MissingInputGivesNoBodyAndItsMessage) {
    auto cube = KelvoTest::makeFeature(KelvoTest::unitCubeGeometry());
    TrackChanges cubeChanges(cube.get());
    HalvorFeature noMesh("no mesh");
    const KelvoTest::FeatureGeometry none;
    std::unique_ptr<HalvorFeature> empty;
    {
        // The block ends this capture before the cases start theirs, so the mesh's warning cannot
        // mix with the messages compared below.
        KelvoTest::MaskedCapture quiet; // the mesh's own warning
        empty = KelvoTest::makeFeature(none, "empty");
    }
    ASSERT_NE(empty->getMesh(), nullptr);
    ASSERT_TRUE(empty->getMesh()->getPolygons().empty());

    const std::string feature = "ERROR : brepobject_create::Kelvo::createBodyFromFeature() : LINE : ";
    const std::string mesh = "ERROR : brepobject_create::Kelvo::createBodyFromMesh() : LINE : ";
    struct Case {
        const char* name;
        HalvorFeature* feature;
        TrackChanges* changes;
        // Chooses the function under test: true passes `mesh` to createBodyFromMesh, false passes
        // `feature` and `changes` to createBodyFromFeature. The fields of the other call are
        // ignored.
        bool fromMesh;
        TSMeshSurfaceNs* mesh;
        std::string err;
    };
    const Case cases[] = {
        {"no feature", nullptr, &cubeChanges, false, nullptr, feature + "no feature given\n"},
        {"feature without mesh", &noMesh, &cubeChanges, false, nullptr, feature + "feature has no mesh: no mesh\n"},
        {"no tracking", cube.get(), nullptr, false, nullptr, feature + "no change tracking given\n"},
        {"empty mesh", empty.get(), &cubeChanges, false, nullptr,
         "WARNING : brepobject_create::Kelvo::createBodyFromFeature() : LINE : mesh has no polygons, no body built\n"},
        {"no mesh given", nullptr, nullptr, true, nullptr, mesh + "no mesh given\n"},
        {"empty mesh given", nullptr, nullptr, true, empty->getMesh(),
         "WARNING : brepobject_create::Kelvo::createBodyFromMesh() : LINE : mesh has no polygons, no body built\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelvoTest::MaskedCapture capture;
        const Body* body = c.fromMesh ? createBodyFromMesh(c.mesh) : createBodyFromFeature(c.feature, c.changes);
        EXPECT_EQ(body, nullptr);
        // An input that is absent is an ERROR, a mesh without polygons a WARNING. The result is
        // null either way, so the message is what tells them apart.
        EXPECT_EQ(capture.err(), c.err);
        EXPECT_EQ(capture.out(), "");
    }
}

TEST_F(BodyFromFeatureTest, UnusablePolygonStopsTheBuildAndLeavesNothing) {
    const std::string prefix = "ERROR : brepobject_create::Kelvo::createBodyFromFeature() : LINE : ";
    struct Case {
        const char* name;
        // Makes the unusable polygon from three corners. Lambdas without captures convert to this
        // plain function pointer.
        Polygon* (*make)(const Coordinate3dList& corners);
        std::string err;
    };
    const Case cases[] = {
        {"plain shared-coordinate polygon",
         [](const Coordinate3dList& c) -> Polygon* { return new PolygonNs(c); },
         prefix + "polygon is not a TSPolygonNs: PolygonNs_N\n"},
        {"building polygon without half-edges",
         [](const Coordinate3dList&) -> Polygon* { return new TSPolygonNs(std::vector<HalfEdgeList>{}); },
         prefix + "polygon has an empty ring: TSPolygonNs_N\n"},
        {"hole with a side without coordinates",
         [](const Coordinate3dList& c) -> Polygon* {
             // The outer ring is a sound, connected triangle, so the build gets past it and stops
             // at the hole, whose one half-edge has neither start nor end.
             HalfEdgeList outer = {new HalfEdge(c[0], c[1]), new HalfEdge(c[1], c[2]), new HalfEdge(c[2], c[0])};
             Polygon::connect(outer);
             return new TSPolygonNs(std::vector<HalfEdgeList>{outer, {new HalfEdge(nullptr, nullptr)}});
         },
         prefix + "half-edge without start or end coordinate in polygon TSPolygonNs_N\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh cube for each case, because the polygon added below changes the mesh.
        auto feature = KelvoTest::makeFeature(KelvoTest::unitCubeGeometry());
        TSMeshSurfaceNs* mesh = feature->getMesh();
        // After the six cube polygons, so the build has made faces.
        Coordinate3dList corners = mesh->getCoordinates();
        // Keeps two corners of the cube and adds a new point, so the extra polygon touches
        // vertices that the build has already made.
        corners.resize(2);
        corners.push_back(hold(new Coordinate3d(5, 5, 5)));
        {
            KelvoTest::MaskedCapture quiet; // the half-edge's own "no pStart given"
            mesh->addPolygons({c.make(corners)});
        }
        TrackChanges changes(feature.get());
        KelvoTest::MaskedCapture capture;
        EXPECT_EQ(createBodyFromFeature(feature.get(), &changes), nullptr);
        // The name in the message ends in a running instance number, which depends on what was
        // created before; it is masked to N.
        EXPECT_EQ(KelvoTest::maskInstanceNumbers(capture.err()), c.err);
        // None of these counts can be negative, so a sum of 0 means that each is 0: the parts made
        // for the six cube faces are gone as well.
        EXPECT_EQ(Face::liveCount + CoEdge::liveCount + Vertex::liveCount + ParCurve::liveCount, 0);
    }
}

TEST_F(BodyFromFeatureTest, ParameterCurveIsTheModelSpaceLineAndReplacesTheOldOne) {
    auto* a = new Vertex(Point3d(1, 2, 0));
    auto* b = new Vertex(Point3d(1, 2, 5)); // a vertical wall side
    auto* c = new Vertex(Point3d(4, 6, 1));
    // Both edges meet at `b`. From here on the vertices live through their edges, and the edges
    // through the held co-edges.
    Edge* vertical = KelvoTest::makeStraightEdge(a, b);
    Edge* slanted = KelvoTest::makeStraightEdge(b, c);
    CoEdge* up = hold(new CoEdge(vertical, Sense::FORWARD));
    CoEdge* back = hold(new CoEdge(slanted, Sense::REVERSED));

    struct Case {
        const char* name;
        CoEdge* coEdge;
        // Expected ends of the curve. `up` rises from z = 0 to z = 5 above (1, 2), so both ends
        // fall together. `back` uses the edge from `b` to `c` in reverse and so starts at (4, 6).
        Point2d from, to;
    };
    const Case cases[] = {
        {"vertical side: a degenerate line", up, {1, 2}, {1, 2}},
        {"reversed: from the edge's end", back, {4, 6}, {1, 2}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        setGeometryForCoEdge(k.coEdge);
        ParCurve* first = k.coEdge->getParCurve();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->getRefCount(), 1);
        EXPECT_FALSE(first->isReversed());
        ASSERT_NE(first->getParCurve(), nullptr);
        const GmNurbsCurve2d& line = first->getParCurve()->getCurve();
        // The curve must be valid even where both poles coincide, as for the vertical side.
        EXPECT_TRUE(line.isValid());
        ASSERT_EQ(line.getControlPoints().size(), 2u);
        EXPECT_EQ(line.getControlPoints()[0].x, k.from.x);
        EXPECT_EQ(line.getControlPoints()[0].y, k.from.y);
        EXPECT_EQ(line.getControlPoints()[1].x, k.to.x);
        EXPECT_EQ(line.getControlPoints()[1].y, k.to.y);

        // The second call makes one curve and drops one, so the count is unchanged while the
        // co-edge points at a different object.
        const int parCurves = ParCurve::liveCount;
        setGeometryForCoEdge(k.coEdge);
        EXPECT_NE(k.coEdge->getParCurve(), first);
        EXPECT_EQ(ParCurve::liveCount, parCurves); // the old one is gone
    }
    releaseHeld();
}

TEST_F(BodyFromFeatureTest, CoEdgeWithoutUsableEdgeKeepsItsCurve) {
    auto* a = new Vertex(Point3d(0, 0, 0));
    auto* b = new Vertex(Point3d(1, 0, 0));
    Edge* edge = KelvoTest::makeStraightEdge(a, b);
    // With an unknown sense, neither end of the edge can be named as the start, although both
    // vertices are there.
    CoEdge* unknown = hold(new CoEdge(edge, Sense::UNKNOWN));
    // An edge whose end vertex has lost its point.
    auto* pointless = new Edge(new Straight(GmStraight(Point3d(0, 0, 0), Point3d(0, 1, 0))), Sense::FORWARD,
                               new Vertex(Point3d(0, 0, 0)), new Vertex(static_cast<Coordinate3d*>(nullptr)));
    CoEdge* noEnd = hold(new CoEdge(pointless, Sense::FORWARD));
    auto* old = new ParCurve(new NurbsCurve2d(GmNurbsCurve2d(Point2d(0, 0), Point2d(1, 1))), false);
    // Gives the co-edge a curve to lose: the failed call must leave this very object in place.
    unknown->setParCurve(old);

    const std::string warning =
        "WARNING : brepobject_create::Kelvo::setGeometryForCoEdge() : LINE : start or end vertex for coedge is "
        "missing \n";
    // The cast is needed because the elements of the list must all have one type. A null co-edge
    // gives the same warning as one without usable ends.
    for (CoEdge* c : {unknown, noEnd, static_cast<CoEdge*>(nullptr)}) {
        KelvoTest::MaskedCapture capture;
        // Null for `noEnd`, which never had a curve, so that case shows that no partial curve is
        // set either.
        ParCurve* before = c ? c->getParCurve() : nullptr;
        setGeometryForCoEdge(c);
        EXPECT_EQ(capture.err(), warning);
        if (c) {
            EXPECT_EQ(c->getParCurve(), before);
        }
    }
    EXPECT_EQ(unknown->getParCurve(), old);
    releaseHeld();
}

TEST_F(BodyFromFeatureTest, FindVertexForCoordinateFindsTheFirstOnThatVeryObject) {
    auto* shared = hold(new Coordinate3d(1, 1, 1));
    auto* twin = hold(new Coordinate3d(1, 1, 1)); // equal point, other object
    Vertex* first = hold(new Vertex(shared));
    Vertex* second = hold(new Vertex(shared));
    Vertex* other = hold(new Vertex(Point3d(0, 0, 0)));
    // The null entry stands before the match, so the search has to step over it. `first` and
    // `second` share the coordinate, and the earlier one wins.
    const std::vector<Vertex*> list = {other, nullptr, first, second};
    EXPECT_EQ(findVertexForCoordinate(list, shared), first);
    // Equal values are not enough, since the search compares the coordinate's address; a point
    // that merely lies at the same place finds nothing.
    EXPECT_EQ(findVertexForCoordinate(list, twin), nullptr);
    EXPECT_EQ(findVertexForCoordinate({}, shared), nullptr);
    releaseHeld();
}

} // namespace
