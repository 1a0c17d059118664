// MatchColour: the text between the spans as it is, the spans wrapped.
#include "tool/report/MatchColour.h"

namespace {

// Writes a text with its matches in bold red, using terminal escape sequences, and the rest
// unchanged. The spans are walked once, with shown marking how far the text has been written.
const char colourOn[] = "\x1b[1;31m";
const char colourOff[] = "\x1b[0m";

bool put(std::FILE* output, const char* bytes, std::size_t size) {
    // Writing no bytes succeeds, as fwrite returns 0 for size 0, so a match at the very start
    // needs no special case.
    return std::fwrite(bytes, 1, size, output) == size;
}

}  // namespace

bool writeColouredMatches(std::FILE* output, const char* text, std::size_t size,
                          const MatchSpan* spans, std::size_t count) {
    std::size_t shown = 0;  // bytes of the text written so far
    for (std::size_t i = 0; i < count; ++i) {
        const MatchSpan& span = spans[i];
        // A span that is empty, begins before shown or ends past the text is passed over and its
        // bytes stay uncoloured, so nothing is written twice: after 2 to 5, a span 3 to 8 is
        // skipped.
        if (span.end > span.begin && span.begin >= shown && span.end <= size) {
            const bool written = put(output, text + shown, span.begin - shown) &&
                                 put(output, colourOn, sizeof colourOn - 1) &&
                                 put(output, text + span.begin, span.end - span.begin) &&
                                 put(output, colourOff, sizeof colourOff - 1);
            if (!written) return false;
            shown = span.end;
        }
    }
    return put(output, text + shown, size - shown);
}
