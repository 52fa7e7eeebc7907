// A set of entity addresses for walks and "listed once" results: short sets
// are scanned, longer ones hashed in one flat table (no allocation per entry,
// which on bodies of 100,000 faces costs more than the walk itself).
#ifndef KELVO_VISITEDSET_H
#define KELVO_VISITEDSET_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kelvo {

// Owns: nothing; holds addresses only, never dereferenced.
class VisitedSet {
public:
    // True when the address was not in the set yet; null is never stored.
    bool insert(const void* p) {
        if (!p) return false;
        if (!hashed) {
            for (const void* q : slots)
                if (q == p) return false;
            if (slots.size() < scanLimit) {
                slots.push_back(p);
                return true;
            }
            rehash(4 * scanLimit);
        }
        if (2 * (count + 1) > slots.size()) rehash(2 * slots.size());
        return place(p);
    }

    bool contains(const void* p) const {
        if (!p) return false;
        if (!hashed) {
            for (const void* q : slots)
                if (q == p) return true;
            return false;
        }
        for (std::size_t i = slot(p);; i = (i + 1) & (slots.size() - 1)) {
            if (slots[i] == p) return true;
            if (!slots[i]) return false;
        }
    }

    std::size_t size() const { return hashed ? count : slots.size(); }

private:
    static constexpr std::size_t scanLimit = 32;

    std::size_t slot(const void* p) const {
        const std::uint64_t h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p)) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h >> 32) & (slots.size() - 1);
    }

    bool place(const void* p) {
        for (std::size_t i = slot(p);; i = (i + 1) & (slots.size() - 1)) {
            if (slots[i] == p) return false;
            if (!slots[i]) {
                slots[i] = p;
                ++count;
                return true;
            }
        }
    }

    // `capacity` is a power of two at least twice the entries.
    void rehash(std::size_t capacity) {
        std::vector<const void*> old;
        old.swap(slots);
        slots.assign(capacity, nullptr);
        count = 0;
        hashed = true;
        for (const void* q : old)
            if (q) place(q);
    }

    std::vector<const void*> slots;
    std::size_t count = 0;
    bool hashed = false;
};

} // namespace Kelvo

#endif
