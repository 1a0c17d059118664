// RegexMatcher: RE2 over each unit, after the pattern's required string where it has one.
#include "search/RegexMatcher.h"

#include <re2/re2.h>
#include <utf8proc.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "search/TextFolder.h"

namespace {

bool special(char c) { return std::strchr("\\^$.|?*+()[]{}", c) != nullptr; }
bool quantifier(char c) { return c == '?' || c == '*' || c == '+' || c == '{'; }

/// The length of the escape at `at` (a backslash): `\Q...\E`, `\p{..}`, `\x{..}` whole, else
/// the backslash and the character after it.
std::size_t escapeLength(const std::string& pattern, std::size_t at) {
    const std::size_t n = pattern.size();
    if (at + 1 >= n) return n - at;
    const char kind = pattern[at + 1];
    std::size_t stop = std::string::npos;
    if (kind == 'Q') {
        stop = pattern.find("\\E", at + 2);
        if (stop != std::string::npos) stop += 2;
    } else if ((kind == 'p' || kind == 'P' || kind == 'x') && at + 2 < n &&
               pattern[at + 2] == '{') {
        stop = pattern.find('}', at + 3);
        if (stop != std::string::npos) stop += 1;
    } else {
        // The character escaped, whole even where it takes several bytes; `\pL` takes its
        // one-letter class too.
        std::size_t next = (kind == 'p' || kind == 'P') ? at + 3 : at + 2;
        while (next < n && (static_cast<unsigned char>(pattern[next]) & 0xC0) == 0x80) ++next;
        return next - at;
    }
    return (stop == std::string::npos ? n : stop) - at;
}

/// The length of the bracket expression at `at` (its `[`), escapes and `[:name:]` inside it.
std::size_t classLength(const std::string& pattern, std::size_t at) {
    const std::size_t n = pattern.size();
    std::size_t i = at + 1;
    if (i < n && pattern[i] == '^') ++i;
    if (i < n && pattern[i] == ']') ++i;  // a `]` first is a member
    while (i < n && pattern[i] != ']') {
        if (pattern[i] == '\\') {
            i += escapeLength(pattern, i);
        } else if (pattern.compare(i, 2, "[:") == 0) {
            const std::size_t close = pattern.find(":]", i + 2);
            i = close == std::string::npos ? n : close + 2;
        } else {
            ++i;
        }
    }
    return (i < n ? i + 1 : n) - at;
}

/// The length of a group's opening `(?flags:`, `(?P<name>` or `(?flags)`, from its `(`.
std::size_t groupOpeningLength(const std::string& pattern, std::size_t at) {
    const std::size_t stop = pattern.find_first_of(":)>", at + 2);
    return (stop == std::string::npos ? pattern.size() : stop + 1) - at;
}

/// Where the last grapheme cluster of [begin, end) starts.
std::size_t lastClusterStart(const std::string& text, std::size_t begin, std::size_t end) {
    std::size_t last = begin;
    utf8proc_int32_t previous = -1;
    utf8proc_int32_t state = 0;
    std::size_t at = begin;
    while (at < end) {
        utf8proc_int32_t codePoint = 0;
        const utf8proc_ssize_t size =
            utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                             static_cast<utf8proc_ssize_t>(end - at), &codePoint);
        if (size < 1) {
            last = at;
            previous = -1;
            ++at;
            continue;
        }
        if (previous < 0 || utf8proc_grapheme_break_stateful(previous, codePoint, &state))
            last = at;
        previous = codePoint;
        at += static_cast<std::size_t>(size);
    }
    return last;
}

/// The bytes of the pattern's token at `at`: an escape, a bracket expression or one byte;
/// `depth` follows the parentheses it opens and closes.
std::size_t tokenLength(const std::string& pattern, std::size_t at, int& depth) {
    const char c = pattern[at];
    if (c == '\\') return escapeLength(pattern, at);
    if (c == '[') return classLength(pattern, at);
    if (c == '(') ++depth;
    if (c == ')' && depth > 0) --depth;
    return 1;
}

bool foldInto(const TextFolder& folder, const std::string& text, std::size_t begin, std::size_t end,
              std::string& out) {
    HeapArray<char> folded;
    if (!folder.fold(text.data() + begin, end - begin, folded, nullptr)) return false;
    out.append(folded.data() == nullptr ? "" : folded.data(), folded.size());
    return true;
}

