// SpeakerFilter: which speeches a search looks into, by their speaker.
#ifndef PLAYSEARCH_SEARCH_SPEAKERFILTER_H
#define PLAYSEARCH_SEARCH_SPEAKERFILTER_H

#include <string>
#include <vector>

#include "search/TextFolder.h"

class SpeechElement;

/// Accepts a speech one of whose speakers' text equals one of the names, both folded by the same
/// TextFolder (any case with -i, any accents with -a); the whole text is compared, except that
/// in both the white space at either end is dropped and each inner run of it is one space (XML's
/// white space: space, tab, CR, LF), so that `HAMLET ` and a speaker written over two lines
/// still meet. A speech without a speaker is accepted by no name. Not thread-safe: it folds
/// each speaker into a buffer of its own.
class SpeakerFilter {
public:
    /// False when memory ran out while folding the names.
    bool set(const std::vector<std::string>& given, const TextFolder& textFolder);
    /// Whether there are names at all; without, every speech is accepted.
    bool active() const { return !names.empty(); }
    bool accepts(const SpeechElement* speech) const;

private:
    /// Whether the zero-terminated `speakerText` is one of the names.
    bool named(const char* speakerText) const;

    std::vector<std::string> names;  ///< folded
    const TextFolder* folder = nullptr;
    mutable HeapArray<char> scratch;
    mutable std::string spaced;  ///< A speaker with its white space made even.
};

#endif
