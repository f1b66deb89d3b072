#include "InstrumentTable.h"

std::vector<InstrumentPart> buildInstrumentTable (int) { return {}; }

double styleVelocityFactor (int) { return 1.0; }
