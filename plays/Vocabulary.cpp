// Vocabulary: the known kinds of play document, one table each.
#include "plays/Vocabulary.h"

#include <cstring>

#include "plays/PlayElement.h"

namespace {

// Bound by the play element types: PLAY, TITLE, ACT, SCENE, SPEECH, SPEAKER and LINE, each in
// its place (plays/), whatever namespace the document declares.
const Vocabulary playVocabulary = {
    PlayElement::tagName(), nullptr, nullptr, 0, nullptr, nullptr, nullptr, 0, nullptr, nullptr};

// The Text Encoding Initiative's drama: mapped onto the play tree.
const VocabularyName teiNames[] = {
    {"teiHeader", ElementRole::header},
    {"fileDesc", ElementRole::headerPart},
    {"titleStmt", ElementRole::titleStatement},
    {"title", ElementRole::playTitle},
    {"text", ElementRole::body},
    {"div", ElementRole::division},
    {"head", ElementRole::heading},
    {"sp", ElementRole::speech},
    {"speaker", ElementRole::speaker},
    {"l", ElementRole::verseLine},
    {"p", ElementRole::proseBlock},
    {"ab", ElementRole::proseBlock},
    {"lb", ElementRole::lineBreak},
    {"stage", ElementRole::stageDirection},
    {"note", ElementRole::unspoken},
    {"figDesc", ElementRole::unspoken},
};
const char* const teiActTypes[] = {"act", "acte"};
const Vocabulary teiVocabulary = {"TEI",       "http://www.tei-c.org/ns/1.0",
                                  teiNames,    sizeof teiNames / sizeof teiNames[0],
                                  "type",      "n",
                                  teiActTypes, sizeof teiActTypes / sizeof teiActTypes[0],
                                  "main",      "who"};

const Vocabulary* const vocabularies[] = {&playVocabulary, &teiVocabulary};

bool sameLetters(const char* a, const char* b) {
    for (;; ++a, ++b) {
        char x = *a;
        char y = *b;
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
        if (x == '\0') return true;
    }
}

}  // namespace

ElementRole Vocabulary::roleOf(const char* localName) const {
    for (std::size_t i = 0; i < nameCount; ++i) {
        // Most names differ in their first byte, and all are short: compared here, not by a call.
        const char* a = names[i].name;
        const char* b = localName;
        for (; *a == *b; ++a, ++b)
            if (*a == '\0') return names[i].role;
    }
    return ElementRole::other;
}

bool Vocabulary::isActType(const char* type) const {
    if (type == nullptr) return false;
    for (std::size_t i = 0; i < actTypeCount; ++i)
        if (sameLetters(type, actTypes[i])) return true;
    return false;
}

const char* Vocabulary::declaredNamespace(const char* const* attributes, const char* prefix,
                                          std::size_t prefixLength) {
    if (attributes == nullptr) return nullptr;
    for (; attributes[0] != nullptr && attributes[1] != nullptr; attributes += 2) {
        const char* name = attributes[0];
        if (std::strncmp(name, "xmlns", 5) != 0) continue;
        if (prefixLength == 0
                ? name[5] == '\0'
                : name[5] == ':' && std::strncmp(name + 6, prefix, prefixLength) == 0 &&
                      name[6 + prefixLength] == '\0')
            return attributes[1];
    }
    return nullptr;
}

const Vocabulary* Vocabulary::ofTopElement(const char* name, const char* const* attributes) {
    const char* colon = std::strchr(name, ':');
    const char* local = colon != nullptr ? colon + 1 : name;
    const std::size_t prefixLength = colon != nullptr ? static_cast<std::size_t>(colon - name) : 0;
    for (const Vocabulary* vocabulary : vocabularies) {
        if (vocabulary->namespaceUri == nullptr) {
            if (std::strcmp(name, vocabulary->topElement) == 0) return vocabulary;
            continue;
        }
        if (std::strcmp(local, vocabulary->topElement) != 0) continue;
        // The top element is the first: only its own attributes can declare its namespace.
        const char* uri = declaredNamespace(attributes, name, prefixLength);
        if (uri != nullptr && std::strcmp(uri, vocabulary->namespaceUri) == 0) return vocabulary;
    }
    return nullptr;
}
