// VocabularyMapper: a mapped document's speeches, lines and titles, written into the play tree.
#include "plays/VocabularyMapper.h"

#include <chrono>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "plays/ActElement.h"
#include "plays/LineElement.h"
#include "plays/PlayElement.h"
#include "plays/SceneElement.h"
#include "plays/SpeakerElement.h"
#include "plays/SpeechElement.h"
#include "plays/StageDirectionElement.h"
#include "plays/TitleElement.h"

namespace {

bool isXmlSpace(char byte) { return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r'; }

// Names are a few bytes long: compared here, byte by byte, rather than by a call.
bool sameName(const char* name, const char* wanted) {
    for (; *name == *wanted; ++name, ++wanted)
        if (*name == '\0') return true;
    return false;
}

/// A name's first three bytes, as far as it has them (the bytes after its end are 0), and
/// whether it ends within them.
std::uint32_t nameHead(const char* name, bool& ended) {
    std::uint32_t head = static_cast<unsigned char>(name[0]);
    ended = true;
    if (head == 0) return head;
    const std::uint32_t second = static_cast<unsigned char>(name[1]);
    head |= second << 8;
    if (second == 0) return head;
    const std::uint32_t third = static_cast<unsigned char>(name[2]);
    ended = third == 0;
    return head | third << 16;
}

/// Where the chain of the names with `head` begins (the names of a vocabulary seldom share
/// three bytes).
unsigned nameKey(std::uint32_t head) {
    const std::uint32_t mixed = head * 0x9e3779b1u;
    return mixed >> 24;
}

/// The first colon of a name, or none.
const char* colonIn(const char* name) {
    for (; *name != '\0'; ++name)
        if (*name == ':') return name;
    return nullptr;
}

// A prefix's hash, mixed with a seed of the run, so that a document cannot choose prefixes that
// all land on one entry.
std::uint32_t prefixHash(const char* prefix, std::size_t length, std::uint32_t seed) {
    std::uint32_t hash = 2166136261u ^ seed;
    for (std::size_t i = 0; i < length; ++i)
        hash = (hash ^ static_cast<unsigned char>(prefix[i])) * 16777619u;
    hash ^= hash >> 16;
    hash *= 0x85ebca6bu;
    hash ^= hash >> 13;
    hash *= 0xc2b2ae35u;
    return hash ^ (hash >> 16);
}

/// Where a run of text that begins before `at` stops: at `end`, or at the first white space
/// byte that is not a lone space with text after it. Bytes below 0x20 that are not XML white
/// space (no document holds them) are text. The bytes from `begin` on may be read.
inline const char* runEnd(const char* const begin, const char* at, const char* const end) {
#if defined(__SSE2__)
    // Sixteen bytes at a time, two while there are more than 32: a byte at most 0x20 stops the
    // run unless it is a space with a byte above 0x20 after it; a byte so marked that does not
    // stop it (rare) is looked at alone. The last step reads the sixteen bytes before the end,
    // as far as they are the data's.
    const __m128i space = _mm_set1_epi8(' ');
    const auto low = [&space](const char* from) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        return static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(bytes, space), bytes)));
    };
    const auto spaces = [&space](const char* from) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, space)));
    };
    // With the byte after the sixteen readable.
    const auto marks = [&low, &spaces](const char* from) {
        const unsigned at = spaces(from);
        return (low(from) & ~at) | (at & low(from + 1));
    };
    for (;;) {
        unsigned marked;
        const char* block = at;
        if (end - at > 32) {
            marked = marks(at) | marks(at + 16) << 16;
            if (marked == 0) {
                at += 32;
                continue;
            }
        } else if (end - at > 16) {
            marked = marks(at);
            if (marked == 0) {
                at += 16;
                continue;
            }
        } else if (at != end && end - begin >= 16) {
            // Past the end the run stops, so a space before it stops it too.
            block = end - 16;
            const unsigned last = spaces(block);
            const unsigned lows = low(block);
            marked = (lows & ~last) | (last & ((lows >> 1) | 0x8000u));
            marked &= ~0u << (at - block);  // what lies before `at` was looked at
            if (marked == 0) return end;
        } else {
            break;
        }
        at = block + __builtin_ctz(marked);
        if (isXmlSpace(*at)) {
            if (*at != ' ' || end - at < 2 || isXmlSpace(at[1])) return at;
            at += 2;  // a space before a byte below 0x20 that is text
        } else {
            ++at;  // a byte below 0x20 that is text
        }
    }
