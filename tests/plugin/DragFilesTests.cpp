/*
 * Exercises the processor's drag folder and its two exports on disk. Each fixture gives the
 * processor a fresh scratch temporary area and a sketch file set as its loaded file.
 * generateDragFiles fills one shared folder with a file per enabled section; loads, style and
 * section changes, readable state and writer failures are expected to remove that folder. Export
 * tests check that writing where the user chose leaves the drag folder in place. The link tests
 * plant symbolic links at the folder's path or at its section files and expect the processor to
 * replace or refuse them without touching their targets.
 */
#include "PreviewTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#if JUCE_LINUX || JUCE_MAC
 #include <sys/stat.h>
 #include <unistd.h>
#endif

using namespace preview_test;
using Access = ProcessorTestAccess;

namespace
{
// File names in section index order; the checks index this table by section number.
const char* const sectionFiles[] = { "Strings.mid", "Brass.mid", "Woodwinds.mid", "Choir.mid", "Percussion.mid", "Synth.mid" };

// Sets every section, switching on only those listed; an empty list switches all of them off.
void enableOnly (VelmarisAudioProcessor& processor, std::initializer_list<int> sections)
{
    for (int section = 0; section < OrchestraSection::count; ++section)
        processor.setSectionEnabled (section, std::find (sections.begin(), sections.end(), section) != sections.end());
}

// Files and folders directly inside, sorted case-sensitively so that comparisons do not depend on
// directory order.
juce::StringArray fileNamesIn (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
        names.add (file.getFileName());

    names.sort (false);
    return names;
}

// A state tree holding only a style; the stream is flushed so the block is complete when it is
// returned.
juce::MemoryBlock stateWithStyle (int style)
{
    juce::ValueTree state ("VelmarisAudioState");
    state.setProperty ("style", style, nullptr);
    juce::MemoryBlock block;
    juce::MemoryOutputStream stream (block, false);
    state.writeToStream (stream);
    stream.flush();
    return block;
}

struct GeneratedFixture
{
    ScopedScratchTempDirectory scratch;
    VelmarisAudioProcessor processor;

    // The sketch is assigned to loadedMidiFile directly rather than through loadMidiFile.
    GeneratedFixture() { processor.loadedMidiFile = writeSketch (scratch.path()); }

    // Records a failure with the processor's message but still returns the result, so callers can
    // ASSERT on it.
    bool generate()
    {
        juce::String error;
        const auto generated = processor.generateDragFiles (error);
        EXPECT_TRUE (generated) << error;
        return generated;
    }
};
} // namespace

TEST (DragFiles, GenerationFillsTheSharedFolderWithOneFilePerSection)
{
    GeneratedFixture fixture;
    auto& processor = fixture.processor;
    const auto folder = fixture.scratch.dragFolder();

    juce::String error;
    ASSERT_TRUE (processor.generateDragFiles (error)) << error;
    EXPECT_TRUE (error.isEmpty());
    // The processor has to use exactly the folder the scratch area names.
    EXPECT_EQ (Access::dragFolder (processor), folder);
    EXPECT_TRUE (processor.hasDragFiles());

    for (int section = 0; section < OrchestraSection::count; ++section)
    {
        EXPECT_EQ (processor.getDragFileForSection (section), folder.getChildFile (sectionFiles[section]));
        EXPECT_TRUE (processor.getDragFileForSection (section).existsAsFile()) << sectionFiles[section];
    }

    // Out-of-range sections give the folder itself, which is never a file.
    for (const int outOfRange : { -1, 6, 99 })
    {
        EXPECT_EQ (processor.getDragFileForSection (outOfRange), folder);
        EXPECT_FALSE (processor.getDragFileForSection (outOfRange).existsAsFile());
    }
}

TEST (DragFiles, GenerationReplacesWhatAnotherInstanceLeftAtThePath)
{
    GeneratedFixture fixture;
    auto& processor = fixture.processor;
    const auto folder = fixture.scratch.dragFolder();
    // Leftovers include a nested folder and a file of a section that will not be generated; only
    // Brass.mid may remain.
    ASSERT_TRUE (folder.getChildFile ("nested").createDirectory().wasOk());
    writeText (folder.getChildFile ("Strings.mid"), "another instance's strings");
    writeText (folder.getChildFile ("nested/notes.txt"), "left over");

    enableOnly (processor, { OrchestraSection::brass });
    ASSERT_TRUE (fixture.generate());

    EXPECT_EQ (fileNamesIn (folder), juce::StringArray { "Brass.mid" });
}

