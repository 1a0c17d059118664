// BoundElement: the base of every element type of a bound document tree.
#ifndef PLAYSEARCH_BINDING_BOUNDELEMENT_H
#define PLAYSEARCH_BINDING_BOUNDELEMENT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "binding/DocumentContext.h"

/// One element of a bound document. An element type says only what its tag name is, which type
/// it expects once (its single child) and which type it collects in document order (its repeated
/// children); this base does the binding from those answers.
///
/// While it is current, an element creates and keeps its recognised children, skips every other
/// child element with its whole subtree, and gathers its own character data, which is
/// zero-terminated when the element closes.
///
/// Owns its single child, its repeated children, the array that holds them and its text buffer;
/// owns neither its parent nor its document's context. The children, the array and the text come
/// from the storage of that context and go back to it when released. On pooled storage the text
/// of an element made for line texts lies in the storage's line region, right after the line text
/// that began before; on the general heap every text is a block of its own.
///
/// An element whose type has child types keeps no character data of its own when its document's
/// context says so (DocumentContext::keepContainerText); it still ends with the zero byte of its
/// close, so that its text reads as empty. That is no loss of data: nothing reads such a text.
///
/// Exhausted memory and a count at its 32-bit limit are handled in order: a child that cannot be
/// created or counted is skipped with its subtree like an unrecognised element, and a piece of
/// text that cannot be kept is dropped. A closed element's text still ends in its zero byte, since
/// every buffer keeps room for it; only when not even that one byte could be had does the text
/// stay none. Each such loss is told to the document's context (DocumentContext::droppedData), so
/// that the owner of the tree knows it holds less than its document.
class BoundElement {
public:
    BoundElement(const BoundElement&) = delete;
    BoundElement& operator=(const BoundElement&) = delete;

    /// Destroys the repeated children in index order, then the single child, then the text.
    virtual ~BoundElement();

    /// Destroys `element` (may be none) with its subtree and gives its memory back to its
    /// context's storage: the way to destroy an element made on a document's storage. An element
    /// made with plain `new` and no context (on the general heap) may be deleted or passed here.
    static void destroy(BoundElement* element);

    /// The type's tag name: static text that outlives every instance.
    virtual const char* elementName() const = 0;
    /// A new instance of the single child type, with this element as its parent and this
    /// element's document context; none when the type has none or memory is out. Has no other
    /// effect. Owned by the caller, who gives it back with destroy (it may live in the
    /// document's storage, where plain delete would be wrong).
    virtual BoundElement* createSingleChild();
    /// The same for the repeated child type.
    virtual BoundElement* createRepeatedChild();
    /// A child for a start tag `name` that is neither the single nor the repeated child type's,
    /// held beside the tree rather than in it (DocumentContext::sideElements); none, as in the
    /// base, skips the element with its subtree. Made like the other children; `name` is read
    /// only during the call.
    virtual BoundElement* createSideChild(const char* name);
    /// Whether an instance made as a single child keeps the instance it replaces as its own
    /// single child instead of destroying it (without a duplicate warning): a chain of every
    /// instance, the last first. Asked of the new instance; the base keeps none.
    virtual bool keepsReplacedInstance() const { return false; }

    /// A start tag: returns the element that is current from now on, the new child or this
    /// element (skipping); never none. `name` is read only during the call.
    BoundElement* openChild(const char* name);
    /// An end tag: returns the element that is current from now on, the parent (none for the
    /// document root) or this element while skipping. Meant once per element, at its own end tag;
    /// a second close is not refused (a flag for it would cost every element memory): it appends
    /// one more zero byte (textSize grows by one), writes the missing warning again where one is
    /// due, and stays inside the text's buffer. An element with children that keeps no text of
    /// its own has no buffer: its text stays the one zero byte of its first close.
    BoundElement* closeElement();
    /// Appends character data to the element's own text; dropped in skip mode.
    void appendText(const char* data, std::int32_t length);

    /// The element's own text: none before the first append, else zero-terminated (also while
    /// the element is still open, so that a partly built tree is safe to read).
    const char* text() const {
        if (holdsCount()) return textTerminated != 0 ? "" : nullptr;
        return textPointer();
    }
    /// Bytes in the text, the zero byte appended at close included.
    std::uint32_t textSize() const { return holdsCount() ? textTerminated : textLength; }
    BoundElement* singleChild() const { return childrenHeld != 0 ? held.children[0] : nullptr; }
    std::int32_t repeatedCount() const { return childrenHeld != 0 ? childCount() : 0; }
    /// The repeated child at a zero-based index, or none when the index is out of range.
    BoundElement* repeatedAt(std::int32_t index) const {
        if (childrenHeld == 0 || index < 0 || index >= childCount()) return nullptr;
        return held.children[1 + index];
    }

