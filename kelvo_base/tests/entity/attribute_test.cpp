/*
 * Checks how an Entity stores, finds, releases and prints its attributes through the
 * AttributeContainer that its first successful add creates. The fixture gives each test a fresh
 * entity held by one reference and a global print indent of 0. Tests push attributes in through
 * addAttribute or addAttributes and read the outcome from reference counts, parent lists, live
 * counts and captured streams. Reports and printed blocks are mostly compared whole after
 * maskVolatile has replaced line numbers, addresses and idents, so both wording and order count.
 */
#include "attribute.h"
#include "entity.h"
#include "kelvolivecounts.h"
#include "kelvolog.h"
#include "kelvotestsupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace Kelvo;
using KelvoTest::maskVolatile;
using KelvoTest::StreamCapture;

namespace {

class AttributeTest : public KelvoTest::LeakCheckedTest {
protected:
    void SetUp() override {
        initTypes();
        // The entity is made after the base SetUp and released before the base TearDown, so its
        // whole life falls inside the leak check.
        LeakCheckedTest::SetUp();
        savedLevel = indentLevel;
        indentLevel = 0;
        entity = new Entity();
        // Raises the count from 0 to 1. Without it the unref in TearDown would go to -1, which
        // only reports an error and leaves the entity alive.
        entity->ref();
    }
    void TearDown() override {
        entity->unref();
        indentLevel = savedLevel;
        LeakCheckedTest::TearDown();
    }
    Entity* entity = nullptr;
    int savedLevel = 0;
};

// Lookup is exact in case and length and takes the earliest entry: PointID is stored twice, and
// the one with value 1 hides the one with value 3.
TEST_F(AttributeTest, LookupTakesFirstExactMatch) {
    auto* first = new IntAttribute("PointID", 1);
    auto* lower = new IntAttribute("pointid", 2);
    auto* second = new IntAttribute("PointID", 3);
    ASSERT_TRUE(entity->addAttributes({first, lower, second}));
    AttributeContainer* c = entity->getAttributeContainer();
    ASSERT_NE(c, nullptr);
    // The single reference is the entity's own, because the container is linked as an ordinary
    // child.
    EXPECT_EQ(c->getRefCount(), 1);
    EXPECT_EQ(entity->getChildren(AttributeContainer::classType), (BaseEntityList{c}));

    struct Case {
        const char* name;
        Attribute* expected;
    } cases[] = {{"PointID", first}, {"pointid", lower}, {"POINTID", nullptr},
                 {"PointID ", nullptr}, {"Point", nullptr}, {"", nullptr}};
    StreamCapture capture;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(c->getAttribute(k.name), k.expected);
    }
    EXPECT_EQ(capture.err(), "");  // a miss in a filled container is silent
}

TEST_F(AttributeTest, AddAttributeMakesOneContainerAndOwnsTheAttributes) {
    auto* a = new IntAttribute("PolygonID", 7);
    ASSERT_TRUE(entity->addAttribute(a));
    AttributeContainer* c = entity->getAttributeContainer();
    ASSERT_TRUE(entity->addAttribute(new IntAttribute("PointID", 8)));
    EXPECT_EQ(entity->getAttributeContainer(), c);
    EXPECT_EQ(c->getAttributes().size(), 2u);
    // The attribute started at 0 and the container took the one reference, so the test must not
    // release it.
    EXPECT_EQ(a->getRefCount(), 1);
    EXPECT_EQ(a->getParentList(), (BaseEntityList{c}));
    EXPECT_EQ(entity->findAttribute("PolygonID"), a);
}

