/*
 * Tests the processor's MIDI preview: how each processBlock call places the preview's events at
 * sample offsets, ends playback with all-notes-off, ends the notes a stop leaves sounding, and
 * drops or passes the host's MIDI. The helpers fill the preview sequence directly through
 * ProcessorTestAccess, set the sample rate and start position, then compare what runBlock returns
 * with lists built from eventOf, releaseOf and allNotesOffAt. A ReferencePlayer walks the whole
 * sequence for every block, so the processor's own lookup of a block's first event can be checked
 * against it over many block sizes and rates. Later tests cover reading the preview sequence from
 * a file so that it equals JUCE's own reading. They also cover preparePreview: its error messages,
 * the scratch preview file, and its refusal to write through a symbolic link.
 */
#include "PreviewTestSupport.h"
#include "RandomMidi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#if JUCE_LINUX || JUCE_MAC
 #include <sys/stat.h>
 #include <unistd.h>
#endif

using namespace preview_test;
using Access = ProcessorTestAccess;

namespace
{
// The message is taken by value, so a factory result can be retimed inline without touching the
// caller's copy.
juce::MidiMessage at (juce::MidiMessage message, double seconds)
{
    message.setTimeStamp (seconds);
    return message;
}

// Fixed at channel 1 and velocity 100, so an expected event built with noteOnAt (key, 0) equals
// the played one in every byte but its timestamp.
juce::MidiMessage noteOnAt (int note, double seconds)
{
    return at (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), seconds);
}

// Fills the preview as a read preview file would: sorted, paired, ending a quarter second after its last event.
// Unpaired, a key may be struck again before it ends, as pairing would not allow.
void fillPreview (VelmarisAudioProcessor& processor, const std::vector<juce::MidiMessage>& messages, bool pairNotes = true)
{
    // Gives write access to the processor's own preview sequence, so tests skip file reading
    // entirely.
    auto& sequence = Access::previewSequenceToFill (processor);
    // Clearing first keeps the events of an earlier fill out of this one.
    sequence.clear();
    // Starting from 0 gives an empty message list an end of 0.25 s.
    double latest = 0.0;

    for (const auto& message : messages)
    {
        // addEvent keeps each message's own timestamp, since the time adjustment defaults to zero.
        sequence.addEvent (message);
        latest = std::max (latest, message.getTimeStamp());
    }

    // Sorting puts the events in time order, since callers may list them in any order (heldChord
    // lists channel 3 first).
    sequence.sort();

    // Pairing may insert note-offs before a key struck again; passing false keeps such strikes as
    // written.
    if (pairNotes)
        sequence.updateMatchedPairs();

    // Mirrors the end a read preview gets, as the PreviewSequence tests check: the latest
    // timestamp plus 0.25 s.
    Access::setPreviewEnd (processor, latest + 0.25);
}

// Sets the sample rate, starts playback and then moves the position, in that order: startPreview
// plays from 0 s, so setting the position first would be undone.
void playFrom (VelmarisAudioProcessor& processor, double sampleRate, double position)
{
    processor.prepareToPlay (sampleRate, 512);
    processor.startPreview();
    Access::setPreviewPosition (processor, position);
}

// A host note on channel 2 at offset 3, unlike any preview event, so a pass-through can be told
// from preview output.
juce::MidiBuffer incomingNote()
{
    juce::MidiBuffer incoming;
    incoming.addEvent (juce::MidiMessage::noteOn (2, 72, (juce::uint8) 90), 3);
    return incoming;
}

// first is taken by value and extended, so neither argument list is changed.
std::vector<BlockEvent> concat (std::vector<BlockEvent> first, const std::vector<BlockEvent>& second)
{
    first.insert (first.end(), second.begin(), second.end());
    return first;
}

// One note to be released, as the channel and key of its note-off.
struct ChannelKey
{
    int channel, key;
};

// What the first block after a stop begins with: a note-off for each of these notes, then all-notes-off.
std::vector<BlockEvent> releaseOf (const std::vector<ChannelKey>& soundingNotes)
{
    // The note-offs use velocity 0 and offset 0, so they match a release that opens the first
    // block after a stop.
    std::vector<BlockEvent> events;

    // Callers list the notes by channel, then key, the order the release is expected in; heldChord
    // strikes its notes in another order.
    for (const auto& note : soundingNotes)
        events.push_back (eventOf (juce::MidiMessage::noteOff (note.channel, note.key, (juce::uint8) 0), 0));

    return concat (events, allNotesOffAt (0));
}
} // namespace

// 0.5078125 − 0.5 = 0.0078125 s, which at 48000 Hz is exactly 375 samples; the note at 2.0 s lies
// past the block's end at about 0.5107 s.
TEST (PreviewBlocks, EventInsideABlockGoesInAtTheFlooredSampleOffset)
{
    VelmarisAudioProcessor processor;
    fillPreview (processor, { noteOnAt (60, 0.5078125), noteOnAt (61, 2.0) });
    playFrom (processor, 48000.0, 0.5);

    // Only the event inside the block comes out; the position then moves on by exactly one block.
    EXPECT_EQ (runBlock (processor, 512), std::vector<BlockEvent> { eventOf (noteOnAt (60, 0), 375) });
    EXPECT_DOUBLE_EQ (Access::previewPosition (processor), 0.5 + 512.0 / 48000.0);
    EXPECT_TRUE (processor.previewPlaying.load());
}

// Blocks are half-open intervals: an event at start is played, and one exactly at start +
// 512/48000 waits for the next block at offset 0.
TEST (PreviewBlocks, BlockIncludesItsStartAndLeavesItsEndToTheNextBlock)
{
    VelmarisAudioProcessor processor;
    const double start = 0.5;
    const double end = start + 512.0 / 48000.0;
    fillPreview (processor, { noteOnAt (60, start), noteOnAt (61, end), noteOnAt (62, 3.0) });
    playFrom (processor, 48000.0, start);

    EXPECT_EQ (runBlock (processor, 512), std::vector<BlockEvent> { eventOf (noteOnAt (60, 0), 0) });
    EXPECT_EQ (runBlock (processor, 512), std::vector<BlockEvent> { eventOf (noteOnAt (61, 0), 0) });
}

