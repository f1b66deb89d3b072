#pragma once

#include "MidiAnalysis.h"
#include "Orchestra.h"

// Stateless: every call reads its source from disk again.
class ArrangementEngine
{
public:
    MidiAnalysis analyseFile (const juce::File& file) const;

    bool writeSectionFiles (const juce::File& source, const juce::File& destinationFolder, int style,
                            const SectionSwitches& sections, juce::String& error) const;

    bool writeFullArrangement (const juce::File& source, const juce::File& destinationFile, int style,
                               const SectionSwitches& sections, juce::String& error) const;
};

// Replaces whatever the destination held.
bool writeMidiFile (const juce::MidiFile& file, const juce::File& destination, juce::String& error);
