/*
 * Checks that a section switch list turns off only the indices mapped to false, so an absent
 * index, even a negative one, counts as on.
 */
#include "engine/Orchestra.h"

#include <gtest/gtest.h>

TEST (SectionSwitches, MissingIndexCountsAsEnabled)
{
    const SectionSwitches switches { { 0, false } };
    EXPECT_FALSE (isSectionEnabledIn (switches, 0));
    EXPECT_TRUE (isSectionEnabledIn (switches, 1));
    EXPECT_TRUE (isSectionEnabledIn (switches, -1));
}
