// DocumentStorage: size classes over large chunks, a region for line texts, large blocks apart.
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

struct DocumentStorage::Chunk {
    Chunk* next;
    std::size_t size;  ///< The whole chunk, this header included.
};

struct alignas(16) DocumentStorage::LargeBlock {
    LargeBlock* previous;
    LargeBlock* next;
    std::size_t size;  ///< The block's bytes after this header.
};

namespace {

constexpr std::size_t chunkHeader = roundedSize(sizeof(void*) + sizeof(std::size_t));

}  // namespace

#ifdef PLAYSEARCH_PLAIN_HEAP
DocumentStorage::DocumentStorage() : DocumentStorage(false) {}
#else
DocumentStorage::DocumentStorage() : DocumentStorage(true) {}
#endif

DocumentStorage::DocumentStorage(bool pooled)
    : isPooled(pooled), nextChunkSize(firstChunkSize), nextLineChunkSize(firstChunkSize) {}

DocumentStorage::DocumentStorage(ChunkSource* chunks) : DocumentStorage() {
    chunkSource = chunks;
    if (chunkSource != nullptr) {
        nextChunkSize = ChunkSource::chunkSize;
        nextLineChunkSize = ChunkSource::chunkSize;
    }
}

DocumentStorage::~DocumentStorage() {
    releaseChunks(chunks);
    releaseChunks(lineChunks);
    while (large != nullptr) {
        LargeBlock* next = large->next;
        ::operator delete(large);
        large = next;
    }
}

DocumentStorage& DocumentStorage::generalHeap() {
    static DocumentStorage heap(false);
    return heap;
}

void DocumentStorage::releaseChunk(Chunk* chunk) {
    unpoisonRoom(chunk, chunk->size);
    // A chunk from the heap is always larger than the source's: it was asked for what the
    // source's chunk could not hold.
    if (chunkSource != nullptr && chunk->size == ChunkSource::chunkSize) {
        chunkSource->give(chunk);
    } else {
        ::operator delete(chunk);
    }
}

void DocumentStorage::releaseChunks(Chunk*& list) {
    while (list != nullptr) {
        Chunk* next = list->next;
        releaseChunk(list);
        list = next;
    }
}

bool DocumentStorage::startChunk(std::size_t minimum, Chunk*& list, std::size_t& nextSize,
                                 char*& chunkCursor, char*& chunkEnd) {
    if (minimum > SIZE_MAX - chunkHeader - 8) return false;
    std::size_t size = nextSize;
    if (size < chunkHeader + minimum) size = roundedSize(chunkHeader + minimum);
    const bool fromSource = chunkSource != nullptr && size == ChunkSource::chunkSize;
    auto* chunk = static_cast<Chunk*>(fromSource ? chunkSource->take() : obtain(size));
    if (chunk == nullptr) return false;
    chunk->next = list;
    chunk->size = size;
    list = chunk;
    reserved += size;
    if (chunkSource == nullptr && nextSize < largestChunkSize) nextSize *= 2;
    chunkCursor = reinterpret_cast<char*>(chunk) + chunkHeader;
    chunkEnd = reinterpret_cast<char*>(chunk) + size;
    poisonRoom(chunkCursor, static_cast<std::size_t>(chunkEnd - chunkCursor));
    return true;
}

void* DocumentStorage::allocate(std::size_t size) {
    if (size == 0) return nullptr;
    if (!isPooled) return ::operator new(size, std::nothrow);
    if (size > largestPooledBlock) return allocateLarge(size);
    if (size < 8) return allocateTiny(size);
    return allocateSmall(roundedSize(size));
}

void* DocumentStorage::allocateTiny(std::size_t size) {
    // Taken from the chunk's far end, byte by byte, so that the aligned blocks from the near end
    // stay aligned: the one-byte text of every empty element costs one byte.
    if (static_cast<std::size_t>(end - cursor) < size && !startSmallChunk(size)) return nullptr;
    end -= size;
    unpoisonRoom(end, size);
    return end;
}

bool DocumentStorage::startSmallChunk(std::size_t minimum) {
    // What is left of the old chunk serves a smaller class.
    char* rest = cursor;
    const std::size_t restSize =
        static_cast<std::size_t>(end - cursor) & ~static_cast<std::size_t>(7);
    if (!startChunk(minimum, chunks, nextChunkSize, cursor, end)) return false;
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
    if (static_cast<std::size_t>(end - cursor) < rounded && !startSmallChunk(rounded)) {
        return nullptr;
    }
    char* block = cursor;
    cursor += rounded;
    unpoisonRoom(block, rounded);
    return block;
}

void DocumentStorage::release(void* block, std::size_t size) {
    if (block == nullptr) return;
    if (!isPooled) {
        ::operator delete(block);
        return;
    }
    if (reuseEnded) {
        if (size <= largestPooledBlock) poisonRoom(block, size);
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
    ::operator delete(header);
}

char* DocumentStorage::resizeLineText(char* text, std::size_t oldRoom, std::size_t room,
                                      std::size_t keep) {
    if (room == 0) return nullptr;
    if (!isPooled) return static_cast<char*>(resize(text, oldRoom, room, keep));
    const bool last = text != nullptr && text == lastLineText;
    if (!last && text != nullptr && room <= oldRoom) {
        // Any text shrinks where it stands; the room behind it stays unused.
        poisonRoom(text + room, oldRoom - room);
        return text;
    }
    if (last && static_cast<std::size_t>(lineEnd - text) >= room) {
        // The text that began last ends the region, so it grows or shrinks where it stands.
        if (text + room > lineCursor) {
            unpoisonRoom(lineCursor, static_cast<std::size_t>(text + room - lineCursor));
        } else {
            poisonRoom(text + room, static_cast<std::size_t>(lineCursor - (text + room)));
        }
        lineCursor = text + room;
        return text;
    }
    if (static_cast<std::size_t>(lineEnd - lineCursor) < room) {
        // A text too long for the rest of the chunk moves to a new one; the last text gets room
        // to grow there, so that growing a piece at a time stays linear for any caller.
        const std::size_t minimum = last && room <= SIZE_MAX / 4 ? 2 * room : room;
        if (!startChunk(minimum, lineChunks, nextLineChunkSize, lineCursor, lineEnd)) {
            return nullptr;
        }
    }
    char* placed = lineCursor;
    unpoisonRoom(placed, room);
    if (keep > 0) std::memcpy(placed, text, keep);
    // The place a text moved from is released room from now on; a chunk that held that text
    // alone (a huge line's) goes back to the heap at once.
    if (text != nullptr) poisonRoom(text, oldRoom);
    Chunk* previous = lineChunks->next;
    if (last && previous != nullptr && placed != text &&
        text == reinterpret_cast<char*>(previous) + chunkHeader &&
        reinterpret_cast<char*>(lineChunks) + chunkHeader == placed) {
        lineChunks->next = previous->next;
        reserved -= previous->size;
        releaseChunk(previous);
    }
    lastLineText = placed;
    lineCursor = placed + room;
    return placed;
}

void DocumentStorage::releaseLineText(char* text, std::size_t room) {
    if (text == nullptr) return;
    if (!isPooled) {
        ::operator delete(text);
        return;
    }
    if (text == lastLineText && !reuseEnded) {
        lineCursor = text;
        lastLineText = nullptr;
    }
    poisonRoom(text, room);
}