    /// Tag names of the child types, or none without such a type. The base learns them from a
    /// transient instance made by the factory; a type that knows them statically overrides these
    /// to spare the start tag that allocation (the play types do).
    virtual const char* singleChildName();
    virtual const char* repeatedChildName();
    /// Whether `name` (may be none) is the tag name of the single or the repeated child type:
    /// whole, byte for byte, case-sensitively. Looks the child name up once.
    bool isSingleChildName(const char* name);
    bool isRepeatedChildName(const char* name);

    BoundElement* parentElement() const { return topOfTree != 0 ? nullptr : up.parent; }
    std::FILE* diagnosticsStream() const { return documentContext().diagnostics(); }
    /// The context shared by the element's document: its storage and its diagnostics stream.
    /// Held once a tree: by the element without a parent, and at the start of every child
    /// array; an element finds it in its own array, or in its parent's, which holds it.
    DocumentContext& documentContext() const {
        const BoundElement* element = this;
        for (;;) {
            if (element->topOfTree != 0) return *element->up.context;
            if (element->childrenHeld != 0) return *contextIn(element->held.children);
            // A child not yet attached (a factory's) looks one step further up.
            element = element->up.parent;
        }
    }

protected:
    /// Where an element keeps its text: a block of its own, or the line region of its storage.
    /// Only a text whose pieces all arrive before the next one begins belongs in the region: the
    /// text of an element type without child types that its parent collects in document order.
    enum class TextPlace { ownBlock, lineRegion };

    /// `parent` is none for the document root; a child shares its parent's context, so
    /// `context` serves an element without a parent, and none there means the standalone
    /// context (silent, on the general heap). Given with a parent, `context` is the parent's.
    BoundElement(BoundElement* parent, DocumentContext* context,
                 TextPlace textPlace = TextPlace::ownBlock)
        : up(),
          held(),
          textLength(0),
          skipDepth(0),
          childrenGrowing(0),
          textInLineRegion(0),
          textExact(0),
          textTerminated(0),
          textChoiceMade(0),
          textDropped(0),
          childrenHeld(0),
          topOfTree(parent == nullptr ? 1 : 0) {
        if (parent != nullptr) {
            up.parent = parent;
        } else {
            up.context = context != nullptr ? context : &DocumentContext::standalone();
        }
        if (textPlace == TextPlace::lineRegion) {
            // On the general heap a line text is a block like any other.
            // A child's factory hands in the context it found, the parent's: no need to look.
            const DocumentContext& shared =
                parent != nullptr && context != nullptr ? *context : documentContext();
            if (shared.storage().pooled()) textInLineRegion = 1;
            // Only a type without child types keeps its text there, so it keeps its text.
            textChoiceMade = 1;
        }
    }

private:
    /// Which of the two child types an operation means.
    enum class ChildKind { single, repeated };