TEST (PreviewBlocks, OffsetThatRoundsUpToTheBlockLengthIsClampedToTheLastSample)
{
    // Found by search: at 7 samples per second the event just before this block's end computes
    // to offset 64 in double precision, one past the last sample of a 64-sample block.
    const double start = 0.08769748280618384;
    const double time = 9.230554625663325;
    // These two asserts prove the event lies inside the block while its floored offset is 64; the
    // expected 63 shows clamping to numSamples − 1.
    ASSERT_LT (time, start + 64 / 7.0);
    ASSERT_EQ ((int) std::floor ((time - start) * 7.0), 64);

    VelmarisAudioProcessor processor;
    fillPreview (processor, { noteOnAt (60, time), noteOnAt (61, 20.0) });
    playFrom (processor, 7.0, start);

    EXPECT_EQ (runBlock (processor, 64), std::vector<BlockEvent> { eventOf (noteOnAt (60, 0), 63) });
}

// A tempo and a track-name meta event share time 0 with a note-on, and only the note-on may come
// out.
TEST (PreviewBlocks, MetaEventsNeverReachTheMidiOutput)
{
    VelmarisAudioProcessor processor;
    auto tempo = juce::MidiMessage::tempoMetaEvent (545454);
    tempo.setTimeStamp (0.0);
    auto trackName = juce::MidiMessage::textMetaEvent (3, "Violin I");
    trackName.setTimeStamp (0.0);
    fillPreview (processor, { tempo, trackName, noteOnAt (60, 0.0), noteOnAt (61, 2.0) });
    playFrom (processor, 48000.0, 0.0);

    EXPECT_EQ (runBlock (processor, 512), std::vector<BlockEvent> { eventOf (noteOnAt (60, 0), 0) });
}

// Each block starts looking where the last one stopped; a jump, a restart or a new, shorter
// sequence must not make it skip or repeat events.
TEST (PreviewBlocks, BlockFindsItsEventsAfterAJumpARestartAndANewSequence)
{
    VelmarisAudioProcessor processor;
    std::vector<juce::MidiMessage> long_;
    for (int i = 0; i < 40; ++i)
        long_.push_back (noteOnAt (40 + i, i * 0.1));
    fillPreview (processor, long_);
    playFrom (processor, 1000.0, 0.0);

    // At 1000 Hz a 100-sample block spans 0.1 s, so it holds only key 40; the next 1500 samples
    // take playback to 1.6 s, playing keys 41 to 55.
    EXPECT_EQ (runBlock (processor, 100), std::vector<BlockEvent> { eventOf (noteOnAt (40, 0), 0) });
    runBlock (processor, 1500);

    // After the jump back, the block from 0.3 s holds only key 43, which has already been played
    // once before.
    Access::setPreviewPosition (processor, 0.3); // backwards from 1.6 s
    EXPECT_EQ (runBlock (processor, 100), std::vector<BlockEvent> { eventOf (noteOnAt (43, 0), 0) });

    // Jumping far ahead, the block from 3.0 s holds only key 70; every key between is skipped, not
    // played late.
    Access::setPreviewPosition (processor, 3.0); // forwards past the next block
    EXPECT_EQ (runBlock (processor, 100), std::vector<BlockEvent> { eventOf (noteOnAt (70, 0), 0) });

    // The new two-note sequence ends at 0.3 s, shorter than the positions used above, so a lookup
    // kept from before could run past it.
    processor.stopPreview();
    fillPreview (processor, { noteOnAt (60, 0.0), noteOnAt (61, 0.05) });
    processor.startPreview();

    // The stop first ends what the blocks above left sounding: 40 to 55 and 70.
    std::vector<ChannelKey> sounding;
    // Key 43 was struck twice but appears once, so a key struck again is released with a single
    // note-off.
    for (int key = 40; key <= 55; ++key)
        sounding.push_back ({ 1, key });
    sounding.push_back ({ 1, 70 });

    // The release comes before the new events; at 1000 Hz the note at 0.05 s lands at offset 50.
    EXPECT_EQ (runBlock (processor, 100),
               concat (releaseOf (sounding), { eventOf (noteOnAt (60, 0), 0), eventOf (noteOnAt (61, 0), 50) }));
}

// A zero-sample block emits nothing, not even the host's note, and leaves the position and the
// playing flag as they were.
TEST (PreviewBlocks, ZeroSampleBlockAddsNothingAndKeepsThePosition)
{
    VelmarisAudioProcessor processor;
    fillPreview (processor, { noteOnAt (60, 0.5), noteOnAt (61, 1.0) });
    playFrom (processor, 48000.0, 0.5);

    EXPECT_TRUE (runBlock (processor, 0, incomingNote()).empty());
    EXPECT_EQ (Access::previewPosition (processor), 0.5);
    EXPECT_TRUE (processor.previewPlaying.load());
}

TEST (PreviewBlocks, OneSampleBlockPutsEventsAndTheEndAtOffsetZero)
{
    VelmarisAudioProcessor processor;
    fillPreview (processor, { noteOnAt (60, 0.0), noteOnAt (61, 0.0) });
    // Setting the end after fillPreview replaces its 0.25 s margin: 0 + 1/48000 reaches the end,
    // so the first block is also the last.
    Access::setPreviewEnd (processor, 1.0 / 48000.0); // ends inside the first one-sample block
    playFrom (processor, 48000.0, 0.0);

    // With one sample the last offset is max (0, 1 − 1) = 0, so the events and the all-notes-off
    // messages share offset 0, events first.
    const auto expected = concat ({ eventOf (noteOnAt (60, 0), 0), eventOf (noteOnAt (61, 0), 0) }, allNotesOffAt (0));
    EXPECT_EQ (runBlock (processor, 1), expected);
    EXPECT_FALSE (processor.previewPlaying.load());
}

TEST (PreviewBlocks, LastBlockEndsWithAllNotesOffOnEveryChannelAfterItsEvents)
{
    VelmarisAudioProcessor processor;
    // Starting at 0.25 s skips the note-on at 0 s; only its note-off lies inside the block.
    const auto noteOff = at (juce::MidiMessage::noteOff (1, 60), 0.26);
    fillPreview (processor, { noteOnAt (60, 0.0), noteOff });
    playFrom (processor, 48000.0, 0.25);

    // Ends at 0.51, which a 16000-sample block from 0.25 reaches; the note-off lies 480 samples in.
    const auto expected = concat ({ eventOf (noteOff, 480) }, allNotesOffAt (15999));
    EXPECT_EQ (runBlock (processor, 16000, incomingNote()), expected);
    EXPECT_FALSE (processor.previewPlaying.load());
    // Reaching the end stops playback and rewinds the position to 0 s.
    EXPECT_EQ (Access::previewPosition (processor), 0.0);

    // After the natural end the host's MIDI passes again, and no release follows, since the
    // all-notes-off messages already ended everything.
    EXPECT_EQ (runBlock (processor, 512, incomingNote()), eventsOf (incomingNote()));
}

