// The module's registration at start: its 20 rows follow the kernel's
// entries in order, each under its parent, and only once.
#include "kelvokerneltypes.h"
#include "polygonmodulerows.h"

#include <gtest/gtest.h>

using namespace Kelvo;
using KelvoTest::polygonModuleRows;
using KelvoTest::typeNameAt;

namespace {

TEST(PolygonModuleTypes, EveryRowFollowsTheKernelUnderItsParentOnce) {
    initTypes();
    const int kernel = typeTableUsed;
    ASSERT_EQ(kernel, 86);
    initPolygonModuleTypes();
    ASSERT_EQ(typeTableUsed, kernel + 20);
    for (int i = 0; i < 20; ++i) {
        const KelvoTest::PolygonModuleRow& row = polygonModuleRows()[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.slot->getId(), kernel + i);
        EXPECT_EQ(typeNameAt(kernel + i), row.name);
        EXPECT_STREQ(row.slot->getParent().getName(), row.parent);
        EXPECT_EQ(KelvoTest::entriesNamed(row.name), 1);
    }
    EXPECT_TRUE(PolygonModuleType::SplitPolygonByPolyLine.isDerivedFrom(PolygonModuleType::PolygonAction));
    EXPECT_TRUE(PolygonModuleType::SplitPolygonByPolyLine.isDerivedFrom(KernelType::Base));

    // Later calls, the kernel's included, register nothing and move nothing.
    initPolygonModuleTypes();
    initTypes();
    EXPECT_EQ(typeTableUsed, kernel + 20);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(polygonModuleRows()[i].slot->getId(), kernel + i);
}

} // namespace
