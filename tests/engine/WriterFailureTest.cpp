// Failures of the arrangement writers and of writing one MIDI file, and what they leave behind.

#include "SpecialFiles.h"
#include "WriterFixtures.h"

#include "engine/ArrangementEngine.h"

#include <gtest/gtest.h>

#if JUCE_LINUX
 #include <csignal>
 #include <sys/resource.h>
#endif

using namespace writer_fixtures;

namespace
{
// Two notes on channel 1 at velocity 100, back to back: note 48 over ticks 0 to 480, then note 67
// over ticks 480 to 960.
const std::vector<SourceNote> twoNotes { { 0, 480, 48 }, { 480, 960, 67 } };

// Each test gets its own scratch folder and engine. error starts as "untouched", so a test can
// show that a successful call leaves the message alone.
class WriterFailure : public ::testing::Test
{
protected:
    // Neither output path is created here, so a test can check whether a writer created it.
    juce::File folderOutput() const { return scratch.getFile ("out"); }
    juce::File fileOutput() const { return scratch.getFile ("full.mid"); }

    midi_fixtures::ScratchFolder scratch;
    ArrangementEngine engine;
    juce::String error { "untouched" };
};

// Turns a hex string into bytes through juce::MemoryBlock, then copies them into a byte vector
// that scratch.write can take.
midi_fixtures::Bytes fromHex (const char* hex)
{
    juce::MemoryBlock block;
    block.loadFromHexString (hex);
    const auto* data = static_cast<const juce::uint8*> (block.getData());
    return { data, data + block.getSize() };
}

// Lists only the direct children, both files and folders. The names are sorted so that comparisons
// do not depend on the order the file system returns them in.
std::vector<juce::String> childNames (const juce::File& folder)
{
    std::vector<juce::String> names;

    for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
        names.push_back (child.getFileName());

    std::sort (names.begin(), names.end());
    return names;
}
} // namespace

// Each source the engine cannot use makes both writers fail with the same message and leaves
// neither the output folder nor the output file behind.
TEST_F (WriterFailure, UnusableSourceWritesNothingAndCreatesNoFolder)
{
    midi_fixtures::TrackBytes metaOnly;
    metaOnly.trackName (0, "Lead").tempo (0, 500000).endOfTrack (960);

    midi_fixtures::TrackBytes silentNoteOns; // velocity 0 is a note-off, never a note
    silentNoteOns.noteOn (0, 1, 60, 0).noteOn (10, 1, 62, 0).endOfTrack (20);

    // The same message is expected from writeSectionFiles and from writeFullArrangement.
    struct Case { const char* description; juce::File source; const char* message; };
    const Case cases[] {
        { "missing", scratch.getFile ("missing.mid"), "Could not open the selected MIDI file." },
        { "a folder", scratch.getFolder(), "Could not open the selected MIDI file." },
        { "not MIDI", scratch.write ("text.mid", { 'h', 'e', 'l', 'l', 'o' }),
          "The selected file is not a readable Standard MIDI File." },
        { "empty", scratch.write ("empty.mid", {}), "The selected file is not a readable Standard MIDI File." },
        { "meta only", scratch.write ("meta.mid", midi_fixtures::standardMidiFile (960, { metaOnly })),
          "The MIDI file contains no playable note events." },
        { "velocity 0 only", scratch.write ("silent.mid", midi_fixtures::standardMidiFile (960, { silentNoteOns })),
          "The MIDI file contains no playable note events." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);

        juce::String sectionError, fullError;
        EXPECT_FALSE (engine.writeSectionFiles (c.source, folderOutput(), 0, {}, sectionError));
        EXPECT_FALSE (engine.writeFullArrangement (c.source, fileOutput(), 0, {}, fullError));
        EXPECT_EQ (sectionError, c.message);
        EXPECT_EQ (fullError, c.message);
        // This is checked after every case, so output left by one case also fails that case.
        EXPECT_FALSE (folderOutput().exists());
        EXPECT_FALSE (fileOutput().exists());
    }
}

