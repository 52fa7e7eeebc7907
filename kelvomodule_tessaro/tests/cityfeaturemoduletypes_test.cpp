/*
 * Checks what registering the city-feature types adds to the process-wide type table, and how a
 * typed attribute prints and copies. The table test records the fill level after the kernel's
 * registration and tests later entries relative to it, then repeats registrations and compares the
 * level again. The attribute test registers the types itself, so it does not depend on the table
 * test having run.
 */
#include "cityfeaturemoduletypes.h"

#include "attribute.h"
#include "kelvokerneltypes.h"
#include "kelvolivecounts.h"
#include "kelvotestsupport.h"
#include "polygonmoduletypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

using namespace Kelvo;

namespace {

// Constructing a std::string from a null pointer is undefined; the marker turns a nameless entry
// into an ordinary mismatch.
std::string nameAt(int i) { return typeTable[i].name ? typeTable[i].name : "<null>"; }

// The registry is process-wide: this suite registers the kernel first, as
// another block would, then the city-feature block.
TEST(CityFeatureModuleTypes, AddsPolygonModuleAndItsSevenNamesOnce) {
    initTypes();
    const int kernel = typeTableUsed;
    initCityFeatureModuleTypes();
    ASSERT_EQ(typeTableUsed, kernel + 20 + 7);
    EXPECT_EQ(nameAt(kernel), "CalculateArea");
    EXPECT_EQ(nameAt(kernel + 19), "TriangulateMesh");
    // The polygon module's entries fill kernel to kernel + 19, so the first city-feature name
    // stands at kernel + 20.
    const int before = kernel + 20;
    const char* expected[] = {"TSMeshSurfaceNs", "TSPolygonNs", "IntersectPolygonNsLoops", "HalvorChecks",
                              "HalvorFeature", "HalvorPolygonChecks", "HalvorSolidChecks"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(nameAt(before + i), expected[i]);

    // Registering again, as a block, through the polygon module or for a single class, must add no
    // entry.
    initCityFeatureModuleTypes();
    initPolygonModuleTypes();
    HalvorChecks::initClass();
    EXPECT_EQ(typeTableUsed, before + 7);

    struct Case {
        Type type;
        const char* parent;
    };
    using namespace CityFeatureType;
    // HalvorChecks is also the class whose initClass is called above, so the type value is written
    // with its namespace.
    const Case cases[] = {
        {TSMeshSurfaceNs, "MeshSurfaceNs"},     {TSPolygonNs, "PolygonNs"},
        {IntersectPolygonNsLoops, "Action"},    {CityFeatureType::HalvorChecks, "Base"},
        {HalvorFeature, "Base"},                {HalvorPolygonChecks, "HalvorChecks"},
        {HalvorSolidChecks, "HalvorChecks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.getName());
        EXPECT_STREQ(c.type.getParent().getName(), c.parent);
    }
    EXPECT_TRUE(HalvorSolidChecks.isDerivedFrom(KernelType::Base));
    EXPECT_TRUE(TSPolygonNs.isDerivedFrom(KernelType::Polygon));
    EXPECT_TRUE(TSMeshSurfaceNs.isDerivedFrom(KernelType::MeshSurface));
    EXPECT_FALSE(HalvorFeature.isDerivedFrom(KernelType::BaseEntity));
}

class SurfaceTypeAttributeTest : public KelvoTest::LeakCheckedTest {};

TEST_F(SurfaceTypeAttributeTest, PrintsAndCopiesLikeEveryTypedAttribute) {
    SurfaceTypeAttribute attribute("SurfaceType", BoundarySurfaceType(0));
    std::ostringstream os;
    attribute.print(os);
    EXPECT_EQ(KelvoTest::maskVolatile(os.str()),
              "SurfaceTypeAttribute_N : ADDR : 0 {\n"
              "  - name  = SurfaceType\n"
              "  - values = \n"
              "0\n"
              "}");

    std::unique_ptr<BaseEntity> copied(attribute.copy(false));
    auto* copy = dynamic_cast<SurfaceTypeAttribute*>(copied.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getName(), "SurfaceType");
    EXPECT_EQ(copy->value, BoundarySurfaceType(0));
    // Holds only while no other entity takes an identifier between the attribute and its copy.
    EXPECT_EQ(copy->getIdent(), attribute.getIdent() + 1);
    EXPECT_EQ(copy->getRefCount(), 0);
    // Registered types make no difference: the copy still answers the null type and does not count
    // as a KernelType::Attribute.
    initCityFeatureModuleTypes();
    EXPECT_FALSE(copy->isOfType(KernelType::Attribute));
    EXPECT_TRUE(copy->getType().isNull());
}

} // namespace
