/*
 * Tests the intersection records of both the plane and the space kind: who holds a record and its
 * polyline, what print writes, and what the Inventor text draws. Records are pushed to the front
 * of an IntersectionList, so the expected texts run in the reverse of the order in which they are
 * made. Printing or drawing starts at one record and goes on to the end of the list. Identifiers
 * and addresses change between runs, so such texts pass through maskVolatile before they are
 * compared.
 */
#include "intersectionrecords.h"

#include "ivreader.h"
#include "polygonintersectionfixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace Kelvo;
using KelvoTest::maskVolatile;

class IntersectionRecordsTest : public KelvoTest::PolygonIntersectionTest {
protected:
    // The polyline comes back without a reference taken here; the record it is given to becomes
    // its holder.
    PolyLine2d* line2d(std::initializer_list<Point2d> points) {
        Coordinate2dList corners;
        for (const Point2d& p : points) corners.push_back(new Coordinate2d(p));
        return new PolyLine2d(corners);
    }

    // The records' text read back by a real Inventor reader.
    KelvoTest::InventorReadResult readBack(const std::string& text, const char* tag) {
        // The process id and the tag keep test processes running side by side, and the 2-D and 3-D
        // texts of one test, from using the same file.
        const std::string path =
            ::testing::TempDir() + "kelvo_records_" + std::to_string(::getpid()) + "_" + tag + ".iv";
        {
            // The inner block closes the stream, which flushes the text to disk before the reader
            // opens the file.
            std::ofstream file(path);
            // Inventor files have to begin with this header line; the records' own text starts
            // straight with a Material node.
            file << "#Inventor V2.1 ascii\n\n" << text;
        }
        const KelvoTest::InventorReadResult read = KelvoTest::readInventorFile(path);
        // Removed before the caller checks the result, so a failed expectation leaves no file
        // behind.
        std::remove(path.c_str());
        return read;
    }
};

TEST_F(IntersectionRecordsTest, RecordsAreRegisteredIntersectionsThatHoldTheirPolyline) {
    Polygon2d* a = rectangle2d(0, 0, 1, 1);
    Polygon2d* b = rectangle2d(2, 0, 3, 1);
    PolyLine2d* line = line2d({{0, 0}, {1, 0}});
    {
        // The block ends the list's life before the counters are read. After it r and line point
        // to destroyed objects, so only the class counters may be used.
        IntersectionList<Polygon2dPolygon2dInt> list;
        list.pushFront(new Polygon2dPolygon2dInt(a, b, line, FULLY_EMBEDDED_EDGE));
        const Polygon2dPolygon2dInt* r = list.head();
        EXPECT_EQ(r->getRefCount(), 1);
        // The one reference is the record's own. It does not show up in the polyline's parent
        // list, so code walking parents will not find the record.
        EXPECT_EQ(line->getRefCount(), 1);
        EXPECT_TRUE(line->getParentList().empty()) << "held, not a child";
        EXPECT_STREQ(r->getType().getName(), "Polygon2dPolygon2dInt");
        EXPECT_TRUE(r->isOfType(KernelType::Intersection));
        EXPECT_TRUE(r->isOfType(KernelType::Geometry));
        EXPECT_FALSE(r->isOfType(KernelType::PolyLine2d));
        // The count is read from the base class, which shows that making a derived record is
        // counted there as well.
        EXPECT_EQ(Intersection::liveCount, 1);
    }
    EXPECT_EQ(Intersection::liveCount, 0);
    EXPECT_EQ(PolyLine2d::liveCount, 0) << "the list's release takes the polyline along";

    Polygon* p = flatRectangle(0, 0, 1, 1, 0);
    // A record may name one polygon twice and have no polyline.
    PolygonPolygonInt* solo = hold(new PolygonPolygonInt(p, p, nullptr, NORMAL_INTERSECTION));
    EXPECT_STREQ(solo->getType().getName(), "PolygonPolygonInt");
    EXPECT_EQ(solo->getType().getParent(), KernelType::Intersection);
}

