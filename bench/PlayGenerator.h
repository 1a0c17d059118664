// PlayGenerator: realistic plays in the playsearch vocabulary and the hostile shapes, made
// deterministically from a seed, for the corpus writer and the microbenchmarks.
#ifndef PLAYSEARCH_BENCH_PLAYGENERATOR_H
#define PLAYSEARCH_BENCH_PLAYGENERATOR_H

#include <cstdint>
#include <string>

namespace playgen {

/// splitmix64: small, fast and the same on every platform.
class Random {
public:
    explicit Random(std::uint64_t seed) : state(seed) {}
    // The state moves on by a fixed odd step, so it passes through all 2^64 values before it
    // repeats. The shifts and multiplications scramble only the copy in `z` and never feed back
    // into the state.
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to bound - 1. The bound must be positive: zero would divide by zero, and a negative
    // one would turn into a huge unsigned divisor. The remainder is taken unsigned, so the result
    // cannot be negative.
    int below(int bound) { return static_cast<int>(next() % static_cast<std::uint64_t>(bound)); }
    // Takes one draw whatever the outcome: chance(4) is true for 0 to 3 out of 0 to 99.
    bool chance(int percent) { return below(100) < percent; }

private:
    // Every draw changes this, so a draw added or removed anywhere alters all the text made after
    // it from the same seed.
    std::uint64_t state;
};

// Each entry is equally likely. Adding, removing or reordering entries changes the plays a seed
// gives.
const char* const words[] = {
    "the",    "and",     "of",     "to",    "my",     "a",      "is",      "that",    "in",
    "you",    "not",     "with",   "it",    "for",    "his",    "be",      "your",    "this",
    "but",    "he",      "have",   "as",    "thou",   "so",     "will",    "me",      "what",
    "her",    "by",      "all",    "shall", "our",    "do",     "no",      "if",      "are",
    "we",     "on",      "good",   "lord",  "now",    "more",   "from",    "at",      "love",
    "night",  "sea",     "light",  "wind",  "heart",  "crown",  "sword",   "winter",  "river",
    "stone",  "grief",   "honour", "fair",  "sweet",  "death",  "king",    "queen",   "hand",
    "eyes",   "tongue",  "blood",  "fire",  "gold",   "bread",  "door",    "house",   "field",
    "silver", "morning", "shadow", "storm", "answer", "letter", "promise", "harbour", "lantern"};
const int wordCount = sizeof words / sizeof words[0];

// Rare enough to make a handful of hits in a large corpus; the absent word is never written.
const char rareWord[] = "quincunx";

const char* const names[] = {"ANSELM", "BRAM",   "CORIN", "DORA",  "EDMUND", "FENNA",
                             "GALEN",  "HEDDA",  "IVO",   "JUNO",  "KASPAR", "LUCE",
                             "MARRA",  "NELL",   "OSWIN", "PIET",  "QUILL",  "ROSALIE",
                             "SILAS",  "TAMSIN", "URSEL", "VIOLA", "WREN",   "YSOLDE"};
const int nameCount = sizeof names / sizeof names[0];
const char* const roman[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII"};

// Needs 1 <= minWords <= maxWords. The closing punctuation is left to the caller.
inline std::string sentence(Random& random, int minWords, int maxWords) {
    std::string text;
    // Both ends are included: for 5 and 10, below(6) gives 0 to 5, so 5 to 10 words.
    const int count = minWords + random.below(maxWords - minWords + 1);
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += ' ';
        // One word in 20 000 on average is the rare one. A play's lines hold about 31 000 words,
        // so it turns up once or twice in a play.
        text += random.below(20000) == 0 ? rareWord : words[random.below(wordCount)];
    }
    // ASCII only: 'q' (113) becomes 'Q' (81). A rare word that opens a sentence is therefore
    // written "Quincunx", which a case-sensitive search for the lower-case form passes over.
    text[0] = static_cast<char>(text[0] >= 'a' && text[0] <= 'z' ? text[0] - 32 : text[0]);
    return text;
}

/// One play of about 250 KB: 5 acts, 20 scenes, 1 100 speeches, about 4 100 lines.
inline std::string makePlay(std::uint64_t seed, int number) {
    // Each play has its own generator, so play 7 can be made without the six before it. Seed 1 and
    // number 2 start from 1000005.
    Random random(seed * 1000003u + static_cast<std::uint64_t>(number));
    // Words and names are appended unescaped. They hold letters only, which keeps the XML well
    // formed; an entry with '&' or '<' would break it.
    std::string xml = "<?xml version=\"1.0\"?>\n<PLAY>\n";
    xml += "<TITLE>The Generated Play Number " + std::to_string(number) + "</TITLE>\n\n<FM>\n";
    for (int i = 0; i < 4; ++i) xml += "<P>" + sentence(random, 6, 14) + ".</P>\n";
    xml += "</FM>\n\n<PERSONAE>\n<TITLE>Dramatis Personae</TITLE>\n";
    // The last four names get no PERSONA entry, yet the draws below can still pick them as
    // speakers.
    for (int i = 0; i < nameCount - 4; ++i)
        xml += std::string("<PERSONA>") + names[i] + ", " + sentence(random, 2, 5) + "</PERSONA>\n";
    xml +=
        "<PGROUP>\n<PERSONA>FIRST GUARD</PERSONA>\n<PERSONA>SECOND GUARD</PERSONA>\n"
        "<GRPDESCR>guards</GRPDESCR>\n</PGROUP>\n</PERSONAE>\n\n";
    xml += "<SCNDESCR>SCENE: " + sentence(random, 3, 8) + ".</SCNDESCR>\n\n";
    xml += "<PLAYSUBT>THE GENERATED PLAY</PLAYSUBT>\n\n";
    // Acts and scenes both index `roman`, so neither count may pass its eight entries.
    for (int act = 0; act < 5; ++act) {
        xml += std::string("<ACT><TITLE>ACT ") + roman[act] + "</TITLE>\n\n";
        for (int scene = 0; scene < 4; ++scene) {
            xml += std::string("<SCENE><TITLE>SCENE ") + roman[scene] + ". " +
                   sentence(random, 3, 6) + ".</TITLE>\n";
            xml += "<STAGEDIR>Enter " + std::string(names[random.below(nameCount)]) + " and " +
                   names[random.below(nameCount)] + "</STAGEDIR>\n\n";
            for (int speech = 0; speech < 55; ++speech) {
                xml += "<SPEECH>\n<SPEAKER>" + std::string(names[random.below(nameCount)]) +
                       "</SPEAKER>\n";
                if (random.chance(4)) xml += "<STAGEDIR>Aside</STAGEDIR>\n";
                // From 1 to 7 lines, 3.8 on average; over 5 x 4 x 55 = 1100 speeches that makes
                // about 4180.
                const int lines = 1 + random.below(6) + (random.chance(30) ? 1 : 0);
                for (int line = 0; line < lines; ++line) {
                    xml += "<LINE>";
                    // Puts a child element inside the LINE ahead of its text, so about one line in
                    // fifty has mixed content.
                    if (random.chance(2)) xml += "<STAGEDIR>Aside</STAGEDIR>";
                    xml += sentence(random, 5, 10);
                    xml += random.chance(50) ? ",</LINE>\n" : ".</LINE>\n";
                }
                xml += "</SPEECH>\n\n";
                // Written after the speech has closed, so this direction is a child of the SCENE,
                // while the "Aside" above belongs to the SPEECH.
                if (random.chance(5))
                    xml += "<STAGEDIR>Exit " + std::string(names[random.below(nameCount)]) +
                           "</STAGEDIR>\n";
            }
            xml += "</SCENE>\n\n";
        }
        xml += "</ACT>\n\n";
    }
    xml += "</PLAY>\n";
    return xml;
}

// `times` must not be negative, as the cast would make it a huge size. Zero gives an empty string.
inline std::string repeat(const std::string& piece, int times) {
    std::string out;
    out.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Leaves PLAY, ACT, SCENE and SPEECH open, and `closeSpeech` ends them in reverse order, so the
// two must change together.
const std::string openSpeech =
    "<PLAY><TITLE>Hostile</TITLE><ACT><TITLE>A</TITLE><SCENE><TITLE>S"
    "</TITLE><SPEECH><SPEAKER>X</SPEAKER>";
const std::string closeSpeech = "</SPEECH></SCENE></ACT></PLAY>\n";
// Expects an open PLAY, which it closes. Its one line can be reached only by a parser that got
// past the large token before it.
const std::string lineAfterToken =
    "<ACT><SCENE><SPEECH><LINE>after the token</LINE></SPEECH></SCENE></ACT></PLAY>\n";

/// The hostile shapes, by file name.
struct HostileShape {
    const char* name;
    std::string document;
};

// Builds the whole document in memory on every call, about 26 MB for the skipped directions. An
// index outside 0 to 7 gives the last shape.
inline HostileShape hostileShape(int index) {
    switch (index) {
        case 0:  // 10^6 pieces of character data in one LINE: each reference and line end is one
            return {"hostile_text_pieces.xml",
                    openSpeech + "<LINE>" + repeat("&amp;\n", 500000) + "</LINE>" + closeSpeech};
        case 1:
            return {"hostile_many_lines.xml",
                    openSpeech + repeat("<LINE>a line</LINE>\n", 1000000) + closeSpeech};
        case 2:
            return {"hostile_skipped.xml",
                    "<PLAY><TITLE>Hostile</TITLE><ACT><TITLE>A</TITLE><SCENE><TITLE>S</TITLE>" +
                        repeat("<STAGEDIR>skip</STAGEDIR>\n", 1000000) + "</SCENE></ACT></PLAY>\n"};
        // The depth is the load here: 100 000 elements open at once inside one LINE, with text at
        // the top and at the bottom.
        case 3:
            return {"hostile_nested.xml", openSpeech + "<LINE>outer" + repeat("<x>", 100000) +
                                              "inner" + repeat("</x>", 100000) + "</LINE>" +
                                              closeSpeech};
        // Large tokens: an Expat that re-scans an unfinished token on every chunk is quadratic
        // in their size.
        case 4:
            return {"hostile_large_attribute.xml",
                    "<PLAY big=\"" + std::string(10u << 20, 'v') + "\">" + lineAfterToken};
        case 5:
            return {"hostile_large_comment.xml",
                    "<PLAY><!--" + std::string(10u << 20, 'c') + "-->" + lineAfterToken};
        case 6:
            return {"hostile_large_instruction.xml",
                    "<PLAY><?render " + std::string(10u << 20, 'p') + "?>" + lineAfterToken};
        case 7:
            return {"hostile_large_tag_name.xml",
                    "<PLAY><n" + std::string(2u << 20, 'n') + "/>" + lineAfterToken};
        default:  // 10^6 empty elements: what an element costs when it holds nothing
            return {"hostile_empty_acts.xml",
                    "<PLAY><TITLE>Hostile</TITLE>" + repeat("<ACT/>", 1000000) + "</PLAY>\n"};
    }
}
// Eight cases and the default. A new case needs this raised too, or a loop up to the count never
// reaches the last shape.
const int hostileShapeCount = 9;

}  // namespace playgen

#endif
