/*
 * Checks the engine's own note pairing against JUCE's pairing, which serves as the reference. Each
 * message list is turned into a MessageList of pointers, paired by appendWithPairedNotes or
 * pairNotes, and compared with what random_midi::pairedByJuce gives for the same messages.
 * Hand-written cases cover endings by note-off and by velocity-0 note-on, inserted note-offs,
 * events that pass over an open note, and key bytes above 127. Seeded random rounds and two large
 * adversarial inputs follow. The last test checks that addReaderNoteOffsWhereTheyMatter changes
 * only tracks holding a note-on above 127.
 */
#include "MidiFixtures.h"
#include "RandomMidi.h"
#include "engine/NotePairing.h"

#include <gtest/gtest.h>

#include <algorithm>

using random_midi::pairedByJuce;
using random_midi::raw;
using random_midi::sameSequence;

namespace
{
// The list points at each message in place, so the messages must outlive it; appendWithPairedNotes
// fills an empty sequence from it.
juce::MidiMessageSequence pairedInOnePass (const std::vector<juce::MidiMessage>& messages)
{
    MessageList list;

    for (const auto& message : messages)
        list.push_back (&message);

    juce::MidiMessageSequence sequence;
    appendWithPairedNotes (sequence, list);
    return sequence;
}

testing::AssertionResult pairsLikeJuce (const std::vector<juce::MidiMessage>& messages)
{
    return sameSequence (pairedInOnePass (messages), pairedByJuce (messages));
}

// The status byte is 0x90 plus the channel less 1, so channel 1 gives 0x90 and channel 16 gives
// 0x9f; a velocity of 0 makes the note-on that ends a note.
juce::MidiMessage on (int channel, int key, double tick, int velocity = 100)
{
    return raw ({ 0x90 | (channel - 1), key, velocity }, tick);
}

// Same status scheme at 0x80 with release velocity 64: channel 2 gives 0x81.
juce::MidiMessage off (int channel, int key, double tick) { return raw ({ 0x80 | (channel - 1), key, 64 }, tick); }

struct PairingCase
{
    std::string name;
    std::vector<juce::MidiMessage> messages;
};

// Lets gtest print a failing case by its name rather than its bytes.
std::ostream& operator<< (std::ostream& out, const PairingCase& pairingCase) { return out << pairingCase.name; }

class NotePairing : public testing::TestWithParam<PairingCase>
{
};
} // namespace

TEST_P (NotePairing, GivesWhatJucePairingGives)
{
    EXPECT_TRUE (pairsLikeJuce (GetParam().messages));
}

// Every case runs through pairsLikeJuce; CaseName turns each name member into the test name, so
// names must be unique and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (
    Cases, NotePairing,
    testing::Values (
        PairingCase { "Empty", {} },
        PairingCase { "NoteOffEndsTheNote", { on (1, 60, 0), off (1, 60, 10) } },
        PairingCase { "VelocityZeroNoteOnEndsTheNote", { on (1, 60, 0), on (1, 60, 10, 0) } },
        PairingCase { "SecondNoteOnGetsANoteOffInsertedBeforeIt", { on (1, 60, 0), on (1, 60, 5), off (1, 60, 10) } },
        PairingCase { "NoteOffOfAnotherChannelOrKeyDoesNotEndIt", { on (1, 60, 0), off (2, 60, 5), off (1, 61, 6) } },
        PairingCase { "ControllerAndKeyPressureWithTheKeysNumberPassOver",
                      { on (1, 60, 0), raw ({ 0xb0, 60, 1 }, 1), raw ({ 0xa0, 60, 9 }, 2), off (1, 60, 3) } },
        PairingCase { "MetaAndSystemExclusiveEventsPassOver",
                      { on (1, 60, 0), raw ({ 0xff, 60, 1, 0x90 }, 1), raw ({ 0xf0, 60, 0xf7 }, 2), off (1, 60, 3) } },
        PairingCase { "NoteOffBeforeItsNoteOnAtOneTickEndsNothing", { off (1, 60, 0), on (1, 60, 0) } },
        PairingCase { "UnendedNoteStaysUnlinked", { on (1, 60, 0), off (1, 61, 5) } },
        PairingCase { "NoteOffAloneLinksNothing", { off (1, 60, 0), raw ({ 0x90, 60, 0 }, 1) } },
        // A key byte above 127 gets the note-off of that key less 128; the note-on of that lower key
        // takes it only when it comes after the note-on whose pairing inserted it.
        PairingCase { "InsertedNoteOffOfAKeyAbove127EndsALaterLowerNote",
                      { on (1, 188, 0), on (1, 60, 1), on (1, 188, 2), off (1, 60, 3) } },
        PairingCase { "InsertedNoteOffOfAKeyAbove127LeavesAnEarlierLowerNote",
                      { on (1, 60, 0), on (1, 188, 1), on (1, 188, 2), off (1, 60, 3) } },
        PairingCase { "KeyAbove127EndsOnlyOnItsOwnKeyByte", { on (1, 188, 0), off (1, 60, 1), off (1, 188, 2) } }),
    midi_fixtures::CaseName());