TEST_F(IntersectionRecordsTest, PrintShowsTheHeaderAndThePolylinesOfTheRestOfTheList) {
    Polygon2d* a = rectangle2d(0, 0, 1, 1);
    Polygon2d* b = rectangle2d(2, 0, 3, 1);
    IntersectionList<Polygon2dPolygon2dInt> list;
    list.pushFront(new Polygon2dPolygon2dInt(a, b, line2d({{0, 0}, {1, 0}}), FULLY_EMBEDDED_EDGE));
    // Pushed last, so this record without a polyline is the head, and its NULL line is expected
    // before the two points of the older record.
    list.pushFront(new Polygon2dPolygon2dInt(a, b, nullptr, UNDEFINED_INTERSECTION));
    std::ostringstream printed;
    list.head()->print(printed);
    // The polygons' identifiers are taken from the objects, because they depend on how many
    // polygons were made before.
    const std::string ids = "Polygon1: " + std::to_string(a->getIdent()) + "\n  Polygon2: " +
                            std::to_string(b->getIdent()) + "\n";
    EXPECT_EQ(maskVolatile(printed.str()), "  Polygon2dPolygon2dInt_N : ADDR : 1\n  " + ids +
                                               "  Intersections:\n"
                                               "      PolyLine2d( NULL)\n"
                                               "      PolyLine2d_N : ADDR : 1\n"
                                               "      nrPoints = 2\n"
                                               "      0. = ( 0, 0)\n"
                                               "      1. = ( 1, 0)\n"
                                               "\n");

    Polygon* p = flatRectangle(0, 0, 1, 1, 0);
    IntersectionList<PolygonPolygonInt> list3d;
    list3d.pushFront(new PolygonPolygonInt(p, p, new PolyLine(std::vector<Point3d>{{0, 0, 0}, {1, 0, 2}}), 5));
    std::ostringstream printed3d;
    list3d.head()->print(printed3d);
    const std::string id = std::to_string(p->getIdent());
    EXPECT_EQ(maskVolatile(printed3d.str()), "  PolygonPolygonInt_N : ADDR : 1\n  Polygon1: " + id +
                                                 "\n  Polygon2: " + id +
                                                 "\n  Intersections:\n"
                                                 "      PolyLine_N : ADDR : 1\n"
                                                 "      nrPoints = 2\n"
                                                 "      0. = ( 0, 0, 0)\n"
                                                 "      1. = ( 1, 0, 2)\n"
                                                 "\n");
}

