// VocabularyMapper: binds a document of a mapped vocabulary into the play tree, by the play's
// names.
#ifndef PLAYSEARCH_PLAYS_VOCABULARYMAPPER_H
#define PLAYSEARCH_PLAYS_VOCABULARYMAPPER_H

#include <cstdint>

#include "plays/FlatList.h"
#include "plays/PlayNumbering.h"
#include "plays/Vocabulary.h"

/// Where the mapping sends the play it finds: the start tags, end tags and text of a document in
/// the play vocabulary (PLAY, TITLE, ACT, SCENE, SPEECH, SPEAKER, LINE), which the document
/// builder binds as it binds such a document of its own; and a loss of memory.
class PlayTreeSink {
public:
    virtual void openElement(const char* name) = 0;
    virtual void closeElement() = 0;
    virtual void appendText(const char* data, std::int32_t length) = 0;
    /// Something of the document could not be kept for lack of memory.
    virtual void noteDrop() = 0;

protected:
    PlayTreeSink() = default;
    PlayTreeSink(const PlayTreeSink&) = default;
    PlayTreeSink& operator=(const PlayTreeSink&) = default;
    ~PlayTreeSink() = default;
};

/// Reads the events of one document of a mapped vocabulary, from its top element on, and writes
/// the play it holds to a PlayTreeSink, with the places' numbers and the lines' citations in a
/// PlayNumbering. The rules, the same for every vocabulary (names and roles: Vocabulary):
///
/// - Names count in the vocabulary's namespace, declared as the default one or with a prefix
///   (the parser does no namespace processing, so the declarations are followed here); an
///   element in another namespace is `other`.
/// - The play's title: among the playTitle children of the first titleStatement of the
///   headerPart of the header, the first of the main type, else the first without a type, else
///   the first.
/// - A speech: every speech element inside a body element and not inside another speech, in
///   document order; its speaker: its first speaker child (later ones are left out).
/// - Its act: the innermost enclosing division of an act type; without one, the outermost
///   enclosing division that is not its scene. Its scene: the innermost enclosing division below
///   the act that is not of an act type. A division is an act or a scene through the speeches it
///   holds: acts are numbered from 1 in the order of their first speeches (document order, where
///   acts do not nest), scenes from 1 so within their act, speeches from 1 within their scene;
///   none (0, with no title) outside any act or scene. Titles: a division's first heading child,
///   when it comes before the division's first speech.
/// - Lines: inside a speech, a verseLine, a proseBlock and a lineBreak each begin a piece, which
///   runs to the next of them, to the end of its verseLine or proseBlock (after which the rest of
///   an enclosing one is a piece of its own) or to the end of the speech. A piece that begins at a
///   verseLine or a lineBreak carries its number attribute as its citation. A piece that is blank
///   is no line.
/// - Texts (titles, speakers, lines): all text inside, but that of unspoken elements; XML white
///   space runs become one space, and the ends are trimmed.
/// - A speaker text naming several: when the speech's speakers attribute lists N >= 2 speakers
///   and the text, cut at every `/`, `,`, `&` and word `and` or `und` (any case), holds exactly N
///   names that are not blank, each name trimmed is a speaker of its own, in order (a `.` that
///   ends the whole text ends each name); else the text is one speaker.
///
/// Every event costs constant time (for text, time linear in its bytes), whatever the nesting.
class VocabularyMapper {
public:
    /// With `allText`, a stage direction is handed on as a STAGEDIR where it stands: in a
    /// speech, outside its lines and its speaker, as one of the speech's; inside a line, as one of
    /// the speech's after that line; between speeches, as one of the scene a speech standing
    /// there would be placed in, after what it follows (held back until that scene has its first
    /// speech, and left out with its division when that never comes). Without `allText`, like a
    /// note, it is left out.
    VocabularyMapper(const Vocabulary& vocabulary, PlayTreeSink& sink, bool allText = false);
    VocabularyMapper(const VocabularyMapper&) = delete;
    VocabularyMapper& operator=(const VocabularyMapper&) = delete;

    void startElement(const char* name, const char* const* attributes);
    void endElement();
    void characterData(const char* data, int length) {
        if (length > 0) bytesSeen += static_cast<std::size_t>(length);
        // Most pieces are the white space between elements, which nothing takes.
        if (takesText && length > 0) take(data, static_cast<std::size_t>(length));
    }

