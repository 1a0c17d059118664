// Search: the string's matcher made once, and each found line filled in for the writers.
#include "search/Search.h"

#include <cstring>
#include <new>

#include "plays/SpeechElement.h"

std::unique_ptr<Search> Search::create(const char* string, std::size_t length,
                                       const MatchOptions& options, std::string& error) {
    error.clear();
    std::unique_ptr<Search> made(new (std::nothrow) Search(options));
    if (made == nullptr) return nullptr;
    made->string.assign(string, length);
    // No text of a document holds a zero byte, so a string that does is found nowhere; the
    // empty string is no search.
    if (length == 0 || std::memchr(string, '\0', length) != nullptr) return made;
    if (!options.regex && made->folder.folds()) {
        HeapArray<char> folded;
        if (!made->folder.fold(string, length, folded, nullptr)) return nullptr;
        // A string of marks alone folds to nothing with -a, and finds nothing.
        if (folded.size() == 0) return made;
        made->matcher = Matcher::create(folded.data(), folded.size(), options, error);
    } else {
        made->matcher = Matcher::create(string, length, options, error);
    }
    if (made->matcher == nullptr) return nullptr;
    return made;
}

bool Search::searchedInPlace(const MatchOptions& options, const PlayElement* play) {
    return !options.acrossLines && TextCopy::asciiOnly(play);
}

FoundLine Search::foundLine(const PlayElement* play, const LineHit& hit) const {
    FoundLine line{};
    line.play = play;
    line.hit = hit;
    if (wantSpans) {
        line.spans = spans.data();
        line.spanCount = spans.size();
    }
    line.contextBegin = hit.lineIndex;
    line.contextEnd = hit.lineIndex;
    if (contextLines >= 0) {
        const int lines = hit.speech->repeatedCount();
        line.contextBegin = hit.lineIndex > contextLines ? hit.lineIndex - contextLines : 0;
        // Never past INT_MAX, however many lines are asked for.
        line.contextEnd =
            contextLines > lines - 1 - hit.lineIndex ? lines : hit.lineIndex + 1 + contextLines;
    }
    return line;
}
