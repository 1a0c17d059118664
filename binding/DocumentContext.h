// DocumentContext: what every element of one document shares.
#ifndef PLAYSEARCH_BINDING_DOCUMENTCONTEXT_H
#define PLAYSEARCH_BINDING_DOCUMENTCONTEXT_H

#include <cstdint>
#include <cstdio>

#include "binding/DocumentStorage.h"

class BoundElement;

/// The storage that a document's elements, child arrays and texts come from, the stream their
/// binding warnings go to, and whether the tree lost anything on the way. Every element of a tree
/// refers to the one context of its document, so that none of these costs an element more than
/// one pointer. Owns neither the storage nor the stream; outlives every element that refers to it.
class DocumentContext {
public:
    /// An element bound beside the tree (BoundElement::createSideChild), with the element whose
    /// start tag it stood in (its parent) and how many repeated children that element had then.
    struct SideElement {
        BoundElement* element;
        std::int32_t position;
    };

    /// `diagnostics` none is silent.
    DocumentContext(DocumentStorage& storage, std::FILE* diagnostics)
        : blocks(&storage), stream(diagnostics) {}
    /// Releases the side elements (releaseSideElements).
    ~DocumentContext() { releaseSideElements(); }

    DocumentContext(const DocumentContext&) = delete;
    DocumentContext& operator=(const DocumentContext&) = delete;

    /// The context of elements made without a document: silent, on the general heap. Such
    /// elements share it, and with it one lost-data flag.
    static DocumentContext& standalone();

    DocumentStorage& storage() const { return *blocks; }
    std::FILE* diagnostics() const { return stream; }
    /// Where the warnings go from now on; none is silent (for a stream about to be closed).
    void setDiagnostics(std::FILE* diagnostics) { stream = diagnostics; }

    /// Whether the element types bind every text of the document they know of, not only what
    /// the default tree holds (they ask it in createSideChild). Off unless turned on; meant to be
    /// set before the first start tag.
    void bindAllText(bool all) { allText = all; }
    bool allTextBound() const { return allText; }

    /// Keeps `element`, made by `element`'s parent for a start tag it holds no child for, as the
    /// next side element, owned from now on by the context; false when memory is out (the
    /// caller still owns it then).
    bool keepSideElement(BoundElement* element, std::int32_t position);
    /// Destroys the side elements, the last first, and gives their table back (on pooled storage
    /// the storage takes them back with the rest at once). An element finds its context through
    /// its parent, so the tree they stand beside must still be there: its owner calls this before
    /// it destroys the tree.
    void releaseSideElements();
    /// The side elements in the order of their start tags.
    const SideElement* sideElements() const { return sides; }
    std::int32_t sideCount() const { return sidesUsed; }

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
    bool allText = false;
    SideElement* sides = nullptr;  ///< Owned with the elements, in the storage.
    std::int32_t sidesUsed = 0;
    std::int32_t sidesRoom = 0;
    bool containerText = true;
};

#endif
