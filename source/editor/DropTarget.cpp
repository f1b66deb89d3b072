#include "PluginEditor.h"

#include <filesystem>

namespace
{
// Follows links and "..", so that another spelling of a path still names the same place.
juce::File resolved (const juce::File& file)
{
    std::error_code error;
    const auto path = std::filesystem::weakly_canonical (std::filesystem::u8path (file.getFullPathName().toRawUTF8()), error);
    return error ? file : juce::File (juce::String::fromUTF8 (path.u8string().c_str()));
}

bool isInside (const juce::File& file, const juce::File& folder)
{
    return file == folder || file.isAChildOf (folder);
}

// All instances share one drag folder, and every load deletes it: taking in one of its files (a drag
// button let go over this window) would delete the very file being loaded and all its neighbours.
bool isInSharedDragFolder (const juce::File& file)
{
    const auto dragFolder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile (VelmarisAudioProcessor::dragFolderName);
    return isInside (file, dragFolder) || isInside (resolved (file), resolved (dragFolder));
}
} // namespace

bool VelmarisAudioEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (files.size() != 1)
        return false;

    const juce::File file (files[0]);
    return hasMidiFileExtension (file) && ! isInSharedDragFolder (file);
}

void VelmarisAudioEditor::fileDragEnter (const juce::StringArray&, int, int)
{
    fileDragOver = true;
    repaint();
}

void VelmarisAudioEditor::fileDragExit (const juce::StringArray&)
{
    fileDragOver = false;
    repaint();
}

void VelmarisAudioEditor::filesDropped (const juce::StringArray& files, int, int)
{
    fileDragOver = false;
    repaint();

    if (files.size() == 1 && ! isInSharedDragFolder (juce::File (files[0])))
        openMidiFile (juce::File (files[0]));
}

void VelmarisAudioEditor::setUpDragButton (MidiFileDragButton& button, int sectionIndex)
{
    // Asked afresh at each drag, so the button always offers the processor's current drag folder.
    button.fileProvider = [this, sectionIndex] { return processorRef.getDragFileForSection (sectionIndex); };
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (45, 45, 45));
    addAndMakeVisible (button);
}
