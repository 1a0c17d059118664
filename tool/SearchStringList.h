// SearchStringList: search strings given before the run, as a source of lines.
#ifndef PLAYSEARCH_TOOL_SEARCHSTRINGLIST_H
#define PLAYSEARCH_TOOL_SEARCHSTRINGLIST_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "tool/LineSource.h"

/// Strings and files of strings, one a line, handed to the session in the order given; after
/// the last one the source ends, as the input does. Each is handed on as a line ended by a line
/// feed, so the session's rules for a typed line apply (a carriage return at its end dropped,
/// any length), except that a line that would end the search (empty once that carriage return
/// is dropped, or starting with a zero byte) is passed over; so is an empty string given. Every
/// file is read whole by collect, before the run, so that all strings can be checked before
/// anything is loaded. Memory through the tool's new-handler, which ends the run when it runs out.
class SearchStringList final : public LineSource {
public:
    /// One search string, copied.
    void addString(const char* text);
    /// The lines of the file at `path`; `-` is the standard input given to collect.
    void addFile(const char* path);

    /// Reads every file given, in order. False when one could not be opened or read, with
    /// failedPath() and errorNumber() saying which and why.
    bool collect(std::FILE* standardInput);
    const char* failedPath() const { return failed; }
    int errorNumber() const { return error; }

    /// The strings collected, in order (for a check of them all before the run).
    std::size_t count() const { return strings.size(); }
    const std::string& at(std::size_t index) const { return strings[index]; }

    bool readPiece(const char*& bytes, std::size_t& length, bool& lineEnded,
                   int& readError) override;

private:
    /// Splits `text` into lines and keeps those that are searched.
    void addLines(const std::string& text);
    /// Keeps a line that is searched, its carriage return left for the session to drop.
    void keep(std::string line);

    struct Given {
        bool file;
        std::string text;  ///< The string, or the file's path.
    };
    std::vector<Given> given;
    std::vector<std::string> strings;
    std::size_t next = 0;
    const char* failed = nullptr;
    int error = 0;
};

#endif
