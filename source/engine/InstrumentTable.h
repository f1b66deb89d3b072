#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace VoiceRole
{
enum : int { upper = 0, inner = 1, low = 2, pulse = 3 };
} // namespace VoiceRole

struct InstrumentPart
{
    juce::String name;
    int section = 0;
    int channel = 1;
    int program = 0;
    int transpose = 0;
    double velocityScale = 1.0;
    int voiceRole = VoiceRole::upper;
};

// The style's instrument table in track order.
std::vector<InstrumentPart> buildInstrumentTable (int style);

// The factor every note velocity is multiplied by, on top of the entry's scale.
double styleVelocityFactor (int style);
