/*
 * Tests building a feature's mesh from flat arrays and translating point and polygon ids between
 * host and kernel. In the stream, -1 opens a polygon and -2 a further ring of it, each followed by
 * host point ids. Some tests call the static builder with the feature's four id maps and handle
 * the mesh themselves; others use makeFeature or setGeometry and ask the feature afterwards.
 * Failed builds are checked for a null mesh, their error text and, where the maps are at hand,
 * that these are empty.
 */
#include "cityfeaturefixtures.h"
#include "coordinate3d.h"
#include "halfedge.h"
#include "halvorfeature.h"
#include "tsmeshsurfacens.h"
#include "tspolygonns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Kelvo;
using KelvoTest::FeatureGeometry;

namespace {

class HalvorFeatureTest : public KelvoTest::CityFeatureTest {};

// Captured output is compared whole with this prefix, a message and one newline, so an additional
// error line fails the test as well.
const std::string kPrefix = "  ERROR : halvorfeature::Kelvo::HalvorFeature::buildMeshSurface() : LINE : ";

// Looks at both directions for points and for polygons, since an entry left in one map would still
// translate an id of a mesh that does not exist.
bool mapsEmpty(HalvorFeature& f) {
    return f.getJavaToCppPointIdMap().empty() && f.getCppToJavaPointIdMap().empty() &&
           f.getJavaToCppPolygonIdMap().empty() && f.getCppToJavaPolygonIdMap().empty();
}

TEST_F(HalvorFeatureTest, MalformedInputFailsWithItsMessageAndLeavesNothing) {
    // Four points with ids 1 to 4 and two triangles, 1 2 3 and 3 2 4; the cases replace the stream
    // and polygon ids and shorten the other two arrays.
    const FeatureGeometry tri = KelvoTest::twoTrianglesGeometry();
    struct Case {
        const char* name;
        std::vector<int> stream;
        std::vector<int> polygonIds;
        std::size_t pointIdCount; // of tri's four
        std::size_t coordinateCount; // of tri's twelve
        std::string message;
    };
    // Several cases fail late on purpose. In -1 1 2 3 -1 3 2 4 -1 4 1, the first two triangles
    // already share side 2-3 as partners when the third polygon turns out to have two points, so
    // linked half-edges have to be undone too.
    const Case cases[] = {
        {"no leading -1", {1, 2, 3}, {11}, 4, 12, "Polygons should be devided by a \"-1\", but I got a 1 at place 0"},
        {"ring of two points", {-1, 1, 2}, {11}, 4, 12, "Not enough points for polygon loop."},
        {"stream ending with -1", {-1, 1, 2, 3, -1}, {11, 12}, 4, 12, "Not enough points for polygon loop."},
        {"empty ring between holes", {-1, 1, 2, 3, -2, -2, 4, 2, 1}, {11}, 4, 12, "Not enough points for polygon loop."},
        {"unknown point id", {-1, 1, 2, 9}, {11}, 4, 12, "Undefined point id: 9"},
        {"unknown point in a second polygon, after partnering", {-1, 1, 2, 3, -1, 3, 2, 9}, {11, 12}, 4, 12,
         "Undefined point id: 9"},
        {"third polygon failing after two partnered ones", {-1, 1, 2, 3, -1, 3, 2, 4, -1, 4, 1}, {11, 12, 13}, 4, 12,
         "Not enough points for polygon loop."},
        {"bad ring after a partnered one", {-1, 1, 2, 3, -1, 3, 2, 4, -2, 1, 4}, {11, 12}, 4, 12,
         "Not enough points for polygon loop."},
        {"fewer point ids than points", {-1, 1, 2, 3}, {11}, 3, 12, "Not enough point ids: 3 for 4 points"},
        {"fewer polygon ids than polygons", {-1, 1, 2, 3, -1, 3, 2, 4}, {11}, 4, 12,
         "Not enough polygon ids: 1 for 2 polygons"},
        {"coordinates not in triples", {-1, 1, 2, 3}, {11}, 4, 11, "Number of coordinates is not a multiple of 3: 11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the feature exists and compared after the inner block has destroyed it, so
        // a difference comes from objects the build left behind.
        KelvoTest::LiveCounts before;
        {
            HalvorFeature feature("f");
            // Entries of an earlier build go as well.
            feature.getJavaToCppPointIdMap()[77] = 1;
            feature.getCppToJavaPolygonIdMap()[78] = 2;
            KelvoTest::MaskedCapture capture;
            // The error returns leave the builder early; the process-wide indent level must be
            // back at this value all the same.
            const int level = indentLevel;
            // Lengths are passed apart from the pointers, so a case can announce 3 point ids or 11
            // coordinates while the arrays behind them stay complete.
            TSMeshSurfaceNs* mesh = HalvorFeature::buildMeshSurface(
                tri.coordinates.data(), static_cast<int>(c.coordinateCount), tri.pointIds.data(),
                static_cast<int>(c.pointIdCount), c.stream.data(), static_cast<int>(c.stream.size()),
                c.polygonIds.data(), static_cast<int>(c.polygonIds.size()), feature.getJavaToCppPointIdMap(),
                feature.getCppToJavaPointIdMap(), feature.getJavaToCppPolygonIdMap(),
                feature.getCppToJavaPolygonIdMap());
            EXPECT_EQ(mesh, nullptr);
            EXPECT_EQ(indentLevel, level);
            EXPECT_EQ(capture.err(), kPrefix + c.message + "\n");
            EXPECT_TRUE(mapsEmpty(feature));
        }
        EXPECT_EQ(before.changes(), "");
    }
}

TEST_F(HalvorFeatureTest, BuildOverKeptMapsMissesPointsOfTheEarlierBuild) {
    // The static builder keeps earlier entries; the local point map does not.
    HalvorFeature feature("f");
    TSMeshSurfaceNs* first = KelvoTest::buildMesh(KelvoTest::twoTrianglesGeometry(), feature);
    ASSERT_NE(first, nullptr);
    // The static builder hands back a mesh that the feature does not hold; this reference keeps it
    // alive until the unref at the end.
    first->ref();
    // Has to be read before the second build, whose failure empties the map.
    const int oldKernelId = feature.getJavaToCppPointIdMap().at(4);
    FeatureGeometry g = KelvoTest::twoTrianglesGeometry();
    // The stream still names point 4, which the arrays no longer have. The kept map translates 4
    // to the first build's kernel id, so the build gets past the host id check and fails on the
    // kernel id instead of reporting an undefined point id.
    g.pointIds = {1, 2, 3, 5};
    KelvoTest::MaskedCapture capture;
    EXPECT_EQ(KelvoTest::buildMesh(g, feature), nullptr);
    EXPECT_EQ(capture.err(), kPrefix + "Coordinate3d not found(id): " + std::to_string(oldKernelId) + "\n");
    EXPECT_TRUE(mapsEmpty(feature));
    first->unref();
}

TEST_F(HalvorFeatureTest, TwoPolygonsOfOneStreamArePartnersAcrossTheirSharedSide) {
    auto feature = KelvoTest::makeFeature(KelvoTest::twoTrianglesGeometry());
    ASSERT_NE(feature->getMesh(), nullptr);
    int id = -1;
    ASSERT_EQ(feature->getCppPolygonId(11, id), FeatureErrorCode::Found);
    const PolygonList& polygons = feature->getMesh()->getPolygons();
    ASSERT_EQ(polygons.size(), 2u);
    auto* first = dynamic_cast<TSPolygonNs*>(polygons[0]);
    auto* second = dynamic_cast<TSPolygonNs*>(polygons[1]);
    ASSERT_TRUE(first && second);
    // Polygons stand in stream order, so the first one carries host id 11.
    EXPECT_EQ(first->getIdent(), id);

    // Corners 1, 2, 3: next links 1->2, 2->3, 3->1; side 2-3 pairs with 3-2.
    HalfEdgeList sides = first->getHalfEdges();
    ASSERT_EQ(sides.size(), 3u);
    // The remainder closes the ring: side 2 is followed by side 0.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sides[i]->getNext(), sides[(i + 1) % 3]);
    HalfEdge* side23 = sides[1];
    // The second triangle runs 3 2 4, so its half-edge 0 goes from 3 to 2, against half-edge 1 of
    // the first, which goes from 2 to 3.
    HalfEdge* side32 = second->getHalfEdges()[0];
    EXPECT_EQ(side23->getPartner(), side32);
    EXPECT_EQ(side32->getPartner(), side23);
    EXPECT_EQ(side23->getStart(), side32->getEnd());
    EXPECT_EQ(first->getSideNeighbour(side23), second);
    // Side 1-2 belongs to the first triangle alone, and a border side has no partner.
    EXPECT_EQ(sides[0]->getPartner(), nullptr);

    int kernelPoint = -1, javaPoint = -1;
    ASSERT_EQ(feature->getCppPointId(2, kernelPoint), FeatureErrorCode::Found);
    // The host id leads to the kernel id of the very corner the half-edge starts at, and the next
    // look-up leads back to 2.
    EXPECT_EQ(side23->getStart()->getIdent(), kernelPoint);
    EXPECT_EQ(feature->getJavaPointId(kernelPoint, javaPoint), FeatureErrorCode::Found);
    EXPECT_EQ(javaPoint, 2);
}

TEST_F(HalvorFeatureTest, EmptyStreamGivesEmptyMeshWithItsWarning) {
    FeatureGeometry g = KelvoTest::twoTrianglesGeometry();
    g.stream.clear();
    g.polygonIds.clear();
    KelvoTest::MaskedCapture capture;
    auto feature = KelvoTest::makeFeature(g);
    ASSERT_NE(feature->getMesh(), nullptr);
    EXPECT_TRUE(feature->getMesh()->getPolygons().empty());
    EXPECT_EQ(capture.err(),
              "  WARNING : tsmeshsurfacens::Kelvo::TSMeshSurfaceNs::TSMeshSurfaceNs() : LINE : No polygons given\n");
    // Points enter the id maps from the point arrays, so they are found even though no polygon
    // uses them.
    int id = -1;
    EXPECT_EQ(feature->getCppPointId(4, id), FeatureErrorCode::Found);
}

TEST_F(HalvorFeatureTest, RepeatedPointIdMapsToTheLaterPoint) {
    FeatureGeometry g = KelvoTest::twoTrianglesGeometry();
    // The host ids are now 1 2 3 4 2, with the second 2 at (5, 5, 5); the stream's 2 must mean
    // that one.
    g.coordinates.insert(g.coordinates.end(), {5, 5, 5});
    g.pointIds.push_back(2); // a second point 2
    auto feature = KelvoTest::makeFeature(g);
    ASSERT_NE(feature->getMesh(), nullptr);
    int kernelId = -1, javaId = -1;
    ASSERT_EQ(feature->getCppPointId(2, kernelId), FeatureErrorCode::Found);
    const HalfEdge* side12 = feature->getMesh()->getPolygons()[0]->getHalfEdges()[0];
    EXPECT_EQ(side12->getEnd()->getIdent(), kernelId);
    // The x value tells the two apart without relying on ids, as 5 occurs at the added point.
    EXPECT_EQ(side12->getEnd()->point.x, 5);
    EXPECT_EQ(feature->getJavaPointId(kernelId, javaId), FeatureErrorCode::Found);
    EXPECT_EQ(javaId, 2);
    // The earlier point 2 is still known by its kernel id.
    int earlier = -1;
    ASSERT_EQ(feature->getCppPointId(1, earlier), FeatureErrorCode::Found);
    // Kernel ids follow the order of the point array, so the one after point 1 is the earlier
    // point 2. Both kernel ids lead back to host id 2, while host id 2 leads to the later one.
    EXPECT_EQ(feature->getJavaPointId(earlier + 1, javaId), FeatureErrorCode::Found);
    EXPECT_EQ(javaId, 2);
}

TEST_F(HalvorFeatureTest, LookUpsAnswerNoMeshUnknownOrFound) {
    // Two separate statements fix the order of construction, on which the identifier check below
    // depends.
    auto fresh = std::make_unique<HalvorFeature>("a");
    auto next = std::make_unique<HalvorFeature>("b");
    EXPECT_EQ(next->getIdent(), fresh->getIdent() + 1);
    EXPECT_EQ(fresh->getRunIndex(), -1);
    EXPECT_EQ(fresh->getLod(), -1);
    EXPECT_EQ(fresh->getGeometryInfo(), -1);
    // A value no look-up would leave behind: finding -1 afterwards shows that a failed look-up
    // writes its output too.
    int v = 42;
    EXPECT_EQ(fresh->getCppPointId(7, v), FeatureErrorCode::NoMesh);
    EXPECT_EQ(v, -1);

    FeatureGeometry g = KelvoTest::twoTrianglesGeometry();
    g.pointIds = {10, 11, 12, 13};
    g.stream = {-1, 10, 11, 12};
    g.polygonIds = {5};
    // The counts are those of the arrays: 12 coordinates for 4 points, 4 stream entries and 1
    // polygon id. Point 13 is given but not used.
    ASSERT_TRUE(fresh->setGeometry(9, g.coordinates.data(), 12, g.pointIds.data(), 4, g.stream.data(), 4,
                                   g.polygonIds.data(), 1));
    EXPECT_EQ(fresh->getGeometryInfo(), 9);
    // The one reference is the feature's own; asking for the mesh adds none.
    EXPECT_EQ(fresh->getMesh()->getRefCount(), 1);
    int first = -1, java = -1;
    EXPECT_EQ(fresh->getCppPointId(10, first), FeatureErrorCode::Found);
    EXPECT_EQ(fresh->getJavaPointId(first, java), FeatureErrorCode::Found);
    EXPECT_EQ(java, 10);
    v = 42;
    EXPECT_EQ(fresh->getCppPointId(99, v), FeatureErrorCode::UnknownId);
    EXPECT_EQ(v, -1);
    // A point's kernel id is unknown among the polygons, because the two kinds have maps of their
    // own.
    EXPECT_EQ(fresh->getJavaPolygonId(first, v), FeatureErrorCode::UnknownId);

    // A failed build leaves no mesh: every look-up answers NoMesh.
    g.stream = {-1, 10, 11};
    KelvoTest::MaskedCapture capture;
    EXPECT_FALSE(fresh->setGeometry(1, g.coordinates.data(), 12, g.pointIds.data(), 4, g.stream.data(), 3,
                                    g.polygonIds.data(), 1));
    EXPECT_EQ(fresh->getMesh(), nullptr);
    EXPECT_EQ(fresh->getCppPointId(10, v), FeatureErrorCode::NoMesh);
    EXPECT_EQ(fresh->getCppPolygonId(5, v), FeatureErrorCode::NoMesh);
}

TEST_F(HalvorFeatureTest, SecondGeometryFreesTheFirstMeshAndItsIds) {
    auto feature = KelvoTest::makeFeature(KelvoTest::unitCubeGeometry());
    ASSERT_NE(feature->getMesh(), nullptr);
    int oldPoint = -1, oldPolygon = -1, v = -1;
    // The cube's kernel ids have to be fetched now; after the second geometry the host ids no
    // longer lead to them.
    ASSERT_EQ(feature->getCppPointId(101, oldPoint), FeatureErrorCode::Found);
    ASSERT_EQ(feature->getCppPolygonId(201, oldPolygon), FeatureErrorCode::Found);
    // Counted while the cube is alive, so an unchanged number after the next call means one mesh
    // freed and one built.
    const int meshesAlive = TSMeshSurfaceNs::liveCount;
    const int pointsAlive = Coordinate3d::liveCount;

    FeatureGeometry g = KelvoTest::twoTrianglesGeometry();
    ASSERT_TRUE(feature->setGeometry(0, g.coordinates.data(), 12, g.pointIds.data(), 4, g.stream.data(), 8,
                                     g.polygonIds.data(), 2));
    EXPECT_EQ(TSMeshSurfaceNs::liveCount, meshesAlive);
    // The cube's 8 corners go and the 4 points of the two triangles come.
    EXPECT_EQ(Coordinate3d::liveCount, pointsAlive - 8 + 4);
    EXPECT_EQ(feature->getJavaPointId(oldPoint, v), FeatureErrorCode::UnknownId);
    EXPECT_EQ(feature->getJavaPolygonId(oldPolygon, v), FeatureErrorCode::UnknownId);
    EXPECT_EQ(feature->getCppPointId(101, v), FeatureErrorCode::UnknownId);

    // A host point of the first geometry only is unknown to a third one.
    g.stream = {-1, 1, 2, 101};
    g.polygonIds = {11};
    KelvoTest::MaskedCapture capture;
    EXPECT_FALSE(feature->setGeometry(0, g.coordinates.data(), 12, g.pointIds.data(), 4, g.stream.data(), 4,
                                      g.polygonIds.data(), 1));
    // setGeometry starts from empty maps, so 101 is rejected as a host id; the static builder over
    // kept maps would have translated it first.
    EXPECT_EQ(capture.err(), kPrefix + "Undefined point id: 101\n");
}

TEST_F(HalvorFeatureTest, CubeBuildsSixPartneredQuads) {
    auto feature = KelvoTest::makeFeature(KelvoTest::unitCubeGeometry(), "cube");
    ASSERT_NE(feature->getMesh(), nullptr);
    EXPECT_EQ(feature->getName(), "cube");
    ASSERT_EQ(feature->getMesh()->getPolygons().size(), 6u);
    // Six quads have 24 half-edges; in a closed cube they form 12 pairs, one for each edge, so a
    // missing partner means an open side.
    for (Polygon* p : feature->getMesh()->getPolygons())
        for (HalfEdge* h : p->getHalfEdges()) {
            ASSERT_NE(h->getPartner(), nullptr);
            EXPECT_EQ(h->getPartner()->getPartner(), h); // a closed cube: pairs only
            EXPECT_EQ(h->getPartner()->getStart(), h->getEnd());
        }
}

TEST(EscapeControlCharacters, WritesControlCharactersAsEscapes) {
    struct Case {
        std::string in, out;
    };
    // The embedded NUL needs the explicit length 3, since a plain literal would end at the x. Byte
    // 0x7f is escaped like those below 0x20, while the bytes of a UTF-8 letter, 0x80 and above,
    // pass unchanged.
    const Case cases[] = {
        {"Building_12", "Building_12"},
        {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {std::string("x\0y", 3), "x\\x00y"},
        {"\x1b[31m\x7f", "\\x1b[31m\\x7f"},
        {"H\xc3\xa4user", "H\xc3\xa4user"}, // UTF-8 stays
    };
    for (const Case& c : cases) EXPECT_EQ(escapeControlCharacters(c.in), c.out);
}

} // namespace

namespace {

TEST_F(HalvorFeatureTest, PointsComeBackInPointOrder) {
    // Starts with an entry so that the check below shows the vector being emptied when there is no
    // mesh.
    std::vector<double> xyz{1.0};
    HalvorFeature empty("none");
    EXPECT_EQ(empty.getPoints(xyz), FeatureErrorCode::NoMesh);
    EXPECT_TRUE(xyz.empty());

    const FeatureGeometry cube = KelvoTest::unitCubeGeometry();
    auto feature = KelvoTest::makeFeature(cube);
    ASSERT_EQ(feature->getPoints(xyz), FeatureErrorCode::Found);
    // Compared exactly: the doubles must come back unchanged and in the order of the input array.
    EXPECT_EQ(xyz, cube.coordinates);

    const FeatureGeometry holed = KelvoTest::squareWithHoleGeometry();
    auto withHole = KelvoTest::makeFeature(holed);
    ASSERT_EQ(withHole->getPoints(xyz), FeatureErrorCode::Found);
    EXPECT_EQ(xyz, holed.coordinates) << "inner-ring corners are points too";

    // Points that no polygon uses come back in their place; the polygons'
    // coordinates, from which new point identifiers are counted, still leave
    // them out.
    FeatureGeometry spare = KelvoTest::twoTrianglesGeometry();
    // Adds an unused point at each end, making the host ids 999 1 2 3 4 0, so a missing point at
    // the front or the back would show.
    spare.coordinates.insert(spare.coordinates.begin(), {7, 8, 9});
    spare.pointIds.insert(spare.pointIds.begin(), 999);
    spare.coordinates.insert(spare.coordinates.end(), {5, 5, 5});
    spare.pointIds.push_back(0);
    auto withSpare = KelvoTest::makeFeature(spare);
    ASSERT_NE(withSpare->getMesh(), nullptr);
    ASSERT_EQ(withSpare->getPoints(xyz), FeatureErrorCode::Found);
    EXPECT_EQ(xyz, spare.coordinates);
    // Finds the largest host id among the corners the polygons use. It must be 4; if the unused
    // points were among them, 999 would win.
    int largest = -1;
    for (const Coordinate3d* c : withSpare->getMesh()->getCoordinates()) {
        int javaId = -1;
        ASSERT_EQ(withSpare->getJavaPointId(c->getIdent(), javaId), FeatureErrorCode::Found);
        largest = std::max(largest, javaId);
    }
    EXPECT_EQ(withSpare->getMesh()->getCoordinates().size(), 4u);
    EXPECT_EQ(largest, 4);
}

} // namespace
