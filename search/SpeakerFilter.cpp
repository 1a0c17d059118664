// SpeakerFilter: the names folded once, each speaker as its speech comes.
#include "search/SpeakerFilter.h"

#include <cstring>

#include "plays/SpeakerElement.h"
#include "plays/SpeechElement.h"

namespace {

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/// Whether `text` has white space other than single spaces between other bytes.
bool unevenSpace(const char* text, std::size_t length) {
    if (length == 0) return false;
    if (isWhiteSpace(text[0]) || isWhiteSpace(text[length - 1])) return true;
    for (std::size_t i = 1; i < length; ++i) {
        if (isWhiteSpace(text[i]) && (text[i] != ' ' || isWhiteSpace(text[i - 1]))) return true;
    }
    return false;
}

/// `text` without white space at its ends and each inner run of it as one space.
void evenSpace(const char* text, std::size_t length, std::string& out) {
    out.clear();
    bool gap = false;
    for (std::size_t i = 0; i < length; ++i) {
        if (isWhiteSpace(text[i])) {
            gap = !out.empty();
            continue;
        }
        if (gap) out += ' ';
        gap = false;
        out += text[i];
    }
}

}  // namespace

bool SpeakerFilter::set(const std::vector<std::string>& given, const TextFolder& textFolder) {
    names.clear();
    folder = &textFolder;
    for (const std::string& name : given) {
        evenSpace(name.data(), name.size(), spaced);
        scratch.clear();
        if (!folder->fold(spaced.data(), spaced.size(), scratch, nullptr)) return false;
        names.emplace_back(scratch.size() == 0 ? "" : scratch.data(), scratch.size());
    }
    return true;
}

bool SpeakerFilter::accepts(const SpeechElement* speech) const {
    if (names.empty()) return true;
    for (const SpeakerElement* speaker = speech != nullptr ? speech->singleChild() : nullptr;
         speaker != nullptr; speaker = speaker->earlier()) {
        if (speaker->text() != nullptr && named(speaker->text())) return true;
    }
    return false;
}

bool SpeakerFilter::named(const char* speakerText) const {
    const char* text = speakerText;
    std::size_t length = std::strlen(text);
    // Most speakers are written evenly already, and cost no copy.
    if (unevenSpace(text, length)) {
        evenSpace(text, length, spaced);
        text = spaced.c_str();
        length = spaced.size();
    }
    if (folder->folds()) {
        scratch.clear();
        // A speaker that cannot be folded for lack of memory is compared as it is.
        if (folder->fold(text, length, scratch, nullptr)) {
            text = scratch.data() == nullptr ? "" : scratch.data();
            length = scratch.size();
        }
    }
    for (const std::string& name : names) {
        if (name.size() == length && std::memcmp(name.data(), text, length) == 0) return true;
    }
    return false;
}
