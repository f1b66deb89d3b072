// The analysis of a dropped or restored MIDI file, through the engine's own file route.

#include "FuzzSupport.h"

#include "engine/ArrangementEngine.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const auto source = fuzz::scratch().file ("source.mid");
    fuzz::writeBytes (source, data, size);

    const auto analysis = ArrangementEngine().analyseFile (source);

    // The window shows either the figures or the message, never a failure without one.
    if (analysis.valid == analysis.errorMessage.isNotEmpty())
        fuzz::ScratchFolder::fail ("validity and error message disagree: " + analysis.errorMessage);

    if (analysis.valid
        && ! (std::isfinite (analysis.tempoBpm) && analysis.tempoBpm > 0.0 && std::isfinite (analysis.durationSeconds)
              && analysis.durationSeconds >= 0.0 && analysis.numNotes > 0 && analysis.ticksPerQuarterNote > 0))
        fuzz::ScratchFolder::fail ("implausible figures");

    return 0;
}