    /// The numbers and citations of the play written so far.
    const PlayNumbering& numbering() const { return places; }

private:
    enum Flag : std::uint8_t {
        silences = 1,   ///< began the unspoken text
        collects = 2,   ///< began the text being collected
        holdsLine = 4,  ///< a verseLine or proseBlock of the speech
    };
    enum class Collecting : std::uint8_t { nothing, title, heading, speaker, stage };
    /// Where the stage direction being read stands.
    enum class StageAt : std::uint8_t { speech, line, division };
    /// A stage direction read but not yet handed on: after the line being read (`afterLine`), or
    /// until the division it stands in (its index, -1 for none) holds a speech.
    struct HeldStage {
        std::int32_t division;
        std::uint32_t start;  ///< In heldText.
        std::uint32_t length;
    };
    static constexpr std::int32_t afterLine = INT32_MIN;
    /// One open element.
    struct Open {
        ElementRole role;
        std::uint8_t flags;
        bool defaultMapped;          ///< Whether unprefixed names inside it are the vocabulary's.
        std::uint32_t declarations;  ///< Prefixes it declared.
    };
    /// A prefix declared by an open element.
    struct Declaration {
        std::uint32_t start;  ///< In prefixBytes.
        std::uint32_t length;
        std::uint32_t slot;      ///< Its entry in prefixSlots.
        std::uint32_t shadowed;  ///< What that entry held before it.
        bool mapped;
    };
    /// An open division.
    struct Division {
        std::int32_t innermostAct;  ///< Index of the innermost division of an act type, or -1.
        std::int32_t actNumber;     ///< 0 until it is a speech's act.
        std::int32_t sceneNumber;   ///< 0 until it is a speech's scene.
        std::int32_t scenes;        ///< As an act: its scenes numbered so far.
        std::int32_t speeches;      ///< Speeches numbered so far in it as their scene (or
                                    ///< directly in it, as an act of an act type).
        std::uint32_t headStart;    ///< Its title in headings, if it has one.
        std::uint32_t headLength;
        bool actTyped;
        bool hasHead;
        bool used;         ///< A speech has been placed in it.
        bool headWritten;  ///< Its title is in the tree, in a run of it.
    };

    ElementRole roleOf(const char* name, bool defaultMapped) const;
    /// The role of a name of the vocabulary's namespace, without its prefix; `other` when it is
    /// none of the vocabulary's.
    ElementRole roleOfLocal(const char* localName) const;
    /// The role the element takes where it stands, and what it begins.
    ElementRole place(ElementRole role, std::uint8_t& flags);
    /// Follows the namespace declarations among `attributes`, and finds its type and number.
    bool declare(const char* const* attributes, bool& defaultMapped, std::uint32_t& count);
    /// A prefix declared by the element; false when its entry cannot be had.
    bool declarePrefix(const char* prefix, bool mapped);
    void undeclare(std::uint32_t count) {
        if (count != 0) undeclareLast(count);
    }
    void undeclareLast(std::uint32_t count);
    /// The entry of prefixSlots that holds the prefix's nearest declaration, or the empty one
    /// where it would go.
    std::size_t slotOf(const char* prefix, std::size_t length) const;
    /// Room in prefixSlots for one more declaration; false when it cannot be had.
    bool roomForDeclaration();

    void beginSpeech();
    /// The divisions that are the act and the scene of a speech standing here (-1: none).
    void locate(long& actDivision, long& sceneDivision) const;
    /// The stage direction just read, handed on where it stands or held back.
    void endStage();
    /// Hands on, in the open scene or speech, the held stage directions of `division`, the last
    /// ones held.
    void releaseHeld(std::int32_t division);
    void writeStage(const char* text, std::size_t length);
    /// The speaker text read, as one speaker or as each of the several it names.
    void writeSpeakers();
    /// False when its entry could not be had: it is then no division.
    bool beginDivision();
    void openRuns(int act, int scene, int actDivision, int sceneDivision, int speechesBefore);
    void closeRuns();
    void writeTitle(const char* text, std::size_t length);
    /// The division's title into the run just opened, if it has one. A later run of the same
    /// division writes it again only while such copies stay within the bytes the document has
    /// brought so far: a division broken into very many runs would hold its title once a run.
    void writeHeading(Division& division);
    void beginCollecting(Collecting what, FlatList<char>& into);
    void endCollecting();
    void beginPiece(const char* number);
    /// The piece's citation from a number that may hold white space, folded.
    void foldNumber(const char* number);
    void endPiece();
    /// Character data, to the text being gathered or to the line being read.
    void take(const char* data, std::size_t length);
    void append(const char* data, std::size_t length);
    /// Into the line of the piece being read, in the tree: its element begins with its first
    /// byte that is not white space, so that a blank piece writes nothing.
    void appendLine(const char* data, std::size_t length);
    void writeLine(const char* text, std::size_t length);
    /// Whether character data is taken now; kept at the end of every tag.
    bool takingText() const {
        return lostDepth == 0 && !silent && (gathering != nullptr || intoLine);
    }
    void keep(bool kept);
    /// At the document's end: gives back the working lists, and cuts the numbering to its size.
    void release();

