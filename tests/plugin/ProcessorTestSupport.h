#pragma once

#include "AnalysisExpectations.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>

// A private folder for one test: "files" for fixtures, "tmp" as the process's temporary
// directory (TMPDIR) for the test's duration, so drag and preview files land there.
class ScratchFolder
{
public:
    ScratchFolder()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("processor-tests-" + juce::Uuid().toString()))
    {
        if (const char* current = std::getenv ("TMPDIR"))
            previousTmpDir = current;

        files().createDirectory();
        temp().createDirectory();
        ::setenv ("TMPDIR", temp().getFullPathName().toRawUTF8(), 1);
    }

    ~ScratchFolder()
    {
        if (previousTmpDir.isNotEmpty())
            ::setenv ("TMPDIR", previousTmpDir.toRawUTF8(), 1);
        else
            ::unsetenv ("TMPDIR");

        root.deleteRecursively();
    }

    juce::File files() const { return root.getChildFile ("files"); }
    juce::File temp() const { return root.getChildFile ("tmp"); }

    juce::StringArray tempEntries() const
    {
        juce::StringArray names;

        for (const auto& entry : temp().findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (entry.getFileName());

        return names;
    }

    // A folder standing in for the drag folder the processor last made.
    juce::File makeDragFolder() const
    {
        const auto folder = temp().getChildFile ("VelmarisAudio_Drag_MIDI");
        folder.createDirectory();
        folder.getChildFile ("Strings.mid").replaceWithText ("placeholder");
        return folder;
    }

private:
    juce::File root;
    juce::String previousTmpDir;

    JUCE_DECLARE_NON_COPYABLE (ScratchFolder)
};

// A small type-1 file: one track holding a rising line of notes on channel 1.
inline juce::File writeMidiFixture (const juce::File& file, int numNotes = 4, int firstNote = 60)
{
    juce::MidiMessageSequence track;

    for (int i = 0; i < numNotes; ++i)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, firstNote + i, (juce::uint8) 90), i * 480.0);
        track.addEvent (juce::MidiMessage::noteOff (1, firstNote + i), i * 480.0 + 400.0);
    }

    track.updateMatchedPairs();

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);

    file.deleteFile();
    juce::FileOutputStream out (file);
    EXPECT_TRUE (out.openedOk()) << file.getFullPathName();
    EXPECT_TRUE (midi.writeTo (out));
    return file;
}

// A readable Standard MIDI File whose only event is a tempo change: it holds no note.
inline juce::File writeMidiWithoutNotes (const juce::File& file)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);

    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);

    file.deleteFile();
    juce::FileOutputStream out (file);
    EXPECT_TRUE (midi.writeTo (out));
    return file;
}

inline void expectDefaultAnalysis (const MidiAnalysis& actual)
{
    expectSameAnalysis (actual, MidiAnalysis {});
}
