/*
 * Checks the plain mesh surface and its base class: adding and removing polygons, reversing,
 * bounding box, printing, and output as Inventor, VRML and Inventor coloured by a double
 * attribute. Polygons refer to shared coordinates, and the writers turn that sharing into indices.
 * Calls on lists may change part of the surface before they return false, so the tests look at the
 * remaining polygons as well as at the result. Inventor text is compared literally and also read
 * back through a file, to show that a parser accepts it.
 */
#include "meshsurface.h"

#include "ivreader.h"
#include "kelvomeshsurfacefixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace Kelvo;
using KelvoTest::maskVolatile;

class MeshSurfaceTest : public KelvoTest::MeshSurfaceTest {
protected:
    // A plain polygon over the corners, ring linked.
    Polygon* plain(const Coordinate3dList& cs) {
        HalfEdgeList sides;
        // The modulo closes the outline: three corners give the sides 0-1, 1-2 and 2-0.
        for (std::size_t i = 0; i < cs.size(); ++i) sides.push_back(new HalfEdge(cs[i], cs[(i + 1) % cs.size()]));
        return new Polygon(sides, true);
    }
    // Two triangles sharing the side c1-c2 over four coordinates.
    MeshSurface* twoTriangles(Coordinate3dList* cs = nullptr) {
        Coordinate3d* c0 = corner(0, 0, 0);
        Coordinate3d* c1 = corner(1, 0, 0);
        Coordinate3d* c2 = corner(0, 1, 0);
        Coordinate3d* c3 = corner(1, 1, 0);
        if (cs) *cs = {c0, c1, c2, c3};
        // The second triangle runs along the shared side from c2 to c1, against the direction of
        // the first, so both have the same orientation. The surface keeps the polygons alive; the
        // coordinates are handed back through cs in the order of their indices.
        return hold(new MeshSurface({new PolygonNs({c0, c1, c2}), new PolygonNs({c2, c1, c3})}));
    }
    std::string inventor(const std::string& body) {
        // The writers produce a bare node, while a file to be read back must begin with this
        // header line.
        return "#Inventor V2.1 ascii\n\n" + body;
    }
};

TEST_F(MeshSurfaceTest, SurfaceDefaultsAndNotices) {
    Surface* s = hold(new Surface);
    EXPECT_EQ(s->createOffset(1.0), nullptr);
    // The second call gives the same result but no second notice. The different parameters passed
    // to evaluatePosition likewise make no difference to its fixed (-1, -1, -1).
    EXPECT_EQ(s->createOffset(2.0), nullptr);
    EXPECT_EQ(s->evaluatePosition(Point2d(0.5, 0.5)), Point3d(-1, -1, -1));
    EXPECT_EQ(s->evaluatePosition(Point2d(0, 0)), Point3d(-1, -1, -1));
    EXPECT_EQ(maskVolatile(out()),
              "TODO : surface::Kelvo::Surface::createOffset() : LINE : Surface::createOffset() : not implemented\n"
              "TODO : surface::Kelvo::Surface::evaluatePosition() : LINE : Surface::evaluatePosition() : not implemented\n");
    std::ostringstream p;
    indentLevel = 4;
    s->print(p);
    indentLevel = 0;
    // The opening line is not indented at level 4, but the closing brace is.
    EXPECT_EQ(maskVolatile(p.str()), "Surface_N : ADDR : 1 {\n    }");
    EXPECT_TRUE(s->isOfType(KernelType::Geometry));
    EXPECT_STREQ(s->getType().getName(), "Surface");
}

