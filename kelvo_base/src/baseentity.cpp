// Maintains a graph of reference-counted entities in which a child can have several parents.
// addChild records a link at both ends and raises the child's count; removeChild takes both ends
// away and gives the count back through unref, which deletes the child at zero. The ordered
// ChildList gains a hash index once it is long, so that removal need not scan it. Destroying an
// entity releases its children first and then strikes it from the lists of its remaining parents.
// The type queries walk these same links upwards or one level down.
#define KELVO_SOURCE "baseentity"

#include "baseentity.h"

#include "box3d.h"
#include "dictionary.h"
#include "gmbase.h"
#include "kelvokerneltypes.h"
#include "kelvolog.h"

#include <algorithm>
#include <iostream>
#include <new>
#include <sstream>
#include <unordered_set>

namespace Kelvo {

Type& BaseEntity::classType = KernelType::BaseEntity;
// Handed to takeInstanceNumber by both constructors; liveCount beside it rises in them and falls
// in the destructor.
int BaseEntity::identCounter = 0;
int BaseEntity::liveCount = 0;
void BaseEntity::initClass() { registerKernelClass(KernelType::BaseEntity); }

// ---------------------------------------------------------------- ChildList

void ChildList::buildIndex() {
    // Built aside and moved in at the end, so an allocation that throws midway leaves the present
    // index alone. Each slot keeps the first position of a child and its number of occurrences: A,
    // B, A gives A the first position with count 2, and B count 1.
    std::unique_ptr<std::unordered_map<BaseEntity*, Slot>> built(new std::unordered_map<BaseEntity*, Slot>());
    built->reserve(items.size() * 2);
    for (auto it = items.begin(); it != items.end(); ++it) {
        auto found = built->find(*it);
        if (found == built->end())
            built->emplace(*it, Slot{it, 1});
        else
            ++found->second.count;
    }
    index = std::move(built);
}

void ChildList::push_back(BaseEntity* child) {
    items.push_back(child);
    if (index) {
        auto found = index->find(child);
        if (found != index->end()) {
            // The new occurrence is at the end, so the slot's first position stays right and only
            // the count changes.
            ++found->second.count;
            return;
        }
        try {
            index->emplace(child, Slot{std::prev(items.end()), 1});
        } catch (...) {
            // List and index must agree, so the new item is taken back before the exception
            // reaches addChild, which then undoes the parent link.
            items.pop_back();
            throw;
        }
    } else if (items.size() > indexThreshold) {
        // The index only speeds removal up: without memory for it the list
        // is scanned.
        try {
            buildIndex();
        } catch (const std::bad_alloc&) {
            index.reset();
        }
    }
}

// Takes out the earliest occurrence only and returns false if there is none. The child's parents
// and reference count are left to the caller.
bool ChildList::removeFirst(BaseEntity* child) {
    if (!index) {
        auto it = std::find(items.begin(), items.end(), child);
        if (it == items.end()) return false;
        items.erase(it);
        return true;
    }
    auto found = index->find(child);
    if (found == index->end()) return false;
    Slot& slot = found->second;
    // The slot's iterator dies with this erase, so the position after it is kept for the search
    // below. With A, B, A, removing A drops the count from 2 to 1, and the search from B finds the
    // last A.
    auto next = items.erase(slot.first);
    if (--slot.count == 0) {
        index->erase(found);
    } else {
        // Repeated children are rare; the next occurrence lies after the
        // removed one.
        slot.first = std::find(next, items.end(), child);
    }
    // An index survives shrinking below the threshold and is given up only when the list is empty.
    if (items.empty()) index.reset();
    return true;
}

// --------------------------------------------------------------- BaseEntity

std::uint64_t BaseEntity::serialCounter = 0;

BaseEntity::BaseEntity() : ident(takeInstanceNumber(identCounter)), creationSerial(serialCounter++) { ++liveCount; }

// Only the Base part is taken from the source; the copy draws its own ident and creation serial.
BaseEntity::BaseEntity(const BaseEntity& other)
    : Base(other), ident(takeInstanceNumber(identCounter)), creationSerial(serialCounter++) {
    ++liveCount;
}

// The derived part is already gone here, so the childLeaving call made by removeChild on this
// object reaches the empty version below. Derived classes must therefore clear their own pointers
// in their own destructors.
BaseEntity::~BaseEntity() {
    --liveCount;
    // Front to back; each release may destroy the child and its subtree.
    while (!children.empty()) removeChild(children.front());
    // The parents' references are not given back: this entity is going away.
    for (BaseEntity* parent : parents) {
        // The parent's list is edited directly, because removeChild would change the parents being
        // iterated and unref an entity already in destruction. An entity added twice to one parent
        // appears twice in parents, so both entries go.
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
    // Static, so the message appears once per process and not once per entity.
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

void BaseEntity::addChild(BaseEntity* child) {
    // Repeated children are allowed: adding one twice makes two links and two references, and
    // needs two removeChild calls.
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
    // Counted last, when nothing can throw any more.
    ++child->refCount;
}

bool BaseEntity::removeChild(BaseEntity* child) {
    if (!child) {
        KLOG_ERROR("Kelvo::BaseEntity::removeChild",
                   "BaseEntity::removeChild( BaseEntity *) : " << "no entity given");
        return false;
    }
    // Both ends are looked up independently, so a link present on one side only is still cleared.
    // The result tells whether this entity held the child.
    const bool held = children.removeFirst(child);
    auto link = std::find(child->parents.begin(), child->parents.end(), this);
    const bool linked = link != child->parents.end();
    if (linked) child->parents.erase(link);
    if (!linked) {
        KLOG_WARNING("Kelvo::BaseEntity::removeChild",
                     "BaseEntity::removeChild( " << Kelvo::getLabel(child) << ") : parents of entity are invalid");
        std::cout << "the current ref count = " << child->refCount;
        endLine(std::cout);
    }
    // Only a reference this entity holds is given back: releasing another
    // owner's would destroy an entity still in use.
    if (!held) return false;
    // Called while the child still exists, since unref may delete it. After a true result the
    // caller may use the child only if something else holds it.
    childLeaving(child);
    child->unref();
    return true;
}

void BaseEntity::childLeaving(BaseEntity*) {}

void BaseEntity::unref() {
    --refCount;
    if (refCount == 0) {
        // No member may be touched after this, hence the immediate return. With two owners the
        // first release gives 2 to 1 and the second destroys the entity.
        delete this;
        return;
    }
    // Reached when an entity with count 0 is released: the count becomes -1, which is logged, and
    // the entity is not deleted.
    if (refCount < 0) {
        const Type type = getType();
        std::ostringstream typeText;
        printType(typeText, &type);
        KLOG_ERROR("Kelvo::BaseEntity::unref", "BaseEntity::unref( void) : reference counter ( "
                                                   << refCount << ") less than ZERO - type: "
                                                   << typeText.str());
    }
}

namespace {
// Keeps the first occurrence of each entity; a set only once the list is
// long enough for scanning to cost more.
class SeenSet {
public:
    bool insert(const BaseEntity* e) {
        if (set.empty() && list.size() < 16) {
            if (std::find(list.begin(), list.end(), e) != list.end()) return false;
            list.push_back(e);
            return true;
        }
        // Runs once, when the list has 16 entries: they move over together, and from then on the
        // set is not empty and answers alone.
        if (set.empty()) set.insert(list.begin(), list.end());
        return set.insert(e).second;
    }

private:
    std::vector<const BaseEntity*> list;
    std::unordered_set<const BaseEntity*> set;
};
} // namespace

// Direct parents only, each once, although parents repeats an entity that added this one several
// times.
BaseEntityList BaseEntity::getParents(Type type) const {
    BaseEntityList result;
    SeenSet seen;
    for (BaseEntity* p : parents)
        if (seen.insert(p) && p->isOfType(type)) result.push_back(p);
    return result;
}

BaseEntityList BaseEntity::getAllParents(Type type) const {
    BaseEntityList work;
    SeenSet inWork;
    for (BaseEntity* p : parents)
        if (inWork.insert(p)) work.push_back(p);
    BaseEntityList result;
    // The work list is also the queue and grows during the loop, so it is indexed and not
    // iterated. Parents P and Q sharing a parent R give P, Q, R, with R once; the same check ends
    // the climb on a cycle.
    for (std::size_t i = 0; i < work.size(); ++i) {
        BaseEntity* w = work[i];
        // The type filters the result, not the climb: ancestors above a non-matching one are still
        // reached.
        if (w->isOfType(type)) result.push_back(w);
        for (BaseEntity* p : w->parents)
            if (inWork.insert(p)) work.push_back(p);
    }
    return result;
}

// In list order and, unlike getParents, with repeated children kept.
BaseEntityList BaseEntity::getChildren(Type type) const {
    BaseEntityList result;
    for (BaseEntity* c : children)
        if (c->isOfType(type)) result.push_back(c);
    return result;
}

} // namespace Kelvo
