// TextCopy: one walk that copies the texts and fills the tables, then scans of the copy.
#include "search/TextCopy.h"

#include <cstring>

#include "search/SortedTable.h"

/// Tables entry by entry, each speech's lines copied as its visit comes.
class TextCopy::Filling {
public:
    explicit Filling(TextCopy& copy) : copy(copy) {}

    PlayWalk::Step act(int /*index*/, const ActElement* /*act*/) {
        const auto scenes = static_cast<std::uint32_t>(copy.sceneFirstSpeeches.size());
        return copy.actFirstScenes.push(scenes) ? PlayWalk::Step::into : PlayWalk::Step::stop;
    }
    PlayWalk::Step scene(int /*index*/, const SceneElement* /*scene*/) {
        const auto speeches = static_cast<std::uint32_t>(copy.speeches.size());
        return copy.sceneFirstSpeeches.push(speeches) ? PlayWalk::Step::into : PlayWalk::Step::stop;
    }
    PlayWalk::Step speech(int /*index*/, const SpeechElement* speech) {
        if (!copy.startSpeech(speech)) return PlayWalk::Step::stop;
        const std::int32_t lines = speech != nullptr ? speech->repeatedCount() : 0;
        for (std::int32_t l = 0; l < lines; ++l) {
            if (!copy.copyLine(speech->repeatedAt(l), false)) return PlayWalk::Step::stop;
        }
        return copy.endSpeech() ? PlayWalk::Step::past : PlayWalk::Step::stop;
    }
    PlayWalk::Step line(int /*index*/, const LineElement* /*line*/) { return PlayWalk::Step::past; }

private:
    TextCopy& copy;
};

namespace {

/// Looks for a byte past ASCII in every line text, stopping at the first.
struct AsciiCheck {
    bool ascii = true;
    PlayWalk::Step act(int /*index*/, const ActElement* /*act*/) { return PlayWalk::Step::into; }
    PlayWalk::Step scene(int /*index*/, const SceneElement* /*scene*/) {
        return PlayWalk::Step::into;
    }
    PlayWalk::Step speech(int /*index*/, const SpeechElement* /*speech*/) {
        return PlayWalk::Step::into;
    }
    PlayWalk::Step line(int /*index*/, const LineElement* line) {
        if (line == nullptr || line->text() == nullptr) return PlayWalk::Step::past;
        const char* text = line->text();
        unsigned char bits = 0;
        for (std::uint32_t i = 0; i < line->textSize(); ++i)
            bits |= static_cast<unsigned char>(text[i]);
        ascii = bits < 0x80;
        return ascii ? PlayWalk::Step::past : PlayWalk::Step::stop;
    }
};

}  // namespace

bool TextCopy::asciiOnly(const PlayElement* play) {
    AsciiCheck check;
    PlayWalk::run(play, check);
    return check.ascii;
}

void TextCopy::clear() {
    play = nullptr;
    isBuilt = false;
    text.release();
    lineStarts.release();
    speechFirstLines.release();
    speeches.release();
    sceneFirstSpeeches.release();
    actFirstScenes.release();
    origins.release();
    lineSizes.release();
}

std::size_t TextCopy::bytes() const {
    return text.bytes() + lineStarts.bytes() + speechFirstLines.bytes() + speeches.bytes() +
           sceneFirstSpeeches.bytes() + actFirstScenes.bytes() + origins.bytes() +
           lineSizes.bytes();
}

bool TextCopy::startSpeech(const SpeechElement* speech) {
    speechTextStart = text.size();
    return speechFirstLines.push(static_cast<std::uint32_t>(lineStarts.size())) &&
           speeches.push({speech});
}

bool TextCopy::copyLine(const BoundElement* line, bool withOrigins) {
    if (!lineStarts.push(static_cast<std::uint32_t>(text.size()))) return false;
    const char* lineText = line != nullptr ? line->text() : nullptr;
    if (lineText == nullptr) return !withOrigins || lineSizes.push(0);
    // A text ends at its first zero byte, as everywhere else in the search.
    const void* zero = std::memchr(lineText, '\0', line->textSize());
    const std::size_t length =
        zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - lineText)
                        : line->textSize();
    if (!folder->fold(lineText, length, text, withOrigins ? &origins : nullptr)) return false;
    const auto size = static_cast<std::uint32_t>(length);
    return text.push(joined ? ' ' : '\0') &&
           (!withOrigins || (origins.push({size, size}) && lineSizes.push(size)));
}

