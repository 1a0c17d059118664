// ChunkSource: regions that grow with the documents, cut into chunks of one size.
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
static_assert(ChunkSource::firstRegionSize % ChunkSource::chunkSize == 0 &&
                  hugePage % ChunkSource::chunkSize == 0,
              "a region holds whole chunks");
static_assert(ChunkSource::largestRegionSize >= hugePage, "large regions have huge pages");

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

struct alignas(16) ChunkSource::Region {
    Region* next;
    std::size_t bytes;  ///< The whole block, this link included.
};

ChunkSource::~ChunkSource() {
    for (Area& area : areas) {
        while (area.regions != nullptr) {
            Region* next = area.regions->next;
            unpoisonRoom(area.regions, area.regions->bytes);
            ::operator delete(area.regions);
            area.regions = next;
        }
    }
}

bool ChunkSource::startRegion(Area& area, bool hugePages) {
    // A region for huge pages has room to align its chunks to a huge page: the slack before them
    // is never touched, so it takes address space but no memory.
    const bool huge = hugePages && area.nextRegionSize >= hugePage;
    const std::size_t slack = huge ? hugePage : 0;
    void* block = ::operator new(sizeof(Region) + slack + area.nextRegionSize, std::nothrow);
    if (block == nullptr) return false;
    auto* region = static_cast<Region*>(block);
    region->next = area.regions;
    region->bytes = sizeof(Region) + slack + area.nextRegionSize;
    area.regions = region;
    area.cursor = reinterpret_cast<char*>(region + 1);
    if (huge) {
        const std::uintptr_t after = reinterpret_cast<std::uintptr_t>(area.cursor);
        const std::uintptr_t aligned =
            (after + hugePage - 1) & ~static_cast<std::uintptr_t>(hugePage - 1);
        area.cursor += aligned - after;
    }
    area.end = area.cursor + area.nextRegionSize;
    poisonRoom(area.cursor, area.nextRegionSize);
    if (huge) adviseHugePages(area.cursor, area.nextRegionSize);
    if (area.nextRegionSize < largestRegionSize) area.nextRegionSize *= 2;
    return true;
}

void* ChunkSource::take(Use use) {
    Area& area = areaFor(use);
    if (area.freeChunks != nullptr) {
        void* chunk = area.freeChunks;
        unpoisonRoom(chunk, chunkSize);
        std::memcpy(&area.freeChunks, chunk, sizeof area.freeChunks);
        return chunk;
    }
    // Huge pages for the blocks alone (see the class).
    if (area.cursor == area.end && !startRegion(area, use == Use::blocks)) return nullptr;
    void* chunk = area.cursor;
    area.cursor += chunkSize;
    unpoisonRoom(chunk, chunkSize);
    return chunk;
}

void* ChunkSource::takeFollowing(const void* end, std::size_t bytes, Use use) {
    Area& area = areaFor(use);
    if (end == nullptr || bytes == 0 || bytes % chunkSize != 0) return nullptr;
    if (bytes == chunkSize && area.freeChunks == end) return take(use);
    if (area.cursor != end || static_cast<std::size_t>(area.end - area.cursor) < bytes) {
        return nullptr;
    }
    char* chunks = area.cursor;
    area.cursor += bytes;
    unpoisonRoom(chunks, bytes);
    return chunks;
}

void ChunkSource::give(void* chunk, Use use) {
    if (chunk == nullptr) return;
    Area& area = areaFor(use);
    std::memcpy(chunk, &area.freeChunks, sizeof area.freeChunks);
    area.freeChunks = chunk;
    poisonRoom(chunk, chunkSize);
}
