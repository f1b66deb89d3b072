// What a DAW reads from the written arrangement files.

#include "WriterFixtures.h"

#include "engine/ArrangementEngine.h"
#include "engine/ArrangementTracks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace writer_fixtures;

namespace
{
// One row of the expected orchestra: section index, 1-based MIDI channel, program number,
// semitones added to each source key, and the voice list it plays.
struct Instrument
{
    const char* name;
    int section, channel, program, transpose;
    char list; // 'u' upper, 'i' inner, 'l' low, 'p' pulse
};

const std::vector<Instrument> orchestra {
    { "Violin I", 0, 1, 40, 12, 'u' },      { "Violin II", 0, 2, 40, 7, 'i' },   { "Viola", 0, 3, 41, 0, 'i' },
    { "Cello", 0, 4, 42, -12, 'l' },        { "Contrabass", 0, 5, 43, -24, 'l' }, { "French Horns", 1, 6, 60, -5, 'i' },
    { "Trumpets", 1, 7, 56, 0, 'u' },       { "Trombones", 1, 8, 57, -12, 'i' }, { "Tuba", 1, 9, 58, -24, 'l' },
    { "Flute", 2, 11, 73, 12, 'u' },        { "Oboe", 2, 12, 68, 0, 'i' },       { "Clarinet", 2, 13, 71, -5, 'i' },
    { "Bassoon", 2, 14, 70, -12, 'l' },     { "Choir Aahs", 3, 15, 52, 0, 'i' }, { "Timpani", 4, 16, 47, -24, 'l' },
    { "Cinematic Percussion", 4, 10, 0, 0, 'p' }, { "Low Synth", 5, 1, 38, -24, 'l' },
};

// Style 5 drops sections 3 and 5, here Choir Aahs and Low Synth; every other style value, -1
// included, plays every row.
bool playedIn (const Instrument& instrument, int style)
{
    return style != 5 || (instrument.section != 3 && instrument.section != 5);
}

// Names of the rows that pass isIncluded, in table order, appended after the given leading names
// such as the conductor's.
std::vector<juce::String> namesOf (const std::function<bool (const Instrument&)>& isIncluded,
                                   std::vector<juce::String> names = {})
{
    for (const auto& instrument : orchestra)
        if (isIncluded (instrument))
            names.push_back (instrument.name);

    return names;
}

// Six source notes in sorted order, chosen so that each voice list differs from the others:
// upper {0, 2, 3, 4, 5}, inner {0, 2, 3, 5}, low {0, 1, 2, 4}.
const std::vector<SourceNote> sketch { { 0, 240, 48 },    { 0, 240, 59 },    { 480, 720, 60 },
                                       { 480, 720, 72 },  { 960, 1200, 57 }, { 1440, 1680, 61 } };

// Positions into sketch for each voice list; 'l' and any other letter take the low list, though
// pulse rows never get here because expectInstrumentTrack skips them.
std::vector<int> positionsOf (char list)
{
    switch (list)
    {
        case 'u': return { 0, 2, 3, 4, 5 };
        case 'i': return { 0, 2, 3, 5 };
        default:  return { 0, 1, 2, 4 };
    }
}

struct TickAndKey
{
    std::int64_t tick;
    int key;
    bool operator== (const TickAndKey& other) const { return tick == other.tick && key == other.key; }
};

std::ostream& operator<< (std::ostream& out, const TickAndKey& value) { return out << value.key << "@" << value.tick; }

// For each listed position, the source note's start tick and its key moved by transpose and held
// to 24..108. Contrabass (-24) at position 1 gives 59 - 24 = 35; at position 0 it gives 48 - 24 =
// 24, right at the floor.
std::vector<TickAndKey> expectedNoteOns (const std::vector<SourceNote>& notes, const std::vector<int>& positions,
                                         int transpose)
{
    std::vector<TickAndKey> result;

    for (auto position : positions)
        result.push_back ({ notes[(size_t) position].startTick,
                            juce::jlimit (24, 108, notes[(size_t) position].noteNumber + transpose) });

    return result;
}

// The key is the second raw byte of each note-on the track reports.
std::vector<TickAndKey> noteOnsOf (const RawTrack& track)
{
    std::vector<TickAndKey> result;

    for (const auto& event : track.noteOns())
        result.push_back ({ event.tick, event.bytes[1] });

    return result;
}

// Expected bytes of the full arrangement's first track: a track name, a tempo, a time signature
// and the end of track, each at delta 0; the length byte after FF 03 must equal the name's
// character count.
std::vector<std::uint8_t> conductorChunk()
{
    std::vector<std::uint8_t> bytes { 0x00, 0xff, 0x03, 23 };

    for (const char c : std::string ("VelmarisAudio Conductor"))
        bytes.push_back ((std::uint8_t) c);

    for (const int byte : { 0x00, 0xff, 0x51, 0x03, 0x08, 0x52, 0xae,
                            0x00, 0xff, 0x58, 0x04, 0x04, 0x02, 0x01, 0x60,
                            0x00, 0xff, 0x2f, 0x00 })
        bytes.push_back ((std::uint8_t) byte);

    return bytes;
}

// A source with its own tempo, meter and key, none of which may reach the output.
juce::File writeSketchWithTempoAndKey (const juce::File& destination)
{
    // A meta-only first track in 3/4 (denominator exponent 2) with two sharps in major, ending at
    // tick 0.
    midi_fixtures::TrackBytes meta;
    meta.tempo (0, 500000).timeSignature (0, 3, 2).keySignature (0, 2, false).endOfTrack (0);

    // JUCE writes the note track at 480 ticks per quarter note. With one track added, everything
    // after its 14-byte header (MThd, the length and six data bytes) is that track's MTrk chunk.
    juce::MidiFile notes;
    notes.setTicksPerQuarterNote (480);
    notes.addTrack (trackOf (sketch));
    const auto noteTrack = midi_fixtures::bytesOf (notes);

    // The header says 480 ticks and one track; byte 11 is the low byte of the big-endian track
    // count in bytes 10 and 11.
    auto file = midi_fixtures::standardMidiFile (480, { meta });
    file[11] = 2; // two tracks: splice in the note track's chunk
    file.insert (file.end(), noteTrack.begin() + 14, noteTrack.end());
    // EXPECT rather than ASSERT, because gtest's ASSERT only works in functions returning void,
    // and this one returns a File.
    EXPECT_TRUE (destination.replaceWithData (file.data(), file.size()));
    return destination;
}

// Every sketch note is played at velocity 100; the style scales it through its table and its factor.
int expectedVelocity (const Instrument& instrument, int style)
{
    // Looks the instrument up by name in the style's table; the product is rounded, then held to
    // 24..120.
    for (const auto& part : buildInstrumentTable (style))
        if (part.name == instrument.name)
            return juce::jlimit (24, 120, (int) std::lround (100.0 * part.velocityScale * styleVelocityFactor (style)));

    // Records the failure but returns 0 so that the caller's checks still run.
    ADD_FAILURE() << instrument.name << " is not in the table of style " << style;
    return 0;
}

void expectInstrumentTrack (const RawTrack& track, const Instrument& instrument, int style)
{
    SCOPED_TRACE (instrument.name);
    // At least a name and one more event, so events[1] can be read.
    ASSERT_GE (track.events.size(), 2u);
    EXPECT_TRUE (track.events[0].isMeta (3));
    EXPECT_EQ (track.events[0].tick, 0);

    if (instrument.list == 'p')
    {
        EXPECT_TRUE (track.events[1].isNoteOn()) << "the pulse has no program change";
    }
    else
    {
        // A program change is 0xc0 plus the channel less 1, written here as 0xbf + channel: Cello
        // on channel 4 gives 0xc3 with program 42.
        EXPECT_EQ (track.events[1].bytes, bytesOf ({ 0xbf + instrument.channel, instrument.program }));
        EXPECT_EQ (noteOnsOf (track), expectedNoteOns (sketch, positionsOf (instrument.list), instrument.transpose));

        for (const auto& noteOn : track.noteOns())
            EXPECT_EQ (noteOn.bytes[2], expectedVelocity (instrument, style));
    }

    // Every channel message, note or controller, must sit on the instrument's own channel.
    for (const auto& event : track.events)
    {
        if (event.isChannelMessage())
        {
            EXPECT_EQ (event.channel(), instrument.channel);
        }
    }
}

void expectInstrumentTracks (const RawMidiFile& file, int style)
{
    // Only rows whose named track is in the file are checked; the callers check which names appear
    // through trackNames.
    for (const auto& instrument : orchestra)
        if (const auto* track = file.trackNamed (instrument.name); track != nullptr)
            expectInstrumentTrack (*track, instrument, style);
}

// Starts at firstTrack: 1 for the full arrangement, whose track 0 is the conductor carrying tempo
// and meter, and 0 for section files.
void expectNoSourceMeta (const RawMidiFile& file, size_t firstTrack)
{
    for (size_t i = firstTrack; i < file.tracks.size(); ++i)
        for (const auto& event : file.tracks[i].events)
            ASSERT_FALSE (event.isMeta (0x51) || event.isMeta (0x58) || event.isMeta (0x59))
                << "track " << i << " carries a tempo, meter or key";
}

// The parameter is the style number; each test gets a fresh scratch folder and engine, and
// scratch, declared first, is destroyed after the engine.
class WriterContent : public ::testing::TestWithParam<int>
{
protected:
    midi_fixtures::ScratchFolder scratch;
    ArrangementEngine engine;
    // A sentinel: on success the writers must leave error as it was.
    juce::String error { "untouched" };
};
} // namespace