TEST_F(MeshSurfaceTest, AddAndRemovePolygons) {
    MeshSurface* m = hold(new MeshSurface);
    EXPECT_FALSE(m->addPolygon(nullptr));
    EXPECT_FALSE(m->addPolygons({}));
    EXPECT_FALSE(m->removePolygon(nullptr));
    EXPECT_FALSE(m->removePolygons({}));
    EXPECT_EQ(maskVolatile(err()),
              "ERROR : meshsurface::Kelvo::MeshSurface::addPolygon() : LINE : no polygon given\n"
              "ERROR : meshsurface::Kelvo::MeshSurface::addPolygons() : LINE : no polygons given\n"
              "ERROR : meshsurface::Kelvo::MeshSurface::removePolygon() : LINE : no polygon given\n"
              "ERROR : meshsurface::Kelvo::MeshSurface::removePolygons() : LINE : no polygons given\n");
    clearStreams();

    Polygon* a = hold(plain({corner(0, 0, 0), corner(1, 0, 0), corner(0, 1, 0)}));
    Polygon* b = plain({corner(0, 0, 1), corner(1, 0, 1), corner(0, 1, 1)});
    Polygon* c = plain({corner(0, 0, 2), corner(1, 0, 2), corner(0, 1, 2)});
    Polygon* outside = hold(plain({corner(0, 0, 3), corner(1, 0, 3), corner(0, 1, 3)}));
    EXPECT_TRUE(m->addPolygon(a));
    // One reference belongs to the test and one to the surface. The polygons b and c are not held
    // here, so they live as long as the surface lists them.
    EXPECT_EQ(a->getRefCount(), 2);
    EXPECT_EQ(a->getMeshSurface(), m);
    // A null entry is refused, the rest is added.
    EXPECT_FALSE(m->addPolygons({b, nullptr, c}));
    EXPECT_EQ(maskVolatile(err()), "ERROR : meshsurface::Kelvo::MeshSurface::addPolygons() : LINE : no polygon given\n");
    EXPECT_EQ(m->getPolygons(), (PolygonList{a, b, c}));
    EXPECT_EQ(c->getMeshSurface(), m);
    clearStreams();

    // An unknown polygon gives false without a log line here, whereas the list version below
    // reports it as an error.
    EXPECT_FALSE(m->removePolygon(outside));
    EXPECT_EQ(err(), "");
    // The second of three is missing: the first stays removed, the third stays.
    EXPECT_FALSE(m->removePolygons({a, outside, c}));
    EXPECT_EQ(maskVolatile(err()), "ERROR : meshsurface::Kelvo::MeshSurface::removePolygons() : LINE : polygon not found\n");
    EXPECT_EQ(m->getPolygons(), (PolygonList{b, c}));
    EXPECT_EQ(a->getRefCount(), 1);
    // The answer stays m after the removal, so membership has to be read from getPolygons and not
    // from the polygon.
    EXPECT_EQ(a->getMeshSurface(), m);
    clearStreams();

    // A polygon held twice is removed entry by entry, the first entry first.
    EXPECT_TRUE(m->addPolygon(b));
    EXPECT_TRUE(m->addPolygon(c));
    EXPECT_EQ(m->getPolygons(), (PolygonList{b, c, b, c}));
    // Entries go by position: from b, c, b, c the first b and the first c are taken, leaving the
    // later two in order.
    EXPECT_TRUE(m->removePolygons({b, c}));
    EXPECT_EQ(m->getPolygons(), (PolygonList{b, c}));
    EXPECT_TRUE(m->removePolygon(b));
    EXPECT_EQ(m->getPolygons(), (PolygonList{c}));
    // The first c empties the list and the second finds nothing, so the call fails although no
    // polygon is left.
    EXPECT_FALSE(m->removePolygons({c, c}));
    EXPECT_TRUE(m->getPolygons().empty());
}

TEST_F(MeshSurfaceTest, ReverseStopsAtTheFirstPlainPolygon) {
    MeshSurface* empty = hold(new MeshSurface);
    EXPECT_FALSE(empty->reverse());
    EXPECT_EQ(maskVolatile(err()), "ERROR : meshsurface::Kelvo::MeshSurface::reverse() : LINE : object is empty\n");
    clearStreams();

    Coordinate3d* c0 = corner(0, 0, 0);
    Coordinate3d* c1 = corner(1, 0, 0);
    Coordinate3d* c2 = corner(0, 1, 0);
    PolygonNs* ns = new PolygonNs({c0, c1, c2});
    // The plain polygons sit behind the one that can be reversed, so the test sees both what
    // happens before a failure and that the third polygon is not tried: the log holds one failure,
    // not two.
    MeshSurface* m = hold(new MeshSurface({ns, plain({c0, c1, c2}), plain({c0, c1, c2})}));
    clearStreams();
    EXPECT_FALSE(m->reverse());
    EXPECT_EQ(maskVolatile(err()),
              "ERROR : Polygon::reverse() : not implemented for base class\n"
              "ERROR : meshsurface::Kelvo::MeshSurface::reverse() : LINE : Polygon::reverse() : failed\n");
    // The shared-coordinate polygon before it stays reversed.
    EXPECT_EQ(ns->getHalfEdge(0)->getStart(), c1);

    MeshSurface* nsOnly = twoTriangles();
    clearStreams();
    EXPECT_TRUE(nsOnly->reverse());
    EXPECT_EQ(err(), "");
}

