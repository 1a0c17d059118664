// BoundElement: binding, skipping, text gathering and binding warnings.
#include "binding/BoundElement.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "binding/TextRoom.h"

namespace {

const char* orPlaceholder(const char* name) { return name != nullptr ? name : "?"; }

// Whole names, byte for byte, as strcmp would: tag names are a few bytes long, and the call into
// the C library cost more than the comparing at every start tag.
bool sameName(const char* name, const char* expected) {
    while (*name == *expected) {
        if (*name == '\0') return true;
        ++name;
        ++expected;
    }
    return false;
}

// The storage hands out blocks in steps of 8 bytes, so a text's room is rounded up to that.
std::uint32_t roomFor(std::uint32_t needed) {
    return needed > UINT32_MAX - 7 ? needed : (needed + 7) & ~static_cast<std::uint32_t>(7);
}

constexpr std::size_t slotSize = sizeof(void*);  // one child pointer

// Skip depths saturate here rather than wrap; half a billion open tags are beyond any parser's
// memory.
constexpr std::uint32_t deepestSkip = (1u << 29) - 1;

// The room of a child array with `used` slots, derived from the count so that the element needs
// no capacity field: 2, 3, 4, 6, 8, 12, 16, 24 ... slots (powers of two and one and a half times
// them), each step a third or a half more. Asked at every child, so without a loop.
std::size_t slotCapacity(std::size_t used) {
    if (used <= 2) return 2;
    const std::size_t below = used - 1;
    // The highest power of two that is less than `used`.
    const std::size_t power = std::size_t{1} << (sizeof(unsigned long long) * CHAR_BIT - 1 -
                                                 static_cast<unsigned>(__builtin_clzll(below)));
    return used <= power + power / 2 ? power + power / 2 : 2 * power;
}

}  // namespace

// The layout the memory figures rest on (see the fields and doc/performance.md).
static_assert(sizeof(void*) != 8 || sizeof(BoundElement) == 56, "an element grew");

BoundElement::~BoundElement() {
    if (children != nullptr) {
        for (std::int32_t i = 1; i <= repeatedElementCount; ++i) destroy(children[i]);
        destroy(children[0]);
        context->storage().release(
            children, slotCapacity(1 + static_cast<std::size_t>(repeatedElementCount)) * slotSize);
    }
    releaseText();
}

void BoundElement::destroy(BoundElement* element) {
    if (element == nullptr) return;
    // Every element type has the base's size (see createChild), so the base's size is the block's.
    DocumentStorage& storage = element->context->storage();
    element->~BoundElement();
    storage.release(element, sizeof(BoundElement));
}

void BoundElement::releaseText() {
    if (textBytes == nullptr) return;
    if (textInLineRegion != 0) {
        context->storage().releaseLineText(textBytes, textCapacity);
    } else {
        context->storage().release(textBytes, textCapacity);
    }
}

BoundElement* BoundElement::createSingleChild() { return nullptr; }

BoundElement* BoundElement::createRepeatedChild() { return nullptr; }

BoundElement* BoundElement::openChild(const char* name) {
    if (skipping()) {
        if (skipDepth < deepestSkip) ++skipDepth;
        return this;
    }
    // Repeated first: a name that matched both child types makes a repeated child.
    if (isRepeatedChildName(name)) {
        BoundElement* child = createRepeatedChild();
        if (child == nullptr || repeatedElementCount == INT32_MAX - 1 ||
            !reserveChildSlots(repeatedElementCount + 2)) {
            destroy(child);
            context->noteDrop();
            skipDepth = 1;
            return this;
        }
        ++repeatedElementCount;
        children[repeatedElementCount] = child;
        return child;
    }
    if (isSingleChildName(name)) {
        // Created before the old one goes, so that exhausted memory keeps the earlier instance.
        BoundElement* child = createSingleChild();
        if (child == nullptr || !reserveChildSlots(1)) {
            destroy(child);
            context->noteDrop();
            skipDepth = 1;
            return this;
        }
        if (children[0] != nullptr) {
            warnAboutSingleChild("duplicate", ", ignoring previous instance.");
            destroy(children[0]);
        }
        children[0] = child;
        return child;
    }
    skipDepth = 1;
    return this;
}

BoundElement* BoundElement::closeElement() {
    if (skipping()) {
        // The end tag that ends skip mode belongs to the skipped child: it adds nothing here.
        --skipDepth;
        return this;
    }
    terminateText();
    shrinkText();
    if (singleChild() == nullptr && singleChildName() != nullptr) {
        warnAboutSingleChild("no", " (was expecting one instance).");
    }
    return parent;
}

