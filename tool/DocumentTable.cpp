// DocumentTable: reading files in chunks through the stream parser into document builders.
#include "tool/DocumentTable.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <new>

#include "plays/DocumentBuilder.h"
#include "tool/ChunkReader.h"
#include "xml/XmlStreamParser.h"

namespace {

constexpr int chunkSize = 1024;

}  // namespace

DocumentTable::~DocumentTable() {
    for (int i = 0; i < count; ++i) delete slots[i];
    delete[] slots;
}

bool DocumentTable::load(int pathCount, const char* const* paths, std::FILE* messages) {
    if (pathCount <= 0) return true;
    slots = new (std::nothrow) DocumentBuilder*[static_cast<std::size_t>(pathCount)];
    if (slots == nullptr) return false;
    count = pathCount;
    for (int i = 0; i < count; ++i) slots[i] = nullptr;

    char chunk[chunkSize];  // one buffer for every chunk of every file
    for (int i = 0; i < count; ++i)
        if (!loadFile(i, paths[i], chunk, messages)) return false;
    return true;
}

bool DocumentTable::loadFile(int slot, const char* path, char* chunk, std::FILE* messages) {
    std::fprintf(messages, "Parsing file : %s\n", path);
    ChunkReader file;
    const ChunkReader::Opened opened = file.open(path);
    if (opened == ChunkReader::Opened::outOfMemory) return false;
    if (opened == ChunkReader::Opened::failed) {
        std::fprintf(messages, "Failed to open file %s\n", path);
        return true;
    }
    DocumentBuilder* document = new (std::nothrow) DocumentBuilder(nullptr, &chunks);
    if (document == nullptr) return false;
    slots[slot] = document;

    XmlStreamParser parser(document, true);
    char* errorText = nullptr;
    int errorLine = 0;
    bool readFailed = false;
    bool starved = false;  // the decompressor ran out of memory
    bool accepted = true;
    bool isFinal;
    do {
        std::size_t got = 0;
        // After an error the document is dropped whatever the parser would say, so the bytes
        // of this chunk are not parsed.
        if (!file.read(chunk, chunkSize, got)) {
            starved = file.outOfMemory();
            readFailed = !starved;
            break;
        }
        isFinal = got < static_cast<std::size_t>(chunkSize);
        errorLine = 0;  // stays 0 when the failure carries no line
        accepted = parser.parse(chunk, static_cast<int>(got), isFinal, errorText, &errorLine);
    } while (!isFinal && accepted);
    // Bytes of a damaged stream may reach the parser before the stream's check fails: the rest
    // is read, so that a damaged file is reported as one and not blamed on its bytes.
    if (!accepted && file.compressed() && !file.drain(chunk, chunkSize)) {
        starved = file.outOfMemory();
        readFailed = !starved;
    }
    if (starved) {
        delete[] errorText;
        delete document;
        slots[slot] = nullptr;
        return false;
    }

    // A kept document that lost a child or a piece of text would be searched as if whole.
    const bool kept = !readFailed && accepted;
    const bool lostData = kept && document->droppedData();

    if (readFailed) {
        // The disk failed or the compressed stream is damaged, not the document: say so instead
        // of blaming its bytes.
        std::fprintf(messages, "Failed to read file %s\n\terror: %s\n", path, file.reason());
    } else if (!accepted) {
        // Without a text the parser could not get memory for its own parser or for the message.
        std::fprintf(messages, "Failed to parse file %s\n\tline: %d\n\terror: %s\n", path,
                     errorLine,
                     errorText != nullptr ? errorText : XmlStreamParser::outOfMemoryMessage());
    }
    if (!kept) {
        delete document;
        slots[slot] = nullptr;
    }
    delete[] errorText;
    return !lostData;
}
