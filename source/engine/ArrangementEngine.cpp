#include "ArrangementEngine.h"

MidiAnalysis ArrangementEngine::analyseFile (const juce::File&) const { return {}; }

bool ArrangementEngine::writeSectionFiles (const juce::File&, const juce::File&, int, const SectionSwitches&,
                                           juce::String&) const
{
    return false;
}

bool ArrangementEngine::writeFullArrangement (const juce::File&, const juce::File&, int, const SectionSwitches&,
                                              juce::String&) const
{
    return false;
}

bool writeMidiFile (const juce::MidiFile&, const juce::File&, juce::String&) { return false; }
