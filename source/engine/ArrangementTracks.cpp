/*
 * Splits the time-sorted notes into three overlapping voice lists, and builds the pulse and
 * conductor tracks that the arrangement writers add beside the instrument tracks. The pulse
 * helpers share one bar length of four quarter notes and one hit length, so the length check and
 * the track builder agree on where the pulse ends.
 */
#include "ArrangementTracks.h"

#include "InstrumentTrack.h"
#include "Orchestra.h"

#include <algorithm>
#include <cmath>

VoiceLists splitIntoVoiceLists (const std::vector<NoteEvent>& notes, EmptyLowListRule rule)
{
    VoiceLists voices;

    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& note = notes[i];

        // Upper keeps positions 0, 2, 4 and so on, plus any odd-position note at 60 or above.
        if (i % 2 == 0 || note.noteNumber >= 60)
            voices.upper.push_back (note);

        // Inner drops positions 1, 4, 7 and so on, keeping two notes of every three.
        if (i % 3 != 1)
            voices.inner.push_back (note);

        // Note 60 goes to low and to upper alike.
        if (note.noteNumber <= 60)
            voices.low.push_back (note);
    }

    if (voices.low.empty())
    {
        if (rule == EmptyLowListRule::copyInner)
            voices.low = voices.inner;
        else
            for (size_t i = 0; i < notes.size(); i += 2)
                voices.low.push_back (notes[i]);
    }

    return voices;
}

namespace
{
int pulseNoteNumber (int style) { return style == ArrangementStyle::horror ? 35 : 36; }

int pulseVelocity (int style)
{
    switch (style)
    {
        case ArrangementStyle::trailer:   return 112;
        case ArrangementStyle::epic:      return 120;
        case ArrangementStyle::classical: return 72;
        default:                          return 88;
    }
}
} // namespace

double pulseBarTicks (int ticksPerQuarterNote)
{
    return 4.0 * ticksPerQuarterNote;
}

namespace
{
double pulseHitTicks (int ticksPerQuarterNote)
{
    // At 960 ticks per quarter a hit lasts 240 ticks; below 4 ticks per quarter the division gives
    // 0 and the floor of 1 applies.
    return static_cast<double> (std::max (1, ticksPerQuarterNote / 4));
}

juce::int64 numPulseHits (int ticksPerQuarterNote, double endTick)
{
    // At 960 ticks per quarter a bar is 3840 ticks; endTick 7680 gives floor(2) + 1 = 3 hits, at
    // 0, 3840 and 7680.
    return static_cast<juce::int64> (std::floor (endTick / pulseBarTicks (ticksPerQuarterNote))) + 1;
}
} // namespace

double lastPulseTick (int ticksPerQuarterNote, double endTick)
{
    const auto lastHit = static_cast<double> (numPulseHits (ticksPerQuarterNote, endTick) - 1);
    // In that example the last hit at 7680 ends at 7680 + 240 = 7920.
    return lastHit * pulseBarTicks (ticksPerQuarterNote) + pulseHitTicks (ticksPerQuarterNote);
}

juce::MidiMessageSequence buildPulseTrack (int style, int ticksPerQuarterNote, double endTick)
{
    constexpr int percussionChannel = 10;
    const auto noteNumber = pulseNoteNumber (style);
    const auto velocity = static_cast<juce::uint8> (pulseVelocity (style));
    const auto barLength = pulseBarTicks (ticksPerQuarterNote);
    const auto hitLength = pulseHitTicks (ticksPerQuarterNote);
    const auto numHits = numPulseHits (ticksPerQuarterNote, endTick);

    juce::MidiMessageSequence track;
    addTrackName (track, "Cinematic Percussion");

    for (juce::int64 hit = 0; hit < numHits; ++hit)
    {
        // Each tick is computed from the hit index, not summed bar by bar.
        const auto tick = static_cast<double> (hit) * barLength;
        track.addEvent (juce::MidiMessage::noteOn (percussionChannel, noteNumber, velocity).withTimeStamp (tick));
        track.addEvent (juce::MidiMessage::noteOff (percussionChannel, noteNumber).withTimeStamp (tick + hitLength));
    }

    return track;
}

juce::MidiMessageSequence buildConductorTrack()
{
    juce::MidiMessageSequence track;
    addTrackName (track, "VelmarisAudio Conductor");
    // Tempo and metre are fixed here and are never taken from the source file.
    track.addEvent (juce::MidiMessage::tempoMetaEvent (545454).withTimeStamp (0.0));
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4).withTimeStamp (0.0));
    return track;
}
