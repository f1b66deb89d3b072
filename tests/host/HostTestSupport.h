#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>
#include <memory>

namespace host_test
{
// The plug-in's binary inside the built bundle: <bundle>.vst3/Contents/x86_64-linux/<name>.so.
inline juce::File builtBinary() { return juce::File (ENSEMBLIFIER_VST3_BINARY); }
inline juce::File builtBundle() { return builtBinary().getParentDirectory().getParentDirectory().getParentDirectory(); }

inline std::string text (const juce::String& s) { return s.toStdString(); }

// Points TMPDIR at a fresh, empty folder for the test's life; the plug-in in this process
// then puts its temporary files there, where the test can see them.
class ScratchTempDirectory
{
public:
    ScratchTempDirectory()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("host-tests-" + juce::Uuid().toString()))
    {
        if (const char* current = std::getenv ("TMPDIR"))
            previous = current;

        folder.createDirectory();
        ::setenv ("TMPDIR", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScratchTempDirectory()
    {
        if (previous.isNotEmpty())
            ::setenv ("TMPDIR", previous.toRawUTF8(), 1);
        else
            ::unsetenv ("TMPDIR");

        folder.deleteRecursively();
    }

    const juce::File& path() const { return folder; }

    juce::StringArray entries() const
    {
        juce::StringArray names;

        for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
            names.add (entry.getRelativePathFrom (folder));

        return names;
    }

private:
    juce::File folder;
    juce::String previous;

    JUCE_DECLARE_NON_COPYABLE (ScratchTempDirectory)
};

// What a host's plug-in scan finds in the bundle.
inline juce::OwnedArray<juce::PluginDescription> scanBundle()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, builtBundle().getFullPathName());
    return found;
}

inline std::unique_ptr<juce::AudioPluginInstance> instantiate (double sampleRate = 44100.0, int blockSize = 512)
{
    const auto found = scanBundle();

    if (found.isEmpty())
    {
        ADD_FAILURE() << "no plug-in found in " << builtBundle().getFullPathName();
        return {};
    }

    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*found.getFirst(), sampleRate, blockSize, error);
    EXPECT_NE (instance, nullptr) << text (error);
    return instance;
}
} // namespace host_test
