// SearchStringList: the files read whole and split into lines before the first search.
#include "tool/SearchStringList.h"

#include <cerrno>
#include <cstring>
#include <utility>

void SearchStringList::addString(const char* text) { given.push_back({false, text}); }

void SearchStringList::addFile(const char* path) { given.push_back({true, path}); }

bool SearchStringList::collect(std::FILE* standardInput) {
    // Starting afresh lets collect run again without doubling the strings; after a failure, those
    // of the earlier entries stay in the list.
    strings.clear();
    next = 0;
    for (const Given& item : given) {
        if (!item.file) {
            keep(item.text);
            continue;
        }
        const bool fromInput = item.text == "-";
        errno = 0;
        std::FILE* file = fromInput ? standardInput : std::fopen(item.text.c_str(), "r");
        if (file == nullptr) {
            // Points into the entry's own string, so it holds only while `given` is unchanged: a
            // later addString or addFile may move the entries.
            failed = item.text.c_str();
            error = errno != 0 ? errno : ENOENT;
            return false;
        }
        std::string text;
        char block[8192];
        std::size_t got;
        errno = 0;
        while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
        const bool readFailed = std::ferror(file) != 0;
        // Taken before fclose, which may change errno; EIO stands in when the failed read set
        // none.
        const int readError = errno != 0 ? errno : EIO;
        if (!fromInput) std::fclose(file);
        if (readFailed) {
            failed = item.text.c_str();
            error = readError;
            return false;
        }
        addLines(text);
    }
    return true;
}

void SearchStringList::addLines(const std::string& text) {
    // The first byte not yet handed on: "a\nb\n" gives "a", then "b", and stops at 4, the size, so
    // a final line feed adds no empty line.
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lineFeed = text.find('\n', start);
        if (lineFeed == std::string::npos) {
            keep(text.substr(start));  // the last line, without a line feed: its bytes as they are
            return;
        }
        keep(text.substr(start, lineFeed - start));
        start = lineFeed + 1;
    }
}

void SearchStringList::keep(std::string line) {
    // What would end a typed search is passed over here: the run ends after the last string.
    if (line.empty() || line == "\r" || line[0] == '\0') return;
    strings.push_back(std::move(line));
}

bool SearchStringList::readPiece(const char*& bytes, std::size_t& length, bool& lineEnded,
                                 int& readError) {
    // False with a zero here tells the session of the end of input, not of a failed read.
    readError = 0;
    if (next == strings.size()) return false;
    const std::string& string = strings[next++];
    // Still owned by `strings`, so a new collect makes it invalid.
    bytes = string.data();
    length = string.size();
    lineEnded = true;
    return true;
}
