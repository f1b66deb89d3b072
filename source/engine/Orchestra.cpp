/*
 * Answers whether a section index is switched on and which file name it writes to, for any int a
 * saved state may carry.
 */
#include "Orchestra.h"

bool isSectionEnabledIn (const SectionSwitches& switches, int sectionIndex)
{
    const auto found = switches.find (sectionIndex);
    // An index missing from the map counts as enabled, so an empty map enables every section.
    return found == switches.end() || found->second;
}

juce::String sectionFileName (int sectionIndex)
{
    static const char* const names[] = { "Strings.mid", "Brass.mid", "Woodwinds.mid",
                                         "Choir.mid",   "Percussion.mid", "Synth.mid" };

    // Keeps reads inside the table: -1 or 6 gives an empty name.
    if (sectionIndex < 0 || sectionIndex >= OrchestraSection::count)
        return {};

    return names[sectionIndex];
}
