// DocumentBuilder: three events drive the current element; the rest are ignored.
#include "plays/DocumentBuilder.h"

#include <new>

#include "binding/BoundElement.h"
#include "plays/DocumentRootElement.h"
#include "plays/PlayElement.h"

namespace {

DocumentRootElement* createRoot(DocumentContext& context) {
    void* room = context.storage().allocate(sizeof(DocumentRootElement));
    return room != nullptr ? new (room) DocumentRootElement(nullptr, &context) : nullptr;
}

}  // namespace

DocumentBuilder::DocumentBuilder(std::FILE* diagnostics) : DocumentBuilder(diagnostics, nullptr) {}

DocumentBuilder::DocumentBuilder(std::FILE* diagnostics, ChunkSource* chunks)
    : storage(chunks), context(storage, diagnostics), root(createRoot(context)), current(root) {}

DocumentBuilder::~DocumentBuilder() {
    // Pooled, every block of the tree (elements, child arrays, texts, large blocks) belongs to the
    // storage, and no element type owns anything outside it, so the storage's destructor gives the
    // whole tree back at once: visiting half a million elements only to return their blocks to
    // chunks about to go is the larger part of a teardown. On the general heap each block is its
    // own, and the tree goes element by element, so that memory checkers still see every element
    // release what it owns.
    if (!storage.pooled()) {
        // Side elements find their context through their parents: they go first.
        context.releaseSideElements();
        BoundElement::destroy(root);
    }
    delete mapper;
}

PlayElement* DocumentBuilder::play() const {
    return root != nullptr ? root->singleChild() : nullptr;
}

void DocumentBuilder::startElement(const char* name, const char** attributes) {
    if (mapper != nullptr) {
        mapper->startElement(name, attributes);
    } else if (topElementSeen) {
        openElement(name);
    } else {
        startDocument(name, attributes);
    }
}

void DocumentBuilder::startDocument(const char* name, const char** attributes) {
    topElementSeen = true;
    topName = name;
    const Vocabulary* vocabulary = Vocabulary::ofTopElement(name, attributes);
    if (vocabulary == nullptr || !vocabulary->mapped() || root == nullptr) {
        openElement(name);
        return;
    }
    // The binding's warnings speak of the play vocabulary's own elements (a TITLE missing from an
    // ACT), which a mapped document does not have: its acts, scenes and speakers may be absent
    // by its rules, so the tree it is mapped into keeps silent.
    context.setDiagnostics(nullptr);
    mapper = new (std::nothrow) VocabularyMapper(*vocabulary, *this, context.allTextBound());
    if (mapper == nullptr) {
        // Without the mapping nothing of the document binds, and the tree says so.
        context.noteDrop();
        openElement(name);
        return;
    }
    mapper->startElement(name, attributes);
}

// The parser has already matched every end tag with its start tag, so the name is not needed.
void DocumentBuilder::endElement(const char* /*name*/) {
    if (mapper != nullptr) {
        mapper->endElement();
    } else {
        closeElement();
    }
}

void DocumentBuilder::characterData(const char* data, int length) {
    if (mapper != nullptr) {
        mapper->characterData(data, length);
    } else {
        appendText(data, length);
    }
}

void DocumentBuilder::openElement(const char* name) {
    if (current != nullptr) current = current->openChild(name);
}

void DocumentBuilder::closeElement() {
    if (current == nullptr) return;
    BoundElement* next = current->closeElement();
    // Only the root has no parent, and it never sees an end tag of its own in a well-formed
    // document; staying on it keeps any stray event away from a missing element.
    current = next != nullptr ? next : root;
}

void DocumentBuilder::appendText(const char* data, std::int32_t length) {
    if (current != nullptr) current->appendText(data, length);
}

void DocumentBuilder::noteDrop() { context.noteDrop(); }

void DocumentBuilder::processingInstruction(const char*, const char*) {}
void DocumentBuilder::comment(const char*) {}
void DocumentBuilder::startCdataSection() {}
void DocumentBuilder::endCdataSection() {}
void DocumentBuilder::defaultData(const char*, int) {}
void DocumentBuilder::unparsedEntityDecl(const char*, const char*, const char*, const char*,
                                         const char*) {}
void DocumentBuilder::notationDecl(const char*, const char*, const char*, const char*) {}
void DocumentBuilder::startNamespaceDecl(const char*, const char*) {}
void DocumentBuilder::endNamespaceDecl(const char*) {}