#else
    (void)begin;
#endif
    for (; at != end; ++at) {
        if (!isXmlSpace(*at)) continue;
        // A lone space with text after it is kept as it stands.
        if (*at != ' ' || end - at < 2 || isXmlSpace(at[1])) return at;
        ++at;
    }
    return end;
}

/// Folds `data`: leading white space dropped, each run of it inside one space, owed (`pending`)
/// until more text follows, so that the end is trimmed. Calls `emit(run, size, space)` for each
/// run of bytes that stand as they are (other bytes, and single spaces between them), with
/// whether a space goes before it. `held`: text was taken before.
template <typename Emit>
void foldRuns(const char* data, std::size_t length, bool held, bool& pending, const Emit& emit) {
    const char* at = data;
    const char* const end = data + length;
    while (at != end) {
        if (isXmlSpace(*at)) {
            pending = held;
            ++at;
            continue;
        }
        const char* const stop = runEnd(data, at + 1, end);
        emit(at, static_cast<std::size_t>(stop - at), pending);
        pending = false;
        held = true;
        at = stop;
    }
}

std::uint32_t runSeed(const void* owner) {
    const auto ticks =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const auto place = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(owner));
    const std::uint64_t mixed = (ticks ^ (place >> 4)) * 0x9e3779b97f4a7c15u;
    return static_cast<std::uint32_t>(mixed >> 32);
}

}  // namespace

VocabularyMapper::VocabularyMapper(const Vocabulary& vocabulary, PlayTreeSink& sink, bool allText)
    : vocabulary(vocabulary),
      sink(sink),
      typeName(vocabulary.typeAttribute),
      numberName(vocabulary.numberAttribute),
      speakersName(vocabulary.speakersAttribute),
      hashSeed(runSeed(this)),
      allText(allText) {
    // Chained in the table's order, so that the first of two equal names is the one found.
    bool plainNames = vocabulary.nameCount < 256;
    for (std::size_t i = 0; plainNames && i < vocabulary.nameCount; ++i)
        plainNames = colonIn(vocabulary.names[i].name) == nullptr;
    if (plainNames && indexedNames.room(vocabulary.nameCount) != nullptr) {
        indexedNames.commit(vocabulary.nameCount);
        for (std::size_t i = 0; i < vocabulary.nameCount; ++i) {
            bool ended = false;
            const std::uint32_t head = nameHead(vocabulary.names[i].name, ended);
            indexedNames[i] =
                IndexedName{vocabulary.names[i].name, head, vocabulary.names[i].role, 0};
            std::uint8_t* link = &firstName[nameKey(head)];
            while (*link != 0) link = &indexedNames[*link - 1u].next;
            *link = static_cast<std::uint8_t>(i + 1);
        }
        namesIndexed = true;
    }
    const auto mark = [this](const char* name, AttributeKind kind) {
        if (name != nullptr && name[0] != '\0')
            attributeKinds[static_cast<unsigned char>(name[0])] |= kind;
    };
    mark(typeName, typeKind);
    mark(numberName, numberKind);
    mark(speakersName, speakersKind);
    mark("xmlns", xmlnsKind);
}

void VocabularyMapper::keep(bool kept) {
    if (!kept) sink.noteDrop();
}

void VocabularyMapper::startElement(const char* name, const char* const* attributes) {
    ++bytesSeen;
    if (lostDepth > 0) {
        if (lostDepth < UINT32_MAX) ++lostDepth;
        return;
    }
    bool defaultMapped = !open.empty() && open.back().defaultMapped;
    std::uint32_t declared = 0;
    const bool top = open.empty();
    if (!declare(attributes, defaultMapped, declared) ||
        !open.push(Open{ElementRole::other, 0, defaultMapped, declared})) {
        // Followed no further: its subtree is lost, and the tree says so.
        undeclare(declared);
        sink.noteDrop();
        lostDepth = 1;
        takesText = false;
        return;
    }
    if (top) {
        open.back().role = ElementRole::top;
        sink.openElement(PlayElement::tagName());
        return;
    }
    std::uint8_t flags = 0;
    const ElementRole role = place(roleOf(name, defaultMapped), flags);
    open.back().role = role;
    open.back().flags = flags;
    if (role == ElementRole::speech) beginSpeech();
    takesText = takingText();
}

