// XmlStreamParser: drives one Expat parser over a document that arrives in chunks.
#ifndef PLAYSEARCH_XML_XMLSTREAMPARSER_H
#define PLAYSEARCH_XML_XMLSTREAMPARSER_H

class XmlEventHandler;

// The library's own handle type, declared here so that users of this header need no Expat headers.
typedef struct XML_ParserStruct* XML_Parser;

/// Feeds a document, chunk by chunk, to Expat and forwards every library callback, unchanged, to
/// one XmlEventHandler.
///
/// Owns its library parser, which exists from the first chunk of a document until its final chunk
/// has been parsed. Does not own the handler, and never touches it outside `parse`, so the handler
/// may be destroyed before the stream parser.
class XmlStreamParser {
public:
    /// `handler` may be none: the document is then parsed and checked, and no event is delivered.
    /// With `expandDefaults` set, references to internal entities are expanded into the events;
    /// without it they reach `defaultData` as written.
    XmlStreamParser(XmlEventHandler* handler, bool expandDefaults);
    /// Frees a library parser still under way; calls nothing on the handler.
    ~XmlStreamParser();

    XmlStreamParser(const XmlStreamParser&) = delete;
    XmlStreamParser& operator=(const XmlStreamParser&) = delete;

    /// Parses one chunk of the document under way, or of a new one if the last call was final.
    ///
    /// `data` is read only during the call; `length` may be 0. After the call with `isFinal` set
    /// the document is over and the next call begins a new one.
    ///
    /// `errorText` is required: on entry none or a text handed out by an earlier call, which is
    /// released here with `delete[]` first thing, whatever the outcome. On return it is none, or
    /// after a failure the library's message as a new heap array owned by the caller (release it
    /// with `delete[]`, or hand it back to the next call). It stays none when the library parser
    /// cannot be created, when the library has no message, or when the copy cannot be allocated.
    ///
    /// `errorLine` may be none; it is written only on a failure that the library reports, with
    /// the line (from 1) at which the library stopped.
    ///
    /// Returns true when the library accepted the chunk. After a failure feed no more chunks of
    /// that document.
    bool parse(const char* data, int length, bool isFinal, char*& errorText, int* errorLine);

    /// Whether the last call failed for lack of memory: the library parser could not be created,
    /// the library ran out of memory while parsing, or its message could not be copied. False
    /// after a call that was accepted or failed on the document's bytes.
    bool outOfMemory() const { return memoryFailed; }

    /// The library's text for exhausted memory, for a caller that got a failure without a message.
    static const char* outOfMemoryMessage();

    // Forwarding members: the library callbacks land here, and each forwards its event unchanged
    // to the handler, or does nothing without one.
    void startElement(const char* name, const char** attributes);
    void endElement(const char* name);
    void characterData(const char* data, int length);
    void processingInstruction(const char* target, const char* data);
    void comment(const char* text);
    void startCdataSection();
    void endCdataSection();
    void defaultData(const char* data, int length);
    void unparsedEntityDecl(const char* entityName, const char* base, const char* systemId,
                            const char* publicId, const char* notationName);
    void notationDecl(const char* notationName, const char* base, const char* systemId,
                      const char* publicId);
    void startNamespaceDecl(const char* prefix, const char* uri);
    void endNamespaceDecl(const char* prefix);

private:
    bool startDocument();

    XML_Parser parser;         ///< Owned; none while no document is under way.
    XmlEventHandler* handler;  ///< Not owned; may be none.
    bool expandDefaults;
    bool memoryFailed = false;  ///< The last call failed for lack of memory.
};

#endif
