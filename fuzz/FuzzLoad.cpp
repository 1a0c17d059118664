// fuzz_load: arbitrary bytes through the stream parser into a document builder, then the tree
// walked with every accessor and searched for strings taken from the input, with all the text
// bound and searched or not.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "plays/ActElement.h"
#include "plays/DocumentBuilder.h"
#include "plays/LineElement.h"
#include "plays/PlayElement.h"
#include "plays/SceneElement.h"
#include "plays/SpeakerElement.h"
#include "plays/SpeechElement.h"
#include "plays/TitleElement.h"
#include "support/ChunkFeeder.h"
#include "tool/SearchSession.h"
#include "xml/XmlStreamParser.h"

namespace {

std::FILE* sink() {
    static std::FILE* const devNull = std::fopen("/dev/null", "w");
    return devNull;
}

// Reads every byte an accessor hands out, so that a text without its zero byte or a dangling
// child shows up under the sanitizers.
std::size_t touch(const BoundElement* element, int depth) {
    std::size_t sum = 0;
    // A chain of single children (every speaker of a speech) is walked, not recursed into.
    for (; element != nullptr; element = element->singleChild()) {
        sum += std::strlen(element->elementName());
        if (element->text() != nullptr) sum += std::strlen(element->text());
        if (element->text() != nullptr && element->textSize() > 0)
            sum += element->text()[element->textSize() - 1] == '\0' ? 1 : 0;
        for (std::int32_t i = -1; i <= element->repeatedCount(); ++i)
            sum += touch(element->repeatedAt(i), depth + 1);
    }
    return sum;
}

// Asks the numbering of every place of the play, and of the places just outside it, for its
// numbers and citations, reading each citation whole.
std::size_t touchNumbers(const DocumentBuilder& builder) {
    const PlayNumbering& numbers = builder.numbering();
    const PlayElement* play = builder.play();
    if (play == nullptr) return 0;
    std::size_t sum = 0;
    for (int a = -1; a <= play->repeatedCount(); ++a) {
        sum += static_cast<std::size_t>(numbers.actNumber(a));
        const ActElement* act = play->repeatedAt(a);
        const int scenes = act != nullptr ? act->repeatedCount() : 1;
        for (int s = -1; s <= scenes; ++s) {
            sum += static_cast<std::size_t>(numbers.sceneNumber(a, s));
            const SceneElement* scene = act != nullptr ? act->repeatedAt(s) : nullptr;
            const int speeches = scene != nullptr ? scene->repeatedCount() : 1;
            for (int p = -1; p <= speeches; ++p) {
                sum += static_cast<std::size_t>(numbers.speechNumber(a, s, p));
                const SpeechElement* speech = scene != nullptr ? scene->repeatedAt(p) : nullptr;
                const int lines = speech != nullptr ? speech->repeatedCount() : 1;
                for (int l = -1; l <= lines; ++l) {
                    const char* citation = numbers.citation(a, s, p, l);
                    if (citation != nullptr) sum += std::strlen(citation);
                }
            }
        }
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const std::size_t chunkSizes[] = {1024, 1, 2, 3, 7, 64, 333, 4096};
    const std::size_t chunk = chunkSizes[data[0] % 8];
    const char* document = reinterpret_cast<const char*>(data + 1);
    const std::size_t length = size - 1;

    // Warnings on, so that their formatting and location trails run too.
    DocumentBuilder* builder = new DocumentBuilder(sink());
    // Bit 4 of the first byte binds and searches all the text, side elements too.
    const bool allText = (data[0] & 16) != 0;
    builder->bindAllText(allText);
    {
        XmlStreamParser parser(builder, (data[0] & 8) == 0);
        char* errorText = nullptr;
        int errorLine = 0;
        const bool accepted = feedInChunks(parser, document, length, chunk, errorText, &errorLine);
        if (!accepted && errorText != nullptr && std::strlen(errorText) == 0) __builtin_trap();
        delete[] errorText;

        // The tree is read whether or not the parse succeeded: a partial tree must be safe too.
        touch(builder->play(), 0);
        if (builder->play() != nullptr) {
            const DocumentContext& context = builder->play()->documentContext();
            for (std::int32_t i = 0; i < context.sideCount(); ++i)
                touch(context.sideElements()[i].element, 0);
        }
        touchNumbers(*builder);

        // Search strings: a few runs of the input itself, one per line of a small script.
        char script[256];
        std::size_t used = 0;
        for (std::size_t i = 1; i < length && used + 40 < sizeof script; i += length / 4 + 1) {
            const std::size_t take = length - i < 12 ? length - i : 12;
            for (std::size_t k = 0; k < take; ++k)
                script[used++] = document[i + k] == '\n' ? ' ' : document[i + k];
            script[used++] = '\n';
        }
        std::FILE* input = fmemopen(script, used > 0 ? used : 1, "r");
        if (input != nullptr) {
            const DocumentBuilder* documents[] = {builder, nullptr, builder};
            MatchOptions options;
            options.allText = allText;
            SearchSession session(documents, 3, input, sink(), options);
            session.run();
            std::fclose(input);
        }
    }
    // The parser has gone first here; the loader destroys the builder first. Both orders are safe.
    delete builder;
    return 0;
}
