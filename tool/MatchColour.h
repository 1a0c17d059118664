// MatchColour: a found line's text with its matched bytes in the terminal's bold red.
#ifndef PLAYSEARCH_TOOL_MATCHCOLOUR_H
#define PLAYSEARCH_TOOL_MATCHCOLOUR_H

#include <cstddef>
#include <cstdio>

class MatchSpans;
struct LineHit;

/// Writes the `size` bytes of `text`, the text of `hit`'s line, to `output`, each span that
/// `matches` gives wrapped in `ESC[1;31m` ... `ESC[0m`. Only spans that hold bytes and lie past
/// what is written are wrapped, so that a matcher's empty or stray span neither holds the line
/// up nor repeats its bytes. False when a write failed (errno says why, where the C library set
/// it).
bool writeColouredMatches(std::FILE* output, const char* text, std::size_t size, const LineHit& hit,
                          const MatchSpans& matches);

#endif
