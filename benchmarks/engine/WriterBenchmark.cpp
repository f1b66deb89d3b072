/*
 * Times the arrangement writers on generated files against a floor of JUCE reading the same source
 * and writing it straight back. The two run either as separate benchmarks or in turn within each
 * iteration to give a ratio. Every output goes to a fixed name in one scratch folder, so each
 * iteration overwrites the last one's file. The final pair builds one instrument track from the
 * large file's upper voice at growing note counts, once through buildInstrumentTrack and once by
 * adding each message and letting JUCE pair them, so their complexity fits can be compared.
 */
#include "LargeMidiFixture.h"
#include "SlowPairingFixture.h"
#include "engine/ArrangementEngine.h"
#include "engine/ArrangementTracks.h"
#include "engine/InstrumentTrack.h"

#include <benchmark/benchmark.h>

namespace
{
using large_midi_fixture::LargeMidiFile;

// Output files live in one scratch folder for the process's life.
class WriterScratch
{
public:
    // Creates the folder on the first call only; the static's destructor runs at process exit and
    // removes the folder with everything written into it.
    static const juce::File& folder()
    {
        static const WriterScratch instance;
        return instance.location;
    }

    ~WriterScratch() { location.deleteRecursively(); }

    WriterScratch (const WriterScratch&) = delete;
    WriterScratch& operator= (const WriterScratch&) = delete;

private:
    WriterScratch()
        : location (juce::File::getSpecialLocation (juce::File::tempDirectory)
                        .getNonexistentChildFile ("writer_benchmark", {}, false))
    {
        [[maybe_unused]] const auto created = location.createDirectory();
        jassert (created.wasOk());
    }

    juce::File location;
};

double secondsSince (juce::int64 startTicks)
{
    return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startTicks);
}

// The floor: JUCE reading the source (nothing paired) and writing it out again, nothing arranged.
void readAndWriteBare (const juce::File& source)
{
    juce::MidiFile midiFile;

    {
        // Scoped so the input stream is closed before the output file is opened.
        juce::FileInputStream in (source);
        [[maybe_unused]] const auto read = midiFile.readFrom (in, false);
        jassert (read);
    }

    const auto destination = WriterScratch::folder().getChildFile ("bare.mid");
    // JUCE opens an existing file for appending, so the position reset and truncate below make
    // each iteration replace bare.mid rather than grow it.
    auto out = destination.createOutputStream (32768);

    if (out == nullptr)
        return;

    out->setPosition (0);
    [[maybe_unused]] const auto truncated = out->truncate();
    [[maybe_unused]] const auto written = midiFile.writeTo (*out, 1);
    jassert (written);
}

void readAndWriteLargeFileBare()
{
    readAndWriteBare (LargeMidiFile::get());
}

void writeFullArrangementOf (const juce::File& source)
{
    juce::String error;
    [[maybe_unused]] const auto written = ArrangementEngine().writeFullArrangement (
        source, WriterScratch::folder().getChildFile ("full.mid"), 0, {}, error);
    jassert (written);
}

void writeFull()
{
    writeFullArrangementOf (LargeMidiFile::get());
}

void writeSections()
{
    juce::String error;
    [[maybe_unused]] const auto written = ArrangementEngine().writeSectionFiles (
        LargeMidiFile::get(), WriterScratch::folder().getChildFile ("sections"), 0, {}, error);
    jassert (written);
}

template <void (*operation)()>
void run (benchmark::State& state)
{
    for (auto _ : state)
        operation();

    // Throughput is counted per byte of the large source file, for the bare read-and-write and the
    // writers alike.
    state.SetBytesProcessed ((juce::int64) state.iterations() * LargeMidiFile::get().getSize());
}

// Both in turn within each iteration, so the ratio compares like with like on a busy machine.
template <void (*operation)()>
void overBareReadAndWrite (benchmark::State& state)
{
    double operationSeconds = 0.0;
    double bareSeconds = 0.0;

    for (auto _ : state)
    {
        // The bare floor runs first, then the operation; the counter is the ratio of the summed
        // times, so 40 ms bare and 120 ms of writing per iteration report 3.
        auto start = juce::Time::getHighResolutionTicks();
        readAndWriteLargeFileBare();
        bareSeconds += secondsSince (start);

        start = juce::Time::getHighResolutionTicks();
        operation();
        operationSeconds += secondsSince (start);
    }

    state.counters["ratio"] = operationSeconds / bareSeconds;
}

