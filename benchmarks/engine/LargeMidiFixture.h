/*
 * Builds the fixture from one random generator with a fixed seed, so the bytes are identical on
 * every run. makeLargeMidiFile divides the note total among the tracks and adds tempo, time and
 * key signatures to the first track. largeMidiFileBytes serialises that file. LargeMidiFile keeps
 * the bytes in one function-local static and the temporary file written from them in another.
 */
#pragma once

// A large, busy Standard MIDI File for benchmarks: many tracks of overlapping notes with controllers
// in between, built the same way on every run, and kept in a temporary file for the process's life.

#include "FixtureFile.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace large_midi_fixture
{
constexpr int defaultNumTracks = 16;
constexpr int defaultTotalNotes = 200000;
constexpr int ticksPerQuarterNote = 960;

inline juce::MidiMessageSequence makeBusyTrack (int trackIndex, int numNotes, juce::Random& random)
{
    juce::MidiMessageSequence track;
    // Channels run 1 to 16, so a seventeenth track would share channel 1 with the first.
    const auto channel = trackIndex % 16 + 1;
    track.addEvent (juce::MidiMessage::textMetaEvent (3, "Track " + juce::String (trackIndex + 1)));

    double tick = 0.0;

    for (int note = 0; note < numNotes; ++note)
    {
        // Steps are 0 to 239 ticks, and a zero step puts two note-ons on the same tick.
        tick += random.nextInt (240);
        const auto length = 60 + random.nextInt (1900);    // long enough for several notes to overlap
        // Keys run 24 to 107 and velocities 1 to 127, so no note-on carries velocity zero.
        const auto noteNumber = 24 + random.nextInt (84);
        const auto velocity = (juce::uint8) (1 + random.nextInt (127));

        track.addEvent (juce::MidiMessage::noteOn (channel, noteNumber, velocity).withTimeStamp (tick));
        track.addEvent (juce::MidiMessage::noteOff (channel, noteNumber).withTimeStamp (tick + length));

        // Controller 1 follows every fourth note. Controller 64 follows every sixteenth, set to
        // 127 at notes 0, 32, 64 and to 0 at 16, 48, so controllers fall between note-ons and
        // their note-offs.
        if (note % 4 == 0)
            track.addEvent (juce::MidiMessage::controllerEvent (channel, 1, random.nextInt (128)).withTimeStamp (tick));

        if (note % 16 == 0)
            track.addEvent (juce::MidiMessage::controllerEvent (channel, 64, note % 32 == 0 ? 127 : 0)
                                .withTimeStamp (tick));
    }

    // Stamped at the sequence's latest time, so it sorts after the last note-off.
    track.addEvent (juce::MidiMessage::endOfTrack().withTimeStamp (track.getEndTime()));
    return track;
}

inline juce::MidiFile makeLargeMidiFile (int numTracks = defaultNumTracks, int totalNotes = defaultTotalNotes)
{
    juce::Random random (20240601);
    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarterNote);

    for (int trackIndex = 0; trackIndex < numTracks; ++trackIndex)
    {
        // Cumulative shares keep the sum exactly totalNotes: 10 notes over 3 tracks gives bounds
        // 0, 3, 6, 10, so 3, 3 and 4 notes. The 64-bit product keeps totalNotes times trackIndex
        // from overflowing int.
        const auto notesBefore = (juce::int64) totalNotes * trackIndex / numTracks;
        const auto notesUpTo = (juce::int64) totalNotes * (trackIndex + 1) / numTracks;
        auto track = makeBusyTrack (trackIndex, (int) (notesUpTo - notesBefore), random);

        if (trackIndex == 0)
        {
            track.addEvent (juce::MidiMessage::tempoMetaEvent (500000));
            track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (3, 4));
            track.addEvent (juce::MidiMessage::keySignatureMetaEvent (-2, true));
        }

        file.addTrack (track);
    }

    return file;
}

inline juce::MemoryBlock largeMidiFileBytes (int numTracks = defaultNumTracks, int totalNotes = defaultTotalNotes)
{
    juce::MemoryOutputStream stream;
    [[maybe_unused]] const auto written = makeLargeMidiFile (numTracks, totalNotes).writeTo (stream);
    jassert (written);
    return stream.getMemoryBlock();
}

// The default large file's bytes on disk, written once per process and deleted when it ends.
class LargeMidiFile
{
public:
    static const juce::File& get()
    {
        static const FixtureFile instance ("large_midi_fixture", bytes());
        return instance.file;
    }

    static const juce::MemoryBlock& bytes()
    {
        static const auto block = largeMidiFileBytes();
        return block;
    }
};
} // namespace large_midi_fixture