TEST_F(AttributeTest, RemovingARepeatedAttributeTakesAllEntriesAndOneReference) {
    auto* a = new IntAttribute("PointID", 1);
    a->ref();
    entity->addAttribute(a);
    entity->addAttribute(a);
    // One reference from the test plus one for each of the two adds makes 3. A single removal then
    // empties the attribute list but gives back one reference, leaving 2.
    EXPECT_EQ(a->getRefCount(), 3);
    EXPECT_TRUE(entity->removeAttribute(a));
    EXPECT_TRUE(entity->getAttributeContainer()->getAttributes().empty());
    EXPECT_EQ(a->getRefCount(), 2);
    StreamCapture capture;
    // An emptied container reports a failed lookup, whereas a miss in a filled one stays silent.
    EXPECT_EQ(entity->getAttributeContainer()->getAttribute("PointID"), nullptr);
    EXPECT_EQ(maskVolatile(capture.err()),
              "ERROR : attribute::Kelvo::AttributeContainer::getAttribute() : LINE : no attributes present\n");
    a->unref();
}

TEST_F(AttributeTest, ContainerLeavingByAnyRouteTakesThePointer) {
    const char* routes[] = {"removeChild", "delete", "released by an outside owner"};
    for (const char* route : routes) {
        SCOPED_TRACE(route);
        entity->addAttribute(new IntAttribute("PointID", 7));
        AttributeContainer* container = entity->getAttributeContainer();
        ASSERT_NE(container, nullptr);
        // Counted after the add, so the new container is included and its loss must show as
        // exactly one less.
        const int containers = AttributeContainer::liveCount;
        // Compares pointers, not text. This works because route is copied from an element of the
        // same array.
        if (route == routes[0]) {
            EXPECT_TRUE(entity->removeChild(container));
        } else if (route == routes[1]) {
            delete container;
        } else {
            container->unref();  // gives back the entity's reference from outside
        }
        EXPECT_EQ(AttributeContainer::liveCount, containers - 1);
        EXPECT_EQ(entity->getAttributeContainer(), nullptr);
        EXPECT_EQ(entity->findAttribute("PointID"), nullptr);
        EXPECT_TRUE(entity->getChildList().empty());
    }
    // A new attribute gets a new container.
    EXPECT_TRUE(entity->addAttribute(new IntAttribute("PolygonID", 1)));
    ASSERT_NE(entity->getAttributeContainer(), nullptr);
    EXPECT_NE(entity->findAttribute("PolygonID"), nullptr);
}

TEST_F(AttributeTest, FailuresReportAndChangeNothing) {
    auto* stray = new IntAttribute("PointID", 1);
    // The test's own reference keeps stray alive; it is never added, so its count must still be 1
    // at the end.
    stray->ref();
    StreamCapture capture;
    EXPECT_FALSE(entity->addAttribute(nullptr));
    EXPECT_FALSE(entity->addAttributes({}));
    EXPECT_FALSE(entity->removeAttribute(nullptr));
    EXPECT_FALSE(entity->removeAttribute(stray));
    // The refused adds must not have left an empty container behind.
    EXPECT_EQ(entity->getAttributeContainer(), nullptr);
    entity->addAttribute(new IntAttribute("PolygonID", 2));
    // With a container present this one call yields two reports, first from the container and then
    // from the entity. The seven expected lines follow the order of the calls.
    EXPECT_FALSE(entity->removeAttribute(stray));
    EXPECT_FALSE(entity->getAttributeContainer()->remove(nullptr));
    EXPECT_EQ(maskVolatile(capture.err()),
              "ERROR : entity::Kelvo::Entity::addAttribute() : LINE : no attribute given\n"
              "ERROR : entity::Kelvo::Entity::addAttributes() : LINE : no attributes given\n"
              "ERROR : entity::Kelvo::Entity::removeAttribute() : LINE : no attribute given\n"
              "ERROR : entity::Kelvo::Entity::removeAttribute() : LINE : no attributes attached to the entity\n"
              "ERROR : attribute::Kelvo::AttributeContainer::remove() : LINE : attribute is not contained\n"
              "ERROR : entity::Kelvo::Entity::removeAttribute() : LINE : attribute not contained\n"
              "ERROR : attribute::Kelvo::AttributeContainer::remove() : LINE : no attribute given\n");
    EXPECT_EQ(stray->getRefCount(), 1);
    stray->unref();
}

