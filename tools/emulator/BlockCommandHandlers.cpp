// The per-channel block commands (amp/BlockCommands.h): each received payload lands in the
// parameter block in memory, field by field as the command table describes it, where a later
// block read finds it. The dual-band limiter bytes, an extension of later firmware, are stored
// when the amplifier's firmware (its model and the version its information block reports) has
// the dual-band limiter; firmware without it ignores them.
//
// The forms the block table leaves to the program's procedures land the same way, by the table
// of this file: the device-wide values a block code carries under a side code of its own
// (masters, a group's gain offset and delay, the latency alignment, the auto-switch gains) and
// the commands whose bytes the procedures work out themselves (routing cell, crossover filter
// and mode, speaker drive, noise generator, auto-switch). A payload outside both tables (an
// entry past its field's) is answered and not stored.
#include "tools/emulator/CommandHandlers.h"

#include "amp/BlockCommands.h"
#include "amp/DeviceMemoryMap.h"
#include "amp/InfoBlockLayout.h"

#include <array>
#include <map>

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

void ApplyBlock(AmpState& amp, const BlockCommands::Command& command, const BlockCommands::Payload& payload)
{
    const bool extension = FirmwareFeatures::Of(amp.model, amp.FirmwareVersion()).dualBandLimiter;
    BlockCommands::Apply(command, payload, extension,
                         [&amp](const BlockField& field, int entry, int j, int bit, uint8_t value) {
                             uint8_t& byte = amp.memory[DeviceMemoryMap::ParamAddress + field.blockPos(entry, j)];
                             if (bit < 0)
                                 byte = value;
                             else
                                 byte = uint8_t(value ? byte | (1u << bit) : byte & ~(1u << bit));
                         });
}

// A field of the information or the parameter block, by its device address.
struct Target {
    int base = 0;
    const BlockField* field = nullptr;
};
constexpr Target Info(InfoField f) { return {DeviceMemoryMap::InfoAddress, &InfoBlock::Field(f)}; }
constexpr Target Param(ParamField f) { return {DeviceMemoryMap::ParamAddress, &ParamBlock::Field(f)}; }

constexpr int8_t None = -1;

// One form of a command: the payload byte that names it and the value it holds (None: every
// payload of the code), the payload bytes of the entry (channel, output) and of the element
// within the entry (None: 0), and the payload byte of each value with the field it lands in.
struct Form {
    uint8_t code;
    int8_t keyByte;
    uint8_t key;
    int8_t entryByte;
    int8_t elementByte;
    std::array<std::pair<int8_t, Target>, 3> values;
};

using IF = InfoField;
using PF = ParamField;

const Form Forms[] = {
    {CmdMute, 0, 2, 1, None, {{{2, Info(IF::MasterMute)}}}},
    {CmdGain, 0, 2, 1, None, {{{2, Param(PF::InputMasterGain)}}}},
    {CmdGain, 0, 3, 1, None, {{{2, Param(PF::OutputMasterGain)}}}},
    {CmdGain, 0, 4, 1, None, {{{2, Info(IF::GroupGain)}}}},
    {CmdGain, 0, 5, 1, None, {{{2, Info(IF::AutoswitchGain)}}}},
    {CmdDelay, 0, 2, 1, None,
     {{{2, Info(IF::GroupDelayMsHigh)}, {3, Info(IF::GroupDelayMsLow)}, {4, Info(IF::GroupDelaySamples)}}}},
    {CmdDelay, 0, 3, 1, None, {{{2, Param(PF::InputAlignMs)}, {3, Param(PF::InputAlignSamples)}}}},
    {CmdDelay, 0, 4, 1, None, {{{2, Param(PF::OutputAlignMs)}, {3, Param(PF::OutputAlignSamples)}}}},
    // [input, output, cell]: the matrix keeps an output's cells together.
    {CmdRouting, None, 0, 1, 0, {{{2, Param(PF::Routing)}}}},
    // [output, filter, frequency high, frequency low, slope], filter 0 the high-pass, 1 the low-pass.
    {CmdCrossover, 1, 0, 0, None,
     {{{2, Param(PF::XoverHpFreqHigh)}, {3, Param(PF::XoverHpFreqLow)}, {4, Param(PF::XoverHpSlope)}}}},
    {CmdCrossover, 1, 1, 0, None,
     {{{2, Param(PF::XoverLpFreqHigh)}, {3, Param(PF::XoverLpFreqLow)}, {4, Param(PF::XoverLpSlope)}}}},
    {CmdCrossoverMode, None, 0, 0, None, {{{1, Param(PF::OutputXoverMode)}}}},
    {CmdNoiseGenerator, None, 0, None, None,
     {{{0, Info(IF::NoiseGenEnable)}, {1, Info(IF::NoiseGenType)}, {2, Info(IF::NoiseGenLevel)}}}},
    {CmdAutoSwitch, None, 0, None, None, {{{0, Info(IF::AutoswitchEnable)}}}},
};

uint8_t PayloadByte(const BlockCommands::Payload& payload, int8_t k) { return k == None ? 0 : payload[size_t(k)]; }

void ApplyForms(AmpState& amp, uint8_t code, const BlockCommands::Payload& payload)
{
    for (const Form& form : Forms) {
        if (form.code != code || (form.keyByte != None && payload[size_t(form.keyByte)] != form.key))
            continue;
        const int entry = PayloadByte(payload, form.entryByte), element = PayloadByte(payload, form.elementByte);
        bool inside = true;
        for (const auto& [byte, target] : form.values)
            inside = inside && (!target.field || (entry < target.field->count && element < target.field->width));
        if (!inside)
            continue;
        for (const auto& [byte, target] : form.values)
            if (target.field)
                amp.memory[target.base + target.field->blockPos(entry, element)] = payload[size_t(byte)];
    }
}

// [output, code]: two outputs share a byte, the even one in the low nibble.
void ApplySpeakerDrive(AmpState& amp, const BlockCommands::Payload& payload)
{
    const int o = payload[0];
    const Target drive = Param(PF::SpeakerDrive);
    if (o > 7)
        return;
    uint8_t& byte = amp.memory[drive.base + drive.field->blockPos(0, o / 2)];
    const uint8_t code = payload[1] & 0x0F;
    byte = uint8_t(o % 2 == 0 ? (byte & 0xF0) | code : (byte & 0x0F) | (code << 4));
}

const struct StoringCommandRegistration {
    StoringCommandRegistration()
    {
        std::map<uint8_t, const BlockCommands::Command*> codes;
        for (const BlockCommands::Command* command : BlockCommands::All)
            codes[command->code] = command;
        for (const Form& form : Forms)
            codes.emplace(form.code, nullptr);
        codes.emplace(CmdSpeakerDrive, nullptr);
        for (const auto& [code, command] : codes)
            CommandHandlers::Register(code, [code, command](AmpState& amp, const Frame& frame) -> std::optional<QByteArray> {
                const BlockCommands::Payload payload = PayloadOf(code, frame);
                if (command)
                    ApplyBlock(amp, *command, payload);
                ApplyForms(amp, code, payload);
                if (code == CmdSpeakerDrive)
                    ApplySpeakerDrive(amp, payload);
                return amp.Reply(code, DeviceReply(code).length);
            });
    }
} storingCommands;

} // namespace

} // namespace Emulator
