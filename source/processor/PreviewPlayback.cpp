#include "PluginProcessor.h"

#include "engine/NotePairing.h"
#include "engine/TimeOrderMerge.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>
#include <vector>

namespace
{
constexpr double previewTailSeconds = 0.25;
constexpr int firstMidiChannel = 1;
constexpr int lastMidiChannel = 16;

void addAllNotesOff (juce::MidiBuffer& midi, int sampleOffset)
{
    for (int channel = firstMidiChannel; channel <= lastMidiChannel; ++channel)
        midi.addEvent (juce::MidiMessage::allNotesOff (channel), sampleOffset);
}

juce::File previewFile()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile (VelmarisAudioProcessor::previewFileName);
}

bool isFirstEventAtOrAfter (const juce::MidiMessageSequence& sequence, int index, double time)
{
    const auto numEvents = sequence.getNumEvents();

    return index >= 0 && index <= numEvents
        && (index == numEvents || sequence.getEventTime (index) >= time)
        && (index == 0 || sequence.getEventTime (index - 1) < time);
}

// Blocks follow each other, so where the last block stopped is almost always where this one starts;
// otherwise bisection finds it (the sequence is sorted by time; juce::MidiMessageSequence::
// getNextIndexAtTime is a linear scan). Either way the cost does not grow with the sequence.
int indexOfFirstEventAtOrAfter (juce::MidiMessageSequence& sequence, double time, int hint)
{
    if (isFirstEventAtOrAfter (sequence, hint, time))
        return hint;

    const auto first = std::partition_point (sequence.begin(), sequence.end(),
                                             [time] (const juce::MidiMessageSequence::MidiEventHolder* event)
                                             { return event->message.getTimeStamp() < time; });
    return static_cast<int> (std::distance (sequence.begin(), first));
}

// Each track as JUCE's reader pairs it; `insertedNoteOffs` keeps the note-offs that the pairing adds.
std::vector<MessageList> readerPairedTracks (const juce::MidiFile& midiFile, std::deque<juce::MidiMessage>& insertedNoteOffs)
{
    std::vector<MessageList> tracks;

    for (int trackIndex = 0; trackIndex < midiFile.getNumTracks(); ++trackIndex)
        tracks.push_back (readerPairedMessages (*midiFile.getTrack (trackIndex), insertedNoteOffs));

    return tracks;
}
// Fills `sequence` with every event of the file in time order, paired, in seconds, and returns the
// preview's end (its last event plus the tail); an unreadable file leaves it empty and gives 0.
double readPreviewFile (const juce::File& file, juce::MidiMessageSequence& sequence)
{
    const auto stream = file.createInputStream();

    if (stream == nullptr || ! stream->openedOk())
        return 0.0;

    juce::MidiFile midiFile;

    // Without JUCE's note pairing, whose cost grows with the square of the notes: the tracks are paired
    // below. Pairing follows the events' order, not their times, so it may come after the conversion.
    if (! midiFile.readFrom (*stream, false))
        return 0.0;

    midiFile.convertTimestampTicksToSeconds();

    // Merged as adding every event, track after track, to one sequence would merge them.
    std::deque<juce::MidiMessage> insertedNoteOffs;
    const auto events = eventsInTimeOrder (readerPairedTracks (midiFile, insertedNoteOffs));
    auto lastTime = 0.0;

    for (const auto* message : events)
    {
        // SMPTE timing with a frame resolution of 0 gives times that are infinite or not numbers: such a
        // file can be played neither in order nor in time, and would never reach its end.
        if (! std::isfinite (message->getTimeStamp()))
            return 0.0;

        lastTime = std::max (lastTime, message->getTimeStamp());
    }

    // Paired again across the merged tracks, and built once: in time order every event is appended.
    appendWithPairedNotes (sequence, events);
    return lastTime + previewTailSeconds;
}
} // namespace

bool VelmarisAudioProcessor::preparePreview (juce::String& error)
{
    stopPreview();

    if (! hasLoadedFile())
    {
        error = "Load a MIDI file first.";
        return false;
    }

    const auto file = previewFile();

    // The name is fixed and shared by every user of the temporary folder: never write through a link.
    if (file.isSymbolicLink())
    {
        error = "Could not create: " + file.getFullPathName();
        return false;
    }

    if (! engine.writeFullArrangement (loadedMidiFile, file, style, sectionEnabled, error))
        return false;

    loadPreviewSequence (file);

    // Only this thread changes the sequence, so its size may be read without the lock.
    if (previewSequence.getNumEvents() == 0)
    {
        error = "The generated preview contains no MIDI events.";
        return false;
    }

    return true;
}

