/*
 * Tests the editor's user actions: the status line, loading, preview toggling and the timer check
 * that follows the processor, drag-file generation, both exports, the section switches and the
 * style menu. The private handlers are called directly through EditorTestAccess, and dialog
 * completions are handed FileChooser objects that were never shown, so no real dialog or click is
 * needed. Most tests first bring the editor to the generated state through loadAndGenerate, then
 * check that an action changes only the parts it should. expectStatus checks the status text and
 * its colour together, and dragButtonStates reads the enabled flag of each section's button.
 */
#include "EditorTestAccess.h"
#include "ProcessorTestAccess.h"
#include "PreviewTestSupport.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using Access = EditorTestAccess;

namespace
{
// The status label's text colour for a success message and for an error message, compared by
// expectStatus.
const juce::Colour successColour { 255, 190, 110 };
const juce::Colour errorColour { 255, 100, 100 };
// The status after a successful generation; tests that start from loadAndGenerate compare against
// it to show an action left the status line alone.
const juce::String readyStatus = "Ready. Drag a section button directly onto a Logic track.";

class EditorActionsTest : public testing::Test
{
protected:
    ScratchFolder scratch;
    VelmarisAudioProcessor processor;
    VelmarisAudioEditor editor { processor };

    // Stops any preview before the editor and processor are destroyed.
    ~EditorActionsTest() override { processor.stopPreview(); }

    // Writes a MIDI fixture under the given name in the scratch folder and returns it.
    juce::File sketch (const juce::String& name = "Sketch.mid") { return writeMidiFixture (scratch.files().getChildFile (name)); }

    // Loads straight through the processor, so the editor's labels and buttons are not updated. An
    // ASSERT failure here returns from this helper only, and the calling test goes on.
    void load (const juce::File& file)
    {
        juce::String message;
        ASSERT_TRUE (processor.loadMidiFile (file, message)) << message;
    }

    // Through the editor's own actions, so the view shows the loaded sketch and its drag files.
    void loadAndGenerate()
    {
        Access::openMidiFile (editor, sketch());
        Access::handleGenerateDrag (editor);
        // Generation must enable every drag button; on failure the status text explains why.
        ASSERT_EQ (dragButtonStates(), allDragButtons (true)) << status();
    }

    juce::String status() { return Access::statusLabel (editor).getText(); }
    juce::Colour statusColour() { return Access::statusLabel (editor).findColour (juce::Label::textColourId); }
    juce::String previewText() { return Access::previewButton (editor).getButtonText(); }

    void expectStatus (const juce::String& text, bool success)
    {
        EXPECT_EQ (status(), text);
        EXPECT_EQ (statusColour(), success ? successColour : errorColour) << text;
    }

    // Enabled flags in the order the editor returns its drag buttons, compared with vectors
    // indexed by section.
    std::vector<bool> dragButtonStates()
    {
        std::vector<bool> states;

        for (auto& button : Access::dragButtons (editor))
            states.push_back (button.isEnabled());

        return states;
    }

