#include "NotePairing.h"

#include <algorithm>

namespace
{
// Channel and key as JUCE compares them: the whole key byte, so a damaged file's keys above 127 count apart.
constexpr int numSlots = 16 * 256;

// JUCE's isNoteOn(), isNoteOff() (a note-on of velocity 0 included), getChannel() and getNoteNumber(),
// read from the raw bytes in line: they run once for every event of a whole arrangement.
class NoteBytes
{
public:
    explicit NoteBytes (const juce::MidiMessage& message) : data (message.getRawData()) {}

    bool isNoteOn() const { return kind() == 0x90 && data[2] != 0; }
    bool isNoteOff() const { return kind() == 0x80 || (kind() == 0x90 && data[2] == 0); }

    // For a note-on or note-off: its key, and its channel and key.
    int key() const { return data[1]; }
    int slot() const { return (data[0] & 0x0f) * 256 + key(); }

private:
    int kind() const { return data[0] & 0xf0; }

    const juce::uint8* data;
};

// What juce::MidiMessage::noteOff (channel, key) makes, without its debug assertion on keys above 127.
juce::MidiMessage noteOffBefore (const juce::MidiMessage& noteOn)
{
    const auto status = 0x80 | (noteOn.getRawData()[0] & 0x0f);
    return juce::MidiMessage (status, noteOn.getNoteNumber() & 127, 0, noteOn.getTimeStamp());
}

bool hasNoteOnAbove127 (const juce::MidiMessageSequence& track)
{
    return std::any_of (track.begin(), track.end(), [] (const juce::MidiMessageSequence::MidiEventHolder* event)
                        {
                            const NoteBytes bytes (event->message);
                            return bytes.isNoteOn() && bytes.key() > 127;
                        });
}

// The pairing, telling `Output` each event to add (`add`, an input message or, when `inserted` is true, a
// note-off to place before that message) and each note-on to link to its note-off (`link`).
template <typename Output>
class NotePairer
{
public:
    explicit NotePairer (Output& destination) : output (destination), openNoteOn (numSlots) {}

    void add (const juce::MidiMessage& message)
    {
        const NoteBytes bytes (message);

        if (bytes.isNoteOn())
            addNoteOn (message, bytes.slot());
        else if (bytes.isNoteOff())
            close (openNoteOn[(size_t) bytes.slot()], append (message, false));
        else
            append (message, false);
    }

private:
    using Handle = typename Output::Handle;

    // An event added, with its place in the paired list.
    struct Added
    {
        int position = -1;
        Handle handle {};
    };

    void addNoteOn (const juce::MidiMessage& noteOn, int slot)
    {
        auto& open = openNoteOn[(size_t) slot];

        if (open.position >= 0)
            insertNoteOffBefore (noteOn, slot, open);

        open = append (noteOn, false);
    }

    // JUCE inserts the note-off while scanning from `opener`, so the note-ons before it have scanned
    // past that place already: only a note-on after the opener can take it as its own. That matters
    // only for a key above 127, whose inserted note-off is that of the key less 128.
    void insertNoteOffBefore (const juce::MidiMessage& noteOn, int slot, Added& opener)
    {
        const auto noteOff = append (noteOn, true);
        const auto insertedBy = opener.position;
        close (opener, noteOff);

        auto& other = openNoteOn[(size_t) (slot & ~128)];

        if (other.position > insertedBy)
            close (other, noteOff);
    }

    void close (Added& open, const Added& noteOff)
    {
        if (open.position >= 0)
            output.link (open.handle, noteOff.handle);

        open.position = -1;
    }

    Added append (const juce::MidiMessage& message, bool inserted)
    {
        return { numAdded++, output.add (message, inserted) };
    }

    Output& output;
    int numAdded = 0;

    // Per channel and key, the note-on still waiting for its note-off; position -1 when there is none.
    std::vector<Added> openNoteOn;
};

// Pairing into a list of indices.
class PairedList
{
public:
    using Handle = int;

    explicit PairedList (size_t numMessages) { events.reserve (numMessages); }

