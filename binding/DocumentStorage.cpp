// DocumentStorage: size classes over large chunks, chunks of their own for line texts, large
// blocks apart.
#include "binding/DocumentStorage.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "binding/ChunkSource.h"
#include "binding/RoomPoisoning.h"

namespace {

// Chunks start small, so that a short document takes little, and double up to a size at which
// asking the general heap costs nothing next to filling the chunk.
constexpr std::size_t firstChunkSize = std::size_t{8} * 1024;
constexpr std::size_t largestChunkSize = std::size_t{1024} * 1024;

constexpr std::size_t roundedSize(std::size_t size) {
    return (size + 7) & ~static_cast<std::size_t>(7);
}

// Chunks and large blocks come from the non-throwing new, so an installed new-handler has its
// say when memory runs out, as for every other allocation of the program.
void* obtain(std::size_t size) { return ::operator new(size, std::nothrow); }

}  // namespace

// The record of a chunk of blocks, at its start.
struct DocumentStorage::Chunk {
    Chunk* next;
    std::size_t size;  ///< The whole chunk, this record included.
};

// The record of a chunk of line texts, among the blocks, so that nothing stands between the
// texts of one chunk and those of the next. On a source, a line chunk that the next one followed
// grew into one record for both.
struct DocumentStorage::LineChunk : Chunk {
    char* start;
};

struct alignas(16) DocumentStorage::LargeBlock {
    LargeBlock* previous;
    LargeBlock* next;
    std::size_t size;  ///< The block's bytes after this header.
};

namespace {

constexpr std::size_t chunkHeader = roundedSize(sizeof(void*) + sizeof(std::size_t));
constexpr std::size_t lineChunkRecord = roundedSize(2 * sizeof(void*) + sizeof(std::size_t));

}  // namespace

#ifdef PLAYSEARCH_PLAIN_HEAP
DocumentStorage::DocumentStorage() : DocumentStorage(false) {}
#else
DocumentStorage::DocumentStorage() : DocumentStorage(true) {}
#endif

DocumentStorage::DocumentStorage(bool pooled) : isPooled(pooled) {
    blocks.nextSize = firstChunkSize;
    lines.nextSize = firstChunkSize;
}

DocumentStorage::DocumentStorage(ChunkSource* chunks) : DocumentStorage() {
    chunkSource = chunks;
    if (chunkSource != nullptr) {
        blocks.nextSize = ChunkSource::chunkSize;
        lines.nextSize = ChunkSource::chunkSize;
    }
}

DocumentStorage::~DocumentStorage() {
    // The line chunks' records are among the blocks, so the line chunks go first.
    releaseChunks(lines);
    releaseChunks(blocks);
    while (large != nullptr) {
        LargeBlock* next = large->next;
        unpoisonRoom(large, sizeof(LargeBlock) + large->size);
        ::operator delete(large);
        large = next;
    }
}

DocumentStorage& DocumentStorage::generalHeap() {
    static DocumentStorage heap(false);
    return heap;
}

void DocumentStorage::releaseChunks(Area& area) {
    const ChunkSource::Use use =
        &area == &blocks ? ChunkSource::Use::blocks : ChunkSource::Use::lineTexts;
    while (area.chunks != nullptr) {
        Chunk* chunk = area.chunks;
        area.chunks = chunk->next;
        char* start = &area == &blocks ? reinterpret_cast<char*>(chunk)
                                       : static_cast<LineChunk*>(chunk)->start;
        const std::size_t size = chunk->size;
        unpoisonRoom(start, size);
        if (chunkSource == nullptr) {
            ::operator delete(start);
            continue;
        }
        // From the last to the first, so that the source hands them out again in address order
        // and the texts of the next document lie back to back in them too.
        for (std::size_t offset = size; offset > 0; offset -= ChunkSource::chunkSize) {
            chunkSource->give(start + offset - ChunkSource::chunkSize, use);
        }
    }
}

bool DocumentStorage::startChunk(std::size_t minimum, Area& area) {
    // A chunk of blocks holds its own record; a line chunk's is a block, so that nothing stands
    // between the texts of one chunk and those of the next.
    const bool ofBlocks = &area == &blocks;
    const std::size_t header = ofBlocks ? chunkHeader : 0;
    if (minimum > SIZE_MAX - header - 8) return false;
    std::size_t size = area.nextSize;
    if (size < header + minimum) size = roundedSize(header + minimum);
    // Every chunk of a storage on a source is the source's: no caller asks it for more.
    if (chunkSource != nullptr && size != ChunkSource::chunkSize) return false;
    LineChunk* lineRecord = nullptr;
    if (!ofBlocks) {
        lineRecord = static_cast<LineChunk*>(allocateSmall(lineChunkRecord));
        if (lineRecord == nullptr) return false;
    }
    char* start = static_cast<char*>(
        chunkSource != nullptr
            ? chunkSource->take(ofBlocks ? ChunkSource::Use::blocks : ChunkSource::Use::lineTexts)
            : obtain(size));
    if (start == nullptr) {
        release(lineRecord, lineChunkRecord);
        return false;
    }
    Chunk* record = lineRecord;
    if (ofBlocks) {
        record = reinterpret_cast<Chunk*>(start);
    } else {
        lineRecord->start = start;
    }
    record->next = area.chunks;
    record->size = size;
    area.chunks = record;
    reserved += size;
    if (chunkSource == nullptr && area.nextSize < largestChunkSize) area.nextSize *= 2;
    area.cursor = start + header;
    area.end = start + size;
    poisonRoom(area.cursor, size - header);
    return true;
}

