#include "PluginProcessor.h"

bool VelmarisAudioProcessor::hasLoadedFile() const { return loadedMidiFile.existsAsFile(); }
bool VelmarisAudioProcessor::generateDragFiles (juce::String&) { return false; }
bool VelmarisAudioProcessor::hasDragFiles() const { return false; }
juce::File VelmarisAudioProcessor::getDragFileForSection (int) const { return {}; }
void VelmarisAudioProcessor::clearDragFiles() {}
bool VelmarisAudioProcessor::exportFullMidi (const juce::File&, juce::String&) { return false; }
bool VelmarisAudioProcessor::exportSeparateTracks (const juce::File&, juce::String&) { return false; }
