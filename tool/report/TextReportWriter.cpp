// TextReportWriter: the rows of a report, each text written with fwrite.
#include "tool/report/TextReportWriter.h"

#include <cerrno>
#include <cstring>

#include "plays/ActElement.h"
#include "plays/LineElement.h"
#include "plays/PlayElement.h"
#include "plays/SceneElement.h"
#include "plays/SpeakerElement.h"
#include "plays/SpeechElement.h"
#include "plays/TitleElement.h"
#include "search/FoundLine.h"

namespace {

// Used by singleChildText both when the element is null and when its text is, so that a row keeps
// its form and strlen gets a valid string.
const char notFound[] = "(not found)";
// The rows' names: words of the report, the same whatever vocabulary the play came from.
const char playRow[] = "PLAY";
const char actRow[] = "ACT";
const char sceneRow[] = "SCENE";
const char speechRow[] = "SPEECH";
const char lineRow[] = "LINE";
// The hex escape ends at the bracket, which is no hex digit, so this is 7 bytes without the
// closing zero, and colourOff is 4. writeLineRow takes the lengths from sizeof, which works
// because these are arrays and not pointers.
const char colourOn[] = "\x1b[1;31m";
const char colourOff[] = "\x1b[0m";

/// The text of an element's title or speaker, or the placeholder when there is none.
const char* singleChildText(const BoundElement* child) {
    return child != nullptr && child->text() != nullptr ? child->text() : notFound;
}

}  // namespace

bool TextReportWriter::beginSearch(const char* /*string*/, std::size_t /*length*/) { return true; }

bool TextReportWriter::found(const FoundLine& line) { return write(line); }

bool TextReportWriter::endSearch(int /*count*/) { return true; }

// Writes the block from top to bottom and stops at the first failed write, so a failed block can
// stay half written. A helper that fails has already gone through failed, which is why its false
// is passed on as it is; only the direct stdio calls here need to call failed themselves.
bool TextReportWriter::write(const FoundLine& line) {
    const LineHit& hit = line.hit;
    const PlayElement* play = line.play;
    const PlayNumbering& numbers = line.numbers();
    errno = 0;
    if (std::fprintf(output, "FOUND OCCURANCE number %d:\n", line.occurrence) < 0) return failed();
    const bool written =
        writeRow(playRow, line.playNumber, singleChildText(play->singleChild())) &&
        writeRow(actRow, numbers.actNumber(hit.actIndex),
                 singleChildText(hit.act->singleChild())) &&
        writeRow(sceneRow, numbers.sceneNumber(hit.actIndex, hit.sceneIndex),
                 singleChildText(hit.scene->singleChild())) &&
        writeRow(speechRow, numbers.speechNumber(hit.actIndex, hit.sceneIndex, hit.speechIndex),
                 singleChildText(hit.speech->singleChild()));
    if (!written) return false;
    // A context of 0 or the negative default skips both calls. The two ranges leave out the found
    // line: with contextBegin 2, lineIndex 4 and contextEnd 7 they are [2, 4) and [5, 7).
    if (options.context > 0 && !writeContext(hit, line.contextBegin, hit.lineIndex, numbers))
        return false;
    if (!writeLineRow(line)) return false;
    if (options.context > 0 && !writeContext(hit, hit.lineIndex + 1, line.contextEnd, numbers))
        return false;
    if (std::fputc('\n', output) == EOF) return failed();
    // A block written out earlier may have failed without a call here seeing it.
    if (std::ferror(output) != 0) return failed();
    return true;
}

bool TextReportWriter::writeRow(const char* name, int number, const char* text) {
    return writeRowStart(name, number, ':') && writeText(text, std::strlen(text)) && writeLineEnd();
}

// Any mark other than ':' comes out as '-'. The row's text is left to the caller, which adds it
// with writeText and then ends the line.
bool TextReportWriter::writeRowStart(const char* name, int number, char mark,
                                     const char* citation) {
    errno = 0;
    // Each mark its own format: the rows are most of what a search writes.
    const int written =
        citation == nullptr
            ? std::fprintf(output, mark == ':' ? " %s %d: " : " %s %d- ", name, number)
            : std::fprintf(output, mark == ':' ? " %s %d (%s): " : " %s %d (%s)- ", name, number,
                           citation);
    if (written < 0) return failed();
    return true;
}

bool TextReportWriter::writeLineEnd() {
    errno = 0;
    if (std::fputc('\n', output) == EOF) return failed();
    return true;
}

// The caller gives the size, so a piece from the middle of a text can be written with no zero byte
// after it. A size of 0 succeeds, because fwrite then returns 0 as well; a match at the very start
// of a line needs this.
bool TextReportWriter::writeText(const char* text, std::size_t size) {
    errno = 0;
    if (std::fwrite(text, 1, size, output) != size) return failed();
    return true;
}

bool TextReportWriter::writeLineRow(const FoundLine& line) {
    const LineHit& hit = line.hit;
    const char* text = hit.line->text();
    const char* citation =
        line.numbers().citation(hit.actIndex, hit.sceneIndex, hit.speechIndex, hit.lineIndex);
    if (!writeRowStart(lineRow, hit.lineIndex + 1, ':', citation)) return false;
    if (!colour() || line.spans == nullptr)
        return writeText(text, std::strlen(text)) && writeLineEnd();
    const std::size_t size = std::strlen(text);
    std::size_t shown = 0;  // bytes of the text written so far
    // With 12 bytes and spans [3, 5) and [4, 7), bytes 0 to 2 go out plain and 3 and 4 in red; the
    // second span is skipped because 4 lies before shown = 5, and the tail from 5 follows after
    // the loop. A skipped span leaves shown alone, so its bytes still come out, once.
    for (std::size_t i = 0; i < line.spanCount; ++i) {
        const MatchSpan& span = line.spans[i];
        // An empty span has no bytes to wrap.
        if (span.end <= span.begin || span.begin < shown || span.end > size) continue;
        const bool written = writeText(text + shown, span.begin - shown) &&
                             writeText(colourOn, sizeof colourOn - 1) &&
                             writeText(text + span.begin, span.end - span.begin) &&
                             writeText(colourOff, sizeof colourOff - 1);
        if (!written) return false;
        shown = span.end;
    }
    return writeText(text + shown, size - shown) && writeLineEnd();
}

bool TextReportWriter::writeContext(const LineHit& hit, int first, int last,
                                    const PlayNumbering& numbers) {
    // Clipping both ends keeps the index passed to repeatedAt within the speech. When first is not
    // below last, nothing is written and the result is true.
    if (first < 0) first = 0;
    const int lines = hit.speech->repeatedCount();
    if (last > lines) last = lines;
    for (int l = first; l < last; ++l) {
        const LineElement* line = hit.speech->repeatedAt(l);
        if (line == nullptr) continue;
        const char* text = line->text() != nullptr ? line->text() : "";
        const char* citation = numbers.citation(hit.actIndex, hit.sceneIndex, hit.speechIndex, l);
        const bool written = writeRowStart(lineRow, l + 1, '-', citation) &&
                             writeText(text, std::strlen(text)) && writeLineEnd();
        if (!written) return false;
    }
    return true;
}

bool TextReportWriter::failed() {
    // Must run before any other call that could change errno. EIO covers failures that left it at
    // 0.
    error = errno != 0 ? errno : EIO;
    return false;
}
