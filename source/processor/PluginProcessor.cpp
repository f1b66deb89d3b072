#include "PluginProcessor.h"

#include "SavedStateValues.h"
#include "ValueTreeDataCheck.h"
#include "editor/PluginEditor.h"

namespace
{
const juce::Identifier stateType { "VelmarisAudioState" };
const juce::Identifier loadedMidiProperty { "loadedMidi" };
const juce::Identifier styleProperty { "style" };

juce::Identifier sectionProperty (int sectionIndex)
{
    return "section" + juce::String (sectionIndex);
}
} // namespace

VelmarisAudioProcessor::VelmarisAudioProcessor() : juce::AudioProcessor (BusesProperties())
{
    for (int section = 0; section < OrchestraSection::count; ++section)
        sectionEnabled.insert ({ section, true });

    // Room for a busy block's incoming MIDI, so that a release does not allocate on the audio thread.
    incomingMidiCopy.ensureSize (4096);
}

VelmarisAudioProcessor::~VelmarisAudioProcessor() = default;

const juce::String VelmarisAudioProcessor::getName() const { return "VelmarisAudio Ensemblifier"; }

void VelmarisAudioProcessor::prepareToPlay (double newSampleRate, int)
{
    // Written so that NaN, like zero and negative rates, falls back to the default.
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

void VelmarisAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree state (stateType);
    state.setProperty (loadedMidiProperty, loadedMidiFile.getFullPathName(), nullptr);
    state.setProperty (styleProperty, style, nullptr);

    for (const auto& [sectionIndex, enabled] : sectionEnabled)
        state.setProperty (sectionProperty (sectionIndex), enabled, nullptr);

    // Not appending: the block ends up holding exactly the tree's bytes once the stream is gone.
    juce::MemoryOutputStream stream (destData, false);
    state.writeToStream (stream);
}

void VelmarisAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A null pointer, a size below one and data that fails the stream check hold no readable state.
    if (data == nullptr || sizeInBytes <= 0 || ! isWellFormedValueTreeData (data, (size_t) sizeInBytes))
        return;

    const auto state = juce::ValueTree::readFromData (data, (size_t) sizeInBytes);

    if (! state.isValid())
        return;

    const auto path = midiPathFromState (state.getProperty (loadedMidiProperty));

    if (path.isNotEmpty())
    {
        // A missing file is remembered all the same, so a later save names it again.
        loadedMidiFile = juce::File (path);

        if (isRegularFile (loadedMidiFile))
            analysis = engine.analyseFile (loadedMidiFile);
    }

    style = styleFromState (state.getProperty (styleProperty, 0));

    for (int section = 0; section < OrchestraSection::count; ++section)
        if (state.hasProperty (sectionProperty (section)))
            sectionEnabled[section] = switchFromState (state.getProperty (sectionProperty (section)));

    clearDragFiles();
}

bool VelmarisAudioProcessor::loadMidiFile (const juce::File& file, juce::String& message)
{
    // Every attempt, a failed one included, stops the preview and drops the drag files first.
    stopPreview();
    clearDragFiles();

    if (! isRegularFile (file))
    {
        message = "The selected MIDI file does not exist.";
        return false;
    }

    if (! hasMidiFileExtension (file))
    {
        message = "Please select a .mid or .midi file.";
        return false;
    }

    auto newAnalysis = engine.analyseFile (file);

    if (! newAnalysis.valid)
    {
        message = newAnalysis.errorMessage;
        return false;
    }

    loadedMidiFile = file;
    analysis = std::move (newAnalysis);
    return true;
}

void VelmarisAudioProcessor::setStyle (int newStyle)
{
    stopPreview();
    style = newStyle;
    clearDragFiles();
}

void VelmarisAudioProcessor::setSectionEnabled (int sectionIndex, bool enabled)
{
    stopPreview();
    sectionEnabled[sectionIndex] = enabled;
    clearDragFiles();
}

bool VelmarisAudioProcessor::isSectionEnabled (int sectionIndex) const
{
    return isSectionEnabledIn (sectionEnabled, sectionIndex);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VelmarisAudioProcessor();
}
