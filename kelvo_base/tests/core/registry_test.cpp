/*
 * Checks the type table by way of the kernel types and a few classes of its own: entry order,
 * parents, lookup by name, the ancestor test, printing and the numbering of instances. The fixture
 * calls initTypes() before each test, and a repeated call leaves the filled table alone. The tests
 * of one process therefore share a table, and a type registered by one stays there for the next.
 * The test that expects exactly 86 entries has to run before those that add types.
 */
#include "kelvobase.h"
#include "kelvokerneltypes.h"
#include "kelvolog.h"
#include "kelvotestsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

using namespace Kelvo;

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { initTypes(); }
};

// Building a std::string from a null pointer is undefined, so an entry without a name gets a
// visible text and fails as an ordinary mismatch.
std::string nameAt(int i) { return typeTable[i].name ? typeTable[i].name : "<null>"; }

TEST_F(RegistryTest, KernelBlockRegistersOnceInOrderOfFirstRegistration) {
    ASSERT_NE(typeTable, nullptr);
    // Indices 0 to 85 are read below, so a different count ends the test here.
    ASSERT_EQ(typeTableUsed, 86);
    const int before = typeTableUsed;
    initTypes();
    EXPECT_EQ(typeTableUsed, before);

    const char* expected[] = {"BadType", "Base", "Action", "BaseEntity", "Attribute",
                              "AttributeContainer", "Entity"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(nameAt(i), expected[i]) << "entry " << i;
    EXPECT_EQ(KernelType::Base.getId(), 1);
    EXPECT_EQ(KernelType::Entity.getId(), 6);
    EXPECT_EQ(nameAt(85), "Wire");

    // Every parent is registered before its first child.
    for (int i = 1; i < 86; ++i) {
        EXPECT_EQ(typeTable[i].type.getId(), i);
        // A strictly smaller parent number also rules out cycles, so a walk up the parents cannot
        // loop.
        EXPECT_LT(typeTable[i].parent.getId(), i) << nameAt(i);
    }
    EXPECT_STREQ(Type().getName(), "BadType");
    EXPECT_EQ(KernelType::Base.getParent().getId(), 0);
}

TEST_F(RegistryTest, IsDerivedFromFollowsTheClassTree) {
    struct Case { Type t; Type o; bool expected; };
    // A registered type counts as derived from itself, but the null type is derived from nothing,
    // not even from itself. Names prove no relationship: PolyLine2d is a Curve and not a Curve2d.
    const Case cases[] = {
        {KernelType::Face, KernelType::Topology, true},
        {KernelType::Face, KernelType::Entity, true},
        {KernelType::Face, KernelType::BaseEntity, true},
        {KernelType::Face, KernelType::Base, true},
        {KernelType::Face, KernelType::Face, true},
        {KernelType::Face, KernelType::Geometry, false},
        {KernelType::Topology, KernelType::Face, false},
        {KernelType::PolyLine2d, KernelType::Curve, true},
        {KernelType::PolyLine2d, KernelType::Curve2d, false},
        {KernelType::PolyLineSegment2d, KernelType::Geometry, true},
        {KernelType::PolyLineSegment2d, KernelType::Geometry2d, false},
        {KernelType::MeshMeshInt, KernelType::Intersection, true},
        {KernelType::PolyLineOnSurf, KernelType::Curve3d, true},
        {KernelType::Polygon2dNs, KernelType::Geometry2d, true},
        {Type(), KernelType::Base, false},
        {KernelType::Base, Type(), false},
        {Type(), Type(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.t.getName()) + " / " + c.o.getName());
        EXPECT_EQ(c.t.isDerivedFrom(c.o), c.expected);
    }
}

TEST_F(RegistryTest, ParentIsFoundByExactName) {
    EXPECT_EQ(findTypeByName("Topology"), KernelType::Topology);
    EXPECT_TRUE(findTypeByName("topology").isNull());
    EXPECT_TRUE(findTypeByName("BadType").isNull()) << "entry 0 is never a parent";

    static Type misspelt;
    registerClass(misspelt, "RegistryTestOrphan", "Topolgy", nullptr);
    ASSERT_FALSE(misspelt.isNull());
    // An unknown parent name does not stop the registration. The type gets a number but a null
    // parent, which leaves it derived from itself alone.
    EXPECT_TRUE(misspelt.getParent().isNull());
    EXPECT_FALSE(misspelt.isDerivedFrom(KernelType::Base));
    EXPECT_TRUE(misspelt.isDerivedFrom(misspelt));

    const int used = typeTableUsed;
    registerClass(misspelt, "RegistryTestOrphan", "Topology", nullptr);
    EXPECT_EQ(typeTableUsed, used) << "a class registers once";
    registerKernelClass(KernelType::Face);
    Base::initClass();
    EXPECT_EQ(typeTableUsed, used);
}

TEST_F(RegistryTest, PrintTypeWritesTheEntry) {
    std::ostringstream os;
    printType(os, &KernelType::Face);
    const std::string text = KelvoTest::maskAddresses(os.str());
    std::ostringstream expected;
    // The numbers are read from the types and not written out, so the test does not depend on
    // their places in the table.
    expected << "Type( ADDR) {\n  index  = " << KernelType::Face.getId() << "\n  name   = Face\n"
             << "  parent = " << KernelType::Topology.getId() << " : Topology\n}";
    EXPECT_EQ(text, expected.str());

    std::ostringstream none;
    printType(none, nullptr);
    EXPECT_EQ(none.str(), "");
}

class Counted : public Base {
    KELVO_CLASS(Counted)
};
KELVO_CLASS_DEF(Counted, Base)

TEST_F(RegistryTest, InstancesAreNumberedPerClassLevel) {
    Counted::initClass();
    // The counters are static and may have moved already, so everything below is measured from
    // these two values.
    const int first = Counted::identCounter;
    const int live = Counted::liveCount;
    {
        Counted a;
        Counted b(a);
        EXPECT_EQ(a.getIdent(), first);
        EXPECT_EQ(b.getIdent(), first + 1) << "a copy is a new instance";
        b = a;
        EXPECT_EQ(b.getIdent(), first + 1) << "assignment keeps the number";
        EXPECT_EQ(Counted::liveCount, live + 2);
        // The qualified call asks the Base level of the same object, which gives 0 whatever number
        // Counted has handed out.
        EXPECT_EQ(a.Base::getIdent(), 0);
        EXPECT_TRUE(a.isOfType(KernelType::Base));
        EXPECT_TRUE(a.isOfType(Counted::classType));
        EXPECT_EQ(a.getLabel(), "Counted_" + std::to_string(first));
    }
    EXPECT_EQ(Counted::liveCount, live);
    EXPECT_EQ(getLabel(nullptr), "NULL");
}

TEST_F(RegistryTest, BasePrintsItsBlock) {
    Base b;
    std::ostringstream os;
    b.print(os);
    EXPECT_EQ(KelvoTest::maskAddresses(os.str()), "Base_0 : ADDR {\n  - ident = 0\n}");
    // The level is global, so a print that left it raised would indent whatever is printed next.
    EXPECT_EQ(indentLevel, 0);
}

} // namespace