TEST (PreviewBlocks, IncomingMidiIsDroppedWhilePlayingAndPassesWhileStopped)
{
    VelmarisAudioProcessor processor;
    // The only note lies at 5 s, so the playing block below has no preview events at all; its
    // emptiness shows that the host's MIDI is dropped.
    fillPreview (processor, { noteOnAt (60, 5.0) });
    processor.prepareToPlay (48000.0, 512);

    EXPECT_EQ (runBlock (processor, 512, incomingNote()), eventsOf (incomingNote()));

    processor.startPreview();
    EXPECT_TRUE (runBlock (processor, 512, incomingNote()).empty());
}

//==============================================================================
// A stop in the middle of a preview must end, in the next block, the notes the preview left sounding in
// the instrument after the plug-in; a stop with nothing sounding from the preview sends nothing.
namespace
{
// Overload with a channel and velocity; three or four arguments select it over the two-argument
// noteOnAt above.
juce::MidiMessage noteOnAt (int channel, int key, double seconds, int velocity = 100)
{
    return at (juce::MidiMessage::noteOn (channel, key, (juce::uint8) velocity), seconds);
}

juce::MidiMessage noteOffAt (int channel, int key, double seconds)
{
    return at (juce::MidiMessage::noteOff (channel, key, (juce::uint8) 0), seconds);
}

// A chord held from 0 s to 2 s, on two channels.
std::vector<juce::MidiMessage> heldChord()
{
    // The notes are listed out of key order and ended at 2 s, so after one 512-sample block all
    // four are still sounding.
    return { noteOnAt (3, 48, 0.0), noteOnAt (1, 67, 0.0), noteOnAt (1, 60, 0.0), noteOnAt (1, 64, 0.0),
             noteOffAt (3, 48, 2.0), noteOffAt (1, 67, 2.0), noteOffAt (1, 60, 2.0), noteOffAt (1, 64, 2.0) };
}

// The release order of heldChord: channel 1 keys ascending, then channel 3.
const std::vector<ChannelKey> heldChordNotes { { 1, 60 }, { 1, 64 }, { 1, 67 }, { 3, 48 } };

// The host's MIDI of a block, one event at the offset where the release goes.
juce::MidiBuffer incomingFromOffsetZero()
{
    // Adds a controller on channel 5 at offset 0, where the release also goes; the expected lists
    // require the release to come first.
    auto incoming = incomingNote();
    incoming.addEvent (juce::MidiMessage::controllerEvent (5, 7, 64), 0);
    return incoming;
}

// name labels the case in test names and output; stop receives the scratch folder for the paths
// that need a file.
struct StopPath
{
    const char* name;
    std::function<void (VelmarisAudioProcessor&, const juce::File& scratch)> stop;
};

// Lets googletest print the parameter by its name rather than as raw bytes.
void PrintTo (const StopPath& path, std::ostream* out) { *out << path.name; }

// Parameterised by StopPath, so one body runs against every way of stopping.
class PreviewStopPaths : public testing::TestWithParam<StopPath> {};
} // namespace

TEST_P (PreviewStopPaths, EndTheHeldNotesInTheNextBlockOnce)
{
    ScopedScratchTempDirectory scratch;
    VelmarisAudioProcessor processor;
    fillPreview (processor, heldChord());
    playFrom (processor, 48000.0, 0.0);
    // The first block holds the four note-ons at time 0; the note-offs at 2 s are far beyond it.
    ASSERT_EQ (runBlock (processor, 512).size(), 4u);

    GetParam().stop (processor, scratch.path());
    EXPECT_FALSE (processor.previewPlaying.load());
    // Every stop path leaves playback stopped and rewound to 0 s.
    EXPECT_EQ (Access::previewPosition (processor), 0.0);

    const auto incoming = incomingFromOffsetZero();
    // The held notes are ended in the next block, before the host's MIDI, which passes now that
    // playback has stopped.
    EXPECT_EQ (runBlock (processor, 512, incoming), concat (releaseOf (heldChordNotes), eventsOf (incoming)));
    // A second block carries only the host's MIDI, so the release is not repeated.
    EXPECT_EQ (runBlock (processor, 512, incoming), eventsOf (incoming)) << "released once only";
}

// Each stop path must stop playback, including preparePreview with no loaded file, which fails,
// and the style and section setters.
INSTANTIATE_TEST_SUITE_P (
    EveryWayToStop, PreviewStopPaths,
    testing::Values (
        StopPath { "stopPreview", [] (VelmarisAudioProcessor& p, const juce::File&) { p.stopPreview(); } },
        StopPath { "releaseResources", [] (VelmarisAudioProcessor& p, const juce::File&) { p.releaseResources(); } },
        StopPath { "preparePreview",
                   [] (VelmarisAudioProcessor& p, const juce::File& scratch)
                   {
                       p.loadedMidiFile = writeSketch (scratch);
                       juce::String error;
                       EXPECT_TRUE (p.preparePreview (error)) << error;
                   } },
        StopPath { "preparePreviewWithoutAFile",
                   [] (VelmarisAudioProcessor& p, const juce::File&)
                   {
                       juce::String error;
                       EXPECT_FALSE (p.preparePreview (error));
                   } },
        StopPath { "loadMidiFile",
                   [] (VelmarisAudioProcessor& p, const juce::File& scratch)
                   {
                       juce::String message;
                       EXPECT_TRUE (p.loadMidiFile (writeSketch (scratch), message)) << message;
                   } },
        StopPath { "setStyle", [] (VelmarisAudioProcessor& p, const juce::File&) { p.setStyle (ArrangementStyle::epic); } },
        StopPath { "setSectionEnabled",
                   [] (VelmarisAudioProcessor& p, const juce::File&) { p.setSectionEnabled (OrchestraSection::brass, false); } }),
    [] (const testing::TestParamInfo<StopPath>& path) { return std::string (path.param.name); });

