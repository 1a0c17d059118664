#!/usr/bin/env python3
"""Writes FoldingTable.h, the expected values of the matching differential test (MatchingTest.cpp):
each word of its texts folded as -i, -a and both say, and whether each character past ASCII in
them is a word character. They come from Python's unicodedata, so that the test's reference
computes none of them with the code it checks. Run in this folder, then format the header:

    python3 make_folding_table.py > FoldingTable.h && clang-format -i FoldingTable.h

The words are those of the test's vocabulary, search strings and speaker names, split at spaces
and commas as the test splits its texts.
"""
import unicodedata

VOCABULARY = [
    "été", "ÉTÉ", "ete", "e\u0301te\u0301", "Straße", "STRASSE", "strasse", "σοφός", "ΣΟΦΟΣ",
    "dear", "ear", "year", "_ear", "ear2", "Ear", "ÉAR", "the", "wind", "Wind,", "o'er", "ς",
    "ΟΔΥΣΣΕΥΣ", "l'été", "ﬁn",
    # Characters of four bytes: letters (one with a small form), a digit, a symbol.
    "\U0001D400ear", "ear\U0001D400", "\U00010400", "\U00010428ar", "\U0001D7CEear", "\U0001F600ear",
]
SEARCHES = ["r y", "e, ", "ar e", "s", "ss", "é", " ear", " wind", "r w"]
SPEAKERS = ["ANNA", "Anna", "ÉMILE", "E\u0301MILE", "BORIS", "anna"]


def fold(text, ignore_case, ignore_accents):
    if ignore_case:
        text = text.casefold()
    text = unicodedata.normalize("NFD", text)
    if ignore_accents:
        text = "".join(c for c in text if not unicodedata.category(c).startswith("M"))
    return unicodedata.normalize("NFC", text)


def word_character(c):
    category = unicodedata.category(c)
    return category[0] in "LM" or category == "Nd" or c == "_"


def literal(text):
    """A C++ string literal; octal escapes past ASCII, which no following digit can extend."""
    out = []
    for byte in text.encode("utf-8"):
        if byte >= 0x80:
            out.append("\\%03o" % byte)
        elif chr(byte) in '"\\':
            out.append("\\" + chr(byte))
        else:
            out.append(chr(byte))
    return '"' + "".join(out) + '"'


def main():
    words = []
    for text in VOCABULARY + SEARCHES + SPEAKERS:
        for piece in text.replace(",", " ").split(" "):
            if piece and piece not in words:
                words.append(piece)
    characters = set()
    print("// FoldingTable: made by make_folding_table.py with Python's unicodedata %s; do not edit."
          % unicodedata.unidata_version)
    print("#ifndef PLAYSEARCH_TESTS_TOOL_FOLDINGTABLE_H")
    print("#define PLAYSEARCH_TESTS_TOOL_FOLDINGTABLE_H")
    print()
    print("/// A word of the differential test's texts and its forms under -i, -a and both.")
    print("struct FoldedWord {")
    print("    const char* word;")
    print("    const char* ignoreCase;")
    print("    const char* ignoreAccents;")
    print("    const char* both;")
    print("};")
    print()
    print("const FoldedWord foldedWords[] = {")
    for word in words:
        forms = [word] + [fold(word, case, accents) for case, accents in
                          ((True, False), (False, True), (True, True))]
        for form in forms:
            characters.update(c for c in form if ord(c) >= 0x80)
        print("    {%s}," % ", ".join(literal(form) for form in forms[:1] + forms[1:]))
    print("};")
    print()
    print("/// Every character past ASCII in those words, and whether it is a word character.")
    print("struct CharacterKind {")
    print("    int codePoint;")
    print("    bool word;")
    print("};")
    print()
    print("const CharacterKind characterKinds[] = {")
    for c in sorted(characters):
        print("    {0x%X, %s},  // %s" % (ord(c), "true" if word_character(c) else "false",
                                        unicodedata.name(c, "?")))
    print("};")
    print()
    print("#endif")


main()