// Every key on every channel held across a long run of controllers, at both sizes, beside the bare read and
// write of the same file: the writers read their source as the analysis does.
void openNotesFullArrangementOverBareReadAndWrite (benchmark::State& state)
{
    using slow_pairing_fixture::Shape;
    const juce::File sources[] {
        // The open-notes shape at 900 000 and 1 800 000 bytes: its 2048 note-ons and 2048
        // note-offs stay fixed while the controllers between them fill the rest.
        slow_pairing_fixture::shapeFile<Shape::openNotesAcrossControllers, slow_pairing_fixture::smallSize>(),
        slow_pairing_fixture::shapeFile<Shape::openNotesAcrossControllers, slow_pairing_fixture::largeSize>()
    };
    double bareSeconds[2] {};
    double writeSeconds[2] {};

    for (auto _ : state)
    {
        for (size_t size = 0; size < 2; ++size)
        {
            auto start = juce::Time::getHighResolutionTicks();
            readAndWriteBare (sources[size]);
            bareSeconds[size] += secondsSince (start);

            start = juce::Time::getHighResolutionTicks();
            writeFullArrangementOf (sources[size]);
            writeSeconds[size] += secondsSince (start);
        }
    }

    state.counters["small_over_bare"] = writeSeconds[0] / bareSeconds[0];
    state.counters["large_over_bare"] = writeSeconds[1] / bareSeconds[1];
    // The large source is twice the small one, so growth near 2 means time linear in the size and
    // near 4 means quadratic, with bare_growth as the floor to compare against.
    state.counters["write_growth"] = writeSeconds[1] / writeSeconds[0];
    state.counters["bare_growth"] = bareSeconds[1] / bareSeconds[0];
}

std::vector<NoteEvent> upperVoiceOfLargeFile (size_t maxNotes)
{
    juce::MidiFile midiFile;
    juce::FileInputStream in (LargeMidiFile::get());
    // Read with JUCE's pairing on, unlike the bare reads above.
    [[maybe_unused]] const auto read = midiFile.readFrom (in, true);
    jassert (read);

    auto upper = splitIntoVoiceLists (collectNoteEvents (midiFile), EmptyLowListRule::evenPositions).upper;
    // Cut to at most maxNotes; a shorter voice is left whole, which is why the complexity counts
    // use notes.size() rather than the range argument.
    upper.resize (std::min (upper.size(), maxNotes));
    return upper;
}

const InstrumentPart violin { "Violin I", 0, 1, 40, 12, 0.95, 0 };

// One track of the arrangement, as built for the writers.
void buildTrack (benchmark::State& state)
{
    // Collected before the loop so that only the track building is timed.
    const auto notes = upperVoiceOfLargeFile ((size_t) state.range (0));

    for (auto _ : state)
    {
        auto track = buildInstrumentTrack (violin, notes, 0);
        benchmark::DoNotOptimize (track);
    }

    state.SetComplexityN ((benchmark::IterationCount) notes.size());
}

// The same track built one addEvent per message, then matched by JUCE: what the builder replaces.
void buildTrackOneEventAtATime (benchmark::State& state)
{
    const auto notes = upperVoiceOfLargeFile ((size_t) state.range (0));

    for (auto _ : state)
    {
        juce::MidiMessageSequence track;
        addTrackName (track, violin.name);
        track.addEvent (juce::MidiMessage::programChange (1, 40), 0.0);

        for (const auto& note : notes)
        {
            // An octave up, clamped to 24 through 108: key 100 becomes 108, key 5 becomes 24.
            const auto key = juce::jlimit (24, 108, note.noteNumber + 12);
            track.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 90).withTimeStamp (note.startTick));
            track.addEvent (juce::MidiMessage::noteOff (1, key).withTimeStamp (note.endTick));
        }

        // The pairing pass over the whole sequence, timed together with the additions.
        track.updateMatchedPairs();
        benchmark::DoNotOptimize (track);
    }

    state.SetComplexityN ((benchmark::IterationCount) notes.size());
}
} // namespace

BENCHMARK (run<readAndWriteLargeFileBare>)->Name ("readAndWriteLargeFileBare")->Unit (benchmark::kMillisecond);
BENCHMARK (run<writeFull>)->Name ("writeFullArrangementLarge")->Unit (benchmark::kMillisecond);
BENCHMARK (run<writeSections>)->Name ("writeSectionFilesLarge")->Unit (benchmark::kMillisecond);
BENCHMARK (overBareReadAndWrite<writeFull>)->Name ("fullArrangementOverBareReadAndWrite")->Unit (benchmark::kMillisecond);
BENCHMARK (overBareReadAndWrite<writeSections>)->Name ("sectionFilesOverBareReadAndWrite")->Unit (benchmark::kMillisecond);
BENCHMARK (openNotesFullArrangementOverBareReadAndWrite)->Unit (benchmark::kMillisecond);
// Note counts run from 10000 to 160000, stepped by a multiplier of four, and Complexity() fits the
// time against the counts set through SetComplexityN.
BENCHMARK (buildTrack)->RangeMultiplier (4)->Range (10000, 160000)->Complexity()->Unit (benchmark::kMillisecond);
// Iterations (1) runs each note count once.
BENCHMARK (buildTrackOneEventAtATime)->RangeMultiplier (4)->Range (10000, 160000)->Complexity()
    ->Unit (benchmark::kMillisecond)->Iterations (1);