// Built with pairing off, so the sequence keeps a second strike without an inserted note-off, and
// a note-off before any strike.
TEST (PreviewRelease, EndsOnlyTheNotesStillSounding)
{
    VelmarisAudioProcessor processor;
    fillPreview (processor,
                 { noteOnAt (1, 72, 0.0),
                   noteOnAt (1, 72, 0.001, 0), // a note-on of velocity 0 ends it
                   noteOnAt (10, 36, 0.0),
                   noteOffAt (10, 36, 0.002),
                   noteOnAt (2, 50, 0.0),
                   noteOnAt (2, 50, 0.003), // struck twice, ended once: still sounding
                   noteOffAt (2, 50, 0.004),
                   noteOffAt (4, 40, 0.0), // ends nothing, so the strike after it still counts
                   noteOnAt (4, 40, 0.005),
                   at (juce::MidiMessage (0x90, 200, 100), 0.0), // no such key; must not pass for another
                   at (juce::MidiMessage::controllerEvent (1, 64, 127), 0.0),
                   at (juce::MidiMessage::programChange (1, 5), 0.0),
                   noteOnAt (1, 80, 0.02), // after the block
                   noteOffAt (2, 50, 2.0) },
                 false);
    // The first 512 samples at 48000 Hz reach about 0.0107 s, taking in all but the last two
    // messages.
    playFrom (processor, 48000.0, 0.0);
    // Twelve messages fall in the block: every entry above except the note-on at 0.02 s and the
    // final note-off at 2.0 s.
    ASSERT_EQ (runBlock (processor, 512).size(), 12u);

    processor.stopPreview();

    // Only key 50 on channel 2 (struck twice, ended once) and key 40 on channel 4 (its note-off
    // came first) are still sounding.
    EXPECT_EQ (runBlock (processor, 512), releaseOf ({ { 2, 50 }, { 4, 40 } }));
}

// Playback never starts here, so none of the three calls that stop has anything to release.
TEST (PreviewRelease, StopWithNothingPlayingSendsNothing)
{
    VelmarisAudioProcessor processor;
    fillPreview (processor, heldChord());
    processor.prepareToPlay (48000.0, 512);

    processor.stopPreview();
    processor.releaseResources();
    processor.setStyle (ArrangementStyle::horror);

    EXPECT_EQ (runBlock (processor, 512, incomingNote()), eventsOf (incomingNote()));
}

TEST (PreviewRelease, StopAfterTheNaturalEndSendsNothing)
{
    VelmarisAudioProcessor processor;
    fillPreview (processor, { noteOnAt (1, 60, 0.0) }); // never ended by the preview itself
    playFrom (processor, 48000.0, 0.0);

    // The preview ends at 0.25 s; its last block carries the all-notes-off messages.
    for (int block = 0; processor.previewPlaying.load() && block < 100; ++block)
        runBlock (processor, 4096);

    ASSERT_FALSE (processor.previewPlaying.load());

    // A stop after the natural end releases nothing, so the host note passes alone.
    processor.stopPreview();
    EXPECT_EQ (runBlock (processor, 512, incomingNote()), eventsOf (incomingNote()));

    // Nor does the next preview carry anything of the ended one into its own release.
    fillPreview (processor, { noteOnAt (1, 62, 0.0), noteOffAt (1, 62, 2.0) });
    processor.startPreview();
    runBlock (processor, 512);
    processor.stopPreview();
    EXPECT_EQ (runBlock (processor, 512), releaseOf ({ { 1, 62 } }));
}

// Stop and start with no block between still release the old notes, and the release opens the next
// block.
TEST (PreviewRelease, StopThenStartEndsTheOldNotesBeforeTheNewPreviewsEvents)
{
    VelmarisAudioProcessor processor;
    fillPreview (processor, heldChord());
    playFrom (processor, 48000.0, 0.0);
    const auto firstBlock = runBlock (processor, 512);

    processor.stopPreview();
    processor.startPreview();

    // The chord starts again at 0 s, after its release; the host's MIDI is dropped while playing.
    EXPECT_EQ (runBlock (processor, 512, incomingFromOffsetZero()), concat (releaseOf (heldChordNotes), firstBlock));
    // The second block has no preview events before 2 s, and the host's MIDI is dropped while
    // playing.
    EXPECT_TRUE (runBlock (processor, 512, incomingFromOffsetZero()).empty());

    processor.stopPreview();
    // The restarted chord counts as sounding again, so a second stop releases it a second time.
    EXPECT_EQ (runBlock (processor, 512), releaseOf (heldChordNotes)) << "the restarted chord is sounding again";
}

// releaseResources stops and rewinds like stopPreview but keeps the loaded sequence.
TEST (PreviewBlocks, ReleasingResourcesStopsLikeStopPreview)
{
    VelmarisAudioProcessor processor;
    fillPreview (processor, { noteOnAt (60, 0.0) });
    playFrom (processor, 48000.0, 0.1);

    processor.releaseResources();

    EXPECT_FALSE (processor.previewPlaying.load());
    EXPECT_EQ (Access::previewPosition (processor), 0.0);
    EXPECT_EQ (Access::previewSequence (processor).getNumEvents(), 1);
}

// startPreview with an empty sequence leaves playback stopped, so the host's MIDI still passes.
TEST (PreviewBlocks, StartingAnEmptyPreviewDoesNothing)
{
    VelmarisAudioProcessor processor;
    processor.startPreview();

    EXPECT_FALSE (processor.previewPlaying.load());
    EXPECT_EQ (runBlock (processor, 64, incomingNote()), eventsOf (incomingNote()));
}

// A nonzero sample must be zeroed even with no preview loaded and no MIDI.
TEST (PreviewBlocks, AudioIsSilencedInEveryBlock)
{
    VelmarisAudioProcessor processor;
    juce::AudioBuffer<float> audio (2, 64);
    audio.clear();
    audio.setSample (0, 10, 0.5f);
    juce::MidiBuffer midi;

    processor.processBlock (audio, midi);

    EXPECT_EQ (audio.getMagnitude (0, 64), 0.0f);
}

//==============================================================================
// The processor finds a block's first event by bisection; every block must still carry what a
// walk over the whole sequence gives.
namespace
{
// Plays a block by walking every event of the sequence, to compare with the processor's lookup; it
// holds a reference, so the sequence must outlive it.
struct ReferencePlayer
{
    const juce::MidiMessageSequence& sequence;
    double sampleRate;
    double end;
    double position = 0.0;
    bool playing = true;

