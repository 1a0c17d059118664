// The document storage: blocks, reuse, resizing, the line region, exhausted memory and misuse.
#include "binding/DocumentStorage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "binding/ChunkSource.h"

namespace {

struct Block {
    unsigned char* bytes;
    std::size_t size;
};

void fill(const Block& block, unsigned seed) {
    for (std::size_t i = 0; i < block.size; ++i) {
        block.bytes[i] = static_cast<unsigned char>(seed + i * 7);
    }
}

bool holds(const Block& block, unsigned seed, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (block.bytes[i] != static_cast<unsigned char>(seed + i * 7)) return false;
    }
    return true;
}

enum class Kind { pooled, pooledOnChunkSource, generalHeap };

// Every kind of storage keeps the same promises; only the pooled ones reuse and lay out.
class DocumentStorageBlocks : public testing::TestWithParam<Kind> {
protected:
    DocumentStorageBlocks()
        : made(GetParam() == Kind::pooledOnChunkSource
                   ? std::make_unique<DocumentStorage>(&source)
                   : std::make_unique<DocumentStorage>(GetParam() == Kind::pooled)) {}

    DocumentStorage& storage() { return *made; }

private:
    ChunkSource source;  // outlives the storage
    std::unique_ptr<DocumentStorage> made;
};

}  // namespace

TEST_P(DocumentStorageBlocks, BlocksOfEverySizeKeepTheirBytesThroughReleaseAndReuse) {
    DocumentStorage& storage = this->storage();
    std::vector<Block> blocks;
    for (std::size_t size = 1; size <= 3000; size += size < 64 ? 1 : 37) {
        void* room = storage.allocate(size);
        ASSERT_NE(room, nullptr);
        if (size >= 8) {
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(room) % alignof(void*), 0u) << size;
        }
        blocks.push_back({static_cast<unsigned char*>(room), size});
        fill(blocks.back(), static_cast<unsigned>(blocks.size()));
    }
    // Every other block goes back and is asked for again, so reused blocks sit among live ones.
    for (std::size_t i = 0; i < blocks.size(); i += 2)
        storage.release(blocks[i].bytes, blocks[i].size);
    for (std::size_t i = 0; i < blocks.size(); i += 2) {
        blocks[i].bytes = static_cast<unsigned char*>(storage.allocate(blocks[i].size));
        ASSERT_NE(blocks[i].bytes, nullptr);
        fill(blocks[i], static_cast<unsigned>(i + 1));
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_TRUE(holds(blocks[i], static_cast<unsigned>(i + 1), blocks[i].size)) << i;
    }
    for (const Block& block : blocks) storage.release(block.bytes, block.size);
}

TEST_P(DocumentStorageBlocks, ResizeKeepsTheBytesAskedForAcrossEverySizeBoundary) {
    DocumentStorage& storage = this->storage();
    const std::size_t big = DocumentStorage::largestPooledBlock;
    const std::size_t steps[][2] = {
        {5, 7},       {5, 40}, {40, 16}, {600, big + 1}, {big + 1, 64 * big}, {64 * big, 3 * big},
        {3 * big, 24}};
    for (const auto& step : steps) {
        Block block{static_cast<unsigned char*>(storage.allocate(step[0])), step[0]};
        ASSERT_NE(block.bytes, nullptr);
        fill(block, 3);
        const std::size_t keep = step[0] < step[1] ? step[0] : step[1];
        auto* resized =
            static_cast<unsigned char*>(storage.resize(block.bytes, step[0], step[1], keep));
        ASSERT_NE(resized, nullptr) << step[0] << " -> " << step[1];
        EXPECT_TRUE(holds({resized, step[1]}, 3, keep)) << step[0] << " -> " << step[1];
        std::memset(resized, 0, step[1]);
        storage.release(resized, step[1]);
    }
}

TEST_P(DocumentStorageBlocks, RequestsThatCannotBeMetGiveNoneAndLeaveTheStorageWorking) {
    DocumentStorage& storage = this->storage();
    void* kept = storage.allocate(100);
    ASSERT_NE(kept, nullptr);
    std::memset(kept, 1, 100);
    const std::size_t huge = SIZE_MAX / 2;
    EXPECT_EQ(storage.allocate(huge), nullptr);
    EXPECT_EQ(storage.allocate(0), nullptr);
    EXPECT_EQ(storage.resize(kept, 100, huge, 100), nullptr);
    EXPECT_EQ(storage.resizeLineText(nullptr, 0, huge, 0), nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(kept)[99], 1);
    void* large = storage.allocate(5000);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(storage.resize(large, 5000, huge, 5000), nullptr);
    storage.release(large, 5000);
    storage.release(kept, 100);
}

