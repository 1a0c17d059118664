// DocumentBuilder: grows the bound element tree of one document from parser events.
#ifndef PLAYSEARCH_PLAYS_DOCUMENTBUILDER_H
#define PLAYSEARCH_PLAYS_DOCUMENTBUILDER_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "binding/DocumentContext.h"
#include "binding/DocumentStorage.h"
#include "plays/PlayNumbering.h"
#include "plays/VocabularyMapper.h"
#include "xml/XmlEventHandler.h"

class BoundElement;
class ChunkSource;
class DocumentRootElement;
class PlayElement;

/// The event handler that binds one document into a tree of play elements and owns that tree.
///
/// Start tags, end tags and character data go to the current element (openChild, closeElement,
/// appendText), which is replaced by what the first two return; the other nine events are ignored.
/// Which elements bind follows from the element types alone.
///
/// The top element says which vocabulary the document is in (Vocabulary). A document of a mapped
/// vocabulary goes through a VocabularyMapper, which hands this builder the play it finds in the
/// play vocabulary's names, bound as above; every other document binds as it stands.
class DocumentBuilder final : public XmlEventHandler, private PlayTreeSink {
public:
    /// `diagnostics` receives binding warnings from every element of the tree; none is silent.
    /// If the root cannot be created the builder ignores every event, has no play, and says that
    /// it dropped data.
    explicit DocumentBuilder(std::FILE* diagnostics);
    /// The same, with the tree's chunks from `chunks` (none: from the general heap), which must
    /// outlive the builder: documents that live together share one source.
    DocumentBuilder(std::FILE* diagnostics, ChunkSource* chunks);
    /// Gives back the whole tree: on pooled storage with the storage's chunks, all at once; on the
    /// general heap element by element, each releasing what it owns.
    ~DocumentBuilder();

    DocumentBuilder(const DocumentBuilder&) = delete;
    DocumentBuilder& operator=(const DocumentBuilder&) = delete;

    /// Binds every text of the document that the element types know of, not only the verse
    /// lines' tree: prologues, epilogues, inductions and stage directions, as side elements of
    /// the tree (DocumentContext::sideElements). Off by default; set it before the first event.
    void bindAllText(bool all) { context.bindAllText(all); }

    /// Whether the elements that have child types keep their own character data (the white
    /// space between their children): kept unless turned off, before the first event. Nothing
    /// that reads a play needs that text, and without it a run of white space costs nothing.
    void keepContainerText(bool keep) { context.keepContainerText(keep); }

    /// Where the binding warnings go from now on (none: nowhere), for a stream that is closed
    /// before the builder goes.
    void setDiagnostics(std::FILE* diagnostics) { context.setDiagnostics(diagnostics); }
    /// The name of the document's top element as written (with its prefix, if any), once its
    /// start tag has come; empty before. Tells what a document without a play holds instead.
    const std::string& topElementName() const { return topName; }

    /// The bound play, or none; owned by the builder. Yields the state reached so far.
    PlayElement* play() const;
    /// True once the tree has lost a child or a piece of text to exhausted memory or a count
    /// limit, or when the root could not be created: the tree then holds less than the document.
    bool droppedData() const { return context.droppedData() || root == nullptr; }
    /// The numbers the play's places show in reports, and its lines' citations: the places' own
    /// unless the document was mapped.
    const PlayNumbering& numbering() const {
        return mapper != nullptr ? mapper->numbering() : PlayNumbering::byPlace();
    }

    void startElement(const char* name, const char** attributes) override;
    void endElement(const char* name) override;
    void characterData(const char* data, int length) override;
    void processingInstruction(const char* target, const char* data) override;
    void comment(const char* text) override;
    void startCdataSection() override;
    void endCdataSection() override;
    void defaultData(const char* data, int length) override;
    void unparsedEntityDecl(const char* entityName, const char* base, const char* systemId,
                            const char* publicId, const char* notationName) override;
    void notationDecl(const char* notationName, const char* base, const char* systemId,
                      const char* publicId) override;
    void startNamespaceDecl(const char* prefix, const char* uri) override;
    void endNamespaceDecl(const char* prefix) override;

private:
    /// The top element: chooses how the document binds, then binds it.
    void startDocument(const char* name, const char** attributes);
    // The play, as this builder binds it: from the document itself, or from the mapping.
    void openElement(const char* name) override;
    void closeElement() override;
    void appendText(const char* data, std::int32_t length) override;
    void noteDrop() override;

    /// The tree's memory, made before the root and given back after the tree: one document's
    /// blocks live and go together, so they come from storage of their own.
    DocumentStorage storage;
    DocumentContext context;    ///< Shared by every element of the tree.
    DocumentRootElement* root;  ///< Owned, in the storage; none when it could not be created.
    BoundElement* current;      ///< Not owned: the root or an element of its tree.
    /// Owned; none for a document bound as it stands, which pays nothing more for the others.
    VocabularyMapper* mapper = nullptr;
    bool topElementSeen = false;
    std::string topName;  ///< The top element's name.
};

#endif
