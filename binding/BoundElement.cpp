// BoundElement: binding, skipping, text gathering and binding warnings.
#include "binding/BoundElement.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "binding/ChildSlots.h"
#include "binding/TextRoom.h"

namespace {

const char* orPlaceholder(const char* name) { return name != nullptr ? name : "?"; }

// A condition that binding a well-formed play seldom meets: its branch is laid out of the way.
inline bool seldom(bool condition) {
    return __builtin_expect(static_cast<long>(condition), 0L) != 0;
}

// Whole names, byte for byte, as strcmp would: tag names are a few bytes long, and the call into
// the C library cost more than the comparing at every start tag.
bool sameName(const char* name, const char* expected) {
    for (std::size_t i = 0;; ++i) {
        const char byte = name[i];
        if (byte != expected[i]) return false;
        if (byte == '\0') return true;
    }
}

constexpr std::size_t slotSize = sizeof(void*);  // one word: a child pointer, or a word before them

// Skip depths saturate here rather than wrap: 16 million open tags would take the parser
// gigabytes of its own.
constexpr std::uint32_t deepestSkip = (1u << 24) - 1;

}  // namespace

// The layout the memory figures rest on (see the fields and doc/performance.md).
static_assert(sizeof(void*) != 8 || sizeof(BoundElement) == 32, "an element grew");
static_assert(largestCutArray == DocumentStorage::largestPooledBlock, "cut where it stands");

BoundElement::~BoundElement() {
    BoundElement** children = childSlots();
    if (children != nullptr) {
        const std::int32_t count = childCount();
        for (std::int32_t i = 1; i <= count; ++i) destroy(children[i]);
        destroy(children[0]);
    }
    releaseText();
    if (children != nullptr) {
        const bool withText = textDropped == 0;
        documentContext().storage().release(
            children - headerSlots(), childArrayBytes(1 + static_cast<std::size_t>(childCount()),
                                                      withText, childrenGrowing == 0));
    }
}

void BoundElement::destroy(BoundElement* element) {
    while (element != nullptr) {
        // A chain of kept instances (each the single child of the one that replaced it) goes one
        // at a time, so that its length costs no stack: the earlier one is taken out first, and
        // finds its context where the later one did.
        BoundElement* earlier = nullptr;
        if (element->childrenHeld != 0 && element->keepsReplacedInstance()) {
            earlier = element->held.children[0];
            element->held.children[0] = nullptr;
            if (earlier != nullptr) {
                earlier->topOfTree = element->topOfTree;
                earlier->up = element->up;
            }
        }
        // Every element type has the base's size (see createChild), so the base's size is the
        // block's.
        DocumentStorage& storage = element->documentContext().storage();
        element->~BoundElement();
        storage.release(element, sizeof(BoundElement));
        element = earlier;
    }
}

inline std::uint32_t BoundElement::heldBytes() const {
    // Behind the text there is always a zero byte: counted once the close appended it, and
    // written after every piece before.
    if (textPointer() == nullptr) return 0;
    return textTerminated != 0 ? textLength : textLength + 1;
}

inline std::uint32_t BoundElement::textRoom() const { return roomFor(heldBytes(), textExact != 0); }

inline std::uint32_t BoundElement::roomFor(std::uint32_t bytes, bool exact) const {
    if (bytes == 0) return 0;
    const bool exactPlace = textInLineRegion != 0;
    return exact ? exactTextRoom(bytes, exactPlace) : growingTextRoom(bytes, exactPlace);
}

void BoundElement::releaseText() {
    char* text = textPointer();
    if (text == nullptr) return;
    if (textInLineRegion != 0) {
        documentContext().storage().releaseLineText(text, textRoom());
    } else {
        documentContext().storage().release(text, textRoom());
    }
}

BoundElement* BoundElement::createSingleChild() { return nullptr; }

BoundElement* BoundElement::createRepeatedChild() { return nullptr; }

BoundElement* BoundElement::createSideChild(const char* /*name*/) { return nullptr; }

