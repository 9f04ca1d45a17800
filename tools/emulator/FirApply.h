// The amplifier's command 16, [side, index, 0 ...]: it starts running the FIR that its memory
// holds for the channel named, side 0 an input and 1 an output, index 0..7 within the side
// ("channel div 8, channel and 7"). Taps written to a channel's FIR memory (8192 + channel x
// 1536) change what it runs only at the command 16 naming that channel. Side 2 (an output's
// speaker data) and an index past 7 are answered and start no FIR.
#pragma once

#include "tools/emulator/AmpState.h"

#include <QByteArray>

namespace Emulator::FirApply {

// The tap bytes channel 0..15 has run since the last command 16 naming it; empty while none has
// named it since the amplifier started.
QByteArray Running(const AmpState& amp, int channel);

} // namespace Emulator::FirApply
