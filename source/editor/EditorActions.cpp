#include "PluginEditor.h"

void VelmarisAudioEditor::comboBoxChanged (juce::ComboBox*) {}
void VelmarisAudioEditor::chooseMidiFile() {}
void VelmarisAudioEditor::handleMidiFileChosen (const juce::FileChooser&) {}
void VelmarisAudioEditor::openMidiFile (const juce::File&) {}
void VelmarisAudioEditor::togglePreview() {}
void VelmarisAudioEditor::handleGenerateDrag() {}
void VelmarisAudioEditor::chooseFullExportFile() {}
void VelmarisAudioEditor::handleFullExportChosen (const juce::FileChooser&) {}
void VelmarisAudioEditor::chooseSeparateExportFolder() {}
void VelmarisAudioEditor::handleSeparateFolderChosen (const juce::FileChooser&) {}
void VelmarisAudioEditor::handleSectionToggle (int) {}
void VelmarisAudioEditor::showStatus (const juce::String&, bool) {}