TEST_P (WriterContent, FullArrangementHoldsConductorThenEveryInstrumentInTableOrder)
{
    const auto style = GetParam();
    const auto source = writeSketchWithTempoAndKey (scratch.getFile ("sketch.mid"));
    const auto destination = scratch.getFile ("full.mid");

    // Empty switches turn every section on, so the style alone decides the instruments.
    ASSERT_TRUE (engine.writeFullArrangement (source, destination, style, {}, error));
    EXPECT_EQ (error, "untouched");

    const auto expectedNames = namesOf ([style] (const Instrument& instrument) { return playedIn (instrument, style); },
                                        { "VelmarisAudio Conductor" });

    const auto written = readRaw (destination);
    // Division 480 is the source's own, and the track count includes the conductor.
    EXPECT_EQ (written.header, headerBytes ((int) expectedNames.size(), 480));
    EXPECT_EQ (written.trackNames(), expectedNames);
    ASSERT_FALSE (written.tracks.empty());
    EXPECT_EQ (written.tracks[0].chunk, conductorChunk());
    expectNoSourceMeta (written, 1);

    expectInstrumentTracks (written, style);

    // Reading the file back with JUCE confirms that JUCE accepts it with the same track count and
    // time format.
    juce::MidiFile readBack;
    juce::FileInputStream stream (destination);
    ASSERT_TRUE (readBack.readFrom (stream));
    EXPECT_EQ (readBack.getNumTracks(), (int) expectedNames.size());
    EXPECT_EQ (readBack.getTimeFormat(), 480);
}

