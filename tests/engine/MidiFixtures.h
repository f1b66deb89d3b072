#pragma once

// Small builders for Standard MIDI File fixtures: raw bytes where the point is what the file says
// on disk, plus reading them back and keeping them in a scratch folder that disappears afterwards.

#include <juce_audio_basics/juce_audio_basics.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace midi_fixtures
{
using Bytes = std::vector<juce::uint8>;

inline Bytes variableLengthQuantity (juce::uint32 value)
{
    Bytes reversed { (juce::uint8) (value & 0x7f) };

    while ((value >>= 7) != 0)
        reversed.push_back ((juce::uint8) (0x80 | (value & 0x7f)));

    return Bytes (reversed.rbegin(), reversed.rend());
}

inline void appendBigEndian (Bytes& bytes, juce::uint32 value, int numBytes)
{
    for (int shift = 8 * (numBytes - 1); shift >= 0; shift -= 8)
        bytes.push_back ((juce::uint8) ((value >> shift) & 0xff));
}

// One track's events at absolute ticks (in non-decreasing order); the deltas are worked out here.
class TrackBytes
{
public:
    TrackBytes& event (juce::uint32 tick, std::initializer_list<juce::uint8> data)
    {
        return event (tick, Bytes (data));
    }

    TrackBytes& event (juce::uint32 tick, const Bytes& data)
    {
        jassert (tick >= lastTick);
        const auto delta = variableLengthQuantity (tick - lastTick);
        lastTick = tick;
        bytes.insert (bytes.end(), delta.begin(), delta.end());
        bytes.insert (bytes.end(), data.begin(), data.end());
        return *this;
    }

    // Channels count from 1, as juce::MidiMessage counts them.
    TrackBytes& noteOn (juce::uint32 tick, int channel, int note, int velocity)
    {
        return event (tick, { statusByte (0x90, channel), (juce::uint8) note, (juce::uint8) velocity });
    }

    TrackBytes& noteOff (juce::uint32 tick, int channel, int note, int velocity = 64)
    {
        return event (tick, { statusByte (0x80, channel), (juce::uint8) note, (juce::uint8) velocity });
    }

    TrackBytes& controller (juce::uint32 tick, int channel, int number, int value)
    {
        return event (tick, { statusByte (0xb0, channel), (juce::uint8) number, (juce::uint8) value });
    }

    // Writes FF, the type, the payload's length and the payload as given.
    TrackBytes& meta (juce::uint32 tick, juce::uint8 type, const Bytes& payload)
    {
        Bytes data { 0xff, type };
        const auto length = variableLengthQuantity ((juce::uint32) payload.size());
        data.insert (data.end(), length.begin(), length.end());
        data.insert (data.end(), payload.begin(), payload.end());
        return event (tick, data);
    }

    TrackBytes& tempo (juce::uint32 tick, juce::uint32 microsecondsPerQuarterNote)
    {
        Bytes payload;
        appendBigEndian (payload, microsecondsPerQuarterNote, 3);
        return meta (tick, 0x51, payload);
    }

    TrackBytes& timeSignature (juce::uint32 tick, int numerator, int denominatorExponent)
    {
        return meta (tick, 0x58, { (juce::uint8) numerator, (juce::uint8) denominatorExponent, 24, 8 });
    }

    TrackBytes& keySignature (juce::uint32 tick, int sharpsOrFlats, bool minor)
    {
        return meta (tick, 0x59, { (juce::uint8) (juce::int8) sharpsOrFlats, (juce::uint8) (minor ? 1 : 0) });
    }

    TrackBytes& trackName (juce::uint32 tick, const char* name)
    {
        const juce::String text (name);
        return meta (tick, 0x03, Bytes (text.toRawUTF8(), text.toRawUTF8() + text.getNumBytesAsUTF8()));
    }

    TrackBytes& endOfTrack (juce::uint32 tick) { return meta (tick, 0x2f, {}); }

    const Bytes& getBytes() const noexcept { return bytes; }

private:
    static juce::uint8 statusByte (int kind, int channel) { return (juce::uint8) (kind | ((channel - 1) & 0x0f)); }

    Bytes bytes;
    juce::uint32 lastTick = 0;
};

// A whole file: "MThd" with the given division word as stored on disk, then one "MTrk" per track.
inline Bytes standardMidiFile (juce::uint16 division, const std::vector<TrackBytes>& tracks, int format = 1)
{
    Bytes file { 'M', 'T', 'h', 'd', 0, 0, 0, 6 };
    appendBigEndian (file, (juce::uint32) format, 2);
    appendBigEndian (file, (juce::uint32) tracks.size(), 2);
    appendBigEndian (file, division, 2);

    for (const auto& track : tracks)
    {
        const auto& events = track.getBytes();
        file.insert (file.end(), { 'M', 'T', 'r', 'k' });
        appendBigEndian (file, (juce::uint32) events.size(), 4);
        file.insert (file.end(), events.begin(), events.end());
    }

    return file;
}

inline bool readMidiBytes (const Bytes& bytes, juce::MidiFile& result, bool createMatchingNoteOffs = true)
{
    juce::MemoryInputStream stream (bytes.data(), bytes.size(), false);
    return result.readFrom (stream, createMatchingNoteOffs);
}

inline Bytes bytesOf (const juce::MidiFile& file)
{
    juce::MemoryOutputStream stream;
    [[maybe_unused]] const auto written = file.writeTo (stream);
    jassert (written);
    const auto* data = static_cast<const juce::uint8*> (stream.getData());
    return { data, data + stream.getDataSize() };
}

// Names each case of a parameterised test after its `name` member.
struct CaseName
{
    template <typename ParamInfo>
    std::string operator() (const ParamInfo& info) const { return info.param.name; }
};

// A fresh folder inside the temporary directory, deleted with everything in it at the end of scope.
class ScratchFolder
{
public:
    // CTest runs tests as parallel processes in one TMPDIR: each folder needs a unique name.
    ScratchFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("midi_fixture_scratch_" + juce::Uuid().toString()))
    {
        [[maybe_unused]] const auto created = folder.createDirectory();
        jassert (created.wasOk());
    }

    ~ScratchFolder() { folder.deleteRecursively(); }

    ScratchFolder (const ScratchFolder&) = delete;
    ScratchFolder& operator= (const ScratchFolder&) = delete;

    const juce::File& getFolder() const noexcept { return folder; }

    juce::File getFile (const juce::String& name) const { return folder.getChildFile (name); }

    juce::File write (const juce::String& name, const Bytes& bytes) const
    {
        const auto file = getFile (name);
        // replaceWithData deletes the file when given no bytes; an empty file must still exist.
        [[maybe_unused]] const auto written = bytes.empty() ? file.deleteFile() && file.create().wasOk()
                                                            : file.replaceWithData (bytes.data(), bytes.size());
        jassert (written);
        return file;
    }

private:
    juce::File folder;
};
} // namespace midi_fixtures
