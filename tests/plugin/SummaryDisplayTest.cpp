/*
 * Tests the editor's file-name and summary labels and its six drag buttons against the processor's
 * public state. SummaryDisplayTest sets loadedMidiFile and analysis directly, asks the editor to
 * update through EditorTestAccess, then compares the label text. Both lines fall back together
 * whenever the file is not an existing file or the analysis is invalid. DragButtonStateTest loads
 * a sketch and generates drag files, then checks which buttons are enabled. Labels and buttons are
 * read at construction and at each explicit update or refresh, not when files change on disk.
 */
#include "EditorTestAccess.h"
#include "EditorWindowTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using Access = EditorTestAccess;
using namespace editor_test;

namespace
{
// Only valid and the five figures are set, so errorMessage and any other field keep their
// MidiAnalysis defaults.
MidiAnalysis validAnalysis (double tempo, const juce::String& key, int tracks, int notes, double seconds)
{
    MidiAnalysis analysis;
    analysis.valid = true;
    analysis.tempoBpm = tempo;
    analysis.keyName = key;
    analysis.numTracks = tracks;
    analysis.numNotes = notes;
    analysis.durationSeconds = seconds;
    return analysis;
}

class SummaryDisplayTest : public testing::Test
{
protected:
    ScratchFolder scratch;
    VelmarisAudioProcessor processor;

    // The content is not MIDI, and the summary tests still pass with it, so the summary path never
    // parses the file.
    juce::File writeFile (const juce::String& name)
    {
        auto file = scratch.files().getChildFile (name);
        EXPECT_TRUE (file.replaceWithText ("stands in for a MIDI file; only its existence is read"));
        return file;
    }

    // The summary reads the processor's public members directly, so each case sets them
    // as a load or a restored state would have left them.
    void adopt (const juce::File& file, const MidiAnalysis& analysis)
    {
        processor.loadedMidiFile = file;
        processor.analysis = analysis;
    }

