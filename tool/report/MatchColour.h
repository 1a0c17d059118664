// MatchColour: a found line's text with its matched bytes in the terminal's bold red.
#ifndef PLAYSEARCH_TOOL_REPORT_MATCHCOLOUR_H
#define PLAYSEARCH_TOOL_REPORT_MATCHCOLOUR_H

#include <cstddef>
#include <cstdio>

#include "search/MatchSpan.h"

/// Writes the `size` bytes of `text` to `output`, each of the `count` spans wrapped in
/// `ESC[1;31m` ... `ESC[0m`. Only spans that hold bytes and lie past what is written are
/// wrapped, so that an empty or stray span neither holds the line up nor repeats its bytes.
/// False when a write failed (errno says why, where the C library set it).
bool writeColouredMatches(std::FILE* output, const char* text, std::size_t size,
                          const MatchSpan* spans, std::size_t count);

#endif
