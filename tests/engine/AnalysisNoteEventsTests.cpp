/*
 * Tests collectNoteEvents, which turns a read MIDI file into notes with start and end ticks, key
 * and velocity. A table of hand-built files gives the expected notes, and each is checked on a
 * reading with and without JUCE's matched note-offs. One test checks that the file is left as
 * read. Random files, read both ways, are compared with JUCE's updateMatchedPairs on every track,
 * and addReaderNoteOffsWhereTheyMatter must bring the unmatched reading to the notes of the
 * matched one.
 */
#include "MidiFixtures.h"
#include "RandomMidi.h"
#include "engine/MidiAnalysis.h"
#include "engine/NotePairing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <tuple>

using midi_fixtures::TrackBytes;

// EXPECT_EQ on two note lists reaches this through std::vector's ==, so start, end, key and
// velocity must all match.
static bool operator== (const NoteEvent& a, const NoteEvent& b)
{
    // Exact: the ticks are whole numbers read from the file.
    return std::tie (a.startTick, a.endTick, a.noteNumber, a.velocity)
           == std::tie (b.startTick, b.endTick, b.noteNumber, b.velocity);
}

// gtest calls PrintTo to show a NoteEvent in a failure message, here as its four fields.
static void PrintTo (const NoteEvent& note, std::ostream* out)
{
    *out << "{ " << note.startTick << ", " << note.endTick << ", note " << note.noteNumber << ", velocity "
         << note.velocity << " }";
}

