// IgnoringHandler: an event handler that ignores every event, for handlers that need a few.
#ifndef PLAYSEARCH_TESTS_SUPPORT_IGNORINGHANDLER_H
#define PLAYSEARCH_TESTS_SUPPORT_IGNORINGHANDLER_H

#include "xml/XmlEventHandler.h"

/// Every one of the twelve events ignored; a derived handler overrides what it needs.
class IgnoringHandler : public XmlEventHandler {
public:
    void startElement(const char*, const char**) override {}
    void endElement(const char*) override {}
    void characterData(const char*, int) override {}
    void processingInstruction(const char*, const char*) override {}
    void comment(const char*) override {}
    void startCdataSection() override {}
    void endCdataSection() override {}
    void defaultData(const char*, int) override {}
    void unparsedEntityDecl(const char*, const char*, const char*, const char*,
                            const char*) override {}
    void notationDecl(const char*, const char*, const char*, const char*) override {}
    void startNamespaceDecl(const char*, const char*) override {}
    void endNamespaceDecl(const char*) override {}

protected:
    ~IgnoringHandler() = default;
};

#endif