bool TextCopy::endSpeech() {
    // The space after a joined speech's last line is its end instead.
    if (joined && text.size() > speechTextStart) text[text.size() - 1] = '\0';
    return true;
}

bool TextCopy::build(const PlayElement* source, const TextFolder& textFolder, bool joinLines) {
    clear();
    folder = &textFolder;
    joined = joinLines;
    Filling filling(*this);
    const bool filled = PlayWalk::run(source, filling) &&
                        speechFirstLines.push(static_cast<std::uint32_t>(lineStarts.size())) &&
                        lineStarts.push(static_cast<std::uint32_t>(text.size()));
    if (!filled) {
        clear();
        return false;
    }
    text.shrink();
    lineStarts.shrink();
    speechFirstLines.shrink();
    speeches.shrink();
    sceneFirstSpeeches.shrink();
    actFirstScenes.shrink();
    play = source;
    isBuilt = true;
    return true;
}

bool TextCopy::buildSpeech(const SpeechElement* speech, const TextFolder& textFolder,
                           bool joinLines, bool withOrigins, int onlyLine) {
    // Kept blocks are reused: the walk copies one speech after another into the same copy.
    play = nullptr;
    isBuilt = false;
    folder = &textFolder;
    joined = joinLines;
    text.clear();
    lineStarts.clear();
    speechFirstLines.clear();
    speeches.clear();
    sceneFirstSpeeches.clear();
    actFirstScenes.clear();
    origins.clear();
    lineSizes.clear();
    if (!startSpeech(speech)) return false;
    const std::int32_t lines = speech != nullptr ? speech->repeatedCount() : 0;
    for (std::int32_t l = 0; l < lines; ++l) {
        const bool wanted = joinLines || onlyLine < 0 || onlyLine == l;
        if (!copyLine(wanted ? speech->repeatedAt(l) : nullptr, withOrigins)) return false;
    }
    isBuilt = endSpeech() && speechFirstLines.push(static_cast<std::uint32_t>(lineStarts.size())) &&
              lineStarts.push(static_cast<std::uint32_t>(text.size()));
    return isBuilt;
}

bool TextCopy::buildText(const BoundElement* element, const TextFolder& textFolder,
                         bool withOrigins) {
    play = nullptr;
    isBuilt = false;
    folder = &textFolder;
    joined = false;
    text.clear();
    lineStarts.clear();
    speechFirstLines.clear();
    speeches.clear();
    sceneFirstSpeeches.clear();
    actFirstScenes.clear();
    origins.clear();
    lineSizes.clear();
    isBuilt = startSpeech(nullptr) && copyLine(element, withOrigins) &&
              speechFirstLines.push(static_cast<std::uint32_t>(lineStarts.size())) &&
              lineStarts.push(static_cast<std::uint32_t>(text.size()));
    return isBuilt;
}

