// XmlStreamParser: Expat callbacks forwarded to an XmlEventHandler.
#include "xml/XmlStreamParser.h"

#include <climits>
#include <cstring>
#include <new>

#include <expat.h>

#include "xml/XmlEventHandler.h"

namespace {

// Each callback receives the stream parser as the library's user data and forwards to its member.

void XMLCALL onStartElement(void* userData, const XML_Char* name, const XML_Char** attributes) {
    // startDocument sets the user data to the XmlStreamParser before anything is parsed, and the
    // cast relies on exactly that type. XML_Char is handed on as char, which compiles only with an
    // Expat built for UTF-8 strings.
    if (userData == nullptr) return;
    static_cast<XmlStreamParser*>(userData)->startElement(name, attributes);
}

void XMLCALL onEndElement(void* userData, const XML_Char* name) {
    if (userData == nullptr) return;
    static_cast<XmlStreamParser*>(userData)->endElement(name);
}

void XMLCALL onCharacterData(void* userData, const XML_Char* data, int length) {
    if (userData == nullptr) return;
    static_cast<XmlStreamParser*>(userData)->characterData(data, length);
}

void XMLCALL onProcessingInstruction(void* userData, const XML_Char* target, const XML_Char* data) {
    if (userData == nullptr) return;
    static_cast<XmlStreamParser*>(userData)->processingInstruction(target, data);
}

void XMLCALL onComment(void* userData, const XML_Char* text) {
    if (userData == nullptr) return;
    static_cast<XmlStreamParser*>(userData)->comment(text);
}

void XMLCALL onStartCdataSection(void* userData) {
    if (userData == nullptr) return;
    static_cast<XmlStreamParser*>(userData)->startCdataSection();
}

void XMLCALL onEndCdataSection(void* userData) {
    if (userData == nullptr) return;
    static_cast<XmlStreamParser*>(userData)->endCdataSection();
}

void XMLCALL onDefaultData(void* userData, const XML_Char* data, int length) {
    if (userData == nullptr) return;
    static_cast<XmlStreamParser*>(userData)->defaultData(data, length);
}

void XMLCALL onUnparsedEntityDecl(void* userData, const XML_Char* entityName, const XML_Char* base,
                                  const XML_Char* systemId, const XML_Char* publicId,
                                  const XML_Char* notationName) {
    // All five arguments have the same type, so a swapped pair would compile unnoticed; their
    // order has to match the member's and that of XmlEventHandler.
    if (userData == nullptr) return;
    static_cast<XmlStreamParser*>(userData)->unparsedEntityDecl(entityName, base, systemId,
                                                                publicId, notationName);
}

void XMLCALL onNotationDecl(void* userData, const XML_Char* notationName, const XML_Char* base,
                            const XML_Char* systemId, const XML_Char* publicId) {
    if (userData == nullptr) return;
    static_cast<XmlStreamParser*>(userData)->notationDecl(notationName, base, systemId, publicId);
}

void XMLCALL onStartNamespaceDecl(void* userData, const XML_Char* prefix, const XML_Char* uri) {
    if (userData == nullptr) return;
    static_cast<XmlStreamParser*>(userData)->startNamespaceDecl(prefix, uri);
}

void XMLCALL onEndNamespaceDecl(void* userData, const XML_Char* prefix) {
    if (userData == nullptr) return;
    static_cast<XmlStreamParser*>(userData)->endNamespaceDecl(prefix);
}

}  // namespace

// No library parser is made here, since a constructor could not report the failure by a return
// value; the first call of parse makes it. The handler is kept as a bare pointer and not deleted
// by the destructor, so it must outlive the parsing.
XmlStreamParser::XmlStreamParser(XmlEventHandler* handler, bool expandDefaults)
    : parser(nullptr), handler(handler), expandDefaults(expandDefaults) {}

// Frees the parser of a document whose final piece was never given; after a final piece the
// pointer is already null.
XmlStreamParser::~XmlStreamParser() {
    if (parser != nullptr) XML_ParserFree(parser);
}

// Called by parse at the start of a document, so the handlers are set anew on each library parser.
// It returns false, with parser still null, when none could be created.
bool XmlStreamParser::startDocument() {
    // The null encoding leaves it to Expat to find the encoding from the document itself.
    parser = XML_ParserCreate(nullptr);
    if (parser == nullptr) return false;
    // The library keeps this address and hands it to every callback, so the object must not move
    // while the parser exists.
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, onStartElement, onEndElement);
    XML_SetCharacterDataHandler(parser, onCharacterData);
    XML_SetProcessingInstructionHandler(parser, onProcessingInstruction);
    XML_SetCommentHandler(parser, onComment);
    XML_SetCdataSectionHandler(parser, onStartCdataSection, onEndCdataSection);
    // Both calls set the same callback. They differ in internal entity references: the Expand form
    // leaves them expanded, while the plain one turns expansion off and sends the references to
    // onDefaultData.
    if (expandDefaults) {
        XML_SetDefaultHandlerExpand(parser, onDefaultData);
    } else {
        XML_SetDefaultHandler(parser, onDefaultData);
    }
    XML_SetUnparsedEntityDeclHandler(parser, onUnparsedEntityDecl);
    XML_SetNotationDeclHandler(parser, onNotationDecl);
    // Without namespace processing Expat reports no declarations; registered all the same, so
    // that every one of the twelve events reaches the handler the day it is turned on.
    XML_SetNamespaceDeclHandler(parser, onStartNamespaceDecl, onEndNamespaceDecl);
