// ReportWriter: one form of the search's output.
#ifndef PLAYSEARCH_TOOL_REPORT_REPORTWRITER_H
#define PLAYSEARCH_TOOL_REPORT_REPORTWRITER_H

#include <cstddef>

struct FoundLine;

/// What the search calls for each search string and each line it finds, so that a new form of
/// output is one new class. Every call answers false when a write failed, and errorNumber()
/// then says why; the search stops at the first such answer.
class ReportWriter {
public:
    virtual ~ReportWriter() = default;

    /// Before the first found line of a search for the `length` bytes of `string`, which stay
    /// valid until endSearch.
    virtual bool beginSearch(const char* string, std::size_t length) = 0;
    /// One found line, in document order, with what spansWanted and contextLines asked for.
    virtual bool found(const FoundLine& line) = 0;
    /// After the last found line of the search; `count` lines were found.
    virtual bool endSearch(int count) = 0;

    /// Whether the found lines must carry the spans of their matches.
    virtual bool spansWanted() const { return false; }
    /// How many lines of context around a found line it shows; negative: none asked for.
    virtual int contextLines() const { return -1; }

    /// The errno value of the failed write.
    virtual int errorNumber() const = 0;
};

#endif
