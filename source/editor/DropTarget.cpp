#include "PluginEditor.h"

bool VelmarisAudioEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (files.size() != 1)
        return false;

    return hasMidiFileExtension (juce::File (files[0]));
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

    if (files.size() == 1)
        openMidiFile (juce::File (files[0]));
}

void VelmarisAudioEditor::setUpDragButton (MidiFileDragButton& button, int sectionIndex)
{
    // Asked afresh at each drag, so the button always offers the processor's current drag folder.
    button.fileProvider = [this, sectionIndex] { return processorRef.getDragFileForSection (sectionIndex); };
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (45, 45, 45));
    addAndMakeVisible (button);
}
