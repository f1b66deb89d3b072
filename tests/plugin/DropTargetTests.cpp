/*
 * Tests the editor as a drop target for MIDI files and the setup of its per-section drag buttons.
 * Each fixture builds a scratch folder, a processor and an editor bound to that processor, and
 * drives them through EditorTestAccess and ProcessorTestAccess to reach private state such as the
 * drop highlight and the drag folder. DragFolderDropTest first loads a sketch through the editor,
 * so every refusal it checks is measured against a file that is already loaded. Paths inside the
 * shared drag folder must be refused both when the drag is offered and when the files are dropped,
 * while neighbouring paths still load.
 */
#include "EditorTestAccess.h"
#include "ProcessorTestAccess.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using Access = EditorTestAccess;

namespace
{
// Members are built in declaration order, so the scratch folder exists before the processor and
// the editor. The editor takes the processor by reference, so it must be declared after it.
class DropTargetTest : public testing::Test
{
protected:
    ScratchFolder scratch;
    VelmarisAudioProcessor processor;
    VelmarisAudioEditor editor { processor };

    // Runs before the members are destroyed, so no preview started by a test is still playing
    // while the editor and processor are torn down.
    ~DropTargetTest() override { processor.stopPreview(); }

    // Only builds a path inside the scratch files folder; nothing is created, which is enough
    // because the drag check judges names alone.
    juce::String path (const juce::String& relative) const { return scratch.files().getChildFile (relative).getFullPathName(); }
    // The status label's text, compared against the messages the editor shows.
    juce::String status() { return Access::statusLabel (editor).getText(); }
};

// One drag offer: the paths, relative to the scratch folder, and whether the editor should accept
// them.
struct DragCase
{
    juce::StringArray relativePaths;
    bool accepted;
};

// Only the name counts: exactly one path whose extension is .mid or .midi in any case.
TEST_F (DropTargetTest, AcceptsExactlyOneMidiPath)
{
    // Every accepted case has a final extension of mid or midi in some mix of case. "song.mid.txt"
    // ends in .txt, "song." ends with an empty extension, and "take.mid/song" ends in a component
    // with no extension, so all three are refused. Two MIDI paths are refused for their count
    // alone.
    const DragCase cases[] = {
        { { "Song.MID" }, true },
        { { "song.Midi" }, true },
        { { "song.mid" }, true },
        { { "Take.mid" }, true }, // a folder, or nothing at all: not tested here
        { { "Never/Written.midi" }, true },
        { { "song.mid.txt" }, false },
        { { "song.kar" }, false },
        { { "song" }, false },
        { { "song." }, false },
        { { "take.mid/song" }, false },
        { { "song.mid", "other.mid" }, false },
        { {}, false },
    };

    for (const auto& dragCase : cases)
    {
        juce::StringArray paths;
        for (const auto& relative : dragCase.relativePaths)
            paths.add (path (relative));

        // The joined paths are streamed into the failure message so a failing case names itself.
        EXPECT_EQ (editor.isInterestedInFileDrag (paths), dragCase.accepted) << paths.joinIntoString (", ");
    }
}

TEST_F (DropTargetTest, HighlightFollowsEnterAndExit)
{
    const juce::StringArray paths { path ("song.mid") };

    // Entering with an acceptable path sets the highlight flag, and exiting clears it again.
    editor.fileDragEnter (paths, 10, 10);
    EXPECT_TRUE (Access::fileDragOver (editor));
    editor.fileDragExit (paths);
    EXPECT_FALSE (Access::fileDragOver (editor));
}

// Wherever it lands, a dropped file is loaded as if chosen in the dialog, and the highlight goes.
TEST_F (DropTargetTest, DroppedFileIsLoaded)
{
    const auto file = writeMidiFixture (scratch.files().getChildFile ("Song.MID"));
    // A playing preview and a "Stop Preview" caption are set up so the test can see that the drop
    // stops one and resets the other.
    ProcessorTestAccess::startPlayingAt (processor, 1.0);
    Access::previewButton (editor).setButtonText ("Stop Preview");
    // The highlight is forced on so that clearing it can be observed.
    Access::fileDragOver (editor) = true;

    editor.filesDropped ({ file.getFullPathName() }, 500, 10);

    EXPECT_FALSE (Access::fileDragOver (editor));
    EXPECT_EQ (processor.loadedMidiFile, file);
    EXPECT_FALSE (processor.previewPlaying.load());
    EXPECT_EQ (Access::previewButton (editor).getButtonText(), "Preview");
    // The name label shows the file name exactly as spelled on disk, with the upper-case
    // extension.
    EXPECT_EQ (Access::fileNameLabel (editor).getText(), "Song.MID");
    EXPECT_EQ (status(), "MIDI analysed and ready for orchestration.");
}

// A folder named Take.mid passes the name check, so the drop reaches the processor, which refuses
// it. The editor shows the processor's message and loads nothing.
TEST_F (DropTargetTest, DroppedFolderShowsTheProcessorsMessage)
{
    const auto folder = scratch.files().getChildFile ("Take.mid");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    Access::fileDragOver (editor) = true;

    editor.filesDropped ({ folder.getFullPathName() }, 0, 0);

    EXPECT_FALSE (Access::fileDragOver (editor));
    EXPECT_EQ (status(), "The selected MIDI file does not exist.");
    EXPECT_EQ (processor.loadedMidiFile, juce::File());
}

// Several files, or none, only clear the highlight: no load, no message, preview untouched.
TEST_F (DropTargetTest, DropOfOtherThanOneFileOnlyClearsTheHighlight)
{
    // Both files are valid MIDI, so any refusal comes from how many paths there are, not from
    // their content.
    const auto first = writeMidiFixture (scratch.files().getChildFile ("a.mid"));
    const auto second = writeMidiFixture (scratch.files().getChildFile ("b.mid"));
    ProcessorTestAccess::startPlayingAt (processor, 1.0);

    // The first pass drops two paths and the second pass drops none.
    for (const auto& paths : { juce::StringArray { first.getFullPathName(), second.getFullPathName() }, juce::StringArray {} })
    {
        Access::fileDragOver (editor) = true;
        editor.filesDropped (paths, 0, 0);

        EXPECT_FALSE (Access::fileDragOver (editor));
        EXPECT_EQ (processor.loadedMidiFile, juce::File());
        // The preview started above keeps playing through both drops.
        EXPECT_TRUE (processor.previewPlaying.load());
        // The status line still shows the editor's opening prompt.
        EXPECT_EQ (status(), "Load or drop a MIDI file to begin.");
    }
}

//==============================================================================
// Files of the shared drag folder

class DragFolderDropTest : public DropTargetTest
{
protected:
    // The file loaded in SetUp; each refused drop must leave it loaded.
    juce::File sketch;

