#include "PluginProcessor.h"

bool VelmarisAudioProcessor::preparePreview (juce::String&) { return false; }
void VelmarisAudioProcessor::startPreview() {}
void VelmarisAudioProcessor::stopPreview() {}
void VelmarisAudioProcessor::releaseResources() { stopPreview(); }
void VelmarisAudioProcessor::loadPreviewSequence (const juce::File&) {}

void VelmarisAudioProcessor::processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer&)
{
    audio.clear();
}

void VelmarisAudioProcessor::renderPreview (juce::MidiBuffer&, int) {}