namespace
{
// Ticks per quarter note for every fixture, so 480 in the cases below is an eighth note.
constexpr juce::uint16 division = 960;

struct NoteCase
{
    const char* name;
    std::vector<TrackBytes> tracks;
    std::vector<NoteEvent> expected;
};

// gtest prints a failing parameter with this, which gives the case's name.
std::ostream& operator<< (std::ostream& out, const NoteCase& noteCase) { return out << noteCase.name; }

// Builds a standard MIDI file from the track bytes and reads it back, passing
// createMatchingNoteOffs to the reader. A failed read is recorded without stopping the test, which
// then goes on with an empty file.
juce::MidiFile readFixture (const std::vector<TrackBytes>& tracks, bool createMatchingNoteOffs = true)
{
    juce::MidiFile file;
    EXPECT_TRUE (midi_fixtures::readMidiBytes (midi_fixtures::standardMidiFile (division, tracks), file,
                                               createMatchingNoteOffs));
    return file;
}

class CollectNoteEvents : public testing::TestWithParam<NoteCase>
{
};

TEST_P (CollectNoteEvents, MatchesAndSortsNotesAsTheFileSaysThem)
{
    const auto& noteCase = GetParam();
    EXPECT_EQ (collectNoteEvents (readFixture (noteCase.tracks)), noteCase.expected);
}

// Each case also runs on a file read without matched note-offs: the result must not depend on it.
TEST_P (CollectNoteEvents, DoesItsOwnMatching)
{
    const auto& noteCase = GetParam();
    EXPECT_EQ (collectNoteEvents (readFixture (noteCase.tracks, false)), noteCase.expected);
}

// The expected lists are sorted by start and, at one start, by key. A note-on whose note-off is
// missing, or on another channel, key or track, lasts one tick: on at 240 gives 240 to 241. A
// second strike of the same key ends the first: strikes at 0 and 240 give 0 to 240 and 240 to 960.
INSTANTIATE_TEST_SUITE_P (
    Notes, CollectNoteEvents,
    testing::Values (
        NoteCase { "note_off_ends_note",
                   { TrackBytes().noteOn (0, 1, 60, 100).noteOff (480, 1, 60).endOfTrack (480) },
                   { { 0, 480, 60, 100 } } },
        NoteCase { "velocity_zero_note_on_ends_note_and_is_not_collected",
                   { TrackBytes().noteOn (0, 1, 60, 100).noteOn (480, 1, 60, 0).endOfTrack (480) },
                   { { 0, 480, 60, 100 } } },
        NoteCase { "unmatched_note_on_lasts_one_tick",
                   { TrackBytes().noteOn (240, 1, 60, 100).endOfTrack (960) },
                   { { 240, 241, 60, 100 } } },
        NoteCase { "note_off_at_its_own_tick_lasts_one_tick",
                   { TrackBytes().noteOn (240, 1, 60, 100).noteOff (240, 1, 60).endOfTrack (960) },
                   { { 240, 241, 60, 100 } } },
        NoteCase { "double_strike_ends_first_note_at_second",
                   { TrackBytes().noteOn (0, 1, 60, 90).noteOn (240, 1, 60, 80).noteOff (960, 1, 60).endOfTrack (960) },
                   { { 0, 240, 60, 90 }, { 240, 960, 60, 80 } } },
        NoteCase { "note_off_on_another_channel_does_not_end_note",
                   { TrackBytes().noteOn (0, 1, 60, 100).noteOff (480, 2, 60).endOfTrack (960) },
                   { { 0, 1, 60, 100 } } },
        NoteCase { "note_off_of_another_note_does_not_end_note",
                   { TrackBytes().noteOn (0, 1, 60, 100).noteOff (480, 1, 61).endOfTrack (960) },
                   { { 0, 1, 60, 100 } } },
        NoteCase { "note_off_in_another_track_does_not_end_note",
                   { TrackBytes().noteOn (0, 1, 60, 100).endOfTrack (960),
                     TrackBytes().noteOff (480, 1, 60).endOfTrack (960) },
                   { { 0, 1, 60, 100 } } },
        NoteCase { "drum_channel_is_collected",
                   { TrackBytes().noteOn (0, 10, 36, 110).noteOff (120, 10, 36).endOfTrack (120) },
                   { { 0, 120, 36, 110 } } },
        NoteCase { "chord_comes_lowest_first",
                   { TrackBytes()
                         .noteOn (0, 1, 67, 100).noteOn (0, 1, 60, 100).noteOn (0, 1, 64, 100)
                         .noteOff (960, 1, 67).noteOff (960, 1, 60).noteOff (960, 1, 64).endOfTrack (960) },
                   { { 0, 960, 60, 100 }, { 0, 960, 64, 100 }, { 0, 960, 67, 100 } } },
        NoteCase { "tracks_and_channels_merge_in_time_order",
                   { TrackBytes().noteOn (960, 1, 48, 70).noteOff (1920, 1, 48).endOfTrack (1920),
                     TrackBytes().noteOn (0, 3, 72, 60).noteOff (480, 3, 72).noteOn (960, 3, 40, 50)
                                 .noteOff (1440, 3, 40).endOfTrack (1440) },
                   { { 0, 480, 72, 60 }, { 960, 1440, 40, 50 }, { 960, 1920, 48, 70 } } },
        NoteCase { "velocity_is_kept",
                   { TrackBytes().noteOn (0, 1, 60, 40).noteOn (0, 1, 62, 100).noteOn (0, 1, 64, 127)
                                 .noteOn (0, 1, 65, 1).noteOff (480, 1, 60).noteOff (480, 1, 62)
                                 .noteOff (480, 1, 64).noteOff (480, 1, 65).endOfTrack (480) },
                   { { 0, 480, 60, 40 }, { 0, 480, 62, 100 }, { 0, 480, 64, 127 }, { 0, 480, 65, 1 } } },
        NoteCase { "controllers_and_meta_events_are_not_notes",
                   { TrackBytes().trackName (0, "Piano").controller (0, 1, 64, 127).tempo (0, 500000)
                                 .endOfTrack (960) },
                   {} }),
    midi_fixtures::CaseName());

TEST (CollectNoteEvents, LeavesTheGivenFileUnchanged)
{
    // Read without matched note-offs, so every noteOffObject starts out null. The two strikes of
    // key 60 make two notes, and afterwards the event count and every link must still be as read.
    const auto file = readFixture ({ TrackBytes().noteOn (0, 1, 60, 100).noteOn (240, 1, 60, 100)
                                                 .noteOff (960, 1, 60).endOfTrack (960) },
                                   false);
    const auto& track = *file.getTrack (0);
    const auto eventsBefore = track.getNumEvents();

    EXPECT_EQ (collectNoteEvents (file).size(), 2u);

    EXPECT_EQ (track.getNumEvents(), eventsBefore);

    for (int index = 0; index < track.getNumEvents(); ++index)
        EXPECT_EQ (track.getEventPointer (index)->noteOffObject, nullptr) << "event " << index;
}
// The notes as JUCE's pairing gives them: each track copied and paired by updateMatchedPairs.
std::vector<NoteEvent> notesPairedByJuce (const juce::MidiFile& file)
{
    std::vector<NoteEvent> notes;

    for (int trackIndex = 0; trackIndex < file.getNumTracks(); ++trackIndex)
    {
        // A copy, because updateMatchedPairs changes the sequence it is called on and the file is
        // const.
        juce::MidiMessageSequence copy (*file.getTrack (trackIndex));
        copy.updateMatchedPairs();

        for (const auto* holder : copy)
        {
            const auto& message = holder->message;

            // By default isNoteOn is false for velocity 0, so those events only end notes.
            if (! message.isNoteOn())
                continue;

            const auto start = message.getTimeStamp();
            // Each note is at least one tick long: a note-on with no note-off, or with one at its
            // own tick, ends at start + 1, as in the table above.
            const auto end = holder->noteOffObject == nullptr ? start + 1.0
                                                               : std::max (start + 1.0, holder->noteOffObject->message.getTimeStamp());
            // Velocity bytes above 127 in the random files are clamped, so 200 becomes 127.
            notes.push_back ({ start, end, message.getNoteNumber(), juce::jlimit (1, 127, (int) message.getVelocity()) });
        }
    }

    return notes;
}

// Notes equal in start and key may come in any order; this one is total.
std::vector<NoteEvent> inFullOrder (std::vector<NoteEvent> notes)
{
    // Sorting by all four fields turns equal sets of notes into equal lists, whatever order each
    // side produced them in.
    std::sort (notes.begin(), notes.end(), [] (const NoteEvent& a, const NoteEvent& b)
               { return std::tie (a.startTick, a.noteNumber, a.endTick, a.velocity)
                        < std::tie (b.startTick, b.noteNumber, b.endTick, b.velocity); });
    return notes;
}

TEST (CollectNoteEvents, EqualsJucePairingOnRandomFiles)
{
    // A fixed seed, so every run sees the same 200 files.
    std::mt19937 random (20240627);

    for (int round = 0; round < 200; ++round)
    {
        // One to four tracks of up to 150 events each, written to bytes and read back twice.
        const auto bytes = midi_fixtures::bytesOf (random_midi::randomFile (random, random_midi::pick (random, 1, 4),
                                                                            random_midi::pick (random, 0, 150)));
        juce::MidiFile unpaired, paired;
        ASSERT_TRUE (midi_fixtures::readMidiBytes (bytes, unpaired, false));
        ASSERT_TRUE (midi_fixtures::readMidiBytes (bytes, paired, true));

        ASSERT_EQ (inFullOrder (collectNoteEvents (unpaired)), inFullOrder (notesPairedByJuce (unpaired)))
            << "round " << round;
        ASSERT_EQ (inFullOrder (collectNoteEvents (paired)), inFullOrder (notesPairedByJuce (paired)))
            << "round " << round;

        // What the analysis and the writers read: the notes of JUCE's reading with its pairing.
        addReaderNoteOffsWhereTheyMatter (unpaired);
        ASSERT_EQ (inFullOrder (collectNoteEvents (unpaired)), inFullOrder (notesPairedByJuce (paired)))
            << "round " << round;
    }
}
} // namespace
