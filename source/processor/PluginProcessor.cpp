#include "PluginProcessor.h"

#include "editor/PluginEditor.h"

VelmarisAudioProcessor::VelmarisAudioProcessor() : juce::AudioProcessor (BusesProperties())
{
    for (int section = 0; section < OrchestraSection::count; ++section)
        sectionEnabled.insert ({ section, true });
}

VelmarisAudioProcessor::~VelmarisAudioProcessor() = default;

const juce::String VelmarisAudioProcessor::getName() const { return "VelmarisAudio Ensemblifier"; }

void VelmarisAudioProcessor::prepareToPlay (double newSampleRate, int)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
}

double VelmarisAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool VelmarisAudioProcessor::acceptsMidi() const { return true; }
bool VelmarisAudioProcessor::producesMidi() const { return true; }
bool VelmarisAudioProcessor::isMidiEffect() const { return true; }
juce::AudioProcessorEditor* VelmarisAudioProcessor::createEditor() { return new VelmarisAudioEditor (*this); }
bool VelmarisAudioProcessor::hasEditor() const { return true; }
int VelmarisAudioProcessor::getNumPrograms() { return 1; }
int VelmarisAudioProcessor::getCurrentProgram() { return 0; }
void VelmarisAudioProcessor::setCurrentProgram (int) {}
const juce::String VelmarisAudioProcessor::getProgramName (int) { return {}; }
void VelmarisAudioProcessor::changeProgramName (int, const juce::String&) {}

void VelmarisAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void VelmarisAudioProcessor::setStateInformation (const void*, int) {}

bool VelmarisAudioProcessor::loadMidiFile (const juce::File&, juce::String&) { return false; }
void VelmarisAudioProcessor::setStyle (int newStyle) { style = newStyle; }
void VelmarisAudioProcessor::setSectionEnabled (int sectionIndex, bool enabled) { sectionEnabled[sectionIndex] = enabled; }
bool VelmarisAudioProcessor::isSectionEnabled (int sectionIndex) const { return isSectionEnabledIn (sectionEnabled, sectionIndex); }

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VelmarisAudioProcessor();
}
