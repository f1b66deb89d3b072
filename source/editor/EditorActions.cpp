/*
 * Turns the editor's button clicks, dialog results, style choices and section switches into calls
 * on the processor, and reports each outcome through the status label. Loading and both exports go
 * through an asynchronous dialog: a choose method makes the dialog, keeps it in fileChooser and
 * launches it, and a handle method receives the result, ignores the empty File a cancel returns,
 * and passes a real choice on to the method that acts. Whenever the drag files may have changed,
 * after a load, a generate, a section switch or a style change, the drag buttons are refreshed.
 */
#include "PluginEditor.h"

namespace
{
const juce::Colour successColour { 255, 190, 110 };
const juce::Colour errorColour { 255, 100, 100 };

constexpr int loadDialogFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
constexpr int fullExportDialogFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                      | juce::FileBrowserComponent::warnAboutOverwriting;
constexpr int folderDialogFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;

static_assert (loadDialogFlags == 5 && fullExportDialogFlags == 134 && folderDialogFlags == 9,
               "the dialogs' flags must keep JUCE's values");

// The full export is always written as a ".mid" file, whatever name the dialog returned.
juce::File withMidExtension (const juce::File& chosen)
{
    return chosen.hasFileExtension (".mid") ? chosen : chosen.withFileExtension (".mid");
}

std::unique_ptr<juce::FileChooser> makeDialog (const juce::String& title, const juce::File& initial,
                                               const juce::String& patterns)
{
    // The arguments ask for the operating system's native dialog, with file packages not browsed
    // as folders, and no parent component.
    return std::make_unique<juce::FileChooser> (title, initial, patterns, true, false, nullptr);
}
} // namespace

void VelmarisAudioEditor::showStatus (const juce::String& message, bool success)
{
    statusLabel.setText (message, juce::dontSendNotification);
    // The colour alone tells success from failure; the text is shown as given.
    statusLabel.setColour (juce::Label::textColourId, success ? successColour : errorColour);
}

void VelmarisAudioEditor::chooseMidiFile()
{
    fileChooser = makeDialog ("Select a MIDI file", juce::File(), "*.mid;*.midi");
    // The dialog must outlive this call, so it is owned by fileChooser; a new dialog replaces the
    // previous one.
    fileChooser->launchAsync (loadDialogFlags, [this] (const juce::FileChooser& chooser) { handleMidiFileChosen (chooser); });
}

void VelmarisAudioEditor::handleMidiFileChosen (const juce::FileChooser& chooser)
{
    const auto chosen = chooser.getResult();

    if (chosen != juce::File())
        openMidiFile (chosen);
}

void VelmarisAudioEditor::openMidiFile (const juce::File& file)
{
    // Any running preview is stopped before the load, and the caption reset, so nothing keeps
    // playing from the old file.
    processorRef.stopPreview();
    previewButton.setButtonText ("Preview");

    juce::String message;

    if (! processorRef.loadMidiFile (file, message))
    {
        // On failure the summary and drag buttons keep showing whatever they showed before.
        showStatus (message, false);
        return;
    }

    updateSummary();
    refreshDragButtons();
    showStatus ("MIDI analysed and ready for orchestration.", true);
}

void VelmarisAudioEditor::togglePreview()
{
    // previewPlaying is read atomically, as the processor updates it too.
    if (processorRef.previewPlaying.load())
    {
        processorRef.stopPreview();
        previewButton.setButtonText ("Preview");
        showStatus ("Preview stopped.", true);
        return;
    }

    juce::String message;

    // When preparation fails, nothing is started and the caption stays as it was.
    if (! processorRef.preparePreview (message))
    {
        showStatus (message, false);
        return;
    }

    processorRef.startPreview();
    previewButton.setButtonText ("Stop Preview");
    showStatus ("Preview is playing through the instrument below this MIDI FX.", true);
}

// A preview also stops without a click: at its end, or when a style change or a section switch
// stops it. The caption follows the processor, so it never offers to stop what no longer plays.
void VelmarisAudioEditor::timerCallback()
{
    if (! processorRef.previewPlaying.load())
        previewButton.setButtonText ("Preview");
}

