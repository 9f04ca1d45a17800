/*
 * Changes an emulated amplifier from its own side and lets the status replies announce it. Both
 * functions work on the same three kept status bytes, whose index is the reply position less the
 * four bytes ahead of them.
 */
#include "tools/emulator/ChangeReports.h"

namespace Emulator::ChangeReports {

namespace {

uint8_t& StatusByte(AmpState& amp, int replyByte) { return amp.status[size_t(replyByte - 4)]; }

} // namespace

void ChangeOnPanel(Amplifier& amp, int address, const QByteArray& bytes, uint8_t changeBits, uint8_t inputFirs,
                   uint8_t outputFirs)
{
    amp.With([&](AmpState& s) {
        s.memory.Write(address, bytes);
        StatusByte(s, ChangeByte) |= changeBits;
        StatusByte(s, InputFirByte) |= inputFirs;
        StatusByte(s, OutputFirByte) |= outputFirs;
        return 0;
    });
}

void ReportOnce(Amplifier& amp)
{
    static const Handler status = CommandHandlers::Builtins().at(CmdStatus);
    amp.SetHandler(CmdStatus, [](AmpState& s, const Frame& frame) {
        // The reply is built before the bytes are zeroed, so it still carries the bits.
        std::optional<QByteArray> reply = status(s, frame);
        for (int b : {ChangeByte, InputFirByte, OutputFirByte})
            StatusByte(s, b) = 0;
        return reply;
    });
}

} // namespace Emulator::ChangeReports
