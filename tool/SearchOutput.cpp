// SearchOutput: one writer chosen for the run, and where the prompt goes with it.
#include "tool/SearchOutput.h"

#include <cstring>

#include "tool/SearchSession.h"

namespace {

ReportOptions reportOptions(const OutputOptions& options, bool colour) {
    ReportOptions report;
    report.context = options.context;
    report.colour = colour;
    return report;
}

}  // namespace

SearchOutput::SearchOutput(const OutputOptions& options, std::FILE* output, bool colour)
    : options(options),
      text(output, reportOptions(options, colour)),
      json(output, reportOptions(options, colour)),
      count(output, options.json) {}

void SearchOutput::attach(SearchSession& session, bool inputIsTerminal, std::FILE* errors) {
    if (options.count) {
        session.setReportWriter(&count);
    } else if (options.json) {
        session.setReportWriter(&json);
    } else {
        session.setReportWriter(&text);
    }
    // Strings given before the run are no dialogue. With JSON the output holds JSON alone, so a
    // person at a terminal is asked on standard error, and a script is not asked at all.
    if (options.stringsGiven) {
        session.setPromptStream(nullptr);
    } else if (options.json) {
        session.setPromptStream(inputIsTerminal ? errors : nullptr);
    }
}

bool SearchOutput::colourWanted(OutputOptions::Colour when, bool outputIsTerminal, const char* term,
                                const char* noColor) {
    switch (when) {
        case OutputOptions::Colour::never:
            return false;
        case OutputOptions::Colour::always:
            return true;
        case OutputOptions::Colour::automatic:
            break;
    }
    return outputIsTerminal && (term == nullptr || std::strcmp(term, "dumb") != 0) &&
           noColor == nullptr;
}
