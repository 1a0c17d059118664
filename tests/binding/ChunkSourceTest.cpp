// The chunk source: chunks of one size across regions, and reuse of those given back.
#include "binding/ChunkSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "binding/DocumentStorage.h"

using Use = ChunkSource::Use;

// Chunks of both uses taken in turn, across several regions of each: every chunk keeps its bytes,
// and the chunks of one use follow each other in address order except where a region ends.
TEST(ChunkSource, ChunksAreWholeDistinctAndEachUseRunsOnAcrossRegions) {
    ChunkSource source;
    std::vector<unsigned char*> chunks;
    std::size_t regionBreaks[2] = {0, 0};
    unsigned char* previous[2] = {nullptr, nullptr};
    // The first four regions of each use: 64 KB, 128 KB, 256 KB and 512 KB.
    const std::size_t perUse = (15 * ChunkSource::firstRegionSize) / ChunkSource::chunkSize;
    for (std::size_t i = 0; i < 2 * perUse; ++i) {
        const int use = static_cast<int>(i % 2);
        auto* chunk =
            static_cast<unsigned char*>(source.take(use == 0 ? Use::blocks : Use::lineTexts));
        ASSERT_NE(chunk, nullptr) << i;
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(chunk) % 16, 0u) << i;
        std::memcpy(chunk, &i, sizeof i);
        std::memcpy(chunk + ChunkSource::chunkSize - sizeof i, &i, sizeof i);
        chunks.push_back(chunk);
        if (previous[use] != nullptr && chunk != previous[use] + ChunkSource::chunkSize) {
            ++regionBreaks[use];
        }
        previous[use] = chunk;
    }
    EXPECT_EQ(regionBreaks[0], 3u);
    EXPECT_EQ(regionBreaks[1], 3u);
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        std::size_t first = 0;
        std::size_t last = 0;
        std::memcpy(&first, chunks[i], sizeof first);
        std::memcpy(&last, chunks[i] + ChunkSource::chunkSize - sizeof last, sizeof last);
        ASSERT_EQ(first, i);
        ASSERT_EQ(last, i);
    }
    std::sort(chunks.begin(), chunks.end());
    for (std::size_t i = 1; i < chunks.size(); ++i) {
        ASSERT_GE(static_cast<std::size_t>(chunks[i] - chunks[i - 1]), ChunkSource::chunkSize);
    }
}

// Regions double up to the largest size and then stay at that size (the test fills one past it);
// the large ones are aligned for huge pages.
TEST(ChunkSource, RegionsGrowToTheLargestSize) {
    ChunkSource source;
    std::size_t breaks = 0;
    char* previous = nullptr;
    std::size_t taken = 0;
    // 64 KB doubling to 32 MB, and one more of 32 MB.
    std::size_t expectedBytes = 0;
    std::size_t regions = 0;
    for (std::size_t size = ChunkSource::firstRegionSize; regions < 11;
         size = size < ChunkSource::largestRegionSize ? 2 * size : size, ++regions) {
        expectedBytes += size;
    }
    while (taken < expectedBytes + ChunkSource::chunkSize) {
        char* chunk = static_cast<char*>(source.take(Use::blocks));
        ASSERT_NE(chunk, nullptr);
        if (previous != nullptr && chunk != previous + ChunkSource::chunkSize) {
            ++breaks;
            // Regions of blocks from 2 MB on (the sixth on) begin at a huge page.
            if (breaks >= 5) {
                EXPECT_EQ(reinterpret_cast<std::uintptr_t>(chunk) % (std::size_t{2} << 20), 0u)
                    << breaks;
            }
        }
        previous = chunk;
        taken += ChunkSource::chunkSize;
    }
    EXPECT_EQ(breaks, 11u);
}

TEST(ChunkSource, ChunksGivenBackAreTakenAgainBeforeNewOnesOfTheSameUse) {
    ChunkSource source;
    void* first = source.take(Use::blocks);
    void* second = source.take(Use::blocks);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    source.give(first, Use::blocks);
    source.give(second, Use::blocks);
    void* line = source.take(Use::lineTexts);
    EXPECT_NE(line, first);
    EXPECT_NE(line, second);
    EXPECT_EQ(source.take(Use::blocks), second);
    EXPECT_EQ(source.take(Use::blocks), first);
    void* fresh = source.take(Use::blocks);
    EXPECT_NE(fresh, first);
    EXPECT_NE(fresh, second);
}

