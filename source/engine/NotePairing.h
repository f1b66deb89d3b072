#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <deque>
#include <vector>

// The note pairing of juce::MidiMessageSequence::updateMatchedPairs, in one pass. JUCE scans forward from
// every note-on and inserts into the middle of its array, so its cost grows with the square of the notes:
// a file can make it take minutes. This gives the same events, order and links in linear time.
//
// Each note-on (velocity above 0) is linked to the first later note-off of its channel and key (a note-on
// of velocity 0 counts as one) or, when a note-on of that channel and key comes first, to a note-off
// inserted just before that note-on, at its time.

// One event of the paired list: an input message, or a note-off inserted just before the input message.
struct PairedNoteEvent
{
    int input = 0;                  // index into the input messages
    bool isInsertedNoteOff = false; // a note-off placed before `input`, at its time
    int noteOff = -1;               // for a note-on: index in the paired list of its note-off, else -1
};

using MessageList = std::vector<const juce::MidiMessage*>;

// The input may be in any order; like JUCE, pairing follows the order given.
std::vector<PairedNoteEvent> pairNotes (const MessageList& messages);

// The messages of a sequence in its order; the list points into the sequence.
MessageList messagesOf (const juce::MidiMessageSequence& sequence);

// A track's messages as JUCE's reader leaves them when asked to match note-offs: with the note-offs that
// pairing inserts, which `insertedNoteOffs` keeps; without links. The list points into both.
MessageList readerPairedMessages (const juce::MidiMessageSequence& track, std::deque<juce::MidiMessage>& insertedNoteOffs);

// Pairs the messages and appends the paired list, links included, to a sequence whose events are not later
// than the first message. The messages must be in time order, so that every event is appended, not inserted.
void appendWithPairedNotes (juce::MidiMessageSequence& sequence, const MessageList& messages);

// JUCE's reader, asked to match note-offs, pairs each track as it reads it. A later pairing of such a track
// finds the same note-offs as a pairing of the track read without, except where a note-on's key byte is
// above 127 (a damaged file): the note-off inserted for it is that of another key. So a file read without
// pairing gets the reader's inserted note-offs here, in the tracks that hold such a note-on, and later
// pairing gives what it gave on JUCE's reading. No links are kept: every user pairs again.
void addReaderNoteOffsWhereTheyMatter (juce::MidiFile& file);