void BoundElement::appendText(const char* data, std::int32_t length) {
    if (skipping() || length < 0 || dropsText()) return;
    const std::uint32_t size = static_cast<std::uint32_t>(length);
    // Room is never less than the text, so this cannot wrap. Most pieces fit where they go, and
    // need no growth: only a piece without room for itself and the closing zero byte does.
    if (size >= textCapacity - textLength) {
        // Room for the bytes and the closing zero byte, without wrapping the 32-bit count.
        if (size > UINT32_MAX - 1 - textLength || !reserveText(textLength + size + 1)) {
            if (size > 0) context->noteDrop();
            return;
        }
    }
    // Many pieces are the one line feed between two children.
    if (size == 1) {
        textBytes[textLength] = *data;
    } else if (size > 0) {
        std::memcpy(textBytes + textLength, data, size);
    }
    textLength += size;
    textBytes[textLength] = '\0';
}

void BoundElement::chooseTextKept() {
    textChoiceMade = 1;
    if (context->containerTextKept()) return;
    textDropped = singleChildName() != nullptr || repeatedChildName() != nullptr ? 1 : 0;
}

void BoundElement::terminateText() {
    // Until the close the zero byte is already in place and the room is there, so this reserves
    // nothing; only a second close of the same element grows the text here.
    if (textLength == UINT32_MAX || !reserveText(textLength + 1)) {
        // Without even that byte an empty text stays none, which reads as no text at all.
        if (textBytes == nullptr) context->noteDrop();
        return;
    }
    textBytes[textLength] = '\0';
    ++textLength;
}

char* BoundElement::resizeText(std::uint32_t room, std::uint32_t keep) {
    DocumentStorage& storage = context->storage();
    if (textInLineRegion != 0) return storage.resizeLineText(textBytes, textCapacity, room, keep);
    return static_cast<char*>(storage.resize(textBytes, textCapacity, room, keep));
}

bool BoundElement::reserveText(std::uint32_t needed) {
    if (needed <= textCapacity) return true;
    // The zero byte after the text is there too, except in an exact block after the close.
    const std::uint32_t keep =
        textBytes == nullptr ? 0 : (textLength < textCapacity ? textLength + 1 : textLength);
    // Geometric growth keeps appends amortised constant. The first room is exact (a block of its
    // own to the storage's step), which fits the common element whose text arrives in one piece:
    // a line text then never grows and never shrinks. The bare zero byte of an element closed
    // without text takes one byte: empty elements are common.
    const std::uint32_t exact = textInLineRegion != 0 || needed == 1 ? needed : roomFor(needed);
    std::uint32_t room = grownTextRoom(textCapacity, exact, textInLineRegion != 0);
    char* grown = resizeText(room, keep);
    if (grown == nullptr && room > needed) {
        room = needed;
        grown = resizeText(room, keep);
    }
    if (grown == nullptr) return false;
    textBytes = grown;
    textCapacity = room;
    return true;
}

void BoundElement::shrinkText() {
    // A closed element never grows again, so its text can be held at its exact size; the child
    // array keeps its room, which its count describes. If the smaller block cannot be had, the
    // larger one simply stays. A line text shrinks where it stands, so the next one follows it;
    // a block of its own only where that frees one of the storage's steps.
    if (textBytes == nullptr) return;
    const bool spare = textInLineRegion != 0 ? textCapacity != textLength
                                             : roomFor(textCapacity) > roomFor(textLength);
    if (!spare) return;
    char* exact = resizeText(textLength, textLength);
    if (exact == nullptr) return;
    textBytes = exact;
    textCapacity = textLength;
}

bool BoundElement::reserveChildSlots(std::int32_t slots) {
    const std::size_t used =
        children != nullptr ? 1 + static_cast<std::size_t>(repeatedElementCount) : 0;
    const std::size_t wanted = static_cast<std::size_t>(slots);
    const std::size_t room = children != nullptr ? slotCapacity(used) : 0;
    if (children != nullptr && wanted <= room) return true;
    const std::size_t capacity = slotCapacity(wanted);
    auto* grown = static_cast<BoundElement**>(
        context->storage().resize(children, room * slotSize, capacity * slotSize, used * slotSize));
    if (grown == nullptr) return false;
    if (used == 0) grown[0] = nullptr;  // no single child yet; slots past the count are never read
    children = grown;
    return true;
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
    for (const BoundElement* ancestor = parent; ancestor != nullptr && ancestor->parent != nullptr;
         ancestor = ancestor->parent) {
        std::fprintf(diagnostics, "%s = ", ancestor->elementName());
        const BoundElement* single = ancestor->singleChild();
        if (single != nullptr && single->textBytes != nullptr) {
            std::fputs(single->textBytes, diagnostics);
        } else {
            std::fputs("?", diagnostics);
        }
        std::fputs("\n", diagnostics);
    }
}