    juce::MidiBuffer renderBlock (int numSamples)
    {
        juce::MidiBuffer midi;
        const double start = position;
        // The block covers [start, start + numSamples / sampleRate); a zero-sample block covers
        // nothing.
        const double blockEnd = start + numSamples / sampleRate;
        // The last usable offset, and 0 for a zero-sample block, so clamped offsets never go
        // negative.
        const int last = numSamples - 1 > 0 ? numSamples - 1 : 0;

        for (const auto* event : sequence)
        {
            const double t = event->message.getTimeStamp();

            // Half-open test on each event's time; meta events are skipped as in the processor.
            if (start <= t && t < blockEnd && ! event->message.isMetaEvent())
                midi.addEvent (event->message, juce::jlimit (0, last, (int) std::floor ((t - start) * sampleRate)));
        }

        // The position moves on before the end check, so a block that reaches the end resets it to
        // 0 afterwards.
        position = blockEnd;

        // A block that reaches or passes the end closes with all-notes-off on channels 1 to 16 at
        // its last sample and stops playback.
        if (blockEnd >= end)
        {
            for (int channel = 1; channel <= 16; ++channel)
                midi.addEvent (juce::MidiMessage::allNotesOff (channel), last);

            playing = false;
            position = 0.0;
        }

        return midi;
    }
};

// Dense and awkward on purpose: equal times, times on and next to block boundaries, meta events.
std::vector<juce::MidiMessage> awkwardPreview()
{
    std::vector<juce::MidiMessage> messages;
    // A fixed seed makes the random times the same on every run.
    juce::Random random (20240611);

    for (int i = 0; i < 120; ++i)
        messages.push_back (noteOnAt (40 + i % 40, random.nextDouble() * 0.3));

    for (int i = 0; i < 30; ++i)
    {
        // Block boundaries for 64-sample blocks at 48000 Hz; each gets events exactly on it and
        // one representable double before and after.
        const double boundary = i * 64.0 / 48000.0;
        messages.push_back (noteOnAt (90, boundary));
        // For i = 0, nextafter toward 0.0 stays at 0.0, so the first boundary has two events at
        // exactly 0 s.
        messages.push_back (noteOnAt (91, std::nextafter (boundary, 0.0)));
        messages.push_back (noteOnAt (92, std::nextafter (boundary, 1.0)));
        messages.push_back (at (juce::MidiMessage::controllerEvent (3, 7, i), boundary));
    }

    messages.push_back (at (juce::MidiMessage::tempoMetaEvent (545454), 0.0));
    messages.push_back (at (juce::MidiMessage::textMetaEvent (3, "Conductor"), 0.0));
    // The random times lie below 0.3 s, so this note-off is the last event and the preview ends at
    // 0.55 s.
    messages.push_back (at (juce::MidiMessage::noteOff (1, 40), 0.3));
    return messages;
}

// The sample rate and the block sizes, cycled until the reference stops; zero-sample blocks are
// included.
struct BlockPattern
{
    double sampleRate;
    std::vector<int> blockSizes; // cycled until the preview ends
};

class PreviewBlocksMatchTheWholeSequenceWalk : public testing::TestWithParam<BlockPattern> {};
} // namespace

TEST_P (PreviewBlocksMatchTheWholeSequenceWalk, InEveryBlock)
{
    const auto& pattern = GetParam();
    VelmarisAudioProcessor processor;
    fillPreview (processor, awkwardPreview());
    playFrom (processor, pattern.sampleRate, 0.0);

    // The reference walks the processor's own sequence, so both see the same sorted and paired
    // events and the same end.
    ReferencePlayer reference { Access::previewSequence (processor), pattern.sampleRate, Access::previewEnd (processor) };
    std::size_t blockIndex = 0;
    int blocksPlayed = 0;
    // Caps the loop; at 48000 Hz the {0, 1} pattern needs about 52800 blocks to reach 0.55 s.
    const int maxBlocks = 2'000'000;

    while (reference.playing && blocksPlayed++ < maxBlocks)
    {
        const int numSamples = pattern.blockSizes[blockIndex++ % pattern.blockSizes.size()];
        const auto expected = eventsOf (reference.renderBlock (numSamples));
        const auto actual = runBlock (processor, numSamples, incomingNote());

        ASSERT_EQ (actual, expected) << "block " << blocksPlayed << " of " << numSamples << " samples";
        // Exact equality is expected, since both compute the position as start + numSamples /
        // sampleRate.
        ASSERT_EQ (Access::previewPosition (processor), reference.position);
        ASSERT_EQ (processor.previewPlaying.load(), reference.playing);
    }

    EXPECT_FALSE (reference.playing);
}

// Rates include a non-integer 11025.5 Hz; at 8000 Hz one 100000-sample block covers 12.5 s,
// passing the end in one block.
INSTANTIATE_TEST_SUITE_P (SizesAndRates, PreviewBlocksMatchTheWholeSequenceWalk,
                          testing::Values (BlockPattern { 48000.0, { 512 } },
                                           BlockPattern { 48000.0, { 64 } },
                                           BlockPattern { 48000.0, { 1 } },
                                           BlockPattern { 48000.0, { 0, 1 } },
                                           BlockPattern { 44100.0, { 441, 0, 1, 2, 4096, 3, 127 } },
                                           BlockPattern { 44100.0, { 1 } },
                                           BlockPattern { 96000.0, { 7, 1000, 64 } },
                                           BlockPattern { 22050.0, { 256, 1, 33 } },
                                           BlockPattern { 192000.0, { 2048, 0, 480 } },
                                           BlockPattern { 8000.0, { 100000 } },
                                           BlockPattern { 11025.5, { 17, 1, 0, 300 } }));

//==============================================================================
namespace
{
// A type-1 file whose tracks share event times, so the merged order shows how ties are broken.
juce::MidiFile multiTrackFile()
{
    // 480 ticks per quarter note; the conductor's tempo falls from 500000 to 250000 µs per quarter
    // at tick 960.
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);

    juce::MidiMessageSequence conductor;
    conductor.addEvent (juce::MidiMessage::textMetaEvent (3, "Conductor"), 0);
    conductor.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0);
    conductor.addEvent (juce::MidiMessage::tempoMetaEvent (250000), 960);
    file.addTrack (conductor);

    // Three note tracks on channels 1 to 3, each with a program change and six quarter notes whose
    // note-offs share ticks with the next note-ons.
    for (int track = 0; track < 3; ++track)
    {
        juce::MidiMessageSequence notes;
        notes.addEvent (juce::MidiMessage::programChange (track + 1, track), 0);

        for (int i = 0; i < 6; ++i)
        {
            notes.addEvent (juce::MidiMessage::noteOn (track + 1, 60 + i, (juce::uint8) 100), i * 480);
            notes.addEvent (juce::MidiMessage::noteOff (track + 1, 60 + i, (juce::uint8) 0), i * 480 + 480);
        }

        file.addTrack (notes);
    }

    return file;
}

