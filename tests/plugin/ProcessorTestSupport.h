#pragma once

#include "AnalysisExpectations.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>

// A small type-1 file: one track holding a rising line of notes on channel 1.
inline juce::File writeMidiFixture (const juce::File& file, int numNotes = 4, int firstNote = 60)
{
    juce::MidiMessageSequence track;

    for (int i = 0; i < numNotes; ++i)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, firstNote + i, (juce::uint8) 90), i * 480.0);
        track.addEvent (juce::MidiMessage::noteOff (1, firstNote + i), i * 480.0 + 400.0);
    }

    track.updateMatchedPairs();

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);

    file.deleteFile();
    juce::FileOutputStream out (file);
    EXPECT_TRUE (out.openedOk()) << file.getFullPathName();
    EXPECT_TRUE (midi.writeTo (out));
    return file;
}

// A readable Standard MIDI File whose only event is a tempo change: it holds no note.
inline juce::File writeMidiWithoutNotes (const juce::File& file)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);

    file.deleteFile();
    juce::FileOutputStream out (file);
    EXPECT_TRUE (midi.writeTo (out));
    return file;
}

inline void expectDefaultAnalysis (const MidiAnalysis& actual)
{
    expectSameAnalysis (actual, MidiAnalysis {});
}