BoundElement* BoundElement::openChild(const char* name) {
    if (seldom(skipping())) {
        if (skipDepth < deepestSkip) ++skipDepth;
        return this;
    }
    if (seldom(name == nullptr)) {
        skipDepth = 1;
        return this;
    }
    // Repeated first: a name that matched both child types makes a repeated child. Each child
    // name is asked once: for a type without static names each asking costs a transient instance.
    const char* repeatedName = repeatedChildName();
    if (repeatedName != nullptr && sameName(name, repeatedName)) {
        BoundElement* child = createRepeatedChild();
        // Most start tags are one more repeated child of an open array with room for it.
        if (child != nullptr && childrenHeld != 0 && childrenGrowing != 0) {
            const std::int32_t count = childCount();
            const std::size_t used = 1 + static_cast<std::size_t>(count);
            if (count < INT32_MAX - 1 && used < childSlotCapacity(used, textDropped == 0)) {
                held.children[used] = child;
                setChildCount(count + 1);
                return child;
            }
        }
        return addRepeatedChild(child);
    }
    const char* singleName = singleChildName();
    if (singleName != nullptr && sameName(name, singleName)) {
        // Created before the old one goes, so that exhausted memory keeps the earlier instance.
        BoundElement* child = createSingleChild();
        if (child == nullptr || !reserveChildSlots(1)) {
            destroy(child);
            documentContext().noteDrop();
            skipDepth = 1;
            return this;
        }
        if (held.children[0] != nullptr && !keepReplaced(child, held.children[0])) {
            warnAboutSingleChild("duplicate", ", ignoring previous instance.");
            destroy(held.children[0]);
        }
        held.children[0] = child;
        return child;
    }
    BoundElement* side = createSideChild(name);
    if (side != nullptr) {
        if (documentContext().keepSideElement(side, repeatedCount())) return side;
        destroy(side);
        documentContext().noteDrop();
    }
    skipDepth = 1;
    return this;
}

BoundElement* BoundElement::addRepeatedChild(BoundElement* child) {
    const std::int32_t count = repeatedCount();
    if (child == nullptr || count == INT32_MAX - 1 || !reserveChildSlots(count + 2)) {
        destroy(child);
        documentContext().noteDrop();
        skipDepth = 1;
        return this;
    }
    held.children[count + 1] = child;
    setChildCount(count + 1);
    return child;
}

bool BoundElement::keepReplaced(BoundElement* child, BoundElement* replaced) const {
    if (!child->keepsReplacedInstance()) return false;
    if (!child->reserveChildSlots(1)) {
        // The earlier instance is lost as a duplicate would be, and the tree says so.
        documentContext().noteDrop();
        return false;
    }
    child->held.children[0] = replaced;
    replaced->up.parent = child;
    return true;
}

BoundElement* BoundElement::closeElement() {
    if (seldom(skipping())) {
        // The end tag that ends skip mode belongs to the skipped child: it adds nothing here.
        --skipDepth;
        return this;
    }
    // Most closes find a leaf's text with its zero byte in place and room for it: they count it.
    if (childrenHeld == 0 && held.text != nullptr && textTerminated == 0) {
        ++textLength;
        textTerminated = 1;
    } else {
        terminateText();
    }
    // Up to 64 bytes the growing form is the exact one (TextRoom.h).
    if (textExact == 0) {
        if (heldBytes() <= 64) {
            textExact = 1;
        } else {
            makeTextExact();
        }
    }
    // Most elements have no children: the test here spares them the call.
    if (childrenGrowing != 0) makeChildrenExact();
    // A type whose text lies in the line region has no child types (TextPlace), so nothing to ask.
    if (singleChild() == nullptr && textInLineRegion == 0 && singleChildName() != nullptr) {
        warnAboutSingleChild("no", " (was expecting one instance).");
    }
    return parentElement();
}

namespace {

// A piece's bytes copied without the call into the C library for the short ones that most pieces
// are: two overlapping words from each end cover any length between one word and two.
inline void copyWords(char* to, const char* from, std::size_t words, std::size_t size) {
    std::uint64_t head[4];
    std::uint64_t tail[4];
    const std::size_t half = words * sizeof(std::uint64_t);
    std::memcpy(head, from, half);
    std::memcpy(tail, from + size - half, half);
    std::memcpy(to, head, half);
    std::memcpy(to + size - half, tail, half);
}

inline void copyPiece(char* to, const char* from, std::uint32_t size) {
    if (size >= 8) {
        if (size <= 16) {
            copyWords(to, from, 1, size);
        } else if (size <= 32) {
            copyWords(to, from, 2, size);
        } else if (size <= 64) {
            copyWords(to, from, 4, size);
        } else {
            std::memcpy(to, from, size);
        }
    } else if (size >= 4) {
        std::uint32_t head = 0;
        std::uint32_t tail = 0;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + size - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + size - 4, &tail, 4);
    } else if (size > 0) {
        // Many pieces are the one line feed between two children.
        to[0] = from[0];
        to[size / 2] = from[size / 2];
        to[size - 1] = from[size - 1];
    }
}

}  // namespace

void BoundElement::appendText(const char* data, std::int32_t length) {
    // Most pieces a tree without container text is given are the white space between children,
    // which an element that made its choice drops at once; textDropped is never set before.
    if (textDropped != 0 || seldom(skipping()) || length < 0) return;
    if (seldom(textChoiceMade == 0) && dropsText()) return;
    const std::uint32_t size = static_cast<std::uint32_t>(length);
    // Room is never less than the text, so this cannot wrap. Most pieces fit where they go, and
    // need no growth: only a piece without room for itself and the closing zero byte does.
    char* text = textPointer();
    if (text == nullptr || size >= roomFor(heldBytes(), textExact != 0) - textLength) {
        text = growText(size);
        if (text == nullptr) return;
    }
    copyPiece(text + textLength, data, size);
    textLength += size;
    text[textLength] = '\0';
    textTerminated = 0;
}

