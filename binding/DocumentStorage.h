// DocumentStorage: the memory of one document's elements, child arrays and texts.
#ifndef PLAYSEARCH_BINDING_DOCUMENTSTORAGE_H
#define PLAYSEARCH_BINDING_DOCUMENTSTORAGE_H

#include <cstddef>

class ChunkSource;

/// Where the blocks of one document come from. A document holds hundreds of thousands of small
/// blocks that live exactly as long as the document, so the pooled storage carves them out of a
/// few large chunks and gives every chunk back at once when it is destroyed, instead of asking
/// the general heap for each block and releasing each one on its own.
///
/// - Blocks up to `largestPooledBlock` bytes come in size classes of 8 bytes, back to back in the
///   order they were asked for; a released block goes on its class's free list and is handed out
///   again for the next request of that class. Blocks under 8 bytes take just their bytes and are
///   not reused. Larger blocks come from the general heap one by one and go back to it when
///   released.
/// - Line texts have a region of their own, in chunks that hold nothing else: each new text starts
///   where the last one ended, and the text at the end may grow there, so the texts lie back to
///   back in the order they began. On a ChunkSource a text runs on into the chunk that follows its
///   own when the source has that one to give, so texts stay back to back across chunks too.
/// - Nothing throws: a request that cannot be met gives none and changes nothing. Chunks and large
///   blocks come from the non-throwing `new`, so an installed new-handler has its chance first.
///   Storages whose documents live together may instead take their chunks, of one small size,
///   from a ChunkSource they share, which lays them on huge pages.
/// - A storage on the general heap (`pooled` false) passes every request to plain `new` and
///   `delete`, so that memory checkers see each block; the build option PLAYSEARCH_PLAIN_HEAP
///   makes that the default. Built with AddressSanitizer, the pooled storage marks released and
///   unused room as unaddressable, so that a use after release is caught there too.
///
/// The caller gives back every block with the size it asked for (the current size after
/// `resize`), and gives back none of them twice; what it does not give back goes when the
/// storage is destroyed. Not copyable; one thread.
class DocumentStorage {
public:
    /// The largest request that a size class serves.
    static constexpr std::size_t largestPooledBlock = 1024;

    /// Pooled, unless the build routes every storage to the general heap. Takes no memory until
    /// the first request.
    DocumentStorage();
    /// `pooled` false: every block on the general heap, whatever the build's default.
    explicit DocumentStorage(bool pooled);
    /// Pooled unless the build routes every storage to the general heap, with its chunks from
    /// `chunks` (none: from the general heap), which must outlive the storage. Chunks from a
    /// source have its one size; a line text that needs more and cannot run on into the chunks
    /// that follow gets a block of its own from the heap.
    explicit DocumentStorage(ChunkSource* chunks);
    /// Gives back every chunk and every large block, whether or not its blocks were released.
    ~DocumentStorage();

    DocumentStorage(const DocumentStorage&) = delete;
    DocumentStorage& operator=(const DocumentStorage&) = delete;

    /// The general-heap storage that serves elements made without a document's storage. Lives
    /// for the whole run.
    static DocumentStorage& generalHeap();

    bool pooled() const { return isPooled; }

    /// `size` bytes, or none when they cannot be had (also for a size of 0). From 8 bytes on the
    /// block is aligned for any pointer or element; a smaller one serves bytes alone.
    void* allocate(std::size_t size);
    /// Gives back a block of `size` bytes from allocate or resize; none does nothing.
    void release(void* block, std::size_t size);
    /// The block at `size` bytes grown or shrunk to `newSize`, its first `keep` bytes kept (keep
    /// is at most both sizes); `block` none allocates. Gives none when the new size cannot be
    /// had, and then the old block stays as it was.
    void* resize(void* block, std::size_t size, std::size_t newSize, std::size_t keep);
    /// The block at `size` bytes cut to `newSize` where it stands, the room behind it given back
    /// for other requests of its size; from then on the block is one of `newSize` bytes. False,
    /// and nothing changed, where a block cannot be cut so: on the general heap, for a block of
    /// the large ones, or for a new size of 0 or under 8 bytes (resize moves such a block).
    bool shrink(void* block, std::size_t size, std::size_t newSize);

    /// A line text's room of `oldRoom` bytes grown or shrunk to `room`, its first `keep` bytes
    /// kept; `text` none starts a new text. The text that began last grows and shrinks where it
    /// stands, at the end of the line texts, wherever the room there (or after it) can be had;
    /// any other one shrinks in place and moves to the end to grow. Gives none when the room
    /// cannot be had, and then the old text stays as it was.
    char* resizeLineText(char* text, std::size_t oldRoom, std::size_t room, std::size_t keep);
    /// Gives back a line text of `room` bytes. Pooled, only the room of the text that began last
    /// is reused; the others stay until the storage goes.
    void releaseLineText(char* text, std::size_t room);

    /// Bytes taken from the general heap or the chunk source for chunks and large blocks, for the
    /// benchmarks' memory figures. 0 on the general heap.
    std::size_t reservedBytes() const { return reserved; }

private:
    struct Chunk;
    struct LineChunk;
    struct LargeBlock;
    /// Room handed out from the front of the newest of a list of chunks, which grows at need.
    struct Area {
        char* cursor = nullptr;  ///< Next free byte of the newest chunk.
        char* end = nullptr;     ///< End of the newest chunk.
        Chunk* chunks = nullptr;
        std::size_t nextSize = 0;  ///< Of the next chunk taken from the general heap.
    };

    static constexpr std::size_t classCount = largestPooledBlock / 8;

    void* allocateTiny(std::size_t size);
    void* allocateSmall(std::size_t rounded);
    bool startSmallChunk(std::size_t minimum);
    void* allocateLarge(std::size_t size);
    void releaseLarge(void* block);
    bool startChunk(std::size_t minimum, Area& area);
    void releaseChunks(Area& area);
    bool reachLineRoom(const char* start, std::size_t room);
    /// resizeLineText but for a new text that fits where the last one ended.
    char* moveLineText(char* text, std::size_t oldRoom, std::size_t room, std::size_t keep);
    bool startLineRoom(std::size_t room, std::size_t minimum);

    bool isPooled;
    ChunkSource* chunkSource = nullptr;  ///< Not owned; none: chunks from the general heap.
    Area blocks;
    LargeBlock* large = nullptr;
    void* freeLists[classCount] =
        {};  ///< Released blocks by size class, linked through their first word.

    /// Line texts only. Its chunks keep their records among the blocks, so that a text can run on
    /// from one chunk into the next.
    Area lines;
    char* lastLineText = nullptr;  ///< The text that began last; it ends at lines.cursor.
    char* lineBlock = nullptr;     ///< The large block that lines is in, if it is in one.

    std::size_t reserved = 0;
};

#endif