void VocabularyMapper::endElement() {
    if (lostDepth > 0) {
        --lostDepth;
        takesText = takingText();
        return;
    }
    if (open.empty()) return;
    const Open element = open.back();
    open.pop();
    undeclare(element.declarations);
    if ((element.flags & silences) != 0) silent = false;
    if ((element.flags & collects) != 0) endCollecting();
    if ((element.flags & holdsLine) != 0) {
        endPiece();
        --holders;
        // The rest of an enclosing line or block is a piece of its own.
        if (holders > 0) beginPiece(nullptr);
    }
    switch (element.role) {
        case ElementRole::speech:
            endPiece();
            sink.closeElement();
            speechAt = -1;
            speakerTaken = false;
            holders = 0;
            break;
        case ElementRole::division: {
            headings.truncate(divisions.back().headStart);
            divisions.pop();
            // What it held back for a speech that never came is left out with it.
            const auto index = static_cast<std::int32_t>(divisions.size());
            std::size_t kept = held.size();
            while (kept > 0 && held[kept - 1].division >= index) --kept;
            if (kept < held.size()) {
                heldText.truncate(held[kept].start);
                held.truncate(kept);
            }
            break;
        }
        case ElementRole::body:
            --bodyDepth;
            break;
        case ElementRole::titleStatement:
            if (bestRank > 0) {
                // A header after the text: the title goes to the play, and the text's runs
                // begin again after it.
                closeRuns();
                writeTitle(bestTitle.data(), bestTitle.size());
            }
            break;
        case ElementRole::top:
            closeRuns();
            sink.closeElement();
            release();
            break;
        default:
            break;
    }
    takesText = takingText();
}

void VocabularyMapper::take(const char* data, std::size_t length) {
    if (gathering != nullptr) {
        append(data, length);
    } else {
        appendLine(data, length);
    }
}

inline bool VocabularyMapper::declare(const char* const* attributes, bool& defaultMapped,
                                      std::uint32_t& count) {
    const char* type = nullptr;
    const char* number = nullptr;
    const char* speakers = nullptr;
    bool declared = true;
    for (; attributes != nullptr && attributes[0] != nullptr && attributes[1] != nullptr;
         attributes += 2) {
        const char* name = attributes[0];
        // One pass over the attributes finds what the element's role may need, too; the first
        // byte tells which of them a name can be, and most are none.
        const std::uint8_t kinds = attributeKinds[static_cast<unsigned char>(name[0])];
        if (kinds == 0) continue;
        if ((kinds & typeKind) != 0 && sameName(name, typeName)) {
            type = attributes[1];
            continue;
        }
        if ((kinds & numberKind) != 0 && sameName(name, numberName)) {
            number = attributes[1];
            continue;
        }
        if ((kinds & speakersKind) != 0 && sameName(name, speakersName)) {
            speakers = attributes[1];
            continue;
        }
        // Byte by byte: most attributes starting so are xml:id, which differs at the fourth.
        if ((kinds & xmlnsKind) == 0 || name[1] != 'm' || name[2] != 'l' || name[3] != 'n' ||
            name[4] != 's')
            continue;
        const bool mapped = std::strcmp(attributes[1], vocabulary.namespaceUri) == 0;
        if (name[5] == '\0') {
            defaultMapped = mapped;
        } else if (name[5] == ':' && name[6] != '\0') {
            if (!declarePrefix(name + 6, mapped)) {
                declared = false;
                break;
            }
            ++count;
        }
    }
    typeValue = type;
    numberValue = number;
    speakersValue = speakers;
    return declared;
}

bool VocabularyMapper::declarePrefix(const char* prefix, bool mapped) {
    const std::size_t length = std::strlen(prefix);
    const auto start = static_cast<std::uint32_t>(prefixBytes.size());
    if (length > UINT32_MAX - start || declarations.size() >= UINT32_MAX / 2) return false;
    if (!prefixBytes.append(prefix, length)) return false;
    if (!roomForDeclaration()) {
        prefixBytes.truncate(start);
        return false;
    }
    const std::size_t slot = slotOf(prefix, length);
    const auto index = static_cast<std::uint32_t>(declarations.size());
    if (!declarations.push(Declaration{start, static_cast<std::uint32_t>(length),
                                       static_cast<std::uint32_t>(slot), prefixSlots[slot],
                                       mapped})) {
        prefixBytes.truncate(start);
        return false;
    }
    prefixSlots[slot] = index + 1;
    return true;
}

