// PlayNumbering: the numbers a play's reports show for its places, and each line's citation.
#ifndef PLAYSEARCH_PLAYS_PLAYNUMBERING_H
#define PLAYSEARCH_PLAYS_PLAYNUMBERING_H

#include <cstddef>
#include <cstdint>

#include "plays/FlatList.h"

/// A play bound from its own element types numbers its acts, scenes, speeches and lines by their
/// places: each is its index among its siblings plus one, and no line has a citation. A play
/// mapped from another vocabulary is laid out as runs: an act of the tree is a run of speeches of
/// one act of the document, a scene a run of one scene, so that its acts, scenes and speeches
/// have numbers of their own (0 for a speech outside any act or scene; a scene cut in two runs
/// numbers its speeches on), and its lines may carry the edition's citation. This side table
/// holds them, one entry a place, so that a play of the first kind, and every element of the
/// tree, pays nothing for them.
///
/// The mapping appends the places in document order, as it opens them in the tree; the reports
/// ask by the indices of a hit. An index outside what was recorded reads as the place's own.
class PlayNumbering {
public:
    PlayNumbering() = default;
    PlayNumbering(const PlayNumbering&) = delete;
    PlayNumbering& operator=(const PlayNumbering&) = delete;

    /// The numbering of a play bound from its own element types: every place its own.
    static const PlayNumbering& byPlace();

    int actNumber(int act) const;
    int sceneNumber(int act, int scene) const;
    int speechNumber(int act, int scene, int speech) const;
    /// The citation of a line (zero-terminated), or none.
    const char* citation(int act, int scene, int speech, int line) const;

    /// Recording, in document order; false when memory ran out.
    bool addAct(int number);
    bool addScene(int number, int speechesBefore);
    bool addSpeech();
    /// Room for the citation of the next line, of at most `length` bytes, written there and then
    /// taken by addLine; none when it cannot be had. The citation is made where it is kept, so
    /// that it is copied once.
    char* citationRoom(std::size_t length) {
        // A citation and its zero byte stay below the marker of none.
        if (length >= noCitation || citations.size() > noCitation - 1 - length) return nullptr;
        return citations.room(length + 1);
    }
    /// A line, with the citation of `length` bytes just written into citationRoom when `cited`.
    bool addLine(bool cited, std::uint32_t length) {
        if (!cited) return lineCitation.push(noCitation);
        const auto at = static_cast<std::uint32_t>(citations.size());
        citations.data()[at + length] = '\0';
        if (!lineCitation.push(at)) return false;
        citations.commit(length + std::size_t{1});
        return true;
    }

    /// The play is complete: the tables give back the room they grew beyond what they hold.
    void shrinkToFit();

    /// Bytes of the tables, for memory figures.
    std::size_t bytes() const;

private:
    struct Act {
        std::int32_t number;
        std::uint32_t firstScene;
    };
    struct Scene {
        std::int32_t number;
        std::int32_t speechesBefore;
        std::uint32_t firstSpeech;
    };
    static constexpr std::uint32_t noCitation = UINT32_MAX;

    /// The flat index of a scene, a speech or a line, or -1 when it was not recorded.
    long sceneAt(int act, int scene) const;
    long speechAt(int act, int scene, int speech) const;

    FlatList<Act> acts;
    FlatList<Scene> scenes;
    FlatList<std::uint32_t> speechFirstLine;  ///< Per speech, the flat index of its first line.
    FlatList<std::uint32_t> lineCitation;     ///< Per line, where its citation starts, or none.
    FlatList<char> citations;                 ///< The citations, each ended by a zero byte.
};

#endif