void* DocumentStorage::allocate(std::size_t size) {
    // Nearly every request is a small block carved from the newest chunk: that path first, with
    // no further call.
    if (isPooled && size >= 8 && size <= largestPooledBlock) {
        const std::size_t rounded = roundedSize(size);
        if (freeLists[rounded / 8 - 1] == nullptr &&
            static_cast<std::size_t>(blocks.end - blocks.cursor) >= rounded) {
            char* block = blocks.cursor;
            blocks.cursor += rounded;
            unpoisonRoom(block, rounded);
            return block;
        }
        return allocateSmall(rounded);
    }
    if (size == 0) return nullptr;
    if (!isPooled) return ::operator new(size, std::nothrow);
    if (size > largestPooledBlock) return allocateLarge(size);
    return allocateTiny(size);
}

void* DocumentStorage::allocateTiny(std::size_t size) {
    // Taken from the chunk's far end, byte by byte, so that the aligned blocks from the near end
    // stay aligned: the one-byte text of every empty element costs one byte.
    if (static_cast<std::size_t>(blocks.end - blocks.cursor) < size && !startSmallChunk(size)) {
        return nullptr;
    }
    blocks.end -= size;
    unpoisonRoom(blocks.end, size);
    return blocks.end;
}

bool DocumentStorage::startSmallChunk(std::size_t minimum) {
    // What is left of the old chunk serves a smaller class.
    char* rest = blocks.cursor;
    const std::size_t restSize =
        static_cast<std::size_t>(blocks.end - blocks.cursor) & ~static_cast<std::size_t>(7);
    if (!startChunk(minimum, blocks)) return false;
    if (restSize >= 8) {
        unpoisonRoom(rest, restSize);
        release(rest, restSize);
    }
    return true;
}

void* DocumentStorage::allocateSmall(std::size_t rounded) {
    void*& freeList = freeLists[rounded / 8 - 1];
    if (freeList != nullptr) {
        void* block = freeList;
        unpoisonRoom(block, rounded);
        std::memcpy(&freeList, block, sizeof freeList);
        return block;
    }
    if (static_cast<std::size_t>(blocks.end - blocks.cursor) < rounded &&
        !startSmallChunk(rounded)) {
        return nullptr;
    }
    char* block = blocks.cursor;
    blocks.cursor += rounded;
    unpoisonRoom(block, rounded);
    return block;
}

void DocumentStorage::release(void* block, std::size_t size) {
    if (block == nullptr) return;
    if (!isPooled) {
        ::operator delete(block);
        return;
    }
    if (size > largestPooledBlock) {
        releaseLarge(block);
        return;
    }
    if (size < 8) {
        // Too small to hold a link: it stays unused until the storage goes.
        poisonRoom(block, size);
        return;
    }
    const std::size_t rounded = roundedSize(size);
    void*& freeList = freeLists[rounded / 8 - 1];
    std::memcpy(block, &freeList, sizeof freeList);
    freeList = block;
    poisonRoom(block, rounded);
}

void* DocumentStorage::resize(void* block, std::size_t size, std::size_t newSize,
                              std::size_t keep) {
    if (block == nullptr) return allocate(newSize);
    if (newSize == 0) return nullptr;
    if (isPooled) {
        if (size >= 8 && newSize >= 8 && size <= largestPooledBlock &&
            newSize <= largestPooledBlock && roundedSize(size) == roundedSize(newSize)) {
            return block;
        }
    }
    void* moved = allocate(newSize);
    if (moved == nullptr) return nullptr;
    std::memcpy(moved, block, keep);
    release(block, size);
    return moved;
}

bool DocumentStorage::shrink(void* block, std::size_t size, std::size_t newSize) {
    if (block == nullptr || !isPooled || newSize < 8 || newSize > size ||
        size > largestPooledBlock) {
        return false;
    }
    // Blocks of a class are their rounded size wherever they lie, so the rest behind a cut one is
    // a block of its own class, aligned as every block is.
    const std::size_t kept = roundedSize(newSize);
    const std::size_t whole = roundedSize(size);
    if (whole > kept) release(static_cast<char*>(block) + kept, whole - kept);
    return true;
}

void* DocumentStorage::allocateLarge(std::size_t size) {
    if (size > SIZE_MAX - sizeof(LargeBlock)) return nullptr;
    auto* header = static_cast<LargeBlock*>(obtain(sizeof(LargeBlock) + size));
    if (header == nullptr) return nullptr;
    header->previous = nullptr;
    header->next = large;
    header->size = size;
    if (large != nullptr) large->previous = header;
    large = header;
    reserved += sizeof(LargeBlock) + size;
    return header + 1;
}