TEST_P (WriterContent, SectionFilesHoldTheirInstrumentsAndNoConductor)
{
    const auto style = GetParam();
    const auto source = writeSketchWithTempoAndKey (scratch.getFile ("sketch.mid"));
    const auto folder = scratch.getFile ("sections");

    ASSERT_TRUE (engine.writeSectionFiles (source, folder, style, {}, error));
    EXPECT_EQ (error, "untouched");

    // Six sections, 0 to 5; a file must exist exactly when its section has an instrument the style
    // plays.
    for (int section = 0; section < 6; ++section)
    {
        const auto file = folder.getChildFile (sectionFileName (section));
        const auto expectedNames = namesOf ([style, section] (const Instrument& instrument)
                                            { return instrument.section == section && playedIn (instrument, style); });

        SCOPED_TRACE (sectionFileName (section));
        ASSERT_EQ (file.existsAsFile(), ! expectedNames.empty());

        if (expectedNames.empty())
            continue;

        const auto written = readRaw (file);
        EXPECT_EQ (written.header, headerBytes ((int) expectedNames.size(), 480));
        EXPECT_EQ (written.trackNames(), expectedNames);
        expectNoSourceMeta (written, 0);

        expectInstrumentTracks (written, style);
    }

    // Style 5 drops sections 3 and 5, leaving four files; the other styles write all six and
    // nothing else.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), style == 5 ? 4 : 6);
}

