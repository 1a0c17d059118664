// expat_floor: the loading floor. Reads each file as playsearch does (text mode, 1024-byte
// chunks) into Expat with the same twelve callbacks registered, every one of them empty.
#include <cstdio>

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

}  // namespace

int main(int argc, char** argv) {
    char chunk[1024];
    for (int i = 1; i < argc; ++i) {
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
