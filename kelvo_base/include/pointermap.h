// A map from object addresses to pointers in one flat open-addressing table:
// no allocation per entry, so copiers that map every entity of a large body
// stay linear in time and in their traffic with the allocator.
#ifndef KELVO_POINTERMAP_H
#define KELVO_POINTERMAP_H

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Kelvo {

// Owns: nothing; holds addresses only, never dereferenced. Null keys are
// not stored. The first value entered for a key stays.
template <class Key, class Value>
class PointerMap {
public:
    Value* find(const Key* key) const {
        if (!key || slots.empty()) return nullptr;
        for (std::size_t i = slot(key);; i = (i + 1) & (slots.size() - 1)) {
            if (slots[i].first == key) return slots[i].second;
            if (!slots[i].first) return nullptr;
        }
    }

    // False when the key was there already (its value is kept).
    bool insert(const Key* key, Value* value) {
        if (!key) return false;
        if (2 * (count + 1) > slots.size()) rehash(slots.empty() ? 16 : 2 * slots.size());
        for (std::size_t i = slot(key);; i = (i + 1) & (slots.size() - 1)) {
            if (slots[i].first == key) return false;
            if (!slots[i].first) {
                slots[i] = {key, value};
                ++count;
                return true;
            }
        }
    }

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    void clear() {
        slots.clear();
        count = 0;
    }

private:
    std::size_t slot(const Key* key) const {
        const std::uint64_t h =
            static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h >> 32) & (slots.size() - 1);
    }

    // `capacity` is a power of two at least twice the entries.
    void rehash(std::size_t capacity) {
        std::vector<std::pair<const Key*, Value*>> old(capacity, {nullptr, nullptr});
        old.swap(slots);
        count = 0;
        for (const auto& entry : old)
            if (entry.first) insert(entry.first, entry.second);
    }

    std::vector<std::pair<const Key*, Value*>> slots;
    std::size_t count = 0;
};

} // namespace Kelvo

#endif