    // Loads the sketch through the editor. An ASSERT failure in SetUp ends the test before its
    // body runs, and the status text explains why.
    void SetUp() override
    {
        sketch = writeMidiFixture (scratch.files().getChildFile ("Sketch.mid"));
        Access::openMidiFile (editor, sketch);
        ASSERT_EQ (processor.loadedMidiFile, sketch) << status();
    }

    // The drag folder sits in the scratch temporary directory under the processor's fixed folder
    // name, the same path for every instance.
    juce::File dragFolder() const { return scratch.temp().getChildFile (VelmarisAudioProcessor::dragFolderName); }

    // Lists only the top-level .mid files, sorted, so two listings taken before and after a drop
    // compare equal whatever order the directory returns.
    std::vector<juce::File> dragFiles() const
    {
        std::vector<juce::File> files;

        for (const auto& file : dragFolder().findChildFiles (juce::File::findFiles, false, "*.mid"))
            files.push_back (file);

        std::sort (files.begin(), files.end());
        return files;
    }

    // A refused path gets no highlight, and dropped anyway it loads nothing and touches nothing.
    void expectRefused (const juce::String& path)
    {
        // A playing preview and a "Stop Preview" caption are set up so that a drop which wrongly
        // stopped the preview or reset the caption would show.
        ProcessorTestAccess::startPlayingAt (processor, 1.0);
        Access::previewButton (editor).setButtonText ("Stop Preview");
        const auto statusBefore = status();
        const auto filesBefore = dragFiles();
        // Without drag files to begin with, the check that the drag folder is untouched would
        // prove nothing.
        ASSERT_FALSE (filesBefore.empty());

        EXPECT_FALSE (editor.isInterestedInFileDrag ({ path })) << path;

        Access::fileDragOver (editor) = true;
        // The drop is sent even though the drag check refused it, because a refused path can still
        // arrive through filesDropped.
        editor.filesDropped ({ path }, 10, 10);

        EXPECT_FALSE (Access::fileDragOver (editor));
        EXPECT_EQ (processor.loadedMidiFile, sketch) << path;
        EXPECT_EQ (dragFiles(), filesBefore) << path;
        EXPECT_EQ (status(), statusBefore) << path;
        EXPECT_TRUE (processor.previewPlaying.load()) << path;
        EXPECT_EQ (Access::previewButton (editor).getButtonText(), "Stop Preview");
    }
};

// A drag button let go over the window offers one of this window's own drag files.
TEST_F (DragFolderDropTest, OwnDragFilesAreRefused)
{
    // Writes a drag file for each section of the sketch loaded in SetUp.
    Access::handleGenerateDrag (editor);

    for (int section = 0; section < OrchestraSection::count; ++section)
    {
        const auto dragFile = processor.getDragFileForSection (section);
        ASSERT_TRUE (dragFile.existsAsFile()) << section;
        // Each section's file is offered back to the window and must be refused.
        expectRefused (dragFile.getFullPathName());
    }
}

// Every instance writes into the same folder, so its files are refused whoever wrote them,
// and by whatever spelling of the path they arrive.
TEST_F (DragFolderDropTest, FilesOfAFolderAnotherInstanceMadeAreRefused)
{
    // A second processor writes its own drag files into the shared folder, while this processor
    // never generates any.
    VelmarisAudioProcessor otherInstance;
    juce::String message;
    ASSERT_TRUE (otherInstance.loadMidiFile (sketch, message)) << message;
    ASSERT_TRUE (otherInstance.generateDragFiles (message)) << message;
    // With no drag folder of its own, this processor cannot refuse these paths by comparing them
    // with folders it made.
    ASSERT_EQ (ProcessorTestAccess::dragFolder (processor), juce::File()) << "this instance made none";

    const auto link = scratch.files().getChildFile ("linked");
    // A symbolic link elsewhere in the scratch folder gives a second spelling of the drag folder.
    ASSERT_TRUE (dragFolder().createSymbolicLink (link, true));
    const auto nested = dragFolder().getChildFile ("nested/Strings.mid");
    // A file in a subfolder checks that refusal covers everything beneath the drag folder, not
    // only its top level.
    ASSERT_TRUE (nested.create().wasOk());

    // The same folder is reached directly, through a "/../" detour, through the link and through
    // the subfolder, and the last path names a file that does not exist yet.
    for (const auto& path : { dragFolder().getChildFile ("Brass.mid").getFullPathName(),
                              dragFolder().getFullPathName() + "/../" + VelmarisAudioProcessor::dragFolderName + "/Choir.mid",
                              link.getChildFile ("Strings.mid").getFullPathName(),
                              nested.getFullPathName(),
                              dragFolder().getChildFile ("NotWrittenYet.mid").getFullPathName() })
        expectRefused (path);
}

// Only the drag folder itself is off limits: its neighbours in the temporary directory still load.
TEST_F (DragFolderDropTest, OtherMidiFilesStillLoad)
{
    // Each neighbour shares a prefix with the drag folder's name or sits beside it: a sibling
    // file, a folder whose name is the drag folder name plus "_old", and a file named after the
    // drag folder. None of them lies inside it.
    const juce::File neighbours[] = {
        scratch.temp().getChildFile ("Strings.mid"),
        scratch.temp().getChildFile (juce::String (VelmarisAudioProcessor::dragFolderName) + "_old/Strings.mid"),
        scratch.temp().getChildFile (juce::String (VelmarisAudioProcessor::dragFolderName) + ".mid"),
    };

    for (const auto& neighbour : neighbours)
    {
        // The "_old" neighbour needs its parent folder created; for the others the parent already
        // exists.
        ASSERT_TRUE (neighbour.getParentDirectory().createDirectory().wasOk());
        writeMidiFixture (neighbour, 3, 50);
        // The status is overwritten first, so seeing the success message afterwards proves this
        // drop loaded the file.
        Access::showStatus (editor, "before", true);

        EXPECT_TRUE (editor.isInterestedInFileDrag ({ neighbour.getFullPathName() })) << neighbour.getFullPathName();
        editor.filesDropped ({ neighbour.getFullPathName() }, 10, 10);

        EXPECT_EQ (processor.loadedMidiFile, neighbour);
        EXPECT_EQ (status(), "MIDI analysed and ready for orchestration.");
    }
}

//==============================================================================
// The editor's drag buttons

TEST_F (DropTargetTest, DragButtonsAreSetUpForTheirSections)
{
    for (int section = 0; section < OrchestraSection::count; ++section)
    {
        // Each section's button must be a child of the editor, visible, coloured (45, 45, 45), and
        // fitted with a file provider.
        auto& button = Access::dragButton (editor, section);
        EXPECT_EQ (button.getParentComponent(), &editor);
        EXPECT_TRUE (button.isVisible());
        EXPECT_EQ (button.findColour (juce::TextButton::buttonColourId), juce::Colour (45, 45, 45));
        ASSERT_TRUE (static_cast<bool> (button.fileProvider));
        // Before any generation there is no drag folder, so the provider returns a
        // default-constructed File.
        EXPECT_EQ (button.fileProvider(), juce::File()) << "no drag folder yet";
    }

    juce::String message;
    ASSERT_TRUE (processor.loadMidiFile (writeMidiFixture (scratch.files().getChildFile ("a.mid")), message));
    // After generation each button's provider gives the same file the processor reports for that
    // section.
    ASSERT_TRUE (processor.generateDragFiles (message)) << message;

    for (int section = 0; section < OrchestraSection::count; ++section)
        EXPECT_EQ (Access::dragButton (editor, section).fileProvider(), processor.getDragFileForSection (section));

    // The provider asks the processor at each call, so it follows a new drag folder.
    const auto elsewhere = scratch.files().getChildFile ("elsewhere");
    // The drag folder is moved without writing any files, so the result below comes from the
    // provider asking the processor, not from a file on disk.
    ProcessorTestAccess::setDragFolder (processor, elsewhere);
    EXPECT_EQ (Access::dragButton (editor, OrchestraSection::brass).fileProvider(), elsewhere.getChildFile ("Brass.mid"));
}

TEST_F (DropTargetTest, SetUpDragButtonAddsTheButtonInFront)
{
    // A button made by the test shows what setUpDragButton does to any button it is given.
    MidiFileDragButton extra ("Drag Extra");
    Access::setUpDragButton (editor, extra, OrchestraSection::synth);

    // The button is the editor's last child, which places it in front of the others.
    EXPECT_EQ (editor.getChildren().getLast(), &extra);
    EXPECT_TRUE (extra.isVisible());
    EXPECT_EQ (extra.findColour (juce::TextButton::buttonColourId), juce::Colour (45, 45, 45));
    EXPECT_EQ (extra.getButtonText(), "Drag Extra");

    ProcessorTestAccess::setDragFolder (processor, scratch.temp());
    // The provider uses the section given to setUpDragButton, so with the drag folder moved to
    // temp it names Synth.mid there.
    EXPECT_EQ (extra.fileProvider(), scratch.temp().getChildFile ("Synth.mid"));
}
} // namespace
