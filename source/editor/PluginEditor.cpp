#include "PluginEditor.h"

VelmarisAudioEditor::VelmarisAudioEditor (VelmarisAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit), processorRef (processorToEdit)
{
    setSize (940, 800);
}

VelmarisAudioEditor::~VelmarisAudioEditor() = default;

void VelmarisAudioEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colours::black); }
void VelmarisAudioEditor::resized() {}
