/*
 * Turns a read MIDI file into sorted note events and into a summary of tempo, metre, key, counts
 * and duration, and supplies the file checks the engine runs before opening or writing. Notes come
 * from pairing each track's messages apart from the file, keeping only real note-ons with their
 * end ticks, then sorting across tracks. The summary walks every event of every track in track
 * order, so the last tempo event and the first key signature met in that order are the ones
 * reported.
 */
#include "MidiAnalysis.h"

#include "NotePairing.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace
{
constexpr int fallbackTicksPerQuarterNote = 960;

// An unpaired note lasts one tick, and so does one whose note-off comes at its own tick.
double endTickOf (const PairedNoteEvent& noteOn, const std::vector<PairedNoteEvent>& paired, const MessageList& messages)
{
    const auto startTick = messages[(size_t) noteOn.input]->getTimeStamp();

    // A negative noteOff index marks a note-on left unpaired; one at tick 480 then ends at 481.
    if (noteOn.noteOff < 0)
        return startTick + 1.0;

    // An inserted note-off lies at the time of the input message it stands before.
    const auto& noteOff = paired[(size_t) noteOn.noteOff];
    return std::max (startTick + 1.0, messages[(size_t) noteOff.input]->getTimeStamp());
}

void appendNotesOfTrack (const juce::MidiMessageSequence& track, std::vector<NoteEvent>& notes)
{
    // Paired apart from the track, so the caller's file stays as it was read.
    const auto messages = messagesOf (track);
    const auto paired = pairNotes (messages);

    for (const auto& event : paired)
    {
        const auto& message = *messages[(size_t) event.input];

        // Inserted note-offs, note-offs and meta events are skipped. isNoteOn (false) also turns
        // away a note-on of velocity 0, which stands for a note-off.
        if (event.isInsertedNoteOff || ! message.isNoteOn (false))
            continue;

        notes.push_back ({ message.getTimeStamp(),
                           endTickOf (event, paired, messages),
                           message.getNoteNumber(),
                           juce::jlimit (1, 127, (int) message.getVelocity()) });
    }
}

// Indexed by sharps or flats plus 7: 7 flats give Cb, none gives C, 7 sharps give C#.
constexpr const char* majorKeyNames[] { "Cb major", "Gb major", "Db major", "Ab major", "Eb major",
                                         "Bb major", "F major",  "C major",  "G major",  "D major",
                                         "A major",  "E major",  "B major",  "F# major", "C# major" };

constexpr const char* minorKeyNames[] { "Ab minor", "Eb minor", "Bb minor", "F minor",  "C minor",
                                         "G minor",  "D minor",  "A minor",  "E minor",  "B minor",
                                         "F# minor", "C# minor", "G# minor", "D# minor", "A# minor" };

juce::String keyNameOf (const juce::MidiMessage& keySignature)
{
    // A key event without its sharps-or-flats byte is read as 0 rather than past its end.
    const auto sharpsOrFlats = keySignature.getMetaEventLength() >= 1
                                 ? keySignature.getKeySignatureNumberOfSharpsOrFlats()
                                 : 0;
    // A count outside -7..7, such as 9, is held to the table's ends, here index 14.
    const auto index = juce::jlimit (0, 14, sharpsOrFlats + 7);

    const auto size = keySignature.getRawDataSize();
    // Only a raw event long enough to hold the mode byte after the sharps-or-flats byte can read
    // as minor, and any nonzero final byte counts as minor.
    const auto isMinor = size >= 5 && keySignature.getRawData()[size - 1] != 0;

    return isMinor ? minorKeyNames[index] : majorKeyNames[index];
}

// The largest denominator exponent whose power of two fits an int.
constexpr int maxTimeSignatureExponent = 30;

bool hasReadableTimeSignature (const juce::MidiMessage& message)
{
    // The second data byte is the denominator's power of two; anything above 30 is ignored and the
    // previous metre is kept.
    return message.getMetaEventLength() >= 2 && message.getMetaEventData()[1] <= maxTimeSignatureExponent;
}

// Tempo, metre and key as the walk through every track finds them.
struct EventWalk
{
    // Starts at 110 BPM, so a file without a readable tempo event is timed at that rate.
    double secondsPerQuarterNote = 60.0 / 110.0;
    double highestTick = 0.0;
    bool keyTaken = false;

    void visit (const juce::MidiMessage& message, MidiAnalysis& analysis)
    {
        // Every event counts, not only notes, so a late meta event lengthens the reported
        // duration.
        highestTick = std::max (highestTick, message.getTimeStamp());

        if (message.isTempoMetaEvent())
            takeTempo (message, analysis);
        else if (message.isTimeSignatureMetaEvent())
            takeTimeSignature (message, analysis);
        else if (message.isKeySignatureMetaEvent())
            takeKeySignature (message, analysis);
    }

    void takeTempo (const juce::MidiMessage& message, MidiAnalysis& analysis)
    {
        // A tempo event cut short of its three bytes carries no tempo.
        if (message.getMetaEventLength() < 3)
            return;

        secondsPerQuarterNote = message.getTempoSecondsPerQuarterNote();

        if (secondsPerQuarterNote > 0.0)
            analysis.tempoBpm = 60.0 / secondsPerQuarterNote;
    }

    static void takeTimeSignature (const juce::MidiMessage& message, MidiAnalysis& analysis)
    {
        if (hasReadableTimeSignature (message))
            message.getTimeSignatureInfo (analysis.timeSignatureNumerator, analysis.timeSignatureDenominator);
    }

    // The first key signature in walk order wins.
    void takeKeySignature (const juce::MidiMessage& message, MidiAnalysis& analysis)
    {
        if (keyTaken)
            return;

        analysis.keyName = keyNameOf (message);
        keyTaken = true;
    }
};
} // namespace

