#include "PluginEditor.h"

bool VelmarisAudioEditor::isInterestedInFileDrag (const juce::StringArray&) { return false; }
void VelmarisAudioEditor::fileDragEnter (const juce::StringArray&, int, int) {}
void VelmarisAudioEditor::fileDragExit (const juce::StringArray&) {}
void VelmarisAudioEditor::filesDropped (const juce::StringArray&, int, int) {}
void VelmarisAudioEditor::setUpDragButton (MidiFileDragButton&, int) {}
