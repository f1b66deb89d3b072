/*
 * Checks the instrument table built for each style number against a fixed seventeen-entry base
 * table. A style either leaves the table unchanged, multiplies the velocity scale of named
 * entries, or drops entries while keeping the order of the rest. It also checks the overall
 * velocity factor that each style applies. The entries are compared field by field, and velocity
 * scales are held to products computed in double precision.
 */
#include "engine/InstrumentTable.h"

#include <gtest/gtest.h>

namespace
{
// Fields in order: name, section, channel, program, transpose, velocityScale, voiceRole, as
// compared below. The static table is built once and copied by each test that changes it.
const std::vector<InstrumentPart>& cinematicTable()
{
    static const std::vector<InstrumentPart> table {
        { "Violin I", 0, 1, 40, 12, 0.95, 0 },
        { "Violin II", 0, 2, 40, 7, 0.82, 1 },
        { "Viola", 0, 3, 41, 0, 0.74, 1 },
        { "Cello", 0, 4, 42, -12, 0.8, 2 },
        { "Contrabass", 0, 5, 43, -24, 0.68, 2 },
        { "French Horns", 1, 6, 60, -5, 0.78, 1 },
        { "Trumpets", 1, 7, 56, 0, 0.7, 0 },
        { "Trombones", 1, 8, 57, -12, 0.68, 1 },
        { "Tuba", 1, 9, 58, -24, 0.62, 2 },
        { "Flute", 2, 11, 73, 12, 0.62, 0 },
        { "Oboe", 2, 12, 68, 0, 0.56, 1 },
        { "Clarinet", 2, 13, 71, -5, 0.58, 1 },
        { "Bassoon", 2, 14, 70, -12, 0.58, 2 },
        { "Choir Aahs", 3, 15, 52, 0, 0.48, 1 },
        { "Timpani", 4, 16, 47, -24, 0.72, 2 },
        { "Cinematic Percussion", 4, 10, 0, 0, 0.72, 3 },
        { "Low Synth", 5, 1, 38, -24, 0.48, 2 },
    };
    return table;
}

void expectSameEntries (const std::vector<InstrumentPart>& actual, const std::vector<InstrumentPart>& expected)
{
    // Checking the size first stops the loop from indexing past the end of the shorter table.
    ASSERT_EQ (actual.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (expected[i].name);
        EXPECT_EQ (actual[i].name, expected[i].name);
        EXPECT_EQ (actual[i].section, expected[i].section);
        EXPECT_EQ (actual[i].channel, expected[i].channel);
        EXPECT_EQ (actual[i].program, expected[i].program);
        EXPECT_EQ (actual[i].transpose, expected[i].transpose);
        EXPECT_NEAR (actual[i].velocityScale, expected[i].velocityScale, 1e-12);
        EXPECT_EQ (actual[i].voiceRole, expected[i].voiceRole);
    }
}

// Returns the base table with the listed velocity scales replaced and every other field left as it
// is.
std::vector<InstrumentPart> cinematicWith (const std::map<juce::String, double>& scales)
{
    auto table = cinematicTable();

    for (auto& part : table)
        if (const auto found = scales.find (part.name); found != scales.end())
            part.velocityScale = found->second;

    return table;
}
} // namespace

// Styles 0, 4 and 6, and the out-of-range numbers -1 and 1000, all leave the base table unchanged.
TEST (InstrumentTable, StylesWithoutAdjustmentGiveTheSeventeenEntries)
{
    for (const int style : { 0, 4, 6, -1, 1000 })
    {
        SCOPED_TRACE (style);
        expectSameEntries (buildInstrumentTable (style), cinematicTable());
    }
}

TEST (InstrumentTable, StyleAdjustmentsScaleTheNamedEntries)
{
    struct Case
    {
        int style;
        std::map<juce::String, double> scales;
    };

    // Each scale is the base value times a style multiplier: for style 1, French Horns 0.78 × 1.14
    // = 0.8892; for style 2, 0.78 × 1.2 = 0.936; for style 3, Violin I 0.95 × 0.78 = 0.741 and
    // Contrabass 0.68 × 1.15 = 0.782.
    const Case cases[] {
        { 1, { { "French Horns", 0.8892 }, { "Trumpets", 0.798 }, { "Trombones", 0.7752 }, { "Tuba", 0.7068 },
               { "Timpani", 0.8208 }, { "Cinematic Percussion", 0.8208 } } },
        { 2, { { "French Horns", 0.936 }, { "Trumpets", 0.84 }, { "Trombones", 0.816 }, { "Tuba", 0.744 },
               { "Timpani", 0.864 }, { "Cinematic Percussion", 0.864 } } },
        { 3, { { "Contrabass", 0.782 }, { "Tuba", 0.713 }, { "Low Synth", 0.552 },
               { "Violin I", 0.741 }, { "Trumpets", 0.546 }, { "Flute", 0.4836 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        expectSameEntries (buildInstrumentTable (c.style), cinematicWith (c.scales));
    }
}

// Exact equality means the stored value must be the same double product as written here, not a
// rounded decimal constant; index 5 is French Horns.
TEST (InstrumentTable, ProductsAreStoredAsComputedInDoubles)
{
    const auto trailer = buildInstrumentTable (1);
    EXPECT_EQ (trailer[5].velocityScale, 0.78 * 1.14);
    EXPECT_EQ (buildInstrumentTable (3)[0].velocityScale, 0.95 * 0.78);
}

TEST (InstrumentTable, ClassicalDropsChoirAndSynthAndKeepsTheOrder)
{
    auto expected = cinematicTable();
    // Index 16 (Low Synth) is erased before index 13 (Choir Aahs), so the second index still
    // points at the intended entry.
    expected.erase (expected.begin() + 16);
    expected.erase (expected.begin() + 13);

    expectSameEntries (buildInstrumentTable (5), expected);
}

TEST (InstrumentTable, StyleVelocityFactors)
{
    // Styles not listed with their own factor, including -1, use 1.0.
    const std::pair<int, double> cases[] { { 0, 1.0 }, { 1, 1.12 }, { 2, 1.18 }, { 3, 0.88 },
                                           { 4, 1.06 }, { 5, 0.94 }, { 6, 1.0 }, { -1, 1.0 } };

    for (const auto& [style, factor] : cases)
        EXPECT_EQ (styleVelocityFactor (style), factor) << "style " << style;
}
