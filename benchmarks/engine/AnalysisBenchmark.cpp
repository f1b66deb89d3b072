#include "LargeMidiFixture.h"
#include "engine/ArrangementEngine.h"

#include <benchmark/benchmark.h>

namespace
{
using large_midi_fixture::LargeMidiFile;

juce::MidiFile readLargeFile()
{
    juce::FileInputStream stream (LargeMidiFile::get());
    juce::MidiFile midiFile;
    [[maybe_unused]] const auto read = midiFile.readFrom (stream);
    jassert (read);
    return midiFile;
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

// The floor: JUCE reading the same file from disk, note-offs matched, nothing analysed.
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
} // namespace

BENCHMARK (analyseLargeFile)->Unit (benchmark::kMillisecond);
BENCHMARK (readLargeFileBare)->Unit (benchmark::kMillisecond);
BENCHMARK (analysisOverBareRead)->Unit (benchmark::kMillisecond);
BENCHMARK (collectLargeFileNotes)->Unit (benchmark::kMillisecond);
BENCHMARK (analyseReadLargeFile)->Unit (benchmark::kMillisecond);
BENCHMARK (matchCopiedTracks)->Unit (benchmark::kMillisecond);