TEST_F(MeshSurfaceTest, BoundingBoxAndPrint) {
    MeshSurface* empty = hold(new MeshSurface(PolygonList{}));
    EXPECT_TRUE(empty->getBoundingBox().isEmpty());
    // An empty box is marked by a minimum above its maximum, which no real set of points can give.
    // Code using the box must ask isEmpty before it trusts the corners.
    EXPECT_EQ(empty->getBoundingBox().min, Point3d(1, 1, 1));
    EXPECT_EQ(empty->getBoundingBox().max, Point3d(-1, -1, -1));
    EXPECT_EQ(empty->getLabelPoint(), Point3d(-1, -1, -1));

    MeshSurface* m = hold(new MeshSurface({new PolygonNs({corner(0, 0, 0), corner(1, 0, 0), corner(0, 1, 0)}),
                                           new PolygonNs({corner(-1, 2, 3), corner(1, 0, 5), corner(0, 1, 0)})}));
    // The extremes are taken per axis from different points: -1, 2 come from (-1, 2, 3) and the 5
    // from (1, 0, 5), while the zeros come from the first triangle.
    EXPECT_EQ(m->getBoundingBox().min, Point3d(-1, 0, 0));
    EXPECT_EQ(m->getBoundingBox().max, Point3d(1, 2, 5));

    std::ostringstream s;
    empty->print(s);
    EXPECT_EQ(maskVolatile(s.str()), "MeshSurface_N : ADDR : 1 {\n   - polygons = PolygonList {\n    - size = 0\n  }\n}");
    std::ostringstream list;
    indentLevel = 2;
    // The list adds two to the current level for its entries and a polygon adds two more for its
    // sides: from level 2 that gives 4 and 6. A null entry still takes an index and is printed as
    // such.
    printPolygonList(list, {m->getPolygons()[0], nullptr});
    indentLevel = 0;
    EXPECT_NE(list.str().find("\n    - [1] = Polygon( NULL)\n  }"), std::string::npos);
    EXPECT_NE(maskVolatile(list.str()).find("    - [0] = PolygonNs_N : ADDR : 1 {\n      HalfEdge_N"), std::string::npos);
}

TEST_F(MeshSurfaceTest, InventorAndVrmlNumberEachCoordinateOnce) {
    MeshSurface* empty = hold(new MeshSurface);
    std::ostringstream e;
    // The counter is part of the written node name and is shared by the whole process, so the
    // expected text must start from its present value.
    const int counter = inventorDefCounter;
    EXPECT_TRUE(empty->writeToInventor(e));
    EXPECT_EQ(e.str(), "DEF MeshSurface_" + std::to_string(empty->getIdent()) + "+" + std::to_string(counter) +
                           " Separator {\nShapeHints {\nvertexOrdering COUNTERCLOCKWISE\n}\nCoordinate3 {\n"
                           "point [\n]\n}\nIndexedFaceSet {\ncoordIndex [\n]\n}\n}\n");
    // Even empty point and index lists are written out, and the result must still be a file the
    // parser accepts.
    EXPECT_TRUE(KelvoTest::readInventorFile(writeTempFile(inventor(e.str()))).ok);

    MeshSurface* m = twoTriangles();
    std::ostringstream s;
    EXPECT_TRUE(m->writeToInventor(s));
    // The empty surface and this one have each used up one number.
    EXPECT_EQ(inventorDefCounter, counter + 2);
    const std::string body = s.str().substr(s.str().find(" Separator {\n"));
    // Six corners lead to four points: the second face reuses 2 and 1 and adds only 3. A -1 ends
    // each face.
    EXPECT_EQ(body, " Separator {\nShapeHints {\nvertexOrdering COUNTERCLOCKWISE\n}\nCoordinate3 {\n"
                    "point [\n0 0 0,\n1 0 0,\n0 1 0,\n1 1 0,\n]\n}\n"
                    "IndexedFaceSet {\ncoordIndex [\n0, 1, 2, -1,\n2, 1, 3, -1,\n]\n}\n}\n");
    const KelvoTest::InventorReadResult read = KelvoTest::readInventorFile(writeTempFile(inventor(s.str())));
    EXPECT_TRUE(read.ok) << read.errors;
    EXPECT_EQ(read.max[0], 1.0);
    EXPECT_EQ(read.max[1], 1.0);

    std::ostringstream v;
    EXPECT_TRUE(m->writeToVRML(v));
    // The VRML form has no named node, so it leaves the counter where it was.
    EXPECT_EQ(inventorDefCounter, counter + 2);
    EXPECT_EQ(v.str(), "Shape {\ngeometry IndexedFaceSet {\ncoord Coordinate {\n"
                       "point [\n0 0 0,\n1 0 0,\n0 1 0,\n1 1 0,\n]\n}\n"
                       "coordIndex [\n0, 1, 2, -1,\n2, 1, 3, -1,\n]\n}\n}\n");
}

