// The listen traces of a stored correction: its responses into the listen plots' one copy
// (ListenTraceData, ListenAxisRanges, ListenTimeSpan), with what the file does not hold derived
// through the engine's helpers (dB time responses, axes, unwrapped phases, group delays).
#pragma once

#include "equalizer/sessions/AeqFile.h"

class AeqEngine;

namespace StoredTraces {

void Fill(const AeqFile::Responses& stored, AeqEngine& engine);
// Every trace one point 0 and the ranges at their start values.
void Clear();

} // namespace StoredTraces