TEST_F(IntersectionRecordsTest, InventorTextDrawsEachSegmentAsACylinderAndAPointAsASphere) {
    Polygon2d* a = rectangle2d(0, 0, 1, 1);
    Polygon2d* b = rectangle2d(2, 0, 3, 1);
    IntersectionList<Polygon2dPolygon2dInt> list;
    // Runs up and back down the same stretch: two cylinders with the same middle (0, 1) and height
    // 2, turned by 0 and by pi.
    list.pushFront(new Polygon2dPolygon2dInt(a, b, line2d({{0, 0}, {0, 2}, {0, 0}}), 2));
    // Two equal corners have no direction to lay a cylinder along, so a sphere is expected.
    list.pushFront(new Polygon2dPolygon2dInt(a, b, line2d({{1, 1}, {1, 1}}), 5));
    list.pushFront(new Polygon2dPolygon2dInt(a, b, line2d({{0, 0}, {3, 4}}), 1));

    std::ostringstream polygons;
    a->writeToInventor(polygons);
    std::ostringstream out;
    ASSERT_TRUE(list.head()->writeToInventor(out));
    const std::string text = maskVolatile(out.str());
    const std::string start = "Material {\n\tambientColor   0 0 1\n}\nDEF Polygon2d_N+";
    // rfind with position 0 can match only at the start, which makes this a prefix test: the
    // polygons are drawn before the records.
    EXPECT_EQ(text.rfind(start, 0), 0u) << text;
    // The polygons' colour begins with 0 and every record colour with 1, so the first match is
    // where the records begin.
    const std::string records = text.substr(text.find("Material {\n\tambientColor   1 "));
    // The green part grows with the place in the list: 0, 0.5 and 1 for three records. From (0, 0)
    // to (3, 4) the length is 5 and the middle (1.5, 2). A cylinder stands along y, so it is
    // turned by -acos(4 / 5) = -0.643501 about the direction crossed with y, (0, 0, 3).
    EXPECT_EQ(records,
              // First record, red: along (3, 4), turned about (0, 0, 3).
              "Material {\n\tambientColor   1 0 0\n}\n"
              "SoSeparator {\nSoTransform{\ntranslation 1.5 2 0\nrotation 0 0 3 -0.643501\n}\n"
              "SoCylinder{\nradius 0.03\nheight 5\nparts ALL\n}\n}\n"
              // Second, orange: a point.
              "Material {\n\tambientColor   1 0.5 0\n}\n"
              "SoSeparator {\nSoTransform{\ntranslation 1 1 0\n}\nSphere{\nradius 0.05\n}\n}\n"
              // Last, yellow: up along y, then down.
              "Material {\n\tambientColor   1 1 0\n}\n"
              "SoSeparator {\nSoTransform{\ntranslation 0 1 0\nrotation 0 0 0 -0\n}\n"
              "SoCylinder{\nradius 0.03\nheight 2\nparts ALL\n}\n}\n"
              "SoSeparator {\nSoTransform{\ntranslation 0 1 0\nrotation -0 0 0 -3.14159\n}\n"
              "SoCylinder{\nradius 0.03\nheight 2\nparts ALL\n}\n}\n");
    const KelvoTest::InventorReadResult read = readBack(out.str(), "2d");
    EXPECT_TRUE(read.ok) << read.errors;

    // A single record is red; a record without a polyline draws nothing.
    std::ostringstream single;
    // Starting at the last record leaves a list of one. It was yellow above and is red now, so the
    // colour comes from the place and not from the kind.
    ASSERT_TRUE(list.head()->next->next->writeToInventor(single));
    EXPECT_NE(single.str().find("Material {\n\tambientColor   1 0 0\n}\nSoSeparator"), std::string::npos);
    Polygon2dPolygon2dInt* empty = hold(new Polygon2dPolygon2dInt(a, b, nullptr, 6));
    std::ostringstream nothing;
    // Not even the two polygons are written when there is no polyline to show.
    EXPECT_FALSE(empty->writeToInventor(nothing));
    EXPECT_EQ(nothing.str(), "");

    Polygon* p = flatRectangle(0, 0, 1, 1, 0);
    IntersectionList<PolygonPolygonInt> list3d;
    list3d.pushFront(new PolygonPolygonInt(p, p, new PolyLine(std::vector<Point3d>{{0, 0, 0}, {0, 0, 2}}), 5));
    list3d.pushFront(new PolygonPolygonInt(p, p, new PolyLine(std::vector<Point3d>{{1, 1, 1}, {1, 1, 1}}), 5));
    std::ostringstream out3d;
    ASSERT_TRUE(list3d.head()->writeToInventor(out3d));
    const std::string text3d = out3d.str();
    EXPECT_NE(text3d.find("translation 1 1 1\n}\nSphere{\nradius 0.075\n}\n}\n"), std::string::npos) << text3d;
    // The direction (0, 0, 2) crossed with y gives the axis (-2, 0, 0), and the angle is -acos(0)
    // = -1.5708. Radii in space are larger than in the plane: 0.05 against 0.03 for cylinders,
    // 0.075 against 0.05 for spheres.
    EXPECT_NE(text3d.find("translation 0 0 1\nrotation -2 0 0 -1.5708\n}\nSoCylinder{\nradius 0.05\nheight 2\n"),
              std::string::npos)
        << text3d;
    EXPECT_EQ(maskVolatile(text3d).rfind("Material {\n\tambientColor   0 0 1\n}\nDEF PolygonNs_N+", 0), 0u);
    const KelvoTest::InventorReadResult read3d = readBack(text3d, "3d");
    EXPECT_TRUE(read3d.ok) << read3d.errors;
    EXPECT_TRUE(read3d.hasBox);
}

} // namespace