void VocabularyMapper::undeclareLast(std::uint32_t count) {
    const std::size_t first = declarations.size() - count;
    for (std::size_t i = declarations.size(); i > first; --i) {
        const Declaration& declaration = declarations[i - 1];
        prefixSlots[declaration.slot] = declaration.shadowed;
    }
    prefixBytes.truncate(declarations[first].start);
    declarations.truncate(first);
}

std::size_t VocabularyMapper::slotOf(const char* prefix, std::size_t length) const {
    const std::size_t mask = prefixSlots.size() - 1;
    std::size_t slot = prefixHash(prefix, length, hashSeed) & mask;
    for (;;) {
        const std::uint32_t entry = prefixSlots[slot];
        if (entry == 0) return slot;
        const Declaration& declaration = declarations[entry - 1];
        if (declaration.length == length &&
            std::memcmp(prefixBytes.data() + declaration.start, prefix, length) == 0)
            return slot;
        slot = (slot + 1) & mask;
    }
}

bool VocabularyMapper::roomForDeclaration() {
    // At most half the entries are taken, so that a probe ends soon.
    const std::size_t size = prefixSlots.size();
    if ((declarations.size() + 1) * 2 <= size) return true;
    const std::size_t grown = size < 16 ? 16 : size * 2;
    std::uint32_t* entries = prefixSlots.room(grown - size);
    if (entries == nullptr) return false;
    prefixSlots.commit(grown - size);
    std::memset(prefixSlots.data(), 0, grown * sizeof(std::uint32_t));
    // The declarations in scope again, in the order they began: each finds its entry as it did.
    for (std::size_t i = 0; i < declarations.size(); ++i) {
        Declaration& declaration = declarations[i];
        const std::size_t slot = slotOf(prefixBytes.data() + declaration.start, declaration.length);
        declaration.slot = static_cast<std::uint32_t>(slot);
        declaration.shadowed = prefixSlots[slot];
        prefixSlots[slot] = static_cast<std::uint32_t>(i + 1);
    }
    return true;
}

inline ElementRole VocabularyMapper::roleOfLocal(const char* localName) const {
    if (!namesIndexed) return vocabulary.roleOf(localName);
    bool ended = false;
    const std::uint32_t head = nameHead(localName, ended);
    for (std::uint8_t entry = firstName[nameKey(head)]; entry != 0;) {
        const IndexedName& candidate = indexedNames[entry - 1u];
        // The same first bytes: the same name if it ends there, else the rest decides.
        if (candidate.head == head && (ended || sameName(localName + 3, candidate.name + 3)))
            return candidate.role;
        entry = candidate.next;
    }
    return ElementRole::other;
}

inline ElementRole VocabularyMapper::roleOf(const char* name, bool defaultMapped) const {
    // Most names are the vocabulary's own without a prefix: looked up at once, since a name with
    // a colon matches none of the indexed ones.
    if (defaultMapped && namesIndexed) {
        const ElementRole role = roleOfLocal(name);
        if (role != ElementRole::other) return role;
    }
    const char* colon = colonIn(name);
    if (colon == nullptr)
        return defaultMapped && !namesIndexed ? vocabulary.roleOf(name) : ElementRole::other;
    const auto length = static_cast<std::size_t>(colon - name);
    // The nearest declaration of the prefix counts; an undeclared one is no namespace of ours.
    if (length == 0 || prefixSlots.empty()) return ElementRole::other;
    const std::uint32_t entry = prefixSlots[slotOf(name, length)];
    if (entry == 0) return ElementRole::other;
    return declarations[entry - 1].mapped ? roleOfLocal(colon + 1) : ElementRole::other;
}

