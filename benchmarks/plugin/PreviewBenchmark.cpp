#include "../engine/LargeMidiFixture.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdlib>
#include <optional>
#include <string>

// The processor befriends this struct; in this executable this is its only definition.
struct ProcessorTestAccess
{
    static juce::MidiMessageSequence& previewSequence (VelmarisAudioProcessor& p) { return p.previewSequence; }
    static void setPreviewEnd (VelmarisAudioProcessor& p, double end) { p.previewEnd = end; }
    static void loadPreviewSequence (VelmarisAudioProcessor& p, const juce::File& file) { p.loadPreviewSequence (file); }
};

namespace
{
constexpr double sampleRate = 48000.0;

// A busy arrangement: 200 events a second, so every size has about the same number of events in a block
// and only the length of the preview grows with the number of events.
constexpr double eventsPerSecond = 200.0;

void fillPreview (VelmarisAudioProcessor& processor, int numEvents)
{
    auto& sequence = ProcessorTestAccess::previewSequence (processor);
    sequence.clear();

    for (int i = 0; i < numEvents; ++i)
    {
        const auto note = 36 + i % 48;
        const auto message = i % 2 == 0 ? juce::MidiMessage::noteOn (1 + i % 16, note, (juce::uint8) 100)
                                        : juce::MidiMessage::noteOff (1 + i % 16, note);
        sequence.addEvent (message.withTimeStamp (i / eventsPerSecond));
    }

    ProcessorTestAccess::setPreviewEnd (processor, sequence.getEndTime() + 0.25);
}

// One host block while the preview plays; a preview that ends is restarted outside the timing.
void BM_PreviewBlock (benchmark::State& state)
{
    const auto numEvents = static_cast<int> (state.range (0));
    const auto blockSize = static_cast<int> (state.range (1));

    VelmarisAudioProcessor processor;
    fillPreview (processor, numEvents);
    processor.prepareToPlay (sampleRate, blockSize);
    processor.startPreview();

    juce::AudioBuffer<float> audio (0, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    std::int64_t eventsOut = 0;

    for (auto _ : state)
    {
        processor.processBlock (audio, midi);
        benchmark::DoNotOptimize (midi);
        eventsOut += midi.getNumEvents();

        if (! processor.previewPlaying.load())
        {
            state.PauseTiming();
            processor.startPreview();
            state.ResumeTiming();
        }
    }

    // The block's own duration, for comparing the time per block against it.
    state.counters["block_us"] = blockSize / sampleRate * 1.0e6;
    state.counters["events_per_block"] = benchmark::Counter (static_cast<double> (eventsOut), benchmark::Counter::kAvgIterations);
}

BENCHMARK (BM_PreviewBlock)
    ->ArgNames ({ "events", "block" })
    ->ArgsProduct ({ { 1'000, 100'000, 1'000'000 }, { 64, 512 } })
    ->Unit (benchmark::kNanosecond);

// The first block after a stop in the middle of a preview: a note-off for every sounding note, the
// all-notes-off messages, then the host's MIDI. Its cost depends on the number of sounding notes only.
void BM_PreviewReleaseBlock (benchmark::State& state)
{
    const auto numSoundingNotes = static_cast<int> (state.range (0));
    constexpr int blockSize = 512;

    VelmarisAudioProcessor processor;
    auto& sequence = ProcessorTestAccess::previewSequence (processor);

    for (int i = 0; i < numSoundingNotes; ++i)
        sequence.addEvent (juce::MidiMessage::noteOn (1 + i / 128, i % 128, (juce::uint8) 100).withTimeStamp (0.0));

    sequence.addEvent (juce::MidiMessage::noteOff (1, 0).withTimeStamp (10.0));
    ProcessorTestAccess::setPreviewEnd (processor, 10.25);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> audio (0, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (1 << 16);
    const auto hostMessage = juce::MidiMessage::controllerEvent (16, 119, 77);

    // Timed by hand: pausing the benchmark's own timer would cost more than a small release.
    for (auto _ : state)
    {
        processor.startPreview();
        midi.clear();
        processor.processBlock (audio, midi);
        processor.stopPreview();
        midi.clear();
        midi.addEvent (hostMessage, 0);

        const auto start = std::chrono::steady_clock::now();
        processor.processBlock (audio, midi);
        benchmark::DoNotOptimize (midi);
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }

    state.counters["events_per_block"] = midi.getNumEvents();
}

BENCHMARK (BM_PreviewReleaseBlock)
    ->ArgName ("sounding")
    ->Arg (0)
    ->Arg (24)
    ->Arg (2048)
    ->UseManualTime()
    ->Unit (benchmark::kNanosecond);

// Keeps the preview file of this run away from the user's temporary folder.
class ScopedBenchmarkTempDirectory
{
public:
    ScopedBenchmarkTempDirectory()
    {
        if (const char* current = std::getenv ("TMPDIR"))
            previous = current;

        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("preview-benchmark", {}, false);
        folder.createDirectory();
        ::setenv ("TMPDIR", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedBenchmarkTempDirectory()
    {
        if (previous)
            ::setenv ("TMPDIR", previous->c_str(), 1);
        else
            ::unsetenv ("TMPDIR");

        folder.deleteRecursively (false);
    }

private:
    std::optional<std::string> previous;
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScopedBenchmarkTempDirectory)
};

// Writing, reading and merging the full arrangement of the large generated source.
void BM_PreparePreviewLargeSource (benchmark::State& state)
{
    const auto& source = large_midi_fixture::LargeMidiFile::get();
    ScopedBenchmarkTempDirectory scratch;

    VelmarisAudioProcessor processor;
    processor.loadedMidiFile = source;
    int numEvents = 0;

    for (auto _ : state)
    {
        juce::String error;

        if (! processor.preparePreview (error))
        {
            state.SkipWithError (error.toRawUTF8());
            break;
        }

        numEvents = ProcessorTestAccess::previewSequence (processor).getNumEvents();
    }

    state.counters["preview_events"] = numEvents;
}

BENCHMARK (BM_PreparePreviewLargeSource)->Unit (benchmark::kMillisecond)->Iterations (3);

// Wall-clock and processor time of one step; on a busy machine the processor time varies less.
struct StepTimes
{
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;

    template <typename Step>
    bool add (Step&& step)
    {
        const auto wallStart = juce::Time::getHighResolutionTicks();
        const auto cpuStart = std::clock();
        const auto succeeded = step();
        cpuSeconds += (double) (std::clock() - cpuStart) / CLOCKS_PER_SEC;
        wallSeconds += juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - wallStart);
        return succeeded;
    }
};

// The preparation against the writing it starts with, in turn within each iteration, so the ratio compares
// like with like on a busy machine: what reading the written file back costs on top of writing it.
void BM_PreparePreviewOverWriteFullArrangement (benchmark::State& state)
{
    const auto& source = large_midi_fixture::LargeMidiFile::get();
    ScopedBenchmarkTempDirectory scratch;

    VelmarisAudioProcessor processor;
    processor.loadedMidiFile = source;
    const auto written = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("written.mid");
    StepTimes write, prepare;

    for (auto _ : state)
    {
        juce::String error;

        if (! write.add ([&] { return ArrangementEngine().writeFullArrangement (source, written, 0, {}, error); })
            || ! prepare.add ([&] { return processor.preparePreview (error); }))
        {
            state.SkipWithError (error.toRawUTF8());
            break;
        }
    }

    const auto perIteration = [&state] (double total) { return total * 1000.0 / (double) state.iterations(); };
    state.counters["write_ms"] = perIteration (write.wallSeconds);
    state.counters["prepare_ms"] = perIteration (prepare.wallSeconds);
    state.counters["ratio"] = prepare.wallSeconds / write.wallSeconds;
    state.counters["cpu_ratio"] = prepare.cpuSeconds / write.cpuSeconds;
}

// Reading the written full arrangement back alone: the part of the preparation beyond the writer.
void BM_ReadPreviewBack (benchmark::State& state)
{
    const auto& source = large_midi_fixture::LargeMidiFile::get();
    ScopedBenchmarkTempDirectory scratch;
    const auto written = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("written.mid");
    juce::String error;

    if (! ArrangementEngine().writeFullArrangement (source, written, 0, {}, error))
    {
        state.SkipWithError (error.toRawUTF8());
        return;
    }

    VelmarisAudioProcessor processor;

    for (auto _ : state)
        ProcessorTestAccess::loadPreviewSequence (processor, written);

    state.counters["preview_events"] = ProcessorTestAccess::previewSequence (processor).getNumEvents();
}

BENCHMARK (BM_ReadPreviewBack)->Unit (benchmark::kMillisecond)->Iterations (3);

BENCHMARK (BM_PreparePreviewOverWriteFullArrangement)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace
