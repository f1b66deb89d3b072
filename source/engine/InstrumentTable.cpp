/*
 * Holds the fixed list of orchestral parts and derives each style's version from a fresh copy, by
 * scaling velocities or dropping sections. It also gives the per-style factor applied to every
 * note. Each row names a part, its section, MIDI channel, program, transpose in semitones,
 * velocity scale, and which voice list (or the pulse) it plays.
 */
#include "InstrumentTable.h"

#include "Orchestra.h"

#include <algorithm>

namespace
{
std::vector<InstrumentPart> fullInstrumentTable()
{
    using namespace OrchestraSection;
    using namespace VoiceRole;

    return {
        { "Violin I", strings, 1, 40, 12, 0.95, upper },
        { "Violin II", strings, 2, 40, 7, 0.82, inner },
        { "Viola", strings, 3, 41, 0, 0.74, inner },
        { "Cello", strings, 4, 42, -12, 0.8, low },
        { "Contrabass", strings, 5, 43, -24, 0.68, low },
        { "French Horns", brass, 6, 60, -5, 0.78, inner },
        { "Trumpets", brass, 7, 56, 0, 0.7, upper },
        { "Trombones", brass, 8, 57, -12, 0.68, inner },
        { "Tuba", brass, 9, 58, -24, 0.62, low },
        { "Flute", woodwinds, 11, 73, 12, 0.62, upper },
        { "Oboe", woodwinds, 12, 68, 0, 0.56, inner },
        { "Clarinet", woodwinds, 13, 71, -5, 0.58, inner },
        { "Bassoon", woodwinds, 14, 70, -12, 0.58, low },
        { "Choir Aahs", choir, 15, 52, 0, 0.48, inner },
        { "Timpani", percussion, 16, 47, -24, 0.72, low },
        { "Cinematic Percussion", percussion, 10, 0, 0, 0.72, pulse },
        { "Low Synth", synth, 1, 38, -24, 0.48, low },
    };
}

void scaleBrassAndPercussion (std::vector<InstrumentPart>& table, double factor)
{
    for (auto& part : table)
        if (part.section == OrchestraSection::brass || part.section == OrchestraSection::percussion)
            part.velocityScale *= factor;
}

void applyHorror (std::vector<InstrumentPart>& table)
{
    for (auto& part : table)
    {
        // Matched by name, so renaming one of these rows drops it from the boost. Contrabass
        // becomes 0.68 × 1.15 = 0.782, and each upper part, such as Trumpets at 0.7, becomes
        // 0.546.
        if (part.name == "Low Synth" || part.name == "Contrabass" || part.name == "Tuba")
            part.velocityScale *= 1.15;

        if (part.voiceRole == VoiceRole::upper)
            part.velocityScale *= 0.78;
    }
}

void removeChoirAndSynth (std::vector<InstrumentPart>& table)
{
    // Classical keeps 15 of the 17 rows, losing Choir Aahs and Low Synth.
    table.erase (std::remove_if (table.begin(), table.end(),
                                 [] (const InstrumentPart& part)
                                 {
                                     return part.section == OrchestraSection::choir
                                         || part.section == OrchestraSection::synth;
                                 }),
                 table.end());
}
} // namespace

std::vector<InstrumentPart> buildInstrumentTable (int style)
{
    auto table = fullInstrumentTable();

    switch (style)
    {
        // Scales multiply the row's value, so Trumpets in trailer become 0.7 × 1.14 = 0.798;
        // hybrid and any unlisted style keep the table unchanged.
        case ArrangementStyle::trailer:   scaleBrassAndPercussion (table, 1.14); break;
        case ArrangementStyle::epic:      scaleBrassAndPercussion (table, 1.2); break;
        case ArrangementStyle::horror:    applyHorror (table); break;
        case ArrangementStyle::classical: removeChoirAndSynth (table); break;
        default:                          break;
    }

    return table;
}

// This factor multiplies on top of the row's scale. Epic Trumpets give 0.7 × 1.2 × 1.18 ≈ 0.991,
// so a source velocity of 100 is written as 99.
double styleVelocityFactor (int style)
{
    switch (style)
    {
        case ArrangementStyle::trailer:   return 1.12;
        case ArrangementStyle::epic:      return 1.18;
        case ArrangementStyle::horror:    return 0.88;
        case ArrangementStyle::hybrid:    return 1.06;
        case ArrangementStyle::classical: return 0.94;
        default:                          return 1.0;
    }
}
