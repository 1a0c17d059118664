// FoldingTable: made by make_folding_table.py with Python's unicodedata 14.0.0; do not edit.
#ifndef PLAYSEARCH_TESTS_TOOL_FOLDINGTABLE_H
#define PLAYSEARCH_TESTS_TOOL_FOLDINGTABLE_H

/// A word of the differential test's texts and its forms under -i, -a and both.
struct FoldedWord {
    const char* word;
    const char* ignoreCase;
    const char* ignoreAccents;
    const char* both;
};

const FoldedWord foldedWords[] = {
    {"\303\251t\303\251", "\303\251t\303\251", "ete", "ete"},
    {"\303\211T\303\211", "\303\251t\303\251", "ETE", "ete"},
    {"ete", "ete", "ete", "ete"},
    {"e\314\201te\314\201", "\303\251t\303\251", "ete", "ete"},
    {"Stra\303\237e", "strasse", "Stra\303\237e", "strasse"},
    {"STRASSE", "strasse", "STRASSE", "strasse"},
    {"strasse", "strasse", "strasse", "strasse"},
    {"\317\203\316\277\317\206\317\214\317\202", "\317\203\316\277\317\206\317\214\317\203",
     "\317\203\316\277\317\206\316\277\317\202", "\317\203\316\277\317\206\316\277\317\203"},
    {"\316\243\316\237\316\246\316\237\316\243", "\317\203\316\277\317\206\316\277\317\203",
     "\316\243\316\237\316\246\316\237\316\243", "\317\203\316\277\317\206\316\277\317\203"},
    {"dear", "dear", "dear", "dear"},
    {"ear", "ear", "ear", "ear"},
    {"year", "year", "year", "year"},
    {"_ear", "_ear", "_ear", "_ear"},
    {"ear2", "ear2", "ear2", "ear2"},
    {"Ear", "ear", "Ear", "ear"},
    {"\303\211AR", "\303\251ar", "EAR", "ear"},
    {"the", "the", "the", "the"},
    {"wind", "wind", "wind", "wind"},
    {"Wind", "wind", "Wind", "wind"},
    {"o'er", "o'er", "o'er", "o'er"},
    {"\317\202", "\317\203", "\317\202", "\317\203"},
    {"\316\237\316\224\316\245\316\243\316\243\316\225\316\245\316\243",
     "\316\277\316\264\317\205\317\203\317\203\316\265\317\205\317\203",
     "\316\237\316\224\316\245\316\243\316\243\316\225\316\245\316\243",
     "\316\277\316\264\317\205\317\203\317\203\316\265\317\205\317\203"},
    {"l'\303\251t\303\251", "l'\303\251t\303\251", "l'ete", "l'ete"},
    {"\357\254\201n", "fin", "\357\254\201n", "fin"},
    {"\360\235\220\200ear", "\360\235\220\200ear", "\360\235\220\200ear", "\360\235\220\200ear"},
    {"ear\360\235\220\200", "ear\360\235\220\200", "ear\360\235\220\200", "ear\360\235\220\200"},
    {"\360\220\220\200", "\360\220\220\250", "\360\220\220\200", "\360\220\220\250"},
    {"\360\220\220\250ar", "\360\220\220\250ar", "\360\220\220\250ar", "\360\220\220\250ar"},
    {"\360\235\237\216ear", "\360\235\237\216ear", "\360\235\237\216ear", "\360\235\237\216ear"},
    {"\360\237\230\200ear", "\360\237\230\200ear", "\360\237\230\200ear", "\360\237\230\200ear"},
    {"r", "r", "r", "r"},
    {"y", "y", "y", "y"},
    {"e", "e", "e", "e"},
    {"ar", "ar", "ar", "ar"},
    {"s", "s", "s", "s"},
    {"ss", "ss", "ss", "ss"},
    {"\303\251", "\303\251", "e", "e"},
    {"w", "w", "w", "w"},
    {"ANNA", "anna", "ANNA", "anna"},
    {"Anna", "anna", "Anna", "anna"},
    {"\303\211MILE", "\303\251mile", "EMILE", "emile"},
    {"E\314\201MILE", "\303\251mile", "EMILE", "emile"},
    {"BORIS", "boris", "BORIS", "boris"},
    {"anna", "anna", "anna", "anna"},
};

/// Every character past ASCII in those words, and whether it is a word character.
struct CharacterKind {
    int codePoint;
    bool word;
};

const CharacterKind characterKinds[] = {
    {0xC9, true},      // LATIN CAPITAL LETTER E WITH ACUTE
    {0xDF, true},      // LATIN SMALL LETTER SHARP S
    {0xE9, true},      // LATIN SMALL LETTER E WITH ACUTE
    {0x301, true},     // COMBINING ACUTE ACCENT
    {0x394, true},     // GREEK CAPITAL LETTER DELTA
    {0x395, true},     // GREEK CAPITAL LETTER EPSILON
    {0x39F, true},     // GREEK CAPITAL LETTER OMICRON
    {0x3A3, true},     // GREEK CAPITAL LETTER SIGMA
    {0x3A5, true},     // GREEK CAPITAL LETTER UPSILON
    {0x3A6, true},     // GREEK CAPITAL LETTER PHI
    {0x3B4, true},     // GREEK SMALL LETTER DELTA
    {0x3B5, true},     // GREEK SMALL LETTER EPSILON
    {0x3BF, true},     // GREEK SMALL LETTER OMICRON
    {0x3C2, true},     // GREEK SMALL LETTER FINAL SIGMA
    {0x3C3, true},     // GREEK SMALL LETTER SIGMA
    {0x3C5, true},     // GREEK SMALL LETTER UPSILON
    {0x3C6, true},     // GREEK SMALL LETTER PHI
    {0x3CC, true},     // GREEK SMALL LETTER OMICRON WITH TONOS
    {0xFB01, true},    // LATIN SMALL LIGATURE FI
    {0x10400, true},   // DESERET CAPITAL LETTER LONG I
    {0x10428, true},   // DESERET SMALL LETTER LONG I
    {0x1D400, true},   // MATHEMATICAL BOLD CAPITAL A
    {0x1D7CE, true},   // MATHEMATICAL BOLD DIGIT ZERO
    {0x1F600, false},  // GRINNING FACE
};

#endif
