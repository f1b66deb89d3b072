/*
 * Compares two MidiAnalysis records in a test field by field, so a failure names each field that
 * differs rather than reporting one overall mismatch.
 */
#pragma once

#include "engine/MidiAnalysis.h"

#include <gtest/gtest.h>

// Every field of two analysis records, each reported on its own when it differs.
inline void expectSameAnalysis (const MidiAnalysis& actual, const MidiAnalysis& expected)
{
    EXPECT_EQ (actual.valid, expected.valid);
    EXPECT_EQ (actual.numTracks, expected.numTracks);
    EXPECT_EQ (actual.numNotes, expected.numNotes);
    EXPECT_EQ (actual.ticksPerQuarterNote, expected.ticksPerQuarterNote);
    EXPECT_EQ (actual.timeSignatureNumerator, expected.timeSignatureNumerator);
    EXPECT_EQ (actual.timeSignatureDenominator, expected.timeSignatureDenominator);
    // Doubles are compared within gtest's four-ULP tolerance, not exactly.
    EXPECT_DOUBLE_EQ (actual.tempoBpm, expected.tempoBpm);
    EXPECT_DOUBLE_EQ (actual.durationSeconds, expected.durationSeconds);
    // Compared as std::string so that gtest prints both texts on a mismatch.
    EXPECT_EQ (actual.keyName.toStdString(), expected.keyName.toStdString());
    EXPECT_EQ (actual.errorMessage.toStdString(), expected.errorMessage.toStdString());
}
