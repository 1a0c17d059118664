// MatcherSpans: the spans of a found line as the session's matcher gives them.
#ifndef PLAYSEARCH_TOOL_MATCHERSPANS_H
#define PLAYSEARCH_TOOL_MATCHERSPANS_H

#include <cstddef>
#include <vector>

#include "search/MatchSpans.h"

class BoundElement;
class SearchSession;

/// Hands the writers the spans of the search that the session is running with matching
/// options (folded, whole words, patterns, joined lines): all of a line's spans are asked of
/// the session once, at its first span, and then handed out in turn.
class MatcherSpans final : public MatchSpans {
public:
    /// Asks `session`, which is kept, not owned.
    explicit MatcherSpans(SearchSession& session) : session(session) {}

    /// Forgets the spans kept: a new search begins.
    void restart() const { line = nullptr; }

    bool next(const LineHit& hit, std::size_t from, MatchSpan& span) const override;

private:
    SearchSession& session;
    /// The line whose spans are kept, none before the first of a search.
    mutable const BoundElement* line = nullptr;
    mutable std::vector<MatchSpan> spans;
};

#endif
