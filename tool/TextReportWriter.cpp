// TextReportWriter: the rows of a report, each text written with fwrite.
#include "tool/TextReportWriter.h"

#include <cerrno>
#include <cstring>

#include "plays/ActElement.h"
#include "plays/LineElement.h"
#include "plays/PlayElement.h"
#include "plays/SceneElement.h"
#include "plays/SpeakerElement.h"
#include "plays/SpeechElement.h"
#include "plays/TitleElement.h"
#include "search/LineHit.h"
#include "search/MatchSpans.h"
#include "tool/FoundLine.h"
#include "tool/FoundPlace.h"
#include "tool/MatchColour.h"

namespace {

// Turns each found line into a block of rows on a C stream: the occurrence, the play, act, scene
// and speech, then the line between its optional context rows, then an empty line. beginSearch
// stores the match spans that writeLineRow colours by and endSearch drops them, so found belongs
// between the two. A failed write passes through failed(), which keeps the error number, and the
// false it returns ends the block there.
const char notFound[] = "(not found)";

/// The text of an element's title or speaker, or the placeholder when there is none.
const char* singleChildText(const BoundElement* child) {
    return child != nullptr && child->text() != nullptr ? child->text() : notFound;
}

}  // namespace

bool TextReportWriter::beginSearch(const char* /*string*/, std::size_t /*length*/,
                                   const MatchSpans& spans) {
    // Only the address is kept, so the spans must stay alive until endSearch.
    matches = &spans;
    return true;
}

bool TextReportWriter::found(const FoundLine& line) {
    return write(line.occurrence, line.playNumber, line.play, line.hit);
}

bool TextReportWriter::endSearch(int /*count*/) {
    matches = nullptr;
    return true;
}

bool TextReportWriter::write(int occurrence, int playNumber, const PlayElement* play,
                             const LineHit& hit) {
    errno = 0;
    if (std::fprintf(output, "FOUND OCCURANCE number %d:\n", occurrence) < 0) return failed();
    // Act 0 (passages outside the acts) has no element; a stage direction before a scene's
    // first speech has no speech.
    const char* speaker = nullptr;
    if (hit.stage) {
        speaker = FoundPlace::stageSpeaker();
    } else if (options.allText && hit.speech != nullptr && hit.speech->singleChild() != nullptr &&
               hit.speech->singleChild()->earlier() != nullptr) {
        // speaker will point into speakerRow, which must therefore stay unchanged until the speech
        // row below is written.
        speakerRow.clear();
        place.collectSpeakers(hit);
        place.joinSpeakers(hit, speakerRow);
        speaker = speakerRow.c_str();
    } else {
        speaker = singleChildText(hit.speech != nullptr ? hit.speech->singleChild() : nullptr);
    }
    // Indexes count from 0 and rows from 1, so sceneIndex 2 prints as 3. The act and speech rows
    // take their names from the tag when there is no element to ask; play and hit.scene are used
    // unchecked and must not be null.
    const bool written =
        writeRow(play->elementName(), playNumber, singleChildText(play->singleChild())) &&
        writeRow(hit.act != nullptr ? hit.act->elementName() : ActElement::tagName(),
                 hit.actIndex + 1,
                 singleChildText(hit.act != nullptr ? hit.act->singleChild() : nullptr)) &&
        writeRow(hit.scene->elementName(), hit.sceneIndex + 1,
                 singleChildText(hit.scene->singleChild())) &&
        writeRow(SpeechElement::tagName(), hit.speechIndex + 1, speaker);
    if (!written) return false;
    // A stage direction stands in no speech's lines, so it has no context rows.
    if (options.context > 0 && !hit.stage &&
        !writeContext(hit, options.contextStart(hit.lineIndex), hit.lineIndex))
        return false;
    // The context ranges exclude their end: for lineIndex 5 the rows before stop ahead of 5 and
    // those after start at 6, so the found line is written once, here.
    if (!writeLineRow(hit)) return false;
    if (options.context > 0 && !hit.stage) {
        if (!writeContext(hit, hit.lineIndex + 1, options.contextEnd(hit.lineIndex))) return false;
    }
    if (std::fputc('\n', output) == EOF) return failed();
    // A block written out earlier may have failed without a call here seeing it.
    if (std::ferror(output) != 0) return failed();
    return true;
}

bool TextReportWriter::writeRow(const char* name, int number, const char* text) {
    return writeRowStart(name, number, ':') && writeText(text, std::strlen(text)) && writeLineEnd();
}

// A ':' marks a found or heading row; any other mark gives the dash of a context row.
bool TextReportWriter::writeRowStart(const char* name, int number, char mark) {
    errno = 0;
    // Each mark its own format: the rows are most of what a search writes.
    if (std::fprintf(output, mark == ':' ? " %s %d: " : " %s %d- ", name, number) < 0)
        return failed();
    return true;
}

bool TextReportWriter::writeLineEnd() {
    errno = 0;
    if (std::fputc('\n', output) == EOF) return failed();
    return true;
}

bool TextReportWriter::writeText(const char* text, std::size_t size) {
    errno = 0;
    // An empty text counts as written, since fwrite then returns 0, which equals size.
    if (std::fwrite(text, 1, size, output) != size) return failed();
    return true;
}

bool TextReportWriter::writeLineRow(const LineHit& hit) {
    const char* text = hit.line->text();
    // Without spans, as outside a search, the line is written plain even when colour is on.
    if (!options.colour || matches == nullptr) {
        return writeRow(hit.line->elementName(), hit.lineIndex + 1, text);
    }
    if (!writeRowStart(hit.line->elementName(), hit.lineIndex + 1, ':')) return false;
    errno = 0;
    if (!writeColouredMatches(output, text, std::strlen(text), hit, *matches)) return failed();
    return writeLineEnd();
}

bool TextReportWriter::writeContext(const LineHit& hit, int first, int last) {
    // A range reaching past the speech is cut to it: with 3 lines, -1 to 5 becomes 0 to 3.
    // hit.speech must not be null.
    if (first < 0) first = 0;
    const int lines = hit.speech->repeatedCount();
    if (last > lines) last = lines;
    for (int l = first; l < last; ++l) {
        const LineElement* line = hit.speech->repeatedAt(l);
        // A skipped place still counts, so later rows keep their true numbers.
        if (line == nullptr) continue;
        const char* text = line->text() != nullptr ? line->text() : "";
        const bool written = writeRowStart(line->elementName(), l + 1, '-') &&
                             writeText(text, std::strlen(text)) && writeLineEnd();
        if (!written) return false;
    }
    return true;
}

bool TextReportWriter::failed() {
    // errno is cleared ahead of the writes, so an old value is not mistaken for this failure's; if
    // none was set, EIO stands in and the error is never 0.
    error = errno != 0 ? errno : EIO;
    return false;
}
