// BoundElement: binding, skipping, text gathering and binding warnings.
#include "binding/BoundElement.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

const char* orPlaceholder(const char* name) { return name != nullptr ? name : "?"; }

// The smallest block worth asking for: a general-purpose allocator hands out no less anyway, and
// the white space between children, which arrives in many short pieces, then grows in place.
constexpr std::uint32_t smallestTextBlock = 24;

// The block size an allocator of the usual kind really uses for a request: a word of header, in
// steps of 16 bytes, at least 32. Spare room is given back at the close only when that changes.
std::size_t allocatedSize(std::size_t request) {
    const std::size_t rounded = (request + 8 + 15) & ~static_cast<std::size_t>(15);
    return rounded < 32 ? 32 : rounded;
}

}  // namespace

BoundElement::BoundElement(BoundElement* parent, std::FILE* diagnostics)
    : parent(parent),
      children(nullptr),
      textBytes(nullptr),
      diagnostics(diagnostics),
      repeatedElementCount(0),
      textLength(0),
      textCapacity(0),
      skipDepth(0) {}

BoundElement::~BoundElement() {
    if (children != nullptr) {
        for (std::int32_t i = 1; i <= repeatedElementCount; ++i) delete children[i];
        delete children[0];
        delete[] children;
    }
    delete[] textBytes;
}

BoundElement* BoundElement::createSingleChild() { return nullptr; }

BoundElement* BoundElement::createRepeatedChild() { return nullptr; }

BoundElement* BoundElement::openChild(const char* name) {
    if (skipping()) {
        // Saturates rather than wraps; four billion open tags are beyond any parser's memory.
        if (skipDepth < UINT32_MAX) ++skipDepth;
        return this;
    }
    // Repeated first: a name that matched both child types makes a repeated child.
    if (isRepeatedChildName(name)) {
        BoundElement* child = createRepeatedChild();
        if (child == nullptr || repeatedElementCount == INT32_MAX - 1 ||
            !reserveChildSlots(repeatedElementCount + 2)) {
            delete child;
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
            delete child;
            skipDepth = 1;
            return this;
        }
        if (children[0] != nullptr) {
            warnDuplicateSingleChild();
            delete children[0];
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
    if (singleChild() == nullptr && singleChildName() != nullptr) warnMissingSingleChild();
    return parent;
}

void BoundElement::appendText(const char* data, std::int32_t length) {
    if (skipping() || length < 0) return;
    const std::uint32_t size = static_cast<std::uint32_t>(length);
    // Room for the bytes and the closing zero byte, without wrapping the 32-bit count.
    if (size > UINT32_MAX - 1 - textLength) return;
    if (!reserveText(textLength + size + 1)) return;
    if (size > 0) std::memcpy(textBytes + textLength, data, size);
    textLength += size;
    textBytes[textLength] = '\0';
}

void BoundElement::terminateText() {
    // Until the close the zero byte is already in place and the room is there, so this reserves
    // nothing; only a second close of the same element grows the text here.
    if (textLength == UINT32_MAX || !reserveText(textLength + 1)) return;
    textBytes[textLength] = '\0';
    ++textLength;
}

bool BoundElement::reserveText(std::uint32_t needed) {
    if (needed <= textCapacity) return true;
    // Geometric growth keeps appends amortised constant; the first block is exact (but for the
    // smallest), which fits the common element whose text arrives in one piece.
    std::uint32_t capacity = smallestTextBlock;
    if (textCapacity > 0) capacity = textCapacity > UINT32_MAX / 2 ? UINT32_MAX : textCapacity * 2;
    if (capacity < needed) capacity = needed;
    char* grown = new (std::nothrow) char[capacity];
    if (grown == nullptr && capacity > needed) {
        capacity = needed;
        grown = new (std::nothrow) char[capacity];
    }
    if (grown == nullptr) return false;
    // The zero byte after the text is there too, except in an exact block after the close.
    if (textBytes != nullptr) {
        std::memcpy(grown, textBytes, textLength < textCapacity ? textLength + 1 : textLength);
    }
    delete[] textBytes;
    textBytes = grown;
    textCapacity = capacity;
    return true;
}

void BoundElement::shrinkText() {
    // A closed element never grows again, so its text can be held at its exact size; the child
    // array keeps its room, which its count describes. If the smaller block cannot be had, the
    // larger one simply stays.
    if (textBytes == nullptr || allocatedSize(textCapacity) <= allocatedSize(textLength)) return;
    char* exact = new (std::nothrow) char[textLength];
    if (exact == nullptr) return;
    std::memcpy(exact, textBytes, textLength);
    delete[] textBytes;
    textBytes = exact;
    textCapacity = textLength;
}

namespace {

// The room of a child array with `used` slots, derived from the count so that the element needs
// no capacity field. The sizes fill the allocator's blocks exactly (2k - 1 pointers beside a
// word of header in a block of 16k bytes) and grow by at least a third each time.
std::size_t slotCapacity(std::size_t used) {
    std::size_t k = 2;
    while (2 * k - 1 < used) k = k < 4 ? k + 1 : k + k / 2;
    return 2 * k - 1;
}

}  // namespace

bool BoundElement::reserveChildSlots(std::int32_t slots) {
    const std::size_t used =
        children != nullptr ? 1 + static_cast<std::size_t>(repeatedElementCount) : 0;
    const std::size_t wanted = static_cast<std::size_t>(slots);
    if (children != nullptr && wanted <= slotCapacity(used)) return true;
    const std::size_t capacity = slotCapacity(wanted);
    BoundElement** grown = new (std::nothrow) BoundElement*[capacity];
    if (grown == nullptr) return false;
    for (std::size_t i = 0; i < used; ++i) grown[i] = children[i];
    if (used == 0) grown[0] = nullptr;  // no single child yet; slots past the count are never read
    delete[] children;
    children = grown;
    return true;
}

const char* BoundElement::childNameFromFactory(ChildKind kind) {
    BoundElement* probe = kind == ChildKind::single ? createSingleChild() : createRepeatedChild();
    if (probe == nullptr) return nullptr;
    const char* name = probe->elementName();
    delete probe;
    return name;
}

const char* BoundElement::singleChildName() { return childNameFromFactory(ChildKind::single); }

const char* BoundElement::repeatedChildName() { return childNameFromFactory(ChildKind::repeated); }

bool BoundElement::isChildName(ChildKind kind, const char* name) {
    if (name == nullptr) return false;
    // One lookup: for a type without static names each lookup costs a transient instance.
    const char* expected = kind == ChildKind::single ? singleChildName() : repeatedChildName();
    return expected != nullptr && std::strcmp(name, expected) == 0;
}

bool BoundElement::isSingleChildName(const char* name) {
    return isChildName(ChildKind::single, name);
}

bool BoundElement::isRepeatedChildName(const char* name) {
    return isChildName(ChildKind::repeated, name);
}

void BoundElement::warnDuplicateSingleChild() {
    if (diagnostics != nullptr) {
        std::fprintf(diagnostics,
                     "Parse warning: duplicate %s found in %s, ignoring previous instance.\n",
                     orPlaceholder(singleChildName()), elementName());
    }
    printLocation();
}

void BoundElement::warnMissingSingleChild() {
    if (diagnostics != nullptr) {
        std::fprintf(diagnostics,
                     "Parse warning: no %s found in %s (was expecting one instance).\n",
                     orPlaceholder(singleChildName()), elementName());
    }
    printLocation();
}

void BoundElement::printLocation() const {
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
