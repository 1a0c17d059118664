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
      singleElement(nullptr),
      repeatedElements(nullptr),
      repeatedElementCount(0),
      repeatedCapacity(0),
      textBytes(nullptr),
      textLength(0),
      textCapacity(0),
      skipping(false),
      skipDepth(0),
      diagnostics(diagnostics) {}

BoundElement::~BoundElement() {
    if (repeatedElements != nullptr) {
        for (std::int32_t i = 0; i < repeatedElementCount; ++i) delete repeatedElements[i];
        delete[] repeatedElements;
    }
    delete singleElement;
    delete[] textBytes;
}

BoundElement* BoundElement::createSingleChild() { return nullptr; }

BoundElement* BoundElement::createRepeatedChild() { return nullptr; }

BoundElement* BoundElement::openChild(const char* name) {
    if (skipping) {
        ++skipDepth;
        return this;
    }
    // Repeated first: a name that matched both child types makes a repeated child.
    if (isRepeatedChildName(name)) {
        BoundElement* child = createRepeatedChild();
        if (child == nullptr || !appendRepeated(child)) {
            delete child;
            return enterSkipMode();
        }
        return child;
    }
    if (isSingleChildName(name)) {
        // Created before the old one goes, so that exhausted memory keeps the earlier instance.
        BoundElement* child = createSingleChild();
        if (child == nullptr) return enterSkipMode();
        if (singleElement != nullptr) {
            warnDuplicateSingleChild();
            delete singleElement;
        }
        singleElement = child;
        return child;
    }
    return enterSkipMode();
}

BoundElement* BoundElement::enterSkipMode() {
    skipping = true;
    skipDepth = 0;
    return this;
}

BoundElement* BoundElement::closeElement() {
    if (skipping) {
        // The end tag that ends skip mode belongs to the skipped child: it adds nothing here.
        if (skipDepth == 0) {
            skipping = false;
        } else {
            --skipDepth;
        }
        return this;
    }
    terminateText();
    shrinkToFit();
    if (singleElement == nullptr && singleChildName() != nullptr) warnMissingSingleChild();
    return parent;
}

void BoundElement::appendText(const char* data, std::int32_t length) {
    if (skipping || length < 0) return;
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
    // nothing; it guards only an element that someone closes twice.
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

void BoundElement::shrinkToFit() {
    // A closed element never grows again, so its blocks can be held at their exact size. If the
    // smaller block cannot be had, the larger one simply stays.
    if (textBytes != nullptr && allocatedSize(textCapacity) > allocatedSize(textLength)) {
        char* exact = new (std::nothrow) char[textLength];
        if (exact != nullptr) {
            std::memcpy(exact, textBytes, textLength);
            delete[] textBytes;
            textBytes = exact;
            textCapacity = textLength;
        }
    }
    constexpr std::size_t entrySize = sizeof(void*);  // one child pointer
    if (repeatedElements != nullptr &&
        allocatedSize(entrySize * static_cast<std::size_t>(repeatedCapacity)) >
            allocatedSize(entrySize * static_cast<std::size_t>(repeatedElementCount))) {
        BoundElement** exact = new (std::nothrow) BoundElement*[repeatedElementCount];
        if (exact != nullptr) {
            for (std::int32_t i = 0; i < repeatedElementCount; ++i) exact[i] = repeatedElements[i];
            delete[] repeatedElements;
            repeatedElements = exact;
            repeatedCapacity = repeatedElementCount;
        }
    }
}

bool BoundElement::appendRepeated(BoundElement* child) {
    if (repeatedElements == nullptr) {
        repeatedElementCount = 0;
        repeatedCapacity = 0;
    }
    if (repeatedElementCount == INT32_MAX) return false;
    if (repeatedElementCount == repeatedCapacity) {
        std::int32_t capacity =
            repeatedCapacity == 0
                ? 4
                : (repeatedCapacity > INT32_MAX / 2 ? INT32_MAX : repeatedCapacity * 2);
        BoundElement** grown = new (std::nothrow) BoundElement*[capacity];
        if (grown == nullptr) {
            capacity = repeatedElementCount + 1;
            grown = new (std::nothrow) BoundElement*[capacity];
        }
        if (grown == nullptr) return false;
        for (std::int32_t i = 0; i < repeatedElementCount; ++i) grown[i] = repeatedElements[i];
        delete[] repeatedElements;
        repeatedElements = grown;
        repeatedCapacity = capacity;
    }
    repeatedElements[repeatedElementCount] = child;
    ++repeatedElementCount;
    return true;
}

const char* BoundElement::singleChildName() {
    BoundElement* probe = createSingleChild();
    if (probe == nullptr) return nullptr;
    const char* name = probe->elementName();
    delete probe;
    return name;
}

const char* BoundElement::repeatedChildName() {
    BoundElement* probe = createRepeatedChild();
    if (probe == nullptr) return nullptr;
    const char* name = probe->elementName();
    delete probe;
    return name;
}

bool BoundElement::isSingleChildName(const char* name) {
    if (name == nullptr || singleChildName() == nullptr) return false;
    const char* expected = singleChildName();
    return expected != nullptr && std::strcmp(name, expected) == 0;
}

bool BoundElement::isRepeatedChildName(const char* name) {
    if (name == nullptr || repeatedChildName() == nullptr) return false;
    const char* expected = repeatedChildName();
    return expected != nullptr && std::strcmp(name, expected) == 0;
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
        const BoundElement* single = ancestor->singleElement;
        if (single != nullptr && single->textBytes != nullptr) {
            std::fputs(single->textBytes, diagnostics);
        } else {
            std::fputs("?", diagnostics);
        }
        std::fputs("\n", diagnostics);
    }
}