TEST (NotePairingRandom, GivesWhatJucePairingGives)
{
    // A fixed seed makes every round reproducible; ASSERT stops at the first round that differs
    // and reports its number.
    std::mt19937 random (20240625);

    for (int round = 0; round < 600; ++round)
    {
        // Lists of 0 to 200 random messages, so the empty list can come up too.
        const auto messages = random_midi::randomMessages (random, random_midi::pick (random, 0, 200));
        ASSERT_TRUE (pairsLikeJuce (messages)) << "round " << round;
    }
}

// The list of indices that the note collection uses, and the messages the preview merges: JUCE's events,
// order and links too.
TEST (NotePairingRandom, PairedListGivesWhatJucePairingGives)
{
    std::mt19937 random (20240626);

    for (int round = 0; round < 300; ++round)
    {
        const auto messages = random_midi::randomMessages (random, random_midi::pick (random, 0, 150));
        MessageList list;

        for (const auto& message : messages)
            list.push_back (&message);

        // pairNotes gives one entry per event of the paired list, and its noteOff is compared with
        // JUCE's link; the sizes are asserted first so that the loop can index pairedList with the
        // same i.
        const auto paired = pairNotes (list);
        std::deque<juce::MidiMessage> inserted;
        const auto sequence = random_midi::sequenceOf (messages);
        const auto pairedList = readerPairedMessages (sequence, inserted);
        ASSERT_EQ (pairedList.size(), paired.size()) << "round " << round;

        // Each record holds time, raw bytes and the note-off found by pairNotes, the form
        // recordsOf gives for JUCE's sequence.
        std::vector<random_midi::EventRecord> records;

        for (size_t i = 0; i < paired.size(); ++i)
        {
            const auto& message = *pairedList[i];
            const auto* data = message.getRawData();
            records.push_back ({ message.getTimeStamp(), std::vector<int> (data, data + message.getRawDataSize()),
                                 paired[i].noteOff });
        }

        ASSERT_EQ (records, random_midi::recordsOf (pairedByJuce (messages))) << "round " << round;
    }
}

// The shapes that make JUCE's pairing slow, at sizes its pairing still manages in a test.
TEST (NotePairingAdversarial, OneKeyStruckAgainAndAgainWithoutANoteOff)
{
    std::vector<juce::MidiMessage> messages;

    // Three note-ons per tick (i / 3) on one key: every new strike finds the key still open, so
    // each one needs an inserted note-off.
    for (int i = 0; i < 3000; ++i)
        messages.push_back (on (1, 60, i / 3));

    EXPECT_TRUE (pairsLikeJuce (messages));
}

