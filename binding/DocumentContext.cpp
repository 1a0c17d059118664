// DocumentContext: the shared context of elements made without a document.
#include "binding/DocumentContext.h"

DocumentContext& DocumentContext::standalone() {
    static DocumentContext context(DocumentStorage::generalHeap(), nullptr);
    return context;
}
