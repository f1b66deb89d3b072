#pragma once

#include <juce_core/juce_core.h>

// The saved state's values as the processor takes them. JUCE's own conversions of a juce::var are
// undefined for some values a state may hold (a double or int64 outside the int range, NaN, a text
// holding INT_MIN), so these never hand such a value to them.

// "loadedMidi": the path when the value is a text holding an absolute path; otherwise empty.
juce::String midiPathFromState (const juce::var& value);

// "style": the value as an int; numbers outside the int range are clamped to it and NaN gives 0.
int styleFromState (const juce::var& value);

// A section switch: the value as JUCE converts it to bool.
bool switchFromState (const juce::var& value);
