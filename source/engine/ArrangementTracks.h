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

struct ArrangementSource
{
    int ticksPerQuarterNote = 960;
    std::vector<NoteEvent> notes;
};

// Reads the source again, with the messages of the analysis.
bool readArrangementSource (const juce::File& source, ArrangementSource& result, juce::String& error);

// The largest end tick of all notes; 0 for no note.
double latestEndTick (const std::vector<NoteEvent>& notes);

// One hit per bar of four quarter notes, from tick 0 up to and including endTick.
juce::MidiMessageSequence buildPulseTrack (int style, int ticksPerQuarterNote, double endTick);

// Name, 110 BPM (545454 microseconds per quarter note) and 4/4, all at tick 0.
juce::MidiMessageSequence buildConductorTrack();

// Adds the part's track, playing the voice list of its role or the pulse; a part of any other role adds nothing.
void addInstrumentTrack (juce::MidiFile& file, const InstrumentPart& part, const VoiceLists& voices,
                         int style, int ticksPerQuarterNote, double pulseEndTick);
