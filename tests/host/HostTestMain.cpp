#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// A host creates, saves and restores VST3 plug-ins on its message thread: this one.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
