// search_floor: the searching floor. Holds the same LINE texts as playsearch, each in a heap
// block of its own, in one flat table with everything a report needs, and answers the same
// prompts with the same report bytes, scanning with strstr. Loading uses Expat directly and is
// not what this program measures; run it with no input to time the loading alone.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <expat.h>

namespace {

struct Line {
    std::unique_ptr<char[]> text;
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

}  // namespace

int main(int argc, char** argv) {
    Loader loader;
    char chunk[1024];
    for (int i = 1; i < argc; ++i) {
        loader.play = i - 1;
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

    char query[2000];
    for (;;) {
        std::fputs("\nEnter a search string, or RETURN to quit searching:\n", stdout);
        std::fflush(stdout);
        if (std::fgets(query, sizeof query, stdin) == nullptr) break;
        query[std::strcspn(query, "\r\n")] = '\0';
        if (query[0] == '\0') break;
        int occurrence = 0;
        for (const Line& l : loader.lines) {
            if (std::strstr(l.text.get(), query) == nullptr) continue;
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