// Styles 0 to 6 and -1; playedIn treats -1 and 6 like every style other than 5.
INSTANTIATE_TEST_SUITE_P (Styles, WriterContent, ::testing::Values (0, 1, 2, 3, 4, 5, 6, -1));

// A section is left out only where its index maps to false; other indices change nothing.
TEST (WriterSections, SwitchesChooseTheInstrumentsOfBothWriters)
{
    midi_fixtures::ScratchFolder scratch;
    const auto source = writeSource (scratch.getFile ("s.mid"), sketch);
    // Indices -1 and 6 lie outside sections 0..5, and {0, true} matches the default, so only
    // sections 1 and 3 end up off.
    const SectionSwitches switches { { -1, false }, { 0, true }, { 1, false }, { 3, false }, { 6, false } };
    const auto isSwitchedOn = [] (int section) { return section != 1 && section != 3; };

    ArrangementEngine engine;
    juce::String error;
    // Style 0 plays every section, so the switches alone decide.
    ASSERT_TRUE (engine.writeFullArrangement (source, scratch.getFile ("full.mid"), 0, switches, error));
    ASSERT_TRUE (engine.writeSectionFiles (source, scratch.getFile ("out"), 0, switches, error));

    EXPECT_EQ (readRaw (scratch.getFile ("full.mid")).trackNames(),
               namesOf ([&] (const Instrument& instrument) { return isSwitchedOn (instrument.section); },
                        { "VelmarisAudio Conductor" }));

    for (int section = 0; section < 6; ++section)
        EXPECT_EQ (scratch.getFile ("out").getChildFile (sectionFileName (section)).existsAsFile(), isSwitchedOn (section))
            << sectionFileName (section);
}

TEST (WriterPulse, NoteAndVelocityFollowTheStyle)
{
    struct Case { int style, note, velocity; };
    // Only style 3 moves the pulse to key 35; velocities vary by style, with 3, 4, 6 and -1
    // matching style 0's 88.
    const Case cases[] { { 0, 36, 88 }, { 1, 36, 112 }, { 2, 36, 120 }, { 3, 35, 88 },
                         { 4, 36, 88 }, { 5, 36, 72 },  { 6, 36, 88 },  { -1, 36, 88 } };

    midi_fixtures::ScratchFolder scratch;
    // One short note, ending long before the first bar is over, gives a single hit.
    const auto source = writeSource (scratch.getFile ("s.mid"), { { 0, 100, 50 } });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        juce::String error;
        const auto destination = scratch.getFile ("full" + juce::String (c.style) + ".mid");
        ASSERT_TRUE (ArrangementEngine().writeFullArrangement (source, destination, c.style, {}, error));

        const auto written = readRaw (destination);
        const auto* pulse = written.trackNamed ("Cinematic Percussion");
        ASSERT_NE (pulse, nullptr);
        ASSERT_EQ (pulse->events.size(), 3u); // name, one hit
        // A note-on on channel 10 (0x99), then a note-off of the same key with velocity 0.
        EXPECT_EQ (pulse->events[1].bytes, bytesOf ({ 0x99, c.note, c.velocity }));
        EXPECT_EQ (pulse->events[2].bytes, bytesOf ({ 0x89, c.note, 0 }));
    }
}