    // One flag per section, every flag set to the given value.
    static std::vector<bool> allDragButtons (bool enabled) { return std::vector<bool> (OrchestraSection::count, enabled); }
};

TEST_F (EditorActionsTest, ShowStatusSetsTextAndTheColourOfItsKind)
{
    Access::showStatus (editor, "done", true);
    expectStatus ("done", true);
    Access::showStatus (editor, "failed", false);
    expectStatus ("failed", false);
}

//==============================================================================
// Loading

TEST_F (EditorActionsTest, SuccessfulLoadStopsThePreviewAndShowsTheFile)
{
    // A file is already loaded, so the new load replaces it rather than being the first.
    load (sketch ("Earlier.mid"));
    ProcessorTestAccess::startPlayingAt (processor, 1.0);
    Access::previewButton (editor).setButtonText ("Stop Preview");

    const auto file = sketch ("Theme.mid");
    Access::openMidiFile (editor, file);

    EXPECT_EQ (processor.loadedMidiFile, file);
    EXPECT_FALSE (processor.previewPlaying.load());
    EXPECT_EQ (previewText(), "Preview");
    EXPECT_EQ (Access::fileNameLabel (editor).getText(), "Theme.mid");
    // After a new load no drag files have been generated for it, so every drag button is disabled.
    EXPECT_EQ (dragButtonStates(), allDragButtons (false));
    expectStatus ("MIDI analysed and ready for orchestration.", true);
}

// A failed load shows the processor's own message and leaves the view describing the file
// that is still loaded, with the drag buttons as they were.
TEST_F (EditorActionsTest, FailedLoadShowsTheProcessorsMessageAndKeepsTheView)
{
    // A folder named .mid and a text file each fail a different check in the processor, and each
    // check has its own message.
    auto folderNamedMid = scratch.files().getChildFile ("Take.mid");
    folderNamedMid.createDirectory();
    auto textFile = scratch.files().getChildFile ("notes.txt");
    textFile.replaceWithText ("not midi");

    const std::vector<std::pair<juce::File, juce::String>> failures {
        { scratch.files().getChildFile ("Missing.mid"), "The selected MIDI file does not exist." },
        { folderNamedMid, "The selected MIDI file does not exist." },
        { textFile, "Please select a .mid or .midi file." },
    };

    // Generation runs first so the test can see that failed loads leave the enabled drag buttons
    // alone.
    loadAndGenerate();
    const auto loaded = processor.loadedMidiFile;

    for (const auto& [file, expectedMessage] : failures)
    {
        // A preview is restarted on each pass because even a failed load stops it and resets the
        // caption.
        ProcessorTestAccess::startPlayingAt (processor, 1.0);
        Access::previewButton (editor).setButtonText ("Stop Preview");

        Access::openMidiFile (editor, file);

        expectStatus (expectedMessage, false);
        EXPECT_FALSE (processor.previewPlaying.load());
        EXPECT_EQ (previewText(), "Preview");
        EXPECT_EQ (processor.loadedMidiFile, loaded);
        // The label still names the sketch that stays loaded.
        EXPECT_EQ (Access::fileNameLabel (editor).getText(), "Sketch.mid");
        EXPECT_EQ (dragButtonStates(), allDragButtons (true)) << file.getFileName();
    }
}

TEST_F (EditorActionsTest, FileWithoutNotesShowsTheAnalysisMessage)
{
    // A second processor loads the same file to capture the exact message, so the test does not
    // hard-code the analysis text.
    const auto empty = writeMidiWithoutNotes (scratch.files().getChildFile ("Empty.mid"));
    VelmarisAudioProcessor reference;
    juce::String expected;
    ASSERT_FALSE (reference.loadMidiFile (empty, expected));

    Access::openMidiFile (editor, empty);

    // A non-empty message keeps the comparison below from passing on two empty strings.
    ASSERT_TRUE (expected.isNotEmpty());
    expectStatus (expected, false);
    // The name label keeps its default text because the file never loaded.
    EXPECT_EQ (Access::fileNameLabel (editor).getText(), "No MIDI file loaded");
}

//==============================================================================
// Preview

TEST_F (EditorActionsTest, PreviewWithNothingLoadedShowsTheMessageAndKeepsTheButtonText)
{
    // The caption is set to each value in turn; with nothing loaded the click changes neither the
    // caption nor the playing flag.
    for (const juce::String text : { "Preview", "Stop Preview" })
    {
        Access::previewButton (editor).setButtonText (text);
        Access::togglePreview (editor);

        expectStatus ("Load a MIDI file first.", false);
        EXPECT_EQ (previewText(), text);
        EXPECT_FALSE (processor.previewPlaying.load());
    }
}

TEST_F (EditorActionsTest, PreviewStartsAndStops)
{
    // Loaded through the processor only, which is enough for the preview to start.
    load (sketch());

    Access::togglePreview (editor);
    EXPECT_TRUE (processor.previewPlaying.load());
    EXPECT_EQ (previewText(), "Stop Preview");
    expectStatus ("Preview is playing through the instrument below this MIDI FX.", true);

    Access::togglePreview (editor);
    EXPECT_FALSE (processor.previewPlaying.load());
    EXPECT_EQ (previewText(), "Preview");
    expectStatus ("Preview stopped.", true);
}

// The choice rests on whether the processor plays, never on the button's caption.
TEST_F (EditorActionsTest, PreviewDecidesByThePlayingFlagNotByTheCaption)
{
    load (sketch());

    // An editor opened while a preview plays still reads "Preview": the click stops it.
    ProcessorTestAccess::startPlayingAt (processor, 0.5);
    // The caption still reads "Preview" because no check has run since the preview started.
    Access::togglePreview (editor);
    EXPECT_FALSE (processor.previewPlaying.load());
    expectStatus ("Preview stopped.", true);

    // Until the next check, a preview that ended by itself leaves "Stop Preview": the click starts a new one.
    Access::previewButton (editor).setButtonText ("Stop Preview");
    // The caption reads "Stop Preview" but the preview has stopped, so this click starts a new
    // one.
    Access::togglePreview (editor);
    EXPECT_TRUE (processor.previewPlaying.load());
    EXPECT_EQ (previewText(), "Stop Preview");
    expectStatus ("Preview is playing through the instrument below this MIDI FX.", true);
}

//==============================================================================
// Preview button following the processor

TEST_F (EditorActionsTest, PreviewButtonIsCheckedAFewTimesASecond)
{
    // The interval is checked between 100 and 500 ms, a few checks each second.
    EXPECT_TRUE (Access::isTimerRunning (editor));
    EXPECT_GE (Access::timerInterval (editor), 100);
    EXPECT_LE (Access::timerInterval (editor), 500);
}

// Once the preview has played to its end, the next check resets the caption and nothing else.
TEST_F (EditorActionsTest, PreviewThatEndsByItselfResetsTheButton)
{
    // Sets the sample rate and block size, so each rendered block advances playback.
    processor.prepareToPlay (48000.0, 512);
    Access::openMidiFile (editor, sketch());
    Access::handleGenerateDrag (editor);
    Access::togglePreview (editor);
    ASSERT_TRUE (processor.previewPlaying.load());
    const auto dragButtonsBefore = dragButtonStates();

    // After a single block the preview is still playing, so the check leaves "Stop Preview".
    preview_test::runBlock (processor, 512);
    Access::timerCallback (editor);
    EXPECT_EQ (previewText(), "Stop Preview") << "still playing";

    // Capped at 10000 blocks so a preview that never ends fails the assertion below instead of
    // looping forever.
    for (int block = 0; block < 10000 && processor.previewPlaying.load(); ++block)
        preview_test::runBlock (processor, 512);
    ASSERT_FALSE (processor.previewPlaying.load()) << "the preview never reached its end";

    Access::timerCallback (editor);

    EXPECT_EQ (previewText(), "Preview");
    // The check resets only the caption; the status line still shows the message from when the
    // preview started.
    expectStatus ("Preview is playing through the instrument below this MIDI FX.", true);
    EXPECT_EQ (dragButtonStates(), dragButtonsBefore);

    // The click that follows starts the preview again, as its caption says.
    Access::togglePreview (editor);
    EXPECT_TRUE (processor.previewPlaying.load());
    EXPECT_EQ (previewText(), "Stop Preview");
}

// A style change or a section switch stops the preview inside the processor; the next check
// resets the caption and leaves the status line and the refreshed drag buttons alone.
TEST_F (EditorActionsTest, PreviewStoppedByTheProcessorResetsTheButton)
{
    using Change = void (*) (VelmarisAudioEditor&);
    // The section switch comes last: the generation before each change expects every section on.
    const std::pair<const char*, Change> changes[] = {
        { "style change", [] (VelmarisAudioEditor& e)
          {
              // The item is selected without notification and the listener is then called
              // directly, which is the same path a user choice takes.
              Access::styleBox (e).setSelectedId (3, juce::dontSendNotification);
              Access::comboBoxChanged (e, &Access::styleBox (e));
          } },
        { "section switch", [] (VelmarisAudioEditor& e)
          {
              // The toggle is turned off without notification and the handler is called directly,
              // so the handler reads the toggle's new state.
              Access::sectionToggle (e, OrchestraSection::brass).setToggleState (false, juce::dontSendNotification);
              Access::handleSectionToggle (e, OrchestraSection::brass);
          } },
    };

    for (const auto& [name, change] : changes)
    {
        // Each change runs from a fresh generation with every drag button enabled.
        loadAndGenerate();
        Access::togglePreview (editor);
        ASSERT_TRUE (processor.previewPlaying.load()) << name;

        change (editor);
        EXPECT_FALSE (processor.previewPlaying.load()) << name;
        // Inside the processor the change stops the preview at once, but the caption waits for the
        // timer check.
        EXPECT_EQ (previewText(), "Stop Preview") << name << ": not before the check";

        Access::timerCallback (editor);

        EXPECT_EQ (previewText(), "Preview") << name;
        expectStatus ("Preview is playing through the instrument below this MIDI FX.", true);
        // The change removed the drag files, so the buttons are off, and the check leaves them
        // off.
        EXPECT_EQ (dragButtonStates(), allDragButtons (false)) << name;
    }
}

// The check only ever resets the caption: an editor opened during a preview keeps "Preview".
TEST_F (EditorActionsTest, PreviewCheckNeverSetsStopPreview)
{
    load (sketch());
    ProcessorTestAccess::startPlayingAt (processor, 0.5);

    // The preview is playing but the caption reads "Preview"; the check only ever moves the
    // caption to "Preview", so nothing changes.
    Access::timerCallback (editor);

    EXPECT_EQ (previewText(), "Preview");
    EXPECT_TRUE (processor.previewPlaying.load());
    // The status line keeps the editor's opening prompt.
    EXPECT_EQ (status(), "Load or drop a MIDI file to begin.");
}

//==============================================================================
// Generate Drag MIDI

TEST_F (EditorActionsTest, GenerateEnablesTheButtonsOfTheWrittenSections)
{
    load (sketch());
    // Choir is disabled both in the processor and on its toggle, so the view and the processor
    // agree before generating.
    processor.setSectionEnabled (OrchestraSection::choir, false);
    Access::sectionToggle (editor, OrchestraSection::choir).setToggleState (false, juce::dontSendNotification);

    Access::handleGenerateDrag (editor);

    expectStatus ("Ready. Drag a section button directly onto a Logic track.", true);
    auto expected = allDragButtons (true);
    // Only the button of the section that wrote no file stays disabled.
    expected[OrchestraSection::choir] = false;
    EXPECT_EQ (dragButtonStates(), expected);
}

// A failed generation still refreshes the buttons, so none offers a file the processor removed.
TEST_F (EditorActionsTest, FailedGenerationRefreshesTheButtonsAndShowsWhy)
{
    loadAndGenerate();
    ASSERT_EQ (dragButtonStates(), allDragButtons (true));

    // With the loaded file deleted, generation fails with the processor's message.
    processor.loadedMidiFile.deleteFile();
    Access::handleGenerateDrag (editor);

    expectStatus ("Load a MIDI file first.", false);
    // Every button is disabled because the files they offered are gone.
    EXPECT_EQ (dragButtonStates(), allDragButtons (false));
}

TEST_F (EditorActionsTest, GenerationThatProducesNoFileShowsTheEditorsOwnMessage)
{
    loadAndGenerate();
    // Every section is disabled, so generation writes nothing and the editor shows its own message
    // instead of one from the processor.
    for (int section = 0; section < OrchestraSection::count; ++section)
        processor.setSectionEnabled (section, false);

    Access::handleGenerateDrag (editor);

    expectStatus ("No enabled section produced a MIDI file.", false);
    EXPECT_EQ (dragButtonStates(), allDragButtons (false));
}

//==============================================================================
// Exports

// With nothing loaded, or the loaded file gone, neither export opens a dialog.
TEST_F (EditorActionsTest, ExportsNeedAnExistingLoadedFile)
{
    using Action = void (*) (VelmarisAudioEditor&);
    // The two export clicks; each would open a dialog if a file were loaded.
    const Action clicks[] = { Access::chooseFullExportFile, Access::chooseSeparateExportFolder };

    // The first pass has nothing loaded; the second loads a sketch and then deletes it.
    for (const auto deleteLoadedFile : { false, true })
    {
        if (deleteLoadedFile)
        {
            load (sketch());
            processor.loadedMidiFile.deleteFile();
        }

        for (const auto click : clicks)
        {
            auto& chooser = Access::fileChooser (editor);
            // A chooser is planted beforehand; if the click opened a dialog it would replace this
            // chooser, so an unchanged pointer shows no dialog was launched.
            chooser = std::make_unique<juce::FileChooser> ("earlier");
            const auto* earlier = chooser.get();
            // The status is cleared so the message checked below must come from this click.
            Access::statusLabel (editor).setText ({}, juce::dontSendNotification);

            click (editor);

            expectStatus ("Load a MIDI file first.", false);
            EXPECT_EQ (chooser.get(), earlier);
        }
    }
}

// The name picked in the save dialog and the name of the file actually written.
struct FullExportName
{
    const char* chosen;
    const char* written;
};

// The full export is always written with the extension ".mid".
TEST_F (EditorActionsTest, FullExportIsWrittenAsAMidFile)
{
    // An extension of .mid in any case is kept as chosen. Any other extension is replaced, so
    // "Score.midi" and "Score.final" both become "Score.mid", and a name without an extension
    // gains one.
    const FullExportName names[] = {
        { "Score.MID", "Score.MID" },
        { "Score.mid", "Score.mid" },
        { "Score.midi", "Score.mid" },
        { "Score", "Score.mid" },
        { "Score.final", "Score.mid" },
    };

    load (sketch());

    for (const auto& name : names)
    {
        // Each case writes into its own folder, so counting that folder's files shows that exactly
        // one file was written.
        const auto folder = scratch.files().getChildFile ("export-" + juce::String (name.chosen));
        ASSERT_TRUE (folder.createDirectory().wasOk());

        Access::exportFullOrchestrationTo (editor, folder.getChildFile (name.chosen));

        expectStatus ("Full orchestration created: " + juce::String (name.written), true);
        const auto written = folder.findChildFiles (juce::File::findFiles, false, "*");
        ASSERT_EQ (written.size(), 1) << name.chosen;
        EXPECT_EQ (written[0].getFileName(), name.written);

        juce::MidiFile midi;
        juce::FileInputStream stream (written[0]);
        // The written file must parse as a MIDI file.
        EXPECT_TRUE (midi.readFrom (stream)) << name.written;
    }
}

// The dialog asked about overwriting the chosen name only; a different existing file is kept.
TEST_F (EditorActionsTest, FullExportDoesNotReplaceAnUnconfirmedFile)
{
    load (sketch());
    const auto existing = scratch.files().getChildFile ("Score.mid");
    existing.replaceWithText ("the user's own file");

    // Choosing "Score.midi" would write "Score.mid", which already exists and was never confirmed
    // in the dialog, so nothing is written.
    Access::exportFullOrchestrationTo (editor, scratch.files().getChildFile ("Score.midi"));

    expectStatus ("A file named Score.mid already exists. Choose another name.", false);
    EXPECT_EQ (existing.loadFileAsString(), "the user's own file");
    EXPECT_FALSE (scratch.files().getChildFile ("Score.midi").exists());

    // The name the dialog confirmed is replaced.
    Access::exportFullOrchestrationTo (editor, existing);
    expectStatus ("Full orchestration created: Score.mid", true);
    EXPECT_NE (existing.loadFileAsString(), "the user's own file");
}

TEST_F (EditorActionsTest, ExportFailureShowsTheProcessorsMessage)
{
    load (sketch());
    processor.loadedMidiFile.deleteFile();
    // Both exports fail on the deleted file with the processor's message.
    Access::exportFullOrchestrationTo (editor, scratch.files().getChildFile ("Score.mid"));
    expectStatus ("Load a MIDI file first.", false);

    Access::statusLabel (editor).setText ({}, juce::dontSendNotification);
    Access::exportSeparateSectionsInto (editor, scratch.files());
    expectStatus ("Load a MIDI file first.", false);
    // The failed separate export does not create its child folder.
    EXPECT_FALSE (scratch.files().getChildFile ("VelmarisAudio_Separate_MIDI").exists());
}

// The sections go into a child folder of the chosen one, even one of the same name.
TEST_F (EditorActionsTest, SeparateExportWritesIntoItsOwnChildFolder)
{
    load (sketch());
    // The second chosen folder already has the child folder's name, so the export goes one level
    // deeper: VelmarisAudio_Separate_MIDI inside VelmarisAudio_Separate_MIDI.
    const auto chosenFolders = { scratch.files().getChildFile ("Exports"),
                                 scratch.files().getChildFile ("VelmarisAudio_Separate_MIDI") };

    for (const auto& chosen : chosenFolders)
    {
        ASSERT_TRUE (chosen.createDirectory().wasOk());
        Access::exportSeparateSectionsInto (editor, chosen);

        const auto target = chosen.getChildFile ("VelmarisAudio_Separate_MIDI");
        expectStatus ("Separate MIDI sections exported to: " + target.getFullPathName(), true);
        // Two sections are sampled to confirm the files landed in the child folder.
        EXPECT_TRUE (target.getChildFile ("Strings.mid").existsAsFile()) << target.getFullPathName();
        EXPECT_TRUE (target.getChildFile ("Synth.mid").existsAsFile()) << target.getFullPathName();
    }
}

// A cancelled dialog hands its completion no file: nothing changes, a playing preview included.
TEST_F (EditorActionsTest, CancelledDialogsChangeNothing)
{
    using Completion = void (*) (VelmarisAudioEditor&, const juce::FileChooser&);
    // The completions of the open, full-export and separate-export dialogs.
    const Completion completions[] = { Access::handleMidiFileChosen, Access::handleFullExportChosen,
                                       Access::handleSeparateFolderChosen };

    loadAndGenerate();
    ProcessorTestAccess::startPlayingAt (processor, 1.0);
    Access::previewButton (editor).setButtonText ("Stop Preview");
    const auto loaded = processor.loadedMidiFile;
    // All files and folders under the scratch folder are counted recursively, so anything a
    // completion creates would change the count.
    const auto filesBefore = scratch.files().findChildFiles (juce::File::findFilesAndDirectories, true, "*").size();

    for (const auto completion : completions)
    {
        // A chooser that was never launched returns no result, which is the case a cancelled
        // dialog gives its completion.
        const juce::FileChooser cancelled ("never shown");
        completion (editor, cancelled);

        EXPECT_EQ (status(), readyStatus);
        EXPECT_EQ (previewText(), "Stop Preview");
        EXPECT_TRUE (processor.previewPlaying.load());
        EXPECT_EQ (processor.loadedMidiFile, loaded);
        EXPECT_EQ (dragButtonStates(), allDragButtons (true));
        // The drag files written by loadAndGenerate are still on disk.
        EXPECT_TRUE (processor.getDragFileForSection (OrchestraSection::strings).existsAsFile());
        EXPECT_EQ (scratch.files().findChildFiles (juce::File::findFilesAndDirectories, true, "*").size(), filesBefore);
    }
}

//==============================================================================
// Section switches and style menu

TEST_F (EditorActionsTest, SectionSwitchPassesItsOwnStateAndIndex)
{
    loadAndGenerate();
    ProcessorTestAccess::startPlayingAt (processor, 1.0);
    Access::previewButton (editor).setButtonText ("Stop Preview");
    auto& percussion = Access::sectionToggle (editor, OrchestraSection::percussion);

    for (const auto enabled : { false, true })
    {
        // Percussion is switched off and then on again, and each time the handler passes the
        // toggle's own state for that index.
        percussion.setToggleState (enabled, juce::dontSendNotification);
        Access::handleSectionToggle (editor, OrchestraSection::percussion);

        for (int section = 0; section < OrchestraSection::count; ++section)
            EXPECT_EQ (processor.isSectionEnabled (section), section != OrchestraSection::percussion || enabled);
    }

    // The processor stopped the preview and removed the drag files; only the buttons follow.
    EXPECT_FALSE (processor.previewPlaying.load());
    EXPECT_EQ (dragButtonStates(), allDragButtons (false));
    // The caption still reads "Stop Preview" because no timer check has run.
    EXPECT_EQ (previewText(), "Stop Preview");
    EXPECT_EQ (status(), readyStatus);
}

TEST_F (EditorActionsTest, StyleMenuSetsTheStyleOfTheSelectedItem)
{
    auto& styleBox = Access::styleBox (editor);

    for (const auto id : { 3, 1, 6 }) // Classical last: it has no Choir or Synth file to generate
    {
        loadAndGenerate();
        Access::previewButton (editor).setButtonText ("Stop Preview");
        styleBox.setSelectedId (id, juce::dontSendNotification);
        Access::comboBoxChanged (editor, &styleBox);

        // Menu item IDs start at one and styles at zero, so item 3 sets style 2 and item 1 sets
        // style 0.
        EXPECT_EQ (processor.style, id - 1);
        // A style change removes the drag files, so every button is disabled, while the status
        // line and the caption are left alone.
        EXPECT_EQ (dragButtonStates(), allDragButtons (false));
        EXPECT_EQ (status(), readyStatus);
        EXPECT_EQ (previewText(), "Stop Preview");
    }
}

TEST_F (EditorActionsTest, OtherComboBoxesAreIgnored)
{
    loadAndGenerate();
    juce::ComboBox otherBox;
    otherBox.addItem ("x", 4);
    otherBox.setSelectedId (4, juce::dontSendNotification);

    // A change from a box other than the style menu must be ignored.
    Access::comboBoxChanged (editor, &otherBox);

    // The style stays cinematic, and the drag files and buttons from the last generation remain.
    EXPECT_EQ (processor.style, ArrangementStyle::cinematic);
    EXPECT_TRUE (processor.getDragFileForSection (OrchestraSection::strings).existsAsFile());
    EXPECT_EQ (dragButtonStates(), allDragButtons (true));
}
} // namespace
