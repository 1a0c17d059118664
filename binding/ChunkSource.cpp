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

void adviseHugePages(char* start, const char* end) {
    // Only whole huge pages inside the region can be had, so only those are asked for.
    const auto first = (reinterpret_cast<std::uintptr_t>(start) + hugePage - 1) &
                       ~static_cast<std::uintptr_t>(hugePage - 1);
    const auto last =
        reinterpret_cast<std::uintptr_t>(end) & ~static_cast<std::uintptr_t>(hugePage - 1);
    if (last <= first) return;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only advice: where the kernel has no huge pages to give, ordinary ones serve.
    madvise(start + (first - reinterpret_cast<std::uintptr_t>(start)), last - first, MADV_HUGEPAGE);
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

bool ChunkSource::startRegion(Area& area) {
    // A region for huge pages has one more huge page of chunks, so that its aligned part still
    // holds its size whatever the heap's alignment; every byte of it is cut into chunks.
    const bool huge = area.nextRegionSize >= hugePage;
    const std::size_t chunkBytes = area.nextRegionSize + (huge ? hugePage : 0);
    void* block = ::operator new(sizeof(Region) + chunkBytes, std::nothrow);
    if (block == nullptr) return false;
    auto* region = static_cast<Region*>(block);
    region->next = area.regions;
    region->bytes = sizeof(Region) + chunkBytes;
    area.regions = region;
    area.cursor = reinterpret_cast<char*>(region + 1);
    area.end = area.cursor + chunkBytes;
    poisonRoom(area.cursor, chunkBytes);
    if (huge) adviseHugePages(area.cursor, area.end);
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
    if (area.cursor == area.end && !startRegion(area)) return nullptr;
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
