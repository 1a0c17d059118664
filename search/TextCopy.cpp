// TextCopy: one walk that copies the texts and fills the tables, then scans of the copy.
#include "search/TextCopy.h"

#include <cstring>

#include "search/LastAtOrBelow.h"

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
            if (!copy.copyLine(speech->repeatedAt(l))) return PlayWalk::Step::stop;
        }
        copy.closeSpeech();
        return PlayWalk::Step::past;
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
        // The size read once: the text's bytes could alias the element's fields, so a bound
        // read in the loop is read again at every byte.
        const std::uint32_t size = line->textSize();
        unsigned char bits = 0;
        for (std::uint32_t i = 0; i < size; ++i) bits |= static_cast<unsigned char>(text[i]);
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
}

std::size_t TextCopy::bytes() const {
    return text.bytes() + lineStarts.bytes() + speechFirstLines.bytes() + speeches.bytes() +
           sceneFirstSpeeches.bytes() + actFirstScenes.bytes();
}

bool TextCopy::startSpeech(const SpeechElement* speech) {
    speechTextStart = text.size();
    return speechFirstLines.push(static_cast<std::uint32_t>(lineStarts.size())) &&
           speeches.push({speech});
}

namespace {

/// The bytes of a line's text that are searched: up to its first zero byte, as everywhere else
/// in the search.
std::size_t searchedLength(const LineElement* line) {
    const char* lineText = line->text();
    const void* zero = std::memchr(lineText, '\0', line->textSize());
    return zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - lineText)
                           : line->textSize();
}

}  // namespace

bool TextCopy::copyLine(const LineElement* line) {
    if (!lineStarts.push(static_cast<std::uint32_t>(text.size()))) return false;
    if (line == nullptr || line->text() == nullptr) return true;
    return folder->fold(line->text(), searchedLength(line), text, nullptr) &&
           text.push(joined ? ' ' : '\0');
}

void TextCopy::closeSpeech() {
    if (joined && text.size() > speechTextStart) text[text.size() - 1] = '\0';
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
                           bool joinLines) {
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
    if (!startSpeech(speech)) return false;
    const std::int32_t lines = speech != nullptr ? speech->repeatedCount() : 0;
    for (std::int32_t l = 0; l < lines; ++l) {
        if (!copyLine(speech->repeatedAt(l))) return false;
    }
    closeSpeech();
    isBuilt = speechFirstLines.push(static_cast<std::uint32_t>(lineStarts.size())) &&
              lineStarts.push(static_cast<std::uint32_t>(text.size()));
    return isBuilt;
}

bool TextCopy::nextMatch(const Matcher& matcher, Cursor& cursor, Scratch::Match& match) const {
    const Cursor::Ahead ahead = cursor.ahead;
    cursor.ahead = Cursor::Ahead::nothing;
    if (ahead == Cursor::Ahead::none) return false;
    // The scan of the last unit went on past it: what it found there is the next match.
    if (ahead == Cursor::Ahead::match && cursor.aheadMatch.begin >= cursor.from) {
        match = cursor.aheadMatch;
        return true;
    }
    const char* begin = text.data();
    const char* matchBegin = nullptr;
    const char* matchEnd = nullptr;
    if (cursor.from > text.size() ||
        !matcher.find(begin, begin + text.size(), begin + cursor.from, matchBegin, matchEnd)) {
        return false;
    }
    match = {static_cast<std::uint32_t>(matchBegin - begin),
             static_cast<std::uint32_t>(matchEnd - begin)};
    return true;
}

