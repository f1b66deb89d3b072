// Prepares the standalone program's start: writes a small MIDI sketch and a settings file whose
// saved processor state names it, produced by the processor itself as the program would save it.
#include "processor/PluginProcessor.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
// Sixteen four-note chords: every voice list, and so every section, gets notes.
juce::MidiFile makeSketch()
{
    constexpr int ticksPerQuarter = 960;
    juce::MidiMessageSequence track;
    // 500000 microseconds per quarter note is 120 beats per minute.
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);

    const int chordRoots[] = { 48, 53, 55, 48 };

    // One chord per quarter note, with roots cycling 48, 53, 55, 48. The intervals 0, 16, 19 and
    // 24 give root 48 the keys 48, 64, 67 and 72.
    for (int chord = 0; chord < 16; ++chord)
    {
        const auto root = chordRoots[chord % 4];
        const auto start = (double) (chord * ticksPerQuarter);

        for (const auto interval : { 0, 16, 19, 24 })
        {
            track.addEvent (juce::MidiMessage::noteOn (1, root + interval, (juce::uint8) 90), start);
            // Ending 10 ticks early keeps each chord clear of the next: chord 0 sounds from 0 to
            // 950, and chord 1 starts at 960.
            track.addEvent (juce::MidiMessage::noteOff (1, root + interval), start + ticksPerQuarter - 10);
        }
    }

    track.updateMatchedPairs();

    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);
    file.addTrack (track);
    return file;
}

bool writeSketch (const juce::File& destination)
{
    // JUCE's FileOutputStream appends to an existing file, so any old sketch is removed first.
    destination.deleteFile();
    juce::FileOutputStream stream (destination);
    // Flushing before reading the status makes a failed write of buffered bytes show up as a
    // failure.
    return stream.openedOk() && makeSketch().writeTo (stream) && (stream.flush(), stream.getStatus().wasOk());
}

// The same options as JUCE's standalone application uses for its user settings.
juce::PropertiesFile::Options standaloneSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = JucePlugin_Name;
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
   #if JUCE_LINUX || JUCE_BSD
    options.folderName = "~/.config";
   #endif
    return options;
}
} // namespace

int main (int argc, char* argv[])
{
    // Exit code 2 marks a usage error; 1 marks any failure after that.
    if (argc != 2)
    {
        std::cerr << "usage: " << argv[0] << " <sketch.mid to write>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // A relative argument resolves against the working directory.
    const auto sketch = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    if (! writeSketch (sketch))
    {
        std::cerr << "Could not write the MIDI sketch " << sketch.getFullPathName() << "\n";
        return 1;
    }

    VelmarisAudioProcessor processor;
    juce::String message;

    // The reason printed is whatever loadMidiFile left in message.
    if (! processor.loadMidiFile (sketch, message))
    {
        std::cerr << "The processor refused the sketch: " << message << "\n";
        return 1;
    }

    juce::MemoryBlock state;
    processor.getStateInformation (state);

    if (state.isEmpty())
    {
        std::cerr << "The processor saved an empty state\n";
        return 1;
    }

    juce::PropertiesFile settings (standaloneSettingsOptions());
    // The state is stored as base64 text under the key filterState.
    settings.setValue ("filterState", state.toBase64Encoding());

    if (! settings.save())
    {
        std::cerr << "Could not write " << settings.getFile().getFullPathName() << "\n";
        return 1;
    }

    // The settings path goes to standard output for the caller to use.
    std::cout << settings.getFile().getFullPathName() << "\n";
    return 0;
}