bool hasMidiFileExtension (const juce::File& file)
{
    // Compared in lower case, so .MID and .Midi pass too.
    const auto extension = file.getFileExtension().toLowerCase();
    return extension == ".mid" || extension == ".midi";
}

bool isRegularFile (const juce::File& file)
{
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return false;

    std::error_code error;
    // The error_code overload reports failure as false instead of throwing; folders, missing paths
    // and special files all give false.
    return std::filesystem::is_regular_file (std::filesystem::u8path (path.toRawUTF8()), error);
}

int ticksPerQuarterNoteOf (const juce::MidiFile& file)
{
    // Read as a signed 16-bit value: a positive division is ticks per quarter note, while zero or
    // an SMPTE division, whose top bit is set, falls back to 960.
    const auto division = static_cast<juce::int16> (file.getTimeFormat());
    return division > 0 ? division : fallbackTicksPerQuarterNote;
}

std::vector<NoteEvent> collectNoteEvents (const juce::MidiFile& file)
{
    std::vector<NoteEvent> notes;

    for (int trackIndex = 0; trackIndex < file.getNumTracks(); ++trackIndex)
        appendNotesOfTrack (*file.getTrack (trackIndex), notes);

    std::sort (notes.begin(), notes.end(), [] (const NoteEvent& a, const NoteEvent& b)
    {
        // Ties, where neither start is less than the other, fall to pitch, so a chord at tick 0 of
        // 67, 60 and 64 sorts as 60, 64, 67.
        if (a.startTick < b.startTick || b.startTick < a.startTick)
            return a.startTick < b.startTick;

        return a.noteNumber < b.noteNumber;
    });

    return notes;
}

MidiAnalysis analyseMidiFile (const juce::MidiFile& file)
{
    MidiAnalysis analysis;
    analysis.numTracks = file.getNumTracks();
    analysis.ticksPerQuarterNote = ticksPerQuarterNoteOf (file);
    analysis.numNotes = (int) collectNoteEvents (file).size();

    EventWalk walk;

    for (int trackIndex = 0; trackIndex < file.getNumTracks(); ++trackIndex)
        for (const auto* holder : *file.getTrack (trackIndex))
            walk.visit (holder->message, analysis);

    // Uses one tempo for the whole file. A highest tick of 7680 at 960 ticks per quarter, with 0.5
    // seconds per quarter, gives 8 × 0.5 = 4 seconds.
    analysis.durationSeconds = walk.highestTick / analysis.ticksPerQuarterNote * walk.secondsPerQuarterNote;
    analysis.valid = analysis.numNotes > 0;

    if (! analysis.valid)
        analysis.errorMessage = "The MIDI file contains no playable note events.";

    return analysis;
}