TEST (WriterPulse, HitsEveryBarUpToAndIncludingTheLatestEnd)
{
    // hitLength in the table is a quarter of the ticks per quarter note, rounded down and never
    // below 1: 960 gives 240, 3 gives 1, 8 gives 2.
    struct Case { int ticksPerQuarterNote; double end; int hits; int hitLength; };
    // A hit falls on every 4-quarter-note bar start up to end, end included: bars of 3840 at 960
    // ticks give hits at 0, 3840 and 7680 for end 7680, but only two for 7679; end 0 still gets
    // the hit at 0.
    const Case cases[] { { 960, 7680, 3, 240 }, { 960, 7679, 2, 240 }, { 960, 1, 1, 240 }, { 960, 0, 1, 240 },
                         { 1, 4, 2, 1 },        { 2, 9, 2, 1 },        { 3, 12, 2, 1 },    { 4, 100, 7, 1 },
                         { 5, 19, 1, 1 },       { 6, 24, 2, 1 },       { 7, 28, 2, 1 },    { 8, 64, 3, 2 },
                         { 480, 1920, 2, 120 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "tpq " << c.ticksPerQuarterNote << " end " << c.end);
        const auto track = buildPulseTrack (0, c.ticksPerQuarterNote, c.end);
        // One track-name event, then a note-on and a note-off for each hit.
        ASSERT_EQ (track.getNumEvents(), 1 + 2 * c.hits);
        EXPECT_TRUE (track.getEventPointer (0)->message.isTrackNameEvent());

        for (int hit = 0; hit < c.hits; ++hit)
        {
            const auto& noteOn = track.getEventPointer (1 + 2 * hit)->message;
            const auto& noteOff = track.getEventPointer (2 + 2 * hit)->message;
            const auto barStart = 4.0 * c.ticksPerQuarterNote * hit;
            EXPECT_TRUE (noteOn.isNoteOn());
            EXPECT_EQ (noteOn.getTimeStamp(), barStart);
            EXPECT_TRUE (noteOff.isNoteOff());
            EXPECT_EQ (noteOff.getTimeStamp(), barStart + c.hitLength);
        }
    }
}

TEST (WriterPulse, PercussionFileRunsToTheLatestNoteOfTheWholeSource)
{
    midi_fixtures::ScratchFolder scratch;
    // The latest note (80, at an odd position) is in no list that Timpani plays; it ends at 2 bars.
    const auto source = writeSource (scratch.getFile ("s.mid"), { { 0, 100, 40 }, { 10, 7680, 80 }, { 20, 50, 41 } });
    juce::String error;
    // Only section 4 stays on, so Percussion.mid holds Timpani and the pulse; the latest end still
    // counts even though neither track plays that note.
    const SectionSwitches onlyPercussion { { 0, false }, { 1, false }, { 2, false }, { 3, false }, { 5, false } };
    ASSERT_TRUE (ArrangementEngine().writeSectionFiles (source, scratch.getFile ("out"), 0, onlyPercussion, error));

    const auto written = readRaw (scratch.getFile ("out").getChildFile ("Percussion.mid"));
    ASSERT_EQ (written.trackNames(), (std::vector<juce::String> { "Timpani", "Cinematic Percussion" }));

    std::vector<std::int64_t> hitTicks;

    for (const auto& event : written.tracks[1].noteOns())
        hitTicks.push_back (event.tick);

    // Hits 3840 apart and a 240-tick hit length are what 960 ticks per quarter note give, so the
    // end at 7680 yields three hits and a last note-off at 7920.
    EXPECT_EQ (hitTicks, (std::vector<std::int64_t> { 0, 3840, 7680 }));
    EXPECT_EQ (written.tracks[1].events.back().tick, 7680 + 240);
    // Timpani (-24) plays the notes at ticks 0 and 20, keys 40 and 41; both fall below the floor
    // (16 and 17) and are held at 24.
    EXPECT_EQ (noteOnsOf (written.tracks[0]), (std::vector<TickAndKey> { { 0, 24 }, { 20, 24 } }));
}

TEST (WriterVoices, ListsFollowPositionAndPitchRules)
{
    std::vector<NoteEvent> notes;

    for (const auto& note : sketch)
        notes.push_back ({ (double) note.startTick, (double) note.endTick, note.noteNumber, 100 });

    const auto numbersOf = [] (const std::vector<NoteEvent>& list)
    {
        std::vector<int> numbers;

        for (const auto& note : list)
            numbers.push_back (note.noteNumber);

        return numbers;
    };

    // copyInner is the rule for an empty low list, which this sketch does not produce.
    const auto voices = splitIntoVoiceLists (notes, EmptyLowListRule::copyInner);
    EXPECT_EQ (numbersOf (voices.upper), (std::vector<int> { 48, 60, 72, 57, 61 })); // 59 at position 1 left out
    EXPECT_EQ (numbersOf (voices.inner), (std::vector<int> { 48, 60, 72, 61 }));
    EXPECT_EQ (numbersOf (voices.low), (std::vector<int> { 48, 59, 60, 57 }));      // 60 in both, 61 never
}

