/*
 * Tests of VelmarisAudioProcessor behaviour that needs no preview playback: what it reports to
 * hosts, its defaults, its section and style setters, MIDI file loading, sample-rate handling,
 * lifecycle calls and editor creation. Two parameterised suites use a table of named cases. Each
 * name is printed by PrintTo and used as the generated test name, and a single TEST_P body runs
 * once per row. ProcessorTestAccess reads and sets internal state such as the preview position and
 * the drag folder, so tests can arrange that state directly. A ScratchFolder holds every file a
 * test writes.
 */
#include "ProcessorTestAccess.h"
#include "ProcessorTestSupport.h"
#include "SpecialFiles.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace
{
// Converts to std::string so gtest shows readable text when an expectation fails.
std::string text (const juce::String& s) { return s.toStdString(); }

TEST (ProcessorConfiguration, ReportsWhatTheWrappersPublish)
{
    // createPluginFilter is the factory the plugin wrappers call; the cast checks that it really
    // builds this processor class.
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    ASSERT_NE (dynamic_cast<VelmarisAudioProcessor*> (processor.get()), nullptr);

    EXPECT_EQ (text (processor->getName()), "VelmarisAudio Ensemblifier");
    EXPECT_TRUE (processor->acceptsMidi());
    EXPECT_TRUE (processor->producesMidi());
    EXPECT_TRUE (processor->isMidiEffect());
    EXPECT_FALSE (processor->supportsMPE());
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor->hasEditor());
    // A MIDI effect with no buses, so both channel counts are zero and no parameters or bypass
    // parameter exist.
    EXPECT_EQ (processor->getBusCount (true), 0);
    EXPECT_EQ (processor->getBusCount (false), 0);
    EXPECT_EQ (processor->getTotalNumInputChannels(), 0);
    EXPECT_EQ (processor->getTotalNumOutputChannels(), 0);
    EXPECT_TRUE (processor->getParameters().isEmpty());
    EXPECT_EQ (processor->getBypassParameter(), nullptr);
}

TEST (ProcessorConfiguration, HasOneUnnamedProgramThatCannotChange)
{
    VelmarisAudioProcessor processor;
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (processor.getProgramName (0).isEmpty());

    // Program 3 does not exist and renaming is ignored; neither call may change the single
    // program.
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "Renamed");

    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_TRUE (processor.getProgramName (0).isEmpty());
}

TEST (ProcessorConstruction, StartsWithTheDefaults)
{
    VelmarisAudioProcessor processor;

    // A default juce::File has an empty path, meaning nothing is loaded.
    EXPECT_EQ (processor.loadedMidiFile, juce::File());
    expectDefaultAnalysis (processor.analysis);
    EXPECT_EQ (processor.style, 0);
    EXPECT_FALSE (processor.previewPlaying.load());
    // 44100 is the rate used before any prepareToPlay call.
    EXPECT_EQ (ProcessorTestAccess::sampleRate (processor), 44100.0);
    EXPECT_EQ (ProcessorTestAccess::previewPosition (processor), 0.0);
    EXPECT_EQ (ProcessorTestAccess::previewEnd (processor), 0.0);
    EXPECT_EQ (ProcessorTestAccess::previewSequence (processor).getNumEvents(), 0);
    EXPECT_EQ (ProcessorTestAccess::dragFolder (processor), juce::File());

    // Six sections with keys 0 to 5, all switched on.
    const SectionSwitches allOn { { 0, true }, { 1, true }, { 2, true }, { 3, true }, { 4, true }, { 5, true } };
    EXPECT_EQ (ProcessorTestAccess::sections (processor), allOn);
}

TEST (ProcessorConstruction, MakingAndDestroyingInstancesTouchesNoFile)
{
    ScratchFolder scratch;

    // Each of three instances is created, asked for its state and destroyed. None of these steps
    // may create the drag folder, the preview file or anything else in TMPDIR.
    for (int i = 0; i < 3; ++i)
    {
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        juce::MemoryBlock state;
        processor->getStateInformation (state);
    }

    EXPECT_TRUE (scratch.tempEntries().isEmpty()) << text (scratch.tempEntries().joinIntoString (", "));
}

TEST (ProcessorDestruction, LeavesTheDragFolderInPlace)
{
    ScratchFolder scratch;
    // The folder holds a Strings.mid, which the check after destruction looks for.
    const auto folder = scratch.makeDragFolder();

    {
        VelmarisAudioProcessor processor;
        ProcessorTestAccess::setDragFolder (processor, folder);
    }

    EXPECT_TRUE (folder.getChildFile ("Strings.mid").existsAsFile());
}