TEST_F(MeshSurfaceTest, ColouredByDoubleAttribute) {
    Coordinate3dList cs;
    MeshSurface* m = twoTriangles(&cs);

    struct Refusal {
        const char* name;
        const char* error;
    };
    // Before any attribute: no container.
    std::ostringstream none;
    EXPECT_FALSE(m->writeWithDoubleToInventor(none, "height"));
    // The refusals happen before anything is written, so a caller's stream holds no half-finished
    // node.
    EXPECT_EQ(none.str(), "");
    EXPECT_EQ(maskVolatile(err()),
              "  ERROR : meshsurface::Kelvo::MeshSurface::writeWithDoubleToInventor() : LINE : No attribute container given\n");
    // The message is indented by two, so the level is raised during the call; it has to be back at
    // 0 on the failing path too.
    EXPECT_EQ(indentLevel, 0);

    cs[0]->addAttribute(new DoubleAttribute("height", 0.0));
    // This gives the second refusal its case: the name exists, but the attribute holds no double.
    cs[0]->addAttribute(new IntAttribute("count", 3));
    const Refusal refusals[] = {
        {"width", "No attribute with name\"width\" present."},
        {"count", "Given attribute \"count\" is not a double attribute."},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        clearStreams();
        std::ostringstream s;
        EXPECT_FALSE(m->writeWithDoubleToInventor(s, r.name));
        EXPECT_EQ(s.str(), "");
        EXPECT_EQ(maskVolatile(err()), std::string("  ERROR : meshsurface::Kelvo::MeshSurface::writeWithDoubleToInventor() : LINE : ") +
                                           r.error + "\n");
    }
    std::ostringstream nothing;
    EXPECT_FALSE(hold(new MeshSurface)->writeWithDoubleToInventor(nothing, "height"));
    EXPECT_EQ(nothing.str(), "");

    // One value everywhere: no colours, the face set still written.
    for (int i = 1; i < 4; ++i) cs[i]->addAttribute(new DoubleAttribute("height", 0.0));
    clearStreams();
    std::ostringstream flat;
    EXPECT_TRUE(m->writeWithDoubleToInventor(flat, "height"));
    EXPECT_EQ(maskVolatile(err()),
              "  WARNING : meshsurface::Kelvo::MeshSurface::writeWithDoubleToInventor() : LINE : Range of values is 0, not writing colours\n");
    EXPECT_EQ(maskVolatile(out()),
              "  TODO : meshsurface::Kelvo::MeshSurface::writeWithDoubleToInventor() : LINE : legend is buggy\n");
    EXPECT_EQ(flat.str().find("Material"), std::string::npos);
    EXPECT_NE(flat.str().find("coordIndex [\n0, 1, 2, -1,\n2, 1, 3, -1,\n]\n}\n}\n"), std::string::npos);
    EXPECT_TRUE(KelvoTest::readInventorFile(writeTempFile(inventor(flat.str()))).ok);

    // Values 0, 10 and 8 and one point without a value: t = 0, 1, 0.8; the
    // split is at t = 0.5, and the bare point gets the default colour.
    Coordinate3d* bare = corner(2, 2, 0);
    MeshSurface* coloured = hold(new MeshSurface({new PolygonNs({cs[0], cs[1], cs[2]}), new PolygonNs({cs[1], bare, cs[3]})}));
    // The new surface uses the same coordinates, so changing the values in place is enough. They
    // become 0, 10, 8 and 4 for cs[0] to cs[3], a range of 10.
    static_cast<DoubleAttribute*>(cs[1]->findAttribute("height"))->value = 10.0;
    static_cast<DoubleAttribute*>(cs[2]->findAttribute("height"))->value = 8.0;
    static_cast<DoubleAttribute*>(cs[3]->findAttribute("height"))->value = 4.0;
    clearStreams();
    std::ostringstream s;
    EXPECT_TRUE(coloured->writeWithDoubleToInventor(s, "height"));
    EXPECT_EQ(err(), "");
    // The legend notice was printed in the flat case above and is not repeated.
    EXPECT_EQ(out(), "");
    // Below the split the red part is 1 - t, above it the blue part is t: value 4 gives t = 0.4
    // and 0.6 0 0, value 8 gives 0 0 0.8. The bare point has index 4 although the second face
    // meets it before cs[3]; colours and points must use the same order.
    EXPECT_NE(s.str().find("Material {\ndiffuseColor [\n1 0 0, \n0 0 1, \n0 0 0.8, \n0.6 0 0, \n0.5 0.5 0.5, \n]\n}\n"
                           "MaterialBinding {\nvalue PER_VERTEX_INDEXED\n}\nIndexedFaceSet {\ncoordIndex [\n"
                           "0, 1, 2, -1,\n1, 4, 3, -1,\n]\n}\n}\n"),
              std::string::npos)
        << s.str();
    const KelvoTest::InventorReadResult read = KelvoTest::readInventorFile(writeTempFile(inventor(s.str())));
    EXPECT_TRUE(read.ok) << read.errors;
    // The largest x comes from the bare point at (2, 2, 0), so a point without a value is still
    // part of the geometry.
    EXPECT_EQ(read.max[0], 2.0);
}

} // namespace
