#include "coordinate3d.h"
#include "geometry.h"
#include "kelvokerneltypes.h"
#include "kelvolivecounts.h"
#include "kelvolog.h"
#include "kelvotestsupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace Kelvo;
using KelvoTest::maskVolatile;

namespace {

// Stand-ins carrying the half-edge and polygon types, so the parent walk is
// tested before those classes exist.
template <Type& T>
struct Typed : Geometry {
    // T is bound by reference, so its value is read on each call, after initTypes has run in
    // SetUp.
    Type getType() const override { return T; }
    bool isOfType(Type t) const override { return T.isDerivedFrom(t); }
};
using FakeHalfEdge = Typed<KernelType::HalfEdge>;
using FakePolygon = Typed<KernelType::Polygon>;

// Keeps the global indent from leaking between tests, including from the loop that leaves it at
// 102.
class Coordinate3dTest : public KelvoTest::LeakCheckedTest {
protected:
    void SetUp() override {
        initTypes();
        LeakCheckedTest::SetUp();
        saved = indentLevel;
        indentLevel = 0;
    }
    void TearDown() override {
        indentLevel = saved;
        LeakCheckedTest::TearDown();
    }
    int saved = 0;
};

TEST_F(Coordinate3dTest, RegisteredUnderGeometry) {
    Coordinate3d c(1, 2, 3);
    EXPECT_STREQ(c.getType().getName(), "Coordinate3d");
    EXPECT_TRUE(c.isOfType(Geometry::classType));
    EXPECT_TRUE(c.isOfType(Entity::classType));
    EXPECT_FALSE(c.isOfType(KernelType::Topology));
    EXPECT_EQ(c.getLabelPoint().z, 3);
}

TEST_F(Coordinate3dTest, PrintBlocks) {
    // The z value of 1e-11 is expected to print as 0.
    Coordinate3d c(Point3d(1.5, -2, 1e-11));
    std::ostringstream os;
    c.print(os);
    EXPECT_EQ(maskVolatile(os.str()), "Coordinate3d_N : ADDR : 0 {\n  - point = ( 1.5, -2, 0)\n}");

    Geometry g;
    // Covers no padding, normal padding and a level above 100, where the expected text has no
    // padding at all. The level must be unchanged after each print.
    for (int level : {0, 4, 102}) {
        SCOPED_TRACE(level);
        indentLevel = level;
        std::ostringstream gs;
        g.print(gs);
        const std::string pad(level <= 100 ? level : 0, ' ');
        EXPECT_EQ(maskVolatile(gs.str()), pad + "Geometry_N : ADDR : 0 {\n" + pad + "}");
        EXPECT_EQ(indentLevel, level);
    }
}

TEST_F(Coordinate3dTest, CopyIsANewUnlinkedPointWhateverTheFlag) {
    Coordinate3d* source = new Coordinate3d(1, 2, 3);
    // Gives the source a parent and a count of 1, so the checks can tell that the copy takes over
    // neither.
    FakeHalfEdge* owner = new FakeHalfEdge();
    owner->ref();
    owner->addChild(source);
    for (bool deep : {false, true}) {
        SCOPED_TRACE(deep);
        auto* copy = dynamic_cast<Coordinate3d*>(source->copy(deep));
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, source);
        EXPECT_NE(copy->getIdent(), source->getIdent());
        EXPECT_EQ(copy->point.x, 1);
        EXPECT_EQ(copy->point.y, 2);
        EXPECT_EQ(copy->point.z, 3);
        EXPECT_EQ(copy->getRefCount(), 0);
        EXPECT_TRUE(copy->getParentList().empty());
        EXPECT_EQ(copy->getAttributeContainer(), nullptr);
        // A copy starts without an owner, so it is deleted directly.
        delete copy;
    }
    // Frees the source as well, since the link from owner was its only reference.
    owner->unref();
}

TEST_F(Coordinate3dTest, InventorNodesTakeSuccessiveCounters) {
    Coordinate3d a(1, 2, 3), b(0.5, 0, -1);
    std::ostringstream os;
    // Read before writing, because each write uses the current value and moves it on by one: a
    // gets first and b gets first + 1.
    const int first = inventorDefCounter;
    EXPECT_TRUE(a.writeToInventor(os));
    EXPECT_TRUE(b.writeToInventor(os));
    const std::string body = "Coordinate3 {\npoint [\n";
    const std::string tail = "]\n}\nPointSet {\nstartIndex 0\nnumPoints 1\n}\n}\n";
    EXPECT_EQ(os.str(), "DEF Coordinate3d_" + std::to_string(a.getIdent()) + "+" + std::to_string(first) +
                            " Separator {\n" + body + "1 2 3,\n" + tail + "DEF Coordinate3d_" +
                            std::to_string(b.getIdent()) + "+" + std::to_string(first + 1) +
                            " Separator {\n" + body + "0.5 0 -1,\n" + tail);
}

TEST_F(Coordinate3dTest, PolygonsThroughHalfEdgesOnceInCreationOrder) {
    // Creation order decides the result, so these two lines must not be swapped.
    FakePolygon* older = new FakePolygon();
    FakePolygon* newer = new FakePolygon();
    older->ref();
    newer->ref();
    Coordinate3d* shared = new Coordinate3d(0, 0, 0);
    Coordinate3d* lonely = new Coordinate3d(1, 0, 0);
    lonely->ref();
    EXPECT_TRUE(lonely->getPolygons<FakePolygon>().empty());

    // The newer polygon reaches the point first; two half-edges of the older
    // one end and start there; a free half-edge and a non-half-edge owner
    // add nothing.
    auto* h1 = new FakeHalfEdge();
    auto* h2 = new FakeHalfEdge();
    auto* h3 = new FakeHalfEdge();
    // From here the shared point gains the parents h1, h2, h3, freeEdge and directOwner. Following
    // them in that order meets newer, then older twice.
    newer->addChild(h1);
    older->addChild(h2);
    older->addChild(h3);
    h1->addChild(shared);
    h2->addChild(shared);
    h3->addChild(shared);
    FakeHalfEdge* freeEdge = new FakeHalfEdge();
    freeEdge->ref();
    freeEdge->addChild(shared);
    FakePolygon* directOwner = new FakePolygon();
    directOwner->ref();
    directOwner->addChild(shared);

    // Older comes first despite being met second, and once despite its two half-edges. directOwner
    // is a polygon but is linked straight to the point, so the walk does not count it.
    EXPECT_EQ(shared->getPolygons<FakePolygon>(), (std::vector<FakePolygon*>{older, newer}));
    EXPECT_EQ(shared->getPolygonEntities(), (BaseEntityList{older, newer}));

    // The shared point has five links and goes with the last of them, when directOwner is
    // released.
    for (BaseEntity* e : BaseEntityList{older, newer, lonely, freeEdge, directOwner}) e->unref();
}

} // namespace
