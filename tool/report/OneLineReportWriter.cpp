// OneLineReportWriter: the place and the speaker made once a found line, then its rows.
#include "tool/report/OneLineReportWriter.h"

#include <cerrno>
#include <cstring>

#include "plays/LineElement.h"
#include "plays/PlayNumbering.h"
#include "plays/SpeechElement.h"
#include "search/AllTextSearch.h"
#include "search/FoundLine.h"
#include "search/LineHit.h"
#include "tool/report/MatchColour.h"

// Turns each found line into one or more single-line rows on the output stream. For each hit,
// found fills the strings start, place and speaker once, then calls writeRow for the context
// before the hit, the hit itself and the context after it, in that order. writeRow relies on those
// strings belonging to the current hit. The first failed write ends the call with false, after
// failed has stored the error number; the start and end of a search write nothing.
bool OneLineReportWriter::beginSearch(const char* /*string*/, std::size_t /*length*/) {
    return true;
}

bool OneLineReportWriter::endSearch(int /*count*/) { return true; }

bool OneLineReportWriter::found(const FoundLine& line) {
    const LineHit& hit = line.hit;
    // The strings are members filled by appending, so without the clear the previous hit's text
    // would stay in front of this one's.
    start.clear();
    start += line.path != nullptr ? line.path : std::to_string(line.playNumber);
    start += ':';
    const PlayNumbering& numbers = line.numbers();
    place.clear();
    place += std::to_string(numbers.actNumber(hit.actIndex));
    place += '.';
    place += std::to_string(numbers.sceneNumber(hit.actIndex, hit.sceneIndex));
    place += '.';
    speaker.clear();
    if (options.allText) {
        speakers.collectSpeakers(hit);
        speakers.joinSpeakers(hit, speaker);
    } else {
        const char* last = FoundPlace::singleChildText(hit.speech);
        speaker += last != nullptr ? last : FoundPlace::notFound();
    }
    const int inScene = AllTextSearch::lineInScene(hit);
    // The search clips the context to the speech; a stage direction has none.
    for (int l = line.contextBegin; l < hit.lineIndex; ++l) {
        const LineElement* before = hit.speech->repeatedAt(l);
        if (before == nullptr) continue;
        // A context line's number is counted from the hit's: with the hit at index 4 and number 20
        // in its scene, index 2 gets 20 - (4 - 2) = 18.
        if (!writeRow(line, l, inScene - (hit.lineIndex - l), '-', before->text(), false))
            return false;
    }
    if (!writeRow(line, hit.stage ? -1 : hit.lineIndex, inScene, ':', hit.line->text(), true))
        return false;
    for (int l = hit.lineIndex + 1; l < line.contextEnd; ++l) {
        const LineElement* after = hit.speech->repeatedAt(l);
        if (after == nullptr) continue;
        if (!writeRow(line, l, inScene + (l - hit.lineIndex), '-', after->text(), false))
            return false;
    }
    // A block written out earlier may have failed without a call here seeing it.
    if (std::ferror(output) != 0) return failed();
    return true;
}

bool OneLineReportWriter::writeRow(const FoundLine& line, int lineIndex, int inScene, char mark,
                                   const char* text, bool found) {
    // failed reads errno, so a value left by an earlier call must not pass for the cause of this
    // row's failure.
    errno = 0;
    if (text == nullptr) text = "";
    const std::size_t size = std::strlen(text);
    const LineHit& hit = line.hit;
    // A line that carries the edition's citation is cited by it alone.
    const char* citation = lineIndex < 0 ? nullptr
                                         : line.numbers().citation(hit.actIndex, hit.sceneIndex,
                                                                   hit.speechIndex, lineIndex);
    const std::string number = citation != nullptr ? citation : place + std::to_string(inScene);
    // The chain stops at the first short write, so no later write can change errno before failed
    // reads it.
    const bool written = std::fwrite(start.data(), 1, start.size(), output) == start.size() &&
                         std::fwrite(number.data(), 1, number.size(), output) == number.size() &&
                         std::fputc(mark, output) != EOF &&
                         std::fwrite(speaker.data(), 1, speaker.size(), output) == speaker.size() &&
                         std::fputs(": ", output) != EOF &&
                         (found && colour() && line.spans != nullptr
                              ? writeColouredMatches(output, text, size, line.spans, line.spanCount)
                              : std::fwrite(text, 1, size, output) == size) &&
                         std::fputc('\n', output) != EOF;
    return written || failed();
}

bool OneLineReportWriter::failed() {
    // EIO stands in when no call set errno, so that errorNumber does not give 0 after a failure.
    error = errno != 0 ? errno : EIO;
    return false;
}