// Ends no real piece reaches: a pulse that costs hundreds of megabytes, or a gap between two events
// wider than the largest delta time a MIDI file can hold (0x0fffffff ticks).
TEST_F (WriterFailure, SourceEndingImplausiblyLateIsRefusedBeforeAnythingIsWritten)
{
    // 0x0fffffff is the largest value a four-byte MIDI variable-length quantity holds, with 28
    // bits of seven per byte.
    constexpr juce::uint32 longestDelta = 0x0fffffff;

    // 37 bytes: one tick per quarter note and one note of a million bars.
    midi_fixtures::TrackBytes millionBars;
    // At one tick per quarter note and four ticks per bar, 4,000,000 ticks make 1,000,000 bars.
    millionBars.noteOn (0, 1, 60, 100).noteOff (4'000'000, 1, 60).endOfTrack (4'000'000);

    midi_fixtures::TrackBytes oneBarTooMany; // a bar is 4 ticks at one tick per quarter note
    // Tick 400,001 lies one tick past 100,000 bars of 4 ticks. The next test accepts a source that
    // ends exactly at tick 400,000.
    oneBarTooMany.noteOn (0, 1, 60, 100).noteOff (400'001, 1, 60).endOfTrack (400'001);

    midi_fixtures::TrackBytes pastLongestDelta; // 2048 bars at 32767 ticks per quarter note
    // Each delta fits in a MIDI file: the controller comes longestDelta after the note-on, and the
    // note-off one tick later. The end, at tick longestDelta + 1, is one tick past the longest
    // delta.
    pastLongestDelta.noteOn (0, 1, 60, 100).controller (longestDelta, 1, 7, 100).noteOff (longestDelta + 1, 1, 60)
        .endOfTrack (longestDelta + 1);

    midi_fixtures::TrackBytes pastIntTicks; // few bars at 32767 ticks per quarter note, but past 2^31 ticks
    // The controllers lie longestDelta apart, at most 7 × 268,435,455 = 1,879,048,185, so each gap
    // still fits in a delta. The note-on at 8 × 268,435,455 = 2,147,483,640 is also one delta
    // after the last controller. Its note-off at 2,147,483,650 is past the int maximum of
    // 2,147,483,647.
    for (juce::uint32 step = 0; step < 8; ++step)
        pastIntTicks.controller (step * longestDelta, 1, 7, 100);
    pastIntTicks.noteOn (8 * longestDelta, 1, 60, 100).noteOff (8 * longestDelta + 10, 1, 60).endOfTrack (8 * longestDelta + 10);

    // Found by fuzzing: a note of 2^28 ticks, and a sketch whose last bars lie 2^28 ticks later.
    const auto fuzzedNote = fromHex ("4d546864000000060000000100604d54726b0000001300903c64ffffff7fb0076401803c0000ff2f00");
    const auto fuzzedSketch = fromHex ("4d546864000000060001000400604d54726b0000001900ff510307a12000ff58040302016000ff5902fe0100ff2f004d"
                                      "54726b0000002c0090485a60804860004a905a00804a0000904c5a60804c0000904d5a60ffffff03904f5a60804f0000"
                                      "ff2f004d54726b0000001f00913c5a8120813d000091405a812081400000913e5a8120813e0000ff2f004d54726b0000"
                                      "00160092245a817082240000922b5a8170822b0000ff2f00");

    struct Case { const char* description; juce::File source; };
    const Case cases[] {
        { "a million bars in 37 bytes", scratch.write ("bars.mid", midi_fixtures::standardMidiFile (1, { millionBars })) },
        { "one bar too many", scratch.write ("bar.mid", midi_fixtures::standardMidiFile (1, { oneBarTooMany })) },
        { "past the longest delta", scratch.write ("delta.mid", midi_fixtures::standardMidiFile (32767, { pastLongestDelta })) },
        { "past int ticks", scratch.write ("ticks.mid", midi_fixtures::standardMidiFile (32767, { pastIntTicks })) },
        { "fuzzed note", scratch.write ("fuzzed-note.mid", fuzzedNote) },
        { "fuzzed sketch", scratch.write ("fuzzed-sketch.mid", fuzzedSketch) },
    };

    // Pins the first source's size so that it stays the 37-byte file its comment describes.
    ASSERT_EQ (cases[0].source.getSize(), 37);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);

        juce::String sectionError, fullError;
        // All six sources fail with one message, and the checks that follow show that neither
        // writer created its output first.
        EXPECT_FALSE (engine.writeSectionFiles (c.source, folderOutput(), 0, {}, sectionError));
        EXPECT_FALSE (engine.writeFullArrangement (c.source, fileOutput(), 0, {}, fullError));
        EXPECT_EQ (sectionError, "The MIDI file is too long to arrange.");
        EXPECT_EQ (fullError, "The MIDI file is too long to arrange.");
        EXPECT_FALSE (folderOutput().exists());
        EXPECT_FALSE (fileOutput().exists());
    }
}

