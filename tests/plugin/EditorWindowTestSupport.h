#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdlib>

namespace editor_test
{

// Points TMPDIR at a fresh scratch folder for the object's life, so the processor's drag
// folder and preview file land there and never in a shared temporary directory.
class ScopedScratchTempDirectory
{
public:
    ScopedScratchTempDirectory()
        : previous (juce::SystemStats::getEnvironmentVariable ("TMPDIR", {})),
          folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("editor-window-test", {}, false))
    {
        folder.createDirectory();
        ::setenv ("TMPDIR", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedScratchTempDirectory()
    {
        if (previous.isEmpty())
            ::unsetenv ("TMPDIR");
        else
            ::setenv ("TMPDIR", previous.toRawUTF8(), 1);

        folder.deleteRecursively();
    }

    const juce::File& getFolder() const { return folder; }

private:
    juce::String previous;
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScopedScratchTempDirectory)
};

// A small two-track sketch: a conductor track (120 BPM, C major, 4/4) and eight bars of
// a three-voice chord progression, so every section has notes to play.
inline juce::MidiFile makeSketch()
{
    constexpr int ticksPerQuarter = 480;

    juce::MidiMessageSequence conductor;
    conductor.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    conductor.addEvent (juce::MidiMessage::keySignatureMetaEvent (0, false), 0.0);
    conductor.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);

    juce::MidiMessageSequence notes;
    const int chords[][3] = { { 48, 64, 72 }, { 53, 65, 69 }, { 55, 62, 71 }, { 48, 64, 72 } };
    double tick = 0.0;

    for (int bar = 0; bar < 8; ++bar)
    {
        for (auto note : chords[bar % 4])
        {
            notes.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 96), tick);
            notes.addEvent (juce::MidiMessage::noteOff (1, note), tick + 4 * ticksPerQuarter - 10);
        }
        tick += 4 * ticksPerQuarter;
    }
    notes.updateMatchedPairs();

    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);
    file.addTrack (conductor);
    file.addTrack (notes);
    return file;
}

inline bool writeMidiFile (const juce::MidiFile& midi, const juce::File& destination)
{
    destination.deleteFile();
    juce::FileOutputStream stream (destination);
    return stream.openedOk() && midi.writeTo (stream, 1);
}
} // namespace editor_test