void VelmarisAudioProcessor::startPreview()
{
    const juce::ScopedLock lock (previewLock);

    if (previewSequence.getNumEvents() == 0)
        return;

    previewPosition = 0.0;
    previewPlaying.store (true);
}

void VelmarisAudioProcessor::stopPreview()
{
    const juce::ScopedLock lock (previewLock);

    // The notes it started would sound on in the instrument after the plug-in; the next block ends them.
    if (previewPlaying.load())
        previewReleasePending.store (true);

    previewPlaying.store (false);
    previewPosition = 0.0;
}

void VelmarisAudioProcessor::releaseResources()
{
    stopPreview();
}

void VelmarisAudioProcessor::loadPreviewSequence (const juce::File& file)
{
    // Read without the lock, which the audio thread may want meanwhile; the old sequence is freed after it.
    juce::MidiMessageSequence sequence;
    const auto end = readPreviewFile (file, sequence);

    const juce::ScopedLock lock (previewLock);
    previewSequence.swapWith (sequence);
    previewEnd = end;
    previewPosition = 0.0;
}

void VelmarisAudioProcessor::processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    audio.clear();

    // Nothing playing and nothing to end: the incoming MIDI leaves unchanged, without taking the lock.
    if (! previewPlaying.load() && ! previewReleasePending.load())
        return;

    const juce::ScopedLock lock (previewLock);

    // Decided under the lock, so that a stop racing with this block lets the incoming MIDI through.
    const auto playing = previewPlaying.load();

    if (playing)
        midi.clear();

    if (previewReleasePending.load())
        releaseStoppedPreview (midi);

    if (playing)
        renderPreview (midi, audio.getNumSamples());
}

// Audio thread, under previewLock: ends the notes of a preview that was stopped while it played, in front
// of whatever the block already holds. JUCE puts an event after those of the same offset, so the block's
// MIDI is held aside meanwhile, in a buffer sized in advance.
void VelmarisAudioProcessor::releaseStoppedPreview (juce::MidiBuffer& midi)
{
    incomingMidiCopy.clear();

    for (const auto event : midi)
        incomingMidiCopy.addEvent (event.data, event.numBytes, event.samplePosition);

    midi.clear();
    previewSoundingNotes.addNoteOffs (midi, 0);
    addAllNotesOff (midi, 0);

    for (const auto event : incomingMidiCopy)
        midi.addEvent (event.data, event.numBytes, event.samplePosition);

    incomingMidiCopy.clear();
    previewSoundingNotes.clear();
    previewReleasePending.store (false);
}

// Audio thread, under previewLock (processBlock holds it): only bisection, comparisons and copies into
// the block's buffer.
void VelmarisAudioProcessor::renderPreview (juce::MidiBuffer& midi, int numSamples)
{
    if (! previewPlaying.load() || previewSequence.getNumEvents() == 0 || ! (sampleRate > 0.0))
        return;

    const auto blockStart = previewPosition;
    const auto blockEnd = blockStart + static_cast<double> (numSamples) / sampleRate;
    const auto lastOffset = std::max (0, numSamples - 1);
    const auto numEvents = previewSequence.getNumEvents();

    auto index = indexOfFirstEventAtOrAfter (previewSequence, blockStart, previewNextEventIndex);

    for (; index < numEvents; ++index)
    {
        const auto& message = previewSequence.getEventPointer (index)->message;
        const auto time = message.getTimeStamp();

        if (time >= blockEnd)
            break;

        // Meta events belong to files only: on a MIDI port their 0xFF status byte is a System Reset.
        if (message.isMetaEvent())
            continue;

        const auto offset = static_cast<int> (std::floor ((time - blockStart) * sampleRate));
        midi.addEvent (message, juce::jlimit (0, lastOffset, offset));
        previewSoundingNotes.noteSent (message);
    }

    previewPosition = blockEnd;
    previewNextEventIndex = index;

    if (blockEnd >= previewEnd)
    {
        addAllNotesOff (midi, lastOffset);
        previewSoundingNotes.clear();
        previewPlaying.store (false);
        previewPosition = 0.0;
    }
}
