/*
 * Checks the reference-counted graph built from BaseEntity and Entity: links between parents and
 * children, cascading release, ancestor walks, type filters, copying, printing, and the
 * dictionary's handling of entities that die. A new entity starts at count 0, addChild takes one
 * reference per link and removeChild gives one back. Tests therefore ref the roots they build and
 * unref them at the end, which frees whatever hangs below. Live counts and the inherited leak
 * check show whether anything stayed behind.
 */
#include "attribute.h"
#include "box3d.h"
#include "baseentity.h"
#include "dictionary.h"
#include "entity.h"
#include "kelvolivecounts.h"
#include "kelvolog.h"
#include "kelvotestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <random>
#include <regex>
#include <sstream>
#include <vector>

using namespace Kelvo;
using KelvoTest::maskVolatile;
using KelvoTest::StreamCapture;

namespace {

// Registers the types before each test. It does not touch indentLevel, so a test that changes the
// indent has to restore it itself.
class EntityGraphTest : public KelvoTest::LeakCheckedTest {
protected:
    void SetUp() override {
        initTypes();
        LeakCheckedTest::SetUp();
    }
};

// Copies the child list into a vector so that order and repeats can be compared with a literal.
std::vector<BaseEntity*> toVector(const ChildList& list) { return {list.begin(), list.end()}; }

TEST_F(EntityGraphTest, DuplicateChildHoldsOneReferencePerOccurrence) {
    BaseEntity* parent = new BaseEntity();
    parent->ref();
    BaseEntity* child = new BaseEntity();
    parent->addChild(child);
    parent->addChild(child);
    EXPECT_EQ(child->getRefCount(), 2);
    EXPECT_EQ(toVector(parent->getChildList()), (std::vector<BaseEntity*>{child, child}));
    EXPECT_EQ(child->getParentList(), (BaseEntityList{parent, parent}));
    // getParentList keeps one entry per link, while getParents names each parent once.
    EXPECT_EQ(child->getParents(BaseEntity::classType), (BaseEntityList{parent}));

    // Taken while the child is alive, so its destruction must show as exactly one less.
    const int live = BaseEntity::liveCount;
    EXPECT_TRUE(parent->removeChild(child));
    EXPECT_EQ(child->getRefCount(), 1);
    EXPECT_EQ(parent->getChildList().size(), 1u);
    EXPECT_EQ(child->getParentList().size(), 1u);
    EXPECT_TRUE(parent->removeChild(child));  // last reference: destroyed
    EXPECT_EQ(BaseEntity::liveCount, live - 1);
    EXPECT_TRUE(parent->getChildList().empty());
    parent->unref();
}

TEST_F(EntityGraphTest, SharedChildSurvivesOneParentsDeath) {
    BaseEntity* a = new BaseEntity();
    BaseEntity* b = new BaseEntity();
    a->ref();
    b->ref();
    BaseEntity* shared = new BaseEntity();
    a->addChild(shared);
    b->addChild(shared);
    // The dying parent gives back its reference, taking the count from 2 to 1, and also removes
    // itself from the child's parent list.
    a->unref();
    EXPECT_EQ(shared->getRefCount(), 1);
    EXPECT_EQ(shared->getParentList(), (BaseEntityList{b}));
    EXPECT_EQ(toVector(b->getChildList()), (std::vector<BaseEntity*>{shared}));
    b->unref();
}

TEST_F(EntityGraphTest, DestroyingChildDirectlyUnlinksItFromEveryParent) {
    BaseEntity* a = new BaseEntity();
    BaseEntity* b = new BaseEntity();
    a->ref();
    b->ref();
    BaseEntity* keep = new BaseEntity();
    BaseEntity* child = new BaseEntity();
    // The child is linked on both sides of keep, so unlinking has to take out two separate entries
    // and leave the one between them.
    a->addChild(child);
    a->addChild(keep);
    a->addChild(child);
    b->addChild(child);
    // The count is 3 at this point, two links from a and one from b. Deleting skips the count, so
    // the destructor has to clear the links in both parents, or they would later release a dead
    // child.
    delete child;  // an owner outright may do this
    EXPECT_EQ(toVector(a->getChildList()), (std::vector<BaseEntity*>{keep}));
    EXPECT_TRUE(b->getChildList().empty());
    EXPECT_EQ(a->getRefCount(), 1);
    EXPECT_EQ(b->getRefCount(), 1);
    a->unref();
    b->unref();
}

// Root -> two branches sharing a subtree, attributes on the way: one unref
// frees everything (the fixture checks the live counts).
TEST_F(EntityGraphTest, CascadeFromRootFreesEveryDescendant) {
    // Taken before anything is built, so the last check demands that every object made here is
    // gone.
    const int base = BaseEntity::liveCount;
    Entity* root = new Entity();
    root->ref();
    Entity* left = new Entity();
    Entity* right = new Entity();
    root->addChild(left);
    root->addChild(right);
    Entity* shared = new Entity();
    left->addChild(shared);
    right->addChild(shared);
    for (int i = 0; i < 5; ++i) shared->addChild(new BaseEntity());
    shared->addAttribute(new TemplateAttribute<int>("PointID", 3));
    left->addAttribute(new TemplateAttribute<BoundarySurfaceType>("SurfaceType", BoundarySurfaceType(0)));
    // The four entities and five plain children make 9. The attributes and their containers are
    // counted as well, hence more than 9.
    EXPECT_GT(BaseEntity::liveCount, base + 9);
    root->unref();
    EXPECT_EQ(BaseEntity::liveCount, base);
}

TEST_F(EntityGraphTest, LargeParentIsReleasedInLinearTime) {
    // A quarter is removed through the parent and a quarter deleted from outside, 25000 each,
    // which leaves 50000 for the final unref.
    const int n = 100000;
    auto start = std::chrono::steady_clock::now();
    BaseEntity* parent = new BaseEntity();
    parent->ref();
    std::vector<BaseEntity*> kids;
    for (int i = 0; i < n; ++i) {
        kids.push_back(new BaseEntity());
        parent->addChild(kids.back());
    }
    // Children removed from anywhere, and destroyed from outside, in random
    // order: both must stay cheap on a long list.
    std::mt19937 rng(7);
    // Shuffling makes removals hit arbitrary places in the list, and the fixed seed repeats the
    // same order on each run with a given library.
    std::shuffle(kids.begin(), kids.end(), rng);
    for (int i = 0; i < n / 4; ++i) EXPECT_TRUE(parent->removeChild(kids[i]));
    // These entries, like those removed above, are left dangling in kids, so the vector must not
    // be dereferenced for the first half afterwards.
    for (int i = n / 4; i < n / 2; ++i) delete kids[i];
    EXPECT_EQ(parent->getChildList().size(), static_cast<std::size_t>(n / 2));
    parent->unref();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The time covers building, shuffling, removals and final release, since the clock started
    // before the parent was made.
    EXPECT_LT(seconds, 20.0);
}

TEST_F(EntityGraphTest, ParentWithAHundredThousandChildrenIsDestroyedWhole) {
    const int before = BaseEntity::liveCount;
    BaseEntity* parent = new BaseEntity();
    parent->ref();
    for (int i = 0; i < 100000; ++i) parent->addChild(new BaseEntity());
    // The parent itself accounts for the extra 1.
    EXPECT_EQ(BaseEntity::liveCount, before + 100001);
    parent->unref(); // front removal stays cheap, so this is linear
    EXPECT_EQ(BaseEntity::liveCount, before);
}

TEST_F(EntityGraphTest, RepeatedChildrenInLongListKeepFirstOccurrenceOrder) {
    BaseEntity* parent = new BaseEntity();
    parent->ref();
    BaseEntity* twice = new BaseEntity();
    std::vector<BaseEntity*> expected;
    for (int i = 0; i < 40; ++i) {
        // The same entity goes in at positions 5 and 30, so the list has 40 entries but only 39
        // different children.
        BaseEntity* c = (i == 5 || i == 30) ? twice : new BaseEntity();
        parent->addChild(c);
        // Leaves out position 5, because removeChild takes the first occurrence. The one from
        // position 30 must stay, now at index 29.
        if (i != 5) expected.push_back(c);
    }
    EXPECT_EQ(twice->getRefCount(), 2);
    EXPECT_TRUE(parent->removeChild(twice));  // the occurrence at 5 goes
    EXPECT_EQ(toVector(parent->getChildList()), expected);
    EXPECT_TRUE(parent->removeChild(twice));
    // Forty entries less the two removals.
    EXPECT_EQ(parent->getChildList().size(), 38u);
    parent->unref();
}

TEST_F(EntityGraphTest, ParentsInOrderGainedAndAncestorsBreadthFirst) {
    // g2 -> g1 -> {a, b} -> c ; g2 -> b ; a is an Entity, the rest plain.
    BaseEntity* g2 = new BaseEntity();
    // Only the root gets a reference from the test; the links hold the rest, so the single unref
    // at the end frees the whole graph.
    g2->ref();
    Entity* g1 = new Entity();
    BaseEntity* b = new BaseEntity();
    Entity* a = new Entity();
    BaseEntity* c = new BaseEntity();
    g2->addChild(g1);
    g1->addChild(b);  // b gains g1 first
    g1->addChild(a);
    g2->addChild(b);
    b->addChild(c);  // c gains b first, then a, then b again
    a->addChild(c);
    b->addChild(c);

    // The links were gained in the order b, a, b. The repeat is dropped and b keeps its first
    // place.
    EXPECT_EQ(c->getParents(BaseEntity::classType), (BaseEntityList{b, a}));
    EXPECT_EQ(c->getParents(Entity::classType), (BaseEntityList{a}));
    EXPECT_EQ(b->getParents(BaseEntity::classType), (BaseEntityList{g1, g2}));
    // Work list: b, a, then b's parents g1, g2; a's parent g1 is there.
    EXPECT_EQ(c->getAllParents(BaseEntity::classType), (BaseEntityList{b, a, g1, g2}));
    // The filter leaves a and g1 out of the full walk b, a, g1, g2, without changing their order.
    EXPECT_EQ(c->getAllParents(Entity::classType), (BaseEntityList{a, g1}));
    EXPECT_TRUE(c->getAllParents(AttributeContainer::classType).empty());
    EXPECT_TRUE(g2->getAllParents(BaseEntity::classType).empty());
    g2->unref();
}

// The first parents are kept inline, later ones in an array of their own:
// order and repeats hold across both, and through removals.
TEST_F(EntityGraphTest, ManyParentsKeepTheirOrderThroughRemovals) {
    std::vector<BaseEntity*> owners;
    for (int i = 0; i < 6; ++i) {
        owners.push_back(new BaseEntity());
        owners.back()->ref();
    }
    BaseEntity* child = new BaseEntity();
    // Holds a reference of its own, so the child outlives all six owners and can still be examined
    // after they are gone.
    EntityRef hold(child);
    // Owner 1 links the child twice, giving seven links, and the count is 8 with the one in hold.
    for (int i : {0, 1, 2, 3, 1, 4, 5}) owners[i]->addChild(child);
    const auto o = owners;
    EXPECT_EQ(child->getParentList(), (BaseEntityList{o[0], o[1], o[2], o[3], o[1], o[4], o[5]}));
    // Takes out the early link of owner 1; the later one keeps its place after owner 3.
    EXPECT_TRUE(owners[1]->removeChild(child));  // first occurrence only
    EXPECT_TRUE(owners[0]->removeChild(child));
    // Here a link disappears through the owner's destruction instead of removeChild. Its pointer
    // stays in owners but is dead, so the release loop below skips index 4.
    owners[4]->unref();
    EXPECT_EQ(child->getParentList(), (BaseEntityList{o[2], o[3], o[1], o[5]}));
    EXPECT_EQ(child->getParents(BaseEntity::classType), (BaseEntityList{o[2], o[3], o[1], o[5]}));
    // Seven links less three leaves four, plus the one in hold.
    EXPECT_EQ(child->getRefCount(), 5);
    for (int i : {0, 1, 2, 3, 5}) owners[i]->unref();
    EXPECT_TRUE(child->getParentList().empty());
    EXPECT_EQ(child->getRefCount(), 1);
}

// The grandparent is reachable through both parents but must appear once, after the whole nearer
// level.
TEST_F(EntityGraphTest, DiamondListsGrandparentOnce) {
    BaseEntity* g = new BaseEntity();
    g->ref();
    BaseEntity* p1 = new BaseEntity();
    BaseEntity* p2 = new BaseEntity();
    BaseEntity* c = new BaseEntity();
    g->addChild(p1);
    g->addChild(p2);
    p1->addChild(c);
    p2->addChild(c);
    EXPECT_EQ(c->getAllParents(BaseEntity::classType), (BaseEntityList{p1, p2, g}));
    g->unref();
}

TEST_F(EntityGraphTest, ChildrenFilterSkipsUnregisteredAttributes) {
    Entity* parent = new Entity();
    parent->ref();
    BaseEntity* plain = new BaseEntity();
    Entity* entity = new Entity();
    auto* attr = new TemplateAttribute<int>("PointID", 1);
    parent->addChild(plain);
    parent->addChild(attr);
    parent->addChild(entity);
    parent->addChild(plain);
    // The attribute is a child but has no registered type, so even the BaseEntity filter passes
    // over it. Unlike getParents, getChildren keeps repeats, so plain comes twice.
    EXPECT_EQ(parent->getChildren(BaseEntity::classType), (BaseEntityList{plain, entity, plain}));
    EXPECT_EQ(parent->getChildren(Entity::classType), (BaseEntityList{entity}));
    EXPECT_TRUE(parent->getChildren(AttributeContainer::classType).empty());
    // A default Type matches no child, not even the unregistered attribute.
    EXPECT_TRUE(parent->getChildren(Type()).empty());
    parent->unref();
}

TEST_F(EntityGraphTest, UnrefOfFreshEntityReportsAndKeepsItAlive) {
    BaseEntity* e = new BaseEntity();
    const int live = BaseEntity::liveCount;
    StreamCapture capture;
    e->unref();
    // Destruction happens when the count drops to 0 from 1. Going from 0 to -1 only reports, so
    // the entity is still there and the test has to delete it.
    EXPECT_EQ(e->getRefCount(), -1);
    EXPECT_EQ(BaseEntity::liveCount, live);
    EXPECT_EQ(maskVolatile(capture.err()),
              "ERROR : baseentity::Kelvo::BaseEntity::unref() : LINE : BaseEntity::unref( void) : "
              "reference counter ( -1) less than ZERO - type: Type( ADDR) {\n"
              "  index  = " + std::to_string(BaseEntity::classType.getId()) + "\n"
              "  name   = BaseEntity\n"
              "  parent = " + std::to_string(Base::classType.getId()) + " : Base\n"
              "}\n");
    delete e;
}

// Releasing a reference the parent does not hold would destroy an entity
// another owner still uses.
TEST_F(EntityGraphTest, RemovingAForeignChildGivesNothingBack) {
    BaseEntity* owner = new BaseEntity();
    BaseEntity* stranger = new BaseEntity();
    owner->ref();
    stranger->ref();
    BaseEntity* child = new BaseEntity();
    owner->addChild(child);
    {
        // The inner scope ends the capture before the clean-up calls run.
        StreamCapture capture;
        // The stranger holds no link to the child. Had it released a reference anyway, the count
        // would fall from 1 to 0 and destroy a child that owner still lists.
        EXPECT_FALSE(stranger->removeChild(child));
        EXPECT_EQ(maskVolatile(capture.err()),
                  "WARNING : baseentity::Kelvo::BaseEntity::removeChild() : LINE : "
                  "BaseEntity::removeChild( BaseEntity_N) : parents of entity are invalid\n");
        EXPECT_EQ(capture.out(), "the current ref count = 1\n");
    }
    EXPECT_EQ(child->getRefCount(), 1);
    EXPECT_EQ(child->getParentList(), (BaseEntityList{owner}));
    owner->unref();
    stranger->unref();
}

TEST_F(EntityGraphTest, NullArgumentsReportAndChangeNothing) {
    BaseEntity* e = new BaseEntity();
    // The reference lets the final unref destroy the entity; neither refused call may alter its
    // child list.
    e->ref();
    StreamCapture capture;
    e->addChild(nullptr);
    EXPECT_FALSE(e->removeChild(nullptr));
    EXPECT_EQ(maskVolatile(capture.err()),
              "ERROR : baseentity::Kelvo::BaseEntity::addChild() : LINE : "
              "BaseEntity::addChild( BaseEntity *) : no entity given\n"
              "ERROR : baseentity::Kelvo::BaseEntity::removeChild() : LINE : "
              "BaseEntity::removeChild( BaseEntity *) : no entity given\n");
    EXPECT_TRUE(e->getChildList().empty());
    e->unref();
}

TEST_F(EntityGraphTest, DefaultCopyReportsAndReturnsNull) {
    // Lives on the stack with count 0. It must not be given a reference and then released, as
    // reaching 0 would delete it.
    BaseEntity e;
    StreamCapture capture;
    EXPECT_EQ(e.copy(true), nullptr);
    EXPECT_EQ(maskVolatile(capture.err()),
              "ERROR : baseentity::Kelvo::BaseEntity::copy() : LINE : BaseEntity::copy() : not implemented \n");
}

TEST_F(EntityGraphTest, DefaultBoxIsEmptyAndLabelSitsAtTheOrigin) {
    BaseEntity e;
    StreamCapture capture;
    const Box3d box = e.getBoundingBox();
    EXPECT_EQ(maskVolatile(capture.err()), "ERROR : baseentity::Kelvo::BaseEntity::getBoundingBox() : LINE : "
                                           "BaseEntity::getBoundingBox() : not implemented\n");
    // The empty box is inverted, with its minimum above its maximum, so it cannot be mistaken for
    // a box of zero size at the origin.
    EXPECT_GT(box.min.x, box.max.x);
    EXPECT_GT(box.min.z, box.max.z);

    std::ostringstream os;
    EXPECT_TRUE(e.writeLabelToInventor(os));
    const std::string text = os.str();
    // The label's line runs from the origin to 30 along z, and the text is moved to that upper
    // end.
    EXPECT_NE(text.find("0 0 0,\n0 0 30,\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" translation 0 0 30\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Text2 { string [ \"BaseEntity_" + std::to_string(e.getIdent()) + "\" ] }\n"),
              std::string::npos)
        << text;
}

TEST_F(EntityGraphTest, PrintBlocks) {
    // The expected text assumes indent 0, so the global level is saved here and put back at the
    // end.
    const int saved = indentLevel;
    indentLevel = 0;
    BaseEntity base;
    Entity entity;
    std::ostringstream os;
    base.print(os);
    os << "\n";
    entity.print(os);
    EXPECT_EQ(maskVolatile(os.str()),
              "BaseEntity_N : ADDR : 0 {\n"
              "  - ident = " + std::to_string(base.getIdent()) + "\n"
              "}\n"
              "Entity_N : ADDR : 0 {\n"
              "  - ident = " + std::to_string(entity.getIdent()) + "\n"
              "  - attributes =   AttributeContainer( NULL)\n"
              "}");
    EXPECT_EQ(indentLevel, 0);
    indentLevel = saved;
}

TEST_F(EntityGraphTest, CopiedEntityIsANewUnlinkedNode) {
    Entity* source = new Entity();
    source->ref();
    source->addAttribute(new TemplateAttribute<int>("PointID", 1));
    // The copy constructor takes new numbers but no children, container or references, although
    // the source has an attribute. The copy may therefore live on the stack and end on its own.
    Entity copy(*source);
    EXPECT_NE(copy.getIdent(), source->getIdent());
    // The entity carries two numbers, one from the counter of Entity and one from that of
    // BaseEntity, and both must be new.
    EXPECT_NE(copy.getBaseEntityIdent(), source->getBaseEntityIdent());
    EXPECT_EQ(copy.getAttributeContainer(), nullptr);
    EXPECT_TRUE(copy.getChildList().empty());
    EXPECT_EQ(copy.getRefCount(), 0);
    source->unref();
}

// A long-lived host runs the printed numbers past the int range; the order
// of creation holds on.
TEST_F(EntityGraphTest, CreationOrderOutlastsThePrintedNumbers) {
    const int savedBase = BaseEntity::identCounter, savedEntity = Entity::identCounter;
    // The next entity gets the largest int and the one after it wraps to the smallest, so the
    // printed numbers run backwards while the creation serial still rises.
    BaseEntity::identCounter = std::numeric_limits<int>::max();
    Entity::identCounter = std::numeric_limits<int>::max();
    Entity* first = new Entity();
    Entity* second = new Entity();
    first->ref();
    second->ref();
    // Two entities were made, so the counters resume where they would have stood without the jump.
    BaseEntity::identCounter = savedBase + 2;
    Entity::identCounter = savedEntity + 2;
    EXPECT_EQ(first->getIdent(), std::numeric_limits<int>::max());
    EXPECT_EQ(second->getIdent(), std::numeric_limits<int>::min());  // wrapped, not undefined
    EXPECT_EQ(second->getBaseEntityIdent(), std::numeric_limits<int>::min());
    EXPECT_LT(first->getCreationSerial(), second->getCreationSerial());
    EXPECT_TRUE(ByCreation()(first, second));
    EXPECT_FALSE(ByCreation()(second, first));

    // The dictionary's entity side follows creation.
    Dictionary& dict = getDictionary();
    // The later entity goes in first, so neither insertion order nor the wrapped numbers would
    // give the order expected below.
    ASSERT_TRUE(dict.add("later", second));
    ASSERT_TRUE(dict.add("earlier", first));
    std::ostringstream os;
    dict.print(os);
    std::ostringstream firstAddress, secondAddress;
    // Address followed by name occurs only on the entity side of the printout; the name side
    // writes them the other way round.
    firstAddress << static_cast<const void*>(first) << " : earlier";
    secondAddress << static_cast<const void*>(second) << " : later";
    const std::string text = os.str();
    ASSERT_NE(text.find(firstAddress.str()), std::string::npos);
    EXPECT_LT(text.find(firstAddress.str()), text.find(secondAddress.str()));
    // Destruction also takes the entity out of the shared dictionary, so no entry is left for
    // later tests.
    first->unref();
    second->unref();
}

TEST_F(EntityGraphTest, DictionaryForgetsDestroyedEntities) {
    Dictionary& dict = getDictionary();
    // The dictionary is shared by the whole process and may already hold entries, so sizes are
    // compared with this starting value.
    const std::size_t before = dict.size();
    BaseEntity* first = new BaseEntity();
    BaseEntity* second = new BaseEntity();
    first->ref();
    second->ref();
    // Entered in reverse: the name side sorts by text, the entity side by
    // creation.
    ASSERT_TRUE(dict.add("zeta", first));
    ASSERT_TRUE(dict.add("alpha", second));
    // Names and entities must both be unique: a used name, an entity already named and a null
    // entity are each refused.
    EXPECT_FALSE(dict.add("alpha", first));
    EXPECT_FALSE(dict.add("other", second));
    EXPECT_FALSE(dict.add("null", nullptr));
    EXPECT_EQ(dict.find("zeta"), first);
    ASSERT_NE(dict.getName(second), nullptr);
    EXPECT_EQ(*dict.getName(second), "alpha");

    // The full text is only predictable when these two entries are the only ones, at [0] and [1].
    if (before == 0) {
        const int saved = indentLevel;
        indentLevel = 0;
        std::ostringstream os;
        dict.print(os);
        std::string text = os.str();
        for (auto named : {std::make_pair(first, "FIRST"), std::make_pair(second, "SECOND")}) {
            std::ostringstream address;
            address << static_cast<const void*>(named.first);
            // The addresses are replaced by labels before masking, which would turn both into the
            // same ADDR and hide the order. The loop ends because the label does not contain the
            // address.
            for (std::size_t at; (at = text.find(address.str())) != std::string::npos;)
                text.replace(at, address.str().size(), named.second);
        }
        EXPECT_EQ(KelvoTest::maskAddresses(text), "Dictionary_ADDR {\n"
                                                   "  name -> entity ---------------\n"
                                                   "  [0] = alpha : SECOND\n"
                                                   "  [1] = zeta : FIRST\n"
                                                   "  entity -> name ---------------\n"
                                                   "  [0] = FIRST : zeta\n"
                                                   "  [1] = SECOND : alpha\n"
                                                   "}");
        indentLevel = saved;
    }
    // The count is only the test's 1, as the dictionary takes no reference. The entity dies here
    // and its entry goes with it.
    first->unref();
    EXPECT_EQ(dict.find("zeta"), nullptr);
    EXPECT_EQ(dict.size(), before + 1);
    second->unref();
    EXPECT_EQ(dict.size(), before);
}

} // namespace
