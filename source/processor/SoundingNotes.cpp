/*
 * Keeps a per-channel, per-key count of notes sent and not yet ended. noteSent changes the count
 * and addNoteOffs only reads it, so a caller that ends everything must call clear afterwards to
 * start again from zero.
 */
#include "SoundingNotes.h"

#include <algorithm>

void SoundingNotes::noteSent (const juce::MidiMessage& message)
{
    const auto isOn = message.isNoteOn();

    if (! isOn && ! message.isNoteOff())
        return;

    const auto channel = message.getChannel() - 1;
    const auto key = message.getNoteNumber();

    // A data byte read from a file is not necessarily below 128.
    if (! juce::isPositiveAndBelow (channel, numChannels) || ! juce::isPositiveAndBelow (key, numKeys))
        return;

    auto& count = counts[(size_t) channel][(size_t) key];
    // These are counts, not flags: two note-ons and then one note-off leave 1, and that key still
    // gets a note-off.
    count = isOn ? count + 1 : std::max (0, count - 1);
}

void SoundingNotes::addNoteOffs (juce::MidiBuffer& midi, int sampleOffset) const
{
    for (int channel = 0; channel < numChannels; ++channel)
        for (int key = 0; key < numKeys; ++key)
            if (counts[(size_t) channel][(size_t) key] > 0)
                midi.addEvent (juce::MidiMessage::noteOff (channel + 1, key, (juce::uint8) 0), sampleOffset);
}

void SoundingNotes::clear()
{
    for (auto& channel : counts)
        channel.fill (0);
}