TEST (DragFiles, WithoutAnyFileProducedGenerationFailsSilentlyAndKeepsTheEmptyFolder)
{
    struct Case
    {
        const char* name;
        int style;
        std::initializer_list<int> sections;
    };

    // Two ways to produce nothing: no section enabled, or only sections that yield no file under
    // Classical. Neither counts as an error.
    for (const auto& testCase : { Case { "no section enabled", ArrangementStyle::cinematic, {} },
                                  Case { "Choir and Synth under Classical", ArrangementStyle::classical,
                                         { OrchestraSection::choir, OrchestraSection::synth } } })
    {
        GeneratedFixture fixture;
        auto& processor = fixture.processor;
        processor.setStyle (testCase.style);
        enableOnly (processor, testCase.sections);

        juce::String error;
        EXPECT_FALSE (processor.generateDragFiles (error)) << testCase.name;
        EXPECT_TRUE (error.isEmpty()) << testCase.name;
        // The folder itself still exists and stays recorded, just empty.
        EXPECT_TRUE (fixture.scratch.dragFolder().isDirectory()) << testCase.name;
        EXPECT_TRUE (fileNamesIn (fixture.scratch.dragFolder()).isEmpty()) << testCase.name;
        EXPECT_EQ (Access::dragFolder (processor), fixture.scratch.dragFolder()) << testCase.name;
        EXPECT_FALSE (processor.hasDragFiles()) << testCase.name;
    }
}

TEST (DragFiles, OnlyEnabledSectionsCountAsDragFiles)
{
    GeneratedFixture fixture;
    auto& processor = fixture.processor;
    enableOnly (processor, { OrchestraSection::strings });
    ASSERT_TRUE (fixture.generate());

    // A stale file of a section switched off does not count.
    writeNotes (fixture.scratch.dragFolder().getChildFile ("Brass.mid"), { { 0, 10, 60 } });
    fixture.scratch.dragFolder().getChildFile ("Strings.mid").deleteFile();

    EXPECT_FALSE (processor.hasDragFiles());
}

TEST (DragFiles, GenerationWithoutALoadedFileRemovesThePreviousFiles)
{
    GeneratedFixture fixture;
    auto& processor = fixture.processor;
    ASSERT_TRUE (fixture.generate());

    // With an empty File loaded, generation fails with a message and also removes the folder left
    // by the earlier run.
    processor.loadedMidiFile = juce::File();
    juce::String error;
    EXPECT_FALSE (processor.generateDragFiles (error));
    EXPECT_EQ (error, "Load a MIDI file first.");
    EXPECT_FALSE (fixture.scratch.dragFolder().exists());
    EXPECT_EQ (Access::dragFolder (processor), juce::File());

    // -1 and count lie on either side of the valid range; once no folder is recorded, every index
    // gives an empty File.
    for (int section = -1; section <= OrchestraSection::count; ++section)
        EXPECT_EQ (processor.getDragFileForSection (section), juce::File());
}

TEST (DragFiles, LoadedFileRemovedFromDiskRefusesEveryWrite)
{
    GeneratedFixture fixture;
    auto& processor = fixture.processor;
    // The path stays set but the file is gone; all three writers must refuse with the same message
    // and create nothing.
    processor.loadedMidiFile.deleteFile();
    const auto exportFile = fixture.scratch.path().getChildFile ("full.mid");
    const auto exportFolder = fixture.scratch.path().getChildFile ("separate");

    const std::pair<const char*, std::function<bool (juce::String&)>> writes[] = {
        { "generate", [&] (juce::String& error) { return processor.generateDragFiles (error); } },
        { "export full", [&] (juce::String& error) { return processor.exportFullMidi (exportFile, error); } },
        { "export separate", [&] (juce::String& error) { return processor.exportSeparateTracks (exportFolder, error); } },
    };

    for (const auto& [name, write] : writes)
    {
        juce::String error;
        EXPECT_FALSE (write (error)) << name;
        EXPECT_EQ (error, "Load a MIDI file first.") << name;
    }

    EXPECT_FALSE (exportFile.exists());
    EXPECT_FALSE (exportFolder.exists());
}