void DocumentStorage::releaseLarge(void* block) {
    LargeBlock* header = static_cast<LargeBlock*>(block) - 1;
    if (header->previous != nullptr) header->previous->next = header->next;
    if (header->next != nullptr) header->next->previous = header->previous;
    if (large == header) large = header->next;
    reserved -= sizeof(LargeBlock) + header->size;
    unpoisonRoom(header, sizeof(LargeBlock) + header->size);
    ::operator delete(header);
}

bool DocumentStorage::reachLineRoom(const char* start, std::size_t room) {
    if (start == nullptr) return false;
    const std::size_t have = static_cast<std::size_t>(lines.end - start);
    if (have >= room) return true;
    // Only the newest chunk of a source can run on into the chunks that follow it; a large block
    // or a chunk of the heap ends where it ends.
    if (chunkSource == nullptr || lineBlock != nullptr) return false;
    const std::size_t missing = room - have;
    if (missing > SIZE_MAX - ChunkSource::chunkSize) return false;
    const std::size_t bytes =
        (missing + ChunkSource::chunkSize - 1) / ChunkSource::chunkSize * ChunkSource::chunkSize;
    void* more = chunkSource->takeFollowing(lines.end, bytes, ChunkSource::Use::lineTexts);
    if (more == nullptr) return false;
    poisonRoom(more, bytes);
    lines.chunks->size += bytes;
    lines.end += bytes;
    reserved += bytes;
    return true;
}

bool DocumentStorage::startLineRoom(std::size_t room, std::size_t minimum) {
    // A text that fits a chunk gets a new one: on a source it can grow on into the chunks that
    // follow, so it needs no more. Any other text gets a large block with the room to grow.
    const bool inChunk =
        chunkSource != nullptr ? room <= ChunkSource::chunkSize : minimum <= lines.nextSize;
    if (inChunk) {
        if (!startChunk(chunkSource != nullptr ? room : minimum, lines)) return false;
        lineBlock = nullptr;
        return true;
    }
    char* block = static_cast<char*>(allocateLarge(minimum));
    if (block == nullptr) return false;
    poisonRoom(block, minimum);
    lines.cursor = block;
    lines.end = block + minimum;
    lineBlock = block;
    return true;
}

char* DocumentStorage::resizeLineText(char* text, std::size_t oldRoom, std::size_t room,
                                      std::size_t keep) {
    if (room == 0) return nullptr;
    if (!isPooled) return static_cast<char*>(resize(text, oldRoom, room, keep));
    // Most calls start a line's text where the last one ended, in a chunk with room for it.
    if (text == nullptr && lines.cursor != nullptr &&
        static_cast<std::size_t>(lines.end - lines.cursor) >= room) {
        char* placed = lines.cursor;
        unpoisonRoom(placed, room);
        lastLineText = placed;
        lines.cursor = placed + room;
        return placed;
    }
    return moveLineText(text, oldRoom, room, keep);
}

char* DocumentStorage::moveLineText(char* text, std::size_t oldRoom, std::size_t room,
                                    std::size_t keep) {
    const bool last = text != nullptr && text == lastLineText;
    if (!last && text != nullptr && room <= oldRoom) {
        // Any text shrinks where it stands; the room behind it stays unused.
        poisonRoom(text + room, oldRoom - room);
        return text;
    }
    if (last && reachLineRoom(text, room)) {
        // The text that began last ends the line room, so it grows or shrinks where it stands.
        if (text + room > lines.cursor) {
            unpoisonRoom(lines.cursor, static_cast<std::size_t>(text + room - lines.cursor));
        } else {
            poisonRoom(text + room, static_cast<std::size_t>(lines.cursor - (text + room)));
        }
        lines.cursor = text + room;
        return text;
    }
    // The last text could not grow where it stands, so it moves to new room, with room to grow
    // there, so that growing a piece at a time stays linear for any caller; any other text goes
    // to the end of the line room.
    char* const oldBlock = lineBlock;
    if (last || !reachLineRoom(lines.cursor, room)) {
        const std::size_t minimum = last && room <= SIZE_MAX / 4 ? 2 * room : room;
        if (!startLineRoom(room, minimum)) return nullptr;
    }
    char* placed = lines.cursor;
    unpoisonRoom(placed, room);
    if (keep > 0) std::memcpy(placed, text, keep);
    // The place a text moved from is released room from now on; a large block that held that
    // text alone (a huge line's) goes back to the heap at once.
    if (text != nullptr) poisonRoom(text, oldRoom);
    if (last && text == oldBlock) releaseLarge(oldBlock);
    lastLineText = placed;
    lines.cursor = placed + room;
    return placed;
}

void DocumentStorage::releaseLineText(char* text, std::size_t room) {
    if (text == nullptr) return;
    if (!isPooled) {
        ::operator delete(text);
        return;
    }
    if (text == lastLineText) {
        lines.cursor = text;
        lastLineText = nullptr;
    }
    poisonRoom(text, room);
}
