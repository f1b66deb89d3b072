/*
 * Declares the builder of one part's track from a voice list, and the helper that names a track at
 * tick 0.
 */
#pragma once

#include "InstrumentTable.h"
#include "MidiAnalysis.h"

juce::MidiMessageSequence buildInstrumentTrack (const InstrumentPart& part,
                                                const std::vector<NoteEvent>& notes,
                                                int style);

void addTrackName (juce::MidiMessageSequence& track, const juce::String& name);