bool TextCopy::next(const Matcher& matcher, const SpeakerFilter* filter, Cursor& cursor,
                    std::uint32_t& speech, std::uint32_t& line) const {
    if (!isBuilt) return false;
    const std::uint32_t lines = lineCount();
    const auto speechCount = static_cast<std::uint32_t>(speeches.size());
    const char* begin = text.data();
    const char* end = begin + text.size();
    for (;;) {
        if (cursor.pending) {
            const std::uint32_t at = cursor.pendingNext++;
            if (cursor.pendingNext > cursor.pendingLast) cursor.pending = false;
            if (lineStarts[at] == lineStarts[at + 1]) continue;  // no bytes: no match covers it
            speech = cursor.speech;
            line = at - speechFirstLines[speech];
            return true;
        }
        const char* matchBegin = nullptr;
        const char* matchEnd = nullptr;
        if (lines == 0 || cursor.from > text.size() ||
            !matcher.find(begin, end, begin + cursor.from, matchBegin, matchEnd)) {
            return false;
        }
        const auto b = static_cast<std::uint32_t>(matchBegin - begin);
        const auto e = static_cast<std::uint32_t>(matchEnd - begin);
        // The text ends in a zero byte, so an empty match past it (an empty pattern's, say) is
        // in no line, and nothing further can be found.
        if (b >= text.size()) return false;
        const std::uint32_t k = lastAtOrBelow(lineStarts.data(), lines, cursor.line, b);
        const std::uint32_t s =
            lastAtOrBelow(speechFirstLines.data(), speechCount, cursor.speech, k);
        cursor.line = k;
        cursor.speech = s;
        if (filter != nullptr && filter->active()) {
            if (cursor.checkedPlusOne != s + 1) {
                cursor.checkedPlusOne = s + 1;
                cursor.accepted = filter->accepts(speeches[s].element);
            }
            if (!cursor.accepted) {
                // On with the next speech, and past this match in any case.
                const std::uint32_t next = lineStarts[speechFirstLines[s + 1]];
                cursor.from = next > b ? next : b + 1;
                continue;
            }
        }
        if (!joined) {
            // The line is found; the scan goes on after it, so that it is reported once.
            cursor.from = lineStarts[k + 1];
            speech = s;
            line = k - speechFirstLines[s];
            return true;
        }
        // Joined: every line the match covers a byte of; an empty match finds the line it is in.
        cursor.from = e > b ? e : b + 1;
        std::int64_t first = k;
        if (e > b && b >= lineStarts[k + 1] - 1) ++first;  // it starts on the space after k
        const std::uint32_t lastByte = e > b ? e - 1 : b;
        const std::uint32_t kl = lastAtOrBelow(lineStarts.data(), lines, k, lastByte);
        std::int64_t last = e == b || b < lineStarts[kl + 1] - 1 ? kl : std::int64_t{kl} - 1;
        if (first < cursor.reportedPlusOne) first = cursor.reportedPlusOne;
        if (first > last) continue;
        cursor.pendingNext = static_cast<std::uint32_t>(first);
        cursor.pendingLast = static_cast<std::uint32_t>(last);
        cursor.pending = true;
        cursor.reportedPlusOne = static_cast<std::uint32_t>(last) + 1;
    }
}

void TextCopy::place(std::uint32_t speech, std::uint32_t line, LineHit& hit) const {
    const std::uint32_t scene =
        lastAtOrBelow(sceneFirstSpeeches.data(),
                      static_cast<std::uint32_t>(sceneFirstSpeeches.size()), 0, speech);
    const std::uint32_t act = lastAtOrBelow(
        actFirstScenes.data(), static_cast<std::uint32_t>(actFirstScenes.size()), 0, scene);
    hit.actIndex = static_cast<int>(act);
    hit.sceneIndex = static_cast<int>(scene - actFirstScenes[act]);
    hit.speechIndex = static_cast<int>(speech - sceneFirstSpeeches[scene]);
    hit.act = play->repeatedAt(hit.actIndex);
    hit.scene = hit.act->repeatedAt(hit.sceneIndex);
    hit.speech = speeches[speech].element;
    hit.lineIndex = static_cast<int>(line);
    hit.line = hit.speech->repeatedAt(hit.lineIndex);
}

void TextCopy::spans(const Matcher& matcher, int line, std::vector<MatchSpan>& found) const {
    found.clear();
    if (!isBuilt || line < 0 || static_cast<std::uint32_t>(line) >= lineCount() ||
        origins.size() != text.size()) {
        return;
    }
    const auto index = static_cast<std::uint32_t>(line);
    const std::uint32_t start = lineStarts[index];
    if (start == lineStarts[index + 1]) return;
    const std::uint32_t stop = lineStarts[index + 1] - 1;  // its zero byte or space
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto add = [&found](std::size_t from, std::size_t to) {
        // Two matches inside one folded cluster come back as the same bytes of the line.
        if (!found.empty() && from < found.back().end) {
            if (to > found.back().end) found.back().end = to;
            return;
        }
        found.push_back({from, to});
    };
    std::uint32_t from = joined ? 0 : start;
    const char* matchBegin = nullptr;
    const char* matchEnd = nullptr;
    while (from <= text.size() && matcher.find(begin, end, begin + from, matchBegin, matchEnd)) {
        const auto b = static_cast<std::uint32_t>(matchBegin - begin);
        const auto e = static_cast<std::uint32_t>(matchEnd - begin);
        if (b > stop) break;
        if (e > b) {
            const std::uint32_t x = b > start ? b : start;
            const std::uint32_t y = e < stop ? e : stop;
            if (x < y) add(origins[x].begin, origins[y - 1].end);
        } else if (b >= start) {
            const std::size_t at = b < stop ? origins[b].begin : lineSizes[index];
            add(at, at);
        }
        from = e > b ? e : b + 1;
    }
}
