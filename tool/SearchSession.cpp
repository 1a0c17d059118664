// SearchSession: reading search strings, walking every line, reporting hits.
#include "tool/SearchSession.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "binding/DocumentBuilder.h"
#include "plays/ActElement.h"
#include "plays/LineElement.h"
#include "plays/PlayElement.h"
#include "plays/SceneElement.h"
#include "plays/SpeakerElement.h"
#include "plays/SpeechElement.h"
#include "plays/TitleElement.h"

namespace {

const char notFound[] = "(not found)";

/// The text of an element's title or speaker, or the placeholder when there is none.
const char* singleChildText(const BoundElement* child) {
    return child != nullptr && child->text() != nullptr ? child->text() : notFound;
}

}  // namespace

SearchSession::SearchSession(const DocumentBuilder* const* documents, int documentCount,
                             std::FILE* input, std::FILE* output)
    : documents(documents), documentCount(documentCount), input(input), output(output) {}

SearchSession::~SearchSession() { delete[] buffer; }

SearchSession::Ending SearchSession::run() {
    while (readSearchString()) search(buffer, stored);
    return end;
}

bool SearchSession::readSearchString() {
    if (end != Ending::finished) return false;
    std::fputs("\nEnter a search string, or RETURN to quit searching:\n", output);
    std::fflush(output);
    if (!checkOutput()) return false;

    std::size_t length = 0;
    bool endedByLineFeed = false;
    int c;
    while ((c = std::getc(input)) != EOF) {
        if (c == '\n') {
            endedByLineFeed = true;
            break;
        }
        if (length + 1 >= bufferSize && !reserveBuffer(length + 2)) {
            end = Ending::outOfMemory;
            return false;
        }
        buffer[length++] = static_cast<char>(c);
    }
    if (c == EOF && std::ferror(input) != 0) {
        // Whatever came before the error is not searched: the line may not be whole.
        end = Ending::readFailed;
        error = errno != 0 ? errno : EIO;
        return false;
    }
    return acceptLine(length, endedByLineFeed);
}

bool SearchSession::acceptLine(std::size_t length, bool endedByLineFeed) {
    if (!reserveBuffer(length + 1)) {
        end = Ending::outOfMemory;
        return false;
    }
    // Text mode here keeps the CR of a CR LF line end; drop it as a translating platform would.
    if (endedByLineFeed && length > 0 && buffer[length - 1] == '\r') --length;
    buffer[length] = '\0';
    stored = length;
    // The end of input before any byte reads as an empty line, and so does a line that starts
    // with a zero byte: each ends the search.
    return length > 0 && buffer[0] != '\0';
}

bool SearchSession::reserveBuffer(std::size_t size) {
    if (size <= bufferSize) return true;
    // Room for the usual line from the start, then doubling, so a long line costs linear time.
    std::size_t grownSize = bufferSize > 0 ? bufferSize * 2 : 2000;
    if (grownSize < size) grownSize = size;
    char* grown = new (std::nothrow) char[grownSize];
    if (grown == nullptr) return false;
    if (buffer != nullptr) std::memcpy(grown, buffer, bufferSize);
    delete[] buffer;
    buffer = grown;
    bufferSize = grownSize;
    return true;
}

bool SearchSession::checkOutput() {
    if (std::ferror(output) == 0) return true;
    end = Ending::writeFailed;
    error = errno != 0 ? errno : EIO;
    return false;
}

int SearchSession::search(const char* searchString, std::size_t length) {
    int occurrence = 0;
    // No text of a document holds a zero byte, so a string that does is found nowhere.
    if (std::memchr(searchString, '\0', length) != nullptr) return 0;
    for (int d = 0; d < documentCount; ++d) {
        const DocumentBuilder* document = documents[d];
        if (document == nullptr) continue;
        const PlayElement* play = document->play();
        if (play == nullptr) continue;
        const int acts = play->repeatedCount();
        for (int a = 0; a < acts; ++a) {
            const ActElement* act = play->repeatedAt(a);
            if (act == nullptr) continue;
            const int scenes = act->repeatedCount();
            for (int s = 0; s < scenes; ++s) {
                const SceneElement* scene = act->repeatedAt(s);
                if (scene == nullptr) continue;
                const int speeches = scene->repeatedCount();
                for (int p = 0; p < speeches; ++p) {
                    const SpeechElement* speech = scene->repeatedAt(p);
                    if (speech == nullptr) continue;
                    const int lines = speech->repeatedCount();
                    for (int l = 0; l < lines; ++l) {
                        const LineElement* line = speech->repeatedAt(l);
                        if (line == nullptr || line->text() == nullptr) continue;
                        // A shorter text cannot hold the string: passing it over keeps a huge
                        // search string from costing its own length on every line.
                        if (line->textSize() < length) continue;
                        if (std::strstr(line->text(), searchString) == nullptr) continue;
                        report(++occurrence, d, play, a, act, s, scene, p, speech, l, line);
                        // A failed write stops the search at once: the rest would be lost too.
                        if (!checkOutput()) return occurrence;
                    }
                }
            }
        }
    }
    return occurrence;
}

void SearchSession::report(int occurrence, int documentIndex, const BoundElement* play,
                           int actIndex, const BoundElement* act, int sceneIndex,
                           const BoundElement* scene, int speechIndex, const BoundElement* speech,
                           int lineIndex, const BoundElement* line) {
    std::fprintf(output, "FOUND OCCURANCE number %d:\n", occurrence);
    writeRow(play, documentIndex, singleChildText(play->singleChild()));
    writeRow(act, actIndex, singleChildText(act->singleChild()));
    writeRow(scene, sceneIndex, singleChildText(scene->singleChild()));
    writeRow(speech, speechIndex, singleChildText(speech->singleChild()));
    writeRow(line, lineIndex, line->text());
    std::fputs("\n", output);
}

void SearchSession::writeRow(const BoundElement* element, int index, const char* text) {
    std::fprintf(output, " %s %d: %s\n", element->elementName(), index + 1, text);
}
