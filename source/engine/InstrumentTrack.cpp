#include "InstrumentTrack.h"

#include "NotePairing.h"

#include <algorithm>
#include <cmath>

namespace
{
int writtenVelocity (int velocity, double velocityScale, double styleFactor)
{
    const auto scaled = static_cast<double> (velocity) * velocityScale * styleFactor;
    return juce::jlimit (24, 120, static_cast<int> (std::lround (scaled)));
}

// A note-on or note-off, small enough to sort cheaply.
struct NoteMessage
{
    double tick;
    juce::uint8 status;
    juce::uint8 key;
    juce::uint8 velocity;
};

// Each note's on and off in list order, then stably ordered by time: the order that adding
// them one by one to a sequence would give, without the sequence's cost per out-of-order insert.
std::vector<juce::MidiMessage> noteMessagesInTimeOrder (const InstrumentPart& part,
                                                        const std::vector<NoteEvent>& notes,
                                                        int channel,
                                                        int style)
{
    const auto styleFactor = styleVelocityFactor (style);
    const auto noteOnStatus = static_cast<juce::uint8> (0x90 + channel - 1);
    const auto noteOffStatus = static_cast<juce::uint8> (0x80 + channel - 1);

    std::vector<NoteMessage> messages;
    messages.reserve (notes.size() * 2);

    for (const auto& note : notes)
    {
        const auto key = static_cast<juce::uint8> (juce::jlimit (24, 108, note.noteNumber + part.transpose));
        const auto velocity = static_cast<juce::uint8> (writtenVelocity (note.velocity, part.velocityScale, styleFactor));

        messages.push_back ({ note.startTick, noteOnStatus, key, velocity });
        messages.push_back ({ note.endTick, noteOffStatus, key, 0 });
    }

    std::stable_sort (messages.begin(), messages.end(),
                      [] (const NoteMessage& a, const NoteMessage& b) { return a.tick < b.tick; });

    std::vector<juce::MidiMessage> result;
    result.reserve (messages.size());

    for (const auto& message : messages)
        result.emplace_back (message.status, message.key, message.velocity, message.tick);

    return result;
}
} // namespace

juce::MidiMessageSequence buildInstrumentTrack (const InstrumentPart& part,
                                                const std::vector<NoteEvent>& notes,
                                                int style)
{
    juce::MidiMessageSequence track;
    addTrackName (track, part.name);

    const auto channel = juce::jlimit (1, 16, part.channel);
    track.addEvent (juce::MidiMessage::programChange (channel, juce::jlimit (0, 127, part.program)).withTimeStamp (0.0));

    // The events, order and links that one addEvent per message and updateMatchedPairs would give,
    // in time that grows with the number of notes rather than with its square.
    const auto noteMessages = noteMessagesInTimeOrder (part, notes, channel, style);
    MessageList messages;
    messages.reserve (noteMessages.size());

    for (const auto& message : noteMessages)
        messages.push_back (&message);

    appendWithPairedNotes (track, messages);
    return track;
}

void addTrackName (juce::MidiMessageSequence& track, const juce::String& name)
{
    track.addEvent (juce::MidiMessage::textMetaEvent (3, name).withTimeStamp (0.0), 0.0);
}
