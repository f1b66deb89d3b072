/*
 * Gives the host tests one way to reach the built plug-in. The binary path comes from the build's
 * ENSEMBLIFIER_VST3_BINARY definition, and scanning and instantiation both go through JUCE's VST3
 * format as a host would. instantiate scans first and builds from the first description found; it
 * records a test failure and returns null when nothing is found or creation fails.
 */
#pragma once

#include "ScratchFolder.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>
#include <memory>

namespace host_test
{
// The plug-in's binary inside the built bundle: <bundle>.vst3/Contents/x86_64-linux/<name>.so.
inline juce::File builtBinary() { return juce::File (ENSEMBLIFIER_VST3_BINARY); }
// Three steps up from the binary: its architecture folder, Contents, then the .vst3 bundle itself.
inline juce::File builtBundle() { return builtBinary().getParentDirectory().getParentDirectory().getParentDirectory(); }

inline std::string text (const juce::String& s) { return s.toStdString(); }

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