inline ElementRole VocabularyMapper::place(ElementRole role, std::uint8_t& flags) {
    // The new element is open().back(); its parent stands just below it.
    const Open& parent = open[open.size() - 2];
    const bool childOfSpeech =
        speechAt >= 0 && static_cast<std::size_t>(speechAt) + 2 == open.size();
    // Inside a text being collected, or one left out, only the end of that text counts.
    if (silent) return ElementRole::other;
    // A stage direction inside one (a sound within an entrance) is part of its text.
    if (role == ElementRole::stageDirection && collecting == Collecting::stage)
        return ElementRole::other;
    if (role == ElementRole::stageDirection) {
        // Not inside a title, a heading or a speaker, whose text it would cut; inside a line, the
        // line's gathering waits until it ends.
        if (allText && bodyDepth > 0 && collecting == Collecting::nothing) {
            stageAt = speechAt < 0 ? StageAt::division
                      : !intoLine  ? StageAt::speech
                                   : StageAt::line;
            lineWaits = intoLine;
            linePendingSpace = pendingSpace;
            intoLine = false;
            flags |= collects;
            beginCollecting(Collecting::stage, stageText);
            return role;
        }
        role = ElementRole::unspoken;
    }
    if (role == ElementRole::unspoken) {
        silent = true;
        flags |= silences;
        return role;
    }
    if (collecting != Collecting::nothing) return ElementRole::other;
    switch (role) {
        case ElementRole::header:
            return parent.role == ElementRole::top ? role : ElementRole::other;
        case ElementRole::headerPart:
            return parent.role == ElementRole::header ? role : ElementRole::other;
        case ElementRole::titleStatement:
            if (parent.role != ElementRole::headerPart || titleStatementSeen) break;
            titleStatementSeen = true;
            return role;
        case ElementRole::playTitle: {
            if (parent.role != ElementRole::titleStatement) break;
            const char* type = typeValue;
            titleRank = type == nullptr                                    ? 2
                        : std::strcmp(type, vocabulary.mainTitleType) == 0 ? 3
                                                                           : 1;
            flags |= collects;
            beginCollecting(Collecting::title, titleText);
            return role;
        }
        case ElementRole::body:
            if (speechAt >= 0) break;
            ++bodyDepth;
            return role;
        case ElementRole::division:
            if (bodyDepth == 0 || speechAt >= 0) break;
            return beginDivision() ? role : ElementRole::other;
        case ElementRole::heading: {
            if (parent.role != ElementRole::division || speechAt >= 0) break;
            Division& division = divisions.back();
            if (division.hasHead || division.used) break;
            division.hasHead = true;
            flags |= collects;
            beginCollecting(Collecting::heading, headings);
            return role;
        }
        case ElementRole::speech:
            return bodyDepth > 0 && speechAt < 0 ? role : ElementRole::other;
        case ElementRole::speaker:
            if (!childOfSpeech) break;
            endPiece();
            if (speakerTaken) {
                // A later speaker is no one's line.
                silent = true;
                flags |= silences;
            } else {
                speakerTaken = true;
                flags |= collects;
                beginCollecting(Collecting::speaker, speakerText);
            }
            return role;
        case ElementRole::verseLine:
        case ElementRole::proseBlock:
            if (speechAt < 0) break;
            endPiece();
            beginPiece(role == ElementRole::verseLine ? numberValue : nullptr);
            ++holders;
            flags |= holdsLine;
            return role;
        case ElementRole::lineBreak:
            if (speechAt < 0) break;
            endPiece();
            beginPiece(numberValue);
            return role;
        default:
            break;
    }
    return ElementRole::other;
}

bool VocabularyMapper::beginDivision() {
    const bool actTyped = vocabulary.isActType(typeValue);
    const std::int32_t outer = divisions.empty() ? -1 : divisions.back().innermostAct;
    const auto index = static_cast<std::int32_t>(divisions.size());
    const Division division{actTyped ? index : outer,
                            0,
                            0,
                            0,
                            0,
                            static_cast<std::uint32_t>(headings.size()),
                            0,
                            actTyped,
                            false,
                            false,
                            false};
    // Without its entry the division is no division.
    if (divisions.push(division)) return true;
    sink.noteDrop();
    return false;
}

void VocabularyMapper::locate(long& actDivision, long& sceneDivision) const {
    const long count = static_cast<long>(divisions.size());
    actDivision = -1;
    sceneDivision = -1;
    if (count == 0) return;
    const long innermostAct = divisions[static_cast<std::size_t>(count - 1)].innermostAct;
    if (innermostAct >= 0) {
        actDivision = innermostAct;
        if (count - 1 > innermostAct) sceneDivision = count - 1;
    } else {
        sceneDivision = count - 1;
        if (count >= 2) actDivision = 0;
    }
}