TEST(ChunkSource, FollowingChunksComeOnlyWhereTheyAreNext) {
    ChunkSource source;
    const std::size_t chunk = ChunkSource::chunkSize;
    auto* start = static_cast<char*>(source.take(Use::lineTexts));
    ASSERT_NE(start, nullptr);
    // The next ones of the region, one or several at once.
    EXPECT_EQ(source.takeFollowing(start + chunk, chunk, Use::lineTexts), start + chunk);
    EXPECT_EQ(source.takeFollowing(start + 2 * chunk, 3 * chunk, Use::lineTexts),
              start + 2 * chunk);
    // Not where the region's next chunk is not, not more than the region holds, not another use's.
    EXPECT_EQ(source.takeFollowing(start + 6 * chunk, chunk, Use::lineTexts), nullptr);
    EXPECT_EQ(source.takeFollowing(start + 5 * chunk, ChunkSource::firstRegionSize, Use::lineTexts),
              nullptr);
    EXPECT_EQ(source.takeFollowing(start + 5 * chunk, chunk, Use::blocks), nullptr);
    // Nothing was taken by the refusals.
    EXPECT_EQ(source.take(Use::lineTexts), start + 5 * chunk);
    // Given back from the last to the first, chunks follow each other again from the free list.
    for (std::size_t i = 6; i-- > 0;) source.give(start + i * chunk, Use::lineTexts);
    EXPECT_EQ(source.take(Use::lineTexts), start);
    for (std::size_t i = 1; i < 6; ++i) {
        EXPECT_EQ(source.takeFollowing(start + i * chunk, chunk, Use::lineTexts),
                  start + i * chunk);
    }
    // Past the run given back, the region's own next chunk follows it.
    EXPECT_EQ(source.takeFollowing(start + 6 * chunk, chunk, Use::lineTexts), start + 6 * chunk);
}

// Storages that take turns on one source, as the documents of a run do: each keeps its bytes,
// a huge line text still gets room of its own, and what one gives back serves the next.
TEST(ChunkSource, StoragesOnOneSourceKeepTheirBlocksApart) {
    ChunkSource source;
    void* firstOfGone = nullptr;
    {
        DocumentStorage gone(&source);
        std::vector<void*> goneBlocks;
        for (int i = 0; i < 1000; ++i) {
            goneBlocks.push_back(gone.allocate(56));
            ASSERT_NE(goneBlocks.back(), nullptr);
        }
        firstOfGone = goneBlocks.front();
        for (void* block : goneBlocks) gone.release(block, 56);
    }
    DocumentStorage kept(&source);
    DocumentStorage other(&source);
    void* firstOfKept = kept.allocate(56);
    // Pooled, the chunks of the storage that went serve the next one, the oldest first.
    if (kept.pooled()) {
        EXPECT_EQ(firstOfKept, firstOfGone);
    }
    kept.release(firstOfKept, 56);
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 3000; ++i) {
        DocumentStorage& storage = i % 2 == 0 ? kept : other;
        auto* block =
            static_cast<unsigned char*>(storage.allocate(static_cast<std::size_t>(48 + i % 3 * 8)));
        ASSERT_NE(block, nullptr);
        std::memset(block, i % 251, 48);
        blocks.push_back(block);
    }
    const std::size_t hugeSize = 3 * ChunkSource::chunkSize;
    char* huge = kept.resizeLineText(nullptr, 0, hugeSize, 0);
    ASSERT_NE(huge, nullptr);
    std::memset(huge, 'x', hugeSize);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        for (std::size_t b = 0; b < 48; ++b) ASSERT_EQ(blocks[i][b], i % 251) << i;
    }
    EXPECT_EQ(std::count(huge, huge + hugeSize, 'x'), static_cast<std::ptrdiff_t>(hugeSize));
    kept.releaseLineText(huge, hugeSize);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        DocumentStorage& storage = i % 2 == 0 ? kept : other;
        storage.release(blocks[i], 48 + i % 3 * 8);
    }
}
