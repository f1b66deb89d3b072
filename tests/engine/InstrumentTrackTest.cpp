/*
 * Tests buildInstrumentTrack, which turns a list of notes into a MIDI track for one instrument
 * part. The track starts with a track name and a program change at tick 0, followed by note-ons
 * and note-offs. Channel, program, key and velocity are each clamped, and the velocity is scaled
 * by the part and by the style. Results are read back as timestamped raw bytes and compared with
 * hand-written events or with a reference track built one message at a time and paired by JUCE.
 * The comparison covers event order and the note-on to note-off links.
 */
#include "engine/InstrumentTrack.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

namespace
{
struct Event
{
    double time;
    std::vector<int> bytes;

    // Events are equal only when both the timestamp and every raw byte match, so order and
    // contents are checked together.
    bool operator== (const Event& other) const { return std::tie (time, bytes) == std::tie (other.time, other.bytes); }
};

// Prints bytes in hex so that failed comparisons show status bytes in the usual form.
std::ostream& operator<< (std::ostream& out, const Event& event)
{
    out << "@" << event.time << ":";

    for (auto byte : event.bytes)
        out << " " << std::hex << byte << std::dec;

    return out;
}

std::vector<Event> eventsOf (const juce::MidiMessageSequence& track)
{
    std::vector<Event> events;

    for (const auto* holder : track)
    {
        const auto& message = holder->message;
        const auto* data = message.getRawData();
        events.push_back ({ message.getTimeStamp(), std::vector<int> (data, data + message.getRawDataSize()) });
    }

    return events;
}

std::vector<Event> noteEventsOf (const juce::MidiMessageSequence& track)
{
    auto events = eventsOf (track);
    // Every built track begins with these two events at tick 0, so the notes start at the third
    // event.
    events.erase (events.begin(), events.begin() + 2); // name and program change
    return events;
}

// Looks up the part in the table for the given style, so velocity scales include that style's
// changes; a missing name fails the test and returns a default part.
InstrumentPart partNamed (const juce::String& name, int style = 0)
{
    for (const auto& part : buildInstrumentTable (style))
        if (part.name == name)
            return part;

    ADD_FAILURE() << "no part " << name;
    return {};
}

// Fields are start tick, end tick, note number and velocity, in that order.
NoteEvent note (double start, double end, int number, int velocity = 100)
{
    return { start, end, number, velocity };
}

// For channels 1 to 16, the note-on status is 0x90 + channel - 1 = 0x8f + channel; the note-off
// uses 0x80 + channel - 1 and velocity 0.
Event on (double time, int channel, int key, int velocity) { return { time, { 0x8f + channel, key, velocity } }; }
Event off (double time, int channel, int key) { return { time, { 0x7f + channel, key, 0 } }; }

// What the track is when built the straightforward way: one addEvent per message, then JUCE's matching.
juce::MidiMessageSequence referenceTrack (const InstrumentPart& part, const std::vector<NoteEvent>& notes, int style)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::textMetaEvent (3, part.name), 0.0);

    const auto channel = juce::jlimit (1, 16, part.channel);
    track.addEvent (juce::MidiMessage::programChange (channel, juce::jlimit (0, 127, part.program)), 0.0);

    for (const auto& n : notes)
    {
        const auto key = juce::jlimit (24, 108, n.noteNumber + part.transpose);
        const auto velocity = juce::jlimit (24, 120, (int) std::lround ((double) n.velocity * part.velocityScale
                                                                        * styleVelocityFactor (style)));
        track.addEvent (juce::MidiMessage::noteOn (channel, key, (juce::uint8) velocity).withTimeStamp (n.startTick));
        track.addEvent (juce::MidiMessage::noteOff (channel, key).withTimeStamp (n.endTick));
    }

    // JUCE sorts the events and links each note-on to its note-off here; the built track has to
    // end up with the same links.
    track.updateMatchedPairs();
    return track;
}

std::vector<int> matchingNoteOffIndices (const juce::MidiMessageSequence& track)
{
    std::vector<int> indices;

    // Holds the index of each event's matching note-off, or -1 where JUCE finds none, so the links
    // can be compared as plain vectors.
    for (int i = 0; i < track.getNumEvents(); ++i)
        indices.push_back (track.getIndexOfMatchingKeyUp (i));

    return indices;
}
} // namespace

TEST (InstrumentTrack, EmptyListGivesNameAndProgramChangeAtTickZero)
{
    const auto track = buildInstrumentTrack (partNamed ("Viola"), {}, 0);

    // Viola is on channel 3 with program 41, so the program change status is 0xc2; the name event
    // is type 3 with length 5.
    const std::vector<Event> expected { { 0.0, { 0xff, 0x03, 5, 'V', 'i', 'o', 'l', 'a' } },
                                        { 0.0, { 0xc2, 41 } } };
    EXPECT_EQ (eventsOf (track), expected);
}

