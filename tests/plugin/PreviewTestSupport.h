/*
 * Helpers for the preview and drag-file tests. They write MIDI or text fixtures into a scratch
 * folder and turn the MIDI a processed block emits into BlockEvent values that gtest can compare
 * and print. runBlock feeds one silent block and optional incoming MIDI through the processor and
 * returns the output as BlockEvents. Those results can be checked against lists built with eventOf
 * or allNotesOffAt.
 */
#pragma once

#include "ProcessorTestAccess.h"
#include "ProcessorTestSupport.h"

#include <vector>

namespace preview_test
{
// The shared scratch folder, seen from the preview and drag-file tests: fixtures and the
// processor's fixed temporary names (drag folder, preview file) all live in its TMPDIR.
class ScopedScratchTempDirectory : public ScratchFolder
{
public:
    juce::File path() const { return temp(); }
    // Only builds the path inside TMPDIR; nothing is created, so the file or folder may not exist.
    juce::File dragFolder() const { return temp().getChildFile (VelmarisAudioProcessor::dragFolderName); }
    juce::File previewFile() const { return temp().getChildFile (VelmarisAudioProcessor::previewFileName); }
};

struct Note
{
    // Ticks are in the resolution passed to writeNotes as ticksPerQuarterNote.
    int startTick, endTick, noteNumber;
};

// Writes one track of channel 1 notes at velocity 100 as a type 1 MIDI file. It returns false when
// the stream cannot be opened or writing fails.
inline bool writeNotes (const juce::File& file, const std::vector<Note>& notes, short ticksPerQuarterNote = 960)
{
    juce::MidiMessageSequence track;

    for (const auto& note : notes)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, note.noteNumber, (juce::uint8) 100), note.startTick);
        track.addEvent (juce::MidiMessage::noteOff (1, note.noteNumber, (juce::uint8) 0), note.endTick);
    }

    juce::MidiFile midiFile;
    midiFile.setTicksPerQuarterNote (ticksPerQuarterNote);
    midiFile.addTrack (track);

    // juce::FileOutputStream appends to an existing file, so the old file is removed first to
    // avoid stale bytes after the new data.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return stream.openedOk() && midiFile.writeTo (stream, 1);
}

// A short phrase around middle C, six quarter notes long: every voice list and every section gets notes.
inline juce::File writeSketch (const juce::File& folder, const juce::String& name = "sketch.mid")
{
    const auto file = folder.getChildFile (name);
    // At 960 ticks per quarter note: four quarter notes at 0, 960, 1920 and 2880, then a half note
    // from 3840 to 5760, which makes 6 quarters in all. The result of writeNotes is ignored, so
    // the file is returned even if writing failed.
    writeNotes (file, { { 0, 960, 60 }, { 960, 1920, 64 }, { 1920, 2880, 55 }, { 2880, 3840, 67 }, { 3840, 5760, 48 } });
    return file;
}

inline juce::File writeText (const juce::File& file, const juce::String& content)
{
    file.replaceWithText (content);
    return file;
}

struct BlockEvent
{
    int offset;
    std::vector<juce::uint8> bytes;

    // Comparing both offset and raw bytes lets EXPECT_EQ compare whole vectors of events.
    bool operator== (const BlockEvent& other) const { return offset == other.offset && bytes == other.bytes; }
};

// gtest finds this through argument-dependent lookup to print events in failure messages; a
// channel 1 note-on for note 60 at velocity 100 on offset 0 prints as "@0: 90 3c 64".
inline void PrintTo (const BlockEvent& event, std::ostream* out)
{
    *out << "@" << event.offset << ":";

    for (const auto byte : event.bytes)
        *out << " " << juce::String::toHexString ((int) byte);
}

inline std::vector<BlockEvent> eventsOf (const juce::MidiBuffer& buffer)
{
    std::vector<BlockEvent> events;

    // Events come out in the buffer's order, that is, by sample position.
    for (const auto metadata : buffer)
        events.push_back ({ metadata.samplePosition,
                            std::vector<juce::uint8> (metadata.data, metadata.data + metadata.numBytes) });

    return events;
}

inline BlockEvent eventOf (const juce::MidiMessage& message, int offset)
{
    return { offset, std::vector<juce::uint8> (message.getRawData(), message.getRawData() + message.getRawDataSize()) };
}

inline std::vector<BlockEvent> allNotesOffAt (int offset)
{
    std::vector<BlockEvent> events;

    // Sixteen controller messages for channels 1 to 16 in ascending order, all at the same offset.
    for (int channel = 1; channel <= 16; ++channel)
        events.push_back (eventOf (juce::MidiMessage::allNotesOff (channel), offset));

    return events;
}

// Runs one host block: silence in, the given MIDI in, the processor's MIDI out.
inline std::vector<BlockEvent> runBlock (VelmarisAudioProcessor& processor, int numSamples,
                                         const juce::MidiBuffer& incoming = {})
{
    // The processor has no buses, so the audio buffer has zero channels; numSamples alone sets the
    // block length.
    juce::AudioBuffer<float> audio (0, numSamples);
    // A copy, because processBlock rewrites the MIDI buffer in place.
    juce::MidiBuffer midi (incoming);
    processor.processBlock (audio, midi);
    return eventsOf (midi);
}
} // namespace preview_test
