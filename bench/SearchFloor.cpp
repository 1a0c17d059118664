// search_floor: the searching floors. Holds the same LINE texts as playsearch, each in a heap
// block of its own, in one flat table with everything a report needs, and answers the same
// prompts. Loading uses Expat directly and is not what this program measures; run it with no
// input to time the loading alone.
//
//   search_floor [--scan=METHOD] PLAY.xml ...
//
// Line by line, with the same report bytes as playsearch: `strstr` (the default), `memmem`, or
// `memchr` (the first byte, then memcmp). Over all texts back to back in one buffer, each ending
// in its zero byte, printing only the number of lines found: `region-memmem` (one memmem pass),
// `region-vector` (one pass of an AVX2 first-and-last-byte filter) or `region-rare` (the same
// filter on the string's two bytes that are rarest in those texts).
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <expat.h>

#include "ContiguousScan.h"

namespace {

struct Line {
    std::unique_ptr<char[]> text;
    std::size_t length;
    int play, act, scene, speech, line;
    const std::string* playTitle;
    const std::string* actTitle;
    const std::string* sceneTitle;
    const std::string* speaker;
};

/// A small state machine that binds only the corpus's shape: enough for a floor, not a parser.
struct Loader {
    std::vector<Line> lines;
    std::vector<std::unique_ptr<std::string>> strings;
    std::vector<std::string> open;  // names of the open elements
    std::string text;
    bool collecting = false;
    int play = 0, act = -1, scene = -1, speech = -1, line = -1;
    const std::string* playTitle = nullptr;
    const std::string* actTitle = nullptr;
    const std::string* sceneTitle = nullptr;
    const std::string* speaker = nullptr;

    const std::string* keep(const std::string& value) {
        strings.push_back(std::make_unique<std::string>(value));
        return strings.back().get();
    }
    bool parentIs(const char* name) const {
        return open.size() >= 2 && open[open.size() - 2] == name;
    }

