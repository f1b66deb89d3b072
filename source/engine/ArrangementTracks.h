#pragma once

#include "InstrumentTable.h"
#include "MidiAnalysis.h"

// What both arrangement writers make from the source before they build tracks.
struct VoiceLists
{
    std::vector<NoteEvent> upper;
    std::vector<NoteEvent> inner;
    std::vector<NoteEvent> low;
};

// The two writers fill an empty low list (every note above 60) differently.
enum class EmptyLowListRule
{
    copyInner,
    evenPositions
};

VoiceLists splitIntoVoiceLists (const std::vector<NoteEvent>& notes, EmptyLowListRule rule);

// The pulse's bar: four quarter notes, whatever the source's metre.
double pulseBarTicks (int ticksPerQuarterNote);

// One hit per bar, from tick 0 up to and including endTick.
juce::MidiMessageSequence buildPulseTrack (int style, int ticksPerQuarterNote, double endTick);

// The tick of the pulse's last event: the note-off of its last hit.
double lastPulseTick (int ticksPerQuarterNote, double endTick);

// Name, 110 BPM (545454 microseconds per quarter note) and 4/4, all at tick 0.
juce::MidiMessageSequence buildConductorTrack();