TEST (DragFiles, WriterFailureLeavesNoDragFolderAndKeepsTheWritersMessage)
{
    GeneratedFixture fixture;
    auto& processor = fixture.processor;
    ASSERT_TRUE (fixture.generate());
    // A readable file that is not MIDI: the reader's message reaches the caller, and the folder
    // from the earlier run is removed.
    processor.loadedMidiFile = writeText (fixture.scratch.path().getChildFile ("broken.mid"), "not a MIDI file");

    juce::String error;
    EXPECT_FALSE (processor.generateDragFiles (error));
    EXPECT_EQ (error, "The selected file is not a readable Standard MIDI File.");
    EXPECT_FALSE (fixture.scratch.dragFolder().exists());
    EXPECT_EQ (Access::dragFolder (processor), juce::File());
}

TEST (DragFiles, FolderThatCannotBeCreatedStaysNamedWithoutFiles)
{
    GeneratedFixture fixture;
    auto& processor = fixture.processor;
    // A temporary directory below a plain file: no folder can ever be made there.
    const auto blocker = writeText (fixture.scratch.path().getChildFile ("a-file"), "in the way");
    ::setenv ("TMPDIR", blocker.getChildFile ("tmp").getFullPathName().toRawUTF8(), 1);
    // The test expects the processor to put its folder under TMPDIR, so the folder that cannot be
    // made is the blocker's tmp child plus dragFolderName.
    const auto unmadeFolder = blocker.getChildFile ("tmp").getChildFile (VelmarisAudioProcessor::dragFolderName);

    juce::String error;
    EXPECT_FALSE (processor.generateDragFiles (error));
    EXPECT_EQ (error, "Could not create the temporary drag folder.");
    // The failed path stays recorded, so every section resolves inside it even though no file
    // exists.
    EXPECT_EQ (Access::dragFolder (processor), unmadeFolder);
    EXPECT_FALSE (processor.hasDragFiles());

    for (int section = 0; section < OrchestraSection::count; ++section)
    {
        EXPECT_EQ (processor.getDragFileForSection (section), unmadeFolder.getChildFile (sectionFiles[section]));
        EXPECT_FALSE (processor.getDragFileForSection (section).existsAsFile());
    }

    // Clearing forgets the path and leaves the plain file beneath it untouched.
    processor.clearDragFiles();
    EXPECT_EQ (Access::dragFolder (processor), juce::File());
    EXPECT_EQ (blocker.loadFileAsString(), "in the way");
}

TEST (DragFiles, ClearingAPathThatIsNoFolderDeletesNothing)
{
    GeneratedFixture fixture;
    // A plain file sits at the folder's path and is handed to the processor as its folder.
    const auto notAFolder = writeText (fixture.scratch.dragFolder(), "another instance's file");
    Access::setDragFolder (fixture.processor, notAFolder);

    fixture.processor.clearDragFiles();

    EXPECT_EQ (notAFolder.loadFileAsString(), "another instance's file");
    EXPECT_EQ (Access::dragFolder (fixture.processor), juce::File());
}

TEST (DragFiles, EveryLoadAttemptSettingAndRestoreRemovesTheFolder)
{
    // Each action runs on a freshly generated fixture. Even those that change nothing, the same
    // style or the same switch, are expected to remove the folder.
    const std::pair<const char*, std::function<void (GeneratedFixture&)>> actions[] = {
        { "successful load", [] (GeneratedFixture& f) { juce::String m; f.processor.loadMidiFile (writeSketch (f.scratch.path(), "other.mid"), m); } },
        { "failed load", [] (GeneratedFixture& f) { juce::String m; f.processor.loadMidiFile (f.scratch.path().getChildFile ("missing.mid"), m); } },
        { "same style", [] (GeneratedFixture& f) { f.processor.setStyle (f.processor.style); } },
        { "other style", [] (GeneratedFixture& f) { f.processor.setStyle (ArrangementStyle::horror); } },
        { "same switch", [] (GeneratedFixture& f) { f.processor.setSectionEnabled (OrchestraSection::brass, true); } },
        { "switch off", [] (GeneratedFixture& f) { f.processor.setSectionEnabled (OrchestraSection::brass, false); } },
        { "readable state", [] (GeneratedFixture& f) { const auto s = stateWithStyle (2); f.processor.setStateInformation (s.getData(), (int) s.getSize()); } },
    };

    for (const auto& [name, action] : actions)
    {
        GeneratedFixture fixture;
        ASSERT_TRUE (fixture.generate()) << name;

        action (fixture);

        EXPECT_FALSE (fixture.scratch.dragFolder().exists()) << name;
        EXPECT_EQ (Access::dragFolder (fixture.processor), juce::File()) << name;
        EXPECT_FALSE (fixture.processor.hasDragFiles()) << name;
    }
}