TEST (WriterVoices, AllNotesAbove60GiveDifferentLowListsInSectionFilesAndFullArrangement)
{
    midi_fixtures::ScratchFolder scratch;
    // Every note is above 60, and the two writers then give Cello different notes.
    const auto source = writeSource (scratch.getFile ("s.mid"), { { 0, 400, 62 }, { 480, 880, 64 },
                                                                  { 960, 1360, 65 }, { 1440, 1840, 67 } });
    ArrangementEngine engine;
    juce::String error;
    ASSERT_TRUE (engine.writeSectionFiles (source, scratch.getFile ("out"), 0, {}, error));
    ASSERT_TRUE (engine.writeFullArrangement (source, scratch.getFile ("full.mid"), 0, {}, error));

    // Cello transposes by -12, so 62, 65 and 67 become 50, 53 and 55.
    const auto sections = readRaw (scratch.getFile ("out").getChildFile ("Strings.mid"));
    const auto full = readRaw (scratch.getFile ("full.mid"));

    // Cello: the inner list (positions 0, 2, 3) in the section file, the even positions (0, 2) in the full file.
    EXPECT_EQ (noteOnsOf (*sections.trackNamed ("Cello")), (std::vector<TickAndKey> { { 0, 50 }, { 960, 53 }, { 1440, 55 } }));
    EXPECT_EQ (noteOnsOf (*full.trackNamed ("Cello")), (std::vector<TickAndKey> { { 0, 50 }, { 960, 53 } }));
}

TEST (WriterOrder, NoteOffComesBeforeTheNextNoteOnAtOneTick)
{
    midi_fixtures::ScratchFolder scratch;
    const auto source = writeSource (scratch.getFile ("s.mid"), { { 0, 480, 64 }, { 480, 960, 64 } });
    juce::String error;
    ASSERT_TRUE (ArrangementEngine().writeFullArrangement (source, scratch.getFile ("full.mid"), 0, {}, error));

    const auto written = readRaw (scratch.getFile ("full.mid"));
    const auto* violin = written.trackNamed ("Violin I");
    ASSERT_NE (violin, nullptr);

    const auto notes = violin->notes();
    ASSERT_EQ (notes.size(), 4u);
    EXPECT_EQ (notes[0].tick, 0);
    // Velocity 95 is what style 0 gives Violin I; the note-offs carry velocity 0.
    EXPECT_EQ (notes[0].bytes, bytesOf ({ 0x90, 76, 95 }));
    EXPECT_EQ (notes[1].tick, 480);
    // Same tick as the next note-on but earlier in the track, as the test name requires.
    EXPECT_EQ (notes[1].bytes, bytesOf ({ 0x80, 76, 0 }));
    EXPECT_EQ (notes[2].tick, 480);
    EXPECT_EQ (notes[2].bytes, bytesOf ({ 0x90, 76, 95 }));
    EXPECT_EQ (notes[3].tick, 960);
}

TEST (WriterOrder, ChordClampedToOneKeyOnContrabassIsWrittenOnOffOn)
{
    midi_fixtures::ScratchFolder scratch;
    // Keys 30 and 40 start together; Contrabass's -24 gives 6 and 16, both held to 24, so one key
    // is struck twice at tick 100.
    const auto source = writeSource (scratch.getFile ("s.mid"), { { 100, 500, 30 }, { 100, 700, 40 } });
    juce::String error;
    ASSERT_TRUE (ArrangementEngine().writeSectionFiles (source, scratch.getFile ("out"), 0, {}, error));

    const auto written = readRaw (scratch.getFile ("out").getChildFile ("Strings.mid"));
    const auto* contrabass = written.trackNamed ("Contrabass");
    ASSERT_NE (contrabass, nullptr);

    const auto notes = contrabass->notes();
    // The second strike is preceded by a note-off at the same tick, then one note-off follows at
    // each source end, 500 and 700; channel 5 gives 0x94 and 0x84.
    const std::vector<std::pair<std::int64_t, std::vector<std::uint8_t>>> expected {
        { 100, bytesOf ({ 0x94, 24, 68 }) }, { 100, bytesOf ({ 0x84, 24, 0 }) }, { 100, bytesOf ({ 0x94, 24, 68 }) },
        { 500, bytesOf ({ 0x84, 24, 0 }) },  { 700, bytesOf ({ 0x84, 24, 0 }) },
    };
    ASSERT_EQ (notes.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (notes[i].tick, expected[i].first) << i;
        EXPECT_EQ (notes[i].bytes, expected[i].second) << i;
    }
}