// The longest sources still arranged: every written event, the last one included, reads back.
TEST_F (WriterFailure, LongestPlausibleSourcesAreStillArrangedWhole)
{
    // 400,000 ticks at 4 ticks per bar is exactly 100,000 bars, the length just below the refused
    // "one bar too many" case.
    midi_fixtures::TrackBytes hundredThousandBars; // one tick per quarter note, so a bar is 4 ticks
    hundredThousandBars.noteOn (0, 1, 60, 100).noteOff (400'000, 1, 60).endOfTrack (400'000);

    // At 32767 ticks per quarter note the pulse's last note-off lands exactly on the longest delta.
    midi_fixtures::TrackBytes longestDelta;
    longestDelta.noteOn (0, 1, 60, 100).noteOff (0x0fffffff, 1, 60).endOfTrack (0x0fffffff);

    // lastTick is the expected latest end time over all written tracks. It is 400,001 for the
    // 100,000-bar source and 0x0fffffff for the longest delta.
    struct Case { const char* description; juce::uint16 division; midi_fixtures::TrackBytes track; double lastTick; };
    const Case cases[] {
        { "100,000 bars", 1, hundredThousandBars, 400'001.0 },
        { "the longest delta", 32767, longestDelta, 0x0fffffff },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        const auto source = scratch.write ("long.mid", midi_fixtures::standardMidiFile (c.division, { c.track }));

        // Streaming error into the assertion prints the engine's message if the write fails.
        ASSERT_TRUE (engine.writeFullArrangement (source, fileOutput(), 0, {}, error)) << error;

        juce::MidiFile written;
        ASSERT_TRUE (midi_fixtures::readMidiBytes (fileBytes (fileOutput()), written, false));

        double lastTick = 0.0;
        // Takes the largest getEndTime over all tracks, since the last event can sit in any track.
        for (int track = 0; track < written.getNumTracks(); ++track)
            lastTick = std::max (lastTick, written.getTrack (track)->getEndTime());

        // An exact comparison of doubles works here because these tick counts are integers that a
        // double holds exactly.
        EXPECT_EQ (lastTick, c.lastTick);
    }
}

// Reading a FIFO blocks until someone writes to it, writing into one until someone reads it.
TEST_F (WriterFailure, PathsThatAreNotRegularFilesAreRefusedWithoutBlocking)
{
    const auto source = writeSource (scratch.getFile ("s.mid"), twoNotes);
    // Both FIFOs are made next to a regular source, so each call below differs from a working call
    // only in the special path.
    const auto fifoSource = makeFifo (scratch.getFile ("source-pipe.mid"));
    const auto fifoDestination = makeFifo (scratch.getFile ("destination-pipe.mid"));

    juce::String sectionError, fullError;
    // A FIFO source gets the same message as a missing file. The test only returns because neither
    // writer blocks on opening it.
    EXPECT_FALSE (engine.writeSectionFiles (fifoSource, folderOutput(), 0, {}, sectionError));
    EXPECT_FALSE (engine.writeFullArrangement (fifoSource, fileOutput(), 0, {}, fullError));
    EXPECT_EQ (sectionError, "Could not open the selected MIDI file.");
    EXPECT_EQ (fullError, "Could not open the selected MIDI file.");

    // A FIFO destination is refused with the message that names that path.
    EXPECT_FALSE (engine.writeFullArrangement (source, fifoDestination, 0, {}, fullError));
    EXPECT_EQ (fullError, "Could not create: " + fifoDestination.getFullPathName());

    ASSERT_TRUE (folderOutput().createDirectory());
    // A FIFO where the Strings section file would go. The error names that file's path, not the
    // folder's.
    const auto sectionFifo = makeFifo (folderOutput().getChildFile ("Strings.mid"));
    EXPECT_FALSE (engine.writeSectionFiles (source, folderOutput(), 0, {}, sectionError));
    EXPECT_EQ (sectionError, "Could not create: " + sectionFifo.getFullPathName());
}

TEST_F (WriterFailure, FolderThatCannotBeCreated)
{
    const auto source = writeSource (scratch.getFile ("s.mid"), twoNotes);
    const auto regularFile = scratch.write ("plain", { 1, 2, 3 });

    // The destination is either a regular file or a path beneath one. Neither can become a folder,
    // and both get the same message.
    for (const auto& destination : { regularFile, regularFile.getChildFile ("sub") })
    {
        juce::String message { "untouched" };
        EXPECT_FALSE (engine.writeSectionFiles (source, destination, 0, {}, message));
        EXPECT_EQ (message, "Could not create the export folder.");
    }

    // Afterwards the scratch folder holds only the two entries this test wrote, so the failed
    // calls created nothing in it.
    EXPECT_EQ (childNames (scratch.getFolder()), (std::vector<juce::String> { "plain", "s.mid" }));
}

TEST_F (WriterFailure, ExistingFolderAndMissingParentsAreNoFailure)
{
    const auto source = writeSource (scratch.getFile ("s.mid"), twoNotes);
    // None of a, b or c exists, so the first call must create all three folders.
    const auto nested = scratch.getFile ("a").getChildFile ("b").getChildFile ("c");

    EXPECT_TRUE (engine.writeSectionFiles (source, nested, 0, {}, error));
    // The second call finds the folder already there and succeeds as well.
    EXPECT_TRUE (engine.writeSectionFiles (source, nested, 0, {}, error));
    EXPECT_EQ (error, "untouched");
    // Six entries after both calls, so the second call added no further names.
    EXPECT_EQ (childNames (nested).size(), 6u);
}

TEST_F (WriterFailure, SectionFileThatCannotBeOpenedStopsTheLoop)
{
    const auto source = writeSource (scratch.getFile ("s.mid"), twoNotes);
    // A folder under the Woodwinds file's name, so opening that section file fails.
    const auto blocked = folderOutput().getChildFile ("Woodwinds.mid");
    ASSERT_TRUE (blocked.createDirectory());

    EXPECT_FALSE (engine.writeSectionFiles (source, folderOutput(), 0, {}, error));
    EXPECT_EQ (error, "Could not create: " + blocked.getFullPathName());
    // Only Brass.mid and Strings.mid were written beside the blocking folder. Files for the other
    // sections are absent, and the folder is neither removed nor replaced.
    EXPECT_EQ (childNames (folderOutput()), (std::vector<juce::String> { "Brass.mid", "Strings.mid", "Woodwinds.mid" }));
    EXPECT_TRUE (blocked.isDirectory());
}

TEST_F (WriterFailure, FullArrangementDestinationThatCannotBeOpened)
{
    const auto source = writeSource (scratch.getFile ("s.mid"), twoNotes);
    // Turning the destination path into a folder makes it impossible to open as a file.
    ASSERT_TRUE (fileOutput().createDirectory());
    const auto inMissingFolder = scratch.getFile ("missing").getChildFile ("full.mid");

    for (const auto& destination : { fileOutput(), inMissingFolder })
    {
        juce::String message;
        EXPECT_FALSE (engine.writeFullArrangement (source, destination, 0, {}, message));
        EXPECT_EQ (message, "Could not create: " + destination.getFullPathName());
    }

    // writeSectionFiles creates missing parent folders, as the nested-folder test shows, but
    // writeFullArrangement does not.
    EXPECT_FALSE (inMissingFolder.getParentDirectory().exists()) << "the full arrangement creates no folder";
}

TEST_F (WriterFailure, AllSectionsOffWritesNoSectionFileAndAConductorOnlyArrangement)
{
    const auto source = writeSource (scratch.getFile ("s.mid"), twoNotes);
    SectionSwitches allOff;

    // Switches 0 to 5 are turned off, the section range that the comment below names.
    for (int section = 0; section < 6; ++section)
        allOff[section] = false;

    allOff[7] = true; // outside 0 to 5: no effect

    // A file of an earlier call stays untouched.
    ASSERT_TRUE (folderOutput().createDirectory());
    // A leftover section file with three known bytes, to show that a run with every section off
    // deletes and overwrites nothing.
    scratch.write ("out/Choir.mid", { 1, 2, 3 });

    // With every section off, the call still succeeds and leaves error untouched.
    EXPECT_TRUE (engine.writeSectionFiles (source, folderOutput(), 0, allOff, error));
    EXPECT_EQ (error, "untouched");
    EXPECT_EQ (childNames (folderOutput()), (std::vector<juce::String> { "Choir.mid" }));
    EXPECT_EQ (fileBytes (folderOutput().getChildFile ("Choir.mid")), bytesOf ({ 1, 2, 3 }));

    // The full arrangement is still written even though no section is on.
    EXPECT_TRUE (engine.writeFullArrangement (source, fileOutput(), 0, allOff, error));
    EXPECT_EQ (error, "untouched");

    const auto written = readRaw (fileOutput());
    // A type 1 header with one track, at the source's 960 ticks per quarter note, which is
    // writeSource's default.
    EXPECT_EQ (written.header, headerBytes (1, 960));
    EXPECT_EQ (written.trackNames(), (std::vector<juce::String> { "VelmarisAudio Conductor" }));
}

TEST_F (WriterFailure, LongerExistingDestinationIsReplacedWhole)
{
    const auto source = writeSource (scratch.getFile ("s.mid"), twoNotes);
    // 100,000 bytes, far longer than what either writer produces from twoNotes.
    const std::vector<juce::uint8> oldContent (100000, 0xaa);
    scratch.write ("full.mid", oldContent);
    ASSERT_TRUE (folderOutput().createDirectory());
    scratch.write ("out/Strings.mid", oldContent);

    ASSERT_TRUE (engine.writeFullArrangement (source, fileOutput(), 0, {}, error));
    ASSERT_TRUE (engine.writeSectionFiles (source, folderOutput(), 0, {}, error));

    for (const auto& file : { fileOutput(), folderOutput().getChildFile ("Strings.mid") })
    {
        SCOPED_TRACE (file.getFileName());
        // Under 1000 bytes means the old file was cut to the new length and not just overwritten
        // from the start.
        EXPECT_LT (file.getSize(), 1000);
        // Any leftover 0xaa bytes after the last track fail readRaw's trailing-bytes check.
        const auto written = readRaw (file); // fails when bytes follow the last track
        EXPECT_FALSE (written.tracks.empty());
    }
}

// The written file must match, byte for byte, what midi_fixtures::bytesOf makes of the same
// juce::MidiFile, and error must stay untouched on success.
TEST (WriteMidiFile, WritesWhatJuceWritesAsType1)
{
    midi_fixtures::ScratchFolder scratch;
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (96);
    midi.addTrack (trackOf ({ { 0, 96, 60 }, { 96, 192, 62 } }));
    // A note from tick 10 to tick 20: note number 40, velocity 50, channel 3.
    midi.addTrack (trackOf ({ { 10, 20, 40, 50, 3 } }));

    juce::String error { "untouched" };
    ASSERT_TRUE (writeMidiFile (midi, scratch.getFile ("x.mid"), error));
    EXPECT_EQ (error, "untouched");
    EXPECT_EQ (fileBytes (scratch.getFile ("x.mid")), midi_fixtures::bytesOf (midi));
}

// A device is no file to write: refused before anything is written to it.
TEST (WriteMidiFile, DevicesAreRefused)
{
    juce::MidiFile midi;
    midi.addTrack (trackOf ({ { 0, 96, 60 } }));

    // /dev/full and /dev/null are both devices, not regular files. A path that does not exist on
    // the host is skipped.
    for (const auto* path : { "/dev/full", "/dev/null" })
    {
        const juce::File device (path);

        if (! device.exists())
            continue;

        juce::String error;
        EXPECT_FALSE (writeMidiFile (midi, device, error));
        EXPECT_EQ (error, "Could not create: " + device.getFullPathName());
    }
}

#if JUCE_LINUX
namespace
{
// Lowers the process's file-size limit while it lives: writes beyond it fail or come up short,
// as on a full disk.
class FileSizeLimit
{
public:
    // SIGXFSZ is ignored before the limit is lowered. Otherwise a write past the limit would end
    // the process by signal, not fail with an error. Only the soft limit changes, and the hard
    // limit stays as it was.
    explicit FileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &previous);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        const rlimit limited { bytes, previous.rlim_max };
        setrlimit (RLIMIT_FSIZE, &limited);
    }

    // Puts back both the old limit and the old handler, so file writes after this object's scope
    // are not limited.
    ~FileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    // Copying is disabled so that only one object restores the saved limit and handler.
    FileSizeLimit (const FileSizeLimit&) = delete;
    FileSizeLimit& operator= (const FileSizeLimit&) = delete;

private:
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};
} // namespace

