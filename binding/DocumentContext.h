// DocumentContext: what every element of one document shares.
#ifndef PLAYSEARCH_BINDING_DOCUMENTCONTEXT_H
#define PLAYSEARCH_BINDING_DOCUMENTCONTEXT_H

#include <cstdio>

#include "binding/DocumentStorage.h"

/// The storage that a document's elements, child arrays and texts come from, and the stream
/// their binding warnings go to. Every element of a tree refers to the one context of its
/// document, so that neither costs an element more than one pointer. Owns neither; outlives
/// every element that refers to it.
class DocumentContext {
public:
    /// `diagnostics` none is silent.
    DocumentContext(DocumentStorage& storage, std::FILE* diagnostics)
        : blocks(&storage), stream(diagnostics) {}

    /// The context of elements made without a document: silent, on the general heap.
    static DocumentContext& standalone();

    DocumentStorage& storage() const { return *blocks; }
    std::FILE* diagnostics() const { return stream; }

private:
    DocumentStorage* blocks;
    std::FILE* stream;
};

#endif