char* BoundElement::growText(std::uint32_t size) {
    // Room for the bytes and the closing zero byte, without wrapping the 32-bit count; the text
    // grows on in steps, closed before or not. Only a piece that does not fit comes here, so the
    // room always changes.
    if (textLength == UINT32_MAX || size > UINT32_MAX - 1 - textLength) {
        if (size > 0) documentContext().noteDrop();
        return nullptr;
    }
    char* text = textPointer();
    DocumentStorage& storage = documentContext().storage();
    char* moved = nullptr;
    if (text == nullptr && textInLineRegion != 0 && textLength == 0 && size < 64) {
        // A line's first piece, most often its only one: its bytes and the zero byte, exactly.
        moved = storage.resizeLineText(nullptr, 0, size + 1, 0);
    } else {
        const std::uint32_t bytes = text != nullptr ? heldBytes() : 0;
        const std::uint32_t room = roomFor(bytes, textExact != 0);
        const std::uint32_t grown = roomFor(textLength + size + 1, false);
        moved = textInLineRegion != 0
                    ? storage.resizeLineText(text, room, grown, bytes)
                    : static_cast<char*>(storage.resize(text, room, grown, bytes));
    }
    if (moved == nullptr) {
        if (size > 0) documentContext().noteDrop();
        return nullptr;
    }
    storeText(moved);
    textExact = 0;
    return moved;
}

void BoundElement::chooseTextKept() {
    textChoiceMade = 1;
    if (documentContext().containerTextKept()) return;
    textDropped = singleChildName() != nullptr || repeatedChildName() != nullptr ? 1 : 0;
}

void BoundElement::terminateText() {
    if (holdsCount()) {
        // No buffer: the text reads as the zero byte of the close, however often it comes.
        textTerminated = 1;
        return;
    }
    // Until the close the zero byte is already in place and the room is there, so this only
    // counts it; a text that never got a piece, or a second close, needs a byte of room.
    if (textPointer() != nullptr && textTerminated == 0) {
        ++textLength;
        textTerminated = 1;
        return;
    }
    if (textLength == UINT32_MAX || !reserveText(textLength + 1, textExact != 0)) {
        // Without even that byte an empty text stays none, which reads as no text at all.
        if (textPointer() == nullptr) documentContext().noteDrop();
        return;
    }
    textPointer()[textLength] = '\0';
    ++textLength;
    textTerminated = 1;
}

char* BoundElement::resizeText(std::uint32_t oldRoom, std::uint32_t room, std::uint32_t keep) {
    DocumentStorage& storage = documentContext().storage();
    char* text = textPointer();
    if (textInLineRegion != 0) return storage.resizeLineText(text, oldRoom, room, keep);
    return static_cast<char*>(storage.resize(text, oldRoom, room, keep));
}

bool BoundElement::reserveText(std::uint32_t needed, bool exact) {
    const std::uint32_t room = textRoom();
    if (needed <= room) return true;
    // The room takes the form that `needed` bytes will have once the caller has written them: a
    // further close's exact one, or an append's growing one.
    char* moved = resizeText(room, roomFor(needed, exact), heldBytes());
    if (moved == nullptr) return false;
    storeText(moved);
    textExact = exact ? 1 : 0;
    return true;
}

void BoundElement::makeTextExact() {
    // A closed element never grows again, so its text can be held at its exact size. If the
    // smaller block cannot be had, the larger one stays, in the growing form. Only a text of more
    // than 64 bytes has a growing form that differs; a line text then shrinks where it stands.
    if (textExact != 0) return;
    if (heldBytes() <= 64) {
        textExact = 1;  // the two forms are the same
        return;
    }
    const std::uint32_t growing = roomFor(heldBytes(), false);
    const std::uint32_t exact = roomFor(heldBytes(), true);
    if (growing != exact) {
        char* moved = resizeText(growing, exact, heldBytes());
        if (moved == nullptr) return;
        storeText(moved);
    }
    textExact = 1;
}