TEST (NotePairingAdversarial, EveryKeyOnEveryChannelOpenAcrossManyControllers)
{
    std::vector<juce::MidiMessage> messages;

    // 16 channels times 128 keys leave 2048 notes open at tick 0.
    for (int channel = 1; channel <= 16; ++channel)
        for (int key = 0; key < 128; ++key)
            messages.push_back (on (channel, key, 0));

    // 5000 controllers on ticks 1 to 50 (1 + i / 100), cycling through channels and numbers, which
    // the pairing has to pass over.
    for (int i = 0; i < 5000; ++i)
        messages.push_back (raw ({ 0xb0 | (i % 16), i % 128, 64 }, 1 + i / 100));

    // Half of them struck again, then every one ended, some by a velocity-0 note-on.
    for (int i = 0; i < 2048; i += 2)
        messages.push_back (on (1 + i / 128, i % 128, 100));

    // All 2048 notes end at tick 200, walked from the last index down; each index divisible by 3
    // ends with a velocity-0 note-on, e.g. index 3 is channel 1, key 3.
    for (int i = 2047; i >= 0; --i)
        messages.push_back (i % 3 == 0 ? on (1 + i / 128, i % 128, 200, 0) : off (1 + i / 128, i % 128, 200));

    EXPECT_TRUE (pairsLikeJuce (messages));
}

namespace
{
// Works on a copy and clears every noteOffObject, so the expected sequence carries no note links.
juce::MidiMessageSequence withoutLinks (juce::MidiMessageSequence sequence)
{
    for (auto* holder : sequence)
        holder->noteOffObject = nullptr;

    return sequence;
}

// True when any note-on's key byte exceeds 127, the only case in which the track is expected to
// change.
bool hasNoteOnAbove127 (const juce::MidiMessageSequence& track)
{
    return std::any_of (track.begin(), track.end(), [] (const auto* event)
                        { return event->message.isNoteOn() && event->message.getNoteNumber() > 127; });
}
} // namespace

// Tracks with a note-on whose key byte is above 127 get the events of JUCE's reading with pairing; the
// others stay as read, the file's timing too.
TEST (ReaderNoteOffs, AreAddedToTracksWithANoteOnAbove127Only)
{
    // tracksChanged counts the tracks expected to change, so the test fails if no random file ever
    // held a key byte above 127.
    std::mt19937 random (20240630);
    int tracksChanged = 0;

    for (int round = 0; round < 200; ++round)
    {
        auto file = random_midi::randomFile (random, random_midi::pick (random, 1, 4), random_midi::pick (random, 0, 60));

        // Every even round stores an SMPTE division, so the check also covers the time format
        // being kept.
        if (round % 2 == 0)
            file.setTicksPerQuarterNote (-25 * 256 + 40); // SMPTE: 25 frames of 40 ticks

        // One byte image is read three ways: without pairing, with pairing, and without pairing
        // again for the function under test.
        const auto bytes = midi_fixtures::bytesOf (file);
        juce::MidiFile unpaired, paired, result;
        ASSERT_TRUE (midi_fixtures::readMidiBytes (bytes, unpaired, false));
        ASSERT_TRUE (midi_fixtures::readMidiBytes (bytes, paired, true));
        ASSERT_TRUE (midi_fixtures::readMidiBytes (bytes, result, false));

        addReaderNoteOffsWhereTheyMatter (result);

        ASSERT_EQ (result.getTimeFormat(), unpaired.getTimeFormat());
        ASSERT_EQ (result.getNumTracks(), unpaired.getNumTracks());

        for (int track = 0; track < result.getNumTracks(); ++track)
        {
            // Whether a track matters is judged on the unpaired reading, which holds the key bytes
            // as stored.
            const auto matters = hasNoteOnAbove127 (*unpaired.getTrack (track));
            const auto& expected = matters ? *paired.getTrack (track) : *unpaired.getTrack (track);
            ASSERT_TRUE (sameSequence (*result.getTrack (track), withoutLinks (expected)))
                << "round " << round << ", track " << track;
            tracksChanged += matters ? 1 : 0;
        }
    }

    EXPECT_GT (tracksChanged, 0);
}
