/*
 * Fills the editor's file-name and summary labels and enables the per-section drag buttons, all
 * from the processor's current state.
 */
#include "PluginEditor.h"

#include "EditorTexts.h"

#include <cmath>

namespace
{
// M:SS with the seconds truncated, never rounded. The clamp keeps a corrupt file's
// absurd (or NaN) duration from overflowing the integer conversion.
juce::String durationText (double seconds)
{
    constexpr double longestShown = 1.0e15;
    const auto clamped = seconds > 0.0 ? juce::jmin (seconds, longestShown) : 0.0;
    // For example, 125.9 seconds truncates to 125 and prints as 2:05; negative and NaN inputs fail
    // the > 0 test and print as 0:00.
    const auto wholeSeconds = (juce::int64) std::trunc (clamped);

    return juce::String (wholeSeconds / 60) + ":" + juce::String (wholeSeconds % 60).paddedLeft ('0', 2);
}

juce::String summaryLine (const MidiAnalysis& analysis)
{
    return "Tempo: " + juce::String (analysis.tempoBpm, 1) + " BPM    Key: " + analysis.keyName
         + "    Tracks: " + juce::String (analysis.numTracks) + "    Notes: " + juce::String (analysis.numNotes)
         + "    Duration: " + durationText (analysis.durationSeconds);
}
} // namespace

void VelmarisAudioEditor::updateSummary()
{
    const auto file = processorRef.loadedMidiFile;
    const auto analysis = processorRef.analysis;

    // A loaded file whose analysis is not valid shows the same placeholder texts as no file at
    // all.
    if (processorRef.hasLoadedFile() && analysis.valid)
    {
        fileNameLabel.setText (file.getFileName(), juce::dontSendNotification);
        summaryLabel.setText (summaryLine (analysis), juce::dontSendNotification);
    }
    else
    {
        fileNameLabel.setText (EditorTexts::noMidiFile, juce::dontSendNotification);
        summaryLabel.setText (EditorTexts::noSummary(), juce::dontSendNotification);
    }
}

void VelmarisAudioEditor::refreshDragButtons()
{
    for (int section = 0; section < OrchestraSection::count; ++section)
    {
        // A button is enabled only while its section is switched on and its drag file exists on
        // disk as a file, not a folder.
        const bool hasFile = processorRef.isSectionEnabled (section)
                          && processorRef.getDragFileForSection (section).existsAsFile();
        dragButtons[(size_t) section].setEnabled (hasFile);
    }
}
