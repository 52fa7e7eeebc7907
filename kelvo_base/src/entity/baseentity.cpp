// Implements a graph of reference-counted entities in which a parent keeps an ordered list of
// children and a child a list of its parents. addChild and removeChild change both lists and the
// count together, and unref deletes an entity when its count reaches zero, which in turn releases
// its own children. The child list removes by leaving holes and uses an index once it grows long;
// the parent list stays compact. Other methods collect relatives by type or supply default
// behaviour.
#define KELVO_SOURCE "baseentity"

#include "baseentity.h"

#include "box3d.h"
#include "dictionary.h"
#include "gmbase.h"
#include "kelvokerneltypes.h"
#include "kelvolog.h"
#include "pointertable.h"

#include <algorithm>
#include <iostream>
#include <new>
#include <sstream>

namespace Kelvo {

Type& BaseEntity::classType = KernelType::BaseEntity;
int BaseEntity::identCounter = 0;
int BaseEntity::liveCount = 0;
void BaseEntity::initClass() { registerKernelClass(KernelType::BaseEntity); }

// ---------------------------------------------------------------- ChildList

void ChildList::grow() {
    auto* larger = static_cast<BaseEntity**>(EntityPool::allocate(2 * capacity * sizeof(BaseEntity*)));
    // Holes are copied too, so positions stay the same and an existing index remains valid.
    std::copy(items, items + used, larger);
    if (items != inlineItems) EntityPool::release(items, capacity * sizeof(BaseEntity*));
    items = larger;
    capacity *= 2;
}

// Maps each child to its first position and number of occurrences: A, hole, B, A gives A at 0
// twice and B at 2 once. The index is built aside and moved in last.
void ChildList::buildIndex() {
    std::unique_ptr<Index> built(new Index());
    built->reserve(live * 2);
    for (std::size_t at = head; at < used; ++at) {
        if (!items[at]) continue;
        auto found = built->find(items[at]);
        if (found == built->end())
            built->emplace(items[at], Slot{at, 1});
        else
            ++found->second.count;
    }
    index = std::move(built);
}

void ChildList::push_back(BaseEntity* child) {
    if (used == capacity) grow();
    if (index) {
        // The index is updated before the slot is written: if its allocation fails, used and live
        // are unchanged and addChild can undo its half. For a repeated child the position of the
        // first occurrence stays.
        auto found = index->find(child);
        if (found != index->end())
            ++found->second.count;
        else
            index->emplace(child, Slot{used, 1});
        items[used++] = child;
        ++live;
        return;
    }
    items[used++] = child;
    ++live;
    if (live > indexThreshold) {
        // The index only speeds removal up: without memory for it the list
        // is scanned.
        try {
            buildIndex();
        } catch (const std::bad_alloc&) {
            index.reset();
        }
    }
}

// Makes a hole of the child at `at`; an emptied list starts afresh.
void ChildList::clearHole(std::size_t at) {
    items[at] = nullptr;
    --live;
    // An empty list must return here, as the scan for the next child below relies on at least one
    // being left.
    if (live == 0) {
        used = 0;
        head = 0;
        index.reset();
        return;
    }
    while (!items[head]) ++head;
    // Holes before `head` cost nothing to skip; those behind it are
    // squeezed out once they outnumber the children.
    if (used - head - live > live && used > 2 * indexThreshold) squeeze();
}

// With used 100, head 10 and live 40 there are 50 holes from head onwards, more than the 40
// children, so clearHole calls this if 100 also exceeds twice indexThreshold. The order is kept,
// and afterwards the children fill positions 0 to 39.
void ChildList::squeeze() {
    std::size_t to = 0;
    for (std::size_t at = head; at < used; ++at)
        if (items[at]) items[to++] = items[at];
    used = to;
    head = 0;
    if (index) {
        // Positions moved: the index is rebuilt, or dropped without memory.
        try {
            buildIndex();
        } catch (const std::bad_alloc&) {
            index.reset();
        }
    }
}

bool ChildList::removeFirst(BaseEntity* child) {
    // Holes are null, so a search for null could find one of them.
    if (!child) return false;
    if (!index) {
        BaseEntity** found = std::find(items + head, items + used, child);
        if (found == items + used) return false;
        clearHole(static_cast<std::size_t>(found - items));
        return true;
    }
    auto found = index->find(child);
    if (found == index->end()) return false;
    Slot& slot = found->second;
    // The position is copied because erasing the entry leaves slot referring to nothing.
    const std::size_t at = slot.first;
    if (--slot.count == 0) {
        index->erase(found);
    } else {
        // Repeated children are rare; the next occurrence lies after the
        // removed one.
        slot.first = static_cast<std::size_t>(std::find(items + at + 1, items + used, child) - items);
    }
    // This comes last, since it may squeeze the list and rebuild or drop the index that found
    // points into.
    clearHole(at);
    return true;
}

// --------------------------------------------------------------- ParentList

void ParentList::push_back(BaseEntity* parent) {
    if (count == capacity) {
        const std::uint32_t larger = 2 * capacity;
        auto* grown = static_cast<BaseEntity**>(EntityPool::allocate(larger * sizeof(BaseEntity*)));
        std::copy(begin(), end(), grown);
        if (capacity > inlineCapacity) EntityPool::release(heap, capacity * sizeof(BaseEntity*));
        heap = grown;
        capacity = larger;
    }
    data()[count++] = parent;
}

bool ParentList::removeFirst(BaseEntity* parent) {
    BaseEntity** items = data();
    BaseEntity** found = std::find(items, items + count, parent);
    if (found == items + count) return false;
    std::copy(found + 1, items + count, found);
    --count;
    return true;
}

bool operator==(const ParentList& a, const BaseEntityList& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// --------------------------------------------------------------- BaseEntity

std::uint64_t BaseEntity::serialCounter = 0;

BaseEntity::BaseEntity() : ident(takeInstanceNumber(identCounter)), creationSerial(serialCounter++) { ++liveCount; }

// Only the Base part is copied; the new entity gets its own number and serial and does not take
// over children, parents or references.
BaseEntity::BaseEntity(const BaseEntity& other)
    : Base(other), ident(takeInstanceNumber(identCounter)), creationSerial(serialCounter++) {
    ++liveCount;
}

BaseEntity::~BaseEntity() {
    --liveCount;
    // Front to back; each release may destroy the child and its subtree.
    while (!children.empty()) removeChild(children.front());
    // The parents' references are not given back: this entity is going away.
    for (BaseEntity* parent : parents) {
        // removeChild would not do here: it would release a reference to an entity already being
        // destroyed and change parents during the loop.
        parent->children.removeFirst(this);
        parent->childLeaving(this);
    }
    parents.clear();
    getDictionary().remove(this);
}

void BaseEntity::print(std::ostream& os) const {
    printEntityHeader(os, "BaseEntity", ident, this, refCount);
    {
        IndentGuard guard;
        os << indentation() << "- ident = " << ident;
        endLine(os);
    }
    printClose(os);
}

BaseEntity* BaseEntity::copy(bool) const {
    KLOG_ERROR("Kelvo::BaseEntity::copy", "BaseEntity::copy() : not implemented ");
    return nullptr;
}

bool BaseEntity::writeToInventor(std::ostream&) const {
    static bool reported = false;
    if (!reported) {
        reported = true;
        KLOG_TODO("Kelvo::BaseEntity::writeToInventor", "BaseEntity::writeToInventor() : not implemented");
    }
    return false;
}

bool BaseEntity::writeToVRML(std::ostream&) const {
    static bool reported = false;
    if (!reported) {
        reported = true;
        KLOG_TODO("Kelvo::BaseEntity::writeToVRML", "BaseEntity::writeToVRML() : not implemented");
    }
    return false;
}

bool BaseEntity::writeLabelToInventor(std::ostream& os) const {
    const Point3d p = getLabelPoint();
    writeLabelNode(os, p.x, p.y, p.z, getLabel());
    return true;
}

Point3d BaseEntity::getLabelPoint() const { return Point3d(0, 0, 0); }

Box3d BaseEntity::getBoundingBox() const {
    KLOG_ERROR("Kelvo::BaseEntity::getBoundingBox", "BaseEntity::getBoundingBox() : not implemented");
    return Box3d();
}

// A child may be added repeatedly. Each successful call makes one entry in both lists and one
// reference, and needs a removeChild of its own.
void BaseEntity::addChild(BaseEntity* child) {
    if (!child) {
        KLOG_ERROR("Kelvo::BaseEntity::addChild", "BaseEntity::addChild( BaseEntity *) : " << "no entity given");
        return;
    }
    // Both links or neither: an allocation that fails leaves the graph as
    // it was.
    child->parents.push_back(this);
    try {
        children.push_back(child);
    } catch (...) {
        child->parents.pop_back();
        throw;
    }
    ++child->refCount;
}

bool BaseEntity::removeChild(BaseEntity* child) {
    if (!child) {
        KLOG_ERROR("Kelvo::BaseEntity::removeChild",
                   "BaseEntity::removeChild( BaseEntity *) : " << "no entity given");
        return false;
    }
    // Both sides are removed before either result is judged, so a link present on one side only is
    // cleared as well.
    const bool held = children.removeFirst(child);
    const bool linked = child->parents.removeFirst(this);
    if (!linked) {
        KLOG_WARNING("Kelvo::BaseEntity::removeChild",
                     "BaseEntity::removeChild( " << Kelvo::getLabel(child) << ") : parents of entity are invalid");
        std::cout << "the current ref count = " << child->refCount;
        endLine(std::cout);
    }
    // Only a reference this entity holds is given back: releasing another
    // owner's would destroy an entity still in use.
    if (!held) return false;
    // The hook runs while the child still exists, for unref may delete it. Callers must not use
    // the child afterwards unless they know of another reference.
    childLeaving(child);
    child->unref();
    return true;
}

void BaseEntity::childLeaving(BaseEntity*) {}

void BaseEntity::unref() {
    --refCount;
    if (refCount == 0) {
        delete this;
        return;
    }
    if (refCount < 0) {
        const Type type = getType();
        std::ostringstream typeText;
        printType(typeText, &type);
        KLOG_ERROR("Kelvo::BaseEntity::unref", "BaseEntity::unref( void) : reference counter ( "
                                                   << refCount << ") less than ZERO - type: "
                                                   << typeText.str());
    }
}

BaseEntityList BaseEntity::getParents(Type type) const {
    BaseEntityList result;
    VisitedSet seen;
    // A parent holding this entity twice is listed once.
    for (BaseEntity* p : parents)
        if (seen.insert(p) && p->isOfType(type)) result.push_back(p);
    return result;
}

BaseEntityList BaseEntity::getAllParents(Type type) const {
    BaseEntityList work;
    VisitedSet inWork;
    for (BaseEntity* p : parents)
        if (inWork.insert(p)) work.push_back(p);
    BaseEntityList result;
    // The work list grows during the loop, hence the index. Parents P and Q sharing a parent R
    // give P, Q, R with R entered once, and entities of other types are still walked through.
    // Marking on entry also ends the walk if the links form a cycle.
    for (std::size_t i = 0; i < work.size(); ++i) {
        BaseEntity* w = work[i];
        if (w->isOfType(type)) result.push_back(w);
        for (BaseEntity* p : w->parents)
            if (inWork.insert(p)) work.push_back(p);
    }
    return result;
}

BaseEntityList BaseEntity::getChildren(Type type) const {
    BaseEntityList result;
    // Only direct children are considered, and one held twice appears twice.
    for (BaseEntity* c : children)
        if (c->isOfType(type)) result.push_back(c);
    return result;
}

} // namespace Kelvo