    static juce::String fileNameLine (VelmarisAudioEditor& e) { return Access::fileNameLabel (e).getText(); }
    static juce::String summaryLine (VelmarisAudioEditor& e) { return Access::summaryLabel (e).getText(); }
};

// One row of the table below: the analysis figures and the whole summary line they must produce.
struct SummaryCase
{
    double tempo;
    const char* key;
    int tracks;
    int notes;
    double seconds;
    const char* expected;
};

TEST_F (SummaryDisplayTest, ValidAnalysisOfAnExistingFileFillsBothLines)
{
    // Duration is truncated to whole seconds and shown as minutes:seconds with no hour field. For
    // example, 125.9 s gives 2:05, 59.99 s gives 0:59 and 3600 s gives 60:00. Tempo is rounded to
    // one decimal, so 119.96 shows as 120.0. In the last row, 1e12 s is 16666666666 minutes with
    // 40 seconds left over.
    const std::vector<SummaryCase> cases {
        { 120.0, "C major", 2, 345, 125.9, "Tempo: 120.0 BPM    Key: C major    Tracks: 2    Notes: 345    Duration: 2:05" },
        { 110.0, "Unknown", 1, 1, 59.99, "Tempo: 110.0 BPM    Key: Unknown    Tracks: 1    Notes: 1    Duration: 0:59" },
        { 119.96, "A minor", 3, 12, 60.0, "Tempo: 120.0 BPM    Key: A minor    Tracks: 3    Notes: 12    Duration: 1:00" },
        { 92.31, "Eb major", 16, 4000, 3600.0, "Tempo: 92.3 BPM    Key: Eb major    Tracks: 16    Notes: 4000    Duration: 60:00" },
        { 60.0, "F# minor", 1, 2, 0.4, "Tempo: 60.0 BPM    Key: F# minor    Tracks: 1    Notes: 2    Duration: 0:00" },
        { 3.58, "C major", 1, 1, 4500.7, "Tempo: 3.6 BPM    Key: C major    Tracks: 1    Notes: 1    Duration: 75:00" },
        // A corrupt file can claim an absurd length; it must still show as minutes, not overflow.
        { 120.0, "C major", 1, 1, 1.0e12, "Tempo: 120.0 BPM    Key: C major    Tracks: 1    Notes: 1    Duration: 16666666666:40" },
    };

    const auto file = writeFile ("Theme.mid");
    // A single editor serves every row, so each updateSummary must overwrite the previous row's
    // text completely.
    VelmarisAudioEditor editor (processor);

    for (const auto& c : cases)
    {
        adopt (file, validAnalysis (c.tempo, c.key, c.tracks, c.notes, c.seconds));
        Access::updateSummary (editor);
        EXPECT_EQ (fileNameLine (editor), "Theme.mid");
        EXPECT_EQ (summaryLine (editor), juce::String (c.expected));
    }
}

TEST_F (SummaryDisplayTest, FileNameLineShowsTheNameWithoutItsFolder)
{
    scratch.files().getChildFile ("Sketches").createDirectory();
    // The file sits in a subfolder and has an upper-case extension. The label shows the bare name
    // exactly as written. No updateSummary is called, so the constructor alone fills the line.
    const auto file = writeFile ("Sketches/Second Theme.MIDI");
    adopt (file, validAnalysis (100.0, "D minor", 2, 10, 30.0));

    VelmarisAudioEditor editor (processor);
    EXPECT_EQ (fileNameLine (editor), "Second Theme.MIDI");
}

// The error message of an invalid analysis is never shown; neither are the analysis figures
// of a file that no longer exists.
TEST_F (SummaryDisplayTest, WithoutAnExistingFileAndValidAnalysisBothLinesFallBack)
{
    // The figures stay plausible and only valid is false, so the fallback has to come from the
    // flag and not from the numbers.
    auto invalid = validAnalysis (120.0, "C major", 1, 0, 10.0);
    invalid.valid = false;
    invalid.errorMessage = "The MIDI file contains no playable note events.";

    // This is a directory with a MIDI-like name: the path exists but is not a file.
    auto folder = scratch.files().getChildFile ("Take.mid");
    ASSERT_TRUE (folder.createDirectory());

    // The cases are: no file with a default analysis, no file with a valid analysis, an existing
    // file with an invalid analysis, a missing path, and a directory.
    const std::vector<std::pair<juce::File, MidiAnalysis>> cases {
        { juce::File(), MidiAnalysis() },
        { juce::File(), validAnalysis (120.0, "C major", 2, 345, 125.9) },
        { writeFile ("Empty.mid"), invalid },
        { scratch.files().getChildFile ("Missing.mid"), validAnalysis (120.0, "C major", 2, 345, 125.9) },
        { folder, validAnalysis (120.0, "C major", 2, 345, 125.9) },
    };

    const auto shown = writeFile ("Shown.mid");
    VelmarisAudioEditor editor (processor);

    for (size_t i = 0; i < cases.size(); ++i)
    {
        // Each case starts from a shown file, so the fallback that follows is a real change and
        // not text left over from the previous case.
        adopt (shown, validAnalysis (120.0, "C major", 2, 345, 125.9));
        Access::updateSummary (editor);
        ASSERT_EQ (fileNameLine (editor), "Shown.mid");

        adopt (cases[i].first, cases[i].second);
        Access::updateSummary (editor);
        EXPECT_EQ (fileNameLine (editor), "No MIDI file loaded") << "case " << i;
        EXPECT_EQ (summaryLine (editor), dashSummary) << "case " << i;
    }
}

TEST_F (SummaryDisplayTest, FileDeletedSinceLoadingFallsBackAtTheNextUpdateOnly)
{
    const auto file = writeFile ("Theme.mid");
    adopt (file, validAnalysis (120.0, "C major", 2, 345, 125.9));
    VelmarisAudioEditor editor (processor);
    ASSERT_EQ (fileNameLine (editor), "Theme.mid");

    // Deleting the file does not touch the labels. They change only at the next updateSummary.
    ASSERT_TRUE (file.deleteFile());
    EXPECT_EQ (fileNameLine (editor), "Theme.mid");

    Access::updateSummary (editor);
    EXPECT_EQ (fileNameLine (editor), "No MIDI file loaded");
    EXPECT_EQ (summaryLine (editor), dashSummary);
}

TEST_F (SummaryDisplayTest, RealLoadShowsTheSketchsSummary)
{
    // This case uses a real load, so the analysis comes from the processor itself and not from
    // adopt.
    ASSERT_TRUE (loadSketch (processor, scratch.files().getChildFile ("Theme.mid")));

    VelmarisAudioEditor editor (processor);
    EXPECT_EQ (fileNameLine (editor), "Theme.mid");
    // Eight 4/4 bars at 120 BPM, the last note-off 10 ticks before the end: 15.98 s.
    EXPECT_EQ (summaryLine (editor), "Tempo: 120.0 BPM    Key: C major    Tracks: 2    Notes: 24    Duration: 0:15");
}

class DragButtonStateTest : public SummaryDisplayTest
{
protected:
    // The helper's name hides the free function, so the free function is called with its
    // namespace.
    void loadSketch() { ASSERT_TRUE (editor_test::loadSketch (processor, scratch.files().getChildFile ("Theme.mid"))); }
    void generate() { ASSERT_TRUE (generateDragFiles (processor)); }

