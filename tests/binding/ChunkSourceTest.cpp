// The chunk source: chunks of one size across regions, and reuse of those given back.
#include "binding/ChunkSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "binding/DocumentStorage.h"

TEST(ChunkSource, ChunksAreWholeDistinctAndAlignedAcrossRegions) {
    ChunkSource source;
    std::vector<unsigned char*> chunks;
    // More than one region holds, so that the second region's chunks are checked too.
    const std::size_t count = ChunkSource::regionSize / ChunkSource::chunkSize + 16;
    for (std::size_t i = 0; i < count; ++i) {
        auto* chunk = static_cast<unsigned char*>(source.take());
        ASSERT_NE(chunk, nullptr) << i;
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(chunk) % 16, 0u) << i;
        std::memcpy(chunk, &i, sizeof i);
        std::memcpy(chunk + ChunkSource::chunkSize - sizeof i, &i, sizeof i);
        chunks.push_back(chunk);
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t first = 0;
        std::size_t last = 0;
        std::memcpy(&first, chunks[i], sizeof first);
        std::memcpy(&last, chunks[i] + ChunkSource::chunkSize - sizeof last, sizeof last);
        ASSERT_EQ(first, i);
        ASSERT_EQ(last, i);
    }
    std::sort(chunks.begin(), chunks.end());
    for (std::size_t i = 1; i < count; ++i) {
        ASSERT_GE(static_cast<std::size_t>(chunks[i] - chunks[i - 1]), ChunkSource::chunkSize);
    }
}

TEST(ChunkSource, ChunksGivenBackAreTakenAgainBeforeNewOnes) {
    ChunkSource source;
    void* first = source.take();
    void* second = source.take();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    source.give(first);
    source.give(second);
    EXPECT_EQ(source.take(), second);
    EXPECT_EQ(source.take(), first);
    void* fresh = source.take();
    EXPECT_NE(fresh, first);
    EXPECT_NE(fresh, second);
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
