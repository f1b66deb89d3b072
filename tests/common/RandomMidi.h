#pragma once

// Random MIDI material for comparing the engine's note pairing with JUCE's own, and a comparison of
// two sequences that says where they first differ: events (bytes and time), order and note-off links.

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace random_midi
{
// Few channels and keys, so that notes meet often; key bytes above 127 as a damaged file holds them.
constexpr int keys[] { 60, 61, 62, 60 + 128, 61 + 128 };

inline int pick (std::mt19937& random, int low, int high)
{
    return std::uniform_int_distribution<int> (low, high) (random);
}

inline juce::MidiMessage raw (std::initializer_list<int> bytes, double tick)
{
    std::vector<juce::uint8> data;

    for (auto byte : bytes)
        data.push_back ((juce::uint8) byte);

    return juce::MidiMessage (data.data(), (int) data.size(), tick);
}

// Notes, velocity-0 note-ons and note-offs most of the time; otherwise an event whose key byte or
// channel equals a note's: controllers, key pressure, program changes, meta and system exclusive events.
inline juce::MidiMessage randomMessage (std::mt19937& random, double tick)
{
    const auto channel = pick (random, 0, 2);
    const auto key = keys[pick (random, 0, (int) std::size (keys) - 1)];
    const auto velocity = pick (random, 0, 9) == 0 ? 0 : pick (random, 1, 255);

    switch (pick (random, 0, 11))
    {
        case 0: case 1: case 2: case 3: return raw ({ 0x90 | channel, key, velocity }, tick);
        case 4:                         return raw ({ 0x90 | channel, key, 0 }, tick);
        case 5: case 6: case 7:         return raw ({ 0x80 | channel, key, pick (random, 0, 127) }, tick);
        case 8:                         return raw ({ 0xb0 | channel, key & 127, pick (random, 0, 127) }, tick);
        case 9:                         return raw ({ 0xa0 | channel, key, 0 }, tick);
        case 10:                        return raw ({ 0xff, key & 127, 1, 0x90 | channel }, tick);
        default:                        return raw ({ 0xf0, key & 127, 0x90 | channel, 0xf7 }, tick);
    }
}

// In time order, with many equal times.
inline std::vector<juce::MidiMessage> randomMessages (std::mt19937& random, int count)
{
    std::vector<juce::MidiMessage> messages;
    double tick = 0.0;

    for (int i = 0; i < count; ++i)
    {
        tick += pick (random, 0, 3) == 0 ? pick (random, 1, 50) : 0;
        messages.push_back (randomMessage (random, tick));
    }

    return messages;
}

inline juce::MidiMessageSequence sequenceOf (const std::vector<juce::MidiMessage>& messages)
{
    juce::MidiMessageSequence sequence;

    for (const auto& message : messages)
        sequence.addEvent (message);

    return sequence;
}

// JUCE's own pairing, the reference.
inline juce::MidiMessageSequence pairedByJuce (const std::vector<juce::MidiMessage>& messages)
{
    auto sequence = sequenceOf (messages);
    sequence.updateMatchedPairs();
    return sequence;
}

// A file of several tracks on shared channels, with a tempo change so ticks and seconds differ.
inline juce::MidiFile randomFile (std::mt19937& random, int numTracks, int eventsPerTrack)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (96);

    for (int track = 0; track < numTracks; ++track)
    {
        auto sequence = sequenceOf (randomMessages (random, eventsPerTrack));

        if (track == 0)
            sequence.addEvent (juce::MidiMessage::tempoMetaEvent (pick (random, 200000, 900000)).withTimeStamp (60.0));

        file.addTrack (sequence);
    }

    return file;
}

struct EventRecord
{
    double time;
    std::vector<int> bytes;
    int noteOffIndex;

    bool operator== (const EventRecord& other) const
    {
        const auto sameTime = (std::isnan (time) && std::isnan (other.time)) || ! (time < other.time || other.time < time);
        return sameTime && bytes == other.bytes && noteOffIndex == other.noteOffIndex;
    }
};

inline std::ostream& operator<< (std::ostream& out, const EventRecord& record)
{
    out << "@" << record.time << ":";

    for (auto byte : record.bytes)
        out << " " << std::hex << byte << std::dec;

    return out << " -> " << record.noteOffIndex;
}

inline std::vector<EventRecord> recordsOf (const juce::MidiMessageSequence& sequence)
{
    std::unordered_map<const void*, int> indexOf;

    for (int i = 0; i < sequence.getNumEvents(); ++i)
        indexOf[sequence.getEventPointer (i)] = i;

    std::vector<EventRecord> records;

    for (const auto* holder : sequence)
    {
        const auto& message = holder->message;
        const auto* data = message.getRawData();
        const auto link = holder->noteOffObject == nullptr ? -1 : indexOf.at (holder->noteOffObject);
        records.push_back ({ message.getTimeStamp(), std::vector<int> (data, data + message.getRawDataSize()), link });
    }

    return records;
}

// Same events, same order, same links (by index); on a difference, the first one.
inline testing::AssertionResult sameSequence (const juce::MidiMessageSequence& actual,
                                              const juce::MidiMessageSequence& expected)
{
    const auto got = recordsOf (actual);
    const auto want = recordsOf (expected);

    for (size_t i = 0; i < std::min (got.size(), want.size()); ++i)
        if (! (got[i] == want[i]))
            return testing::AssertionFailure() << "event " << i << " is " << got[i] << ", expected " << want[i];

    if (got.size() != want.size())
        return testing::AssertionFailure() << got.size() << " events, expected " << want.size();

    return testing::AssertionSuccess();
}
} // namespace random_midi
