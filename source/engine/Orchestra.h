#pragma once

#include <juce_core/juce_core.h>

#include <map>

// Section indices (OrchestraSection) and style indices (ArrangementStyle) are plain ints,
// because saved states may carry any value and every layer must accept it unchanged.
namespace OrchestraSection
{
enum : int { strings = 0, brass = 1, woodwinds = 2, choir = 3, percussion = 4, synth = 5 };
constexpr int count = 6;
} // namespace OrchestraSection

namespace ArrangementStyle
{
enum : int { cinematic = 0, trailer = 1, epic = 2, horror = 3, hybrid = 4, classical = 5 };
} // namespace ArrangementStyle

// A missing index counts as enabled.
using SectionSwitches = std::map<int, bool>;

bool isSectionEnabledIn (const SectionSwitches& switches, int sectionIndex);

// "Strings.mid" ... "Synth.mid" for 0 to 5; empty for any other index.
juce::String sectionFileName (int sectionIndex);
