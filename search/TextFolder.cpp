// TextFolder: folding with utf8proc, cluster by cluster, with a table for plain ASCII.
#include "search/TextFolder.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstring>

namespace {

const utf8proc_uint8_t* bytesOf(const char* text) {
    return reinterpret_cast<const utf8proc_uint8_t*>(text);
}

/// The code point at `at` and its length in bytes; a length below 1 where the bytes are not
/// UTF-8.
utf8proc_ssize_t decode(const char* at, const char* end, utf8proc_int32_t& codePoint) {
    return utf8proc_iterate(bytesOf(at), end - at, &codePoint);
}

/// The end of the grapheme cluster that starts at `at`, whose first code point is `first`,
/// `length` bytes long.
const char* clusterEnd(const char* at, const char* end, utf8proc_int32_t first,
                       utf8proc_ssize_t length) {
    utf8proc_int32_t state = 0;
    utf8proc_int32_t previous = first;
    const char* next = at + length;
    while (next < end) {
        utf8proc_int32_t codePoint = 0;
        const utf8proc_ssize_t size = decode(next, end, codePoint);
        if (size < 1 || utf8proc_grapheme_break_stateful(previous, codePoint, &state)) break;
        previous = codePoint;
        next += size;
    }
    return next;
}

/// The character of two bytes (U+0080 to U+07FF) at `at`, or -1 for anything else.
int twoByteCharacter(const char* at, const char* end) {
    const auto lead = static_cast<unsigned char>(at[0]);
    if (lead < 0xC2 || lead > 0xDF || end - at < 2) return -1;
    const auto trail = static_cast<unsigned char>(at[1]);
    if ((trail & 0xC0) != 0x80) return -1;
    return ((lead & 0x1F) << 6) | (trail & 0x3F);
}

/// With accents ignored, the typographic apostrophes, quotation marks and dashes are their ASCII
/// forms too: editions print ’ where a reader types '.
utf8proc_int32_t plainPunctuation(utf8proc_int32_t codePoint) {
    switch (codePoint) {
        case 0x02BC:  // modifier letter apostrophe
        case 0x2018:  // ‘
        case 0x2019:  // ’
        case 0x201A:  // ‚
        case 0x201B:  // ‛
        case 0x2032:  // ′
            return '\'';
        case 0x201C:  // “
        case 0x201D:  // ”
        case 0x201E:  // „
        case 0x201F:  // ‟
        case 0x2033:  // ″
            return '"';
        case 0x2010:  // hyphen
        case 0x2011:  // non-breaking hyphen
        case 0x2012:  // figure dash
        case 0x2013:  // –
        case 0x2014:  // —
        case 0x2015:  // horizontal bar
            return '-';
        default:
            return codePoint;
    }
}

/// Whether `first` and `second` stand in separate grapheme clusters, seen as a pair.
bool breakBetween(utf8proc_int32_t first, utf8proc_int32_t second) {
    utf8proc_int32_t state = 0;
    return utf8proc_grapheme_break_stateful(first, second, &state);
}

}  // namespace

/// The folded form of every two-byte character (U+0080 to U+07FF) standing alone, for the
/// accented letters of most European text, which would otherwise each take utf8proc's whole
/// path. One table per set of options, made at its first use.
struct TextFolder::ShortTable {
    struct Entry {
        unsigned char size;  ///< 0xFF: too long for the table, folded on the long path
        bool extends;        ///< joins the cluster of what comes before it (a mark)
        bool prepends;       ///< joins the cluster of what comes after it
        char bytes[9];
    };
    Entry entries[0x800 - 0x80];

    explicit ShortTable(const TextFolder& folder) {
        for (int codePoint = 0x80; codePoint < 0x800; ++codePoint) {
            char encoded[2] = {static_cast<char>(0xC0 | (codePoint >> 6)),
                               static_cast<char>(0x80 | (codePoint & 0x3F))};
            HeapArray<char> folded;
            Entry& entry = entries[codePoint - 0x80];
            entry.size = 0xFF;
            // Between two characters of two bytes, or one and ASCII, only these two rules of
            // the grapheme clusters can apply; the others concern longer characters.
            entry.extends = !breakBetween('a', codePoint);
            entry.prepends = !breakBetween(codePoint, 'a');
            if (folder.foldCluster(encoded, encoded + 2, folded) &&
                folded.size() <= sizeof entry.bytes) {
                entry.size = static_cast<unsigned char>(folded.size());
                if (folded.size() > 0) std::memcpy(entry.bytes, folded.data(), folded.size());
            }
        }
    }
};

