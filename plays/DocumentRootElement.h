// DocumentRootElement: stands above the document's top element; its one child is the play.
#ifndef PLAYSEARCH_PLAYS_DOCUMENTROOTELEMENT_H
#define PLAYSEARCH_PLAYS_DOCUMENTROOTELEMENT_H

#include <cstdio>

#include "binding/BoundElement.h"

class PlayElement;

/// The element "(document root)". Holds a single PlayElement; every other child element is skipped.
class DocumentRootElement final : public BoundElement {
public:
    DocumentRootElement(BoundElement* parent, std::FILE* diagnostics);

    const char* elementName() const override;
    BoundElement* createSingleChild() override;

    PlayElement* singleChild() const;
};

#endif
