// A host's saved state through the real restore. Whatever a restore keeps must then survive a
// save and a second restore unchanged.

#include "FuzzSupport.h"

#include "processor/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <limits>

namespace
{
juce::MemoryBlock savedState (VelmarisAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // The processor runs with JUCE's message manager, as inside a host; kept for the whole run.
    static juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return -1;

    VelmarisAudioProcessor processor;
    processor.setStateInformation (data, (int) size);
    const auto saved = savedState (processor);

    VelmarisAudioProcessor second;
    second.setStateInformation (saved.getData(), (int) saved.getSize());

    if (const auto savedAgain = savedState (second); savedAgain != saved)
        fuzz::ScratchFolder::fail ("a saved state restores to a different state:\n  saved "
                                   + juce::String::toHexString (saved.getData(), (int) saved.getSize())
                                   + "\n  then " + juce::String::toHexString (savedAgain.getData(), (int) savedAgain.getSize()));

    return 0;
}
