#pragma once

#include "SoundingNotes.h"
#include "engine/ArrangementEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class VelmarisAudioProcessor : public juce::AudioProcessor
{
public:
    VelmarisAudioProcessor();
    ~VelmarisAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // Core and saved state
    bool loadMidiFile (const juce::File& file, juce::String& message);
    void setStyle (int newStyle);
    void setSectionEnabled (int sectionIndex, bool enabled);
    bool isSectionEnabled (int sectionIndex) const;

    // A MIDI file counts as loaded while loadedMidiFile names a regular file.
    bool hasLoadedFile() const;

    // Preview playback
    bool preparePreview (juce::String& error);
    void startPreview();
    void stopPreview();

    // Drag files and exports
    bool generateDragFiles (juce::String& error);
    bool hasDragFiles() const;
    juce::File getDragFileForSection (int sectionIndex) const;
    void clearDragFiles();
    bool exportFullMidi (const juce::File& destination, juce::String& error);
    bool exportSeparateTracks (const juce::File& folder, juce::String& error);

    static constexpr const char* previewFileName = "VelmarisAudio_Preview.mid";
    static constexpr const char* dragFolderName = "VelmarisAudio_Drag_MIDI";

private:
    friend struct ProcessorTestAccess;

    void loadPreviewSequence (const juce::File& file);
    void renderPreview (juce::MidiBuffer& midi, int numSamples);
    void releaseStoppedPreview (juce::MidiBuffer& midi);

    ArrangementEngine engine;

public:
    // Read directly by the editor; written on the message thread only.
    juce::File loadedMidiFile;
    MidiAnalysis analysis;
    int style = ArrangementStyle::cinematic;

private:
    SectionSwitches sectionEnabled;
    juce::MidiMessageSequence previewSequence;

public:
    // Written only under previewLock; read without it by processBlock and the editor.
    std::atomic<bool> previewPlaying { false };

private:
    double sampleRate = 44100.0;
    double previewPosition = 0.0;
    double previewEnd = 0.0;
    juce::CriticalSection previewLock;
    juce::File dragFolder;

    // Under previewLock: where the last block stopped in previewSequence, a hint for the next block.
    int previewNextEventIndex = 0;

    // Under previewLock: what the preview has sent on and not yet off.
    SoundingNotes previewSoundingNotes;

    // Set under previewLock by a stop that interrupts a playing preview and cleared by the block that ends
    // its notes; read without the lock too, so that an idle block costs two atomic reads.
    std::atomic<bool> previewReleasePending { false };

    // Audio thread only: a block's incoming MIDI, held aside while the release goes in front of it.
    juce::MidiBuffer incomingMidiCopy;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmarisAudioProcessor)
};
