#include "InstrumentTrack.h"

#include <algorithm>
#include <array>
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

    bool isNoteOn() const { return (status & 0xf0) == 0x90 && velocity > 0; }
    size_t slot() const { return (size_t) (status & 0x0f) * 128 + key; }
};

// Each note's on and off in list order, then stably ordered by time: the order that adding
// them one by one to a sequence would give, without the sequence's cost per out-of-order insert.
std::vector<NoteMessage> noteMessagesInTimeOrder (const InstrumentPart& part,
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
    return messages;
}

// The pairing juce::MidiMessageSequence::updateMatchedPairs makes, in one pass: a note-on is linked
// to the next note-off of its channel and key, or, when another note-on of that key comes first,
// to a note-off inserted just before that note-on at its time.
struct MatchedMessages
{
    std::vector<NoteMessage> messages;
    std::vector<int> noteOffIndex;
};

MatchedMessages matchNotePairs (const std::vector<NoteMessage>& timeOrdered)
{
    MatchedMessages result;
    result.messages.reserve (timeOrdered.size() + timeOrdered.size() / 4);
    result.noteOffIndex.reserve (result.messages.capacity());

    std::array<int, 16 * 128> openNoteOn;
    openNoteOn.fill (-1);

    const auto append = [&result] (const NoteMessage& message)
    {
        result.messages.push_back (message);
        result.noteOffIndex.push_back (-1);
        return static_cast<int> (result.messages.size()) - 1;
    };

    for (const auto& message : timeOrdered)
    {
        auto& open = openNoteOn[message.slot()];

        if (message.isNoteOn())
        {
            if (open >= 0)
            {
                const auto noteOff = static_cast<juce::uint8> (0x80 | (message.status & 0x0f));
                result.noteOffIndex[static_cast<size_t> (open)] = append ({ message.tick, noteOff, message.key, 0 });
            }

            open = append (message);
        }
        else
        {
            const auto index = append (message);

            if (open >= 0)
                result.noteOffIndex[static_cast<size_t> (open)] = index;

            open = -1;
        }
    }

    return result;
}

void addMatchedMessages (juce::MidiMessageSequence& track, const MatchedMessages& matched)
{
    std::vector<juce::MidiMessageSequence::MidiEventHolder*> holders;
    holders.reserve (matched.messages.size());

    // In time order every addEvent appends, so building the track stays linear.
    for (const auto& message : matched.messages)
        holders.push_back (track.addEvent (juce::MidiMessage (message.status, message.key, message.velocity, message.tick)));

    for (size_t i = 0; i < holders.size(); ++i)
        if (matched.noteOffIndex[i] >= 0)
            holders[i]->noteOffObject = holders[static_cast<size_t> (matched.noteOffIndex[i])];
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
    addMatchedMessages (track, matchNotePairs (noteMessagesInTimeOrder (part, notes, channel, style)));
    return track;
}

void addTrackName (juce::MidiMessageSequence& track, const juce::String& name)
{
    track.addEvent (juce::MidiMessage::textMetaEvent (3, name).withTimeStamp (0.0), 0.0);
}