TEST (DragFiles, UnreadableStateLeavesTheFolder)
{
    GeneratedFixture fixture;
    ASSERT_TRUE (fixture.generate());
    // A tree's stream form starts with its type name; an empty one makes the bytes unreadable.
    const char garbage[] = "\0no tree here";

    // A null pointer and unreadable bytes are both expected to be ignored, leaving the drag files
    // in place; sizeof also counts the array's final NUL.
    fixture.processor.setStateInformation (nullptr, 0);
    fixture.processor.setStateInformation (garbage, (int) sizeof (garbage));

    EXPECT_TRUE (fixture.processor.hasDragFiles());
}

TEST (DragFiles, GenerationAndExportsLeaveAPlayingPreviewPlaying)
{
    GeneratedFixture fixture;
    auto& processor = fixture.processor;
    juce::String error;
    // A preview has to be prepared before it starts; it must keep playing through all three
    // writes.
    ASSERT_TRUE (processor.preparePreview (error)) << error;
    processor.startPreview();

    EXPECT_TRUE (processor.generateDragFiles (error)) << error;
    EXPECT_TRUE (processor.exportFullMidi (fixture.scratch.path().getChildFile ("full.mid"), error)) << error;
    EXPECT_TRUE (processor.exportSeparateTracks (fixture.scratch.path().getChildFile ("separate"), error)) << error;
    EXPECT_TRUE (processor.previewPlaying.load());
}

//==============================================================================
TEST (Exports, WriteWhereTheUserChoseAndLeaveTheDragFilesAlone)
{
    GeneratedFixture fixture;
    auto& processor = fixture.processor;
    ASSERT_TRUE (fixture.generate());
    const auto fullFile = fixture.scratch.path().getChildFile ("chosen/VelmarisAudio_Full_Orchestration.mid");
    const auto separateFolder = fixture.scratch.path().getChildFile ("chosen/VelmarisAudio_Separate_MIDI");
    // Both targets share a parent that is created first; the separate folder is left for the
    // export to create.
    ASSERT_TRUE (fullFile.getParentDirectory().createDirectory().wasOk());

    juce::String error;
    ASSERT_TRUE (processor.exportFullMidi (fullFile, error)) << error;
    ASSERT_TRUE (processor.exportSeparateTracks (separateFolder, error)) << error;
    EXPECT_TRUE (error.isEmpty());

    juce::MidiFile full;
    juce::FileInputStream stream (fullFile);
    ASSERT_TRUE (full.readFrom (stream));
    EXPECT_EQ (full.getNumTracks(), 18);
    EXPECT_EQ (fileNamesIn (separateFolder).size(), 6);

    // The exports leave the drag folder in place and still recorded.
    EXPECT_TRUE (processor.hasDragFiles());
    EXPECT_EQ (Access::dragFolder (processor), fixture.scratch.dragFolder());

    // And generation leaves the exported files alone.
    ASSERT_TRUE (fixture.generate());
    EXPECT_TRUE (fullFile.existsAsFile());
    EXPECT_EQ (fileNamesIn (separateFolder).size(), 6);
}

TEST (Exports, SeparateExportWithNothingEnabledSucceedsWithoutFiles)
{
    GeneratedFixture fixture;
    auto& processor = fixture.processor;
    enableOnly (processor, {});
    const auto folder = fixture.scratch.path().getChildFile ("separate");

    juce::String error;
    // Unlike generation, a separate export with nothing enabled succeeds and still creates the
    // empty folder.
    EXPECT_TRUE (processor.exportSeparateTracks (folder, error));
    EXPECT_TRUE (error.isEmpty());
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_TRUE (fileNamesIn (folder).isEmpty());
}

