// SearchOutput: the writer and the prompt that the output options ask for.
#ifndef PLAYSEARCH_TOOL_REPORT_SEARCHOUTPUT_H
#define PLAYSEARCH_TOOL_REPORT_SEARCHOUTPUT_H

#include <cstdio>
#include <memory>

#include "tool/report/OutputOptions.h"
#include "tool/report/ReportWriter.h"

class SearchSession;

/// Owns the one writer the run asked for and tells the session where its reports and prompt go: the
/// text reports (with context and colour), JSON Lines or counts on the output; the prompt on the
/// output, or with JSON on standard error and only for a terminal, or nowhere when the strings
/// were given before the run.
class SearchOutput {
public:
    /// Writes to `output`; `colour` is the decision of colourWanted.
    SearchOutput(const OutputOptions& options, std::FILE* output, bool colour);

    SearchOutput(const SearchOutput&) = delete;
    SearchOutput& operator=(const SearchOutput&) = delete;

    /// Gives `session` this writer and its prompt stream; `errors` is standard error, and
    /// `inputIsTerminal` whether standard input is a terminal.
    void attach(SearchSession& session, bool inputIsTerminal, std::FILE* errors);

    /// Whether the matched bytes are coloured: always, never, or for `automatic` when the
    /// output is a terminal, `term` (TERM, none when unset) is not "dumb" and `noColor`
    /// (NO_COLOR) is unset.
    static bool colourWanted(OutputOptions::Colour when, bool outputIsTerminal, const char* term,
                             const char* noColor);

private:
    OutputOptions options;
    std::unique_ptr<ReportWriter> writer;
};

#endif
