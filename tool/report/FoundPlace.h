// FoundPlace: what every writer says of a found line's place beyond its elements' own texts.
#ifndef PLAYSEARCH_TOOL_REPORT_FOUNDPLACE_H
#define PLAYSEARCH_TOOL_REPORT_FOUNDPLACE_H

#include <string>
#include <vector>

class BoundElement;
class SpeakerElement;
struct LineHit;

/// The speakers of a found line, its title texts and its number in the scene, as the writers
/// show them, so that every form of output says the same. Keeps a table of its own: one per
/// writer, not thread-safe.
class FoundPlace {
public:
    /// What a stage direction shows as its speaker.
    static const char* stageSpeaker() { return "(stage direction)"; }
    /// What a row shows for a title or speaker that is missing.
    static const char* notFound() { return "(not found)"; }

    /// The text of an act's or scene's title, or a speech's last speaker: none where it is
    /// missing (`element` none too).
    static const char* singleChildText(const BoundElement* element);

    /// Collects the speakers of the hit's speech in the order the document names them: none for
    /// a stage direction or a speech without a speaker.
    void collectSpeakers(const LineHit& hit);
    std::size_t speakerCount() const { return speakers.size(); }
    /// The text of speaker `index` of the last collectSpeakers (zero-terminated; "" for one
    /// without text).
    const char* speakerAt(std::size_t index) const;
    /// The speakers collected, joined by " & "; the stage direction's mark for a stage
    /// direction, the placeholder for a speech without a speaker.
    void joinSpeakers(const LineHit& hit, std::string& out) const;

private:
    std::vector<const SpeakerElement*> speakers;
};

#endif
