/*
 * Checks the surface built from polygons over shared coordinates: smooth shaded Inventor output,
 * writing polygon by polygon, and copying. Most tests start from two folded triangles with a
 * common side, where sharing shows up as reused indices, averaged normals and neighbouring
 * polygons. A deep copy must rebuild that sharing among new objects, bring along the polygons'
 * attributes and stay independent of its source. Live object counts taken before and after show
 * that neither a finished nor an abandoned copy leaves objects behind.
 */
#include "meshsurfacens.h"

#include "ivreader.h"
#include "kelvomeshsurfacefixture.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

using namespace Kelvo;
using KelvoTest::maskVolatile;

// An attribute whose copy is not an attribute.
class OddAttribute : public Attribute {
public:
    OddAttribute() : Attribute("odd") {}
    // Leads the deep copy into its branch for a failed cast: the result is an entity, but not an
    // attribute, and must be dropped and freed.
    BaseEntity* copy(bool) const override { return new Coordinate3d(9, 9, 9); }
    void update() override {}
};

class MeshSurfaceNsTest : public KelvoTest::MeshSurfaceTest {
protected:
    void SetUp() override {
        KelvoTest::MeshSurfaceTest::SetUp();
        // Set after the base class has run, so that a value it may assign does not win.
        allowPartnerChains = 1;
    }
    // Two triangles folded along the shared side c0-c1: normals (0, 0, 1)
    // and (-1, 0, 0).
    MeshSurfaceNs* folded() {
        c = {corner(0, 0, 0), corner(0, 1, 0), corner(1, 0, 0), corner(0, 0, 1)};
        // Both triangles run along the shared side from c[1] to c[0]. They still count as
        // neighbours, since partners are matched by their ends and not by direction.
        return hold(new MeshSurfaceNs({new PolygonNs({c[0], c[2], c[1]}), new PolygonNs({c[1], c[0], c[3]})}));
    }
    std::string inventor(const std::string& body) { return "#Inventor V2.1 ascii\n\n" + body; }

    Coordinate3dList c;
};

TEST_F(MeshSurfaceNsTest, EmptySurface) {
    MeshSurfaceNs* m = hold(new MeshSurfaceNs(PolygonList{}));
    EXPECT_EQ(maskVolatile(err()),
              "WARNING : meshsurfacens::Kelvo::MeshSurfaceNs::MeshSurfaceNs() : LINE : No polygons given\n");
    std::ostringstream s;
    const int counter = inventorDefCounter;
    EXPECT_TRUE(m->writeToInventor(s));
    EXPECT_EQ(s.str(), "DEF MeshSurfaceNs_" + std::to_string(m->getIdent()) + "+" + std::to_string(counter) +
                           " Separator {\nShapeHints {\nvertexOrdering COUNTERCLOCKWISE\n}\n"
                           "Coordinate3 {\npoint [\n]\n}\nNormal {\nvector [\n]\n}\n"
                           "IndexedFaceSet {\ncoordIndex [\n]\nnormalIndex [\n]\n}\n}\n");
    EXPECT_TRUE(KelvoTest::readInventorFile(writeTempFile(inventor(s.str()))).ok);
    EXPECT_TRUE(m->getCoordinates().empty());

    std::ostringstream p;
    indentLevel = 2;
    m->print(p);
    indentLevel = 0;
    // The opening line is indented as well, unlike that of Surface, where only the closing brace
    // follows the level.
    EXPECT_EQ(maskVolatile(p.str()),
              "  MeshSurfaceNs_N : ADDR : 1 {\n    - polygons = PolygonList {\n      - size = 0\n    }\n  }");
    EXPECT_TRUE(m->isOfType(KernelType::MeshSurface));
}

