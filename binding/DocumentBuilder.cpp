// DocumentBuilder: three events drive the current element; the rest are ignored.
#include "binding/DocumentBuilder.h"

#include <new>

#include "binding/BoundElement.h"
#include "plays/DocumentRootElement.h"
#include "plays/PlayElement.h"

namespace {

/// Points the elements' drop flag at the builder's own for the length of one event.
class DropWatch {
public:
    explicit DropWatch(bool& flag) : outer(BoundElement::watchDrops(&flag)) {}
    ~DropWatch() { BoundElement::watchDrops(outer); }
    DropWatch(const DropWatch&) = delete;
    DropWatch& operator=(const DropWatch&) = delete;

private:
    bool* outer;
};

}  // namespace

DocumentBuilder::DocumentBuilder(std::FILE* diagnostics)
    : root(new (std::nothrow) DocumentRootElement(nullptr, diagnostics)), current(root) {}

DocumentBuilder::~DocumentBuilder() { delete root; }

PlayElement* DocumentBuilder::play() const {
    return root != nullptr ? root->singleChild() : nullptr;
}

void DocumentBuilder::startElement(const char* name, const char** /*attributes*/) {
    if (current == nullptr) return;
    const DropWatch watch(dropped);
    current = current->openChild(name);
}

// The parser has already matched every end tag with its start tag, so the name is not needed.
void DocumentBuilder::endElement(const char* /*name*/) {
    if (current == nullptr) return;
    const DropWatch watch(dropped);
    BoundElement* next = current->closeElement();
    // Only the root has no parent, and it never sees an end tag of its own in a well-formed
    // document; staying on it keeps any stray event away from a missing element.
    current = next != nullptr ? next : root;
}

void DocumentBuilder::characterData(const char* data, int length) {
    if (current == nullptr) return;
    const DropWatch watch(dropped);
    current->appendText(data, length);
}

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