TEST (InstrumentTrack, ChannelAndProgramAreClamped)
{
    struct Case { int channel, program, expectedChannel, expectedProgram; };
    // Channels below 1 become 1 and those above 16 become 16; programs are held within 0–127, so
    // 300 becomes 127.
    const Case cases[] { { 0, -1, 1, 0 }, { -5, 0, 1, 0 }, { 17, 128, 16, 127 }, { 16, 127, 16, 127 }, { 9, 300, 9, 127 } };

    for (const auto& c : cases)
    {
        const InstrumentPart part { "X", 0, c.channel, c.program, 0, 1.0, 0 };
        const auto events = eventsOf (buildInstrumentTrack (part, { note (0, 10, 60) }, 0));

        ASSERT_EQ (events.size(), 4u);
        EXPECT_EQ (events[1], (Event { 0.0, { 0xbf + c.expectedChannel, c.expectedProgram } }));
        EXPECT_EQ (events[2], on (0, c.expectedChannel, 60, 100));
        EXPECT_EQ (events[3], off (10, c.expectedChannel, 60));
    }
}

TEST (InstrumentTrack, KeysAreTransposedAndClampedTo24Through108)
{
    struct Case { const char* instrument; int noteNumber; int key; };
    const Case cases[] { { "Contrabass", 0, 24 },   { "Contrabass", 30, 24 }, { "Contrabass", 48, 24 },
                         { "Contrabass", 49, 25 },  { "Cello", 72, 60 },      { "Violin I", 95, 107 },
                         { "Violin I", 96, 108 },   { "Flute", 127, 108 },    { "French Horns", 64, 59 } };

    for (const auto& c : cases)
    {
        const auto part = partNamed (c.instrument);
        const auto events = noteEventsOf (buildInstrumentTrack (part, { note (0, 10, c.noteNumber) }, 0));

        ASSERT_EQ (events.size(), 2u);
        EXPECT_EQ (events[0].bytes[1], c.key) << c.instrument << " " << c.noteNumber;
        EXPECT_EQ (events[1].bytes[1], c.key) << c.instrument << " " << c.noteNumber;
    }
}

TEST (InstrumentTrack, VelocitiesAreScaledRoundedHalfAwayAndClamped)
{
    struct Case { int style; const char* instrument; int velocity; int written; };
    // Worked values: French Horns at style 2 give 100 × 0.936 × 1.18 = 110.4, so 110; Violin I 30
    // × 0.95 = 28.5 rounds up to 29; Violin II 75 × 0.82 gives 61, because 0.82 as a double is
    // slightly below 0.82 and the product falls just under 61.5. Velocity 1 clamps to 24, and 120
    // × 0.95 × 1.18 clamps to 120.
    const Case cases[] {
        { 0, "Violin I", 100, 95 },     { 2, "French Horns", 100, 110 }, { 3, "Violin I", 100, 65 },
        { 5, "Flute", 40, 24 },         { 2, "Violin I", 120, 120 },     { 0, "Violin I", 30, 29 },
        { 0, "Violin II", 75, 61 },     { 0, "Violin I", 1, 24 },        { 1, "Trumpets", 127, 114 },
    };

    for (const auto& c : cases)
    {
        const auto events = noteEventsOf (buildInstrumentTrack (partNamed (c.instrument, c.style),
                                                                { note (0, 10, 60, c.velocity) }, c.style));
        ASSERT_EQ (events.size(), 2u);
        EXPECT_EQ (events[0].bytes[2], c.written) << c.instrument << " style " << c.style << " velocity " << c.velocity;
        // The note-off always carries velocity 0, whatever the note's velocity.
        EXPECT_EQ (events[1].bytes[2], 0);
    }
}

TEST (InstrumentTrack, NoteEndingWhereTheNextBeginsIsSwitchedOffFirst)
{
    const auto part = partNamed ("Viola");
    const auto events = noteEventsOf (buildInstrumentTrack (part, { note (0, 480, 60), note (480, 960, 62),
                                                                    note (960, 1440, 62) }, 0));
    // At an equal tick the note-off goes before the next note-on, so a repeated key at 960 is
    // released and then struck again. The velocity is 100 × 0.74 = 74.
    const std::vector<Event> expected { on (0, 3, 60, 74),   off (480, 3, 60), on (480, 3, 62, 74),
                                        off (960, 3, 62),    on (960, 3, 62, 74), off (1440, 3, 62) };
    EXPECT_EQ (events, expected);
}

