/*
 * Tests the engine's MIDI file analysis by building Standard MIDI File bytes with the fixtures,
 * writing them to a scratch folder and comparing the returned MidiAnalysis with an expected record
 * through expectSameAnalysis. Failing inputs must give the default record with only an error
 * message set. Tempo and time signature take the last matching event in walk order, meaning track
 * by track and then by tick within a track. The key takes the first such event. Duration is the
 * latest tick converted with the final tempo.
 */
#include "AnalysisExpectations.h"
#include "MidiFixtures.h"
#include "RandomMidi.h"
#include "SpecialFiles.h"
#include "engine/ArrangementEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

using midi_fixtures::Bytes;
using midi_fixtures::ScratchFolder;
using midi_fixtures::TrackBytes;

namespace
{
// The analysis assumes 110 bpm when no tempo event is found, so one quarter note lasts 60 / 110 ≈
// 0.545 seconds.
constexpr auto defaultSecondsPerQuarterNote = 60.0 / 110.0;

// The scratch folder only has to last through this call, because the returned record holds values
// and not the file.
MidiAnalysis analyseBytes (const Bytes& bytes)
{
    const ScratchFolder scratch;
    return ArrangementEngine().analyseFile (scratch.write ("fixture.mid", bytes));
}

// The default of 960 ticks per quarter note matches the record's default, so tests that leave it
// alone see no change in that field.
MidiAnalysis analyseTracks (const std::vector<TrackBytes>& tracks, juce::uint16 division = 960)
{
    return analyseBytes (midi_fixtures::standardMidiFile (division, tracks));
}

// A track with one ordinary note, so that the analysis counts as valid.
TrackBytes oneNote (juce::uint32 end = 960)
{
    // Gives one note-on with velocity 100 on key 60 of channel 1 at tick 0, with its note-off and
    // the end of track at end; the default 960 is one quarter note.
    return TrackBytes().noteOn (0, 1, 60, 100).noteOff (end, 1, 60).endOfTrack (end);
}

// A default record is invalid, has no error message and holds the fallback values that the failure
// cases below expect to get back.
TEST (MidiAnalysisRecord, StartsWithTheDefaults)
{
    const MidiAnalysis analysis;
    EXPECT_FALSE (analysis.valid);
    EXPECT_EQ (analysis.numTracks, 0);
    EXPECT_EQ (analysis.numNotes, 0);
    EXPECT_EQ (analysis.ticksPerQuarterNote, 960);
    EXPECT_EQ (analysis.timeSignatureNumerator, 4);
    EXPECT_EQ (analysis.timeSignatureDenominator, 4);
    EXPECT_EQ (analysis.tempoBpm, 110.0);
    EXPECT_EQ (analysis.durationSeconds, 0.0);
    EXPECT_EQ (analysis.keyName, "Unknown");
    EXPECT_TRUE (analysis.errorMessage.isEmpty());
}

//==============================================================================
struct FailureCase
{
    // Printed by operator<< so that gtest names each instantiated case after it.
    const char* name;
    // Builds the input inside the test's scratch folder, so every case starts with a fresh path.
    std::function<juce::File (const ScratchFolder&)> makeInput;
    const char* expectedMessage;
};

std::ostream& operator<< (std::ostream& out, const FailureCase& failureCase) { return out << failureCase.name; }

// Used for paths that exist but cannot be opened as a regular file, and for paths that do not
// exist.
constexpr auto cannotOpen = "Could not open the selected MIDI file.";
// Used when the bytes were read but do not parse as a Standard MIDI File.
constexpr auto notReadable = "The selected file is not a readable Standard MIDI File.";

class AnalyseFileFailure : public testing::TestWithParam<FailureCase>
{
};

// Apart from the message, every field has to equal the default, so a failure must not leave
// partial results in the record.
TEST_P (AnalyseFileFailure, GivesDefaultRecordWithMessage)
{
    const ScratchFolder scratch;
    const auto analysis = ArrangementEngine().analyseFile (GetParam().makeInput (scratch));

    MidiAnalysis expected;
    expected.errorMessage = GetParam().expectedMessage;
    expectSameAnalysis (analysis, expected);
}

INSTANTIATE_TEST_SUITE_P (
    Inputs, AnalyseFileFailure,
    testing::Values (
        FailureCase { "missing_path", [] (const ScratchFolder& s) { return s.getFile ("absent.mid"); }, cannotOpen },
        FailureCase { "folder",
                      [] (const ScratchFolder& s)
                      {
                          // The directory is named like a MIDI file, so its extension alone does
                          // not settle the case.
                          const auto folder = s.getFile ("folder.mid");
                          folder.createDirectory();
                          return folder;
                      },
                      cannotOpen },
        FailureCase { "fifo", [] (const ScratchFolder& s) { return makeFifo (s.getFile ("pipe.mid")); }, cannotOpen },
        FailureCase { "link_to_a_device",
                      [] (const ScratchFolder& s) { return makeLink (s.getFile ("zero.mid"), juce::File ("/dev/zero")); },
                      cannotOpen },
        FailureCase { "empty_file", [] (const ScratchFolder& s) { return s.write ("empty.mid", {}); }, notReadable },
        FailureCase { "text_file",
                      [] (const ScratchFolder& s) { return s.write ("text.mid", { 'h', 'e', 'l', 'l', 'o', '\n' }); },
                      notReadable },
        FailureCase { "header_cut_short",
                      [] (const ScratchFolder& s) { return s.write ("short.mid", { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0 }); },
                      notReadable },
        FailureCase { "track_longer_than_file",
                      [] (const ScratchFolder& s)
                      {
                          // Builds a well-formed one-track file first, so the only fault is the
                          // missing tail.
                          auto bytes = midi_fixtures::standardMidiFile (960, { oneNote() });
                          // The track chunk header still declares its full length, but the file
                          // now ends three bytes before that length is reached.
                          bytes.resize (bytes.size() - 3);
                          return s.write ("truncated.mid", bytes);
                      },
                      notReadable }),
    midi_fixtures::CaseName());

// The analysis reads without JUCE's note pairing; the note-offs that pairing would insert lie at the
// times of existing note-ons and carry no tempo, metre or key, so the record is the same.
TEST (AnalyseFile, EqualsTheAnalysisOfTheFileReadWithJucePairing)
{
    // A fixed seed makes every round the same on each run, and the round number in the trace
    // pinpoints a failing file.
    std::mt19937 random (20240628);

    for (int round = 0; round < 100; ++round)
    {
        const auto bytes = midi_fixtures::bytesOf (random_midi::randomFile (random, random_midi::pick (random, 1, 4),
                                                                            random_midi::pick (random, 0, 150)));
        juce::MidiFile paired;
        // This reads the same bytes through JUCE with note pairing, giving the reference that the
        // engine's unpaired reading must match.
        ASSERT_TRUE (midi_fixtures::readMidiBytes (bytes, paired, true));

        SCOPED_TRACE ("round " + std::to_string (round));
        // The reference goes through analyseMidiFile on the already parsed file, so only the
        // reading step differs between the two sides.
        expectSameAnalysis (analyseBytes (bytes), analyseMidiFile (paired));
    }
}

//==============================================================================
TEST (AnalyseFile, FileWithOnlyMetaEventsReportsWhatItSays)
{
    // Worked numbers: tempo 500000 µs per quarter gives 120 bpm; numerator 3 with exponent 2 gives
    // 3/4; two sharps major gives D major; end of track 2880 at 480 ticks per quarter is 6
    // quarters × 0.5 s = 3.0 s.
    const auto analysis = analyseTracks ({ TrackBytes().trackName (0, "Conductor").tempo (0, 500000)
                                                       .timeSignature (0, 3, 2).keySignature (0, 2, false)
                                                       .endOfTrack (2880),
                                           TrackBytes().trackName (0, "Empty").endOfTrack (0) },
                                         480);

    // The track with only a name still counts, so numTracks is 2. Because there are no notes,
    // valid stays false while the meta values are still reported.
    MidiAnalysis expected;
    expected.numTracks = 2;
    expected.ticksPerQuarterNote = 480;
    expected.timeSignatureNumerator = 3;
    expected.tempoBpm = 120.0;
    expected.durationSeconds = 3.0;
    expected.keyName = "D major";
    expected.errorMessage = "The MIDI file contains no playable note events.";
    expectSameAnalysis (analysis, expected);
}

// A note-on with velocity 0 acts as a note-off, so it adds nothing to numNotes.
TEST (AnalyseFile, VelocityZeroNoteOnsAloneAreNoPlayableNotes)
{
    const auto analysis = analyseTracks ({ TrackBytes().noteOn (0, 1, 60, 0).endOfTrack (960) });

    EXPECT_FALSE (analysis.valid);
    EXPECT_EQ (analysis.numNotes, 0);
    EXPECT_EQ (analysis.errorMessage, "The MIDI file contains no playable note events.");
}

TEST (AnalyseFile, ValidFileCountsNotesOfAllTracks)
{
    // The third track has two note-ons with no note-offs. Both are counted, giving 1 + 2 = 3
    // notes, and a track holding only a tempo event still counts as a track.
    const auto analysis = analyseTracks ({ TrackBytes().tempo (0, 500000).endOfTrack (0),
                                           oneNote(),
                                           TrackBytes().noteOn (0, 10, 36, 100).noteOn (480, 10, 38, 100)
                                                       .endOfTrack (960) });

    EXPECT_TRUE (analysis.valid);
    EXPECT_TRUE (analysis.errorMessage.isEmpty());
    EXPECT_EQ (analysis.numTracks, 3);
    EXPECT_EQ (analysis.numNotes, 3);
    EXPECT_EQ (analysis.keyName, "Unknown");
}

// A symbolic link to a real MIDI file has to give the same record as the file itself, unlike the
// link to a device among the failure cases.
TEST (AnalyseFile, LinkToAMidiFileIsReadLikeTheFile)
{
    const ScratchFolder scratch;
    const auto file = scratch.write ("song.mid", midi_fixtures::standardMidiFile (960, { oneNote() }));
    const auto link = makeLink (scratch.getFile ("link.mid"), file);

    expectSameAnalysis (ArrangementEngine().analyseFile (link), ArrangementEngine().analyseFile (file));
    EXPECT_TRUE (ArrangementEngine().analyseFile (link).valid);
}

TEST (AnalyseFile, FormatZeroFileIsAnalysedLikeAnyOther)
{
    // The third argument writes a format 0 header. The note ends at tick 384, which is 384 / 96 =
    // 4 quarter notes at the default tempo.
    const auto analysis = analyseBytes (midi_fixtures::standardMidiFile (96, { oneNote (384) }, 0));

    EXPECT_TRUE (analysis.valid);
    EXPECT_EQ (analysis.numTracks, 1);
    EXPECT_EQ (analysis.ticksPerQuarterNote, 96);
    EXPECT_DOUBLE_EQ (analysis.durationSeconds, 4 * defaultSecondsPerQuarterNote);
}

//==============================================================================
struct DivisionCase
{
    const char* name;
    juce::uint16 divisionOnDisk;
    int expectedTicksPerQuarterNote;
};

std::ostream& operator<< (std::ostream& out, const DivisionCase& divisionCase) { return out << divisionCase.name; }

class TicksPerQuarterNote : public testing::TestWithParam<DivisionCase>
{
};

// One note lasting 3840 ticks, so the duration shows which division was used: at 480 ticks it is 8
// quarters × 60/110 s.
TEST_P (TicksPerQuarterNote, FollowsTheDivisionWord)
{
    const auto analysis = analyseTracks ({ TrackBytes().noteOn (0, 1, 60, 100).noteOff (3840, 1, 60).endOfTrack (3840) },
                                         GetParam().divisionOnDisk);

    EXPECT_EQ (analysis.ticksPerQuarterNote, GetParam().expectedTicksPerQuarterNote);
    EXPECT_DOUBLE_EQ (analysis.durationSeconds,
                      3840.0 / GetParam().expectedTicksPerQuarterNote * defaultSecondsPerQuarterNote);
}

// Positive division words are used as they are, up to 0x7fff. Words with the top bit set, which
// hold SMPTE timing, and a zero word fall back to 960 ticks per quarter.
INSTANTIATE_TEST_SUITE_P (Divisions, TicksPerQuarterNote,
                          testing::Values (DivisionCase { "ticks_480", 480, 480 },
                                           DivisionCase { "ticks_960", 960, 960 },
                                           DivisionCase { "largest_tick_count", 0x7fff, 0x7fff },
                                           DivisionCase { "smpte_25_fps_40_subframes", 0xe728, 960 },
                                           DivisionCase { "smpte_30_fps_80_subframes", 0xe250, 960 },
                                           DivisionCase { "top_bit_only", 0x8000, 960 },
                                           DivisionCase { "zero", 0, 960 }),
                          midi_fixtures::CaseName());

//==============================================================================
struct TempoCase
{
    const char* name;
    std::vector<TrackBytes> tracks;
    double expectedBpm;
    double expectedSeconds;
};

std::ostream& operator<< (std::ostream& out, const TempoCase& tempoCase) { return out << tempoCase.name; }

class TempoAndDuration : public testing::TestWithParam<TempoCase>
{
};

// Duration is the latest tick in quarter notes times the last tempo's seconds per quarter, not a
// sum over tempo segments: in last_of_one_track_wins, 4 × 0.666667 s. A zero tempo leaves the bpm
// as it was but makes the duration 0. A tempo event with fewer than three data bytes is skipped. A
// controller after the last note still moves the end to 3840.
TEST_P (TempoAndDuration, FollowTheWalkOrder)
{
    // Every case uses 960 ticks per quarter note, the default of analyseTracks.
    const auto analysis = analyseTracks (GetParam().tracks);

    EXPECT_DOUBLE_EQ (analysis.tempoBpm, GetParam().expectedBpm);
    EXPECT_DOUBLE_EQ (analysis.durationSeconds, GetParam().expectedSeconds);
}

// Every case ends at tick 3840 at 960 ticks per quarter note: four quarter notes.
INSTANTIATE_TEST_SUITE_P (
    Tempi, TempoAndDuration,
    testing::Values (
        TempoCase { "no_tempo_event", { oneNote (3840) }, 110.0, 2.1818181818181817 },
        TempoCase { "tempo_120", { TrackBytes().tempo (0, 500000).endOfTrack (0), oneNote (3840) }, 120.0, 2.0 },
        TempoCase { "last_of_one_track_wins",
                    { TrackBytes().tempo (0, 500000).tempo (1920, 666667).endOfTrack (1920), oneNote (3840) },
                    60.0 / 0.666667,
                    4 * 0.666667 },
        TempoCase { "later_track_wins_over_later_tick",
                    { TrackBytes().tempo (3000, 600000).endOfTrack (3000), oneNote (3840),
                      TrackBytes().tempo (0, 500000).endOfTrack (0) },
                    120.0,
                    2.0 },
        TempoCase { "zero_tempo_alone_keeps_bpm_and_zeroes_duration",
                    { TrackBytes().tempo (0, 0).endOfTrack (0), oneNote (3840) }, 110.0, 0.0 },
        TempoCase { "zero_tempo_last_keeps_previous_bpm",
                    { TrackBytes().tempo (0, 500000).tempo (960, 0).endOfTrack (960), oneNote (3840) }, 120.0, 0.0 },
        TempoCase { "zero_tempo_then_real_tempo",
                    { TrackBytes().tempo (0, 0).tempo (960, 500000).endOfTrack (960), oneNote (3840) }, 120.0, 2.0 },
        TempoCase { "tempo_event_without_its_three_bytes_is_passed_over",
                    { TrackBytes().tempo (0, 500000).meta (960, 0x51, { 0x07, 0xa1 }).endOfTrack (960), oneNote (3840) },
                    120.0,
                    2.0 },
        TempoCase { "controller_after_last_note_counts",
                    { TrackBytes().noteOn (0, 1, 60, 100).noteOff (960, 1, 60).controller (3840, 1, 64, 0)
                                  .endOfTrack (3840) },
                    110.0,
                    2.1818181818181817 }),
    midi_fixtures::CaseName());

TEST (Duration, EndOfTrackTwoBarsAfterTheLastNoteCounts)
{
    // The end-of-track event sits at 960 + 7680 = 8640 ticks, which is 9 quarter notes. This is
    // later than the last note-off, and it sets the duration.
    const auto analysis = analyseTracks ({ TrackBytes().noteOn (0, 1, 60, 100).noteOff (960, 1, 60)
                                                       .endOfTrack (960 + 2 * 3840) });

    EXPECT_DOUBLE_EQ (analysis.durationSeconds, 9 * defaultSecondsPerQuarterNote);
}

//==============================================================================
struct TimeSignatureCase
{
    const char* name;
    std::vector<TrackBytes> tracks;
    int expectedNumerator;
    int expectedDenominator;
};

std::ostream& operator<< (std::ostream& out, const TimeSignatureCase& metreCase) { return out << metreCase.name; }

class TimeSignature : public testing::TestWithParam<TimeSignatureCase>
{
};

// The denominator is 2 raised to the stored exponent, so 6 with exponent 3 gives 6/8. An event
// shorter than its payload, or one whose exponent would overflow an int, is skipped and the
// earlier value stays.
TEST_P (TimeSignature, LastInWalkOrderWins)
{
    const auto analysis = analyseTracks (GetParam().tracks);

    EXPECT_EQ (analysis.timeSignatureNumerator, GetParam().expectedNumerator);
    EXPECT_EQ (analysis.timeSignatureDenominator, GetParam().expectedDenominator);
}

INSTANTIATE_TEST_SUITE_P (
    Metres, TimeSignature,
    testing::Values (
        TimeSignatureCase { "none_gives_4_4", { oneNote() }, 4, 4 },
        TimeSignatureCase { "four_four_then_three_four",
                            { TrackBytes().timeSignature (0, 4, 2).timeSignature (1920, 3, 2).endOfTrack (1920), oneNote() },
                            3, 4 },
        TimeSignatureCase { "six_with_exponent_three", { TrackBytes().timeSignature (0, 6, 3).endOfTrack (0), oneNote() }, 6, 8 },
        TimeSignatureCase { "later_track_wins_over_later_tick",
                            { TrackBytes().timeSignature (1920, 5, 2).endOfTrack (1920), oneNote(),
                              TrackBytes().timeSignature (0, 7, 3).endOfTrack (0) },
                            7, 8 },
        TimeSignatureCase { "event_cut_short_is_passed_over",
                            { TrackBytes().timeSignature (0, 3, 2).meta (960, 0x58, { 5 }).endOfTrack (960), oneNote() },
                            3, 4 },
        TimeSignatureCase { "exponent_beyond_an_int_is_passed_over",
                            { TrackBytes().timeSignature (0, 3, 2).timeSignature (960, 5, 40).endOfTrack (960), oneNote() },
                            3, 4 }),
    midi_fixtures::CaseName());

//==============================================================================
struct KeyCase
{
    const char* name;
    std::vector<TrackBytes> tracks;
    const char* expectedKey;
};

std::ostream& operator<< (std::ostream& out, const KeyCase& keyCase) { return out << keyCase.name; }

class KeySignature : public testing::TestWithParam<KeyCase>
{
};

// The first key event in walk order wins, so an event in an earlier track beats one at an earlier
// tick in a later track. Counts beyond ±7 clamp to seven sharps or flats.
TEST_P (KeySignature, FirstInWalkOrderWins)
{
    EXPECT_EQ (analyseTracks (GetParam().tracks).keyName, juce::String (GetParam().expectedKey));
}

// Writes a raw key-signature meta event with any payload at tick 0, for payloads the typed fixture
// cannot express. In the cases the first byte is the signed count; the mode is read from the last
// byte and any nonzero value means minor, so { 0x02, 0x00, 0x05 } gives B minor, and an empty
// payload reads as C major.
TrackBytes keyEvent (const Bytes& payload) { return TrackBytes().meta (0, 0x59, payload).endOfTrack (0); }

INSTANTIATE_TEST_SUITE_P (
    Keys, KeySignature,
    testing::Values (
        KeyCase { "none_is_unknown", { oneNote() }, "Unknown" },
        KeyCase { "first_of_one_track", { TrackBytes().keySignature (0, 2, false).keySignature (960, -3, true).endOfTrack (960), oneNote() }, "D major" },
        KeyCase { "earlier_track_wins_over_earlier_tick",
                  { TrackBytes().keySignature (1920, -1, false).endOfTrack (1920), TrackBytes().keySignature (0, 4, false).endOfTrack (0), oneNote() },
                  "F major" },
        KeyCase { "no_sharps_minor", { TrackBytes().keySignature (0, 0, true).endOfTrack (0), oneNote() }, "A minor" },
        KeyCase { "nine_sharps_major_clamps", { TrackBytes().keySignature (0, 9, false).endOfTrack (0), oneNote() }, "C# major" },
        KeyCase { "nine_sharps_minor_clamps", { TrackBytes().keySignature (0, 9, true).endOfTrack (0), oneNote() }, "A# minor" },
        KeyCase { "nine_flats_major_clamps", { TrackBytes().keySignature (0, -9, false).endOfTrack (0), oneNote() }, "Cb major" },
        KeyCase { "nine_flats_minor_clamps", { TrackBytes().keySignature (0, -9, true).endOfTrack (0), oneNote() }, "Ab minor" },
        KeyCase { "mode_byte_above_one_is_minor", { keyEvent ({ 0x01, 0x05 }), oneNote() }, "E minor" },
        KeyCase { "short_event_is_major", { keyEvent ({ 0xfd }), oneNote() }, "Eb major" },
        KeyCase { "longer_payload_ending_nonzero_is_minor", { keyEvent ({ 0x02, 0x00, 0x05 }), oneNote() }, "B minor" },
        KeyCase { "longer_payload_ending_zero_is_major", { keyEvent ({ 0x02, 0x01, 0x00 }), oneNote() }, "D major" },
        KeyCase { "empty_event_reads_as_no_sharps", { keyEvent ({}), oneNote() }, "C major" },
        KeyCase { "empty_event_still_wins_as_first", { keyEvent ({}), TrackBytes().keySignature (0, 3, false).endOfTrack (0), oneNote() }, "C major" }),
    midi_fixtures::CaseName());

// Covers every legal count from -7 to 7 in both modes, 30 keys in all.
TEST (KeySignature, EveryCountNamesItsKey)
{
    // Ordered from seven flats to seven sharps, so index = count + 7; for example -7 gives 0,
    // which is Cb major or Ab minor.
    const char* const majors[] { "Cb major", "Gb major", "Db major", "Ab major", "Eb major", "Bb major", "F major", "C major",
                                 "G major", "D major", "A major", "E major", "B major", "F# major", "C# major" };
    const char* const minors[] { "Ab minor", "Eb minor", "Bb minor", "F minor", "C minor", "G minor", "D minor", "A minor",
                                 "E minor", "B minor", "F# minor", "C# minor", "G# minor", "D# minor", "A# minor" };

    for (int sharpsOrFlats = -7; sharpsOrFlats <= 7; ++sharpsOrFlats)
    {
        for (const auto minor : { false, true })
        {
            // The file is built in memory and passed to analyseMidiFile, which checks the naming
            // without any file reading.
            juce::MidiFile file;
            juce::MidiMessageSequence track;
            track.addEvent (juce::MidiMessage::keySignatureMetaEvent (sharpsOrFlats, minor));
            file.addTrack (track);

            const auto index = (size_t) (sharpsOrFlats + 7);
            EXPECT_EQ (analyseMidiFile (file).keyName, juce::String (minor ? minors[index] : majors[index]))
                << sharpsOrFlats << (minor ? " minor" : " major");
        }
    }
}
} // namespace