// The file is taken by value, so converting its ticks to seconds does not change the caller's
// copy.
juce::MidiMessageSequence insertedEventByEvent (juce::MidiFile file)
{
    file.convertTimestampTicksToSeconds();
    juce::MidiMessageSequence merged;

    for (int track = 0; track < file.getNumTracks(); ++track)
        for (const auto* event : *file.getTrack (track))
            merged.addEvent (event->message, 0.0);

    // Sorting and pairing after the merge, as fillPreview does, gives the sequence the processor
    // must match.
    merged.sort();
    merged.updateMatchedPairs();
    return merged;
}
} // namespace

TEST (PreviewSequence, ReadsEveryTrackMergedByTimeWithTiesInTrackOrder)
{
    ScopedScratchTempDirectory scratch;
    const auto file = scratch.path().getChildFile ("merged.mid");
    {
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (multiTrackFile().writeTo (stream, 1));
    }
    juce::MidiFile reread;
    {
        juce::FileInputStream stream (file);
        // The expected order comes from the file as JUCE reads it back, not from multiTrackFile in
        // memory.
        ASSERT_TRUE (reread.readFrom (stream, true));
    }

    VelmarisAudioProcessor processor;
    Access::loadPreviewSequence (processor, file);

    const auto expected = insertedEventByEvent (reread);
    const auto& actual = Access::previewSequence (processor);
    ASSERT_EQ (actual.getNumEvents(), expected.getNumEvents());

    for (int i = 0; i < expected.getNumEvents(); ++i)
    {
        const auto& want = expected.getEventPointer (i)->message;
        const auto& got = actual.getEventPointer (i)->message;
        ASSERT_EQ (eventOf (got, 0), eventOf (want, 0)) << "event " << i;
        ASSERT_EQ (got.getTimeStamp(), want.getTimeStamp()) << "event " << i;
        // Matching note-off indices must agree too, so the pairing equals JUCE's as well as the
        // event order.
        ASSERT_EQ (actual.getIndexOfMatchingKeyUp (i), expected.getIndexOfMatchingKeyUp (i)) << "event " << i;
    }

    // 960 ticks at 120 BPM, then 1920 ticks at 240 BPM: the last note-off is at 1 s + 1 s.
    EXPECT_DOUBLE_EQ (Access::previewEnd (processor), 2.0 + 0.25);
    EXPECT_EQ (Access::previewPosition (processor), 0.0);
}

TEST (PreviewSequence, UnreadableOrMissingFileLeavesItEmpty)
{
    ScopedScratchTempDirectory scratch;
    // A text file and a missing file, each of which must empty a sequence that was already filled.
    const juce::File files[] = { writeText (scratch.path().getChildFile ("text.mid"), "not a MIDI file"),
                                 scratch.path().getChildFile ("missing.mid") };

    for (const auto& file : files)
    {
        VelmarisAudioProcessor processor;
        fillPreview (processor, { noteOnAt (60, 1.0) });
        Access::loadPreviewSequence (processor, file);

        EXPECT_EQ (Access::previewSequence (processor).getNumEvents(), 0) << file.getFileName();
        // The end falls to 0 as well, not the last filled event plus 0.25 s.
        EXPECT_EQ (Access::previewEnd (processor), 0.0) << file.getFileName();
    }
}

namespace
{
// The preview as JUCE's reader and pairing make it: what the processor must still produce.
juce::MidiMessageSequence readByJuce (const juce::File& file)
{
    // Uses EXPECT rather than ASSERT, since googletest's ASSERT macros only work in functions
    // returning void.
    juce::MidiFile reread;
    juce::FileInputStream stream (file);
    EXPECT_TRUE (reread.readFrom (stream, true));
    return insertedEventByEvent (reread);
}

bool writeMidi (const juce::File& file, const juce::MidiFile& midi)
{
    // JUCE's FileOutputStream opens an existing file at its end, so deleting first makes each
    // write replace the file.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return stream.openedOk() && midi.writeTo (stream, 1);
}
} // namespace

// Instruments of one arrangement share channels and keys, so pairing the merged tracks inserts note-offs
// of its own; struck-again keys in the source give inserted note-offs inside the tracks too.
TEST (PreviewSequence, EqualsJuceReadingOfARealArrangement)
{
    ScopedScratchTempDirectory scratch;
    const auto source = scratch.path().getChildFile ("overlapping.mid");
    ASSERT_TRUE (writeNotes (source, { { 0, 960, 60 }, { 480, 1440, 60 }, { 480, 2400, 64 }, { 960, 1920, 48 },
                                       { 1000, 1100, 72 }, { 1920, 3840, 55 }, { 2000, 2100, 84 } }));

    // preparePreview writes the preview to scratch.previewFile() and reads it back; the
    // processor's sequence must equal JUCE's reading of that same file.
    VelmarisAudioProcessor processor;
    processor.loadedMidiFile = source;
    juce::String error;
    ASSERT_TRUE (processor.preparePreview (error)) << error;

    const auto& sequence = Access::previewSequence (processor);
    EXPECT_TRUE (random_midi::sameSequence (sequence, readByJuce (scratch.previewFile())));
    // The end is the last event's time plus 0.25 s.
    EXPECT_DOUBLE_EQ (Access::previewEnd (processor), sequence.getEndTime() + 0.25);
}

