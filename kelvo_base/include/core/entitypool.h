// Memory of the kernel's entities: a body is tens of thousands of small
// objects made and freed together, which the general heap serves slowly
// (a lock-free but branchy fast path, consolidation on release, pages
// returned to the system and faulted in again by the next build).
#ifndef KELVO_ENTITYPOOL_H
#define KELVO_ENTITYPOOL_H

#include <cstddef>

namespace Kelvo {
namespace EntityPool {

// Blocks of up to `maxBlockSize` bytes come from chunks of one block size;
// larger ones come from the global operator new. Safe from any thread; a
// block may be freed on another thread than the one that took it. Throws
// std::bad_alloc when the system has no memory. `release` takes the size the
// block was taken with.
// A chunk that is wholly free is kept for the next build, up to the spare
// limit (beyond it, unmapped at once). Once no block is taken, the pages of
// the kept chunks are handed back to the system, which may reclaim them at
// any time; until it does, the next build reuses them without page faults.
// The sanitizer build runs the same pool: a free block, and so every block
// of a spare chunk, is poisoned until it is taken again, so that any use
// after free is reported; a taken block is open for the bytes asked for
// only; a block released with the size of another class, or released twice,
// stops the process with a report.
constexpr std::size_t maxBlockSize = 512;
void* allocate(std::size_t size);
void release(void* block, std::size_t size) noexcept;

// Sends every block through the global operator new (for a test that
// fails each allocation in turn) or back through the pool. Only while no
// block of either route is taken; false (and nothing changed) otherwise.
bool routeToGlobalNew(bool global);

struct Footprint {
    std::size_t chunks = 0;            // held from the system, spare ones included
    std::size_t spareChunks = 0;       // wholly free, kept for reuse
    std::size_t handedBackChunks = 0;  // spare ones whose pages went back
    std::size_t liveBlocks = 0;        // taken from the pool
};
Footprint footprint();
constexpr std::size_t chunkSize = std::size_t(1) << 18;
// Bytes of wholly free chunks kept for reuse; beyond it a freed chunk goes
// back to the system at once.
void setSpareLimit(std::size_t bytes);

// Containers inside entities (links, back-pointer sets) take their
// storage from the pool too: a body is freed without thousands of small
// frees into the general heap.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(EntityPool::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { EntityPool::release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const { return true; }
    template <class U>
    bool operator!=(const Allocator<U>&) const { return false; }
};

} // namespace EntityPool
} // namespace Kelvo

#endif