void VelmarisAudioEditor::handleGenerateDrag()
{
    juce::String message;
    const auto generated = processorRef.generateDragFiles (message);
    // Refreshed whether or not generation succeeded, so the buttons match the files that now
    // exist.
    refreshDragButtons();

    if (generated)
        showStatus ("Ready. Drag a section button directly onto a Logic track.", true);
    else
        showStatus (message.isNotEmpty() ? message : juce::String ("No enabled section produced a MIDI file."), false);
}

void VelmarisAudioEditor::chooseFullExportFile()
{
    if (! processorRef.hasLoadedFile())
    {
        showStatus ("Load a MIDI file first.", false);
        return;
    }

    // The suggested name sits in the loaded file's folder.
    fileChooser = makeDialog ("Export full orchestration",
                              processorRef.loadedMidiFile.getSiblingFile ("VelmarisAudio_Full_Orchestration.mid"),
                              "*.mid");
    fileChooser->launchAsync (fullExportDialogFlags,
                              [this] (const juce::FileChooser& chooser) { handleFullExportChosen (chooser); });
}

void VelmarisAudioEditor::handleFullExportChosen (const juce::FileChooser& chooser)
{
    const auto chosen = chooser.getResult();

    if (chosen != juce::File())
        exportFullOrchestrationTo (chosen);
}

void VelmarisAudioEditor::exportFullOrchestrationTo (const juce::File& chosenFile)
{
    // For example, a chosen "song.txt" becomes "song.mid", and a chosen "song.mid" stays as it is.
    const auto target = withMidExtension (chosenFile);

    // The dialog only confirmed overwriting the name the user chose, not the renamed one.
    if (target != chosenFile && target.existsAsFile())
    {
        // The export is refused rather than overwriting a file the user was never warned about.
        showStatus ("A file named " + target.getFileName() + " already exists. Choose another name.", false);
        return;
    }

    juce::String message;

    if (processorRef.exportFullMidi (target, message))
        showStatus ("Full orchestration created: " + target.getFileName(), true);
    else
        showStatus (message, false);
}

void VelmarisAudioEditor::chooseSeparateExportFolder()
{
    if (! processorRef.hasLoadedFile())
    {
        showStatus ("Load a MIDI file first.", false);
        return;
    }

    fileChooser = makeDialog ("Choose a folder for separate MIDI sections",
                              processorRef.loadedMidiFile.getParentDirectory(), {});
    fileChooser->launchAsync (folderDialogFlags,
                              [this] (const juce::FileChooser& chooser) { handleSeparateFolderChosen (chooser); });
}

void VelmarisAudioEditor::handleSeparateFolderChosen (const juce::FileChooser& chooser)
{
    const auto chosen = chooser.getResult();

    if (chosen != juce::File())
        exportSeparateSectionsInto (chosen);
}

void VelmarisAudioEditor::exportSeparateSectionsInto (const juce::File& chosenFolder)
{
    // The sections always go into this fixed subfolder of the chosen folder, never into the chosen
    // folder itself.
    const auto target = chosenFolder.getChildFile ("VelmarisAudio_Separate_MIDI");
    juce::String message;

    if (processorRef.exportSeparateTracks (target, message))
        showStatus ("Separate MIDI sections exported to: " + target.getFullPathName(), true);
    else
        showStatus (message, false);
}

void VelmarisAudioEditor::handleSectionToggle (int sectionIndex)
{
    // The toggle has already changed its state when onClick runs, so this reads the new value.
    const auto enabled = sectionToggles[(size_t) sectionIndex].getToggleState();
    processorRef.setSectionEnabled (sectionIndex, enabled);
    refreshDragButtons();
}

void VelmarisAudioEditor::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &styleBox)
        return;

    // Item ids are style + 1, so id 1 sets style 0 and id 6 sets style 5.
    processorRef.setStyle (styleBox.getSelectedId() - 1);
    refreshDragButtons();
}
