#include "NotePairing.h"

#include <algorithm>
#include <array>

namespace
{
// Channel and key as JUCE compares them: the whole key byte, so a damaged file's keys above 127 count apart.
constexpr int numSlots = 16 * 256;

int slotOf (const juce::MidiMessage& message)
{
    return (message.getChannel() - 1) * 256 + message.getNoteNumber();
}

// What juce::MidiMessage::noteOff (channel, key) makes, without its debug assertion on keys above 127.
juce::MidiMessage noteOffBefore (const juce::MidiMessage& noteOn)
{
    const auto status = 0x80 | (noteOn.getRawData()[0] & 0x0f);
    return juce::MidiMessage (status, noteOn.getNoteNumber() & 127, 0, noteOn.getTimeStamp());
}

bool hasNoteOnAbove127 (const juce::MidiMessageSequence& track)
{
    return std::any_of (track.begin(), track.end(), [] (const juce::MidiMessageSequence::MidiEventHolder* event)
                        { return event->message.isNoteOn() && event->message.getNoteNumber() > 127; });
}

juce::MidiMessageSequence withReaderNoteOffs (const juce::MidiMessageSequence& track)
{
    const auto messages = messagesOf (track);
    std::deque<juce::MidiMessage> insertedNoteOffs;
    juce::MidiMessageSequence result;

    // The reader's tracks are in time order, so every event is appended.
    for (const auto* message : pairedMessages (messages, pairNotes (messages), insertedNoteOffs))
        result.addEvent (*message);

    return result;
}

class NotePairer
{
public:
    explicit NotePairer (size_t numMessages)
    {
        paired.reserve (numMessages);
        openNoteOn.fill (-1);
    }

    void add (const juce::MidiMessage& message, int input)
    {
        if (message.isNoteOn())
            addNoteOn (message, input);
        else if (message.isNoteOff())
            close (openNoteOn[(size_t) slotOf (message)], append (input, false));
        else
            append (input, false);
    }

    std::vector<PairedNoteEvent> paired;

private:
    void addNoteOn (const juce::MidiMessage& noteOn, int input)
    {
        auto& open = openNoteOn[(size_t) slotOf (noteOn)];

        if (open >= 0)
            insertNoteOffBefore (noteOn, input, open);

        open = append (input, false);
    }

    // JUCE inserts the note-off while scanning from `opener`, so the note-ons before it have scanned
    // past that place already: only a note-on after the opener can take it as its own. That matters
    // only for a key above 127, whose note-off is that of the key less 128.
    void insertNoteOffBefore (const juce::MidiMessage& noteOn, int input, int& opener)
    {
        const auto noteOff = append (input, true);
        paired[(size_t) opener].noteOff = noteOff;
        const auto insertedBy = opener;
        opener = -1;

        auto& other = openNoteOn[(size_t) slotOf (noteOffBefore (noteOn))];

        if (other > insertedBy)
            close (other, noteOff);
    }

    void close (int& open, int noteOff)
    {
        if (open >= 0)
            paired[(size_t) open].noteOff = noteOff;

        open = -1;
    }

    int append (int input, bool isInsertedNoteOff)
    {
        paired.push_back ({ input, isInsertedNoteOff, -1 });
        return (int) paired.size() - 1;
    }

    // Per channel and key, the paired index of the note-on still waiting for its note-off, or -1.
    std::array<int, numSlots> openNoteOn;
};
} // namespace

std::vector<PairedNoteEvent> pairNotes (const MessageList& messages)
{
    NotePairer pairer (messages.size());

    for (size_t i = 0; i < messages.size(); ++i)
        pairer.add (*messages[i], (int) i);

    return std::move (pairer.paired);
}

MessageList messagesOf (const juce::MidiMessageSequence& sequence)
{
    MessageList messages;
    messages.reserve ((size_t) sequence.getNumEvents());

    for (const auto* holder : sequence)
        messages.push_back (&holder->message);

    return messages;
}

MessageList pairedMessages (const MessageList& messages, const std::vector<PairedNoteEvent>& paired,
                            std::deque<juce::MidiMessage>& insertedNoteOffs)
{
    MessageList result;
    result.reserve (paired.size());

    for (const auto& event : paired)
    {
        const auto* message = messages[(size_t) event.input];

        if (event.isInsertedNoteOff)
            message = &insertedNoteOffs.emplace_back (noteOffBefore (*message));

        result.push_back (message);
    }

    return result;
}

void appendPairedEvents (juce::MidiMessageSequence& sequence, const MessageList& messages,
                         const std::vector<PairedNoteEvent>& paired)
{
    std::vector<juce::MidiMessageSequence::MidiEventHolder*> holders;
    holders.reserve (paired.size());

    for (const auto& event : paired)
    {
        const auto& message = *messages[(size_t) event.input];
        holders.push_back (sequence.addEvent (event.isInsertedNoteOff ? noteOffBefore (message) : message));
    }

    for (size_t i = 0; i < paired.size(); ++i)
        if (paired[i].noteOff >= 0)
            holders[i]->noteOffObject = holders[(size_t) paired[i].noteOff];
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
        paired.addTrack (matters[(size_t) trackIndex] ? withReaderNoteOffs (track) : track);
    }

    file = std::move (paired);
}
