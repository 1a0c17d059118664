// fuzz_search: arbitrary bytes as standard input to the search loop over a small fixed play,
// the first byte choosing the matching options (each bit one of them).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "plays/DocumentBuilder.h"
#include "support/ChunkFeeder.h"
#include "tool/SearchSession.h"
#include "xml/XmlStreamParser.h"

namespace {

const char play[] =
    "<PLAY><TITLE>Fixed</TITLE><ACT><TITLE>I</TITLE><SCENE><TITLE>S</TITLE>"
    "<SPEECH><SPEAKER>ANNA</SPEAKER><LINE>The wind is high, the wind is cold</LINE>"
    "<LINE>caf\xc3\xa9 and cr\r and tab\t</LINE><LINE>Stra\xc3\x9f"
    "e e\xcc\x81te\xcc\x81</LINE></SPEECH>"
    "<SPEECH><LINE>no speaker</LINE><LINE></LINE></SPEECH></SCENE>"
    "<SCENE><SPEECH><SPEAKER/><LINE>x<STAGEDIR>y</STAGEDIR>z</LINE></SPEECH></SCENE></ACT>"
    "<ACT/></PLAY>";

const DocumentBuilder* fixedDocument() {
    static DocumentBuilder* const document = [] {
        DocumentBuilder* built = new DocumentBuilder(nullptr);
        XmlStreamParser parser(built, true);
        char* errorText = nullptr;
        if (!feedInChunks(parser, play, sizeof play - 1, 0, errorText, nullptr)) __builtin_trap();
        return built;
    }();
    return document;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::FILE* const output = std::fopen("/dev/null", "w");
    // fmemopen wants at least one byte; an empty input is the same as end of input at once.
    static char empty[1];
    std::FILE* input =
        size > 0 ? fmemopen(const_cast<std::uint8_t*>(data), size, "r") : fmemopen(empty, 1, "r");
    if (input == nullptr) return 0;
    if (size == 0) std::fgetc(input);
    MatchOptions options;
    const unsigned flags = size > 0 ? data[0] : 0;
    options.ignoreCase = (flags & 1) != 0;
    options.ignoreAccents = (flags & 2) != 0;
    options.word = (flags & 4) != 0;
    options.regex = (flags & 8) != 0;
    options.acrossLines = (flags & 16) != 0;
    if ((flags & 32) != 0) options.speakers = {"anna", "ANNA"};
    const DocumentBuilder* documents[] = {nullptr, fixedDocument(), fixedDocument()};
    SearchSession session(documents, 3, input, output, options, output);
    session.run();
    std::fclose(input);
    return 0;
}
