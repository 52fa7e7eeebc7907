// The node of the kernel's entity graph: reference-counted, owning its
// children and knowing its parents.
#ifndef KELVO_BASEENTITY_H
#define KELVO_BASEENTITY_H

#include "entitypool.h"
#include "kelvobase.h"

#include <cstdint>
#include <cstddef>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Kelvo {

class BaseEntity;
class Point3d;
class Box3d;

using BaseEntityList = std::vector<BaseEntity*>;

// Children of an entity in insertion order, repeats allowed. Removing the
// first occurrence of a child is constant time, from the front (the
// destructor's release order) and, through an index that large lists grow,
// from anywhere: a parent of a million children is released in linear time.
// One array, no node per child: a removed child leaves a hole that the
// iterators skip, and the holes are squeezed out once they outnumber the
// children.
class ChildList {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = BaseEntity*;
        using difference_type = std::ptrdiff_t;
        using pointer = BaseEntity* const*;
        using reference = BaseEntity* const&;
        const_iterator() = default;
        reference operator*() const { return *at; }
        pointer operator->() const { return at; }
        const_iterator& operator++() {
            ++at;
            skipHoles();
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const const_iterator& other) const { return at == other.at; }
        bool operator!=(const const_iterator& other) const { return at != other.at; }

    private:
        friend class ChildList;
        const_iterator(pointer at, pointer last) : at(at), last(last) { skipHoles(); }
        void skipHoles() {
            while (at != last && !*at) ++at;
        }
        pointer at = nullptr;
        pointer last = nullptr;
    };
    ChildList() = default;
    ChildList(const ChildList&) = delete;
    ChildList& operator=(const ChildList&) = delete;
    ~ChildList() {
        if (items != inlineItems) EntityPool::release(items, capacity * sizeof(BaseEntity*));
    }
    void push_back(BaseEntity* child);
    // Removes the first occurrence; false when the child is not in the list.
    bool removeFirst(BaseEntity* child);
    BaseEntity* front() const { return items[head]; }
    bool empty() const { return live == 0; }
    std::size_t size() const { return live; }
    const_iterator begin() const { return const_iterator(items + head, items + used); }
    const_iterator end() const { return const_iterator(items + used, items + used); }

private:
    // Below this size a scan is cheaper than keeping the index.
    static constexpr std::size_t indexThreshold = 16;
    // Most entities have a few children: those need no allocation.
    static constexpr std::uint32_t inlineCapacity = 4;
    void grow();
    void buildIndex();
    void clearHole(std::size_t at);
    void squeeze();
    // Children and holes (null) in `items[0, used)`; everything before
    // `head` is a hole. `items` is `inlineItems` or an array of its own.
    BaseEntity* inlineItems[inlineCapacity];
    BaseEntity** items = inlineItems;
    // Every entity has a child list: 32-bit counts keep it small.
    std::uint32_t capacity = inlineCapacity;
    std::uint32_t used = 0;
    std::uint32_t head = 0;
    std::uint32_t live = 0;
    // First occurrence (position in `items`) and number of occurrences of
    // each child.
    struct Slot {
        std::size_t first;
        std::size_t count;
    };
    using Index = std::unordered_map<BaseEntity*, Slot, std::hash<BaseEntity*>, std::equal_to<BaseEntity*>,
                                     EntityPool::Allocator<std::pair<BaseEntity* const, Slot>>>;
    std::unique_ptr<Index> index;
};

// Parents of an entity in the order they were gained, repeats allowed.
// Most entities have one or two parents: those need no allocation.
class ParentList {
public:
    using value_type = BaseEntity*;
    using size_type = std::size_t;
    using const_iterator = BaseEntity* const*;
    using iterator = const_iterator;
    ParentList() = default;
    ParentList(const ParentList&) = delete;
    ParentList& operator=(const ParentList&) = delete;
    ~ParentList() {
        if (capacity > inlineCapacity) EntityPool::release(heap, capacity * sizeof(BaseEntity*));
    }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + count; }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    BaseEntity* operator[](std::size_t i) const { return data()[i]; }
    BaseEntity* front() const { return data()[0]; }
    BaseEntity* back() const { return data()[count - 1]; }
    operator BaseEntityList() const { return BaseEntityList(begin(), end()); }

    void push_back(BaseEntity* parent);
    void pop_back() { --count; }
    // Removes the first occurrence; false when the parent is not listed.
    bool removeFirst(BaseEntity* parent);
    void clear() { count = 0; }

private:
    static constexpr std::uint32_t inlineCapacity = 2;
    BaseEntity* const* data() const { return capacity > inlineCapacity ? heap : inlineItems; }
    BaseEntity** data() { return capacity > inlineCapacity ? heap : inlineItems; }
    union {
        BaseEntity* inlineItems[inlineCapacity];
        BaseEntity** heap;
    };
    std::uint32_t count = 0;
    std::uint32_t capacity = inlineCapacity;
};