void VocabularyMapper::beginSpeech() {
    speechAt = static_cast<long>(open.size()) - 1;
    speakerTaken = false;
    holders = 0;
    speakersNamed = 0;
    for (const char* at = speakersValue; at != nullptr && *at != '\0';) {
        while (isXmlSpace(*at)) ++at;
        if (*at == '\0') break;
        ++speakersNamed;
        // A byte above 0x20 is no white space and no end: most of a reference.
        while (static_cast<unsigned char>(*at) > 0x20u || (*at != '\0' && !isXmlSpace(*at))) ++at;
    }
    long actDivision = -1;
    long sceneDivision = -1;
    locate(actDivision, sceneDivision);
    int act = 0;
    if (actDivision >= 0) {
        Division& division = divisions[static_cast<std::size_t>(actDivision)];
        if (division.actNumber == 0) division.actNumber = ++acts;
        division.used = true;
        act = division.actNumber;
    }
    int scene = 0;
    if (sceneDivision >= 0) {
        Division& division = divisions[static_cast<std::size_t>(sceneDivision)];
        if (division.sceneNumber == 0) {
            int& scenes = actDivision >= 0 ? divisions[static_cast<std::size_t>(actDivision)].scenes
                                           : scenesOutsideActs;
            division.sceneNumber = ++scenes;
        }
        division.used = true;
        scene = division.sceneNumber;
    }
    int& speeches = sceneDivision >= 0 ? divisions[static_cast<std::size_t>(sceneDivision)].speeches
                    : actDivision >= 0 ? divisions[static_cast<std::size_t>(actDivision)].speeches
                                       : speechesOutsideActs;
    openRuns(act, scene, static_cast<int>(actDivision), static_cast<int>(sceneDivision), speeches);
    // The stage directions before the first speech of its division stand first in its scene.
    if (!held.empty()) releaseHeld(static_cast<std::int32_t>(divisions.size()) - 1);
    ++speeches;
    sink.openElement(SpeechElement::tagName());
    keep(places.addSpeech());
}

void VocabularyMapper::endStage() {
    if (stageText.empty()) return;
    std::int32_t division = afterLine;
    if (stageAt == StageAt::speech) {
        writeStage(stageText.data(), stageText.size());
        return;
    }
    if (stageAt == StageAt::division) {
        // The division a speech standing here would be placed by, and whether one has been.
        division = static_cast<std::int32_t>(divisions.size()) - 1;
        const int speeches = division >= 0 ? divisions[static_cast<std::size_t>(division)].speeches
                                           : speechesOutsideActs;
        if (speeches > 0) {
            long actDivision = -1;
            long sceneDivision = -1;
            locate(actDivision, sceneDivision);
            const int act =
                actDivision >= 0 ? divisions[static_cast<std::size_t>(actDivision)].actNumber : 0;
            const int scene = sceneDivision >= 0
                                  ? divisions[static_cast<std::size_t>(sceneDivision)].sceneNumber
                                  : 0;
            openRuns(act, scene, static_cast<int>(actDivision), static_cast<int>(sceneDivision),
                     speeches);
            writeStage(stageText.data(), stageText.size());
            return;
        }
    }
    const auto start = static_cast<std::uint32_t>(heldText.size());
    if (stageText.size() > UINT32_MAX - start ||
        !heldText.append(stageText.data(), stageText.size())) {
        sink.noteDrop();
        return;
    }
    if (!held.push(HeldStage{division, start, static_cast<std::uint32_t>(stageText.size())})) {
        heldText.truncate(start);
        sink.noteDrop();
    }
}

void VocabularyMapper::releaseHeld(std::int32_t division) {
    std::size_t first = held.size();
    while (first > 0 && held[first - 1].division == division) --first;
    if (first == held.size()) return;
    for (std::size_t i = first; i < held.size(); ++i)
        writeStage(heldText.data() + held[i].start, held[i].length);
    heldText.truncate(held[first].start);
    held.truncate(first);
}

void VocabularyMapper::writeStage(const char* text, std::size_t length) {
    sink.openElement(StageDirectionElement::tagName());
    // A stage direction passes 2 GB only in a document the element could not hold anyway.
    if (length > 0x7fffffffu) {
        length = 0x7fffffffu;
        sink.noteDrop();
    }
    sink.appendText(text, static_cast<std::int32_t>(length));
    sink.closeElement();
}

void VocabularyMapper::openRuns(int act, int scene, int actDivision, int sceneDivision,
                                int speechesBefore) {
    if (!actRunOpen || act != runAct) {
        closeRuns();
        sink.openElement(ActElement::tagName());
        if (actDivision >= 0) writeHeading(divisions[static_cast<std::size_t>(actDivision)]);
        keep(places.addAct(act));
        actRunOpen = true;
        runAct = act;
    }
    if (!sceneRunOpen || scene != runScene) {
        if (sceneRunOpen) sink.closeElement();
        sink.openElement(SceneElement::tagName());
        if (sceneDivision >= 0) writeHeading(divisions[static_cast<std::size_t>(sceneDivision)]);
        keep(places.addScene(scene, speechesBefore));
        sceneRunOpen = true;
        runScene = scene;
    }
}

