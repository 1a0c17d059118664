// Vocabulary: the element names a kind of play document uses, and what each one is to a play.
#ifndef PLAYSEARCH_PLAYS_VOCABULARY_H
#define PLAYSEARCH_PLAYS_VOCABULARY_H

#include <cstddef>
#include <cstdint>

/// What an element of a document is to the play it holds. The rules that go with each role
/// (where it counts, what it holds) are the mapping's (VocabularyMapper), the same for every
/// vocabulary; a vocabulary only names its elements.
enum class ElementRole : std::uint8_t {
    other,           ///< nothing of its own; its text counts where it stands
    top,             ///< the document's top element: the play
    header,          ///< child of the top: the document's metadata
    headerPart,      ///< child of the header that holds the title statement
    titleStatement,  ///< child of that part: holds the play's titles
    playTitle,       ///< child of the title statement: one of the play's titles
    body,            ///< the part of the document whose speeches are the play's
    division,        ///< a part of the play: an act or a scene, by its type and its nesting
    heading,         ///< child of a division: its title (the first one)
    speech,          ///< a speech
    speaker,         ///< child of a speech: who speaks (the first one)
    verseLine,       ///< a line of verse, with the edition's number
    proseBlock,      ///< prose, cut into its printed lines by line breaks
    lineBreak,       ///< a milestone that begins a printed line, with the edition's number
    unspoken,        ///< a note or the like: its text is no one's
    /// a stage direction: no one's text either, but with all text bound one of the play's stage
    /// directions, in the speech or the scene it stands in
    stageDirection,
};

/// One name of a vocabulary and its role.
struct VocabularyName {
    const char* name;
    ElementRole role;
};

/// A kind of play document: its top element, its namespace, and, for a vocabulary that is mapped
/// onto the play tree, the names of its elements by role. A vocabulary without names binds
/// through the play element types themselves, whose names are the document's. A new kind of
/// document is one more table in Vocabulary.cpp.
struct Vocabulary {
    const char* topElement;
    /// The namespace its names must be in, declared as the default or with a prefix; none: names
    /// are taken whole, whatever their namespace.
    const char* namespaceUri;
    const VocabularyName* names;  ///< None: bound by the play element types.
    std::size_t nameCount;
    const char* typeAttribute;    ///< Of a division and a title.
    const char* numberAttribute;  ///< The edition's number of a line or a line break.
    const char* const* actTypes;  ///< Division types that make an act, compared in any case.
    std::size_t actTypeCount;
    const char* mainTitleType;  ///< The type of the title that is the play's.
    /// Of a speech: who speaks it, one reference a speaker, separated by white space; none: no
    /// such attribute.
    const char* speakersAttribute;

    bool mapped() const { return names != nullptr; }
    /// The role of the element with `localName` (prefix removed) in this vocabulary's namespace.
    ElementRole roleOf(const char* localName) const;
    /// Whether a division's type (may be none) makes it an act.
    bool isActType(const char* type) const;

    /// The vocabulary of a document whose top element is `name`, with its `attributes` (name,
    /// value, ..., ended by none), which may declare its namespace; none when it is no known kind
    /// of play.
    static const Vocabulary* ofTopElement(const char* name, const char* const* attributes);
    /// What `prefix` (of `prefixLength` bytes; 0 for the default namespace) is bound to by the
    /// declarations among `attributes`: the URI, or none when they do not declare it.
    static const char* declaredNamespace(const char* const* attributes, const char* prefix,
                                         std::size_t prefixLength);
};

#endif