TEST_F(AttributeTest, IntegerAttributePrintsWithItsNameInFront) {
    IntAttribute a("PointID", 17);
    std::ostringstream os;
    a.print(os);
    std::ostringstream address;
    address << static_cast<const void*>(&a);
    EXPECT_EQ(os.str(), "PointIDAttribute_" + std::to_string(a.getIdent()) + " : " + address.str() +
                            " : 0 {\n"
                            "  - name  = PointID\n"
                            "  - values = \n"
                            "17\n"
                            "}");
    EXPECT_EQ(indentLevel, 0);

    TemplateAttribute<BoundarySurfaceType> s("SurfaceType", BoundarySurfaceType(0));
    std::ostringstream os2;
    // At indent 4 the fields start at column 6 and the closing brace at column 4. The opening line
    // gets no padding, since the caller has already begun that line, and the value is always
    // written at column 0.
    indentLevel = 4;
    s.print(os2);
    indentLevel = 0;
    EXPECT_EQ(maskVolatile(os2.str()),
              "SurfaceTypeAttribute_N : ADDR : 0 {\n"
              "      - name  = SurfaceType\n"
              "      - values = \n"
              "0\n"
              "    }");
}

TEST_F(AttributeTest, ContainerAndEntityPrintTheirAttributes) {
    entity->addAttribute(new IntAttribute("PointID", 5));
    std::ostringstream os;
    entity->print(os);
    // Each nesting level adds two columns, so the attribute's own fields reach column 8 while its
    // value 5 stays at column 0.
    EXPECT_EQ(maskVolatile(os.str()),
              "Entity_N : ADDR : 1 {\n"
              "  - ident = " + std::to_string(entity->getIdent()) + "\n"
              "  - attributes = AttributeContainer_N : ADDR : 1 {\n"
              "    - attributes = AttributeList {\n"
              "      - size = 1\n"
              "      - [0] = PointIDAttribute_N : ADDR : 1 {\n"
              "        - name  = PointID\n"
              "        - values = \n"
              "5\n"
              "      }\n"
              "    }\n"
              "  }\n"
              "}");
}

TEST_F(AttributeTest, TemplateAttributesAreOutsideTheRegistry) {
    IntAttribute a("PointID", 4);
    // The template attributes report a null type, so type tests do not recognise them and
    // dynamic_cast has to be used to identify one.
    EXPECT_FALSE(a.isOfType(Attribute::classType));
    EXPECT_FALSE(a.isOfType(BaseEntity::classType));
    EXPECT_TRUE(a.getType().isNull());
    EXPECT_EQ(a.getValueString(), "");

    BaseEntity* copied = a.copy(true);
    auto* copy = dynamic_cast<IntAttribute*>(copied);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getName(), "PointID");
    EXPECT_EQ(copy->value, 4);
    EXPECT_EQ(copy->getIdent(), a.getIdent() + 1);
    EXPECT_EQ(copy->getRefCount(), 0);
    EXPECT_EQ(dynamic_cast<SurfaceTypeAttribute*>(copied), nullptr);
    // The copy has count 0 and no owner, so it is deleted directly; an unref would leave it alive
    // at -1.
    delete copied;
}

TEST_F(AttributeTest, PlainAttributePrint) {
    // Named leaves print alone, so the output is that of Attribute itself. Unlike the template
    // version, it pads its opening line too.
    struct Named : Attribute {
        Named() : Attribute("Label") {}
        void update() override {}
    } n;
    indentLevel = 2;
    std::ostringstream os;
    n.print(os);
    indentLevel = 0;
    EXPECT_EQ(maskVolatile(os.str()), "  Attribute_N : ADDR : 0 {\n    name = Label\n  }");
}

} // namespace
