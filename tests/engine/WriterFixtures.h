/*
 * Builds small MIDI sources for the writer tests and reads written files back byte by byte.
 * trackOf and writeSource turn lists of SourceNote into a juce::MidiMessageSequence or into a
 * one-track file on disk. readRaw reads a file into a RawMidiFile: the 14-byte header, then as
 * many MTrk chunks as the header counts, each split by parseTrack into RawEvents that carry
 * absolute ticks. RawTrack and RawMidiFile then find tracks by name and pick out note events. A
 * malformed file shows up as a gtest failure, or as std::out_of_range from vector::at when a read
 * runs past the data.
 */
#pragma once

// Helpers for the writer tests: small source files and a raw reader of written files that keeps
// every event in the stored order (juce::MidiFile's reader re-sorts events of one tick, which would
// hide the order a DAW sees).

#include "MidiFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace writer_fixtures
{
// Times are in ticks. channel is 1-based, as juce::MidiMessage takes it.
struct SourceNote
{
    int startTick;
    int endTick;
    int noteNumber;
    int velocity = 100;
    int channel = 1;
};

// Each note adds a note-on at startTick and a note-off at endTick, so a track always holds two
// events per note.
inline juce::MidiMessageSequence trackOf (const std::vector<SourceNote>& notes)
{
    juce::MidiMessageSequence track;

    for (const auto& note : notes)
    {
        track.addEvent (juce::MidiMessage::noteOn (note.channel, note.noteNumber, (juce::uint8) note.velocity)
                            .withTimeStamp (note.startTick));
        track.addEvent (juce::MidiMessage::noteOff (note.channel, note.noteNumber).withTimeStamp (note.endTick));
    }

    return track;
}

// Writes a one-track file at the given division, 960 unless told otherwise. A failed write is
// recorded as a test failure, but the destination is still returned.
inline juce::File writeSource (const juce::File& destination, const std::vector<SourceNote>& notes,
                               int ticksPerQuarterNote = 960)
{
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerQuarterNote);
    midi.addTrack (trackOf (notes));
    const auto bytes = midi_fixtures::bytesOf (midi);
    EXPECT_TRUE (destination.replaceWithData (bytes.data(), bytes.size()));
    return destination;
}

struct RawEvent
{
    std::int64_t tick = 0;
    std::vector<std::uint8_t> bytes; // status byte included, also where running status left it out

    // Any status below 0xf0 is a channel message, and an empty event counts as none. statusKind
    // and channel read bytes[0] without that check, so callers must know the event is not empty.
    bool isChannelMessage() const { return ! bytes.empty() && bytes[0] < 0xf0; }
    int statusKind() const { return bytes[0] & 0xf0; }
    int channel() const { return (bytes[0] & 0x0f) + 1; }
    // A note-on with velocity 0 counts as a note-off, never as a note-on.
    bool isNoteOn() const { return isChannelMessage() && statusKind() == 0x90 && bytes[2] > 0; }
    bool isNoteOff() const { return isChannelMessage() && (statusKind() == 0x80 || (statusKind() == 0x90 && bytes[2] == 0)); }
    // A meta event is 0xff followed by its type byte.
    bool isMeta (int type) const { return bytes.size() >= 2 && bytes[0] == 0xff && bytes[1] == type; }
};

struct RawTrack
{
    std::vector<std::uint8_t> chunk; // the chunk's data, without "MTrk" and length
    std::vector<RawEvent> events;    // the end-of-track event left out

    // Returns the text of the first track-name meta event, type 3, or an empty string if the track
    // has none.
    juce::String name() const
    {
        for (const auto& event : events)
            if (event.isMeta (3))
            {
                // Bytes 0 and 1 are 0xff and the type, so the text's length starts at byte 2.
                size_t at = 2, length = 0;

                // Bytes with the high bit set carry seven more bits of the length. The first byte
                // without it ends the length: for example, 0x81 0x00 gives 128.
                while (event.bytes[at] & 0x80)
                    length = (length << 7) | (event.bytes[at++] & 0x7f);

                length = (length << 7) | event.bytes[at++];
                return juce::String::fromUTF8 (reinterpret_cast<const char*> (event.bytes.data() + at), (int) length);
            }

        return {};
    }

    // Note-ons and note-offs stay together in their stored order, so the order of same-tick events
    // can be checked.
    std::vector<RawEvent> notes() const
    {
        std::vector<RawEvent> result;

        for (const auto& event : events)
            if (event.isNoteOn() || event.isNoteOff())
                result.push_back (event);

        return result;
    }

    std::vector<RawEvent> noteOns() const
    {
        std::vector<RawEvent> result;

        for (const auto& event : events)
            if (event.isNoteOn())
                result.push_back (event);

        return result;
    }
};

struct RawMidiFile
{
    std::vector<std::uint8_t> header; // the whole header chunk, "MThd" included
    std::vector<RawTrack> tracks;

    std::vector<juce::String> trackNames() const
    {
        std::vector<juce::String> names;

        for (const auto& track : tracks)
            names.push_back (track.name());

        return names;
    }

    // Returns the first track with that name, or nullptr. The pointer stays valid only while this
    // RawMidiFile is alive and its tracks unchanged.
    const RawTrack* trackNamed (const juce::String& name) const
    {
        for (const auto& track : tracks)
            if (track.name() == name)
                return &track;

        return nullptr;
    }
};

