// The module's registration when one of its rows was registered before it
// (a process of its own: the registry is global): that row keeps its
// identifier and entry, and the others follow the kernel's in order.
#include "kelvokerneltypes.h"
#include "polygonmodulerows.h"

#include <gtest/gtest.h>

using namespace Kelvo;
using KelvoTest::polygonModuleRows;
using KelvoTest::typeNameAt;

namespace {

TEST(PolygonModuleTypesPreregistered, ARowRegisteredBeforeKeepsItsIdentifier) {
    initTypes();
    const int kernel = typeTableUsed;
    const KelvoTest::PolygonModuleRow& early = polygonModuleRows()[12];  // "MeshBenchmark"
    registerClass(*early.slot, early.name, early.parent, nullptr);
    const int earlyId = early.slot->getId();
    ASSERT_EQ(earlyId, kernel);

    initPolygonModuleTypes();
    ASSERT_EQ(typeTableUsed, kernel + 20) << "no second entry for the early row";
    EXPECT_EQ(early.slot->getId(), earlyId);
    int next = kernel + 1;
    for (const KelvoTest::PolygonModuleRow& row : polygonModuleRows()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.slot->getId(), &row == &early ? earlyId : next++);
        EXPECT_EQ(typeNameAt(row.slot->getId()), row.name);
        EXPECT_STREQ(row.slot->getParent().getName(), row.parent);
        EXPECT_EQ(KelvoTest::entriesNamed(row.name), 1);
    }
}

} // namespace