const TextFolder::ShortTable& TextFolder::shortTable() const {
    static const ShortTable caseOnly(TextFolder(true, false));
    static const ShortTable accentsOnly(TextFolder(false, true));
    static const ShortTable both(TextFolder(true, true));
    return ignoreCase ? (ignoreAccents ? both : caseOnly) : accentsOnly;
}

TextFolder::TextFolder(bool ignoreCase, bool ignoreAccents)
    : ignoreCase(ignoreCase),
      ignoreAccents(ignoreAccents),
      options(UTF8PROC_COMPOSE | (ignoreCase ? UTF8PROC_CASEFOLD : 0) |
              (ignoreAccents ? UTF8PROC_STRIPMARK : 0)) {}

bool TextFolder::fold(const char* text, std::size_t length, HeapArray<char>& out,
                      HeapArray<Origin>* origins) const {
    const char* const end = text + length;
    if (!folds()) {
        if (!out.append(text, length)) return false;
        for (std::size_t i = 0; origins != nullptr && i < length; ++i) {
            const auto at = static_cast<std::uint32_t>(i);
            if (!origins->push({at, at + 1})) return false;
        }
        return true;
    }
    const char* at = text;
    while (at < end) {
        // A run of ASCII in one go: only case changes there. Its last byte goes with what
        // follows when that is not ASCII, since a mark may follow it.
        char* room = out.extend(static_cast<std::size_t>(end - at));
        if (room == nullptr) return false;
        const char* run = at;
        char* to = room;
        while (run < end && static_cast<unsigned char>(*run) < 0x80) {
            const auto byte = static_cast<unsigned char>(*run++);
            *to++ = ignoreCase && static_cast<unsigned>(byte - 'A') < 26u
                        ? static_cast<char>(byte + 32)
                        : static_cast<char>(byte);
        }
        if (run < end && run > at) {
            // The last ASCII byte goes with what follows where that is a mark of it.
            const int two = twoByteCharacter(run, end);
            utf8proc_int32_t next = 0;
            if (two >= 0 ? shortTable().entries[two - 0x80].extends
                         : decode(run, end, next) > 0 &&
                               !breakBetween(static_cast<unsigned char>(run[-1]), next)) {
                --run;
                --to;
            }
        }
        out.commit(static_cast<std::size_t>(to - room));
        for (const char* from = at; origins != nullptr && from < run; ++from) {
            const auto offset = static_cast<std::uint32_t>(from - text);
            if (!origins->push({offset, offset + 1})) return false;
        }
        at = run;
        if (at == end) break;
        if (foldShort(at, end, text, out, origins)) continue;
        utf8proc_int32_t first = 0;
        const utf8proc_ssize_t size = decode(at, end, first);
        // A byte that is not UTF-8 stands for itself, alone.
        const char* next = size < 1 ? at + 1 : clusterEnd(at, end, first, size);
        const std::size_t before = out.size();
        if (size < 1 ? !out.push(*at) : !foldCluster(at, next, out)) return false;
        if (origins != nullptr) {
            const Origin origin{static_cast<std::uint32_t>(at - text),
                                static_cast<std::uint32_t>(next - text)};
            for (std::size_t i = before; i < out.size(); ++i) {
                if (!origins->push(origin)) return false;
            }
        }
        at = next;
    }
    return true;
}