/// A bracket expression of every non-word character, from the same test the whole-word check
/// makes, so that the engine's Unicode tables play no part; made once.
const std::string& nonWordClass() {
    static const std::string made = [] {
        std::string ranges = "(?-i:[^";
        const auto add = [&ranges](int first, int last) {
            char piece[32];
            std::snprintf(piece, sizeof piece, first == last ? "\\x{%X}" : "\\x{%X}-\\x{%X}",
                          static_cast<unsigned>(first), static_cast<unsigned>(last));
            ranges += piece;
        };
        int first = -1;
        for (int codePoint = 0; codePoint <= 0x110000; ++codePoint) {
            const bool inWord = codePoint < 0x110000 &&
                                (codePoint < 0xD800 || codePoint > 0xDFFF) &&
                                Matcher::wordCharacter(codePoint);
            if (inWord && first < 0) first = codePoint;
            if (!inWord && first >= 0) {
                add(first, codePoint - 1);
                first = -1;
            }
        }
        return ranges + "])";
    }();
    return made;
}

}  // namespace

RegexMatcher::RegexMatcher(std::unique_ptr<re2::RE2> expression, bool word)
    : expression(std::move(expression)), word(word) {}

std::vector<std::string> RegexMatcher::requiredLiterals(const std::string& pattern) {
    std::vector<std::string> literals;
    std::size_t branch = 0;
    int depth = 0;
    std::size_t at = 0;
    while (at <= pattern.size()) {
        if (at == pattern.size() || (pattern[at] == '|' && depth == 0)) {
            std::string literal = requiredLiteral(pattern.substr(branch, at - branch));
            if (literal.empty()) return {};
            literals.push_back(std::move(literal));
            branch = ++at;
            continue;
        }
        at += tokenLength(pattern, at, depth);
    }
    return literals;
}

const char* RegexMatcher::nextCandidate(const char* begin, const char* at, const char* end) const {
    // A scan only moves forward; asked about an earlier place, or another range, the matcher
    // is looking at text that may have changed since (a buffer filled anew), and forgets.
    if (begin != cachedBegin || end != cachedEnd || at <= lastAsked) {
        cachedBegin = begin;
        cachedEnd = end;
        for (const char*& from : searchedFrom) from = nullptr;
    }
    lastAsked = at;
    const char* first = nullptr;
    for (std::size_t i = 0; i < literalFinders.size(); ++i) {
        // The last answer stands while the search it came from began at or before `at` and
        // found nothing before `at`.
        const bool known = searchedFrom[i] != nullptr && searchedFrom[i] <= at &&
                           (nextPlace[i] == nullptr || nextPlace[i] >= at);
        if (!known) {
            nextPlace[i] = literalFinders[i].find(at, end);
            searchedFrom[i] = at;
        }
        if (nextPlace[i] != nullptr && (first == nullptr || nextPlace[i] < first))
            first = nextPlace[i];
    }
    return first;
}

RegexMatcher::~RegexMatcher() = default;

std::string RegexMatcher::foldedPattern(const char* pattern, std::size_t length,
                                        const TextFolder& folder) {
    std::string source(pattern, length);
    if (!folder.folds()) return source;
    std::string out;
    std::size_t at = 0;
    while (at < length) {
        const char c = source[at];
        std::size_t taken = 1;
        if (c == '\\') {
            taken = escapeLength(source, at);
        } else if (c == '[') {
            taken = classLength(source, at);
        } else if (c == '(' && at + 1 < length && source[at + 1] == '?') {
            taken = groupOpeningLength(source, at);
        } else if (!special(c)) {
            // A run of literal characters, folded like the text. A quantifier after it binds
            // to its last character, which may fold to several: that one goes in a group.
            std::size_t stop = at;
            while (stop < length && !special(source[stop])) ++stop;
            std::size_t tail = stop;
            if (stop < length && quantifier(source[stop]))
                tail = lastClusterStart(source, at, stop);
            std::string lastFolded;
            if (!foldInto(folder, source, at, tail, out) ||
                !foldInto(folder, source, tail, stop, lastFolded)) {
                return source;
            }
            std::size_t codePoints = 0;
            for (const char byte : lastFolded)
                codePoints += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
            out += codePoints > 1 ? "(?:" + lastFolded + ")" : lastFolded;
            at = stop;
            continue;
        }
        out.append(source, at, taken);
        at += taken;
    }
    return out;
}

