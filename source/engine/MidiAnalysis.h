#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

struct MidiAnalysis
{
    bool valid = false;
    int numTracks = 0;
    int numNotes = 0;
    int ticksPerQuarterNote = 960;
    int timeSignatureNumerator = 4;
    int timeSignatureDenominator = 4;
    double tempoBpm = 110.0;
    double durationSeconds = 0.0;
    juce::String keyName { "Unknown" };
    juce::String errorMessage;
};

struct NoteEvent
{
    double startTick = 0.0;
    double endTick = 0.0;
    int noteNumber = 0;
    int velocity = 0;
};

MidiAnalysis analyseMidiFile (const juce::MidiFile& file);

// Notes of every track and channel, sorted by start tick, then note number.
std::vector<NoteEvent> collectNoteEvents (const juce::MidiFile& file);

// ".mid" or ".midi" in any letter case: the files the system reads.
bool hasMidiFileExtension (const juce::File& file);

// Only a regular file (or a link to one) counts as an existing MIDI file: opening a FIFO blocks,
// and a device such as /dev/zero never ends.
bool isRegularFile (const juce::File& file);

// The file's positive tick division, or 960 for SMPTE timing and a division of 0.
int ticksPerQuarterNoteOf (const juce::MidiFile& file);