    int add (const juce::MidiMessage&, bool inserted)
    {
        // An inserted note-off names the input message it comes before, which is the next one.
        events.push_back ({ inserted ? nextInput : nextInput++, inserted, -1 });
        return (int) events.size() - 1;
    }

    void link (int noteOn, int noteOff) { events[(size_t) noteOn].noteOff = noteOff; }

    std::vector<PairedNoteEvent> events;

private:
    int nextInput = 0;
};

// Pairing into a list of the messages, with the inserted note-offs kept aside and no links.
class ReaderPairedList
{
public:
    using Handle = int;

    ReaderPairedList (size_t numMessages, std::deque<juce::MidiMessage>& noteOffs) : insertedNoteOffs (noteOffs)
    {
        messages.reserve (numMessages);
    }

    int add (const juce::MidiMessage& message, bool inserted)
    {
        messages.push_back (inserted ? &insertedNoteOffs.emplace_back (noteOffBefore (message)) : &message);
        return 0;
    }

    static void link (int, int) {}

    MessageList messages;

private:
    std::deque<juce::MidiMessage>& insertedNoteOffs;
};

// Pairing straight into a sequence.
class PairedSequence
{
public:
    using Handle = juce::MidiMessageSequence::MidiEventHolder*;

    explicit PairedSequence (juce::MidiMessageSequence& destination) : sequence (destination) {}

    Handle add (const juce::MidiMessage& message, bool inserted)
    {
        return sequence.addEvent (inserted ? noteOffBefore (message) : message);
    }

    static void link (Handle noteOn, Handle noteOff) { noteOn->noteOffObject = noteOff; }

private:
    juce::MidiMessageSequence& sequence;
};
} // namespace

std::vector<PairedNoteEvent> pairNotes (const MessageList& messages)
{
    PairedList paired (messages.size());
    NotePairer<PairedList> pairer (paired);

    for (const auto* message : messages)
        pairer.add (*message);

    return std::move (paired.events);
}

MessageList messagesOf (const juce::MidiMessageSequence& sequence)
{
    MessageList messages;
    messages.reserve ((size_t) sequence.getNumEvents());

    for (const auto* holder : sequence)
        messages.push_back (&holder->message);

    return messages;
}

MessageList readerPairedMessages (const juce::MidiMessageSequence& track, std::deque<juce::MidiMessage>& insertedNoteOffs)
{
    ReaderPairedList paired ((size_t) track.getNumEvents(), insertedNoteOffs);
    NotePairer<ReaderPairedList> pairer (paired);

    for (const auto* holder : track)
        pairer.add (holder->message);

    return std::move (paired.messages);
}

void appendWithPairedNotes (juce::MidiMessageSequence& sequence, const MessageList& messages)
{
    PairedSequence paired (sequence);
    NotePairer<PairedSequence> pairer (paired);

    for (const auto* message : messages)
        pairer.add (*message);
}

void addReaderNoteOffsWhereTheyMatter (juce::MidiFile& file)
{
    std::vector<bool> matters;

    for (int trackIndex = 0; trackIndex < file.getNumTracks(); ++trackIndex)
        matters.push_back (hasNoteOnAbove127 (*file.getTrack (trackIndex)));

    if (std::none_of (matters.begin(), matters.end(), [] (bool b) { return b; }))
        return;

    juce::MidiFile paired;
    paired.setTicksPerQuarterNote (file.getTimeFormat()); // the whole division word, SMPTE timing too

    for (int trackIndex = 0; trackIndex < file.getNumTracks(); ++trackIndex)
    {
        const auto& track = *file.getTrack (trackIndex);

        if (! matters[(size_t) trackIndex])
        {
            paired.addTrack (track);
            continue;
        }

        // The reader's tracks are in time order, so every event is appended.
        std::deque<juce::MidiMessage> insertedNoteOffs;
        juce::MidiMessageSequence withNoteOffs;

        for (const auto* message : readerPairedMessages (track, insertedNoteOffs))
            withNoteOffs.addEvent (*message);

        paired.addTrack (withNoteOffs);
    }

    file = std::move (paired);
}