#ifdef PLAYSEARCH_HAVE_REPARSE_DEFERRAL
    // An unfinished token is parsed again only once enough new bytes have come, not from its
    // start with every chunk: on by default in fixed versions, asked for here all the same.
    XML_SetReparseDeferralEnabled(parser, XML_TRUE);
#endif
    return true;
}

// Takes a document in one or more pieces, with isFinal true for the last, and sends its events to
// the handler before returning. False means the piece was refused or no parser could be made;
// memoryFailed then tells lack of memory from an error in the document.
bool XmlStreamParser::parse(const char* data, int length, bool isFinal, char*& errorText,
                            int* errorLine) {
    // The old message is freed first, so errorText must be null or come from new[], as a message
    // left by an earlier call does. The new message belongs to the caller.
    delete[] errorText;
    errorText = nullptr;
    memoryFailed = false;

    // A null parser marks the start of a document: the first call, or the first one after a final
    // piece.
    if (parser == nullptr && !startDocument()) {
        memoryFailed = true;  // creating the library parser fails for lack of memory alone
        return false;
    }

    // The callbacks run inside this call. A handler must not call parse on the same object,
    // because a nested final piece would free the parser still in use here.
    const bool accepted = XML_Parse(parser, data, length, isFinal ? 1 : 0) != XML_STATUS_ERROR;
    if (!accepted) {
        // Take the details now: the final call below frees the parser that holds them.
        const XML_Error code = XML_GetErrorCode(parser);
        memoryFailed = code == XML_ERROR_NO_MEMORY;
        const XML_LChar* message = XML_ErrorString(code);
        if (message != nullptr) {
            const std::size_t size = std::strlen(message) + 1;
            // The message is copied into memory that the caller can release with delete[]. A
            // failed allocation is reported through memoryFailed, with errorText left null,
            // instead of by an exception.
            errorText = new (std::nothrow) char[size];
            if (errorText != nullptr) {
                std::memcpy(errorText, message, size);
            } else {
                memoryFailed = true;
            }
        }
        // Written only on failure, so the caller's value stays as it was after an accepted piece,
        // and also when no parser could be created.
        if (errorLine != nullptr) {
            // XML_Size is unsigned and can hold more than an int, so larger line numbers are cut
            // to INT_MAX instead of turning negative.
            const XML_Size line = XML_GetCurrentLineNumber(parser);
            *errorLine = line > static_cast<XML_Size>(INT_MAX) ? INT_MAX : static_cast<int>(line);
        }
    }

    // This runs for a refused final piece too, and the null pointer lets the next call begin a new
    // document. After a refused piece that was not final the parser stays, until a final call or
    // the destructor frees it.
    if (isFinal) {
        XML_ParserFree(parser);
        parser = nullptr;
    }
    return accepted;
}

// Gives the library's own text without allocating, for the case where memoryFailed is set and
// errorText is null.
const char* XmlStreamParser::outOfMemoryMessage() { return XML_ErrorString(XML_ERROR_NO_MEMORY); }

// As in the other forwarding methods, a null handler drops the event while the parse goes on, so a
// document can be checked for errors alone. The handler must not throw, since the exception would
// have to pass through Expat's C code.
void XmlStreamParser::startElement(const char* name, const char** attributes) {
    if (handler != nullptr) handler->startElement(name, attributes);
}

void XmlStreamParser::endElement(const char* name) {
    if (handler != nullptr) handler->endElement(name);
}

void XmlStreamParser::characterData(const char* data, int length) {
    if (handler != nullptr) handler->characterData(data, length);
}

void XmlStreamParser::processingInstruction(const char* target, const char* data) {
    if (handler != nullptr) handler->processingInstruction(target, data);
}

void XmlStreamParser::comment(const char* text) {
    if (handler != nullptr) handler->comment(text);
}

// The section's text comes through characterData, between this event and endCdataSection.
void XmlStreamParser::startCdataSection() {
    if (handler != nullptr) handler->startCdataSection();
}

void XmlStreamParser::endCdataSection() {
    if (handler != nullptr) handler->endCdataSection();
}

void XmlStreamParser::defaultData(const char* data, int length) {
    if (handler != nullptr) handler->defaultData(data, length);
}

void XmlStreamParser::unparsedEntityDecl(const char* entityName, const char* base,
                                         const char* systemId, const char* publicId,
                                         const char* notationName) {
    if (handler != nullptr)
        handler->unparsedEntityDecl(entityName, base, systemId, publicId, notationName);
}

void XmlStreamParser::notationDecl(const char* notationName, const char* base, const char* systemId,
                                   const char* publicId) {
    // The four strings share one type, so their order must be kept by hand: name, base, system id,
    // public id.
    if (handler != nullptr) handler->notationDecl(notationName, base, systemId, publicId);
}

void XmlStreamParser::startNamespaceDecl(const char* prefix, const char* uri) {
    if (handler != nullptr) handler->startNamespaceDecl(prefix, uri);
}

void XmlStreamParser::endNamespaceDecl(const char* prefix) {
    if (handler != nullptr) handler->endNamespaceDecl(prefix);
}
