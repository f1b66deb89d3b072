/*
 * Gives tests static functions that reach the editor's private labels, buttons, style box, section
 * toggles, file chooser and handlers, each taking the editor by reference. Every member accessor
 * returns a reference to the live member rather than a copy. A test can therefore read it, or
 * overwrite it (such as the drag-over flag), and see the effect on the next paint or check. The
 * action wrappers call the editor's private handlers directly, so a test can run a button's work
 * or a chooser's completion without a click. The array aliases match the editor's own member
 * types, one element per OrchestraSection.
 */
#pragma once

#include "editor/PluginEditor.h"

// The editor's children and actions are private; tests reach them through this friend.
struct EditorTestAccess
{
    using Editor = VelmarisAudioEditor;
    using DragButtons = std::array<MidiFileDragButton, OrchestraSection::count>;
    using SectionToggles = std::array<juce::ToggleButton, OrchestraSection::count>;

    // Members
    static VelmarisAudioProcessor& processor (Editor& e) { return e.processorRef; }
    // A writable reference, so a test can set the hover state before a snapshot and clear it
    // afterwards; the picture test relies on this to render the drop zone both ways.
    static bool& fileDragOver (Editor& e) { return e.fileDragOver; }

    // The nine label accessors below return the labels themselves, so tests can compare text,
    // font, colour and bounds directly.
    static juce::Label& titleLabel (Editor& e) { return e.titleLabel; }
    static juce::Label& subtitleLabel (Editor& e) { return e.subtitleLabel; }
    static juce::Label& fileNameLabel (Editor& e) { return e.fileNameLabel; }
    static juce::Label& dropLabel (Editor& e) { return e.dropLabel; }
    static juce::Label& summaryLabel (Editor& e) { return e.summaryLabel; }
    static juce::Label& styleLabel (Editor& e) { return e.styleLabel; }
    static juce::Label& sectionsLabel (Editor& e) { return e.sectionsLabel; }
    static juce::Label& dragHintLabel (Editor& e) { return e.dragHintLabel; }
    static juce::Label& statusLabel (Editor& e) { return e.statusLabel; }

    // The five action buttons; tests call their onClick to check which handler each is wired to.
    static juce::TextButton& loadButton (Editor& e) { return e.loadButton; }
    static juce::TextButton& previewButton (Editor& e) { return e.previewButton; }
    static juce::TextButton& generateDragButton (Editor& e) { return e.generateDragButton; }
    static juce::TextButton& exportFullButton (Editor& e) { return e.exportFullButton; }
    static juce::TextButton& exportSeparateButton (Editor& e) { return e.exportSeparateButton; }

    static DragButtons& dragButtons (Editor& e) { return e.dragButtons; }
    // The section number is used directly as the array index, cast to size_t for std::array.
    static MidiFileDragButton& dragButton (Editor& e, int section) { return e.dragButtons[(size_t) section]; }
    static juce::ComboBox& styleBox (Editor& e) { return e.styleBox; }
    static SectionToggles& sectionToggles (Editor& e) { return e.sectionToggles; }
    // Same indexing as dragButton: section number straight into the toggle array.
    static juce::ToggleButton& sectionToggle (Editor& e, int section) { return e.sectionToggles[(size_t) section]; }
    // Returns the owning pointer itself, so a test can check it is still null to prove an action
    // opened no dialog.
    static std::unique_ptr<juce::FileChooser>& fileChooser (Editor& e) { return e.fileChooser; }

    // Actions
    static void comboBoxChanged (Editor& e, juce::ComboBox* box) { e.comboBoxChanged (box); }
    static void chooseMidiFile (Editor& e) { e.chooseMidiFile(); }
    // The chooser handlers take a FileChooser, so a test can hand one in and drive a handler
    // without showing the chooser.
    static void handleMidiFileChosen (Editor& e, const juce::FileChooser& c) { e.handleMidiFileChosen (c); }
    static void openMidiFile (Editor& e, const juce::File& file) { e.openMidiFile (file); }
    static void togglePreview (Editor& e) { e.togglePreview(); }
    static void handleGenerateDrag (Editor& e) { e.handleGenerateDrag(); }
    static void chooseFullExportFile (Editor& e) { e.chooseFullExportFile(); }
    static void handleFullExportChosen (Editor& e, const juce::FileChooser& c) { e.handleFullExportChosen (c); }
    static void chooseSeparateExportFolder (Editor& e) { e.chooseSeparateExportFolder(); }
    static void handleSeparateFolderChosen (Editor& e, const juce::FileChooser& c) { e.handleSeparateFolderChosen (c); }
    // These two take the chosen file or folder directly, skipping the chooser altogether.
    static void exportFullOrchestrationTo (Editor& e, const juce::File& chosen) { e.exportFullOrchestrationTo (chosen); }
    static void exportSeparateSectionsInto (Editor& e, const juce::File& chosen) { e.exportSeparateSectionsInto (chosen); }
    static void handleSectionToggle (Editor& e, int section) { e.handleSectionToggle (section); }
    static void showStatus (Editor& e, const juce::String& message, bool success) { e.showStatus (message, success); }
    // Runs one timer tick at once, so a test need not wait for the timer.
    static void timerCallback (Editor& e) { e.timerCallback(); }
    static bool isTimerRunning (Editor& e) { return e.isTimerRunning(); }
    // Reads the interval the editor's timer was started with.
    static int timerInterval (Editor& e) { return e.getTimerInterval(); }

    // View refresh and set-up
    static void updateSummary (Editor& e) { e.updateSummary(); }
    // Re-runs the editor's view refresh methods on demand, for example after changing processor
    // state behind the editor's back.
    static void refreshDragButtons (Editor& e) { e.refreshDragButtons(); }
    static void setUpDragButton (Editor& e, MidiFileDragButton& button, int section) { e.setUpDragButton (button, section); }
};
