#define KELVO_SOURCE "entitypool"

#include "entitypool.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <thread>

#include <sys/mman.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <cstdio>
#include <cstdlib>
#define KELVO_POOL_CHECKED 1
#else
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace Kelvo {
namespace EntityPool {

namespace {

// Blocks taken through the global operator new because of the switch; the
// switch may only turn while none is (nor any pooled block).
std::atomic<long> globalLive{0};
std::atomic<bool> global{false};

// Short critical sections only: a few pointer moves, never a system call.
class SpinLock {
public:
    void lock() {
        for (int spins = 0; flag.exchange(true, std::memory_order_acquire); ++spins)
            if (spins > 64) std::this_thread::yield();
    }
    void unlock() { flag.store(false, std::memory_order_release); }

private:
    std::atomic<bool> flag{false};
};

class Locked {
public:
    explicit Locked(SpinLock& l) : held(l) { held.lock(); }
    ~Locked() { held.unlock(); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    SpinLock& held;
};

constexpr std::size_t granule = 16;
constexpr std::size_t classCount = maxBlockSize / granule;

struct FreeBlock {
    FreeBlock* next;
};

// Header at the start of a chunk, which is aligned to its size so that a
// block finds its chunk by masking its address. One cache line.
struct alignas(64) Chunk {
    Chunk* prev;
    Chunk* next;
    FreeBlock* freeBlocks;
    char* fresh;  // first block never handed out
    char* end;
    std::uint32_t used;
    std::uint32_t blockSize;
    bool listed;  // in its class's list of chunks with room
};
static_assert(sizeof(Chunk) == 64, "the header takes one cache line");

struct SizeClass {
    SpinLock lock;
    Chunk* withRoom = nullptr;
    // Written under the lock, read without it by the no-block-taken test.
    std::atomic<std::size_t> live{0};
    std::atomic<std::size_t> chunks{0};
};

SizeClass classes[classCount];

// Wholly free chunks: `resident` ones as they were left, `handedBack` ones
// whose pages (all but the header's) the system may take back at any time
// and which are reused without a fault as long as it has not.
SpinLock spareLock;
Chunk* resident = nullptr;
Chunk* handedBack = nullptr;
std::size_t spareCount = 0;
std::size_t handedBackCount = 0;
std::atomic<std::size_t> spareLimit{std::size_t(512) << 20};

void link(SizeClass& c, Chunk* chunk) {
    chunk->prev = nullptr;
    chunk->next = c.withRoom;
    if (c.withRoom) c.withRoom->prev = chunk;
    c.withRoom = chunk;
    chunk->listed = true;
}

void unlink(SizeClass& c, Chunk* chunk) {
    if (chunk->prev)
        chunk->prev->next = chunk->next;
    else
        c.withRoom = chunk->next;
    if (chunk->next) chunk->next->prev = chunk->prev;
    chunk->listed = false;
}

void* mapChunk() {
    // Twice the size, then the unaligned ends are given back.
    const std::size_t span = 2 * chunkSize;
    void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto begin = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (begin + chunkSize - 1) & ~(std::uintptr_t(chunkSize) - 1);
    if (aligned > begin) munmap(mapped, aligned - begin);
    const std::uintptr_t tail = aligned + chunkSize;
    if (begin + span > tail) munmap(reinterpret_cast<void*>(tail), begin + span - tail);
    // The sanitizer may remember poison from a chunk unmapped here before.
    auto* chunk = reinterpret_cast<char*>(aligned);
    ASAN_UNPOISON_MEMORY_REGION(chunk, sizeof(Chunk));
    ASAN_POISON_MEMORY_REGION(chunk + sizeof(Chunk), chunkSize - sizeof(Chunk));
    return chunk;
}

void unmap(Chunk* chunk) {
    // Memory the system may hand to anyone next: no poison stays on it.
    ASAN_UNPOISON_MEMORY_REGION(chunk, chunkSize);
    munmap(chunk, chunkSize);
}

void unmapAll(Chunk* list) {
    while (list) {
        Chunk* next = list->next;
        unmap(list);
        list = next;
    }
}

Chunk* pop(Chunk*& list) {
    Chunk* chunk = list;
    if (chunk) list = chunk->next;
    return chunk;
}

bool noBlockTaken() {
    for (const SizeClass& c : classes)
        if (c.live.load(std::memory_order_relaxed) != 0) return false;
    return true;
}

// A spare chunk or a new one; the caller fills in the header.
Chunk* takeChunk() {
    {
        Locked hold(spareLock);
        Chunk* chunk = pop(resident);
        if (!chunk && (chunk = pop(handedBack))) --handedBackCount;
        if (chunk) {
            --spareCount;
            return chunk;
        }
    }
    return static_cast<Chunk*>(mapChunk());
}

// Once no block is taken, the pages of the resident spare chunks are handed
// back to the system; the chunks stay mapped for the next build.
void handBackResident() {
    Chunk* chunks;
    {
        Locked hold(spareLock);
        chunks = resident;
        resident = nullptr;
    }
    if (!chunks) return;
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    Chunk* last = nullptr;
    std::size_t count = 0;
    for (Chunk* chunk = chunks; chunk; chunk = chunk->next, ++count) {
        // Only the pages its blocks reached: a small build touched few.
        char* pages = reinterpret_cast<char*>(chunk) + page;
        const auto reached = reinterpret_cast<std::uintptr_t>(chunk->fresh);
        const std::size_t length = ((reached + page - 1) & ~(std::uintptr_t(page) - 1)) -
                                   reinterpret_cast<std::uintptr_t>(pages);
        // Kernels without lazy freeing drop the pages at once.
        if (reached > reinterpret_cast<std::uintptr_t>(pages) && madvise(pages, length, MADV_FREE) != 0)
            madvise(pages, length, MADV_DONTNEED);
        last = chunk;
    }
    Locked hold(spareLock);
    last->next = handedBack;
    handedBack = chunks;
    handedBackCount += count;
}

// Keeps a wholly free chunk for reuse up to the spare limit, or unmaps it.
void giveChunk(Chunk* chunk) {
    bool kept = false;
    {
        Locked hold(spareLock);
        if ((spareCount + 1) * chunkSize <= spareLimit.load(std::memory_order_relaxed)) {
            chunk->next = resident;
            resident = chunk;
            ++spareCount;
            kept = true;
        }
    }
    if (!kept) unmap(chunk);
    if (noBlockTaken()) handBackResident();
}

template <class T>
void bump(std::atomic<T>& counter, long by) {
    counter.store(static_cast<T>(static_cast<long>(counter.load(std::memory_order_relaxed)) + by),
                  std::memory_order_relaxed);
}

} // namespace

void* allocate(std::size_t size) {
    if (size > maxBlockSize) return ::operator new(size);
    if (global.load(std::memory_order_relaxed)) {
        void* block = ::operator new(size);
        globalLive.fetch_add(1, std::memory_order_relaxed);
        return block;
    }
    const std::size_t index = size ? (size - 1) / granule : 0;
    const std::size_t blockSize = (index + 1) * granule;
    SizeClass& c = classes[index];
    Locked hold(c.lock);
    Chunk* chunk = c.withRoom;
    if (!chunk) {
        chunk = takeChunk();
        chunk->freeBlocks = nullptr;
        chunk->fresh = reinterpret_cast<char*>(chunk) + sizeof(Chunk);
        chunk->end = reinterpret_cast<char*>(chunk) + chunkSize;
        chunk->used = 0;
        chunk->blockSize = static_cast<std::uint32_t>(blockSize);
        link(c, chunk);
        bump(c.chunks, 1);
    }
    void* block;
    if (chunk->freeBlocks) {
        block = chunk->freeBlocks;
        ASAN_UNPOISON_MEMORY_REGION(block, sizeof(FreeBlock));
        chunk->freeBlocks = chunk->freeBlocks->next;
    } else {
        block = chunk->fresh;
        chunk->fresh += blockSize;
    }
    // Only the bytes asked for: the rest of the block stays poisoned.
    ASAN_POISON_MEMORY_REGION(block, blockSize);
    ASAN_UNPOISON_MEMORY_REGION(block, size);
    ++chunk->used;
    if (!chunk->freeBlocks && chunk->fresh + blockSize > chunk->end) unlink(c, chunk);
    bump(c.live, 1);
    return block;
}

void release(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size > maxBlockSize) {
        ::operator delete(block);
        return;
    }
    if (global.load(std::memory_order_relaxed)) {
        ::operator delete(block);
        globalLive.fetch_sub(1, std::memory_order_relaxed);
        return;
    }
    const std::size_t index = size ? (size - 1) / granule : 0;
    SizeClass& c = classes[index];
    auto* chunk = reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(block) & ~(std::uintptr_t(chunkSize) - 1));
#ifdef KELVO_POOL_CHECKED
    // A wrong size would file the block under another class; a free block
    // given back again would enter the free list twice.
    const char* fault = nullptr;
    if (chunk->blockSize != (index + 1) * granule)
        fault = "released with a size of another class";
    else if (size && __asan_address_is_poisoned(block))
        fault = "released twice";
    if (fault) {
        std::fprintf(stderr, "ERROR: entity pool: block %p of %u bytes %s (%zu bytes)\n", block,
                     static_cast<unsigned>(chunk->blockSize), fault, size);
        __sanitizer_print_stack_trace();
        std::abort();
    }
#endif
    bool whollyFree = false;
    {
        Locked hold(c.lock);
        auto* freed = static_cast<FreeBlock*>(block);
        ASAN_UNPOISON_MEMORY_REGION(freed, sizeof(FreeBlock));
        freed->next = chunk->freeBlocks;
        chunk->freeBlocks = freed;
        // Free until taken again: every use of it now is reported.
        ASAN_POISON_MEMORY_REGION(freed, chunk->blockSize);
        bump(c.live, -1);
        if (--chunk->used == 0) {
            if (chunk->listed) unlink(c, chunk);
            bump(c.chunks, -1);
            whollyFree = true;
        } else if (!chunk->listed) {
            link(c, chunk);
        }
    }
    if (whollyFree) giveChunk(chunk);
}

bool routeToGlobalNew(bool toGlobal) {
    if (global.load() == toGlobal) return true;
    if (globalLive.load() != 0 || !noBlockTaken()) return false;
    global.store(toGlobal);
    return true;
}

Footprint footprint() {
    Footprint f;
    for (SizeClass& c : classes) {
        Locked hold(c.lock);
        f.chunks += c.chunks.load(std::memory_order_relaxed);
        f.liveBlocks += c.live.load(std::memory_order_relaxed);
    }
    Locked hold(spareLock);
    f.spareChunks = spareCount;
    f.handedBackChunks = handedBackCount;
    f.chunks += spareCount;
    return f;
}

void setSpareLimit(std::size_t bytes) {
    spareLimit.store(bytes);
    // A lower limit applies to the chunks kept already.
    Chunk* toUnmap = nullptr;
    {
        Locked hold(spareLock);
        while (spareCount * chunkSize > bytes) {
            Chunk* chunk = pop(handedBack);
            if (chunk)
                --handedBackCount;
            else
                chunk = pop(resident);
            // The rest is being handed back by another thread.
            if (!chunk) break;
            --spareCount;
            chunk->next = toUnmap;
            toUnmap = chunk;
        }
    }
    unmapAll(toUnmap);
}

} // namespace EntityPool
} // namespace Kelvo