    void start(const char* name) {
        open.emplace_back(name);
        const std::string& n = open.back();
        if (n == "ACT" && parentIs("PLAY")) {
            ++act, scene = -1, actTitle = nullptr;
        } else if (n == "SCENE" && parentIs("ACT")) {
            ++scene, speech = -1, sceneTitle = nullptr;
        } else if (n == "SPEECH" && parentIs("SCENE")) {
            ++speech, line = -1, speaker = nullptr;
        } else if (n == "LINE" && parentIs("SPEECH")) {
            ++line;
        }
        text.clear();
        collecting = n == "LINE" || n == "TITLE" || n == "SPEAKER";
    }
    void end() {
        const std::string n = open.back();
        if (n == "LINE" && parentIs("SPEECH")) {
            Line record{std::unique_ptr<char[]>(new char[text.size() + 1]),
                        text.size(),
                        play,
                        act,
                        scene,
                        speech,
                        line,
                        playTitle,
                        actTitle,
                        sceneTitle,
                        speaker};
            std::memcpy(record.text.get(), text.c_str(), text.size() + 1);
            lines.push_back(std::move(record));
        } else if (n == "TITLE" && parentIs("PLAY")) {
            playTitle = keep(text);
        } else if (n == "TITLE" && parentIs("ACT")) {
            actTitle = keep(text);
        } else if (n == "TITLE" && parentIs("SCENE")) {
            sceneTitle = keep(text);
        } else if (n == "SPEAKER" && parentIs("SPEECH")) {
            speaker = keep(text);
        }
        open.pop_back();
        collecting = !open.empty() && open.back() == "LINE";  // text after an inner element
    }
};

void XMLCALL onStart(void* loader, const XML_Char* name, const XML_Char**) {
    static_cast<Loader*>(loader)->start(name);
}
void XMLCALL onEnd(void* loader, const XML_Char*) { static_cast<Loader*>(loader)->end(); }
void XMLCALL onText(void* data, const XML_Char* text, int length) {
    Loader* loader = static_cast<Loader*>(data);
    if (loader->collecting) loader->text.append(text, static_cast<std::size_t>(length));
}

const char* orNotFound(const std::string* text) {
    return text != nullptr ? text->c_str() : "(not found)";
}

enum class Method { strstrLines, memmemLines, memchrLines, regionMemmem, regionVector, regionRare };

bool holds(Method method, const Line& line, const char* query, std::size_t length) {
    switch (method) {
        case Method::memmemLines:
            return line.length >= length && memmem(line.text.get(), line.length, query, length);
        case Method::memchrLines: {
            if (line.length < length) return false;
            const char* at = line.text.get();
            const char* last = at + (line.length - length);  // the last place it can start
            while ((at = static_cast<const char*>(std::memchr(
                        at, query[0], static_cast<std::size_t>(last - at) + 1))) != nullptr) {
                if (std::memcmp(at + 1, query + 1, length - 1) == 0) return true;
                if (at++ == last) break;
            }
            return false;
        }
        default:
            return std::strstr(line.text.get(), query) != nullptr;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Method method = Method::strstrLines;
    int first = 1;
    if (argc > 1 && std::strncmp(argv[1], "--scan=", 7) == 0) {
        const std::string name = argv[1] + 7;
        const struct {
            const char* name;
            Method method;
        } methods[] = {
            {"strstr", Method::strstrLines},         {"memmem", Method::memmemLines},
            {"memchr", Method::memchrLines},         {"region-memmem", Method::regionMemmem},
            {"region-vector", Method::regionVector}, {"region-rare", Method::regionRare}};
        bool known = false;
        for (const auto& m : methods) {
            if (name == m.name) method = m.method, known = true;
        }
        if (!known) {
            std::fprintf(stderr, "search_floor: unknown method %s\n", name.c_str());
            return 2;
        }
        if ((method == Method::regionVector || method == Method::regionRare) &&
            !floorscan::vectorAvailable()) {
            std::fprintf(stderr, "search_floor: no AVX2 here; %s is memmem\n", name.c_str());
        }
        first = 2;
    }
    Loader loader;
    char chunk[1024];
    for (int i = first; i < argc; ++i) {
        loader.play = i - first;
        loader.act = -1;
        loader.playTitle = nullptr;
        std::FILE* file = std::fopen(argv[i], "r");
        if (file == nullptr) continue;
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, &loader);
        XML_SetElementHandler(parser, onStart, onEnd);
        XML_SetCharacterDataHandler(parser, onText);
        bool isFinal;
        do {
            const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
            isFinal = got < sizeof chunk;
            if (XML_Parse(parser, chunk, static_cast<int>(got), isFinal) == XML_STATUS_ERROR) break;
        } while (!isFinal);
        XML_ParserFree(parser);
        std::fclose(file);
    }

    // The region floors: every text back to back, each with its zero byte.
    std::vector<char> region;
    if (method == Method::regionMemmem || method == Method::regionVector ||
        method == Method::regionRare) {
        for (const Line& l : loader.lines)
            region.insert(region.end(), l.text.get(), l.text.get() + l.length + 1);
    }
    // Counted once, with the loading: knowing the text is not part of a search.
    const std::vector<std::size_t> counts =
        method == Method::regionRare ? floorscan::byteCounts(region.data(), region.size())
                                     : std::vector<std::size_t>();

    char query[2000];
    for (;;) {
        std::fputs("\nEnter a search string, or RETURN to quit searching:\n", stdout);
        std::fflush(stdout);
        if (std::fgets(query, sizeof query, stdin) == nullptr) break;
        query[std::strcspn(query, "\r\n")] = '\0';
        if (query[0] == '\0') break;
        const std::size_t length = std::strlen(query);
        if (method == Method::regionMemmem) {
            std::printf("%d\n", floorscan::countLines(region.data(), region.size(), query, length,
                                                      floorscan::memmemFind));
            continue;
        }
        if (method == Method::regionVector) {
            const bool vector = floorscan::vectorAvailable();
            std::printf("%d\n", floorscan::countLines(
                                    region.data(), region.size(), query, length,
                                    vector ? floorscan::vectorFind : floorscan::memmemFind));
            continue;
        }
        if (method == Method::regionRare) {
            int lines = 0;
            if (!floorscan::vectorAvailable()) {
                lines = floorscan::countLines(region.data(), region.size(), query, length,
                                              floorscan::memmemFind);
            } else if (length == 1) {
                lines = floorscan::countLines(region.data(), region.size(), query, length,
                                              floorscan::vectorFind);
            } else {
                std::size_t first = 0, second = 0;
                floorscan::rarestPair(counts, query, length, first, second);
                lines = floorscan::countLines(
                    region.data(), region.size(), query, length,
                    [first, second](const char* b, const char* e, const char* n, std::size_t m) {
                        return floorscan::pairFind(b, e, n, m, first, second);
                    });
            }
            std::printf("%d\n", lines);
            continue;
        }
        int occurrence = 0;
        for (const Line& l : loader.lines) {
            if (!holds(method, l, query, length)) continue;
            std::printf("FOUND OCCURANCE number %d:\n", ++occurrence);
            std::printf(" %s %d: %s\n", "PLAY", l.play + 1, orNotFound(l.playTitle));
            std::printf(" %s %d: %s\n", "ACT", l.act + 1, orNotFound(l.actTitle));
            std::printf(" %s %d: %s\n", "SCENE", l.scene + 1, orNotFound(l.sceneTitle));
            std::printf(" %s %d: %s\n", "SPEECH", l.speech + 1, orNotFound(l.speaker));
            std::printf(" %s %d: %s\n", "LINE", l.line + 1, l.text.get());
            std::fputs("\n", stdout);
        }
    }
    return 0;
}
