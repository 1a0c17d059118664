// JsonReportWriter: one object a found line, the parts of its place kept while they stay.
#include "tool/report/JsonReportWriter.h"

#include <cerrno>
#include <cstring>

#include "plays/ActElement.h"
#include "plays/LineElement.h"
#include "plays/PlayElement.h"
#include "plays/SceneElement.h"
#include "plays/SpeechElement.h"
#include "search/FoundLine.h"
#include "tool/report/JsonText.h"

namespace {

/// The text of an element's title or speaker; none where the text report shows "(not found)".
const char* singleChildText(const BoundElement* child) {
    // A missing child and a child without text both end as nullptr, which JsonText writes as
    // `null`.
    return child != nullptr ? child->text() : nullptr;
}

/// `"KEY":{"number":N,"title":T}` for an act or a scene.
void appendPart(std::string& out, const char* key, int number, const BoundElement* element) {
    // Replaces the old text, since out is a part the writer keeps between found lines. The leading
    // comma lets the part be added straight after the one before it.
    out.clear();
    out += ",\"";
    out += key;
    out += "\":{\"number\":";
    JsonText::appendNumber(out, number);
    out += ",\"title\":";
    JsonText::appendString(out, singleChildText(element->singleChild()));
    out += '}';
}

}  // namespace

bool JsonReportWriter::beginSearch(const char* string, std::size_t length) {
    search = "{\"search\":";
    JsonText::appendBytes(search, string, length);
    // Left open after the key, so that found completes it with the line's occurrence.
    search += ",\"number\":";
    return true;
}

bool JsonReportWriter::endSearch(int /*count*/) { return true; }

bool JsonReportWriter::found(const FoundLine& line) {
    const LineHit& hit = line.hit;
    const PlayNumbering& numbers = line.numbers();
    // The number is compared as well as the element, so one element under another number gets a
    // part of its own.
    if (line.play != playOfPart || line.playNumber != playNumberOfPart) {
        playPart = ",\"play\":{\"number\":";
        JsonText::appendNumber(playPart, line.playNumber);
        playPart += ",\"path\":";
        // A path is any bytes the system allows, not the parser's UTF-8.
        JsonText::appendBytes(playPart, line.path);
        playPart += ",\"title\":";
        JsonText::appendString(playPart, singleChildText(line.play->singleChild()));
        playPart += '}';
        playOfPart = line.play;
        playNumberOfPart = line.playNumber;
        // Forgetting both elements makes the act and scene parts be built again for the new play,
        // whatever was kept from the last one.
        actOfPart = nullptr;
        sceneOfPart = nullptr;
    }
    // Act and scene are told apart by the element's address, so lines that follow each other in
    // one scene reuse the text without asking for its number or title again.
    if (hit.act != actOfPart) {
        appendPart(actPart, "act", numbers.actNumber(hit.actIndex), hit.act);
        actOfPart = hit.act;
    }
    if (hit.scene != sceneOfPart) {
        appendPart(scenePart, "scene", numbers.sceneNumber(hit.actIndex, hit.sceneIndex),
                   hit.scene);
        sceneOfPart = hit.scene;
    }
    record.clear();
    record += search;
    JsonText::appendNumber(record, line.occurrence);
    record += playPart;
    record += actPart;
    record += scenePart;
    record += ",\"speech\":{\"number\":";
    JsonText::appendNumber(record,
                           numbers.speechNumber(hit.actIndex, hit.sceneIndex, hit.speechIndex));
    record += ",\"speaker\":";
    // The single child of a speech is its last speaker, from which the earlier ones are reached; a
    // speech with several speakers shows only that one here.
    JsonText::appendString(record, singleChildText(hit.speech->singleChild()));
    // The "line" object stays open through the citation, matches and context, which are all keys
    // of it.
    record += "},\"line\":{\"number\":";
    JsonText::appendNumber(record, hit.lineIndex + 1);
    record += ",\"text\":";
    const char* text = hit.line->text();
    const std::size_t size = std::strlen(text);
    JsonText::appendString(record, text, size);
    appendCitation(numbers.citation(hit.actIndex, hit.sceneIndex, hit.speechIndex, hit.lineIndex));
    record += ",\"matches\":[";
    // Each span becomes a pair of offsets: 3 to 7 and 12 to 15 give `[[3,7],[12,15]]`, and no
    // spans give `[]`.
    for (std::size_t i = 0; i < line.spanCount; ++i) {
        if (i > 0) record += ',';
        record += '[';
        JsonText::appendNumber(record, static_cast<long long>(line.spans[i].begin));
        record += ',';
        JsonText::appendNumber(record, static_cast<long long>(line.spans[i].end));
        record += ']';
    }
    record += ']';
    // A negative context leaves both keys out; 0 still writes them.
    if (options.context >= 0) {
        record += ",\"before\":[";
        // The found line is in neither array: "before" stops short of lineIndex and "after" begins
        // one past it.
        appendContext(hit, line.contextBegin, hit.lineIndex, numbers);
        record += "],\"after\":[";
        appendContext(hit, hit.lineIndex + 1, line.contextEnd, numbers);
        record += ']';
    }
    // The first brace closes "line", the second the whole object.
    record += "}}\n";
    // Cleared so that an errno set by an earlier call is not taken for this write's.
    errno = 0;
    if (std::fwrite(record.data(), 1, record.size(), output) != record.size() ||
        std::ferror(output) != 0) {
        error = errno != 0 ? errno : EIO;
        return false;
    }
    return true;
}

void JsonReportWriter::appendCitation(const char* citation) {
    // Only where the document gives one: a play of our own has none.
    if (citation == nullptr) return;
    record += ",\"n\":";
    JsonText::appendString(record, citation);
}

void JsonReportWriter::appendContext(const LineHit& hit, int first, int last,
                                     const PlayNumbering& numbers) {
    // The range takes in first but not last, and is cut to the speech: from -1 to 2 gives the
    // lines numbered 1 and 2, and a range with nothing left gives an empty array.
    if (first < 0) first = 0;
    const int lines = hit.speech->repeatedCount();
    if (last > lines) last = lines;
    bool firstItem = true;
    for (int l = first; l < last; ++l) {
        const LineElement* line = hit.speech->repeatedAt(l);
        if (line == nullptr) continue;
        // A flag and not a test of l against first, because a null line may be skipped at the
        // start and the next would then get a comma before it.
        if (!firstItem) record += ',';
        firstItem = false;
        record += "{\"number\":";
        // The number comes from the position in the speech, so a skipped line leaves a gap and the
        // later ones keep their numbers.
        JsonText::appendNumber(record, l + 1);
        record += ",\"text\":";
        JsonText::appendString(record, line->text() != nullptr ? line->text() : "");
        appendCitation(numbers.citation(hit.actIndex, hit.sceneIndex, hit.speechIndex, l));
        record += '}';
    }
}
