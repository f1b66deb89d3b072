#pragma once

#include <juce_core/juce_core.h>

// A benchmark fixture's bytes in a temporary file, written once and deleted with its owner; the
// fixtures keep theirs in a function-local static, so it lives as long as the process.
class FixtureFile
{
public:
    FixtureFile (const char* namePrefix, const juce::MemoryBlock& bytes)
        : file (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (namePrefix, ".mid", false))
    {
        [[maybe_unused]] const auto written = file.replaceWithData (bytes.getData(), bytes.getSize());
        jassert (written);
    }

    ~FixtureFile() { file.deleteFile(); }

    FixtureFile (const FixtureFile&) = delete;
    FixtureFile& operator= (const FixtureFile&) = delete;

    const juce::File file;
};
