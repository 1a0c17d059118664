// expat_floor: the loading floor. Reads each file as playsearch does (text mode, 1024-byte
// chunks) into Expat with the same twelve callbacks registered, every one of them empty.
//
//   expat_floor [--fresh=F] FILE...
//
// --fresh=F: after each chunk, also writes F bytes per byte of the chunk into memory the process
// has not touched before, kept to the end: the floor plus the page faults and first writes of a
// tree of that size, and no other work. F is a tree's bytes per input byte.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <expat.h>

namespace {

void XMLCALL onStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL onEnd(void*, const XML_Char*) {}
void XMLCALL onText(void*, const XML_Char*, int) {}
void XMLCALL onInstruction(void*, const XML_Char*, const XML_Char*) {}
void XMLCALL onComment(void*, const XML_Char*) {}
void XMLCALL onCdata(void*) {}
void XMLCALL onUnparsed(void*, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*,
                        const XML_Char*) {}
void XMLCALL onNotation(void*, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
}
void XMLCALL onNamespaceStart(void*, const XML_Char*, const XML_Char*) {}
void XMLCALL onNamespaceEnd(void*, const XML_Char*) {}

/// Fresh memory written in order, in blocks of 1 MB from the heap, as a tree's regions are.
class FreshMemory {
public:
    explicit FreshMemory(double perByte) : perByte(perByte) {}
    ~FreshMemory() {
        for (char* block : blocks) std::free(block);
    }
    FreshMemory(const FreshMemory&) = delete;
    FreshMemory& operator=(const FreshMemory&) = delete;

    void write(std::size_t bytesRead) {
        owed += perByte * static_cast<double>(bytesRead);
        while (owed >= 1.0) {
            if (left == 0) {
                char* block = static_cast<char*>(std::malloc(blockSize));
                if (block == nullptr) return;
                blocks.push_back(block);
                at = block;
                left = blockSize;
            }
            std::size_t size = static_cast<std::size_t>(owed);
            if (size > left) size = left;
            std::memset(at, static_cast<int>(size & 0xff), size);
            at += size;
            left -= size;
            owed -= static_cast<double>(size);
        }
    }

private:
    static constexpr std::size_t blockSize = std::size_t{1} << 20;
    double perByte;
    double owed = 0;
    std::vector<char*> blocks;
    char* at = nullptr;
    std::size_t left = 0;
};

}  // namespace

int main(int argc, char** argv) {
    char chunk[1024];
    int first = 1;
    double fresh = 0;
    if (argc > 1 && std::strncmp(argv[1], "--fresh=", 8) == 0) {
        fresh = std::strtod(argv[1] + 8, nullptr);
        first = 2;
    }
    FreshMemory memory(fresh);
    for (int i = first; i < argc; ++i) {
        std::FILE* file = std::fopen(argv[i], "r");
        if (file == nullptr) continue;
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, &chunk);
        XML_SetElementHandler(parser, onStart, onEnd);
        XML_SetCharacterDataHandler(parser, onText);
        XML_SetProcessingInstructionHandler(parser, onInstruction);
        XML_SetCommentHandler(parser, onComment);
        XML_SetCdataSectionHandler(parser, onCdata, onCdata);
        XML_SetDefaultHandlerExpand(parser, onText);
        XML_SetUnparsedEntityDeclHandler(parser, onUnparsed);
        XML_SetNotationDeclHandler(parser, onNotation);
        XML_SetNamespaceDeclHandler(parser, onNamespaceStart, onNamespaceEnd);
#ifdef PLAYSEARCH_HAVE_REPARSE_DEFERRAL
        XML_SetReparseDeferralEnabled(parser, XML_TRUE);  // as the stream parser does
#endif
        bool isFinal;
        do {
            const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
            isFinal = got < sizeof chunk;
            if (fresh > 0) memory.write(got);
            if (XML_Parse(parser, chunk, static_cast<int>(got), isFinal) == XML_STATUS_ERROR) {
                std::fprintf(stderr, "expat_floor: %s: %s\n", argv[i],
                             XML_ErrorString(XML_GetErrorCode(parser)));
                break;
            }
        } while (!isFinal);
        XML_ParserFree(parser);
        std::fclose(file);
    }
    return 0;
}
