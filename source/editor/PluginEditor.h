/*
 * Declares the plugin's editor, which shows a loaded MIDI file's summary and drives loading,
 * previewing, exporting and per-section dragging for the processor it edits. It accepts dropped
 * files, listens to its own style combo box and runs a timer. Each action is split into a choose
 * step and a handle...Chosen step that receives the file chooser, while the export methods take
 * the chosen file or folder. The view-refresh methods read processor state back into the labels
 * and the drag buttons.
 */
#pragma once

#include "MidiFileDragButton.h"
#include "processor/PluginProcessor.h"

#include <array>
#include <memory>

class VelmarisAudioEditor : public juce::AudioProcessorEditor,
                            public juce::FileDragAndDropTarget,
                            private juce::ComboBox::Listener,
                            private juce::Timer
{
public:
    explicit VelmarisAudioEditor (VelmarisAudioProcessor& processorToEdit);
    ~VelmarisAudioEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    // Gives that struct reach into the private controls and actions.
    friend struct EditorTestAccess;

    void comboBoxChanged (juce::ComboBox* box) override;
    void timerCallback() override;

    // Actions
    void chooseMidiFile();
    void handleMidiFileChosen (const juce::FileChooser& chooser);
    void openMidiFile (const juce::File& file);
    void togglePreview();
    void handleGenerateDrag();
    void chooseFullExportFile();
    void handleFullExportChosen (const juce::FileChooser& chooser);
    void chooseSeparateExportFolder();
    void handleSeparateFolderChosen (const juce::FileChooser& chooser);
    void exportFullOrchestrationTo (const juce::File& chosenFile);
    void exportSeparateSectionsInto (const juce::File& chosenFolder);
    void handleSectionToggle (int sectionIndex);
    void showStatus (const juce::String& message, bool success);

    // View refresh
    void updateSummary();
    void refreshDragButtons();

    void setUpDragButton (MidiFileDragButton& button, int sectionIndex);

    // A reference, so the processor must outlive this editor.
    VelmarisAudioProcessor& processorRef;
    bool fileDragOver = false;

    juce::Label titleLabel, subtitleLabel, fileNameLabel, dropLabel, summaryLabel, styleLabel,
        sectionsLabel, dragHintLabel, statusLabel;

    juce::TextButton loadButton { "Load MIDI" };
    juce::TextButton previewButton { "Preview" };
    juce::TextButton generateDragButton { "Generate Drag MIDI" };
    juce::TextButton exportFullButton { "Export Full MIDI" };
    juce::TextButton exportSeparateButton { "Export Separate Tracks" };

    // Indexed by section number, as refreshDragButtons does, so the labels must stay in
    // OrchestraSection's numbering order.
    std::array<MidiFileDragButton, OrchestraSection::count> dragButtons { {
        MidiFileDragButton { "Drag Strings" },
        MidiFileDragButton { "Drag Brass" },
        MidiFileDragButton { "Drag Woodwinds" },
        MidiFileDragButton { "Drag Choir" },
        MidiFileDragButton { "Drag Percussion" },
        MidiFileDragButton { "Drag Synth" },
    } };

    juce::ComboBox styleBox;

    // Indexed the same way as dragButtons; handleSectionToggle takes that same section index.
    std::array<juce::ToggleButton, OrchestraSection::count> sectionToggles { {
        juce::ToggleButton { "Strings" },
        juce::ToggleButton { "Brass" },
        juce::ToggleButton { "Woodwinds" },
        juce::ToggleButton { "Choir" },
        juce::ToggleButton { "Percussion" },
        juce::ToggleButton { "Synth" },
    } };

    // A single owning slot: assigning a new chooser destroys the one it held.
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmarisAudioEditor)
};
