// LiteralMatchSpans: the spans of a byte-for-byte search string in a line.
#ifndef PLAYSEARCH_SEARCH_LITERALMATCHSPANS_H
#define PLAYSEARCH_SEARCH_LITERALMATCHSPANS_H

#include <cstddef>

#include "search/MatchSpans.h"

/// Every occurrence of the string in the line's text, each found after the end of the one
/// before it.
class LiteralMatchSpans final : public MatchSpans {
public:
    /// Keeps the pointer to the `length` bytes of `needle`, not a copy.
    LiteralMatchSpans(const char* needle, std::size_t length) : needle(needle), length(length) {}

    bool next(const LineHit& hit, std::size_t from, MatchSpan& span) const override;

private:
    const char* needle;
    std::size_t length;
};

#endif
