#include "PluginProcessor.h"

namespace
{
bool isEmptyPath (const juce::File& file)
{
    return file.getFullPathName().isEmpty();
}

// A link at a path the writer is about to fill would send its output somewhere else.
juce::File firstLinkedSectionFile (const juce::File& folder, const SectionSwitches& sections)
{
    for (int section = 0; section < OrchestraSection::count; ++section)
    {
        const auto file = folder.getChildFile (sectionFileName (section));

        if (isSectionEnabledIn (sections, section) && file.isSymbolicLink())
            return file;
    }

    return {};
}
} // namespace

bool VelmarisAudioProcessor::hasLoadedFile() const
{
    return isRegularFile (loadedMidiFile);
}

bool VelmarisAudioProcessor::generateDragFiles (juce::String& error)
{
    clearDragFiles();

    if (! hasLoadedFile())
    {
        error = "Load a MIDI file first.";
        return false;
    }

    dragFolder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (dragFolderName);
    dragFolder.deleteRecursively (false);

    if (dragFolder.createDirectory().failed())
    {
        error = "Could not create the temporary drag folder.";
        return false;
    }

    // The path is shared with every user of the temporary folder; a link that could not be removed
    // is not a folder of ours, and its target must not be offered as drag files either.
    if (dragFolder.isSymbolicLink())
    {
        dragFolder = juce::File();
        error = "Could not create the temporary drag folder.";
        return false;
    }

    const auto linkedFile = firstLinkedSectionFile (dragFolder, sectionEnabled);

    if (! isEmptyPath (linkedFile))
    {
        error = "Could not create: " + linkedFile.getFullPathName();
        clearDragFiles();
        return false;
    }

    if (! engine.writeSectionFiles (loadedMidiFile, dragFolder, style, sectionEnabled, error))
    {
        clearDragFiles();
        return false;
    }

    return hasDragFiles();
}

bool VelmarisAudioProcessor::hasDragFiles() const
{
    if (! dragFolder.isDirectory())
        return false;

    for (const auto& [section, enabled] : sectionEnabled)
        if (enabled && dragFolder.getChildFile (sectionFileName (section)).existsAsFile())
            return true;

    return false;
}

juce::File VelmarisAudioProcessor::getDragFileForSection (int sectionIndex) const
{
    if (isEmptyPath (dragFolder))
        return {};

    return dragFolder.getChildFile (sectionFileName (sectionIndex));
}

void VelmarisAudioProcessor::clearDragFiles()
{
    // Not following links: a linked folder loses only the link, never its target's contents.
    if (dragFolder.isDirectory())
        dragFolder.deleteRecursively (false);

    dragFolder = juce::File();
}

bool VelmarisAudioProcessor::exportFullMidi (const juce::File& destination, juce::String& error)
{
    if (! hasLoadedFile())
    {
        error = "Load a MIDI file first.";
        return false;
    }

    return engine.writeFullArrangement (loadedMidiFile, destination, style, sectionEnabled, error);
}

bool VelmarisAudioProcessor::exportSeparateTracks (const juce::File& folder, juce::String& error)
{
    if (! hasLoadedFile())
    {
        error = "Load a MIDI file first.";
        return false;
    }

    return engine.writeSectionFiles (loadedMidiFile, folder, style, sectionEnabled, error);
}