bool TextFolder::foldShort(const char*& at, const char* end, const char* text, HeapArray<char>& out,
                           HeapArray<Origin>* origins) const {
    const int codePoint = twoByteCharacter(at, end);
    if (codePoint < 0) return false;
    const ShortTable& table = shortTable();
    const ShortTable::Entry& entry = table.entries[codePoint - 0x80];
    if (entry.size == 0xFF) return false;
    if (at + 2 < end) {
        // Alone in its cluster unless it joins the next character or that one joins it.
        const int two = twoByteCharacter(at + 2, end);
        utf8proc_int32_t next = 0;
        const bool alone = static_cast<unsigned char>(at[2]) < 0x80 ? !entry.prepends
                           : two >= 0
                               ? !entry.prepends && !table.entries[two - 0x80].extends
                               : decode(at + 2, end, next) < 1 || breakBetween(codePoint, next);
        if (!alone) return false;
    }
    if (!out.append(entry.bytes, entry.size)) return false;
    if (origins != nullptr) {
        const Origin origin{static_cast<std::uint32_t>(at - text),
                            static_cast<std::uint32_t>(at + 2 - text)};
        for (unsigned i = 0; i < entry.size; ++i) {
            if (!origins->push(origin)) return false;
        }
    }
    at += 2;
    return true;
}

bool TextFolder::foldCluster(const char* begin, const char* end, HeapArray<char>& out) const {
    // Most clusters are a letter and a mark or two; a longer one takes a block of its own.
    utf8proc_int32_t local[32];
    utf8proc_int32_t* codePoints = local;
    std::size_t room = 32;
    void* block = nullptr;
    const auto flags = static_cast<utf8proc_option_t>(options);
    // Each character decomposed on its own, then the marks put in canonical order here: the
    // library's own ordering swaps neighbours, which takes quadratic time over a long run of
    // marks of two classes.
    std::size_t count = 0;
    bool kept = true;
    bool decoded = true;
    for (const char* at = begin; kept && at < end;) {
        utf8proc_int32_t codePoint = 0;
        const utf8proc_ssize_t size = decode(at, end, codePoint);
        if (size < 1) {
            decoded = false;
            break;
        }
        if (ignoreAccents) codePoint = plainPunctuation(codePoint);
        int boundClass = 0;
        utf8proc_ssize_t written = utf8proc_decompose_char(
            codePoint, codePoints + count, static_cast<utf8proc_ssize_t>(room - count), flags,
            &boundClass);
        if (written > static_cast<utf8proc_ssize_t>(room - count)) {
            const std::size_t wanted = (count + static_cast<std::size_t>(written)) * 2;
            void* grown = std::malloc(wanted * sizeof(utf8proc_int32_t));
            kept = grown != nullptr;
            if (!kept) break;
            std::memcpy(grown, codePoints, count * sizeof(utf8proc_int32_t));
            std::free(block);
            block = grown;
            codePoints = static_cast<utf8proc_int32_t*>(grown);
            room = wanted;
            written = utf8proc_decompose_char(codePoint, codePoints + count,
                                              static_cast<utf8proc_ssize_t>(room - count), flags,
                                              &boundClass);
        }
        if (written < 0) {
            decoded = false;
            break;
        }
        count += static_cast<std::size_t>(written);
        at += size;
    }
    if (!kept) return false;
    const auto markClass = [](utf8proc_int32_t codePoint) {
        return utf8proc_get_property(codePoint)->combining_class;
    };
    for (std::size_t first = 0; first < count;) {
        if (markClass(codePoints[first]) == 0) {
            ++first;
            continue;
        }
        std::size_t last = first + 1;
        while (last < count && markClass(codePoints[last]) != 0) ++last;
        // Marks of one class keep their order; a mark never passes a starter.
        if (last - first > 1) {
            std::stable_sort(codePoints + first, codePoints + last,
                             [&markClass](utf8proc_int32_t a, utf8proc_int32_t b) {
                                 return markClass(a) < markClass(b);
                             });
        }
        first = last;
    }
    const utf8proc_ssize_t composed =
        decoded ? utf8proc_normalize_utf32(codePoints, static_cast<utf8proc_ssize_t>(count), flags)
                : -1;
    if (composed < 0) {
        // Cannot happen for bytes decoded as UTF-8 above; keep them as they are all the same.
        kept = out.append(begin, static_cast<std::size_t>(end - begin));
    } else {
        char* room4 = out.extend(static_cast<std::size_t>(composed) * 4);
        kept = room4 != nullptr;
        std::size_t written = 0;
        for (utf8proc_ssize_t i = 0; kept && i < composed; ++i) {
            written += static_cast<std::size_t>(utf8proc_encode_char(
                codePoints[i], reinterpret_cast<utf8proc_uint8_t*>(room4 + written)));
        }
        if (kept) out.commit(written);
    }
    std::free(block);
    return kept;
}
