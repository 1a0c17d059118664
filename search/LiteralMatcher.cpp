// LiteralMatcher: the finder's places, checked for whole words where asked.
#include "search/LiteralMatcher.h"

bool LiteralMatcher::find(const char* begin, const char* end, const char* from,
                          const char*& matchBegin, const char*& matchEnd) const {
    const char* at = from;
    while ((at = anyCase ? anyCaseFinder.find(at, end) : finder.find(at, end)) != nullptr) {
        const char* after = at + finder.size();
        if (!word || wholeWord(begin, end, at, after)) {
            matchBegin = at;
            matchEnd = after;
            return true;
        }
        ++at;  // a later occurrence, even one overlapping this, may be a word
    }
    return false;
}
