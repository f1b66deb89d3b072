#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// The notes sent on and not yet off, per MIDI channel and key, so that whoever stops sending can end them.
class SoundingNotes
{
public:
    // Counts a note-on (velocity above 0) up and a note-off or velocity-0 note-on down, never below 0;
    // every other message leaves the table alone.
    void noteSent (const juce::MidiMessage& message);

    // Adds a note-off (velocity 0) for every sounding (channel, key), channels then keys in ascending order.
    void addNoteOffs (juce::MidiBuffer& midi, int sampleOffset) const;

    void clear();

private:
    static constexpr int numChannels = 16;
    static constexpr int numKeys = 128;

    std::array<std::array<int, numKeys>, numChannels> counts {};
};