std::string RegexMatcher::requiredLiteral(const std::string& pattern) {
    std::string best;
    std::string run;
    int depth = 0;
    const auto endRun = [&]() {
        if (depth == 0 && run.size() > best.size()) best = run;
        run.clear();
    };
    std::size_t at = 0;
    while (at < pattern.size()) {
        const char c = pattern[at];
        if (c == '(' && at + 1 < pattern.size() && pattern[at + 1] == '?' &&
            (at + 2 >= pattern.size() || (pattern[at + 2] != ':' && pattern[at + 2] != 'P'))) {
            return std::string();  // flags of its own may change what a literal means
        }
        if (!special(c)) {
            if (depth == 0) run += c;
            ++at;
            continue;
        }
        if (c == '|' && depth == 0) return std::string();  // no string every branch needs
        if (quantifier(c) && c != '+' && depth == 0) {
            // The character before is optional: drop it, whole.
            std::size_t cut = run.size();
            while (cut > 0 && (static_cast<unsigned char>(run[cut - 1]) & 0xC0) == 0x80) --cut;
            run.resize(cut > 0 ? cut - 1 : 0);
        }
        endRun();
        at += tokenLength(pattern, at, depth);
        // A repeat count after a run ends it like `*`; its digits are no literal.
        if (c == '{') {
            const std::size_t close = pattern.find('}', at);
            at = close == std::string::npos ? pattern.size() : close + 1;
        }
    }
    endRun();
    return best;
}

std::unique_ptr<RegexMatcher> RegexMatcher::create(const char* pattern, std::size_t length,
                                                   const TextFolder& folder, bool ignoreCase,
                                                   bool word, std::string& error) {
    error.clear();
    RE2::Options options;
    options.set_log_errors(false);
    options.set_case_sensitive(!ignoreCase);
    // The pattern as typed first, so that a bad one is told in the reader's own words.
    {
        const RE2 typed(re2::StringPiece(pattern, length), options);
        if (!typed.ok()) {
            error = typed.error();
            return nullptr;
        }
    }
    const std::string folded = foldedPattern(pattern, length, folder);
    std::unique_ptr<RE2> expression(new (std::nothrow) RE2(folded, options));
    if (expression == nullptr) return nullptr;
    if (!expression->ok()) {
        error = expression->error();
        return nullptr;
    }
    std::unique_ptr<RegexMatcher> matcher(new (std::nothrow)
                                              RegexMatcher(std::move(expression), word));
    if (matcher == nullptr) return nullptr;
    if (word) {
        matcher->foldedSource = folded;
        matcher->caseSensitive = !ignoreCase;
    }
    for (const std::string& literal : requiredLiterals(folded))
        matcher->literalFinders.emplace_back(literal.data(), literal.size());
    matcher->nextPlace.assign(matcher->literalFinders.size(), nullptr);
    matcher->searchedFrom.assign(matcher->literalFinders.size(), nullptr);
    return matcher;
}

bool RegexMatcher::find(const char* begin, const char* end, const char* from,
                        const char*& matchBegin, const char*& matchEnd) const {
    const char* at = from;
    while (at <= end) {
        const char* candidate = at;
        if (!literalFinders.empty()) {
            candidate = nextCandidate(begin, at, end);
            if (candidate == nullptr) return false;
        }
        // The unit holding the candidate. Where it starts before `at`, the byte before `at`
        // stands in for it: `^` cannot match past a unit's start anyway, and only the word
        // check looks further back, at the range itself.
        const void* zero =
            candidate > at ? memrchr(at, '\0', static_cast<std::size_t>(candidate - at)) : nullptr;
        const char* searchFrom = zero != nullptr ? static_cast<const char*>(zero) + 1 : at;
        const bool unitStart = searchFrom == begin || searchFrom[-1] == '\0';
        const char* context = unitStart ? searchFrom : searchFrom - 1;
        const void* stop = std::memchr(candidate, '\0', static_cast<std::size_t>(end - candidate));
        const char* unitEnd = stop != nullptr ? static_cast<const char*>(stop) : end;
        if (firstInUnit(begin, end, context, searchFrom, unitEnd, matchBegin, matchEnd))
            return true;
        if (unitEnd == end) return false;
        at = unitEnd + 1;
    }
    return false;
}

bool RegexMatcher::acceptable(const char* begin, const char* end, const char* matchBegin,
                              const char* matchEnd) const {
    if (Matcher::insideCharacter(begin, end, matchBegin) ||
        Matcher::insideCharacter(begin, end, matchEnd)) {
        return false;
    }
    // An empty match is no word, whatever stands around it.
    return !word || (matchEnd > matchBegin && wholeWord(begin, end, matchBegin, matchEnd));
}

