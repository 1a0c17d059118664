// CsvReportWriter: one row a found line, built whole and then written.
#include "tool/report/CsvReportWriter.h"

#include <cerrno>
#include <cstring>

#include "plays/PlayElement.h"
#include "plays/PlayNumbering.h"
#include "search/AllTextSearch.h"
#include "search/FoundLine.h"
#include "search/LineHit.h"
#include "tool/report/CsvText.h"

// Turns each found line into one CSV row. beginSearch prepares the search string's field once, and
// found starts each row from a copy of it, then appends the other fields in the order header()
// names them, so a column moved in one must move in the other. beginSearch therefore has to run
// before found. Header and rows both go out through write, which keeps the error number when it
// fails.
const char* CsvReportWriter::header() {
    return "search,number,play.number,play.path,play.title,act.number,act.title,scene.number,"
           "scene.title,speech.number,speech.speaker,speech.speakers,line.number,line.in_scene,"
           "line.kind,line.text,line.n,line.matches\r\n";
}

bool CsvReportWriter::beginSearch(const char* string, std::size_t length) {
    search.clear();
    // Made as the row's first field, so it has no comma in front; the fields that found adds each
    // bring their own.
    CsvText::appendBytesField(search, string, length, true);
    // The header belongs to the writer, not to the search: the rows of a second search follow
    // under the same one.
    if (headerWritten) return true;
    headerWritten = true;
    return write(header());
}

bool CsvReportWriter::endSearch(int /*count*/) { return true; }

bool CsvReportWriter::found(const FoundLine& line) {
    const LineHit& hit = line.hit;
    row = search;
    CsvText::appendNumber(row, line.occurrence);
    CsvText::appendNumber(row, line.playNumber);
    CsvText::appendBytesField(row, line.path, std::strlen(line.path), false);
    CsvText::appendField(row, FoundPlace::singleChildText(line.play));
    const PlayNumbering& numbers = line.numbers();
    CsvText::appendNumber(row, numbers.actNumber(hit.actIndex));
    CsvText::appendField(row, FoundPlace::singleChildText(hit.act));
    CsvText::appendNumber(row, numbers.sceneNumber(hit.actIndex, hit.sceneIndex));
    CsvText::appendField(row, FoundPlace::singleChildText(hit.scene));
    CsvText::appendNumber(row, numbers.speechNumber(hit.actIndex, hit.sceneIndex, hit.speechIndex));
    CsvText::appendField(
        row, hit.stage ? FoundPlace::stageSpeaker() : FoundPlace::singleChildText(hit.speech));
    speakers.clear();
    // For a stage direction this leaves no speakers, so speech.speakers is empty there while
    // speech.speaker holds the stage direction's mark.
    place.collectSpeakers(hit);
    for (std::size_t i = 0; i < place.speakerCount(); ++i) {
        if (i > 0) speakers += " & ";
        speakers += place.speakerAt(i);
    }
    CsvText::appendField(row, speakers.data(), speakers.size(), false);
    CsvText::appendNumber(row, hit.lineIndex + 1);
    CsvText::appendNumber(row, AllTextSearch::lineInScene(hit));
    CsvText::appendField(row, hit.stage ? "stage" : "line");
    const char* text = hit.line->text() != nullptr ? hit.line->text() : "";
    const std::size_t size = std::strlen(text);
    CsvText::appendField(row, text, size, false);
    CsvText::appendField(row, hit.stage ? nullptr
                                        : numbers.citation(hit.actIndex, hit.sceneIndex,
                                                           hit.speechIndex, hit.lineIndex));
    // The last field is put together by hand: digits, hyphens and spaces never need quoting. Spans
    // 3 to 7 and 12 to 15 give `3-7 12-15`; no spans leave the field empty.
    row += ',';
    for (std::size_t i = 0; line.spans != nullptr && i < line.spanCount; ++i) {
        if (i > 0) row += ' ';
        row += std::to_string(line.spans[i].begin) + '-' + std::to_string(line.spans[i].end);
    }
    CsvText::endRow(row);
    return write(row);
}

bool CsvReportWriter::write(const std::string& text) {
    // Cleared so that a value left by an earlier call is not reported as this write's; EIO stands
    // in when the failure sets none, so the kept error is not 0.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), output) == text.size() && std::ferror(output) == 0)
        return true;
    error = errno != 0 ? errno : EIO;
    return false;
}
