#include "PreviewTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <iterator>
#include <thread>
#include <vector>

using namespace preview_test;

namespace
{
// A message the arrangement never holds, so the host's MIDI is told apart from the preview's.
const juce::MidiMessage hostMessage = juce::MidiMessage::controllerEvent (16, 119, 77);

bool isHostMessage (const juce::MidiMessage& message)
{
    return message.getRawDataSize() == hostMessage.getRawDataSize()
        && std::equal (message.getRawData(), message.getRawData() + message.getRawDataSize(), hostMessage.getRawData());
}

// What a block may begin with after a stop: note-offs, then all-notes-off on channels 1 to 16, at offset 0.
std::size_t releaseLength (const std::vector<juce::MidiMessage>& events, const std::vector<int>& offsets)
{
    std::size_t noteOffs = 0;

    while (noteOffs < events.size() && offsets[noteOffs] == 0 && events[noteOffs].isNoteOff (false)
           && events[noteOffs].getVelocity() == 0)
        ++noteOffs;

    for (int channel = 1; channel <= 16; ++channel)
    {
        const auto index = noteOffs + (std::size_t) channel - 1;

        if (index >= events.size() || offsets[index] != 0 || ! events[index].isAllNotesOff()
            || events[index].getChannel() != channel)
            return 0;
    }

    return noteOffs + 16;
}

// Plays blocks back to back, as a host's audio thread would, and checks every block it gets back:
// the host's MIDI untouched or preview events only, all inside the block, either of them after a
// release of the stopped preview's notes. It also follows the notes it is sent, as an instrument would.
class HostAudioThread
{
public:
    explicit HostAudioThread (VelmarisAudioProcessor& processorToRun)
        : processor (processorToRun), thread ([this] { run(); })
    {
    }

    ~HostAudioThread() { stop(); }

    // After this, what the thread saw may be read.
    void stop()
    {
        running = false;

        if (thread.joinable())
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
    int releasesBeforeHostMidi() const { return releasesBeforeHost.load(); }
    int releasesBeforePreview() const { return releasesBeforePreviewEvents.load(); }

    int notesLeftSounding() const
    {
        int count = 0;

        for (const auto& channel : sounding)
            count += (int) std::count (channel.begin(), channel.end(), true);

        return count;
    }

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
        events.clear();
        offsets.clear();
        bool outside = false;

        for (const auto metadata : midi)
        {
            events.push_back (metadata.getMessage());
            offsets.push_back (metadata.samplePosition);
            outside = outside || metadata.samplePosition < 0 || metadata.samplePosition > std::max (0, numSamples - 1);
        }

        const auto release = releaseLength (events, offsets);
        const auto hostEvents = std::count_if (events.begin() + (std::ptrdiff_t) release, events.end(), isHostMessage);
        const auto previewEvents = (std::ptrdiff_t) (events.size() - release) - hostEvents;

        if (outside || (hostEvents > 0 && (hostEvents != 1 || previewEvents != 0)))
            ++faults;

        if (previewEvents > 0)
            ++blocksWithPreview;

        if (release > 0)
            ++(hostEvents > 0 ? releasesBeforeHost : releasesBeforePreviewEvents);

        for (const auto& message : events)
            follow (message);
    }

    void follow (const juce::MidiMessage& message)
    {
        const auto channel = (std::size_t) message.getChannel() - 1;

        if (message.isAllNotesOff())
            sounding[channel].fill (false);
        else if (message.isNoteOnOrOff())
            sounding[channel][(std::size_t) message.getNoteNumber()] = message.isNoteOn();
    }

    VelmarisAudioProcessor& processor;
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 }, faults { 0 }, blocksWithPreview { 0 }, releasesBeforeHost { 0 },
        releasesBeforePreviewEvents { 0 };
    std::vector<juce::MidiMessage> events;
    std::vector<int> offsets;
    std::array<std::array<bool, 128>, 16> sounding {};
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
            // Every other round starts the preview, so that each kind of stop also meets a playing one.
            switch (round % 10)
            {
                case 1: processor.setStyle (round % 7); break;
                case 3: processor.setSectionEnabled (round % 6, (round / 6) % 3 != 0); break;
                case 5: processor.releaseResources(); break;
                case 7: processor.stopPreview(); processor.startPreview(); break;
                case 8: processor.stopPreview(); break;
                case 9: processor.setSectionEnabled (round % 6, true); break;
                default: processor.startPreview(); break;
            }
        }

        host.waitForBlocks (1);
    }

    // However the last round left it, a stop and one more block leave nothing sounding.
    processor.stopPreview();
    host.waitForBlocks (2);
    host.stop();

    EXPECT_EQ (host.faultyBlocks(), 0);
    EXPECT_GT (host.previewBlocks(), rounds / 10) << "the preview must really have played against the changes";
    EXPECT_GT (host.releasesBeforeHostMidi(), 0) << "stops must have ended sounding notes";
    EXPECT_GT (host.releasesBeforePreview(), 0) << "restarts must have ended the notes of the stopped preview";
    EXPECT_EQ (host.notesLeftSounding(), 0);
}
