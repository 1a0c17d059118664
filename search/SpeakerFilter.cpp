// SpeakerFilter: the names folded once, each speaker as its speech comes.
#include "search/SpeakerFilter.h"

#include <cstring>

#include "plays/SpeakerElement.h"
#include "plays/SpeechElement.h"

bool SpeakerFilter::set(const std::vector<std::string>& given, const TextFolder& textFolder) {
    names.clear();
    folder = &textFolder;
    for (const std::string& name : given) {
        scratch.clear();
        if (!folder->fold(name.data(), name.size(), scratch, nullptr)) return false;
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