void VocabularyMapper::closeRuns() {
    if (sceneRunOpen) sink.closeElement();
    if (actRunOpen) sink.closeElement();
    sceneRunOpen = false;
    actRunOpen = false;
}

void VocabularyMapper::writeHeading(Division& division) {
    if (!division.hasHead) return;
    if (division.headWritten) {
        if (division.headLength > bytesSeen - headingsRepeated) return;
        headingsRepeated += division.headLength;
    }
    division.headWritten = true;
    writeTitle(headings.data() + division.headStart, division.headLength);
}

void VocabularyMapper::writeTitle(const char* text, std::size_t length) {
    sink.openElement(TitleElement::tagName());
    // The sink takes at most 2 GB a call; a title is never near that.
    while (length > 0) {
        const std::size_t piece = length < 0x40000000u ? length : 0x40000000u;
        sink.appendText(text, static_cast<std::int32_t>(piece));
        text += piece;
        length -= piece;
    }
    sink.closeElement();
}

void VocabularyMapper::beginCollecting(Collecting what, FlatList<char>& into) {
    collecting = what;
    gathering = &into;
    gatherStart = into.size();
    pendingSpace = false;
}

void VocabularyMapper::endCollecting() {
    switch (collecting) {
        case Collecting::title:
            if (titleRank > bestRank) {
                bestTitle.clear();
                keep(bestTitle.append(titleText.data(), titleText.size()));
                bestRank = titleRank;
            }
            titleText.clear();
            break;
        case Collecting::heading: {
            Division& division = divisions.back();
            division.headLength = static_cast<std::uint32_t>(headings.size() - division.headStart);
            break;
        }
        case Collecting::speaker:
            writeSpeakers();
            speakerText.clear();
            break;
        case Collecting::stage:
            endStage();
            stageText.clear();
            // The line it stood in gathers on, as if it had not been there.
            if (stageAt == StageAt::line) {
                collecting = Collecting::nothing;
                gathering = nullptr;
                intoLine = lineWaits;
                pendingSpace = linePendingSpace;
                lineWaits = false;
                return;
            }
            break;
        case Collecting::nothing:
            break;
    }
    collecting = Collecting::nothing;
    gathering = nullptr;
}

void VocabularyMapper::writeSpeakers() {
    const char* const text = speakerText.data();
    const std::size_t size = speakerText.size();
    // A speaker text passes 2 GB only in a document the element could not hold anyway.
    const auto write = [this](const char* name, std::size_t length, bool period) {
        sink.openElement(SpeakerElement::tagName());
        if (length > 0x7ffffffeu) {
            length = 0x7ffffffeu;
            sink.noteDrop();
        }
        if (length > 0) sink.appendText(name, static_cast<std::int32_t>(length));
        if (period) sink.appendText(".", 1);
        sink.closeElement();
    };
    if (speakersNamed < 2 || size == 0) {
        write(text, size, false);
        return;
    }
    const bool endsInPeriod = text[size - 1] == '.';
    // Calls `each` with every name that is not blank, trimmed; gives how many there are.
    const auto names = [text, size](const auto& each) {
        int count = 0;
        std::size_t begin = 0;
        for (std::size_t at = 0; at <= size;) {
            std::size_t after = 0;  // the separator's length at `at`, 0: none
            // The end of the text closes the last name as a separator does.
            if (at == size || text[at] == '/' || text[at] == ',' || text[at] == '&') {
                after = 1;
            } else if (text[at] == ' ' && at + 4 < size && text[at + 4] == ' ') {
                const char a = static_cast<char>(text[at + 1] | 0x20);
                const char n = static_cast<char>(text[at + 2] | 0x20);
                const char d = static_cast<char>(text[at + 3] | 0x20);
                if ((a == 'a' || a == 'u') && n == 'n' && d == 'd') after = 5;
            }
            if (after == 0) {
                ++at;
                continue;
            }
            std::size_t first = begin;
            std::size_t end = at;
            while (first < end && text[first] == ' ') ++first;
            while (end > first && text[end - 1] == ' ') --end;
            if (end > first) {
                ++count;
                each(text + first, end - first);
            }
            at += after;
            begin = at;
        }
        return count;
    };
    if (names([](const char*, std::size_t) {}) != speakersNamed) {
        write(text, size, false);
        return;
    }
    names([&](const char* name, std::size_t length) {
        write(name, length, endsInPeriod && name[length - 1] != '.');
    });
}

