// ChunkSource: regions aligned to huge pages, cut into chunks of one size.
#include "binding/ChunkSource.h"

#include <cstdint>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "binding/RoomPoisoning.h"

namespace {

constexpr std::size_t hugePage = std::size_t{2} * 1024 * 1024;
// Large enough that asking the heap for a region costs nothing next to filling it; the heap maps
// a block this large on its own, and pages that no chunk has touched take no memory.
constexpr std::size_t regionBytes = ChunkSource::regionSize;
static_assert(regionBytes % ChunkSource::chunkSize == 0, "a region holds whole chunks");
static_assert(regionBytes > hugePage, "the first region has huge pages after its first 2 MB");

void adviseHugePages(char* start, std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only advice: where the kernel has no huge pages to give, ordinary ones serve.
    madvise(start, size, MADV_HUGEPAGE);
#else
    (void)start;
    (void)size;
#endif
}

}  // namespace

struct ChunkSource::Region {
    Region* next;
};

ChunkSource::~ChunkSource() {
    while (regions != nullptr) {
        Region* next = regions->next;
        unpoisonRoom(regions, sizeof(Region) + hugePage + regionBytes);
        ::operator delete(regions);
        regions = next;
    }
}

bool ChunkSource::startRegion() {
    // Room for the link, the slack that aligns the chunks to a huge page, and the chunks.
    void* block = ::operator new(sizeof(Region) + hugePage + regionBytes, std::nothrow);
    if (block == nullptr) return false;
    const bool first = regions == nullptr;
    auto* region = static_cast<Region*>(block);
    region->next = regions;
    regions = region;
    const std::uintptr_t after = reinterpret_cast<std::uintptr_t>(region + 1);
    const std::uintptr_t aligned =
        (after + hugePage - 1) & ~static_cast<std::uintptr_t>(hugePage - 1);
    cursor = static_cast<char*>(block) + (aligned - reinterpret_cast<std::uintptr_t>(block));
    end = cursor + regionBytes;
    poisonRoom(cursor, regionBytes);
    if (first) {
        adviseHugePages(cursor + hugePage, regionBytes - hugePage);
    } else {
        adviseHugePages(cursor, regionBytes);
    }
    return true;
}

void* ChunkSource::take() {
    if (freeChunks != nullptr) {
        void* chunk = freeChunks;
        unpoisonRoom(chunk, chunkSize);
        std::memcpy(&freeChunks, chunk, sizeof freeChunks);
        return chunk;
    }
    if (cursor == end && !startRegion()) return nullptr;
    void* chunk = cursor;
    cursor += chunkSize;
    unpoisonRoom(chunk, chunkSize);
    return chunk;
}

void ChunkSource::give(void* chunk) {
    if (chunk == nullptr) return;
    std::memcpy(chunk, &freeChunks, sizeof freeChunks);
    freeChunks = chunk;
    poisonRoom(chunk, chunkSize);
}
