#pragma once

#include "processor/PluginProcessor.h"

// The one definition of the processor's test friend; every test file that needs the
// processor's private members includes this header instead of declaring its own.
struct ProcessorTestAccess
{
    static const SectionSwitches& sections (const VelmarisAudioProcessor& p) { return p.sectionEnabled; }
    static double sampleRate (const VelmarisAudioProcessor& p) { return p.sampleRate; }
    static double previewPosition (const VelmarisAudioProcessor& p) { return p.previewPosition; }
    static double previewEnd (const VelmarisAudioProcessor& p) { return p.previewEnd; }
    static const juce::MidiMessageSequence& previewSequence (const VelmarisAudioProcessor& p) { return p.previewSequence; }
    static juce::File dragFolder (const VelmarisAudioProcessor& p) { return p.dragFolder; }
    static void setDragFolder (VelmarisAudioProcessor& p, const juce::File& folder) { p.dragFolder = folder; }

    // Preview playback and drag-file tests: fill and place the preview directly, reach the private steps.
    static juce::MidiMessageSequence& previewSequenceToFill (VelmarisAudioProcessor& p) { return p.previewSequence; }
    static void setPreviewPosition (VelmarisAudioProcessor& p, double position) { p.previewPosition = position; }
    static void setPreviewEnd (VelmarisAudioProcessor& p, double end) { p.previewEnd = end; }
    static void loadPreviewSequence (VelmarisAudioProcessor& p, const juce::File& file) { p.loadPreviewSequence (file); }

    // Puts the processor into a playing preview part-way through a one-note sequence,
    // without going through the file writers.
    static void startPlayingAt (VelmarisAudioProcessor& p, double position)
    {
        const juce::ScopedLock lock (p.previewLock);
        p.previewSequence.clear();
        p.previewSequence.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0);
        p.previewSequence.addEvent (juce::MidiMessage::noteOff (1, 60), 10.0);
        p.previewSequence.updateMatchedPairs();
        p.previewEnd = 10.25;
        p.previewPosition = position;
        p.previewPlaying = true;
    }
};