// A small file reaches the disk only when JUCE flushes its write buffer, and JUCE does not report
// that flush failing or coming up short: the file must not pass as written.
TEST (WriteMidiFile, FailedOrShortFinalFlushIsReported)
{
    midi_fixtures::ScratchFolder scratch;
    juce::MidiFile midi;
    std::vector<SourceNote> notes;

    // 500 notes, 10 ticks apart and 5 ticks long, with note numbers cycling from 40 to 79.
    for (int i = 0; i < 500; ++i)
        notes.push_back ({ i * 10, i * 10 + 5, 40 + i % 40 });

    midi.addTrack (trackOf (notes));
    // Keeps the whole file under 32768 bytes, so it stays the small file that the comment above
    // describes.
    ASSERT_LT (midi_fixtures::bytesOf (midi).size(), 32768u);

    // A limit of 0 makes every byte fail. The 1000 events at three or more bytes each exceed 1000
    // bytes, so a limit of 1000 lets part of the file through and the flush comes up short.
    for (const rlim_t limit : { (rlim_t) 0, (rlim_t) 1000 })
    {
        const auto destination = scratch.getFile ("limited" + juce::String ((int) limit) + ".mid");
        juce::String error;
        // written starts as true, so a false afterwards can only come from writeMidiFile.
        bool written = true;

        {
            // The limit lives only in this block and is lifted before the assertions and the
            // scratch folder's cleanup.
            const FileSizeLimit fileSizeLimit (limit);
            written = writeMidiFile (midi, destination, error);
        }

        EXPECT_FALSE (written) << "limit " << limit;
        // This message differs from the "Could not create" messages, because the file did open
        // here.
        EXPECT_EQ (error, "JUCE could not write: " + destination.getFullPathName());
    }
}
#endif
