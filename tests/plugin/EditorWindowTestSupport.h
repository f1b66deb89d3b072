#pragma once

#include "ProcessorTestSupport.h"
#include "processor/PluginProcessor.h"

namespace editor_test
{
// The summary line while no valid analysis is shown; each dash is an em dash.
inline const juce::String dashSummary = juce::CharPointer_UTF8 (
    "Tempo: \xe2\x80\x94    Key: \xe2\x80\x94    Tracks: \xe2\x80\x94    Notes: \xe2\x80\x94    Duration: \xe2\x80\x94");

// A small two-track sketch: a conductor track (120 BPM, C major, 4/4) and eight bars of
// a three-voice chord progression, so every section has notes to play.
inline juce::MidiFile makeSketch()
{
    constexpr int ticksPerQuarter = 480;

    juce::MidiMessageSequence conductor;
    conductor.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    conductor.addEvent (juce::MidiMessage::keySignatureMetaEvent (0, false), 0.0);
    conductor.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);

    juce::MidiMessageSequence notes;
    const int chords[][3] = { { 48, 64, 72 }, { 53, 65, 69 }, { 55, 62, 71 }, { 48, 64, 72 } };
    double tick = 0.0;

    for (int bar = 0; bar < 8; ++bar)
    {
        for (auto note : chords[bar % 4])
        {
            notes.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 96), tick);
            notes.addEvent (juce::MidiMessage::noteOff (1, note), tick + 4 * ticksPerQuarter - 10);
        }
        tick += 4 * ticksPerQuarter;
    }
    notes.updateMatchedPairs();

    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);
    file.addTrack (conductor);
    file.addTrack (notes);
    return file;
}

inline bool writeMidiFile (const juce::MidiFile& midi, const juce::File& destination)
{
    destination.deleteFile();
    juce::FileOutputStream stream (destination);
    return stream.openedOk() && midi.writeTo (stream, 1);
}

// Writes the sketch to the file and loads it into the processor.
inline ::testing::AssertionResult loadSketch (VelmarisAudioProcessor& processor, const juce::File& file)
{
    if (! writeMidiFile (makeSketch(), file))
        return ::testing::AssertionFailure() << "could not write " << file.getFullPathName();

    juce::String message;
    if (! processor.loadMidiFile (file, message))
        return ::testing::AssertionFailure() << message;

    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult generateDragFiles (VelmarisAudioProcessor& processor)
{
    juce::String message;
    if (! processor.generateDragFiles (message))
        return ::testing::AssertionFailure() << message;

    return ::testing::AssertionSuccess();
}
} // namespace editor_test