bool TextCopy::nextUnit(const Matcher& matcher, const SpeakerFilter* filter, Cursor& cursor,
                        Scratch& scratch, bool allMatches, std::uint32_t& speech) const {
    if (!isBuilt || lineCount() == 0) return false;
    const std::uint32_t lines = lineCount();
    const auto speechCount = static_cast<std::uint32_t>(speeches.size());
    Scratch::Match match{};
    while (nextMatch(matcher, cursor, match)) {
        const std::uint32_t b = match.begin;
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
        // The unit ends past its zero byte: a line's, or a joined speech's last line's.
        const std::uint32_t unitEnd =
            joined ? lineStarts[speechFirstLines[s + 1]] : lineStarts[k + 1];
        scratch.matches.clear();
        scratch.matches.push_back(match);
        if (joined || allMatches) {
            // The rest of the unit's matches; the first one past it is kept for the next unit.
            const char* begin = text.data();
            const char* end = begin + text.size();
            for (;;) {
                const Scratch::Match& last = scratch.matches.back();
                const std::uint32_t from = last.end > last.begin ? last.end : last.begin + 1;
                const char* matchBegin = nullptr;
                const char* matchEnd = nullptr;
                if (from > text.size() ||
                    !matcher.find(begin, end, begin + from, matchBegin, matchEnd)) {
                    cursor.ahead = Cursor::Ahead::none;
                    break;
                }
                const Scratch::Match found{static_cast<std::uint32_t>(matchBegin - begin),
                                           static_cast<std::uint32_t>(matchEnd - begin)};
                if (found.begin >= unitEnd) {
                    cursor.ahead = Cursor::Ahead::match;
                    cursor.aheadMatch = found;
                    break;
                }
                scratch.matches.push_back(found);
            }
        }
        cursor.from = unitEnd;
        scratch.lines.clear();
        if (joined) {
            joinedLines(s, scratch);
            if (scratch.lines.empty()) continue;
        } else {
            scratch.lines.push_back({k, 0});
        }
        speech = s;
        return true;
    }
    return false;
}

void TextCopy::joinedLines(std::uint32_t speech, Scratch& scratch) const {
    const std::vector<Scratch::Match>& matches = scratch.matches;
    const std::size_t count = matches.size();
    std::size_t j = 0;
    for (std::uint32_t l = speechFirstLines[speech]; l < speechFirstLines[speech + 1]; ++l) {
        const std::uint32_t start = lineStarts[l];
        if (lineStarts[l + 1] == start) continue;          // no text: no bytes, found by nothing
        const std::uint32_t stop = lineStarts[l + 1] - 1;  // the space (or zero byte) after it
        // Past the matches that end before this line's bytes (an empty one: that stand before).
        while (j < count && (matches[j].end > matches[j].begin ? matches[j].end <= start
                                                               : matches[j].begin < start)) {
            ++j;
        }
        for (std::size_t m = j; m < count && matches[m].begin <= stop; ++m) {
            // A match finds the line when it covers one of the line's own bytes (the space
            // after it is none of them), or when it is empty and stands in the line.
            const std::uint32_t b = matches[m].begin;
            const std::uint32_t e = matches[m].end;
            if (e == b || (b > start ? b : start) < (e < stop ? e : stop)) {
                scratch.lines.push_back({l, static_cast<std::uint32_t>(j)});
                break;
            }
        }
    }
}

bool TextCopy::lineSpans(std::uint32_t speech, const Scratch::FoundAt& at, Scratch& scratch,
                         std::vector<MatchSpan>& spans) const {
    spans.clear();
    const std::uint32_t start = lineStarts[at.line];
    const std::uint32_t stop = lineStarts[at.line + 1] - 1;
    const LineElement* line =
        speeches[speech].element->repeatedAt(static_cast<int>(at.line - speechFirstLines[speech]));
    const std::size_t size = searchedLength(line);
    // Folded, the line is folded once more, alone, with the origin of every byte: the same
    // bytes as in the copy, each taken back to the cluster of the line it came from.
    const bool folds = folder->folds();
    if (folds) {
        scratch.folded.clear();
        scratch.origins.clear();
        if (!folder->fold(line->text(), size, scratch.folded, &scratch.origins) ||
            scratch.origins.size() != stop - start) {
            return false;
        }
    }
    const TextFolder::Origin* origins = scratch.origins.data();
    const auto add = [&spans](std::size_t from, std::size_t to) {
        // Two matches inside one folded cluster come back as the same bytes of the line.
        if (!spans.empty() && from < spans.back().end) {
            if (to > spans.back().end) spans.back().end = to;
            return;
        }
        spans.push_back({from, to});
    };
    const std::vector<Scratch::Match>& matches = scratch.matches;
    for (std::size_t m = at.firstMatch; m < matches.size() && matches[m].begin <= stop; ++m) {
        const std::uint32_t b = matches[m].begin;
        const std::uint32_t e = matches[m].end;
        if (e > b) {
            const std::uint32_t x = (b > start ? b : start) - start;
            const std::uint32_t y = (e < stop ? e : stop) - start;
            if (x < y) add(folds ? origins[x].begin : x, folds ? origins[y - 1].end : y);
        } else if (b >= start) {
            const std::uint32_t x = b - start;
            const std::size_t place = x < stop - start ? (folds ? origins[x].begin : x) : size;
            add(place, place);
        }
    }
    return true;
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
