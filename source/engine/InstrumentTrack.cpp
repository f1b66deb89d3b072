#include "InstrumentTrack.h"

juce::MidiMessageSequence buildInstrumentTrack (const InstrumentPart&, const std::vector<NoteEvent>&, int)
{
    return {};
}

void addTrackName (juce::MidiMessageSequence&, const juce::String&) {}