    // The states come in the order of dragButtons, which matches the section order used in the
    // expected vectors below.
    static std::vector<bool> enabledStates (VelmarisAudioEditor& editor)
    {
        std::vector<bool> states;
        for (auto& button : Access::dragButtons (editor))
            states.push_back (button.isEnabled());
        return states;
    }

    const std::vector<bool> allOn = std::vector<bool> (6, true);
    const std::vector<bool> allOff = std::vector<bool> (6, false);
};

TEST_F (DragButtonStateTest, NothingToDragBeforeAGeneration)
{
    // An editor built before any load has nothing to drag. Loading alone, without generating,
    // still leaves every button off.
    VelmarisAudioEditor fresh (processor);
    EXPECT_EQ (enabledStates (fresh), allOff);

    loadSketch();
    VelmarisAudioEditor loaded (processor);
    EXPECT_EQ (enabledStates (loaded), allOff);
}

TEST_F (DragButtonStateTest, GeneratedFilesEnableTheirButtons)
{
    loadSketch();
    generate();
    VelmarisAudioEditor editor (processor);
    EXPECT_EQ (enabledStates (editor), allOn);
}

TEST_F (DragButtonStateTest, StylesWithoutASectionLeaveItsButtonDisabled)
{
    // The style is set before load and generation. This style has no part for two of the six
    // sections, so those buttons stay disabled.
    processor.setStyle (ArrangementStyle::classical);
    loadSketch();
    generate();
    VelmarisAudioEditor editor (processor);
    EXPECT_EQ (enabledStates (editor), (std::vector<bool> { true, true, true, false, true, false }));
}

TEST_F (DragButtonStateTest, SwitchedOffSectionStaysDisabledEvenWithItsFilePresent)
{
    loadSketch();
    // The section is switched off before generation, so no file is written for it. A valid MIDI
    // file is then planted at its path, and the button still stays disabled.
    processor.setSectionEnabled (OrchestraSection::woodwinds, false);
    generate();

    const auto planted = processor.getDragFileForSection (OrchestraSection::woodwinds);
    ASSERT_FALSE (planted.existsAsFile());
    ASSERT_TRUE (writeMidiFile (makeSketch(), planted));

    VelmarisAudioEditor editor (processor);
    EXPECT_EQ (enabledStates (editor), (std::vector<bool> { true, true, false, true, true, true }));
}

TEST_F (DragButtonStateTest, ButtonsFollowTheFilesAtEveryRefresh)
{
    loadSketch();
    generate();
    VelmarisAudioEditor editor (processor);
    ASSERT_EQ (enabledStates (editor), allOn);

    // Deleting brass's file takes effect only at refreshDragButtons; before that the editor keeps
    // its old state.
    ASSERT_TRUE (processor.getDragFileForSection (OrchestraSection::brass).deleteFile());
    EXPECT_TRUE (Access::dragButton (editor, OrchestraSection::brass).isEnabled()) << "no refresh yet";

    Access::refreshDragButtons (editor);
    EXPECT_EQ (enabledStates (editor), (std::vector<bool> { true, false, true, true, true, true }));

    // A file at the path but replaced by a folder is no drag file.
    ASSERT_TRUE (processor.getDragFileForSection (OrchestraSection::synth).deleteFile());
    // A directory at the drag path counts as no drag file.
    ASSERT_TRUE (processor.getDragFileForSection (OrchestraSection::synth).createDirectory());
    Access::refreshDragButtons (editor);
    EXPECT_FALSE (Access::dragButton (editor, OrchestraSection::synth).isEnabled());

    // Once clearDragFiles runs, the next refresh disables every button.
    processor.clearDragFiles();
    Access::refreshDragButtons (editor);
    EXPECT_EQ (enabledStates (editor), allOff);
}
} // namespace
