#include "PreviewTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <thread>

using namespace preview_test;

namespace
{
// A message the arrangement never holds, so the host's MIDI is told apart from the preview's.
const juce::MidiMessage hostMessage = juce::MidiMessage::controllerEvent (16, 119, 77);

bool isHostMessage (const juce::MidiMessageMetadata& metadata)
{
    return metadata.numBytes == hostMessage.getRawDataSize()
        && std::equal (metadata.data, metadata.data + metadata.numBytes, hostMessage.getRawData());
}

// Plays blocks back to back, as a host's audio thread would, and checks every block it gets back:
// either the host's MIDI untouched, or preview events only, all inside the block.
class HostAudioThread
{
public:
    explicit HostAudioThread (VelmarisAudioProcessor& processorToRun)
        : processor (processorToRun), thread ([this] { run(); })
    {
    }

    ~HostAudioThread()
    {
        running = false;
        thread.join();
    }

    void waitForBlocks (int count) const
    {
        const auto target = blocks.load() + count;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);

        while (blocks.load() < target && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }

    int blocksPlayed() const { return blocks.load(); }
    int faultyBlocks() const { return faults.load(); }
    int previewBlocks() const { return blocksWithPreview.load(); }

private:
    void run()
    {
        static constexpr int blockSizes[] = { 256, 1, 0, 64, 4096, 512, 8192 };
        juce::MidiBuffer midi;
        midi.ensureSize (1 << 16);

        for (int index = 0; running.load(); ++index)
        {
            const int numSamples = blockSizes[index % (int) std::size (blockSizes)];
            juce::AudioBuffer<float> audio (0, numSamples);
            midi.clear();
            midi.addEvent (hostMessage, 0);

            processor.processBlock (audio, midi);
            check (midi, numSamples);
            ++blocks;
        }
    }

    void check (const juce::MidiBuffer& midi, int numSamples)
    {
        int hostEvents = 0, previewEvents = 0;
        bool outside = false;

        for (const auto metadata : midi)
        {
            ++(isHostMessage (metadata) ? hostEvents : previewEvents);
            outside = outside || metadata.samplePosition < 0 || metadata.samplePosition > std::max (0, numSamples - 1);
        }

        if (outside || (hostEvents > 0 && (hostEvents != 1 || previewEvents != 0)))
            ++faults;

        if (previewEvents > 0)
            ++blocksWithPreview;
    }

    VelmarisAudioProcessor& processor;
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 }, faults { 0 }, blocksWithPreview { 0 };
    std::thread thread;
};
} // namespace

TEST (ProcessorThreads, AudioThreadPlaysOnWhileTheMessageThreadChangesEverything)
{
    ScopedScratchTempDirectory scratch;
    const juce::File sketches[] = { writeSketch (scratch.path(), "first.mid"), writeSketch (scratch.path(), "second.mid") };

    VelmarisAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    processor.loadedMidiFile = sketches[0];

    HostAudioThread host (processor);
    constexpr int rounds = 3000;

    // Mostly the cheap operations; writing and reading files (preparing, loading) every few dozen rounds
    // keeps the run short while the audio thread still meets every kind of change.
    for (int round = 0; round < rounds; ++round)
    {
        juce::String message;

        if (round % 60 == 0)
        {
            if (processor.preparePreview (message))
                processor.startPreview();
        }
        else if (round % 120 == 1)
        {
            processor.loadMidiFile (sketches[(round / 120) % 2], message);
        }
        else
        {
            switch (round % 6)
            {
                case 0: processor.setStyle (round % 7); break;
                case 1: processor.setSectionEnabled (round % 6, (round / 6) % 3 != 0); break;
                case 2: processor.releaseResources(); break;
                case 3: processor.stopPreview(); break;
                default: processor.startPreview(); break;
            }
        }

        host.waitForBlocks (1);
    }

    EXPECT_EQ (host.faultyBlocks(), 0);
    EXPECT_GT (host.previewBlocks(), rounds / 10) << "the preview must really have played against the changes";
}