bool BoundElement::reserveChildSlots(std::int32_t slots) {
    BoundElement** children = childSlots();
    const std::size_t used = children != nullptr ? 1 + static_cast<std::size_t>(childCount()) : 0;
    const std::size_t wanted = static_cast<std::size_t>(slots);
    // The array's form follows from whether the element keeps its text, so that is decided
    // before the first array is made.
    if (children == nullptr && textChoiceMade == 0) chooseTextKept();
    const bool withText = textDropped == 0;
    const std::size_t room =
        children != nullptr ? childArrayRoom(used, withText, childrenGrowing == 0) : 0;
    if (children != nullptr && wanted <= room) return true;
    const std::size_t capacity = childSlotCapacity(wanted, withText);
    // The block holds its header words, then the slots; all move with it.
    const std::size_t header = headerSlots();
    void* block = children != nullptr ? static_cast<void*>(children - header) : nullptr;
    // Found once: the new block holds it too.
    DocumentContext& context = documentContext();
    void* grownBlock =
        context.storage().resize(block, (header + room) * slotSize, (header + capacity) * slotSize,
                                 (header + used) * slotSize);
    if (grownBlock == nullptr) return false;
    BoundElement** grown = static_cast<BoundElement**>(grownBlock) + header;
    childrenGrowing = 1;
    if (children == nullptr) {
        // The text moves into the block; no single child yet, and no repeated one. Slots past
        // the count are never read.
        setContextIn(grown, &context);
        if (withText) {
            setTextIn(grown, held.text);
            setCountIn(grown, 0);
        } else {
            // Only a close before the first child can have given such an element a text, and
            // that holds nothing but zero bytes: from now on its text is the close's one, and
            // its length field counts the repeated children.
            releaseText();
            textLength = 0;
        }
        grown[0] = nullptr;
        childrenHeld = 1;
    }
    held.children = grown;
    return true;
}

void BoundElement::makeChildrenExact() {
    // A closed element gets no more children, so its array can hold exactly its slots; a large
    // one keeps its room (ChildSlots.h says why). If a block of the exact size cannot be had,
    // the larger one stays, as its count describes.
    const bool withText = textDropped == 0;
    const std::size_t used = 1 + static_cast<std::size_t>(childCount());
    if (!childArrayCut(used, withText)) return;
    const std::size_t room = childSlotCapacity(used, withText);
    if (room != used) {
        const std::size_t header = headerSlots();
        DocumentStorage& storage = contextIn(held.children)->storage();
        void* block = held.children - header;
        const std::size_t bytes = (header + room) * slotSize;
        const std::size_t exactBytes = (header + used) * slotSize;
        // Cut where it stands, which copies nothing, unless the rest would have an element's size
        // and place the next element out of document order; else moved into a block of its size.
        if (bytes - exactBytes == sizeof(BoundElement) ||
            !storage.shrink(block, bytes, exactBytes)) {
            void* cut = storage.resize(block, bytes, exactBytes, exactBytes);
            if (cut == nullptr) return;
            held.children = static_cast<BoundElement**>(cut) + header;
        }
    }
    childrenGrowing = 0;
}

const char* BoundElement::childNameFromFactory(ChildKind kind) {
    BoundElement* probe = kind == ChildKind::single ? createSingleChild() : createRepeatedChild();
    if (probe == nullptr) return nullptr;
    const char* name = probe->elementName();
    destroy(probe);
    return name;
}

const char* BoundElement::singleChildName() { return childNameFromFactory(ChildKind::single); }

const char* BoundElement::repeatedChildName() { return childNameFromFactory(ChildKind::repeated); }

bool BoundElement::isChildName(ChildKind kind, const char* name) {
    if (name == nullptr) return false;
    // One lookup: for a type without static names each lookup costs a transient instance.
    const char* expected = kind == ChildKind::single ? singleChildName() : repeatedChildName();
    return expected != nullptr && sameName(name, expected);
}

bool BoundElement::isSingleChildName(const char* name) {
    return isChildName(ChildKind::single, name);
}

bool BoundElement::isRepeatedChildName(const char* name) {
    return isChildName(ChildKind::repeated, name);
}

void BoundElement::warnAboutSingleChild(const char* quantity, const char* consequence) {
    std::FILE* diagnostics = diagnosticsStream();
    if (diagnostics != nullptr) {
        std::fprintf(diagnostics, "Parse warning: %s %s found in %s%s\n", quantity,
                     orPlaceholder(singleChildName()), elementName(), consequence);
    }
    printLocation();
}

void BoundElement::printLocation() const {
    std::FILE* diagnostics = diagnosticsStream();
    if (diagnostics == nullptr) return;
    std::fputs("location: \n", diagnostics);
    // Ancestors from the nearest outward, stopping below the document root.
    for (const BoundElement* ancestor = parentElement();
         ancestor != nullptr && ancestor->parentElement() != nullptr;
         ancestor = ancestor->parentElement()) {
        std::fprintf(diagnostics, "%s = ", ancestor->elementName());
        const BoundElement* single = ancestor->singleChild();
        if (single != nullptr && single->text() != nullptr) {
            std::fputs(single->text(), diagnostics);
        } else {
            std::fputs("?", diagnostics);
        }
        std::fputs("\n", diagnostics);
    }
}