bool RegexMatcher::firstInUnit(const char* begin, const char* end, const char* context,
                               const char* from, const char* unitEnd, const char*& matchBegin,
                               const char*& matchEnd) const {
    // Once a match was no word, the word finder takes every unit: it passes over such starts in
    // one scan, and costs no more than the pattern alone where there are none.
    if (word && wordFinder != nullptr) {
        bool checked = false;
        const bool found =
            firstWholeWord(begin, end, context, from, unitEnd, matchBegin, matchEnd, checked);
        if (checked) return found;
    }
    // Each leftmost match in turn, the next looked for one byte after the last one's start.
    const re2::StringPiece text(context, static_cast<std::size_t>(unitEnd - context));
    std::size_t startAt = static_cast<std::size_t>(from - context);
    re2::StringPiece match;
    while (startAt <= text.size() &&
           expression->Match(text, startAt, text.size(), RE2::UNANCHORED, &match, 1)) {
        if (acceptable(begin, end, match.data(), match.data() + match.size())) {
            matchBegin = match.data();
            matchEnd = match.data() + match.size();
            return true;
        }
        startAt = static_cast<std::size_t>(match.data() - context) + 1;
        // A match that is no word may have scanned far: the word finder takes over from here.
        if (word && startAt <= text.size() && haveWordFinder()) {
            bool checked = false;
            const bool found = firstWholeWord(begin, end, context, context + startAt, unitEnd,
                                              matchBegin, matchEnd, checked);
            if (checked) return found;
        }
    }
    return false;
}

bool RegexMatcher::haveWordFinder() const {
    if (!wordFinderTried) {
        wordFinderTried = true;
        RE2::Options options;
        options.set_log_errors(false);
        options.set_case_sensitive(caseSensitive);
        const std::string& edge = nonWordClass();
        std::unique_ptr<RE2> finder(
            new (std::nothrow) RE2(edge + "(" + foldedSource + ")(?:" + edge + "|$)", options));
        if (finder != nullptr && finder->ok()) wordFinder = std::move(finder);
    }
    return wordFinder != nullptr;
}

bool RegexMatcher::firstWholeWord(const char* begin, const char* end, const char* context,
                                  const char* from, const char* unitEnd, const char*& matchBegin,
                                  const char*& matchEnd, bool& checked) const {
    // No match starts inside a character.
    const char* at = from;
    while (at < unitEnd && Matcher::insideCharacter(begin, end, at)) ++at;
    checked = validUnit(begin, end, at, unitEnd);
    if (!checked) return false;
    const re2::StringPiece text(context, static_cast<std::size_t>(unitEnd - context));
    re2::StringPiece match;
    const auto matchesAt = [&](const char* start) {
        if (!expression->Match(text, static_cast<std::size_t>(start - context), text.size(),
                               RE2::ANCHOR_START, &match, 1) ||
            !acceptable(begin, end, match.data(), match.data() + match.size())) {
            return false;
        }
        matchBegin = match.data();
        matchEnd = match.data() + match.size();
        return true;
    };
    // The finder only sees starts after a character it takes as the edge: `at` itself is tried
    // on its own.
    if (!Matcher::wordCharacterBefore(begin, at) && matchesAt(at)) return true;
    re2::StringPiece groups[2];
    while (at < unitEnd && wordFinder->Match(text, static_cast<std::size_t>(at - context),
                                             text.size(), RE2::UNANCHORED, groups, 2)) {
        // Every start before this one gives no whole word, whatever its match; this one does
        // for some match, which need not be the one the pattern prefers there.
        const char* start = groups[1].data();
        if (matchesAt(start)) return true;
        at = start;
    }
    return false;
}

bool RegexMatcher::validUnit(const char* begin, const char* end, const char* from,
                             const char* unitEnd) const {
    // What was found for a unit holds while the scan moves forward in it (a unit that is not all
    // UTF-8 is taken as such from any place on); another range or an earlier place may be text
    // written anew.
    if (begin == validBegin && end == validEnd && unitEnd == validUnitEnd && from > validFrom) {
        validFrom = from;
        return valid;
    }
    validBegin = begin;
    validEnd = end;
    validUnitEnd = unitEnd;
    validFrom = from;
    valid = true;
    for (const char* at = from; at < unitEnd && valid;) {
        if (static_cast<unsigned char>(*at) < 0x80) {
            ++at;
            continue;
        }
        utf8proc_int32_t codePoint = 0;
        const utf8proc_ssize_t size = utf8proc_iterate(
            reinterpret_cast<const utf8proc_uint8_t*>(at), unitEnd - at, &codePoint);
        valid = size > 0;
        at += size;
    }
    return valid;
}
