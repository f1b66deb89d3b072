#pragma once

#include <juce_core/juce_core.h>

#include <sys/stat.h>

// Paths that exist without being regular files: opening a FIFO for reading blocks until a writer
// comes, and a device such as /dev/zero never ends.
inline juce::File makeFifo (const juce::File& file)
{
    [[maybe_unused]] const auto made = ::mkfifo (file.getFullPathName().toRawUTF8(), 0600);
    jassert (made == 0);
    return file;
}

inline juce::File makeLink (const juce::File& link, const juce::File& target)
{
    [[maybe_unused]] const auto made = target.createSymbolicLink (link, true);
    jassert (made);
    return link;
}
