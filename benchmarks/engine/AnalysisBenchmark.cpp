#include "LargeMidiFixture.h"
#include "SlowPairingFixture.h"
#include "engine/ArrangementEngine.h"

#include <benchmark/benchmark.h>

namespace
{
using large_midi_fixture::LargeMidiFile;

using slow_pairing_fixture::Shape;
using slow_pairing_fixture::shapeFile;

// JUCE's reader without its note pairing: the floor every analysis starts from.
juce::MidiFile readBare (const juce::File& file)
{
    juce::FileInputStream stream (file);
    juce::MidiFile midiFile;
    [[maybe_unused]] const auto read = midiFile.readFrom (stream, false);
    jassert (read);
    return midiFile;
}

juce::MidiFile readLargeFile()
{
    return readBare (LargeMidiFile::get());
}

double secondsSince (juce::int64 startTicks)
{
    return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startTicks);
}

// What loading a file costs the user: open, read, match, analyse.
void analyseLargeFile (benchmark::State& state)
{
    const auto& file = LargeMidiFile::get();
    const ArrangementEngine engine;

    for (auto _ : state)
    {
        auto analysis = engine.analyseFile (file);
        benchmark::DoNotOptimize (analysis);
    }

    state.SetBytesProcessed ((juce::int64) state.iterations() * file.getSize());
}

// The floor: JUCE reading the same file from disk, nothing paired, nothing analysed.
void readLargeFileBare (benchmark::State& state)
{
    const auto& file = LargeMidiFile::get();

    for (auto _ : state)
    {
        auto midiFile = readLargeFile();
        benchmark::DoNotOptimize (midiFile);
    }

    state.SetBytesProcessed ((juce::int64) state.iterations() * file.getSize());
}

// Both in turn within each iteration, so the ratio compares like with like on a busy machine.
void analysisOverBareRead (benchmark::State& state)
{
    const auto& file = LargeMidiFile::get();
    const ArrangementEngine engine;
    double analysisSeconds = 0.0;
    double readSeconds = 0.0;

    for (auto _ : state)
    {
        auto start = juce::Time::getHighResolutionTicks();
        auto midiFile = readLargeFile();
        benchmark::DoNotOptimize (midiFile);
        readSeconds += secondsSince (start);

        start = juce::Time::getHighResolutionTicks();
        auto analysis = engine.analyseFile (file);
        benchmark::DoNotOptimize (analysis);
        analysisSeconds += secondsSince (start);
    }

    state.counters["ratio"] = analysisSeconds / readSeconds;
}

// The parts of the analysis on an already read file, to see where its time goes.
void collectLargeFileNotes (benchmark::State& state)
{
    const auto midiFile = readLargeFile();

    for (auto _ : state)
    {
        auto notes = collectNoteEvents (midiFile);
        benchmark::DoNotOptimize (notes);
    }
}

void analyseReadLargeFile (benchmark::State& state)
{
    const auto midiFile = readLargeFile();

    for (auto _ : state)
    {
        auto analysis = analyseMidiFile (midiFile);
        benchmark::DoNotOptimize (analysis);
    }
}

// JUCE's own pairing of every track, what the analysis no longer runs.
void matchCopiedTracks (benchmark::State& state)
{
    const auto midiFile = readLargeFile();

    for (auto _ : state)
    {
        for (int trackIndex = 0; trackIndex < midiFile.getNumTracks(); ++trackIndex)
        {
            juce::MidiMessageSequence copy (*midiFile.getTrack (trackIndex));
            copy.updateMatchedPairs();
            benchmark::DoNotOptimize (copy);
        }
    }
}
// The slow shapes at both sizes: the bare read and the analysis of each, in turn within each iteration,
// so that the ratios compare like with like on a busy machine.
template <Shape shape>
void shapeAnalysisOverBareRead (benchmark::State& state)
{
    const auto& small = shapeFile<shape, slow_pairing_fixture::smallSize>();
    const auto& large = shapeFile<shape, slow_pairing_fixture::largeSize>();
    const ArrangementEngine engine;
    double seconds[4] {};

    const auto timed = [&seconds] (int slot, auto&& operation)
    {
        const auto start = juce::Time::getHighResolutionTicks();
        auto result = operation();
        benchmark::DoNotOptimize (result);
        seconds[slot] += secondsSince (start);
    };

    for (auto _ : state)
    {
        timed (0, [&] { return readBare (small); });
        timed (1, [&] { return engine.analyseFile (small); });
        timed (2, [&] { return readBare (large); });
        timed (3, [&] { return engine.analyseFile (large); });
    }

    const auto perIteration = [&state] (double total) { return total * 1000.0 / (double) state.iterations(); };
    state.counters["read_small_ms"] = perIteration (seconds[0]);
    state.counters["analysis_small_ms"] = perIteration (seconds[1]);
    state.counters["read_large_ms"] = perIteration (seconds[2]);
    state.counters["analysis_large_ms"] = perIteration (seconds[3]);
    state.counters["large_over_read"] = seconds[3] / seconds[2];
    state.counters["analysis_growth"] = seconds[3] / seconds[1];
    state.counters["read_growth"] = seconds[2] / seconds[0];
}
} // namespace

BENCHMARK (analyseLargeFile)->Unit (benchmark::kMillisecond);
BENCHMARK (readLargeFileBare)->Unit (benchmark::kMillisecond);
BENCHMARK (analysisOverBareRead)->Unit (benchmark::kMillisecond);
BENCHMARK (collectLargeFileNotes)->Unit (benchmark::kMillisecond);
BENCHMARK (analyseReadLargeFile)->Unit (benchmark::kMillisecond);
BENCHMARK (matchCopiedTracks)->Unit (benchmark::kMillisecond);
BENCHMARK (shapeAnalysisOverBareRead<Shape::repeatedNoteOn>)->Name ("repeatedNoteOnAnalysisOverBareRead")
    ->Unit (benchmark::kMillisecond);
BENCHMARK (shapeAnalysisOverBareRead<Shape::openNotesAcrossControllers>)
    ->Name ("openNotesAcrossControllersAnalysisOverBareRead")->Unit (benchmark::kMillisecond);