namespace detail
{
// Reads numBytes bytes, most significant first: bytes 0x03 0xc0 give 960.
inline std::uint32_t readBigEndian (const std::vector<std::uint8_t>& data, size_t at, int numBytes)
{
    std::uint32_t value = 0;

    for (int i = 0; i < numBytes; ++i)
        value = (value << 8) | data.at (at + (size_t) i);

    return value;
}

// Takes seven bits from each byte until one without the high bit. It leaves at just past that
// byte, and it does not cap how many bytes it reads.
inline std::uint32_t readVariableLength (const std::vector<std::uint8_t>& data, size_t& at)
{
    std::uint32_t value = 0;

    for (;;)
    {
        const auto byte = data.at (at++);
        value = (value << 7) | (byte & 0x7fu);

        if ((byte & 0x80) == 0)
            return value;
    }
}

// Program change and channel pressure carry one data byte, and every other channel message carries
// two. The length includes the status byte.
inline int channelMessageLength (std::uint8_t status)
{
    const auto kind = status & 0xf0;
    return (kind == 0xc0 || kind == 0xd0) ? 2 : 3;
}

// Deltas are added up into absolute ticks in 64 bits, so ticks past the 32-bit range do not wrap.
inline RawTrack parseTrack (std::vector<std::uint8_t> chunk)
{
    RawTrack track;
    std::int64_t tick = 0;
    std::uint8_t runningStatus = 0;
    size_t at = 0;

    while (at < chunk.size())
    {
        tick += readVariableLength (chunk, at);
        RawEvent event;
        event.tick = tick;

        auto status = chunk.at (at);

        // A meta event is 0xff, a type byte, a variable-length length and that many data bytes.
        // The whole event is copied.
        if (status == 0xff)
        {
            const auto start = at;
            at += 2;
            const auto length = readVariableLength (chunk, at);
            at += length;
            event.bytes.assign (chunk.begin() + (std::ptrdiff_t) start, chunk.begin() + (std::ptrdiff_t) at);

            // The loop stops at end-of-track before storing the event, so events never contain it,
            // and any bytes after it in the chunk are ignored.
            if (event.isMeta (0x2f))
                break;
        }
        else if (status == 0xf0 || status == 0xf7)
        {
            const auto start = at++;
            const auto length = readVariableLength (chunk, at);
            at += length;
            event.bytes.assign (chunk.begin() + (std::ptrdiff_t) start, chunk.begin() + (std::ptrdiff_t) at);
        }
        else
        {
            // A data byte where a status should be means running status, so the last channel
            // status is reused and written into the event. That way every stored event begins with
            // its status.
            if (status & 0x80)
            {
                runningStatus = status;
                ++at;
            }
            else
            {
                status = runningStatus;
            }

            event.bytes.push_back (status);

            for (int i = 1; i < channelMessageLength (status); ++i)
                event.bytes.push_back (chunk.at (at++));
        }

        track.events.push_back (std::move (event));
    }

    track.chunk = std::move (chunk);
    return track;
}
} // namespace detail

inline std::vector<std::uint8_t> fileBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    const auto* data = static_cast<const std::uint8_t*> (block.getData());
    return { data, data + block.getSize() };
}

// Trailing bytes are reported, a missing or wrong chunk tag is reported, and a chunk that runs
// past the data throws from vector::at.
inline RawMidiFile readRaw (const juce::File& file)
{
    const auto bytes = fileBytes (file);
    RawMidiFile result;

    // 14 bytes is "MThd", its four-byte length, and the six bytes of format, track count and
    // division.
    if (bytes.size() < 14)
    {
        ADD_FAILURE() << "too short for a MIDI file: " << file.getFullPathName();
        return result;
    }

    result.header.assign (bytes.begin(), bytes.begin() + 14);
    // The track count is at bytes 10 and 11. The header's length field is not read, so a header of
    // six bytes is assumed.
    const auto numTracks = detail::readBigEndian (bytes, 10, 2);
    size_t at = 14;

    for (std::uint32_t i = 0; i < numTracks; ++i)
    {
        EXPECT_EQ (detail::readBigEndian (bytes, at, 4), 0x4d54726bu); // "MTrk"
        const auto length = detail::readBigEndian (bytes, at + 4, 4);
        at += 8;
        result.tracks.push_back (detail::parseTrack ({ bytes.begin() + (std::ptrdiff_t) at,
                                                       bytes.begin() + (std::ptrdiff_t) (at + length) }));
        at += length;
    }

    // Leftover bytes after the last counted track fail here. This is the check the
    // destination-replacement test relies on.
    EXPECT_EQ (at, bytes.size()) << "bytes after the last track";
    return result;
}

// The format is always 1. Track count and division are written big-endian: headerBytes (1, 960)
// ends 0x00 0x01 0x03 0xc0.
inline std::vector<std::uint8_t> headerBytes (int numTracks, int division)
{
    return { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1,
             (std::uint8_t) (numTracks >> 8), (std::uint8_t) numTracks,
             (std::uint8_t) (division >> 8), (std::uint8_t) division };
}

// Each int keeps only its low eight bits.
inline std::vector<std::uint8_t> bytesOf (std::initializer_list<int> values)
{
    std::vector<std::uint8_t> bytes;

    for (auto value : values)
        bytes.push_back ((std::uint8_t) value);

    return bytes;
}
} // namespace writer_fixtures
