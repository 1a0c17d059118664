// TextReportWriter: the rows of a report, each text written with fwrite.
#include "tool/TextReportWriter.h"

#include <cerrno>
#include <cstring>

#include "plays/ActElement.h"
#include "plays/LineElement.h"
#include "plays/PlayElement.h"
#include "plays/SceneElement.h"
#include "plays/SpeakerElement.h"
#include "plays/SpeechElement.h"
#include "plays/TitleElement.h"
#include "tool/LineHit.h"

namespace {

const char notFound[] = "(not found)";

/// The text of an element's title or speaker, or the placeholder when there is none.
const char* singleChildText(const BoundElement* child) {
    return child != nullptr && child->text() != nullptr ? child->text() : notFound;
}

}  // namespace

bool TextReportWriter::write(int occurrence, int playNumber, const PlayElement* play,
                             const LineHit& hit) {
    errno = 0;
    if (std::fprintf(output, "FOUND OCCURANCE number %d:\n", occurrence) < 0) return failed();
    const bool written =
        writeRow(play->elementName(), playNumber, singleChildText(play->singleChild())) &&
        writeRow(hit.act->elementName(), hit.actIndex + 1,
                 singleChildText(hit.act->singleChild())) &&
        writeRow(hit.scene->elementName(), hit.sceneIndex + 1,
                 singleChildText(hit.scene->singleChild())) &&
        writeRow(hit.speech->elementName(), hit.speechIndex + 1,
                 singleChildText(hit.speech->singleChild())) &&
        writeRow(hit.line->elementName(), hit.lineIndex + 1, hit.line->text());
    if (!written) return false;
    if (std::fputc('\n', output) == EOF) return failed();
    // A block written out earlier may have failed without a call here seeing it.
    if (std::ferror(output) != 0) return failed();
    return true;
}

bool TextReportWriter::writeRow(const char* name, int number, const char* text) {
    errno = 0;
    if (std::fprintf(output, " %s %d: ", name, number) < 0) return failed();
    const std::size_t size = std::strlen(text);
    if (std::fwrite(text, 1, size, output) != size || std::fputc('\n', output) == EOF) {
        return failed();
    }
    return true;
}

bool TextReportWriter::failed() {
    error = errno != 0 ? errno : EIO;
    return false;
}