// A preview file replaced by anything else is read as JUCE read it, however damaged, with SMPTE timing too.
TEST (PreviewSequence, EqualsJuceReadingOfRandomFiles)
{
    ScopedScratchTempDirectory scratch;
    const auto file = scratch.path().getChildFile ("random.mid");
    // A fixed seed makes all 120 files the same on every run.
    std::mt19937 random (20240629);

    for (int round = 0; round < 120; ++round)
    {
        auto midi = random_midi::randomFile (random, random_midi::pick (random, 1, 4), random_midi::pick (random, 0, 150));

        // Every third round, counted from round 1, uses SMPTE timing instead of ticks per quarter
        // note.
        if (round % 3 == 1)
            midi.setTicksPerQuarterNote (-25 * 256 + 40); // SMPTE: 25 frames of 40 ticks

        ASSERT_TRUE (writeMidi (file, midi));
        VelmarisAudioProcessor processor;
        Access::loadPreviewSequence (processor, file);

        const auto expected = readByJuce (file);
        ASSERT_TRUE (random_midi::sameSequence (Access::previewSequence (processor), expected)) << "round " << round;

        // The end is found as the largest timestamp, independent of the sequence's own end time.
        auto expectedEnd = 0.0;

        for (const auto* event : expected)
            expectedEnd = std::max (expectedEnd, event->message.getTimeStamp());

        ASSERT_EQ (Access::previewEnd (processor), expectedEnd + 0.25) << "round " << round;
    }
}

// SMPTE timing with a frame resolution of 0 has no seconds to give: JUCE makes tick 0 not a number and
// every later tick infinite, a preview that could not be ordered and would never end.
TEST (PreviewSequence, FileTimedWithoutSecondsLeavesItEmpty)
{
    ScopedScratchTempDirectory scratch;
    juce::MidiMessageSequence notes;
    notes.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    notes.addEvent (juce::MidiMessage::noteOff (1, 60), 10);

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (-25 * 256); // SMPTE: 25 frames of no ticks
    midi.addTrack (notes);
    const auto file = scratch.path().getChildFile ("untimed.mid");
    ASSERT_TRUE (writeMidi (file, midi));

    VelmarisAudioProcessor processor;
    fillPreview (processor, { noteOnAt (60, 1.0) });
    Access::loadPreviewSequence (processor, file);

    EXPECT_EQ (Access::previewSequence (processor).getNumEvents(), 0);
    EXPECT_EQ (Access::previewEnd (processor), 0.0);
}

//==============================================================================
TEST (PreparePreview, WithoutALoadedFileStopsAndRefuses)
{
    ScopedScratchTempDirectory scratch;
    VelmarisAudioProcessor processor;
    fillPreview (processor, { noteOnAt (60, 1.0) });
    processor.startPreview();

    juce::String error;
    EXPECT_FALSE (processor.preparePreview (error));
    EXPECT_EQ (error, "Load a MIDI file first.");
    EXPECT_FALSE (processor.previewPlaying.load());
    EXPECT_EQ (Access::previewSequence (processor).getNumEvents(), 1);
    EXPECT_FALSE (scratch.previewFile().exists());
}

// A path that no longer exists on disk gives the same message as no loaded file.
TEST (PreparePreview, LoadedFileRemovedFromDiskCountsAsNoFile)
{
    ScopedScratchTempDirectory scratch;
    VelmarisAudioProcessor processor;
    processor.loadedMidiFile = writeSketch (scratch.path());
    processor.loadedMidiFile.deleteFile();

    juce::String error;
    EXPECT_FALSE (processor.preparePreview (error));
    EXPECT_EQ (error, "Load a MIDI file first.");
}

// Checks the whole run: the preview file is written, playback waits for startPreview, and every
// non-meta event is played once.
TEST (PreparePreview, WritesReadsAndPlaysTheFullArrangement)
{
    ScopedScratchTempDirectory scratch;
    VelmarisAudioProcessor processor;
    processor.loadedMidiFile = writeSketch (scratch.path());
    processor.prepareToPlay (48000.0, 512);

    juce::String error;
    ASSERT_TRUE (processor.preparePreview (error)) << error;
    EXPECT_TRUE (error.isEmpty());
    EXPECT_TRUE (scratch.previewFile().existsAsFile());
    EXPECT_FALSE (processor.previewPlaying.load()) << "preparing does not start playback";

    const auto& sequence = Access::previewSequence (processor);
    ASSERT_GT (sequence.getNumEvents(), 0);
    EXPECT_DOUBLE_EQ (Access::previewEnd (processor), sequence.getEndTime() + 0.25);

    // 5760 ticks at 960 per quarter note and 545454 µs per quarter note: the sketch's notes end near 3.27 s.
    EXPECT_NEAR (sequence.getEndTime(), 6 * 0.545454, 0.01);

    processor.startPreview();
    int blocks = 0;
    std::size_t eventsPlayed = 0;

    // The 100000-block cap keeps the loop finite if playback never stopped.
    while (processor.previewPlaying.load() && blocks < 100000)
    {
        eventsPlayed += runBlock (processor, 512).size();
        ++blocks;
    }

    const auto metaEvents = std::count_if (sequence.begin(), sequence.end(),
                                           [] (const auto* event) { return event->message.isMetaEvent(); });
    EXPECT_GT (metaEvents, 0);
    // Every non-meta event is played, plus one all-notes-off for each of the 16 channels in the
    // final block.
    EXPECT_EQ (eventsPlayed, (std::size_t) (sequence.getNumEvents() - metaEvents) + 16);
    // Playback ends in the first block whose end reaches the preview's end, so the count is that
    // end in samples, divided by 512 and rounded up.
    EXPECT_EQ (blocks, (int) std::ceil (Access::previewEnd (processor) * 48000.0 / 512.0));
}

TEST (PreparePreview, ConductorOnlyArrangementEndsInTheBlockThatReachesAQuarterSecond)
{
    ScopedScratchTempDirectory scratch;
    VelmarisAudioProcessor processor;
    processor.loadedMidiFile = writeSketch (scratch.path());
    // With every section disabled, only the conductor's meta events remain in the preview.
    for (int section = 0; section < OrchestraSection::count; ++section)
        processor.setSectionEnabled (section, false);
    processor.prepareToPlay (48000.0, 512);

    juce::String error;
    ASSERT_TRUE (processor.preparePreview (error)) << error;
    processor.startPreview();

    // The conductor's meta events stay off the MIDI output, which is left with nothing to play until
    // 0.25 s at 48000 Hz, 12000 samples: the 24th block of 512 is the first to reach it.
    ASSERT_GT (Access::previewSequence (processor).getNumEvents(), 0);

    for (int block = 1; block < 24; ++block)
        ASSERT_TRUE (runBlock (processor, 512).empty()) << "block " << block;

    // The 24th block ends the preview, so its all-notes-off messages sit at its last sample, 511.
    EXPECT_EQ (runBlock (processor, 512), allNotesOffAt (511));
    EXPECT_FALSE (processor.previewPlaying.load());
}