// A block cut where it stands keeps its first bytes, and the room behind it serves the next
// request of that room's size; where a block cannot be cut (the general heap, large blocks,
// sizes under 8 bytes) nothing changes.
TEST_P(DocumentStorageBlocks, ShrinkCutsABlockWhereItStandsOrLeavesIt) {
    DocumentStorage& storage = this->storage();
    const std::size_t big = DocumentStorage::largestPooledBlock;
    const struct Case {
        std::size_t size, newSize;
        bool cuts;  // on pooled storage
    } cases[] = {{64, 40, true}, {64, 60, true},       {1024, 8, true}, {40, 4, false},
                 {40, 0, false}, {big + 8, 16, false}, {16, 24, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " -> " + std::to_string(c.newSize));
        Block block{static_cast<unsigned char*>(storage.allocate(c.size)), c.size};
        ASSERT_NE(block.bytes, nullptr);
        fill(block, 5);
        const bool cut = storage.shrink(block.bytes, c.size, c.newSize);
        EXPECT_EQ(cut, c.cuts && storage.pooled());
        const std::size_t size = cut ? c.newSize : c.size;
        EXPECT_TRUE(holds({block.bytes, size}, 5, size));
        const std::size_t rest = (c.size + 7) / 8 * 8 - (c.newSize + 7) / 8 * 8;
        if (cut && rest > 0) {
            // The rest went onto its class's free list, so it is the next block of its size.
            void* next = storage.allocate(rest);
            EXPECT_EQ(next, block.bytes + (c.newSize + 7) / 8 * 8);
            storage.release(next, rest);
        }
        storage.release(block.bytes, size);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, DocumentStorageBlocks,
                         testing::Values(Kind::pooled, Kind::pooledOnChunkSource,
                                         Kind::generalHeap),
                         [](const testing::TestParamInfo<Kind>& kind) {
                             switch (kind.param) {
                                 case Kind::pooled:
                                     return "Pooled";
                                 case Kind::pooledOnChunkSource:
                                     return "PooledOnChunkSource";
                                 case Kind::generalHeap:
                                     break;
                             }
                             return "GeneralHeap";
                         });

TEST(DocumentStoragePooled, ReleasedBlockIsTheNextOfItsClassAndChunksAreReservedOnce) {
    DocumentStorage storage(true);
    EXPECT_EQ(storage.reservedBytes(), 0u);
    void* first = storage.allocate(56);
    void* second = storage.allocate(56);
    // Back to back in the order asked for: a tree laid out this way is read in order.
    EXPECT_EQ(static_cast<char*>(second), static_cast<char*>(first) + 56);
    const std::size_t reserved = storage.reservedBytes();
    EXPECT_GT(reserved, 0u);
    storage.release(first, 56);
    EXPECT_EQ(storage.allocate(50), first);  // 50 and 56 share a class of 8 bytes
    EXPECT_NE(storage.allocate(56), first);
    EXPECT_EQ(storage.reservedBytes(), reserved);
}

// The pooled storages, on chunks of the heap or of a source; a build that puts every storage on
// the general heap has none.
class DocumentStorageLines : public testing::TestWithParam<bool> {
protected:
    DocumentStorageLines()
        : made(GetParam() ? std::make_unique<DocumentStorage>(&source)
                          : std::make_unique<DocumentStorage>(true)) {}

    void SetUp() override {
        if (!made->pooled()) GTEST_SKIP() << "built to take every block from the heap";
    }

    DocumentStorage& storage() { return *made; }
    bool onSource() const { return GetParam(); }

    ChunkSource source;  // outlives the storage

private:
    std::unique_ptr<DocumentStorage> made;
};

TEST_P(DocumentStorageLines, LineTextsLieBackToBackInTheOrderTheyBegan) {
    DocumentStorage& storage = this->storage();
    std::vector<std::string> expected;
    std::vector<char*> texts;
    std::vector<std::size_t> rooms;
    // Each text grows in pieces, as character data arrives; the rooms hold the zero byte. An
    // element block comes between two texts, as in a tree.
    for (int i = 0; i < 2000; ++i) {
        ASSERT_NE(storage.allocate(56), nullptr);
        std::string text;
        char* room = nullptr;
        for (int piece = 0; piece <= i % 5; ++piece) {
            const std::string more = std::to_string(i) + "-" + std::to_string(piece) + " ";
            room = storage.resizeLineText(room, text.empty() ? 0 : text.size() + 1,
                                          text.size() + more.size() + 1, text.size());
            ASSERT_NE(room, nullptr);
            std::memcpy(room + text.size(), more.c_str(), more.size() + 1);
            text += more;
        }
        expected.push_back(text);
        texts.push_back(room);
        rooms.push_back(text.size() + 1);
    }
    std::size_t breaks = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i], expected[i]) << i;
        if (i > 0 && texts[i] != texts[i - 1] + rooms[i - 1]) ++breaks;
    }
    // On a source the texts run on from chunk to chunk, all of them inside its first region;
    // on the heap only a text that did not fit the rest of a chunk starts elsewhere, and the
    // chunks double in size.
    if (onSource()) {
        EXPECT_EQ(breaks, 0u);
    } else {
        EXPECT_LE(breaks, 8u);
    }
}