    const Vocabulary& vocabulary;
    PlayTreeSink& sink;
    PlayNumbering places;
    // The attributes the mapping reads (Vocabulary), held here for the scan of every start tag.
    const char* const typeName;
    const char* const numberName;
    const char* const speakersName;

    /// One of the vocabulary's names, in the chain of those with its key.
    struct IndexedName {
        const char* name;
        std::uint32_t head;  ///< Its first three bytes, as far as it has them.
        ElementRole role;
        std::uint8_t next;  ///< 1 + the index of the next one, 0 for none.
    };
    // The names by their first three bytes, mixed: 1 + the index of the first name of each key in
    // indexedNames, 0 for none. None are indexed when they are too many for bytes, or one holds
    // a colon: they are then looked up one by one.
    std::uint8_t firstName[256] = {};
    FlatList<IndexedName> indexedNames;
    bool namesIndexed = false;
    /// By an attribute name's first byte, which of the attributes the mapping reads it may be.
    enum AttributeKind : std::uint8_t {
        typeKind = 1,
        numberKind = 2,
        speakersKind = 4,
        xmlnsKind = 8
    };
    std::uint8_t attributeKinds[256] = {};
    bool takesText = false;  ///< takingText(), as of the last tag.

    FlatList<Open> open;
    FlatList<Declaration> declarations;
    FlatList<char> prefixBytes;
    /// The prefixes in scope, hashed with linear probing: 1 + the index of each one's nearest
    /// declaration, 0 for an empty entry. Declarations end in the reverse order of their
    /// beginning, so each one's end puts back what its entry held, and a lookup never walks the
    /// list.
    FlatList<std::uint32_t> prefixSlots;
    std::uint32_t hashSeed;
    FlatList<Division> divisions;
    FlatList<char> headings;      ///< The open divisions' titles, back to back.
    std::uint32_t lostDepth = 0;  ///< Elements open inside one that could not be followed.
    /// Tags and bytes of character data seen so far, and the bytes of titles written again for a
    /// later run of a division: what bounds those copies.
    std::size_t bytesSeen = 0;
    std::size_t headingsRepeated = 0;
    // The type and number attributes of the start tag being read; none without them.
    const char* typeValue = nullptr;
    const char* numberValue = nullptr;
    const char* speakersValue = nullptr;

    // Text being gathered, XML white space folded as it comes.
    FlatList<char>* gathering = nullptr;
    std::size_t gatherStart = 0;  ///< Where the text began in it.
    bool pendingSpace = false;
    Collecting collecting = Collecting::nothing;
    bool silent = false;

    // The play's title.
    FlatList<char> titleText;  ///< The title being read.
    FlatList<char> bestTitle;
    int titleRank = 0;  ///< Of the title being read: 3 main, 2 without a type, 1 another.
    int bestRank = 0;   ///< 0: none yet.
    bool titleStatementSeen = false;

    // Speeches and lines.
    int bodyDepth = 0;
    long speechAt = -1;  ///< Index of the open speech in `open`, or -1.
    bool speakerTaken = false;
    int speakersNamed = 0;  ///< By the open speech's speakers attribute.
    FlatList<char> speakerText;
    FlatList<char> stageText;  ///< The stage direction being read, with all text.
    StageAt stageAt = StageAt::speech;
    // The line's own taking of text, while a stage direction inside the line is read.
    bool lineWaits = false;
    bool linePendingSpace = false;
    FlatList<HeldStage> held;
    FlatList<char> heldText;
    bool allText;
    int holders = 0;  ///< Open verseLines and proseBlocks of the speech.
    bool pieceOpen = false;
    bool intoLine = false;             ///< Character data goes to the piece's line.
    bool lineStarted = false;          ///< The piece's line is open in the tree and holds text.
    std::uint32_t citationLength = 0;  ///< Of the piece's citation, in places; 0: none.
    std::uint32_t lineRoomLeft = 0;    ///< Bytes the open line may still take.

    // The runs open in the tree, and the counts of what lies outside every act.
    bool actRunOpen = false;
    bool sceneRunOpen = false;
    int runAct = 0;
    int runScene = 0;
    int acts = 0;
    int scenesOutsideActs = 0;
    int speechesOutsideActs = 0;  ///< Outside any act and any scene.
};

#endif