    const char* childNameFromFactory(ChildKind kind);
    bool isChildName(ChildKind kind, const char* name);
    /// A binding warning about the single child: "duplicate" or "no" such child found here, and
    /// what follows from it; then the place.
    void warnAboutSingleChild(const char* quantity, const char* consequence);
    void printLocation() const;
    /// The words before the single child's slot: where the element keeps its text, the text and
    /// the number of repeated children; then the context, in the same place in both forms, so
    /// that finding it asks for neither (ChildSlots.h counts them too).
    std::size_t headerSlots() const { return textDropped != 0 ? 1 : 3; }
    /// Whether the number of repeated children is held in textLength: an element with children
    /// that keeps no text, whose text is at most the zero byte of its close (textTerminated).
    bool holdsCount() const { return childrenHeld != 0 && textDropped != 0; }
    std::int32_t childCount() const {
        return textDropped != 0 ? static_cast<std::int32_t>(textLength) : countIn(held.children);
    }
    void setChildCount(std::int32_t count) {
        if (textDropped != 0) {
            textLength = static_cast<std::uint32_t>(count);
        } else {
            setCountIn(held.children, count);
        }
    }
    /// The bytes of one word: of a pointer, as every word of the block is.
    static constexpr std::size_t wordSize = sizeof(void*);
    static_assert(sizeof(char*) == wordSize, "every pointer fills a word");
    static DocumentContext* contextIn(BoundElement* const* slots) {
        DocumentContext* context = nullptr;
        std::memcpy(&context, slots - 1, wordSize);
        return context;
    }
    static void setContextIn(BoundElement** slots, DocumentContext* context) {
        std::memcpy(slots - 1, &context, wordSize);
    }
    static std::int32_t countIn(BoundElement* const* slots) {
        std::int32_t count = 0;
        std::memcpy(&count, slots - 2, sizeof count);
        return count;
    }
    static void setCountIn(BoundElement** slots, std::int32_t count) {
        std::memcpy(slots - 2, &count, sizeof count);
    }
    static char* textIn(BoundElement* const* slots) {
        char* text = nullptr;
        std::memcpy(&text, slots - 3, sizeof text);
        return text;
    }
    static void setTextIn(BoundElement** slots, char* text) {
        std::memcpy(slots - 3, &text, sizeof text);
    }
    /// The child slots, or none before the first child.
    BoundElement** childSlots() const { return childrenHeld != 0 ? held.children : nullptr; }
    /// The text's bytes, or none before the first append; none also for an element with
    /// children that keeps no text (text() gives its zero byte).
    char* textPointer() const {
        if (childrenHeld == 0) return held.text;
        return textDropped == 0 ? textIn(held.children) : nullptr;
    }
    void storeText(char* text) {
        if (childrenHeld != 0) {
            setTextIn(held.children, text);
        } else {
            held.text = text;
        }
    }
    bool reserveChildSlots(std::int32_t slots);
    /// The rest of openChild's repeated child (`child` may be none): an array to make or grow, or
    /// a child that cannot be kept.
    BoundElement* addRepeatedChild(BoundElement* child);
    /// Room for `size` more bytes and the zero byte; the text's bytes, or none when the piece is
    /// dropped.
    char* growText(std::uint32_t size);
    /// Hands `replaced`, the single child that `child` replaces, to `child` where its type keeps
    /// such instances; false when it is to be destroyed instead.
    bool keepReplaced(BoundElement* child, BoundElement* replaced) const;
    /// The bytes the text's room holds: the text and the zero byte behind it.
    std::uint32_t heldBytes() const;
    /// The text's room, which follows from the bytes it holds and its form (see TextRoom.h).
    std::uint32_t textRoom() const;
    std::uint32_t roomFor(std::uint32_t bytes, bool exact) const;
    /// The text's room of `oldRoom` bytes resized to `room`, its first `keep` kept, in its own
    /// block or in the line region as the element's text place says; none when the room cannot
    /// be had.
    char* resizeText(std::uint32_t oldRoom, std::uint32_t room, std::uint32_t keep);
    /// Room for `needed` bytes, in the exact form (a further close) or the growing one.
    bool reserveText(std::uint32_t needed, bool exact);
    void terminateText();
    void makeTextExact();
    /// Cuts the open array of a closing element to its slots.
    void makeChildrenExact();
    void releaseText();
    bool skipping() const { return skipDepth != 0; }
    /// Whether the element keeps none of its character data: its type has child types and the
    /// tree keeps no such text. Decided at the first piece, so that later pieces cost one test.
    bool dropsText() {
        if (textChoiceMade == 0) chooseTextKept();
        return textDropped != 0;
    }
    void chooseTextKept();

    // Every element of a tree is one of these, so every word here is a visible share of the
    // tool's memory; the source holds the size fixed, and doc/performance.md says what it costs.
    // What only an open element needs has no field: the rooms of the text and of the child
    // array follow from their sizes.
    /// The parent, not owned; for the element without a parent, its document's context instead
    /// (topOfTree), not owned, never none.
    union Up {
        BoundElement* parent;
        DocumentContext* context;
    } up;
    /// One word for the text and the children: most elements have one of them at most (a leaf
    /// its text; in a tree that keeps no container text, an element with children those).
    union Held {
        /// Owned; none until the first append. Held here until the first child.
        char* text;
        /// Owned with its entries, from the first child on (childrenHeld). Slot 0 holds the
        /// single child (or none), slots 1 to the count the repeated children in document order.
        /// The block begins with the words before slot 0: where the element keeps its text
        /// (textDropped is decided by then), the text, moved there from `text` with the first
        /// child, and the count; then the document's context. An element that keeps no text
        /// holds the count in textLength. The room follows from the count (ChildSlots.h).
        BoundElement** children;
    } held;
    std::uint32_t textLength;
    /// 0 in binding mode; in skip mode 1 plus the start tags still open inside the skipped child.
    std::uint32_t skipDepth : 24;
    /// Whether the child array has the room to grow in that its count gives (ChildSlots.h), as
    /// while its element is open; else it holds exactly its slots, as the close leaves it.
    std::uint32_t childrenGrowing : 1;
    /// Whether the text lies in the line region of pooled storage, at its exact size.
    std::uint32_t textInLineRegion : 1;
    /// Whether the text's room has its exact form (a closed element's) or the growing one.
    std::uint32_t textExact : 1;
    /// Whether textLength counts the zero byte behind the text, as it does after the close.
    std::uint32_t textTerminated : 1;
    std::uint32_t textChoiceMade : 1;  ///< Whether textDropped has been decided.
    std::uint32_t textDropped : 1;     ///< See dropsText.
    std::uint32_t childrenHeld : 1;    ///< Whether `held` holds the children (and they the text).
    std::uint32_t topOfTree : 1;       ///< Whether `up` holds the context: no parent.
};

#endif