TEST_P(DocumentStorageLines, OnlyTheLastLineTextGrowsInPlaceAndAHugeOneKeepsItsBytes) {
    DocumentStorage& storage = this->storage();
    char* early = storage.resizeLineText(nullptr, 0, 4, 0);
    std::memcpy(early, "abc", 4);
    char* late = storage.resizeLineText(nullptr, 0, 3, 0);
    std::memcpy(late, "xy", 3);
    // The earlier text no longer ends the line texts, so it moves rather than overwrite the
    // later one.
    char* grown = storage.resizeLineText(early, 4, 8, 3);
    ASSERT_NE(grown, nullptr);
    EXPECT_NE(grown, early);
    EXPECT_STREQ(late, "xy");
    EXPECT_EQ(std::string(grown, 3), "abc");
    // A text of megabytes, grown a piece at a time, ends up whole: on a source it runs on over
    // the chunks that follow until the region ends, then moves to a block of its own.
    std::string whole;
    char* huge = nullptr;
    for (int i = 0; i < 200000; ++i) {
        const char piece[] = "piece of a very long line ";
        huge = storage.resizeLineText(huge, whole.empty() ? 0 : whole.size() + 1,
                                      whole.size() + sizeof piece, whole.size());
        ASSERT_NE(huge, nullptr);
        std::memcpy(huge + whole.size(), piece, sizeof piece);
        whole += piece;
    }
    EXPECT_EQ(huge, whole);
    EXPECT_STREQ(late, "xy");
    storage.releaseLineText(huge, whole.size() + 1);
    // The end of the line texts was given back, so the next text begins there.
    EXPECT_EQ(storage.resizeLineText(nullptr, 0, 2, 0), huge);
}

// Documents on one source, one after the other, as a table loads them: the texts of each lie in
// one run, and the next document's texts follow in the chunks after it, also in chunks that a
// document given back left to the source.
TEST(DocumentStoragePooled, DocumentsOnOneSourceLayTheirTextsInOneRunEach) {
    ChunkSource source;
    if (!DocumentStorage(&source).pooled())
        GTEST_SKIP() << "built to take every block from the heap";
    const auto layTexts = [](DocumentStorage& document, std::size_t count, char*& first) {
        std::size_t breaks = 0;
        char* next = nullptr;
        for (std::size_t i = 0; i < count; ++i) {
            if (document.allocate(56 + i % 3 * 8) == nullptr) return SIZE_MAX;
            const std::size_t room = 20 + i % 50;
            char* text = document.resizeLineText(nullptr, 0, room, 0);
            if (text == nullptr) return SIZE_MAX;
            std::memset(text, 'a', room);
            if (i == 0) first = text;
            if (i > 0 && text != next) ++breaks;
            next = text + room;
        }
        return breaks;
    };
    char* firstOfGone = nullptr;
    {
        DocumentStorage gone(&source);
        ASSERT_EQ(layTexts(gone, 300, firstOfGone), 0u);
    }
    DocumentStorage reusing(&source);
    DocumentStorage fresh(&source);
    char* first = nullptr;
    EXPECT_EQ(layTexts(reusing, 300, first), 0u);
    EXPECT_EQ(first, firstOfGone);
    EXPECT_EQ(layTexts(fresh, 300, first), 0u);
}

INSTANTIATE_TEST_SUITE_P(HeapOrSource, DocumentStorageLines, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& onSource) {
                             return std::string(onSource.param ? "OnChunkSource" : "OnHeap");
                         });

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STORAGE_TEST_POISONED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define STORAGE_TEST_POISONED 1
#endif

#ifdef STORAGE_TEST_POISONED
// Requests beyond what the heap can give must come back as none here, as they do without the
// sanitizer, instead of ending the test program.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

// The planted misuse: reading a block after its release must stop the program in a sanitized
// build, whatever kind of storage the block came from.
TEST(DocumentStorageMisuse, UseAfterReleaseIsCaught) {
#ifndef STORAGE_TEST_POISONED
    GTEST_SKIP() << "needs an AddressSanitizer build";
#else
    for (const bool pooled : {true, false}) {
        EXPECT_DEATH(
            {
                DocumentStorage storage(pooled);
                auto* element = static_cast<volatile char*>(storage.allocate(56));
                storage.allocate(56);
                storage.release(const_cast<char*>(element), 56);
                std::fprintf(stderr, "%d\n", element[8]);
            },
            pooled ? "use-after-poison" : "heap-use-after-free");
        EXPECT_DEATH(
            {
                DocumentStorage storage(pooled);
                char* text = storage.resizeLineText(nullptr, 0, 40, 0);
                storage.resizeLineText(nullptr, 0, 40, 0);
                storage.releaseLineText(text, 40);
                std::fprintf(stderr, "%d\n", static_cast<volatile char*>(text)[16]);
            },
            pooled ? "use-after-poison" : "heap-use-after-free");
    }
    // A chunk that went back to its source with its storage stays unaddressable there.
    EXPECT_DEATH(
        {
            ChunkSource source;
            volatile char* element = nullptr;
            {
                DocumentStorage storage(&source);
                element = static_cast<volatile char*>(storage.allocate(56));
                storage.release(const_cast<char*>(element), 56);
            }
            std::fprintf(stderr, "%d\n", element[8]);
        },
        DocumentStorage().pooled() ? "use-after-poison" : "heap-use-after-free");
#endif
}