TEST (ProcessorSections, ReadingAnUnknownSectionCountsAsEnabledAndInsertsNothing)
{
    VelmarisAudioProcessor processor;

    // Indices outside 0 to 5 read as enabled, and reading must not add map entries, so the size
    // stays 6.
    for (const int index : { -1, 6, 9, 1000 })
        EXPECT_TRUE (processor.isSectionEnabled (index)) << index;

    EXPECT_EQ (ProcessorTestAccess::sections (processor).size(), 6u);
}

TEST (ProcessorSections, SettingASwitchStoresItAndAddsUnknownKeys)
{
    VelmarisAudioProcessor processor;

    processor.setSectionEnabled (OrchestraSection::choir, false);
    // Keys 9 and -2 are new, so the map grows from 6 to 8 entries.
    processor.setSectionEnabled (9, false);
    processor.setSectionEnabled (-2, true);

    EXPECT_FALSE (processor.isSectionEnabled (OrchestraSection::choir));
    EXPECT_FALSE (processor.isSectionEnabled (9));
    EXPECT_TRUE (processor.isSectionEnabled (-2));
    EXPECT_TRUE (processor.isSectionEnabled (OrchestraSection::synth));
    EXPECT_EQ (ProcessorTestAccess::sections (processor).size(), 8u);

    processor.setSectionEnabled (OrchestraSection::choir, true);
    EXPECT_TRUE (processor.isSectionEnabled (OrchestraSection::choir));
}

TEST (ProcessorStyle, StoresAnyValueWithoutARangeTest)
{
    VelmarisAudioProcessor processor;

    // The values include negatives and INT_MAX, which are stored unchanged with no clamping.
    for (const int value : { 5, 9, -3, 0, std::numeric_limits<int>::max() })
    {
        processor.setStyle (value);
        EXPECT_EQ (processor.style, value);
    }
}

// Every call of these operations stops the preview and drops the drag files, even when
// it changes nothing else.
struct ResettingCall
{
    const char* name;
    // Gets the scratch folder so the load cases can write their fixtures into it.
    std::function<void (VelmarisAudioProcessor&, const ScratchFolder&)> call;
};

// Prints the case name instead of raw bytes in gtest output.
void PrintTo (const ResettingCall& testCase, std::ostream* out) { *out << testCase.name; }

class ProcessorResettingCalls : public testing::TestWithParam<ResettingCall>
{
};

TEST_P (ProcessorResettingCalls, StopThePreviewAndDeleteTheDragFolder)
{
    ScratchFolder scratch;
    VelmarisAudioProcessor processor;
    const auto folder = scratch.makeDragFolder();
    ProcessorTestAccess::setDragFolder (processor, folder);
    // This leaves a playing preview whose sequence has two events, which the event count check
    // below relies on.
    ProcessorTestAccess::startPlayingAt (processor, 1.5);

    GetParam().call (processor, scratch);

    EXPECT_FALSE (processor.previewPlaying.load());
    EXPECT_EQ (ProcessorTestAccess::previewPosition (processor), 0.0);
    EXPECT_EQ (ProcessorTestAccess::previewSequence (processor).getNumEvents(), 2) << "stopping keeps the sequence";
    // Both the folder on disk and the processor's record of it must be gone.
    EXPECT_FALSE (folder.exists());
    EXPECT_EQ (ProcessorTestAccess::dragFolder (processor), juce::File());
}