TEST (WriterTiming, SmpteOrZeroDivisionGives960AndKeepsTheTicks)
{
    // A division word with its top bit set, which the Standard MIDI File format reads as SMPTE
    // timing, and a zero division; both must come out as 960 ticks per quarter note.
    for (const juce::uint16 division : { (juce::uint16) 0xe728, (juce::uint16) 0 })
    {
        SCOPED_TRACE (division);
        midi_fixtures::ScratchFolder scratch;
        midi_fixtures::TrackBytes track;
        // The ticks stored here must come through unchanged; only the header's division becomes
        // 960.
        track.noteOn (100, 1, 64, 100).noteOff (350, 1, 64).noteOn (1000, 1, 66, 100).noteOff (1100, 1, 66).endOfTrack (1100);
        const auto source = scratch.write ("smpte.mid", midi_fixtures::standardMidiFile (division, { track }));

        juce::String error;
        ASSERT_TRUE (ArrangementEngine().writeFullArrangement (source, scratch.getFile ("full.mid"), 0, {}, error)) << error;
        ASSERT_TRUE (ArrangementEngine().writeSectionFiles (source, scratch.getFile ("out"), 0, {}, error)) << error;

        for (const auto& file : { scratch.getFile ("full.mid"), scratch.getFile ("out").getChildFile ("Strings.mid") })
        {
            const auto written = readRaw (file);
            EXPECT_EQ (written.header, headerBytes ((int) written.tracks.size(), 960));

            const auto* violin = written.trackNamed ("Violin I");
            ASSERT_NE (violin, nullptr);
            std::vector<std::int64_t> ticks;

            for (const auto& event : violin->notes())
                ticks.push_back (event.tick);

            // Violin I's note times equal the source's ticks.
            EXPECT_EQ (ticks, (std::vector<std::int64_t> { 100, 350, 1000, 1100 }));
        }

        // The pulse is measured in the same 960 ticks: one hit, 240 ticks long.
        const auto full = readRaw (scratch.getFile ("full.mid"));
        const auto* pulse = full.trackNamed ("Cinematic Percussion");
        ASSERT_NE (pulse, nullptr);
        // The latest end, 1100, is before the second bar at 3840, so the only hit runs from 0 to
        // 240.
        EXPECT_EQ (pulse->events.back().tick, 240);
    }
}

// The source is read without JUCE's note pairing, but its notes end where JUCE's reading with pairing
// ended them. That differs only in a damaged file with key bytes above 127: the note-off JUCE's reader
// inserts for key 188 is a note-off of key 60, which its later pairing gives to the note of key 60.
TEST (WriterNotes, DamagedKeyBytesEndNotesAsJucesPairedReadingEndedThem)
{
    midi_fixtures::ScratchFolder scratch;
    midi_fixtures::TrackBytes track;
    // Key 60 at 0, then key 188 twice, then the only note-off of key 60, at 960.
    track.noteOn (0, 1, 60, 100).noteOn (10, 1, 188, 100).noteOn (20, 1, 188, 100).noteOff (960, 1, 60).endOfTrack (960);
    const auto source = scratch.write ("damaged.mid", midi_fixtures::standardMidiFile (960, { track }));

    juce::String error;
    ASSERT_TRUE (ArrangementEngine().writeFullArrangement (source, scratch.getFile ("full.mid"), 0, {}, error)) << error;

    const auto written = readRaw (scratch.getFile ("full.mid"));
    const auto* violin = written.trackNamed ("Violin I");
    ASSERT_NE (violin, nullptr);

    std::vector<TickAndKey> noteOffs;

    for (const auto& event : violin->notes())
        if (event.isNoteOff())
            noteOffs.push_back ({ event.tick, event.bytes[1] });

    // Key 60 up an octave ends at 20, not at its note-off at 960; key 188 clamps to 108.
    EXPECT_EQ (noteOffs, (std::vector<TickAndKey> { { 20, 72 }, { 20, 108 }, { 21, 108 } }));
}
