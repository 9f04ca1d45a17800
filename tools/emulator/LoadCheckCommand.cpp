// The amplifier's load-impedance check, command 43: [0, outputs] starts a measurement of the
// chosen outputs 1..4 (reply byte 4: 0 started, 1 one is running already), [1] answers 1 while
// it measures (two polls) and 0 once done, [2] the results from byte 4, two bytes per output:
// bit 7 of the first set when the output was measured, the impedance in tenths of an ohm. The
// emulated speakers are 8 ohm on outputs 1 and 3, 4 ohm on 2 and 4.
#include "tools/emulator/CommandHandlers.h"

namespace Emulator {

namespace {

const QString StateKey = QStringLiteral("loadCheck");   // [polls left, outputs]

std::optional<QByteArray> LoadCheck(AmpState& amp, const Frame& frame)
{
    QByteArray& state = amp.extra[StateKey];
    if (state.size() != 2)
        state = QByteArray(2, '\0');
    QByteArray reply = amp.Reply(CmdLoadCheck, DeviceReply(CmdLoadCheck).length);
    switch (frame.param(1)) {
    case 0:
        if (state[0] != 0) {
            reply[4] = 1;
            break;
        }
        state[0] = 2;
        state[1] = char(frame.param(2) & 0x0F);
        break;
    case 1:
        if (state[0] != 0)
            state[0] = char(state[0] - 1);
        reply[4] = char(state[0] != 0 ? 1 : 0);
        break;
    case 2:
        for (int o = 0; o < 4; ++o) {
            if (((uint8_t(state[1]) >> o) & 1) == 0)
                continue;
            const int tenths = o % 2 == 0 ? 80 : 40;
            reply[4 + 2 * o] = char(0x80 | (tenths >> 8));
            reply[5 + 2 * o] = char(tenths & 0xFF);
        }
        break;
    default:
        break;
    }
    return reply;
}

const HandlerRegistration loadCheck(CmdLoadCheck, &LoadCheck);

} // namespace

} // namespace Emulator