// The rows include calls that change nothing and loads that fail, because the reset happens
// whatever the outcome.
const ResettingCall resettingCalls[] {
    { "StyleSetToItsOwnValue", [] (VelmarisAudioProcessor& p, const ScratchFolder&) { p.setStyle (p.style); } },
    { "StyleChanged", [] (VelmarisAudioProcessor& p, const ScratchFolder&) { p.setStyle (3); } },
    { "SectionSetToItsOwnValue", [] (VelmarisAudioProcessor& p, const ScratchFolder&) { p.setSectionEnabled (0, true); } },
    { "SectionSwitchedOff", [] (VelmarisAudioProcessor& p, const ScratchFolder&) { p.setSectionEnabled (4, false); } },
    { "UnknownSectionSet", [] (VelmarisAudioProcessor& p, const ScratchFolder&) { p.setSectionEnabled (9, true); } },
    { "SuccessfulLoad",
      [] (VelmarisAudioProcessor& p, const ScratchFolder& s)
      {
          juce::String message;
          EXPECT_TRUE (p.loadMidiFile (writeMidiFixture (s.files().getChildFile ("a.mid")), message));
      } },
    { "LoadOfAMissingFile",
      [] (VelmarisAudioProcessor& p, const ScratchFolder& s)
      {
          juce::String message;
          EXPECT_FALSE (p.loadMidiFile (s.files().getChildFile ("missing.mid"), message));
      } },
    { "LoadWithAWrongExtension",
      [] (VelmarisAudioProcessor& p, const ScratchFolder& s)
      {
          juce::String message;
          EXPECT_FALSE (p.loadMidiFile (writeMidiFixture (s.files().getChildFile ("a.txt")), message));
      } },
    { "LoadOfAFileWithoutNotes",
      [] (VelmarisAudioProcessor& p, const ScratchFolder& s)
      {
          juce::String message;
          EXPECT_FALSE (p.loadMidiFile (writeMidiWithoutNotes (s.files().getChildFile ("empty.mid")), message));
      } },
};

// The lambda turns each row's name into the test suffix, for example
// All/ProcessorResettingCalls.StopThePreviewAndDeleteTheDragFolder/StyleChanged. Names must be
// unique and use only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P (All, ProcessorResettingCalls, testing::ValuesIn (resettingCalls),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (ProcessorLoad, AcceptsBothExtensionsInAnyLetterCase)
{
    ScratchFolder scratch;
    const ArrangementEngine engine;

    // Extension matching ignores letter case and accepts both .mid and .midi.
    for (const auto* name : { "a.mid", "b.MID", "c.Midi", "d.midi", "e.MiDi" })
    {
        VelmarisAudioProcessor processor;
        // The second argument is the note count the fixture gets, as the 7-note case below shows
        // in numNotes.
        const auto file = writeMidiFixture (scratch.files().getChildFile (name), 3);
        // The message is preset so the test can prove that a successful load never writes to it.
        juce::String message ("as passed");

        EXPECT_TRUE (processor.loadMidiFile (file, message)) << name << ": " << text (message);
        EXPECT_EQ (text (message), "as passed") << "success leaves the message alone";
        EXPECT_EQ (processor.loadedMidiFile, file);
        EXPECT_TRUE (processor.analysis.valid);
        // A separate engine analyses the same file; the processor's stored analysis must match it
        // field for field.
        expectSameAnalysis (processor.analysis, engine.analyseFile (file));
    }
}

struct RefusedLoad
{
    const char* name;
    std::function<juce::File (const ScratchFolder&)> makeFile;
    const char* expectedMessage; // empty: the analysis's own message
};

void PrintTo (const RefusedLoad& testCase, std::ostream* out) { *out << testCase.name; }

class ProcessorRefusedLoads : public testing::TestWithParam<RefusedLoad>
{
};

TEST_P (ProcessorRefusedLoads, ReportTheReasonAndKeepTheFileLoadedBefore)
{
    ScratchFolder scratch;
    VelmarisAudioProcessor processor;
    // A good first load sets up state that each refused load must leave untouched: the loaded file
    // and the whole analysis.
    const auto first = writeMidiFixture (scratch.files().getChildFile ("first.mid"), 5, 48);
    juce::String ignored;
    ASSERT_TRUE (processor.loadMidiFile (first, ignored)) << text (ignored);
    const auto analysisBefore = processor.analysis;

    const auto file = GetParam().makeFile (scratch);
    juce::String message;
    EXPECT_FALSE (processor.loadMidiFile (file, message));

    // An empty expectedMessage (first character is 0) means the expected text comes from the
    // engine's own errorMessage for that file, as in the NoNotes and NotAMidiFile rows.
    const juce::String expected = *GetParam().expectedMessage != 0 ? juce::String (GetParam().expectedMessage)
                                                                    : ArrangementEngine().analyseFile (file).errorMessage;
    // This guards against a blank message matching a blank expectation.
    EXPECT_FALSE (expected.isEmpty());
    EXPECT_EQ (text (message), text (expected));
    EXPECT_EQ (processor.loadedMidiFile, first);
    expectSameAnalysis (processor.analysis, analysisBefore);
}

