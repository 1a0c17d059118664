// DocumentContext: the shared context of elements made without a document.
#include "binding/DocumentContext.h"

#include <cstdint>

#include "binding/BoundElement.h"

DocumentContext& DocumentContext::standalone() {
    static DocumentContext context(DocumentStorage::generalHeap(), nullptr);
    return context;
}

void DocumentContext::releaseSideElements() {
    if (sides == nullptr) return;
    // Pooled, the storage gives every block back at once, as it does the tree's. The last first:
    // a side element inside another one finds its context through it.
    if (!blocks->pooled()) {
        for (std::int32_t i = sidesUsed - 1; i >= 0; --i) BoundElement::destroy(sides[i].element);
        blocks->release(sides, static_cast<std::size_t>(sidesRoom) * sizeof(SideElement));
    }
    sides = nullptr;
    sidesUsed = 0;
    sidesRoom = 0;
}

bool DocumentContext::keepSideElement(BoundElement* element, std::int32_t position) {
    if (sidesUsed == sidesRoom) {
        if (sidesRoom > INT32_MAX / 2) return false;
        const std::int32_t room = sidesRoom == 0 ? 8 : sidesRoom * 2;
        const auto size = [](std::int32_t entries) {
            return static_cast<std::size_t>(entries) * sizeof(SideElement);
        };
        void* grown = blocks->resize(sides, size(sidesRoom), size(room), size(sidesUsed));
        if (grown == nullptr) return false;
        sides = static_cast<SideElement*>(grown);
        sidesRoom = room;
    }
    sides[sidesUsed++] = {element, position};
    return true;
}