bool operator==(const ParentList& a, const BaseEntityList& b);
inline bool operator==(const BaseEntityList& a, const ParentList& b) { return b == a; }
inline bool operator!=(const ParentList& a, const BaseEntityList& b) { return !(a == b); }
inline bool operator!=(const BaseEntityList& a, const ParentList& b) { return !(b == a); }

// A reference-counted node of the entity graph.
// Owns: its children (one reference per occurrence in the children list).
// Refers to: its parents (back links, no reference; one entry per
// occurrence of this entity in that parent's children).
// Created with count 0; the drop from 1 to 0 in `unref` destroys it.
// Entities live in the entity pool (entitypool.h).
class BaseEntity : public Base {
public:
    static void* operator new(std::size_t size) { return EntityPool::allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { EntityPool::release(block, size); }

    static Type& classType;
    static int identCounter;
    static int liveCount;
    static void initClass();

    BaseEntity();
    // A copy is a new node: fresh number, count 0, no links.
    BaseEntity(const BaseEntity& other);
    BaseEntity& operator=(const BaseEntity&) = delete;
    ~BaseEntity() override;

    int getIdent() const override { return ident; }
    Type getType() const override { return classType; }
    bool isOfType(Type t) const override { return classType.isDerivedFrom(t); }
    void print(std::ostream& os) const override;

    // Common entity slots.
    virtual BaseEntity* copy(bool deep) const;
    virtual bool writeToInventor(std::ostream& os) const;
    virtual bool writeToVRML(std::ostream& os) const;
    // Label node anchored at `getLabelPoint`; true.
    virtual bool writeLabelToInventor(std::ostream& os) const;
    virtual Point3d getLabelPoint() const;
    virtual Box3d getBoundingBox() const;

    // Appends the child and takes one reference of it. No duplicate or
    // cycle check.
    void addChild(BaseEntity* child);
    // Gives back the reference of the first occurrence of the child; false
    // (and no reference given back) when the child is not this entity's.
    bool removeChild(BaseEntity* child);

    // References of owners outside the graph.
    void ref() { ++refCount; }
    // May destroy the entity: nothing may touch it after a drop to 0.
    void unref();
    // Gives back a reference without destroying the entity at 0: an owner
    // that held it only to keep it alive hands it on, at count 0, to
    // whoever takes it next (as a new entity is).
    void unrefNoDelete() { --refCount; }

    // Parents passing the type, each once, in the order they were gained.
    BaseEntityList getParents(Type type) const;
    // Ancestors passing the type, each once, in breadth-first order.
    BaseEntityList getAllParents(Type type) const;
    // Children passing the type, in list order, repeats repeated.
    BaseEntityList getChildren(Type type) const;

    const ChildList& getChildList() const { return children; }
    const ParentList& getParentList() const { return parents; }
    int getRefCount() const { return refCount; }

    // Number at the BaseEntity level, as printed.
    int getBaseEntityIdent() const { return ident; }
    // 64-bit serial in creation order, apart from the printed numbers
    // (which a long-lived host can run past the int range): the key wherever
    // lists are ordered "by identity".
    std::uint64_t getCreationSerial() const { return creationSerial; }

protected:
    // Points `slot` at `child` (null allowed), adopting it before the old one
    // is released: the new child may be held only through the old one. The
    // same child again changes nothing. Returns `child`.
    template <class T>
    T* replaceChild(T*& slot, T* child) {
        if (child == slot) return child;
        if (child) addChild(child);
        T* old = slot;
        slot = child;
        if (old) removeChild(old);
        return child;
    }

    // Called when an occurrence of a child leaves this entity, released by
    // removeChild or destroyed by any route, so that a derived class can
    // forget a pointer it keeps to that child. Not called while this
    // entity itself is being destroyed.
    virtual void childLeaving(BaseEntity* child);

    int ident;

private:
    static std::uint64_t serialCounter;
    std::uint64_t creationSerial;
    ChildList children;
    ParentList parents;
    int refCount = 0;
};

// Orders entities by creation, so sets of entities repeat from run to run.
struct ByCreation {
    bool operator()(const BaseEntity* a, const BaseEntity* b) const {
        return a->getCreationSerial() < b->getCreationSerial();
    }
};

// Holds one reference of an entity for its lifetime.
class EntityRef {
public:
    explicit EntityRef(BaseEntity* e) : entity(e) { if (entity) entity->ref(); }
    ~EntityRef() { if (entity) entity->unref(); }
    EntityRef(const EntityRef&) = delete;
    EntityRef& operator=(const EntityRef&) = delete;
    BaseEntity* get() const { return entity; }

private:
    BaseEntity* entity;
};

} // namespace Kelvo

#endif
