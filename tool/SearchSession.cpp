// SearchSession: reading search strings, walking every line, reporting hits.
#include "tool/SearchSession.h"

#include <cstring>
#include <initializer_list>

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

void SearchSession::run() {
    char buffer[bufferSize];
    while (readSearchString(buffer)) search(buffer);
}

bool SearchSession::readSearchString(char* buffer) {
    std::fputs("\nEnter a search string, or RETURN to quit searching:\n", output);
    std::fflush(output);

    int stored = 0;
    bool sawAnything = false;
    bool sawLineFeed = false;
    bool overflowed = false;
    int c;
    while ((c = std::getc(input)) != EOF) {
        sawAnything = true;
        if (c == '\n') {
            sawLineFeed = true;
            break;
        }
        if (stored < bufferSize - 1) {
            buffer[stored++] = static_cast<char>(c);
        } else {
            overflowed = true;  // the rest of an overlong line is read and dropped
        }
    }
    // Text mode here keeps the CR of a CR LF line end; drop it as a translating platform would.
    if (sawLineFeed && !overflowed && stored > 0 && buffer[stored - 1] == '\r') --stored;
    buffer[stored] = '\0';
    // A zero byte read from the input ends the string there, like any text of this tool.
    return sawAnything && buffer[0] != '\0';
}

int SearchSession::search(const char* searchString) {
    int occurrence = 0;
    Place place{};
    for (int d = 0; d < documentCount; ++d) {
        const DocumentBuilder* document = documents[d];
        if (document == nullptr) continue;
        const PlayElement* play = document->play();
        if (play == nullptr) continue;
        place.play = {play, d};
        const int acts = play->repeatedCount();
        for (int a = 0; a < acts; ++a) {
            const ActElement* act = play->repeatedAt(a);
            if (act == nullptr) continue;
            place.act = {act, a};
            const int scenes = act->repeatedCount();
            for (int s = 0; s < scenes; ++s) {
                const SceneElement* scene = act->repeatedAt(s);
                if (scene == nullptr) continue;
                place.scene = {scene, s};
                const int speeches = scene->repeatedCount();
                for (int p = 0; p < speeches; ++p) {
                    const SpeechElement* speech = scene->repeatedAt(p);
                    if (speech == nullptr) continue;
                    place.speech = {speech, p};
                    const int lines = speech->repeatedCount();
                    for (int l = 0; l < lines; ++l) {
                        const LineElement* line = speech->repeatedAt(l);
                        if (line == nullptr || line->text() == nullptr) continue;
                        if (std::strstr(line->text(), searchString) == nullptr) continue;
                        place.line = {line, l};
                        report(++occurrence, place);
                    }
                }
            }
        }
    }
    return occurrence;
}

void SearchSession::report(int occurrence, const Place& place) {
    std::fprintf(output, "FOUND OCCURANCE number %d:\n", occurrence);
    for (const Level* level : {&place.play, &place.act, &place.scene, &place.speech})
        writeRow(*level, singleChildText(level->element->singleChild()));
    writeRow(place.line, place.line.element->text());
    std::fputs("\n", output);
}

void SearchSession::writeRow(const Level& level, const char* text) {
    std::fprintf(output, " %s %d: %s\n", level.element->elementName(), level.index + 1, text);
}