// Paths that are not regular files (missing, a directory, an empty File, a FIFO, a link to a
// device) all get the "does not exist" message. Names not ending exactly in .mid or .midi get the
// extension message even when their content is valid MIDI. Content problems use the analysis's
// message.
const RefusedLoad refusedLoads[] {
    { "MissingFile", [] (const ScratchFolder& s) { return s.files().getChildFile ("missing.mid"); },
      "The selected MIDI file does not exist." },
    { "DirectoryNamedMid",
      [] (const ScratchFolder& s)
      {
          const auto folder = s.files().getChildFile ("folder.mid");
          folder.createDirectory();
          return folder;
      },
      "The selected MIDI file does not exist." },
    { "EmptyFile", [] (const ScratchFolder&) { return juce::File(); }, "The selected MIDI file does not exist." },
    { "Fifo", [] (const ScratchFolder& s) { return makeFifo (s.files().getChildFile ("pipe.mid")); },
      "The selected MIDI file does not exist." },
    { "LinkToADevice",
      [] (const ScratchFolder& s) { return makeLink (s.files().getChildFile ("zero.mid"), juce::File ("/dev/zero")); },
      "The selected MIDI file does not exist." },
    { "DoubleExtension", [] (const ScratchFolder& s) { return writeMidiFixture (s.files().getChildFile ("song.mid.txt")); },
      "Please select a .mid or .midi file." },
    { "NoExtension", [] (const ScratchFolder& s) { return writeMidiFixture (s.files().getChildFile ("song")); },
      "Please select a .mid or .midi file." },
    { "SimilarExtension", [] (const ScratchFolder& s) { return writeMidiFixture (s.files().getChildFile ("song.midx")); },
      "Please select a .mid or .midi file." },
    { "NoNotes", [] (const ScratchFolder& s) { return writeMidiWithoutNotes (s.files().getChildFile ("silent.mid")); }, "" },
    { "NotAMidiFile",
      [] (const ScratchFolder& s)
      {
          const auto file = s.files().getChildFile ("notes.midi");
          file.replaceWithText ("this is text, not a Standard MIDI File");
          return file;
      },
      "" },
};