TEST (Exports, WriterFailuresReachTheCallerUnchanged)
{
    GeneratedFixture fixture;
    auto& processor = fixture.processor;
    // A plain file as the parent makes both targets impossible to create, and each writer reports
    // its own message.
    const auto aFile = writeText (fixture.scratch.path().getChildFile ("a-file"), "in the way");
    const auto fullUnderAFile = aFile.getChildFile ("full.mid");

    juce::String error;
    EXPECT_FALSE (processor.exportFullMidi (fullUnderAFile, error));
    EXPECT_EQ (error, "Could not create: " + fullUnderAFile.getFullPathName());

    // error is reset so that each check sees only the message from its own call.
    error = {};
    EXPECT_FALSE (processor.exportSeparateTracks (aFile.getChildFile ("separate"), error));
    EXPECT_EQ (error, "Could not create the export folder.");

    processor.loadedMidiFile = writeText (fixture.scratch.path().getChildFile ("broken.mid"), "not a MIDI file");
    error = {};
    EXPECT_FALSE (processor.exportFullMidi (fixture.scratch.path().getChildFile ("full.mid"), error));
    EXPECT_EQ (error, "The selected file is not a readable Standard MIDI File.");
}

//==============================================================================
// The drag folder's name is shared by every user of the temporary folder; links there must never
// lead the processor to write into, or empty, anything else.
TEST (DragFileLinks, LinkAtTheFolderPathIsReplacedAndItsTargetLeftAlone)
{
    GeneratedFixture fixture;
    // A link at the drag folder's path points to an unrelated folder holding a file; generation
    // must put a real folder in place of the link.
    const auto target = fixture.scratch.path().getChildFile ("someone-elses-folder");
    ASSERT_TRUE (target.createDirectory().wasOk());
    writeText (target.getChildFile ("keep.txt"), "keep me");
    ASSERT_TRUE (target.createSymbolicLink (fixture.scratch.dragFolder(), false));

    ASSERT_TRUE (fixture.generate());

    EXPECT_FALSE (fixture.scratch.dragFolder().isSymbolicLink());
    EXPECT_TRUE (fixture.scratch.dragFolder().isDirectory());
    EXPECT_EQ (fileNamesIn (target), juce::StringArray { "keep.txt" });
    EXPECT_EQ (target.getChildFile ("keep.txt").loadFileAsString(), "keep me");
}

TEST (DragFileLinks, ClearingALinkedFolderRemovesOnlyTheLink)
{
    GeneratedFixture fixture;
    ASSERT_TRUE (fixture.generate());
    const auto target = fixture.scratch.path().getChildFile ("someone-elses-folder");
    ASSERT_TRUE (target.createDirectory().wasOk());
    writeText (target.getChildFile ("Strings.mid"), "keep me");
    // The generated folder is swapped for a link to a folder that holds a file with a section's
    // name.
    ASSERT_TRUE (fixture.scratch.dragFolder().deleteRecursively());
    ASSERT_TRUE (target.createSymbolicLink (fixture.scratch.dragFolder(), false));

    fixture.processor.clearDragFiles();

    EXPECT_FALSE (fixture.scratch.dragFolder().exists());
    EXPECT_FALSE (fixture.scratch.dragFolder().isSymbolicLink());
    EXPECT_EQ (target.getChildFile ("Strings.mid").loadFileAsString(), "keep me");
}

#if JUCE_LINUX || JUCE_MAC
namespace
{
// Another user's link in a shared temporary folder cannot be removed. Root may remove anything, so a
// root test run acts as an unprivileged user while the processor works; otherwise the folders holding
// the links lose their write permission.
class ScopedCannotRemoveLinks
{
public:
    // As root, only the effective user ID is switched, and active records whether that worked.
    // Otherwise the folders become read and execute only (0555), which stops entries inside them
    // from being removed.
    explicit ScopedCannotRemoveLinks (std::vector<juce::File> linkFolders) : folders (std::move (linkFolders))
    {
        if (::geteuid() == 0)
        {
            droppedRoot = ::seteuid (unprivilegedUser) == 0;
            active = droppedRoot;
            return;
        }

        for (const auto& folder : folders)
            ::chmod (folder.getFullPathName().toRawUTF8(), 0555);

        active = true;
    }