// Preparing again mid-playback stops and rewinds without restarting; only startPreview plays
// again, from time 0.
TEST (PreparePreview, WhilePlayingStopsAndOnlyStartPreviewRestartsFromZero)
{
    ScopedScratchTempDirectory scratch;
    VelmarisAudioProcessor processor;
    processor.loadedMidiFile = writeSketch (scratch.path());
    processor.prepareToPlay (48000.0, 512);

    juce::String error;
    ASSERT_TRUE (processor.preparePreview (error)) << error;
    processor.startPreview();
    runBlock (processor, 512);
    runBlock (processor, 512);

    ASSERT_TRUE (processor.preparePreview (error)) << error;
    EXPECT_FALSE (processor.previewPlaying.load());
    EXPECT_EQ (Access::previewPosition (processor), 0.0);

    processor.startPreview();
    EXPECT_TRUE (processor.previewPlaying.load());
    EXPECT_FALSE (runBlock (processor, 512).empty()) << "the events at time 0 play again";
}

// Whatever message the arrangement writer reports is passed on, and the previously filled sequence
// is kept.
TEST (PreparePreview, WriterFailureKeepsItsMessageAndThePreviousSequence)
{
    ScopedScratchTempDirectory scratch;
    VelmarisAudioProcessor processor;
    fillPreview (processor, { noteOnAt (60, 1.0) });
    processor.loadedMidiFile = writeText (scratch.path().getChildFile ("broken.mid"), "not a MIDI file");

    juce::String error;
    EXPECT_FALSE (processor.preparePreview (error));
    EXPECT_EQ (error, "The selected file is not a readable Standard MIDI File.");
    EXPECT_EQ (Access::previewSequence (processor).getNumEvents(), 1);
}

#if JUCE_LINUX || JUCE_MAC
namespace
{
// Files made meanwhile can be written by their maker but not read back. Root reads anything, so a root
// test run acts as an unprivileged user meanwhile, in a folder that user may write.
class ScopedUnreadableNewFiles
{
public:
    // Running as root, the folder is opened to everyone so the unprivileged user can write in it;
    // droppedRoot records whether the switch worked.
    explicit ScopedUnreadableNewFiles (const juce::File& folder)
    {
        if (::geteuid() == 0)
        {
            ::chmod (folder.getFullPathName().toRawUTF8(), 0777);
            droppedRoot = ::seteuid (unprivilegedUser) == 0;
        }

        // A mask of 0777 gives every file made meanwhile no permission bits; the old mask is kept
        // for the destructor.
        previousMask = ::umask (0777);
    }

    // The mask is restored first, then root is taken back if it was dropped; failing to regain it
    // aborts the whole run.
    ~ScopedUnreadableNewFiles()
    {
        ::umask (previousMask);

        // The rest of the test run must not go on as another user.
        if (droppedRoot && ::seteuid (0) != 0)
            std::abort();
    }

    // True when the process is not root, whether it never was or the switch worked, since root
    // could read the files anyway.
    bool isActive() const { return ::geteuid() != 0; }

private:
    // The user id the test switches to when run as root.
    static constexpr uid_t unprivilegedUser = 65534;
    // The mask in force before construction, restored on destruction.
    mode_t previousMask = 0;
    // Set only when this object switched away from root, so the destructor returns to root only
    // then.
    bool droppedRoot = false;

    // A copy would restore the mask and the user a second time.
    JUCE_DECLARE_NON_COPYABLE (ScopedUnreadableNewFiles)
};
} // namespace

TEST (PreparePreview, PreviewFileThatCannotBeReadBackLeavesNoSequence)
{
    ScopedScratchTempDirectory scratch;
    VelmarisAudioProcessor processor;
    fillPreview (processor, { noteOnAt (60, 1.0) });
    processor.loadedMidiFile = writeSketch (scratch.path());

    juce::String error;
    bool prepared = true;
    {
        // The inner scope destroys the helper before the checks below, restoring the mask and the
        // user; GTEST_SKIP returns inside it, and the destructor still runs.
        ScopedUnreadableNewFiles unreadable (scratch.path());
        if (! unreadable.isActive())
            GTEST_SKIP() << "cannot act as an unprivileged user here";

        prepared = processor.preparePreview (error);
    }

    // Unlike a writer failure, an unreadable preview file empties the sequence and its end.
    EXPECT_FALSE (prepared);
    EXPECT_EQ (error, "The generated preview contains no MIDI events.");
    EXPECT_TRUE (scratch.previewFile().existsAsFile()) << "written, only not readable";
    EXPECT_EQ (Access::previewSequence (processor).getNumEvents(), 0);
    EXPECT_EQ (Access::previewEnd (processor), 0.0);
}
#endif

// A symbolic link at the preview path points at another file, which must stay as it was.
TEST (PreparePreview, NeverWritesThroughALinkAtThePreviewPath)
{
    ScopedScratchTempDirectory scratch;
    const auto victim = writeText (scratch.path().getChildFile ("someone-elses.txt"), "keep me");
    ASSERT_TRUE (victim.createSymbolicLink (scratch.previewFile(), false));

    VelmarisAudioProcessor processor;
    fillPreview (processor, { noteOnAt (60, 1.0) });
    processor.loadedMidiFile = writeSketch (scratch.path());

    juce::String error;
    EXPECT_FALSE (processor.preparePreview (error));
    // preparePreview refuses the link with a creation error, leaves the link in place and keeps
    // the previous sequence.
    EXPECT_EQ (error, "Could not create: " + scratch.previewFile().getFullPathName());
    EXPECT_EQ (victim.loadFileAsString(), "keep me");
    EXPECT_TRUE (scratch.previewFile().isSymbolicLink());
    EXPECT_EQ (Access::previewSequence (processor).getNumEvents(), 1);
}

// A link whose target does not exist must not cause the target to be created through it.
TEST (PreparePreview, NeverWritesThroughADanglingLinkAtThePreviewPath)
{
    ScopedScratchTempDirectory scratch;
    const auto target = scratch.path().getChildFile ("not-yet-there.mid");
    ASSERT_TRUE (juce::File::createSymbolicLink (scratch.previewFile(), target.getFullPathName(), false));

    VelmarisAudioProcessor processor;
    processor.loadedMidiFile = writeSketch (scratch.path());

    juce::String error;
    EXPECT_FALSE (processor.preparePreview (error));
    EXPECT_EQ (error, "Could not create: " + scratch.previewFile().getFullPathName());
    EXPECT_FALSE (target.exists());
}