TEST (InstrumentTrack, ChordNotesClampedToOneKeyAreSplitByAnInsertedNoteOff)
{
    const auto events = noteEventsOf (buildInstrumentTrack (partNamed ("Contrabass"),
                                                            { note (100, 500, 30), note (100, 700, 40) }, 0));
    // Keys 30 and 40 both clamp to 24 after the -24 transpose. The second note-on at tick 100 is
    // therefore preceded by a note-off at the same tick, and both original note-offs remain.
    const std::vector<Event> expected { on (100, 5, 24, 68), off (100, 5, 24), on (100, 5, 24, 68),
                                        off (500, 5, 24), off (700, 5, 24) };
    EXPECT_EQ (events, expected);
}

TEST (InstrumentTrack, OverlappingNotesOnOneKeyGetANoteOffAtTheSecondStart)
{
    const auto track = buildInstrumentTrack (partNamed ("Viola"), { note (0, 1000, 60), note (400, 600, 60) }, 0);
    const std::vector<Event> expected { on (0, 3, 60, 74), off (400, 3, 60), on (400, 3, 60, 74),
                                        off (600, 3, 60), off (1000, 3, 60) };
    EXPECT_EQ (noteEventsOf (track), expected);
    // Including the name and program change, index 2 is the note-on at 0, paired with the inserted
    // note-off at index 3. Index 4 is the note-on at 400, paired with the note-off at 600. The
    // note-off at 1000 is left unmatched.
    EXPECT_EQ (track.getIndexOfMatchingKeyUp (2), 3);
    EXPECT_EQ (track.getIndexOfMatchingKeyUp (4), 5);
}

TEST (InstrumentTrack, LowSynthSharesChannelOneWithViolinI)
{
    const auto events = eventsOf (buildInstrumentTrack (partNamed ("Low Synth"), { note (0, 10, 60) }, 0));
    ASSERT_EQ (events.size(), 4u);
    EXPECT_EQ (events[1], (Event { 0.0, { 0xc0, 38 } }));
    // Low Synth transposes by -24 (60 becomes 36) and scales velocity by 0.48, so 100 becomes 48.
    EXPECT_EQ (events[2], on (0, 1, 36, 48));
    EXPECT_EQ (events[3], off (10, 1, 36));
}

TEST (InstrumentTrack, TrackNameGoesAfterEventsAlreadyAtTickZero)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::programChange (1, 5), 0.0);
    track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90).withTimeStamp (10.0));
    // The name is inserted after events that already sit at tick 0 and before later events, so it
    // lands between the program change and the note.
    addTrackName (track, "Tuba");

    const std::vector<Event> expected { { 0.0, { 0xc0, 5 } }, { 0.0, { 0xff, 0x03, 4, 'T', 'u', 'b', 'a' } },
                                        { 10.0, { 0x90, 60, 90 } } };
    EXPECT_EQ (eventsOf (track), expected);
}

// The track is built in time order with its own pairing; it must equal what one addEvent per message
// followed by JUCE's updateMatchedPairs gives: same events, same order, same links.
TEST (InstrumentTrack, EqualsTheStraightforwardJucePathOnRandomLists)
{
    // A fixed seed makes a failing round reproducible from the round number in the message.
    std::mt19937 random (20240611);

    for (int round = 0; round < 400; ++round)
    {
        // Channel, key and style ranges reach past the clamp limits and past the defined styles,
        // so clamping is exercised on every side.
        std::uniform_int_distribution<int> count (0, 60), tick (0, 40), length (0, 25), key (20, 110),
            velocity (1, 127), channel (0, 17), transpose (-30, 30), style (-1, 6);
        // The velocity scale falls between 0.31 and 1.57, so velocities both below the floor and
        // above the ceiling occur.
        const InstrumentPart part { "Random", 0, channel (random), 40, transpose (random),
                                    0.3 + velocity (random) / 100.0, 0 };
        const auto chosenStyle = style (random);

        std::vector<NoteEvent> notes;
        const auto numNotes = count (random);

        for (int i = 0; i < numNotes; ++i)
        {
            const auto start = (double) tick (random);
            notes.push_back (note (start, start + length (random), key (random), velocity (random)));
        }

        if (round % 2 == 0) // the writers' lists come sorted; the function takes any order
            std::sort (notes.begin(), notes.end(), [] (const NoteEvent& a, const NoteEvent& b)
                       { return a.startTick < b.startTick; });

        const auto built = buildInstrumentTrack (part, notes, chosenStyle);
        const auto reference = referenceTrack (part, notes, chosenStyle);

        // Events are compared first, so a link mismatch is only reported when the events
        // themselves agree.
        ASSERT_EQ (eventsOf (built), eventsOf (reference)) << "round " << round;
        ASSERT_EQ (matchingNoteOffIndices (built), matchingNoteOffIndices (reference)) << "round " << round;

        const juce::MidiMessageSequence copied (built); // what MidiFile::addTrack keeps
        ASSERT_EQ (matchingNoteOffIndices (copied), matchingNoteOffIndices (reference)) << "round " << round;
    }
}
