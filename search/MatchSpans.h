// MatchSpans: where the search string lies in the text of a found line.
#ifndef PLAYSEARCH_SEARCH_MATCHSPANS_H
#define PLAYSEARCH_SEARCH_MATCHSPANS_H

#include <cstddef>

struct LineHit;

/// Byte offsets [begin, end) of one match in a line's own text.
struct MatchSpan {
    std::size_t begin;
    std::size_t end;
};

/// The one place the writers learn which bytes of a found line matched, so that a matcher other
/// than the byte-for-byte search answers for all of them at once.
class MatchSpans {
public:
    virtual ~MatchSpans() = default;

    /// The first match in the text of `hit.line` that begins at or after byte `from`, into
    /// `span`; false when there is none. Asked from 0 and then from each span's end, it gives
    /// the spans left to right and not overlapping.
    virtual bool next(const LineHit& hit, std::size_t from, MatchSpan& span) const = 0;
};

#endif
