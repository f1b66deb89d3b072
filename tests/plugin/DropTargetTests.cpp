#include "EditorTestAccess.h"
#include "ProcessorTestAccess.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

using Access = EditorTestAccess;

namespace
{
class DropTargetTest : public testing::Test
{
protected:
    ScratchFolder scratch;
    VelmarisAudioProcessor processor;
    VelmarisAudioEditor editor { processor };

    ~DropTargetTest() override { processor.stopPreview(); }

    juce::String path (const juce::String& relative) const { return scratch.files().getChildFile (relative).getFullPathName(); }
    juce::String status() { return Access::statusLabel (editor).getText(); }
};

struct DragCase
{
    juce::StringArray relativePaths;
    bool accepted;
};

// Only the name counts: exactly one path whose extension is .mid or .midi in any case.
TEST_F (DropTargetTest, AcceptsExactlyOneMidiPath)
{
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

        EXPECT_EQ (editor.isInterestedInFileDrag (paths), dragCase.accepted) << paths.joinIntoString (", ");
    }
}

TEST_F (DropTargetTest, HighlightFollowsEnterAndExit)
{
    const juce::StringArray paths { path ("song.mid") };

    editor.fileDragEnter (paths, 10, 10);
    EXPECT_TRUE (Access::fileDragOver (editor));
    editor.fileDragExit (paths);
    EXPECT_FALSE (Access::fileDragOver (editor));
}

// Wherever it lands, a dropped file is loaded as if chosen in the dialog, and the highlight goes.
TEST_F (DropTargetTest, DroppedFileIsLoaded)
{
    const auto file = writeMidiFixture (scratch.files().getChildFile ("Song.MID"));
    ProcessorTestAccess::startPlayingAt (processor, 1.0);
    Access::previewButton (editor).setButtonText ("Stop Preview");
    Access::fileDragOver (editor) = true;

    editor.filesDropped ({ file.getFullPathName() }, 500, 10);

    EXPECT_FALSE (Access::fileDragOver (editor));
    EXPECT_EQ (processor.loadedMidiFile, file);
    EXPECT_FALSE (processor.previewPlaying.load());
    EXPECT_EQ (Access::previewButton (editor).getButtonText(), "Preview");
    EXPECT_EQ (Access::fileNameLabel (editor).getText(), "Song.MID");
    EXPECT_EQ (status(), "MIDI analysed and ready for orchestration.");
}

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
    const auto first = writeMidiFixture (scratch.files().getChildFile ("a.mid"));
    const auto second = writeMidiFixture (scratch.files().getChildFile ("b.mid"));
    ProcessorTestAccess::startPlayingAt (processor, 1.0);

    for (const auto& paths : { juce::StringArray { first.getFullPathName(), second.getFullPathName() }, juce::StringArray {} })
    {
        Access::fileDragOver (editor) = true;
        editor.filesDropped (paths, 0, 0);

        EXPECT_FALSE (Access::fileDragOver (editor));
        EXPECT_EQ (processor.loadedMidiFile, juce::File());
        EXPECT_TRUE (processor.previewPlaying.load());
        EXPECT_EQ (status(), "Load or drop a MIDI file to begin.");
    }
}

//==============================================================================
// The editor's drag buttons

TEST_F (DropTargetTest, DragButtonsAreSetUpForTheirSections)
{
    for (int section = 0; section < OrchestraSection::count; ++section)
    {
        auto& button = Access::dragButton (editor, section);
        EXPECT_EQ (button.getParentComponent(), &editor);
        EXPECT_TRUE (button.isVisible());
        EXPECT_EQ (button.findColour (juce::TextButton::buttonColourId), juce::Colour (45, 45, 45));
        ASSERT_TRUE (static_cast<bool> (button.fileProvider));
        EXPECT_EQ (button.fileProvider(), juce::File()) << "no drag folder yet";
    }

    juce::String message;
    ASSERT_TRUE (processor.loadMidiFile (writeMidiFixture (scratch.files().getChildFile ("a.mid")), message));
    ASSERT_TRUE (processor.generateDragFiles (message)) << message;

    for (int section = 0; section < OrchestraSection::count; ++section)
        EXPECT_EQ (Access::dragButton (editor, section).fileProvider(), processor.getDragFileForSection (section));

    // The provider asks the processor at each call, so it follows a new drag folder.
    const auto elsewhere = scratch.files().getChildFile ("elsewhere");
    ProcessorTestAccess::setDragFolder (processor, elsewhere);
    EXPECT_EQ (Access::dragButton (editor, OrchestraSection::brass).fileProvider(), elsewhere.getChildFile ("Brass.mid"));
}

TEST_F (DropTargetTest, SetUpDragButtonAddsTheButtonInFront)
{
    MidiFileDragButton extra ("Drag Extra");
    Access::setUpDragButton (editor, extra, OrchestraSection::synth);

    EXPECT_EQ (editor.getChildren().getLast(), &extra);
    EXPECT_TRUE (extra.isVisible());
    EXPECT_EQ (extra.findColour (juce::TextButton::buttonColourId), juce::Colour (45, 45, 45));
    EXPECT_EQ (extra.getButtonText(), "Drag Extra");

    ProcessorTestAccess::setDragFolder (processor, scratch.temp());
    EXPECT_EQ (extra.fileProvider(), scratch.temp().getChildFile ("Synth.mid"));
}
} // namespace
