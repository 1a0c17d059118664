// DocumentContext: what every element of one document shares.
#ifndef PLAYSEARCH_BINDING_DOCUMENTCONTEXT_H
#define PLAYSEARCH_BINDING_DOCUMENTCONTEXT_H

#include <cstdio>

#include "binding/DocumentStorage.h"

/// The storage that a document's elements, child arrays and texts come from, the stream their
/// binding warnings go to, and whether the tree lost anything on the way. Every element of a tree
/// refers to the one context of its document, so that none of these costs an element more than
/// one pointer. Owns neither the storage nor the stream; outlives every element that refers to it.
class DocumentContext {
public:
    /// `diagnostics` none is silent.
    DocumentContext(DocumentStorage& storage, std::FILE* diagnostics)
        : blocks(&storage), stream(diagnostics) {}

    /// The context of elements made without a document: silent, on the general heap. Such
    /// elements share it, and with it one lost-data flag.
    static DocumentContext& standalone();

    DocumentStorage& storage() const { return *blocks; }
    std::FILE* diagnostics() const { return stream; }
    /// Where the warnings go from now on; none is silent (for a stream about to be closed).
    void setDiagnostics(std::FILE* diagnostics) { stream = diagnostics; }

    /// Whether an element whose type has child types keeps its own character data (the white
    /// space between its children, in most documents). Kept unless turned off; no reader of a
    /// play needs it, and it can be most of a document's text. Meant to be set before the first
    /// element of the tree receives any; an element that has had text keeps its choice.
    void keepContainerText(bool keep) { containerText = keep; }
    bool containerTextKept() const { return containerText; }

    /// An element dropped a child or a piece of text (exhausted memory or a count at its limit).
    void noteDrop() { dropped = true; }
    /// True once any element of the tree has dropped something: it holds less than the document.
    bool droppedData() const { return dropped; }

private:
    DocumentStorage* blocks;
    std::FILE* stream;
    bool dropped = false;
    bool containerText = true;
};

#endif
