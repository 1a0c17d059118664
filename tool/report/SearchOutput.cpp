// SearchOutput: one writer chosen for the run, and where the prompt goes with it.
#include "tool/report/SearchOutput.h"

#include <cstring>

#include "tool/SearchSession.h"
#include "tool/report/CountReportWriter.h"
#include "tool/report/JsonReportWriter.h"
#include "tool/report/TextReportWriter.h"

SearchOutput::SearchOutput(const OutputOptions& options, std::FILE* output, bool colour)
    : options(options) {
    OutputOptions decided = options;
    decided.colour = colour ? OutputOptions::Colour::always : OutputOptions::Colour::never;
    if (options.count) {
        writer = std::make_unique<CountReportWriter>(output, options.json);
    } else if (options.json) {
        writer = std::make_unique<JsonReportWriter>(output, decided);
    } else {
        writer = std::make_unique<TextReportWriter>(output, decided);
    }
}

void SearchOutput::attach(SearchSession& session, bool inputIsTerminal, std::FILE* errors) {
    session.setReportWriter(writer.get());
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
