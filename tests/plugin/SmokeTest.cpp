/*
 * Checks only that the processor reports its expected display name.
 */
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

TEST (Processor, ReportsItsName)
{
    VelmarisAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "VelmarisAudio Ensemblifier");
}
