// Tables keyed by object addresses, in one flat open-addressing array: no
// allocation per entry, so walks, copiers and builds over bodies of 100,000
// faces stay linear in time and in their traffic with the allocator. Short
// tables are scanned (a ring of a few co-edges costs no hashing), longer
// ones hashed; the scanned stretch lies inside the table, so a short walk
// allocates nothing. Two forms of the one table: `PointerMap` (address to
// pointer) and `VisitedSet` (addresses only).
#ifndef KELVO_POINTERTABLE_H
#define KELVO_POINTERTABLE_H

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Kelvo {

namespace detail {

// The table behind both forms. `Slot` has a member `key` (null while the
// slot is free) and whatever the form keeps beside it.
// Owns: nothing; keys are addresses only, never dereferenced. Null keys are
// not stored. The first entry of a key stays.
template <class Slot>
class AddressTable {
public:
    AddressTable() = default;
    // Room for `expected` entries without growing.
    explicit AddressTable(std::size_t expected) {
        if (expected > scanLimit) rehash(capacityFor(expected));
    }

    const Slot* find(const void* key) const {
        if (!key) return nullptr;
        if (!hashed) {
            for (std::size_t i = 0; i < count; ++i)
                if (scanned[i].key == key) return &scanned[i];
            return nullptr;
        }
        for (std::size_t i = start(key);; i = (i + 1) & (slots.size() - 1)) {
            if (slots[i].key == key) return &slots[i];
            if (!slots[i].key) return nullptr;
        }
    }

    // The key's slot, and true when the key was entered now (the caller then
    // fills the rest of the slot). Null for a null key.
    std::pair<Slot*, bool> add(const void* key) {
        if (!key) return {nullptr, false};
        if (!hashed) {
            for (std::size_t i = 0; i < count; ++i)
                if (scanned[i].key == key) return {&scanned[i], false};
            if (count < scanLimit) {
                Slot& s = scanned[count++];
                s = Slot();
                s.key = key;
                return {&s, true};
            }
            rehash(4 * scanLimit);
        }
        if (2 * (count + 1) > slots.size()) rehash(2 * slots.size());
        return place(key);
    }

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    void clear() {
        slots.clear();
        count = 0;
        hashed = false;
    }

private:
    static constexpr std::size_t scanLimit = 16;

    // A power of two at least twice the entries.
    static std::size_t capacityFor(std::size_t expected) {
        std::size_t capacity = 4 * scanLimit;
        while (capacity < 2 * expected) capacity *= 2;
        return capacity;
    }

    // Fibonacci hashing: the upper half of the product mixes every bit of
    // the address below it.
    std::size_t start(const void* key) const {
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & (slots.size() - 1);
    }

    std::pair<Slot*, bool> place(const void* key) {
        for (std::size_t i = start(key);; i = (i + 1) & (slots.size() - 1)) {
            if (slots[i].key == key) return {&slots[i], false};
            if (!slots[i].key) {
                slots[i].key = key;
                ++count;
                return {&slots[i], true};
            }
        }
    }

    // `capacity` is a power of two at least twice the entries.
    // Moves the scanned stretch into the hashed slots the first time.
    void rehash(std::size_t capacity) {
        std::vector<Slot> old(capacity);
        old.swap(slots);
        const std::size_t wasScanned = hashed ? 0 : count;
        count = 0;
        hashed = true;
        for (std::size_t i = 0; i < wasScanned; ++i) *place(scanned[i].key).first = scanned[i];
        for (const Slot& s : old)
            if (s.key) *place(s.key).first = s;
    }

    // The first entries, while the table is not hashed.
    Slot scanned[scanLimit] = {};
    std::vector<Slot> slots;
    std::size_t count = 0;
    bool hashed = false;
};

} // namespace detail

// A map from object addresses to pointers.
// Owns: nothing; holds addresses only, never dereferenced. Null keys are
// not stored. The first value entered for a key stays.
template <class Key, class Value>
class PointerMap {
public:
    PointerMap() = default;
    // Room for `expected` entries without growing.
    explicit PointerMap(std::size_t expected) : table(expected) {}

    Value* find(const Key* key) const {
        const Slot* s = table.find(key);
        return s ? s->value : nullptr;
    }

    // False when the key was there already (its value is kept), or is null.
    bool insert(const Key* key, Value* value) {
        const std::pair<Slot*, bool> added = table.add(key);
        if (added.second) added.first->value = value;
        return added.second;
    }

    std::size_t size() const { return table.size(); }
    bool empty() const { return table.empty(); }
    void clear() { table.clear(); }

private:
    struct Slot {
        const void* key = nullptr;
        Value* value = nullptr;
    };
    detail::AddressTable<Slot> table;
};

// A set of object addresses, for walks and "listed once" results.
// Owns: nothing; holds addresses only, never dereferenced. Null is never
// stored.
class VisitedSet {
public:
    // True when the address was not in the set yet.
    bool insert(const void* p) { return table.add(p).second; }
    bool contains(const void* p) const { return table.find(p) != nullptr; }

    std::size_t size() const { return table.size(); }
    bool empty() const { return table.empty(); }
    void clear() { table.clear(); }

private:
    struct Slot {
        const void* key = nullptr;
    };
    detail::AddressTable<Slot> table;
};

} // namespace Kelvo

#endif
