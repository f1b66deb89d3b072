#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

// A private folder for one test: "files" for fixtures, "tmp" as the process's temporary
// directory (TMPDIR) for the test's duration, so drag and preview files land there.
class ScratchFolder
{
public:
    ScratchFolder()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("scratch-" + juce::Uuid().toString()))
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
