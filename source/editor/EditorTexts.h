#pragma once

#include <juce_core/juce_core.h>

// Texts the window shows both when it is built and whenever no summary can be shown.
namespace EditorTexts
{
inline const char* const noMidiFile = "No MIDI file loaded";

inline juce::String noSummary()
{
    return juce::CharPointer_UTF8 ("Tempo: \xe2\x80\x94    Key: \xe2\x80\x94    Tracks: \xe2\x80\x94    "
                                   "Notes: \xe2\x80\x94    Duration: \xe2\x80\x94");
}
} // namespace EditorTexts
