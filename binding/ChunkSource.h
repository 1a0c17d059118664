// ChunkSource: chunks for the pooled storages of many documents, on transparent huge pages.
#ifndef PLAYSEARCH_BINDING_CHUNKSOURCE_H
#define PLAYSEARCH_BINDING_CHUNKSOURCE_H

#include <cstddef>

/// Where the pooled storages of a set of documents that live together take their chunks: chunks
/// of one size, carved one after another out of regions that the source asks of the heap as the
/// documents grow. Each use has regions of its own: the storages' blocks (elements, child arrays,
/// other texts) in one, their line texts in the other, so that the line texts of one document and
/// then of the next lie in chunks that follow each other, with nothing between them but the
/// unfilled end of each document's last chunk.
///
/// - The first region of each use is small and each further one twice the one before, up to
///   largestRegionSize: what a run asks of the system grows with its documents, and a small
///   document needs little more address space than its bytes.
/// - From 2 MB on, a region of blocks is aligned to 2 MB, and the kernel is asked to back it with
///   huge pages (on Linux, `madvise(MADV_HUGEPAGE)`): a large tree then costs a few page faults per
///   2 MB instead of one per 4 KB, and the processor's address cache covers far more of the blocks,
///   which are read in tree order, all over the regions. The smaller regions before keep ordinary
///   pages, since a huge page is resident as a whole once touched; so do the line texts' regions,
///   which are written and read in address order, where ordinary pages cost the address cache
///   little, and whose newest huge page would be one more that counts in full.
/// - Chunks are small for the same reason: the newest chunk of each document is filled only in
///   part, and the rest of it counts in the process's memory until the next block needs it.
/// - Regions come from the non-throwing `new`, so a new-handler and an allocation-failure hook
///   reach them as every other allocation; a chunk that cannot be had is none.
/// - A chunk given back is handed out again before the regions grow, the last given back first;
///   the regions go back to the heap when the source is destroyed, whether or not their chunks
///   were given back. So the source outlives every storage that takes chunks from it.
///
/// Not copyable; one thread.
class ChunkSource {
public:
    /// The size of every chunk: a page, so that the newest chunk of each document leaves
    /// little unused.
    static constexpr std::size_t chunkSize = std::size_t{4} * 1024;
    /// The chunks of the first region of each use.
    static constexpr std::size_t firstRegionSize = std::size_t{64} * 1024;
    /// Regions double up to this size, at which asking the heap costs nothing next to filling
    /// the region; pages that no chunk has touched take no memory.
    static constexpr std::size_t largestRegionSize = std::size_t{32} * 1024 * 1024;

    /// What the chunks of a request hold; each use has its own regions and given-back chunks.
    enum class Use { blocks, lineTexts };

    /// Takes no memory until the first chunk.
    ChunkSource() = default;
    ~ChunkSource();

    ChunkSource(const ChunkSource&) = delete;
    ChunkSource& operator=(const ChunkSource&) = delete;

    /// A chunk of chunkSize bytes, aligned for any element, or none when memory is out.
    void* take(Use use);
    /// `bytes` (a multiple of chunkSize) of chunks that begin exactly at `end`, when those are
    /// what the source would hand out next for `use`: the given-back chunk that is next (for one
    /// chunk), or the next ones of the newest region. None otherwise, and then nothing is taken
    /// and no memory is asked for. So room that ends a chunk can grow into the chunks that
    /// follow it.
    void* takeFollowing(const void* end, std::size_t bytes, Use use);
    /// Gives back a chunk from take or takeFollowing for the same use, for the next take. Chunks
    /// given back from the last to the first come out again in address order.
    void give(void* chunk, Use use);

private:
    struct Region;
    /// The regions of one use and where its next chunk comes from.
    struct Area {
        Region* regions = nullptr;
        char* cursor = nullptr;  ///< Next chunk of the newest region.
        char* end = nullptr;
        void* freeChunks = nullptr;  ///< Chunks given back, linked through their first word.
        std::size_t nextRegionSize = firstRegionSize;
    };

    static bool startRegion(Area& area, bool hugePages);
    Area& areaFor(Use use) { return areas[use == Use::blocks ? 0 : 1]; }

    Area areas[2];
};

#endif
