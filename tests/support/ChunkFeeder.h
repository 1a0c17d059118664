// ChunkFeeder: feeds a byte buffer to a stream parser in chunks of a chosen size.
#ifndef PLAYSEARCH_TESTS_SUPPORT_CHUNKFEEDER_H
#define PLAYSEARCH_TESTS_SUPPORT_CHUNKFEEDER_H

#include <climits>
#include <cstddef>

#include "xml/XmlStreamParser.h"

/// Chunk sizes that every table of documents runs at: 0 is the whole document in one call, the
/// small ones split every tag, reference and multi-byte character somewhere, and 1024 is the
/// tool's own.
constexpr std::size_t feedChunkSizes[] = {0, 1, 2, 3, 7, 1024};

/// Parses `size` bytes of `data` as one whole document, `chunk` bytes a call (0: all at once),
/// the last call marked final; an empty document is one final call of length 0. Stops at the
/// first chunk the parser refuses. `errorText` and `errorLine` are passed to every call, with the
/// meaning parse gives them. Returns true when the parser accepted every chunk.
inline bool feedInChunks(XmlStreamParser& parser, const char* data, std::size_t size,
                         std::size_t chunk, char*& errorText, int* errorLine) {
    const std::size_t step = chunk == 0 || chunk > INT_MAX ? INT_MAX : chunk;
    std::size_t at = 0;
    for (;;) {
        const std::size_t piece = size - at < step ? size - at : step;
        const bool isFinal = at + piece == size;
        if (!parser.parse(data + at, static_cast<int>(piece), isFinal, errorText, errorLine))
            return false;
        if (isFinal) return true;
        at += piece;
    }
}

#endif
