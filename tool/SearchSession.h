// SearchSession: the interactive search over the verse lines of the loaded plays.
#ifndef PLAYSEARCH_TOOL_SEARCHSESSION_H
#define PLAYSEARCH_TOOL_SEARCHSESSION_H

#include <cstdio>

class BoundElement;
class DocumentBuilder;

/// Prompts for a search string, reports every LINE of every loaded play that contains it, and
/// asks again, until an empty line or the end of input. Only reads the documents.
class SearchSession {
public:
    /// Room for a search string and its terminating zero byte.
    static constexpr int bufferSize = 2000;

    /// Searches `documentCount` slots of `documents` (a slot may be none), reading search strings
    /// from `input` and writing prompts and reports to `output`. Keeps the pointers, not copies.
    SearchSession(const DocumentBuilder* const* documents, int documentCount, std::FILE* input,
                  std::FILE* output);

    /// Runs searches until readSearchString gives false.
    void run();

    /// Writes the prompt, flushes it so that a driving program sees it, and reads one line into
    /// `buffer` (bufferSize bytes) without its line end; a carriage return just before the line
    /// feed is dropped too. A longer line keeps its first bufferSize - 1 bytes and the rest of it
    /// is discarded. False at the end of input before any byte, or for an empty line.
    bool readSearchString(char* buffer);

    /// Reports every line containing `searchString`, numbering the hits from 1; returns their
    /// count.
    int search(const char* searchString);

private:
    /// One level of a hit's place: the element and its zero-based index among its siblings (for
    /// the play, its document's slot).
    struct Level {
        const BoundElement* element;
        int index;
    };
    /// Where a hit stands, filled by the walk one level at a time on its way down.
    struct Place {
        Level play;
        Level act;
        Level scene;
        Level speech;
        Level line;
    };

    void report(int occurrence, const Place& place);
    void writeRow(const Level& level, const char* text);

    const DocumentBuilder* const* documents;
    int documentCount;
    std::FILE* input;
    std::FILE* output;
};

#endif
