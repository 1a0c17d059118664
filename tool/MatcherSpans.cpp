// MatcherSpans: one question to the session a found line.
#include "tool/MatcherSpans.h"

#include "search/LineHit.h"
#include "tool/SearchSession.h"

bool MatcherSpans::next(const LineHit& hit, std::size_t from, MatchSpan& span) const {
    if (hit.line != line) {
        session.matchSpans(hit, spans);
        line = hit.line;
    }
    for (const MatchSpan& kept : spans) {
        if (kept.begin < from) continue;
        span = kept;
        return true;
    }
    return false;
}
