// TextFolder: UTF-8 text in the form that matching compares: any case, any accents.
#ifndef PLAYSEARCH_SEARCH_TEXTFOLDER_H
#define PLAYSEARCH_SEARCH_TEXTFOLDER_H

#include <cstddef>
#include <cstdint>

#include "search/HeapArray.h"

/// Folds text so that spellings the options call equal come out as the same bytes: with
/// `ignoreCase`, Unicode full case folding ("Straße" and "STRASSE" both give "strasse"); with
/// `ignoreAccents`, every combining mark removed ("été" gives "ete") and the typographic
/// apostrophes, quotation marks and dashes made ASCII ("’Tis" gives "'Tis", "—" gives "-");
/// with either, canonically
/// equivalent spellings made one (composed, NFC), so that a decomposed accent equals a composed
/// one. With neither, the bytes are copied as they are.
///
/// Text is folded one grapheme cluster at a time (a base character with its marks), since no
/// normalisation crosses a cluster's edge; a byte that is not UTF-8 is copied alone. ASCII that
/// no mark follows takes a table, so that mostly-English text folds at the speed of a copy.
class TextFolder {
public:
    /// Where a folded byte came from: the cluster [begin, end) of the input.
    struct Origin {
        std::uint32_t begin;
        std::uint32_t end;
    };

    TextFolder(bool ignoreCase, bool ignoreAccents);

    /// Whether folding changes anything at all.
    bool folds() const { return ignoreCase || ignoreAccents; }

    /// Appends the folded form of the `length` bytes at `text` to `out`; when `origins` is
    /// given, also one Origin for every byte appended, with offsets counted from `text`
    /// (`length` below 4 GB then). False when memory ran out; what was appended stays.
    bool fold(const char* text, std::size_t length, HeapArray<char>& out,
              HeapArray<Origin>* origins) const;

private:
    struct ShortTable;
    const ShortTable& shortTable() const;
    /// A two-byte character at `at` that stands alone in its cluster, folded through the
    /// table and `at` moved past it; false, with nothing done, for anything else.
    bool foldShort(const char*& at, const char* end, const char* text, HeapArray<char>& out,
                   HeapArray<Origin>* origins) const;
    /// The folded cluster [begin, end), appended.
    bool foldCluster(const char* begin, const char* end, HeapArray<char>& out) const;

    bool ignoreCase;
    bool ignoreAccents;
    int options;  ///< utf8proc's options for these
};

#endif
