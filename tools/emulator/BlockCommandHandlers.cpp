// The per-channel block commands (amp/BlockCommands.h): each received payload lands in the
// parameter block in memory, field by field as the command table describes it, where a later
// block read finds it. A payload outside the table (a master or group variant of a code, a
// band past the channel's) is answered and not stored. The dual-band limiter bytes, an
// extension of later firmware, are stored when the amplifier's firmware (its model and the
// version its information block reports) has the dual-band limiter; firmware without it ignores
// them.
#include "tools/emulator/CommandHandlers.h"

#include "amp/BlockCommands.h"
#include "amp/DeviceMemoryMap.h"

namespace Emulator {

namespace {

BlockCommands::Payload PayloadOf(uint8_t code, const Frame& frame)
{
    BlockCommands::Payload p{};
    const QByteArray data = BlockCommands::CarriesData(code) ? frame.data() : QByteArray();
    for (int k = 0; k < int(p.size()); ++k)
        p[size_t(k)] = BlockCommands::CarriesData(code) ? (k < data.size() ? uint8_t(data[k]) : uint8_t(0))
                                                        : frame.param(1 + k);
    return p;
}

Handler ApplyTo(const BlockCommands::Command& command)
{
    return [&command](AmpState& amp, const Frame& frame) -> std::optional<QByteArray> {
        const bool extension = FirmwareFeatures::Of(amp.model, amp.FirmwareVersion()).dualBandLimiter;
        BlockCommands::Apply(command, PayloadOf(command.code, frame), extension,
                             [&amp](const BlockField& field, int entry, int j, int bit, uint8_t value) {
                                 uint8_t& byte = amp.memory[DeviceMemoryMap::ParamAddress + field.blockPos(entry, j)];
                                 if (bit < 0)
                                     byte = value;
                                 else
                                     byte = uint8_t(value ? byte | (1u << bit) : byte & ~(1u << bit));
                             });
        return amp.Reply(command.code, DeviceReply(command.code).length);
    };
}

const struct BlockCommandRegistration {
    BlockCommandRegistration()
    {
        for (const BlockCommands::Command* command : BlockCommands::All)
            CommandHandlers::Register(command->code, ApplyTo(*command));
    }
} blockCommands;

} // namespace

} // namespace Emulator
