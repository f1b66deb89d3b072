#include "ArrangementEngine.h"

#include "ArrangementTracks.h"

MidiAnalysis ArrangementEngine::analyseFile (const juce::File& file) const
{
    const auto failure = [] (const char* message)
    {
        MidiAnalysis analysis;
        analysis.errorMessage = message;
        return analysis;
    };

    juce::MidiFile midiFile;

    {
        const auto stream = file.createInputStream();

        // POSIX systems open a folder for reading; it still cannot be read as a file.
        if (stream == nullptr || ! stream->openedOk() || file.isDirectory())
            return failure ("Could not open the selected MIDI file.");

        if (! midiFile.readFrom (*stream, true))
            return failure ("The selected file is not a readable Standard MIDI File.");
    }

    return analyseMidiFile (midiFile);
}

bool ArrangementEngine::writeSectionFiles (const juce::File& source, const juce::File& destinationFolder, int style,
                                           const SectionSwitches& sections, juce::String& error) const
{
    ArrangementSource material;

    if (! readArrangementSource (source, material, error))
        return false;

    if (! destinationFolder.createDirectory())
    {
        error = "Could not create the export folder.";
        return false;
    }

    const auto voices = splitIntoVoiceLists (material.notes, EmptyLowListRule::copyInner);
    const auto pulseEnd = latestEndTick (material.notes);

    for (int section = 0; section < OrchestraSection::count; ++section)
    {
        if (! isSectionEnabledIn (sections, section))
            continue;

        juce::MidiFile sectionFile;
        sectionFile.setTicksPerQuarterNote (material.ticksPerQuarterNote);

        for (const auto& part : buildInstrumentTable (style))
            if (part.section == section)
                addInstrumentTrack (sectionFile, part, voices, style, material.ticksPerQuarterNote, pulseEnd);

        if (sectionFile.getNumTracks() > 0
            && ! writeMidiFile (sectionFile, destinationFolder.getChildFile (sectionFileName (section)), error))
            return false;
    }

    return true;
}

bool ArrangementEngine::writeFullArrangement (const juce::File& source, const juce::File& destinationFile, int style,
                                              const SectionSwitches& sections, juce::String& error) const
{
    ArrangementSource material;

    if (! readArrangementSource (source, material, error))
        return false;

    const auto voices = splitIntoVoiceLists (material.notes, EmptyLowListRule::evenPositions);
    const auto pulseEnd = latestEndTick (material.notes);

    juce::MidiFile arrangement;
    arrangement.setTicksPerQuarterNote (material.ticksPerQuarterNote);
    arrangement.addTrack (buildConductorTrack());

    for (const auto& part : buildInstrumentTable (style))
        if (isSectionEnabledIn (sections, part.section))
            addInstrumentTrack (arrangement, part, voices, style, material.ticksPerQuarterNote, pulseEnd);

    return writeMidiFile (arrangement, destinationFile, error);
}

bool writeMidiFile (const juce::MidiFile& file, const juce::File& destination, juce::String& error)
{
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