INSTANTIATE_TEST_SUITE_P (All, ProcessorRefusedLoads, testing::ValuesIn (refusedLoads),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

// Opening a FIFO blocks until a writer comes; /dev/zero never ends: neither counts as a loaded file.
TEST (ProcessorLoad, APathThatIsNoRegularFileIsNeverOpened)
{
    ScratchFolder scratch;
    const auto fifo = makeFifo (scratch.files().getChildFile ("pipe.mid"));
    const auto device = makeLink (scratch.files().getChildFile ("zero.mid"), juce::File ("/dev/zero"));

    for (const auto& path : { fifo, device })
    {
        SCOPED_TRACE (text (path.getFileName()));

        VelmarisAudioProcessor restored;
        // The state tree is built by hand with a loadedMidi property, so the restore path is
        // tested without going through loadMidiFile.
        juce::ValueTree state ("VelmarisAudioState");
        state.setProperty ("loadedMidi", path.getFullPathName(), nullptr);
        juce::MemoryOutputStream stream;
        state.writeToStream (stream);
        restored.setStateInformation (stream.getData(), (int) stream.getDataSize());

        // On restore, the path is kept but not analysed. The analysis stays at its defaults,
        // hasLoadedFile is false, and every action reports "Load a MIDI file first."
        EXPECT_EQ (restored.loadedMidiFile, path) << "the path is remembered";
        expectDefaultAnalysis (restored.analysis);
        EXPECT_FALSE (restored.hasLoadedFile());

        juce::String previewError, dragError, fullError, sectionsError;
        EXPECT_FALSE (restored.preparePreview (previewError));
        EXPECT_FALSE (restored.generateDragFiles (dragError));
        EXPECT_FALSE (restored.exportFullMidi (scratch.files().getChildFile ("full.mid"), fullError));
        EXPECT_FALSE (restored.exportSeparateTracks (scratch.files().getChildFile ("sections"), sectionsError));

        for (const auto& error : { previewError, dragError, fullError, sectionsError })
            EXPECT_EQ (text (error), "Load a MIDI file first.");
    }
}

TEST (ProcessorLoad, ASecondLoadReplacesFileAndAnalysis)
{
    ScratchFolder scratch;
    VelmarisAudioProcessor processor;
    const auto first = writeMidiFixture (scratch.files().getChildFile ("first.mid"), 2);
    const auto second = writeMidiFixture (scratch.files().getChildFile ("second.mid"), 7);
    juce::String message;

    ASSERT_TRUE (processor.loadMidiFile (first, message));
    ASSERT_TRUE (processor.loadMidiFile (second, message));

    EXPECT_EQ (processor.loadedMidiFile, second);
    EXPECT_EQ (processor.analysis.numNotes, 7);
}

TEST (ProcessorSampleRate, KeepsPositiveRatesAndFallsBackOtherwise)
{
    // Positive rates are kept, however small (1e-3 included). Zero, negatives, NaN and negative
    // infinity fall back to 44100.
    const struct
    {
        double given, stored;
    } cases[] {
        { 48000.0, 48000.0 },
        { 96000.0, 96000.0 },
        { 22050.5, 22050.5 },
        { 1.0e-3, 1.0e-3 },
        { 0.0, 44100.0 },
        { -48000.0, 44100.0 },
        { std::numeric_limits<double>::quiet_NaN(), 44100.0 },
        { -std::numeric_limits<double>::infinity(), 44100.0 },
    };

    for (const auto& c : cases)
    {
        VelmarisAudioProcessor processor;
        // Preparing at 96000 first shows the fallback is 44100 itself, not the previously stored
        // rate.
        processor.prepareToPlay (96000.0, 512);
        processor.prepareToPlay (c.given, 512);
        EXPECT_EQ (ProcessorTestAccess::sampleRate (processor), c.stored) << c.given;
    }
}

TEST (ProcessorSampleRate, PreparingLeavesAPlayingPreviewPlaying)
{
    VelmarisAudioProcessor processor;
    ProcessorTestAccess::startPlayingAt (processor, 2.0);

    // Preparing again must not reset or stop a running preview.
    processor.prepareToPlay (48000.0, 256);

    EXPECT_TRUE (processor.previewPlaying.load());
    EXPECT_EQ (ProcessorTestAccess::previewPosition (processor), 2.0);
}

TEST (ProcessorLifecycle, ReleasingResourcesStopsThePreviewSilently)
{
    VelmarisAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    ProcessorTestAccess::startPlayingAt (processor, 2.0);

    // Releasing resources stops playback and also resets the position to 0.
    processor.releaseResources();

    EXPECT_FALSE (processor.previewPlaying.load());
    EXPECT_EQ (ProcessorTestAccess::previewPosition (processor), 0.0);
}

TEST (ProcessorLifecycle, MidiPassesThroughUnchangedWhileNothingPlays)
{
    VelmarisAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);

    // For 512 samples the events sit at 0, 256 and 511; for 0 or 1 sample all three fall at offset
    // 0 through the integer division and jmax.
    for (const int numSamples : { 0, 1, 64, 512 })
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (2, 64, (juce::uint8) 100), 0);
        midi.addEvent (juce::MidiMessage::controllerEvent (3, 7, 90), numSamples / 2);
        midi.addEvent (juce::MidiMessage::noteOff (2, 64), juce::jmax (0, numSamples - 1));
        // The copy is kept for comparison, because processBlock edits the buffer in place.
        const auto incoming = midi;

        juce::AudioBuffer<float> audio (0, numSamples);
        processor.processBlock (audio, midi);

        ASSERT_EQ (midi.getNumEvents(), incoming.getNumEvents()) << numSamples;

        // Output is compared with input pairwise in order, checking offsets and raw bytes.
        auto out = midi.begin();

        for (const auto in : incoming)
        {
            const auto outEvent = *out++;
            EXPECT_EQ (outEvent.samplePosition, in.samplePosition);
            EXPECT_EQ (juce::MemoryBlock (outEvent.data, (size_t) outEvent.numBytes),
                       juce::MemoryBlock (in.data, (size_t) in.numBytes));
        }
    }
}

TEST (ProcessorLifecycle, OpensANewEditorOnEveryRequest)
{
    VelmarisAudioProcessor processor;
    // Each call returns a new editor owned by the caller, which the unique_ptrs delete; each
    // editor refers back to this processor.
    std::unique_ptr<juce::AudioProcessorEditor> first (processor.createEditor());
    std::unique_ptr<juce::AudioProcessorEditor> second (processor.createEditor());

    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_NE (first.get(), second.get());
    EXPECT_EQ (first->getAudioProcessor(), &processor);
}
} // namespace
