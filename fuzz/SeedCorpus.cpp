// seed_corpus <folder>: writes a small seed corpus for every fuzz target into
// <folder>/<target>/, and the MIDI file the saved-state seeds name into <folder>/files/.

#include "processor/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <cstdio>

namespace
{
// Serialises the file as MIDI format 1 into memory, so every seed built here has the same byte
// layout that a saved .mid would have.
juce::MemoryBlock bytesOf (const juce::MidiFile& file)
{
    juce::MemoryOutputStream out;
    file.writeTo (out, 1);
    return out.getMemoryBlock();
}

// A conductor track for the sketch, holding tempo, time signature and key signature meta events
// (two flats, minor, as JUCE reads the arguments), all at time zero.
juce::MidiMessageSequence conductorTrack()
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000));
    track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (3, 4));
    track.addEvent (juce::MidiMessage::keySignatureMetaEvent (-2, true));
    return track;
}

// Plays the keys one after another on one channel, each lasting step ticks with no overlap; for
// example, keys { 60, 64, 62 } with start 0 and step 160 give note-ons at 0, 160 and 320 and
// note-offs at 160, 320 and 480. updateMatchedPairs links each note-off to its note-on before the
// track is returned.
juce::MidiMessageSequence notes (std::initializer_list<int> keys, double start, double step, int channel)
{
    juce::MidiMessageSequence track;
    auto tick = start;

    for (const auto key : keys)
    {
        track.addEvent (juce::MidiMessage::noteOn (channel, key, (juce::uint8) 90), tick);
        track.addEvent (juce::MidiMessage::noteOff (channel, key), tick + step);
        tick += step;
    }

    track.updateMatchedPairs();
    return track;
}

// A sketch with tempo, metre, key and three voices; one lone short note; a chord in SMPTE timing.
std::vector<juce::MemoryBlock> midiSeeds()
{
    juce::MidiFile sketch;
    sketch.setTicksPerQuarterNote (96);
    sketch.addTrack (conductorTrack());
    sketch.addTrack (notes ({ 72, 74, 76, 77, 79 }, 0, 96, 1));
    sketch.addTrack (notes ({ 60, 64, 62 }, 0, 160, 2));
    sketch.addTrack (notes ({ 36, 43 }, 0, 240, 3));

    juce::MidiFile lone;
    lone.setTicksPerQuarterNote (1);
    lone.addTrack (notes ({ 60 }, 0, 4, 1));

    juce::MidiFile smpte;
    // Three single-note tracks merged into one with no time offset, so notes 48, 55 and 64 all
    // sound together from tick 10 to tick 510 on channel 10.
    auto chord = notes ({ 48 }, 10, 500, 10);
    chord.addSequence (notes ({ 55 }, 10, 500, 10), 0);
    chord.addSequence (notes ({ 64 }, 10, 500, 10), 0);
    smpte.addTrack (chord);

    // SMPTE division by hand: JUCE's setSmpteTimeFormat shifts a negative value.
    auto smpteBytes = bytesOf (smpte);
    // A MIDI header is "MThd", a 4-byte length, 2-byte format and 2-byte track count, so the
    // 2-byte division field sits at offsets 12 and 13.
    smpteBytes[12] = (char) 0xe7; // -25 frames per second
    smpteBytes[13] = 40;          // ticks per frame

    return { bytesOf (sketch), bytesOf (lone), smpteBytes };
}

// The writers' input: a style byte and a section-bits byte before the source.
juce::MemoryBlock writerSeed (juce::uint8 style, juce::uint8 sectionBits, const juce::MemoryBlock& source)
{
    // The bytes are style, then sections, then the whole source file, with nothing between them.
    juce::MemoryBlock seed;
    seed.append (&style, 1);
    seed.append (&sectionBits, 1);
    seed.append (source.getData(), source.getSize());
    return seed;
}

// An empty File skips loading; a failed load is only reported, and the state is still saved
// without a file. A disabledSection of -1 leaves every section as the fresh processor has it.
juce::MemoryBlock stateAfter (const juce::File& midiFile, int style, int disabledSection)
{
    VelmarisAudioProcessor processor;
    juce::String message;

    if (midiFile != juce::File() && ! processor.loadMidiFile (midiFile, message))
        std::fprintf (stderr, "seed file not loaded: %s\n", message.toRawUTF8());

    processor.setStyle (style);

    if (disabledSection >= 0)
        processor.setSectionEnabled (disabledSection, false);

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

bool write (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& bytes)
{
    // createDirectory also succeeds when the folder already exists, so several seeds can share one
    // target folder.
    return folder.createDirectory().wasOk() && folder.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }

    // Must exist before stateAfter builds any processor, and stay alive until main returns.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // A relative folder argument is taken from the current working directory.
    const auto root = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto midi = midiSeeds();
    bool ok = true;

    for (size_t i = 0; i < midi.size(); ++i)
    {
        const auto name = "seed" + juce::String ((int) i);
        // Writing "&& ok" after the call keeps each write running even after an earlier one
        // failed; with ok first, short-circuiting would skip the rest.
        ok = write (root.getChildFile ("fuzz_midi_analysis"), name + ".mid", midi[i]) && ok;
        // Seed i uses style i (0, 1 and 2) and section bits 0x3f, which set the six lowest bits.
        ok = write (root.getChildFile ("fuzz_writers"), name, writerSeed ((juce::uint8) i, 0x3f, midi[i])) && ok;
    }

    // Section bits 0x15 set bits 0, 2 and 4, so only every other section is enabled.
    ok = write (root.getChildFile ("fuzz_writers"), "seed-horror-some", writerSeed (3, 0x15, midi[0])) && ok;

    const auto sketch = root.getChildFile ("files").getChildFile ("sketch.mid");
    // Must be written before the "loaded" state below is made, since that state loads this very
    // file.
    ok = write (sketch.getParentDirectory(), sketch.getFileName(), midi[0]) && ok;

    const auto stateFolder = root.getChildFile ("fuzz_state_restore");
    ok = write (stateFolder, "fresh", stateAfter ({}, ArrangementStyle::cinematic, -1)) && ok;
    ok = write (stateFolder, "loaded", stateAfter (sketch, ArrangementStyle::horror, OrchestraSection::choir)) && ok;

    return ok ? 0 : 1;
}