    // Permissions go back to 0755 in both cases, so the scratch area can be removed afterwards.
    ~ScopedCannotRemoveLinks()
    {
        // The rest of the test run must not go on as another user.
        if (droppedRoot && ::seteuid (0) != 0)
            std::abort();

        for (const auto& folder : folders)
            ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    }

    bool isActive() const { return active; }

    // What only the link's target allows: a regression would visibly write into it.
    static void makeWritableByAnyone (const juce::File& file, bool isFolder)
    {
        ::chmod (file.getFullPathName().toRawUTF8(), isFolder ? 0777 : 0666);
    }

private:
    static constexpr uid_t unprivilegedUser = 65534;
    std::vector<juce::File> folders;
    bool droppedRoot = false;
    bool active = false;

    JUCE_DECLARE_NON_COPYABLE (ScopedCannotRemoveLinks)
};
} // namespace

TEST (DragFileLinks, LinkedFolderThatCannotBeRemovedIsNeverFilled)
{
    GeneratedFixture fixture;
    const auto target = fixture.scratch.path().getChildFile ("someone-elses-folder");
    ASSERT_TRUE (target.createDirectory().wasOk());
    writeText (target.getChildFile ("keep.txt"), "keep me");
    // The target is writable by anyone, so only the processor's own refusal keeps files out of it
    // while it runs as another user.
    ScopedCannotRemoveLinks::makeWritableByAnyone (target, true);
    ASSERT_TRUE (target.createSymbolicLink (fixture.scratch.dragFolder(), false));

    juce::String error;
    bool generated = false;
    {
        // Only the scratch area, which holds the link, is locked. Leaving the block restores the
        // user and the permissions before any check runs.
        ScopedCannotRemoveLinks cannotRemove ({ fixture.scratch.path() });
        // GTEST_SKIP returns from the test inside this block, so the guard's destructor still
        // runs.
        if (! cannotRemove.isActive())
            GTEST_SKIP() << "cannot act as an unprivileged user here";

        generated = fixture.processor.generateDragFiles (error);
    }

    EXPECT_FALSE (generated);
    EXPECT_EQ (error, "Could not create the temporary drag folder.");
    EXPECT_EQ (fileNamesIn (target), juce::StringArray { "keep.txt" });
    EXPECT_FALSE (fixture.processor.hasDragFiles());

    for (int section = 0; section < OrchestraSection::count; ++section)
        EXPECT_FALSE (fixture.processor.getDragFileForSection (section).existsAsFile());
}

TEST (DragFileLinks, LinkedSectionFileThatCannotBeRemovedIsNeverWrittenThrough)
{
    GeneratedFixture fixture;
    const auto folder = fixture.scratch.dragFolder();
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto victim = writeText (fixture.scratch.path().getChildFile ("someone-elses.txt"), "keep me");
    ScopedCannotRemoveLinks::makeWritableByAnyone (victim, false);
    const auto linkedFile = folder.getChildFile ("Brass.mid");
    ASSERT_TRUE (victim.createSymbolicLink (linkedFile, false));

    juce::String error;
    bool generated = false;
    {
        // Both the scratch area and the drag folder are locked, so neither the folder nor the
        // linked Brass.mid can be removed.
        ScopedCannotRemoveLinks cannotRemove ({ fixture.scratch.path(), folder });
        if (! cannotRemove.isActive())
            GTEST_SKIP() << "cannot act as an unprivileged user here";

        generated = fixture.processor.generateDragFiles (error);
    }

    EXPECT_FALSE (generated);
    // The error names the linked section file, and the folder is expected to be forgotten.
    EXPECT_EQ (error, "Could not create: " + linkedFile.getFullPathName());
    EXPECT_EQ (victim.loadFileAsString(), "keep me");
    EXPECT_FALSE (folder.getChildFile ("Strings.mid").exists()) << "nothing is written beside the link either";
    EXPECT_EQ (Access::dragFolder (fixture.processor), juce::File());
}
#endif