inline void VocabularyMapper::beginPiece(const char* number) {
    pieceOpen = true;
    citationLength = 0;
    // White space in a number is folded as in the texts, so that a line feed given as a
    // character reference cannot split a report's row in two; an empty or blank number is none.
    // Folded where the numbering keeps it, taken there if the piece is a line.
    if (number != nullptr && number[0] != '\0') {
        // Most numbers are a few bytes without white space, copied as they stand.
        constexpr std::size_t shortNumber = 32;
        char* const room = places.citationRoom(shortNumber);
        std::size_t copied = 0;
        if (room != nullptr) {
            while (copied<shortNumber&& static_cast<unsigned char>(number[copied])> 0x20u) {
                room[copied] = number[copied];
                ++copied;
            }
        }
        if (room != nullptr && number[copied] == '\0') {
            citationLength = static_cast<std::uint32_t>(copied);
        } else {
            foldNumber(number);
        }
    }
    intoLine = true;
    lineStarted = false;
    gathering = nullptr;
    pendingSpace = false;
}

void VocabularyMapper::foldNumber(const char* number) {
    const std::size_t length = std::strlen(number);
    char* const first = places.citationRoom(length);
    if (first == nullptr) {
        sink.noteDrop();
        return;
    }
    char* out = first;
    bool pending = false;
    for (const char* at = number; *at != '\0'; ++at) {
        if (isXmlSpace(*at)) {
            pending = out != first;
            continue;
        }
        if (pending) *out++ = ' ';
        pending = false;
        *out++ = *at;
    }
    citationLength = static_cast<std::uint32_t>(out - first);
}

inline void VocabularyMapper::endPiece() {
    if (!pieceOpen) return;
    pieceOpen = false;
    intoLine = false;
    gathering = nullptr;
    if (lineStarted) {
        lineStarted = false;
        sink.closeElement();
        keep(places.addLine(citationLength > 0, citationLength));
    }
    // What stood in the line (or in a piece that was no line) follows the line before.
    if (!held.empty()) releaseHeld(afterLine);
}

void VocabularyMapper::append(const char* data, std::size_t length) {
    FlatList<char>& into = *gathering;
    // Room for every byte and a space before them; what is folded away is not taken.
    char* const first = length < static_cast<std::size_t>(-1) - 1 ? into.room(length + 1) : nullptr;
    if (first == nullptr) {
        sink.noteDrop();
        return;
    }
    char* out = first;
    foldRuns(data, length, into.size() > gatherStart, pendingSpace,
             [&out](const char* run, std::size_t size, bool space) {
                 if (space) *out++ = ' ';
                 std::memcpy(out, run, size);
                 out += size;
             });
    into.commit(static_cast<std::size_t>(out - first));
}

inline void VocabularyMapper::appendLine(const char* data, std::size_t length) {
    foldRuns(data, length, lineStarted, pendingSpace,
             [this, data](const char* run, std::size_t size, bool space) {
                 if (!lineStarted) {
                     sink.openElement(LineElement::tagName());
                     lineStarted = true;
                     lineRoomLeft = 0x7fffffffu;
                 }
                 if (space) {
                     // Most often the space before the run is the one it stands for.
                     if (run != data && run[-1] == ' ') {
                         --run;
                         ++size;
                     } else {
                         writeLine(" ", 1);
                     }
                 }
                 writeLine(run, size);
             });
}

inline void VocabularyMapper::writeLine(const char* text, std::size_t length) {
    // A line text passes 2 GB only in a document the element could not hold anyway.
    if (length > lineRoomLeft) {
        length = lineRoomLeft;
        sink.noteDrop();
    }
    if (length == 0) return;
    lineRoomLeft -= static_cast<std::uint32_t>(length);
    sink.appendText(text, static_cast<std::int32_t>(length));
}

void VocabularyMapper::release() {
    open.release();
    declarations.release();
    prefixBytes.release();
    prefixSlots.release();
    divisions.release();
    headings.release();
    titleText.release();
    bestTitle.release();
    speakerText.release();
    stageText.release();
    held.release();
    heldText.release();
    gathering = nullptr;
    places.shrinkToFit();
}
