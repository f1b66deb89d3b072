#include "MidiAnalysis.h"

int ticksPerQuarterNoteOf (const juce::MidiFile&) { return 960; }

std::vector<NoteEvent> collectNoteEvents (const juce::MidiFile&) { return {}; }

MidiAnalysis analyseMidiFile (const juce::MidiFile&) { return {}; }