TEST_F(MeshSurfaceNsTest, SmoothShadedOutputSharesNumbersAndNormals) {
    MeshSurfaceNs* m = folded();
    std::ostringstream s;
    const int counter = inventorDefCounter;
    EXPECT_TRUE(m->writeToInventor(s));
    EXPECT_EQ(inventorDefCounter, counter + 1);
    // The two shared points get the normalised sum of both face normals: (0, 0, 1) + (-1, 0, 0) =
    // (-1, 0, 1), divided by its length 1.414214, gives -0.707107 0 0.707107. The other two keep
    // the normal of their single face. Points and normals have the same order, so both index lists
    // are equal.
    const std::string expected =
        "DEF MeshSurfaceNs_" + std::to_string(m->getIdent()) + "+" + std::to_string(counter) +
        " Separator {\nShapeHints {\nvertexOrdering COUNTERCLOCKWISE\n}\n"
        "Coordinate3 {\npoint [\n0 0 0,\n0 1 0,\n1 0 0,\n0 0 1,\n]\n}\n"
        "Normal {\nvector [\n-0.707107 0 0.707107,\n-0.707107 0 0.707107,\n0 0 1,\n-1 0 0,\n]\n}\n"
        "IndexedFaceSet {\ncoordIndex [\n0, 2, 1, -1,\n1, 0, 3, -1,\n]\n"
        "normalIndex [\n0, 2, 1, -1,\n1, 0, 3, -1,\n]\n}\n}\n";
    EXPECT_EQ(s.str(), expected);
    // Each normal traces three lines, on standard output only.
    std::string traces;
    // Four rounds for four coordinates: a normal is worked out once per point, not once for each
    // of the six corners.
    for (int i = 0; i < 4; ++i)
        traces += "calculatecoordinatenormal : Kelvo::CalculateCoordinateNormal::apply() : LINE : Coordinate3d\n"
                  "calculatecoordinatenormal : Kelvo::CalculateCoordinateNormal::apply() : LINE : Entity\n"
                  "calculatecoordinatenormal : Kelvo::CalculateCoordinateNormal::apply() : LINE : "
                  "entity is not of type (\"Coordinate3dOnBRep\")\n";
    EXPECT_EQ(maskVolatile(out()), traces);
    EXPECT_EQ(err(), "");
    const KelvoTest::InventorReadResult read = KelvoTest::readInventorFile(writeTempFile(inventor(s.str())));
    EXPECT_TRUE(read.ok) << read.errors;
    EXPECT_EQ(read.max[2], 1.0);

    // The order is that in which the coordinates were created, although the first polygon visits
    // them as 0, 2, 1.
    EXPECT_EQ(m->getCoordinates(), c);
}

TEST_F(MeshSurfaceNsTest, PolygonsWrittenOneByOne) {
    MeshSurfaceNs* m = folded();
    std::ostringstream s;
    const int k = inventorDefCounter;
    EXPECT_TRUE(m->writePolygonsToInventor(s));
    // The surrounding node takes the first number and the two polygons the next ones, so the names
    // in the text are k, k + 1 and k + 2.
    EXPECT_EQ(inventorDefCounter, k + 3);
    const std::string text = s.str();
    const std::string p0 = "PolygonNs_" + std::to_string(m->getPolygons()[0]->getIdent());
    const std::string p1 = "PolygonNs_" + std::to_string(m->getPolygons()[1]->getIdent());
    EXPECT_EQ(text.rfind("DEF MeshSurfaceNs_" + std::to_string(m->getIdent()) + "+" + std::to_string(k) +
                             " Separator {\nDEF " + p0 + "+" + std::to_string(k + 1) + " Separator {\n",
                         0),
              0u);
    EXPECT_NE(text.find("}\nDEF " + p1 + "+" + std::to_string(k + 2) + " Separator {\n"), std::string::npos);
    // The three braces close a node inside the last polygon, that polygon's Separator and the
    // Separator of the surface.
    EXPECT_EQ(text.substr(text.size() - 6), "}\n}\n}\n");
    EXPECT_TRUE(KelvoTest::readInventorFile(writeTempFile(inventor(text))).ok);
}

TEST_F(MeshSurfaceNsTest, ShallowCopyIsRefusedOnce) {
    MeshSurfaceNs* m = folded();
    EXPECT_EQ(m->copy(false), nullptr);
    EXPECT_EQ(m->copy(false), nullptr);
    EXPECT_EQ(maskVolatile(out()),
              "TODO : meshsurfacens::Kelvo::MeshSurfaceNs::copy() : LINE : RK: Non deep-copy of a MeshSurfaceNs is "
              "not implemented. See MeshSurface3s::copy(bool) for the reason\n");
}

