#pragma once

// Standard MIDI Files of the shapes that make note pairing by forward scans cost the square of the
// notes, at a chosen size, each kept in a temporary file for the process's life:
// - one key's note-on struck again and again with no note-off: every struck note needs a note-off
//   inserted before the next one;
// - every key on every channel held open across a long run of controllers, then released: every
//   note-on's scan for its note-off passes every controller.

#include "FixtureFile.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace slow_pairing_fixture
{
enum class Shape
{
    repeatedNoteOn,
    openNotesAcrossControllers
};

constexpr size_t smallSize = 900'000;
constexpr size_t largeSize = 1'800'000;

// Every event four bytes: a one-byte delta and a whole three-byte message (no running status).
constexpr size_t eventSize = 4;
constexpr size_t headerAndTrackOverhead = 14 + 8 + 4;
constexpr int numOpenNotes = 16 * 128;

inline void appendEvent (std::vector<juce::uint8>& bytes, int delta, int status, int data1, int data2)
{
    bytes.insert (bytes.end(), { (juce::uint8) delta, (juce::uint8) status, (juce::uint8) data1, (juce::uint8) data2 });
}

inline std::vector<juce::uint8> trackEvents (Shape shape, size_t fileSize)
{
    const auto numEvents = (fileSize - headerAndTrackOverhead) / eventSize;
    std::vector<juce::uint8> events;
    events.reserve (numEvents * eventSize);

    if (shape == Shape::repeatedNoteOn)
    {
        for (size_t i = 0; i < numEvents; ++i)
            appendEvent (events, 10, 0x90, 60, 100);

        return events;
    }

    for (int i = 0; i < numOpenNotes; ++i)
        appendEvent (events, 0, 0x90 | (i / 128), i % 128, 100);

    // Controller numbers run through the keys, so JUCE's scan compares them too.
    for (size_t i = 0; i < numEvents - 2 * numOpenNotes; ++i)
        appendEvent (events, 1, 0xb0 | (int) (i % 16), (int) (i % 128), 64);

    for (int i = 0; i < numOpenNotes; ++i)
        appendEvent (events, i == 0 ? 1 : 0, 0x80 | (i / 128), i % 128, 64);

    return events;
}

inline juce::MemoryBlock fileBytes (Shape shape, size_t fileSize)
{
    const auto events = trackEvents (shape, fileSize);
    const auto trackLength = (juce::uint32) events.size() + 4;

    juce::MemoryOutputStream out;
    out.write ("MThd", 4);
    out.writeIntBigEndian (6);
    out.writeShortBigEndian (1); // format
    out.writeShortBigEndian (1); // tracks
    out.writeShortBigEndian (960);
    out.write ("MTrk", 4);
    out.writeIntBigEndian ((int) trackLength);
    out.write (events.data(), events.size());
    out.write ("\x00\xff\x2f\x00", 4); // end of track
    return out.getMemoryBlock();
}

// The file of the shape and size, written on first use.
template <Shape shape, size_t fileSize>
const juce::File& shapeFile()
{
    static const FixtureFile instance ("slow_pairing_fixture", fileBytes (shape, fileSize));
    return instance.file;
}
} // namespace slow_pairing_fixture
