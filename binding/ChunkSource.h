// ChunkSource: chunks for the pooled storages of many documents, on transparent huge pages.
#ifndef PLAYSEARCH_BINDING_CHUNKSOURCE_H
#define PLAYSEARCH_BINDING_CHUNKSOURCE_H

#include <cstddef>

/// Where the pooled storages of a set of documents that live together take their chunks: chunks
/// of one size, carved one after another out of regions aligned to 2 MB, which the kernel is asked
/// to back with huge pages where it can (on Linux, `madvise(MADV_HUGEPAGE)`). A tree of a few
/// hundred thousand blocks then costs a few page faults per 2 MB instead of one per 4 KB, and the
/// processor's address cache covers far more of it.
///
/// A huge page is resident as a whole once touched, so chunks are small: the newest chunk of each
/// document is never full, and what stays empty in it counts in the process's memory. The first
/// 2 MB keep ordinary pages, so that one small document takes no more memory than without this.
///
/// - Regions come from the non-throwing `new`, so a new-handler and an allocation-failure hook
///   reach them as every other allocation; a chunk that cannot be had is none.
/// - A chunk given back is handed out again before the regions grow; the regions go back to the
///   heap when the source is destroyed, whether or not their chunks were given back. So the source
///   outlives every storage that takes chunks from it.
///
/// Not copyable; one thread.
class ChunkSource {
public:
    /// The size of every chunk: a page, so that the newest chunk of each document leaves
    /// little unused; its 16-byte header is under half a percent of it.
    static constexpr std::size_t chunkSize = std::size_t{4} * 1024;
    /// The chunks of one region, asked of the heap at once.
    static constexpr std::size_t regionSize = std::size_t{32} * 1024 * 1024;

    /// Takes no memory until the first chunk.
    ChunkSource() = default;
    ~ChunkSource();

    ChunkSource(const ChunkSource&) = delete;
    ChunkSource& operator=(const ChunkSource&) = delete;

    /// A chunk of chunkSize bytes, aligned for any element, or none when memory is out.
    void* take();
    /// Gives back a chunk from take, for the next take.
    void give(void* chunk);

private:
    struct Region;

    bool startRegion();

    Region* regions = nullptr;
    char* cursor = nullptr;  ///< Next chunk of the newest region.
    char* end = nullptr;
    void* freeChunks = nullptr;  ///< Chunks given back, linked through their first word.
};

#endif