TEST_F(MeshSurfaceNsTest, DeepCopyKeepsTheSharingAndSharesNothing) {
    MeshSurfaceNs* m = folded();
    m->getPolygons()[1]->addAttribute(new IntAttribute("PolygonID", 7));
    m->getPolygons()[1]->addAttribute(new OddAttribute);
    const int coordinates = Coordinate3d::liveCount;
    const int polygons = PolygonNs::liveCount;
    // Switched off on purpose: the copy must link its polygons all the same, and the switch reads
    // 1 afterwards rather than the 0 it had on entry.
    polygonNsAutoPartner = 0;

    MeshSurfaceNs* copy = hold(m->copy(true));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(polygonNsAutoPartner, 1);
    // Six corners give four new coordinates, so the shared ones are copied once. The count also
    // shows that the coordinate returned by OddAttribute did not survive.
    EXPECT_EQ(Coordinate3d::liveCount, coordinates + 4);
    EXPECT_EQ(PolygonNs::liveCount, polygons + 2);
    EXPECT_EQ(maskVolatile(err()),
              "WARNING : meshsurfacens::Kelvo::MeshSurfaceNs::copy() : LINE : Couldn't cast attribute after copying\n");
    // The copy arrives without a reference, and the one counted here is from hold.
    EXPECT_EQ(copy->getRefCount(), 1);

    ASSERT_EQ(copy->getPolygons().size(), 2u);
    Polygon* a = copy->getPolygons()[0];
    Polygon* b = copy->getPolygons()[1];
    EXPECT_TRUE(a->isOfType(KernelType::PolygonNs));
    EXPECT_EQ(a->getMeshSurface(), copy);
    const Coordinate3dList all = copy->getCoordinates();
    ASSERT_EQ(all.size(), 4u);
    // copied[i] is the copy of c[i]: new objects at the same points.
    Coordinate3dList copied;
    for (const Coordinate3d* source : c) {
        // Matching by position works because the four points all differ.
        auto it = std::find_if(all.begin(), all.end(), [&](const Coordinate3d* x) { return x->point == source->point; });
        ASSERT_NE(it, all.end());
        copied.push_back(*it);
        EXPECT_EQ(std::find(c.begin(), c.end(), *it), c.end());
    }
    // Copies are made in the order the corners are met.
    EXPECT_EQ(all, (Coordinate3dList{copied[0], copied[2], copied[1], copied[3]}));
    // The shared side joins the copied polygons with each other, not with their sources; an outer
    // side has no neighbour.
    EXPECT_EQ(a->getSideNeighbour(copied[0], copied[1]), b);
    EXPECT_EQ(b->getSideNeighbour(copied[0], copied[1]), a);
    EXPECT_EQ(a->getSideNeighbour(copied[0], copied[2]), nullptr);
    EXPECT_EQ(Polygon::getCoordinates(b), (Coordinate3dList{copied[1], copied[0], copied[3]}));

    const AttributeContainer* attributes = b->getAttributeContainer();
    ASSERT_NE(attributes, nullptr);
    // The attribute that could not be cast is left out, while the good one is kept as an object of
    // its own with the same value.
    ASSERT_EQ(attributes->getAttributes().size(), 1u);
    const auto* id = dynamic_cast<const IntAttribute*>(attributes->getAttributes()[0]);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->value, 7);
    EXPECT_NE(id, m->getPolygons()[1]->findAttribute("PolygonID"));
    // A source polygon without attributes does not get an empty container in its copy.
    EXPECT_EQ(a->getAttributeContainer(), nullptr);

    // The copy outlives its source.
    release(m);
    for (Coordinate3d* x : c) release(x);
    EXPECT_EQ(copy->getCoordinates(), all);
    EXPECT_EQ(copied[3]->point, Point3d(0, 0, 1));
}

TEST_F(MeshSurfaceNsTest, MixedClassesStopTheCopyWithoutLeaks) {
    Coordinate3d* x = corner(0, 0, 0);
    Coordinate3d* y = corner(1, 0, 0);
    Coordinate3d* z = corner(0, 1, 0);
    Coordinate3d* w = corner(1, 1, 0);
    HalfEdgeList sides = {new HalfEdge(z, y), new HalfEdge(y, w), new HalfEdge(w, z)};
    // The plain polygon stands in the middle, so the copy fails when the first polygon and its
    // attribute have been copied already. All of that has to be freed, which the live counts
    // check.
    MeshSurfaceNs* m = hold(new MeshSurfaceNs({new PolygonNs({x, y, z}), new Polygon(sides, true),
                                               new PolygonNs({z, w, corner(0, 2, 0)})}));
    m->getPolygons()[0]->addAttribute(new IntAttribute("PolygonID", 1));
    const KelvoTest::LiveCounts before;
    // Building the surface may log as well, and the comparison below is meant for the copy alone.
    clearStreams();
    EXPECT_EQ(m->copy(true), nullptr);
    EXPECT_EQ(maskVolatile(err()), "ERROR : meshsurfacens::Kelvo::MeshSurfaceNs::copy() : LINE : Expected PolygonNs\n");
    EXPECT_EQ(before.changes(), "");
    // The source is untouched: its partner links still hold.
    EXPECT_EQ(m->getPolygons()[0]->getSideNeighbour(y, z), m->getPolygons()[1]);
}

TEST_F(MeshSurfaceNsTest, DeepCopyOfShortPolygonsLeavesNoCoordinates) {
    // A polygon of two corners has no half-edges, so its corner copies are
    // held by nothing but the copy itself.
    MeshSurfaceNs* m = folded();
    PolygonNs* shortOne = new PolygonNs({corner(3, 3, 3), corner(4, 4, 4)});
    m->addPolygon(shortOne);
    // Taken after the two extra corners exist, so they are part of the starting count and the
    // difference comes from the copy.
    const int coordinates = Coordinate3d::liveCount;
    MeshSurfaceNs* copy = hold(m->copy(true));
    ASSERT_NE(copy, nullptr);
    // The increase is 4 and not 6: the copies of the two loose corners are gone when copy returns.
    // The short polygon itself still appears in the new surface as its third entry.
    EXPECT_EQ(Coordinate3d::liveCount, coordinates + 4);
    EXPECT_EQ(copy->getPolygons().size(), 3u);
}

} // namespace
