// The PEQ band command: side (0 inputs, 1 outputs), channel, band, then type, frequency high
// and low, Q code and gain byte (bit 7 bypass). The band lands in the parameter block in memory,
// field by field as the block lays it out, where a later block read finds it. A band outside
// the block's tables is answered and not stored.
#include "tools/emulator/CommandHandlers.h"

#include "amp/DeviceCommand.h"
#include "amp/DeviceMemoryMap.h"
#include "amp/ParamBlockLayout.h"

namespace Emulator {

namespace {

std::optional<QByteArray> PeqBand(AmpState& amp, const Frame& frame)
{
    static constexpr ParamField inputs[] = {ParamField::InputPeqType, ParamField::InputPeqFreqHigh,
                                            ParamField::InputPeqFreqLow, ParamField::InputPeqQ, ParamField::InputPeqGain};
    static constexpr ParamField outputs[] = {ParamField::OutputPeqType, ParamField::OutputPeqFreqHigh,
                                             ParamField::OutputPeqFreqLow, ParamField::OutputPeqQ,
                                             ParamField::OutputPeqGain};
    const int side = frame.param(1), index = frame.param(2), band = frame.param(3);
    if (side <= 1) {
        const ParamField* fields = side == 0 ? inputs : outputs;
        const BlockField& first = ParamBlock::Field(fields[0]);
        if (index < first.count && band < first.width)
            for (int k = 0; k < 5; ++k)
                amp.memory[DeviceMemoryMap::ParamAddress + ParamBlock::Field(fields[k]).blockPos(index, band)] =
                    frame.param(4 + k);
    }
    return amp.Reply(CmdPeqBand, DeviceReply(CmdPeqBand).length);
}

const HandlerRegistration peqBand(CmdPeqBand, &PeqBand);

} // namespace

} // namespace Emulator
