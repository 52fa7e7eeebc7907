#include "kelvokerneltypes.h"
#include "polygonmoduletypes.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kelvo;

namespace {

std::string nameAt(int i) { return typeTable[i].name ? typeTable[i].name : "<null>"; }

TEST(PolygonModuleTypes, PolygonModuleAddsItsTwentyNamesOnce) {
    initPolygonModuleTypes();
    EXPECT_EQ(typeTableUsed, 106);
    initPolygonModuleTypes();
    initTypes();
    EXPECT_EQ(typeTableUsed, 106);

    EXPECT_EQ(nameAt(86), "CalculateArea");
    EXPECT_EQ(nameAt(105), "TriangulateMesh");
    struct Case { Type type; const char* parent; };
    const Case cases[] = {
        {PolygonModuleType::SplitPolygonByCoordinates, "PolygonAction"},
        {PolygonModuleType::SplitPolygonByPolyLine, "PolygonAction"},
        {PolygonModuleType::PolygonAction, "Action"},
        {PolygonModuleType::MsMsIntersContainer, "SSIntersContainer"},
        {PolygonModuleType::Polygon2dPolygon2dInt, "Intersection"},
        {PolygonModuleType::PolygonPolygonInt, "Intersection"},
        {PolygonModuleType::MeshBenchmark, "Action"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.getName());
        EXPECT_STREQ(c.type.getParent().getName(), c.parent);
    }
    EXPECT_TRUE(PolygonModuleType::SplitPolygonByPolyLine.isDerivedFrom(KernelType::Base));
}

} // namespace
