// XmlEventHandler: the twelve events of an XML document, as the stream parser delivers them.
#ifndef PLAYSEARCH_XML_XMLEVENTHANDLER_H
#define PLAYSEARCH_XML_XMLEVENTHANDLER_H

/// Receives the events of one document while XmlStreamParser parses it.
///
/// Every argument belongs to the parser library and is valid only during the call: an
/// implementation that keeps any of it copies it. Texts are zero-terminated UTF-8, whatever the
/// document's own encoding, and null where the library has none (a missing base or public id).
/// Byte runs are not zero-terminated; their length is a signed count of bytes.
///
/// Events arrive synchronously inside XmlStreamParser::parse, in document order. A handler cannot
/// stop the parse or make it fail.
///
/// The interface has no virtual destructor on purpose: an implementation is never destroyed
/// through it, only through its own type by its owner. The destructor is protected so that a
/// `delete` through the interface does not compile; implementations are declared `final`.
class XmlEventHandler {
public:
    /// Start tag. `attributes` is name, value, name, value, ... ended by a null pointer.
    virtual void startElement(const char* name, const char** attributes) = 0;
    /// End tag; an empty-element tag yields startElement and then at once endElement.
    virtual void endElement(const char* name) = 0;
    /// A piece of character data; one run of text may come in several pieces.
    virtual void characterData(const char* data, int length) = 0;
    virtual void processingInstruction(const char* target, const char* data) = 0;
    virtual void comment(const char* text) = 0;
    virtual void startCdataSection() = 0;
    virtual void endCdataSection() = 0;
    /// Markup no other event receives (declarations, white space outside the top element, and
    /// unexpanded entity references when the stream parser does not expand them).
    virtual void defaultData(const char* data, int length) = 0;
    virtual void unparsedEntityDecl(const char* entityName, const char* base, const char* systemId,
                                    const char* publicId, const char* notationName) = 0;
    virtual void notationDecl(const char* notationName, const char* base, const char* systemId,
                              const char* publicId) = 0;
    /// A namespace declaration begins or ends its scope. Expat reports these only with
    /// namespace processing, which the stream parser leaves off, so they do not come today;
    /// the parser registers them anyway with the other ten, so that the interface is the whole
    /// event set and a parser made with namespace processing would need no other change.
    virtual void startNamespaceDecl(const char* prefix, const char* uri) = 0;
    virtual void endNamespaceDecl(const char* prefix) = 0;

protected:
    XmlEventHandler() = default;
    XmlEventHandler(const XmlEventHandler&) = default;
    XmlEventHandler& operator=(const XmlEventHandler&) = default;
    ~XmlEventHandler() = default;
};

#endif
