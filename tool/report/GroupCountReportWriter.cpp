// GroupCountReportWriter: groups kept by a key of their numbers, written when the search ends.
#include "tool/report/GroupCountReportWriter.h"

#include <algorithm>
#include <cerrno>

#include "plays/ActElement.h"
#include "plays/PlayElement.h"
#include "plays/PlayNumbering.h"
#include "plays/SceneElement.h"
#include "search/FoundLine.h"
#include "search/LineHit.h"
#include "tool/report/JsonText.h"

namespace {

// Counts the found lines of a search by group and writes the totals when it ends. found makes a
// key from the place numbers or a speaker's name; count raises the group with that key, or adds
// one and only then has its label made. groups keeps the order of first appearance and index maps
// a key to a position in it, so groups must not be reordered while lines are still being counted.
// endSearch may sort it, because beginSearch empties both before the next search.
const char* orNotFound(const char* text) { return text != nullptr ? text : FoundPlace::notFound(); }

/// `"KEY":{"number":N,"title":T}`.
void appendPart(std::string& out, const char* key, int number, const char* title) {
    out += '"';
    out += key;
    out += "\":{\"number\":";
    JsonText::appendNumber(out, number);
    out += ",\"title\":";
    JsonText::appendString(out, title);
    out += '}';
}

}  // namespace

bool GroupCountReportWriter::beginSearch(const char* string, std::size_t length) {
    // lines is not reset with these: it only has to differ from one found line to the next, and no
    // group with an old lastLine is left.
    groups.clear();
    index.clear();
    if (json) {
        search = "{\"search\":";
        JsonText::appendBytes(search, string, length);
        // The object stays open after this comma; endSearch adds the group's row, the count and
        // the closing brace.
        search += ',';
    }
    return true;
}

template <typename Describe>
void GroupCountReportWriter::count(const std::string& groupKey, const Describe& describe) {
    const auto known = index.find(groupKey);
    if (known != index.end()) {
        // A line counts once a group, however often its speech names the speaker.
        Group& group = groups[known->second];
        // When a speech names one speaker twice, the first call sets lastLine to lines and the
        // second returns here, so the line adds 1 and not 2.
        if (group.lastLine == lines) return;
        group.lastLine = lines;
        ++group.count;
        return;
    }
    // lastLine starts at the current line, so a second naming in the line that made the group is
    // not counted either.
    Group group{std::string(), 1, groups.size(), lines};
    describe(group.row);
    // Taken before push_back, the size is the position the new group is about to get: with three
    // groups kept, the fourth is at 3.
    index.emplace(groupKey, groups.size());
    groups.push_back(std::move(group));
}

bool GroupCountReportWriter::found(const FoundLine& line) {
    const LineHit& hit = line.hit;
    // Raised before any count call, as count compares it with lastLine to tell this line from the
    // one before.
    ++lines;
    if (by == OutputOptions::CountBy::speaker) {
        // None: a speech without a speaker, null in JSON as in the reports; its key is a zero
        // byte, which no speaker's text holds.
        const auto countSpeaker = [&](const char* name) {
            count(name != nullptr ? std::string(name) : std::string(1, '\0'),
                  [&](std::string& row) {
                      if (json) {
                          row += "\"speaker\":";
                          JsonText::appendString(row, name);
                      } else {
                          row += orNotFound(name);
                      }
                  });
        };
        if (hit.stage) {
            countSpeaker(FoundPlace::stageSpeaker());
        } else {
            place.collectSpeakers(hit);
            // With no speakers the loop below does not run, so the line is counted once, in the
            // group without a name.
            if (place.speakerCount() == 0) countSpeaker(nullptr);
            for (std::size_t i = 0; i < place.speakerCount(); ++i) countSpeaker(place.speakerAt(i));
        }
        return true;
    }
    const bool withAct = by != OutputOptions::CountBy::play;
    const bool withScene = by == OutputOptions::CountBy::scene;
    const PlayNumbering& numbers = line.numbers();
    const int act = numbers.actNumber(hit.actIndex);
    const int scene = numbers.sceneNumber(hit.actIndex, hit.sceneIndex);
    key = std::to_string(line.playNumber);
    // The spaces keep the numbers apart: in play 1, act 1 scene 12 is `1 1 12` and act 11 scene 2
    // is `1 11 2`, which would be the same key if simply joined.
    if (withAct) key += ' ' + std::to_string(act);
    if (withScene) key += ' ' + std::to_string(scene);
    // The lambda may hold locals by reference because count calls it before returning and does not
    // keep it.
    count(key, [&](std::string& row) {
        const char* playTitle = FoundPlace::singleChildText(line.play);
        const char* actTitle = FoundPlace::singleChildText(hit.act);
        const char* sceneTitle = FoundPlace::singleChildText(hit.scene);
        if (json) {
            row += "\"play\":{\"number\":";
            JsonText::appendNumber(row, line.playNumber);
            row += ",\"path\":";
            JsonText::appendBytes(row, line.path);
            row += ",\"title\":";
            JsonText::appendString(row, playTitle);
            row += '}';
            if (withAct) {
                row += ',';
                appendPart(row, "act", act, actTitle);
            }
            if (withScene) {
                row += ',';
                appendPart(row, "scene", scene, sceneTitle);
            }
            return;
        }
        row += "PLAY " + std::to_string(line.playNumber);
        // Each finer level replaces the title, so a row by scene ends in the scene's title alone,
        // after the numbers of all three levels.
        const char* title = playTitle;
        if (withAct) {
            row += ", ACT " + std::to_string(act);
            title = actTitle;
        }
        if (withScene) {
            row += ", SCENE " + std::to_string(scene);
            title = sceneTitle;
        }
        row += ": ";
        row += orNotFound(title);
    });
    return true;
}

bool GroupCountReportWriter::endSearch(int /*count*/) {
    if (by == OutputOptions::CountBy::speaker) {
        // The sort is stable, so speakers with equal counts stay in the order they were added. The
        // positions in index no longer hold after it.
        std::stable_sort(groups.begin(), groups.end(),
                         [](const Group& a, const Group& b) { return a.count > b.count; });
    }
    std::string out;
    for (const Group& group : groups) {
        if (json) {
            out += search;
            out += group.row;
            out += ",\"count\":";
            JsonText::appendNumber(out, group.count);
            out += "}\n";
        } else {
            // appendNumber gives plain decimal digits, so it serves the text form too.
            JsonText::appendNumber(out, group.count);
            out += '\t';
            out += group.row;
            out += '\n';
        }
    }
    errno = 0;
    // A search without groups leaves out empty; fwrite then returns 0, which equals the size and
    // counts as written. ferror also reports an error the stream still holds from before.
    if (std::fwrite(out.data(), 1, out.size(), output) == out.size() && std::ferror(output) == 0)
        return true;
    error = errno != 0 ? errno : EIO;
    return false;
}
