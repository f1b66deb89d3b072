#include "ArrangementEngine.h"

#include "ArrangementTracks.h"
#include "InstrumentTrack.h"
#include "NotePairing.h"

#include <algorithm>

namespace
{
// Opens and reads a whole file; the stream is released on return. Analysis and writers share the messages.
bool readMidiFile (const juce::File& source, juce::MidiFile& result, juce::String& error)
{
    // Checked before opening: a folder opens for reading on POSIX systems, a FIFO blocks the open.
    const auto stream = isRegularFile (source) ? source.createInputStream() : nullptr;

    if (stream == nullptr || ! stream->openedOk())
    {
        error = "Could not open the selected MIDI file.";
        return false;
    }

    // Without JUCE's note pairing, whose cost grows with the square of the notes; the notes are paired
    // where they are collected.
    if (! result.readFrom (*stream, false))
    {
        error = "The selected file is not a readable Standard MIDI File.";
        return false;
    }

    addReaderNoteOffsWhereTheyMatter (result);

    return true;
}

// What both writers make of the source before they build tracks.
struct ArrangementMaterial
{
    int ticksPerQuarterNote = 960;
    VoiceLists voices;
    double pulseEndTick = 0.0;
};

// A tiny damaged file can place a note so late that its pulse alone (one hit per bar) costs hundreds
// of megabytes, or so late that a gap between two events no longer fits a MIDI file's delta time.
// 100,000 bars are more than two days of music at 110 BPM.
bool fitsInAnArrangement (const ArrangementMaterial& material)
{
    constexpr double maxBars = 100'000.0;
    constexpr double maxWrittenTick = 0x0fffffff; // the largest delta time a MIDI file can hold

    const auto bars = material.pulseEndTick / pulseBarTicks (material.ticksPerQuarterNote);
    const auto lastTick = std::max (material.pulseEndTick,
                                    lastPulseTick (material.ticksPerQuarterNote, material.pulseEndTick));
    return bars <= maxBars && lastTick <= maxWrittenTick;
}

bool readArrangementMaterial (const juce::File& source, EmptyLowListRule rule, ArrangementMaterial& result,
                              juce::String& error)
{
    juce::MidiFile midiFile;

    if (! readMidiFile (source, midiFile, error))
        return false;

    const auto notes = collectNoteEvents (midiFile);

    if (notes.empty())
    {
        error = "The MIDI file contains no playable note events.";
        return false;
    }

    result.ticksPerQuarterNote = ticksPerQuarterNoteOf (midiFile);
    result.voices = splitIntoVoiceLists (notes, rule);

    // The pulse runs to the end of the whole source, whichever instruments play it.
    for (const auto& note : notes)
        result.pulseEndTick = std::max (result.pulseEndTick, note.endTick);

    if (! fitsInAnArrangement (result))
    {
        error = "The MIDI file is too long to arrange.";
        return false;
    }

    return true;
}

// Adds the part's track, playing the voice list of its role or the pulse; a part of any other role adds nothing.
void addInstrumentTrack (juce::MidiFile& file, const InstrumentPart& part, const ArrangementMaterial& material, int style)
{
    const auto& voices = material.voices;

    switch (part.voiceRole)
    {
        case VoiceRole::upper: file.addTrack (buildInstrumentTrack (part, voices.upper, style)); break;
        case VoiceRole::inner: file.addTrack (buildInstrumentTrack (part, voices.inner, style)); break;
        case VoiceRole::low:   file.addTrack (buildInstrumentTrack (part, voices.low, style)); break;
        case VoiceRole::pulse:
            file.addTrack (buildPulseTrack (style, material.ticksPerQuarterNote, material.pulseEndTick));
            break;
        default: break;
    }
}
} // namespace

MidiAnalysis ArrangementEngine::analyseFile (const juce::File& file) const
{
    juce::MidiFile midiFile;
    MidiAnalysis unreadable;

    if (! readMidiFile (file, midiFile, unreadable.errorMessage))
        return unreadable;

    return analyseMidiFile (midiFile);
}

bool ArrangementEngine::writeSectionFiles (const juce::File& source, const juce::File& destinationFolder, int style,
                                           const SectionSwitches& sections, juce::String& error) const
{
    ArrangementMaterial material;

    if (! readArrangementMaterial (source, EmptyLowListRule::copyInner, material, error))
        return false;

    if (! destinationFolder.createDirectory())
    {
        error = "Could not create the export folder.";
        return false;
    }

    for (int section = 0; section < OrchestraSection::count; ++section)
    {
        if (! isSectionEnabledIn (sections, section))
            continue;

        juce::MidiFile sectionFile;
        sectionFile.setTicksPerQuarterNote (material.ticksPerQuarterNote);

        for (const auto& part : buildInstrumentTable (style))
            if (part.section == section)
                addInstrumentTrack (sectionFile, part, material, style);

        if (sectionFile.getNumTracks() > 0
            && ! writeMidiFile (sectionFile, destinationFolder.getChildFile (sectionFileName (section)), error))
            return false;
    }

    return true;
}

bool ArrangementEngine::writeFullArrangement (const juce::File& source, const juce::File& destinationFile, int style,
                                              const SectionSwitches& sections, juce::String& error) const
{
    ArrangementMaterial material;

    if (! readArrangementMaterial (source, EmptyLowListRule::evenPositions, material, error))
        return false;

    juce::MidiFile arrangement;
    arrangement.setTicksPerQuarterNote (material.ticksPerQuarterNote);
    arrangement.addTrack (buildConductorTrack());

    for (const auto& part : buildInstrumentTable (style))
        if (isSectionEnabledIn (sections, part.section))
            addInstrumentTrack (arrangement, part, material, style);

    return writeMidiFile (arrangement, destinationFile, error);
}

bool writeMidiFile (const juce::MidiFile& file, const juce::File& destination, juce::String& error)
{
    // Writing into a FIFO or a device would block or go nowhere.
    if (destination.exists() && ! isRegularFile (destination))
    {
        error = "Could not create: " + destination.getFullPathName();
        return false;
    }

    const auto stream = destination.createOutputStream (32768);

    if (stream == nullptr || ! stream->openedOk())
    {
        error = "Could not create: " + destination.getFullPathName();
        return false;
    }

    // Replace the old content whole, however long it was.
    stream->setPosition (0);
    stream->truncate();

    if (! file.writeTo (*stream, 1))
    {
        error = "JUCE could not write: " + destination.getFullPathName();
        return false;
    }

    stream->flush();

    // JUCE keeps failed and short writes of its buffer to itself; a file that did not reach the
    // disk whole must not pass as written.
    if (stream->getStatus().failed() || destination.getSize() != stream->getPosition())
    {
        error = "JUCE could not write: " + destination.getFullPathName();
        return false;
    }

    return true;
}
