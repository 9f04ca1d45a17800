/*
 * Applies to an amplifier channel what a connected equalizer sends for it: the EQ bypass, the FIR
 * switch, a set of FIR taps or a set of IIR bands. Each request is first checked against the
 * device, the open channel window, the channel's capabilities and its function locks. It is then
 * stored in the device's parameter image or state, sent to the amplifier, carried over to linked
 * channels and shown in the plot. That order matters, because many of the send functions get no
 * values and work from what has been stored. Channels 0 to 7 are inputs and 8 to 15 outputs, and
 * CorrectionBands remembers which IIR bands the last correction left live.
 */
#include "control/app/ModAEQtoQTA.h"

#include "amp/ChannelCaps.h"
#include "control/app/ModInterproc.h"
#include "control/app/ModStartup.h"
#include "amp/DeviceCommand.h"
#include "amp/FirTapWord.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "amp/ParamBlockLayout.h"
#include "control/params/ModFuncDevice.h"
#include "control/params/ModFuncPeq.h"
#include "control/params/ModFuncXover.h"
#include "control/params/ParamDeps.h"
#include "amp/ParamFields.h"
#include "control/programs/ModFuncPrograms.h"
#include "control/response/ModGraph.h"
#include "platform/Cp1252.h"
#include "platform/FilterMath.h"
#include "platform/ModuleState.h"

#include <algorithm>
#include <iterator>

namespace ModAEQtoQTA {

namespace {

constexpr int BlockBase = 192;          // device address of parameter byte 0
constexpr int AnalysisPoints = 16384;
constexpr int AnalysisRate = 48000;
constexpr uint8_t BandBypass = 0x80;   // bit 7 of a band's gain byte

// One side's FIR fields, so that inputs and outputs share the procedures.
struct FirFields {
    int side;                // 0 inputs, 1 outputs: the side byte of command 16
    ParamField name;
    // Offsets into the parameter image. The tap count and peak offsets are those of the side's
    // first channel, to which the channel's index is added; flagByte is a single byte with one bit
    // per channel.
    int tapsHigh, tapsLow, peakHigh, peakLow, flagByte;
    const char* defaultName;
};
constexpr FirFields InputFir{0, ParamField::InputFirName, PF::InputFirTapsHigh, PF::InputFirTapsLow, PF::InputFirPeakHigh, PF::InputFirPeakLow, PF::InputFirFlagBits, FirNameInput};
constexpr FirFields OutputFir{1, ParamField::OutputFirName, PF::FirTapsHigh, PF::FirTapsLow, PF::LatencyHigh, PF::LatencyLow, PF::FirFlag, FirNameOutput};

// Returns a reference, so writing through it changes the image the whole program shares. The
// device is not checked here: callers must have done so, as EqualizerMayApply does.
ModVar::ParamImage& Image(int device)
{
    return ModVar::ParamImages[size_t(device)];
}

DeviceStateRecord& State(int device)
{
    return ModVar::DeviceStates[size_t(device)];
}

// The crossover mode of an output, channel 9 for instance reading the byte at XoverMode + 1.
// Inputs have no mode and give 0, as does a channel number out of range.
uint8_t OutputMode(int device, int channel)
{
    return channel >= 8 && channel <= 15 ? Image(device)[size_t(PF::XoverMode + channel - 8)] : 0;
}

// The device is the one of a connected equalizer and its channel window is open.
bool EqualizerMayApply(int32_t device)
{
    // Slot 0 is refused along with numbers past the table. This has to come before the table is
    // indexed, and callers rely on it before they narrow the device to 16 bits.
    if (device < 1 || device >= ModVar::DeviceSlots)
        return false;
    const DeviceConnRecord& conn = ModVar::DeviceConn[size_t(device)];
    return conn.Listed != 0 && conn.EditorOpen != 0 && ModInterproc::EqualizerConnectedFor(int16_t(device));
}

// lockBit is 1 for the IIR stage and 2 for the FIR stage, as AeqChannelAvailable reports them.
// That function takes its arguments by non-const reference, so it is given copies.
bool StageOpen(int16_t device, int16_t channel, int lockBit)
{
    int16_t d = device, ch = channel;
    return (AeqChannelAvailable(d, ch) & lockBit) == 0;
}

// The stage must exist on the channel in its present mode, with at least one band, and must not be
// locked. The device has to be range-checked before this is called.
bool IirStageAvailable(int16_t device, int16_t channel)
{
    return ChannelCaps::For(channel, OutputMode(device, channel)).peqBands > 0 && StageOpen(device, channel, 1);
}

bool FirStageAvailable(int16_t device, int16_t channel)
{
    return ChannelCaps::For(channel, OutputMode(device, channel)).firTaps > 0 && StageOpen(device, channel, 2);
}

void AlignLinkedChannels(int16_t device)
{
    ModFunc::AlignLinkedChannels(device);
}

void MarkPresetChanged(int16_t device, int output)
{
    ModVar::MarkPresetChanged(device, output);
}

// Writes image bytes [offset, offset + length) (block order) to the amplifier with the
// write-block command.
void WriteBlock(int16_t device, int offset, const uint8_t* bytes, int length)
{
    // A negative length becomes an empty run instead of a huge unsigned size.
    ModRxTx::PutTxData({bytes, size_t(std::max(length, 0))});
    const int address = BlockBase + offset;
    ModRxTx::RxTxCommand(device, CmdWriteBlock, uint8_t(address >> 16), uint8_t(address >> 8), uint8_t(address),
                         uint8_t(length >> 8), uint8_t(length));
}

// Sends what the image holds at this moment, so the image must be changed first. It fits only
// fields whose bytes lie in the same order in the image and in the block; names go through
// WriteFirName.
void WriteImageRun(int16_t device, int offset, int length)
{
    WriteBlock(device, offset, Image(device).data() + offset, length);
}

// The 16 name bytes of a channel: image order in the image, one run on the amplifier.
void WriteFirName(int16_t device, const FirFields& fields, int index)
{
    const BlockField& field = ParamBlock::Field(fields.name);
    // The buffer is sized by the output field but serves inputs too, so the build stops if the two
    // widths ever differ.
    static_assert(ParamBlock::Field(ParamField::InputFirName).width == ParamBlock::Field(ParamField::OutputFirName).width);
    uint8_t bytes[ParamBlock::Field(ParamField::OutputFirName).width];
    for (int j = 0; j < field.width; ++j)
        bytes[j] = Image(device)[size_t(field.imagePos(index, j))];
    WriteBlock(device, field.blockPos(index), bytes, field.width);
}

// Stores the name as text in the state and as bytes in the image, but sends nothing; WriteFirName
// has to follow.
void SetFirName(int16_t device, const FirFields& fields, int index, int16_t channel, const QString& name)
{
    State(device).FirNames[size_t(channel)] = name;
    const BlockField& field = ParamBlock::Field(fields.name);
    // A long name is cut to the field and a short one filled with spaces: with 16 bytes, a name of
    // 5 characters gets 11 spaces. That way no part of a longer earlier name remains.
    const QByteArray bytes = Cp1252::Encode(name).left(field.width).leftJustified(field.width, ' ');
    for (int j = 0; j < field.width; ++j)
        Image(device)[size_t(field.imagePos(index, j))] = uint8_t(bytes[j]);
}

// Like SetFirName this changes only the state and the image. The bytes are copied position by
// position through imagePos, because a name need not lie in one run there.
void CopyFirName(int16_t device, const FirFields& fields, int source, int target, int16_t sourceChannel, int16_t targetChannel)
{
    State(device).FirNames[size_t(targetChannel)] = State(device).FirNames[size_t(sourceChannel)];
    const BlockField& field = ParamBlock::Field(fields.name);
    for (int j = 0; j < field.width; ++j)
        Image(device)[size_t(field.imagePos(target, j))] = Image(device)[size_t(field.imagePos(source, j))];
}

// Comes after the taps have been written, in ApplyFir as in CopyFir, so that the amplifier is told
// to take over a complete filter.
void Activate(int16_t device, const FirFields& fields, int index)
{
    ModRxTx::RxTxCommand(device, CmdTakeOver, uint8_t(fields.side), uint8_t(index));
}

// Converts and analyses the taps first, then stores and sends the name, tap count, peak and flag,
// and finally the taps themselves. A failed analysis is the only way to get false, and it comes
// before anything is stored or sent, so the old filter stays whole.
bool ApplyFir(int16_t device, int16_t channel, const FirFields& fields, std::span<const double> taps)
{
    const int index = fields.side == 0 ? channel : channel - 8;
    // Taps beyond FirTaps are dropped; the count sent to the amplifier is the reduced one.
    const int n = std::min<int>(int(taps.size()), FirTaps);

    // Starts as zeros, so a filter shorter than FirTaps is padded and overwrites the tail of a
    // longer earlier one.
    std::array<int32_t, FirTaps> words{};
    for (int i = 0; i < n; ++i)
        words[size_t(i)] = FirTapWord::Pattern(FirTapWord::FromValue(taps[size_t(i)]));

    // The start-up's analysis object when there is one (it is a stateless tool between calls).
    static FilterMath own;
    FilterMath& analysis = ModRxTx::FirAnalysisMath ? *ModRxTx::FirAnalysisMath : own;
    if (analysis.AnalyzeFir(taps.first(size_t(n)), AnalysisPoints, AnalysisRate) != 0)
        return false;
    // The index of the peak within the taps that are kept; it is stored below as a high and a low
    // byte.
    const int peak = int(ModCommon::PeakIndex(taps.first(size_t(n))));
    const int mode = FilterMath::GetPeakIndex(analysis.Frequencies(), analysis.ResponseSecond());

    SetFirName(device, fields, index, channel, QString::fromLatin1(fields.defaultName));
    WriteFirName(device, fields, index);
    ModVar::RefreshFirName(device, channel);

    auto& image = Image(device);
    // High and low byte of the count lie in separate rows of the image: 300 taps are stored as 1
    // and 44.
    image[size_t(fields.tapsHigh + index)] = uint8_t(n >> 8);
    image[size_t(fields.tapsLow + index)] = uint8_t(n & 0xFF);
    // The run starts at the side's first count byte, not at this channel's, so it takes the other
    // channels' values from the image along.
    WriteImageRun(device, fields.tapsHigh, PF::FirTapsRunBytes);
    if (fields.side == 1) {
        image[size_t(PF::FirType + index)] = 4;     // custom taps: the crossover designer leaves them alone
        WriteImageRun(device, PF::FirType + index, 1);
    }

    image[size_t(fields.peakHigh + index)] = uint8_t(peak >> 8);
    image[size_t(fields.peakLow + index)] = uint8_t(peak & 0xFF);
    // The channel's bit is set when the analysis gives index 0 and cleared otherwise; the bits of
    // the other channels in this byte are kept.
    ModCommon::SetByteBit(index, mode == 0 ? 1 : 0, image[size_t(fields.flagByte)]);
    WriteImageRun(device, fields.peakHigh, PF::FirLatencyRunBytes);
    WriteImageRun(device, fields.flagByte, 1);
    if (fields.side == 1)
        ModFunc::ShowFirState(device, channel);

    // All FirTaps places are filled, not just the first n. This must come before ModVar::WriteFir,
    // which is passed only the device and the channel.
    for (int i = 0; i < FirTaps; ++i)
        State(device).Tap(channel, i) = words[size_t(i)];
    ModVar::WriteFir(device, channel);
    Activate(device, fields, index);
    ModVar::UpdateFirResponse(device, channel);
    if (fields.side == 1)
        MarkPresetChanged(device, index);
    return true;
}

// Gives the target the filter the source already holds, in the same order of steps as ApplyFir but
// without a new analysis: name, count, peak and flag come from the source's place in the image,
// the taps from the state. The source must therefore have been applied completely before.
void CopyFir(int16_t device, int16_t source, int16_t target, const FirFields& fields)
{
    const int s = fields.side == 0 ? source : source - 8;
    const int t = fields.side == 0 ? target : target - 8;
    auto& image = Image(device);

    CopyFirName(device, fields, s, t, source, target);
    WriteFirName(device, fields, t);
    ModVar::RefreshFirName(device, target);

    image[size_t(fields.tapsHigh + t)] = image[size_t(fields.tapsHigh + s)];
    image[size_t(fields.tapsLow + t)] = image[size_t(fields.tapsLow + s)];
    WriteImageRun(device, fields.tapsHigh, PF::FirTapsRunBytes);
    if (fields.side == 1) {
        image[size_t(PF::FirType + t)] = image[size_t(PF::FirType + s)];
        WriteImageRun(device, PF::FirType + t, 1);
    }

    image[size_t(fields.peakHigh + t)] = image[size_t(fields.peakHigh + s)];
    image[size_t(fields.peakLow + t)] = image[size_t(fields.peakLow + s)];
    // Both bits are in the same byte: the source's bit is read out and written to the target's
    // position. With source 2 and target 3, bit 3 takes the value of bit 2.
    ModCommon::SetByteBit(t, ModCommon::TestByteBit(s, image[size_t(fields.flagByte)]), image[size_t(fields.flagByte)]);
    WriteImageRun(device, fields.peakHigh, PF::FirLatencyRunBytes);
    WriteImageRun(device, fields.flagByte, 1);
    if (fields.side == 1)
        ModFunc::ShowFirState(device, target);   // where the page holds the linked output

    for (int i = 0; i < FirTaps; ++i)
        State(device).Tap(target, i) = State(device).Tap(source, i);
    ModVar::WriteFir(device, target);
    Activate(device, fields, t);
    if (fields.side == 1)
        MarkPresetChanged(device, t);
}

// Tests a band's type, Q and gain codes by placing them in a copy of the image and asking the
// range rules about that copy. The real image is not touched. Frequency, in bytes 1 and 2, is left
// out of the test.
bool BandCodesFit(int16_t device, bool input, int index, int band, const uint8_t* bytes)
{
    using PF::PeqField;
    struct Code {
        PeqField field;
        ParamField input, output;
        int at;   // byte of the band
    };
    constexpr Code codes[] = {{PeqField::Type, ParamField::InputPeqType, ParamField::OutputPeqType, 0},
                              {PeqField::Q, ParamField::InputPeqQ, ParamField::OutputPeqQ, 3},
                              {PeqField::Gain, ParamField::InputPeqGain, ParamField::OutputPeqGain, 4}};
    // A full copy, because FitsRange reads its value from an image. All three codes are put in
    // before any is judged, so none is tested beside an old value of the same band.
    ModVar::ParamImage image = Image(device);
    for (const Code& c : codes)
        image[size_t(ParamDeps::PeqOffset(c.field, input ? 0 : 1, index, band))] = bytes[c.at];
    return std::all_of(std::begin(codes), std::end(codes), [&](const Code& c) {
        return ParamBlock::FitsRange(image.data(), {input ? c.input : c.output, index, band}, ParamDeps::Model(device));
    });
}

// ApplyAeqFir acts on two values: 1 links the channel with the others of its side that also have
// 1, and 2 links it with its neighbour. Any other value means no copy there.
int LinkState(int16_t device, int16_t channel)
{
    const DeviceStateRecord& state = State(device);
    return channel < 8 ? state.InputLinkState[size_t(channel)] : state.OutputLinkState[size_t(channel - 8)];
}

// Band b of a channel as the image holds it: type, frequency high, low, Q code, gain byte.
BandBytes BandBytesOf(int16_t device, bool input, int index, int b)
{
    BandBytes bytes{};
    // The loop number is used directly as the PeqField, so the order of that enumeration must stay
    // the byte order of a band.
    for (int k = 0; k < 5; ++k)
        bytes[size_t(k)] = Image(device)[size_t(ParamDeps::PeqOffset(PF::PeqField(k), input ? 0 : 1, index, b))];
    return bytes;
}

// Band b of the equalizer's channel takes the bytes and goes to the amplifier and the linked
// channels; the window's band controls load it where they show that channel. The frequency is
// an entry: the band takes it within the window's limits.
void SendCorrectionBand(int16_t device, int16_t channel, int b, const BandBytes& band)
{
    // Outputs use band numbers from 12 up: band 3 of an input is 3, band 3 of an output is 15.
    const int16_t i = int16_t(channel <= 7 ? b : b + 12);
    // The band has to be written first, since the linked send and the curve get only its number
    // and no bytes.
    ModFunc::WritePeqBand(device, i, channel, band, true);
    ModFunc::SendPeqBandLinked(device, i, channel);
    ModGraph::ComputePeqBandCurve(device, i, channel);
}

// A correction of `bands` IIR bands is the channel's whole correction: the bands an earlier one
// left live past them, still as it wrote them, are switched off (bypassed), and the record holds
// this one's live bands.
void SwitchOffEarlierBands(int16_t device, int16_t channel, int bands)
{
    const bool input = channel <= 7;
    const int index = input ? channel : channel - 8;
    const int capacity = ChannelCaps::For(channel, OutputMode(device, channel)).peqBands;
    ChannelCorrectionBands& held = CorrectionBands[size_t(device)][size_t(channel)];
    for (int b = 0; b < capacity; ++b) {
        // Read back from the image and not taken from the payload, since the frequency may have
        // been brought within limits on the way. Only the stored form can be recognised next time.
        BandBytes now = BandBytesOf(device, input, index, b);
        // A band that someone has changed since no longer equals the record and is left alone. An
        // empty record entry never equals a band, so bands that no correction set are left alone
        // too.
        if (b >= bands && held[size_t(b)] == now) {
            // Only the top bit is added: a gain byte of 0x1E becomes 0x9E and keeps its gain code.
            now[4] |= BandBypass;
            SendCorrectionBand(device, channel, b, now);
        }
        // Past the new correction's bands the entry is always emptied, and a band that arrived
        // bypassed is not recorded either, as there is nothing to switch off later.
        held[size_t(b)] = b < bands && (now[4] & BandBypass) == 0 ? std::optional(now) : std::nullopt;
    }
}

} // namespace

// One entry per device slot, channel and band, holding the bytes of a band the last correction
// left live; an empty entry means there is none. It lasts until Reset.
std::array<std::array<ChannelCorrectionBands, 16>, DeviceLink::Slots> CorrectionBands{};

// Despite its name it returns lock bits, and 0 means nothing is locked: 1 stands for the IIR stage
// and 2 for the FIR stage. An output with functions 3 and 7 both locked gives 3, an input can give
// only 0 or 2. A device or channel out of range also gives 0, so the range must be checked
// elsewhere.
int16_t AeqChannelAvailable(int16_t& device, int16_t& channel)
{
    if (device < 1 || device >= ModVar::DeviceSlots)
        return 0;
    const bool admin = ModCommon::AdminAccess(device) == 1;
    // Administrator access overrides each lock.
    const auto locked = [&](int function) { return ModCommon::FunctionLocked(device, function) == 1 && !admin; };
    if (channel >= 0 && channel <= 7)
        return locked(10) ? 2 : 0;
    if (channel >= 8 && channel <= 15)
        return int16_t((locked(3) ? 1 : 0) + (locked(7) ? 2 : 0));
    return 0;
}

// Sets or clears the channel's EQ bypass. False means the request was refused and nothing was
// changed.
bool ApplyAeqChannelSetting(int32_t device, int16_t channel, uint8_t value)
{
    // The device check must stay on the left: only after it is the slot valid for the image lookup
    // in IirStageAvailable.
    if (!EqualizerMayApply(device) || !IirStageAvailable(int16_t(device), channel))
        return false;
    if (channel <= 7)
        ApplyAeqChannelSettingInput(int16_t(device), channel, value);
    else
        ApplyAeqChannelSettingOutput(int16_t(device), channel, value);
    return true;
}

void ApplyAeqChannelSettingInput(int16_t device, int16_t channel, uint8_t value)
{
    // The bit is stored before the sends because SendEqBypass is given no value.
    ModCommon::SetByteBit(channel, value, Image(device)[PF::InputEqBypass]);
    ModFunc::SendEqBypass(device, 0, channel);
    ModFunc::SendEqBypassLinked(device, channel);
    ModGraph::RefreshChannelPlot(device, channel);
}

void ApplyAeqChannelSettingOutput(int16_t device, int16_t channel, uint8_t value)
{
    ModCommon::SetByteBit(channel - 8, value, Image(device)[PF::OutputEqBypass]);
    ModFunc::SendEqBypass(device, 1, channel);
    ModFunc::SendEqBypassLinked(device, channel);
    ModGraph::RefreshChannelPlot(device, channel);
}

// Switches the channel's FIR stage, with the same pattern as ApplyAeqChannelSetting: check, then
// hand over to the procedure of the input or output side.
bool ApplyAeqChannelSwitch(int32_t device, int16_t channel, uint8_t value)
{
    // An output takes the FIR switch only in the mode in which it runs a FIR.
    if (!EqualizerMayApply(device) || !FirStageAvailable(int16_t(device), channel))
        return false;
    if (channel <= 7)
        ApplyAeqChannelSwitchInput(int16_t(device), channel, value);
    else
        ApplyAeqChannelSwitchOutput(int16_t(device), channel, value);
    return true;
}

void ApplyAeqChannelSwitchInput(int16_t device, int16_t channel, uint8_t value)
{
    // The value goes unchanged into the channel's bit of InputFirOff, and must be there before
    // SendFirEnable, which does not receive it.
    ModCommon::SetByteBit(channel, value, Image(device)[PF::InputFirOff]);
    ModFunc::SendFirEnable(device, channel);
    ModFunc::SendFirEnableLinked(device, channel);
    ModGraph::RefreshChannelPlot(device, channel);
    AlignLinkedChannels(device);
}

void ApplyAeqChannelSwitchOutput(int16_t device, int16_t channel, uint8_t value)
{
    // Mode 1 is required here as well, so a direct call on an output in another mode changes
    // nothing.
    if (OutputMode(device, channel) != 1)
        return;
    ModCommon::SetByteBit(channel - 8, value, Image(device)[PF::OutputFirOff]);
    ModFunc::SendFirEnable(device, channel);
    ModFunc::SendFirEnableLinked(device, channel);
    ModGraph::RefreshChannelPlot(device, channel);
    AlignLinkedChannels(device);
    MarkPresetChanged(device, channel - 8);
}

// Accepts taps only for the channel the equalizer is working on. The filter is applied to that
// channel first and copied to the linked ones only if this succeeds, so a rejected filter reaches
// no channel.
bool ApplyAeqFir(int32_t device, int16_t channel, const std::array<double, FirTaps>& taps)
{
    if (!EqualizerMayApply(device) || channel != ModInterproc::ClientChannel[size_t(device)]
        || !FirStageAvailable(int16_t(device), channel))
        return false;
    const int16_t d = int16_t(device);
    const int link = LinkState(d, channel);
    // Flipping the lowest bit gives the neighbour in the pair: 2 and 3 belong together, as do 8
    // and 9.
    const int16_t partner = int16_t(channel ^ 1);
    if (channel <= 7) {
        if (!ApplyAeqFirInput(d, channel, taps))
            return false;
        if (link == 1) {
            for (int16_t k = 0; k <= 7; ++k) {
                if (k != channel && LinkState(d, k) == 1)
                    CopyAeqFirToLinkedInput(d, channel, k);
            }
        } else if (link == 2) {
            CopyAeqFirToLinkedInput(d, channel, partner);
        }
    } else {
        if (!ApplyAeqFirOutput(d, channel, taps))
            return false;
        // An output's mode decides whether it has a FIR stage, so linked outputs take the copy
        // only when they are in the same mode as the source.
        const uint8_t mode = OutputMode(d, channel);
        if (link == 1) {
            for (int16_t k = 8; k <= 15; ++k) {
                if (k != channel && LinkState(d, k) == 1 && OutputMode(d, k) == mode)
                    CopyAeqFirToLinkedOutput(d, channel, k);
            }
        } else if (link == 2 && OutputMode(d, partner) == mode) {
            CopyAeqFirToLinkedOutput(d, channel, partner);
        }
    }
    // A FIR correction holds no IIR band: what an earlier correction left live goes off, as a
    // correction of fewer bands switches off the rest.
    if (IirStageAvailable(d, channel))
        SwitchOffEarlierBands(d, channel, 0);
    if (ModDevice::ChannelPageShows(d, channel))
        ModGraph::RefreshChannelPlot(d, channel);
    return true;
}

bool ApplyAeqFirInput(int16_t device, int16_t channel, std::span<const double> taps)
{
    return ApplyFir(device, channel, InputFir, taps);
}

bool ApplyAeqFirOutput(int16_t device, int16_t channel, std::span<const double> taps)
{
    return ApplyFir(device, channel, OutputFir, taps);
}

void CopyAeqFirToLinkedInput(int16_t device, int16_t source, int16_t target)
{
    CopyFir(device, source, target, InputFir);
}

void CopyAeqFirToLinkedOutput(int16_t device, int16_t source, int16_t target)
{
    CopyFir(device, source, target, OutputFir);
}

// Takes a whole set of IIR bands, five bytes each, for the channel the equalizer is working on.
// The bands are all checked before the first is sent, so a bad one leaves the earlier correction
// in place.
bool ApplyAeqIir(int16_t device, int16_t channel, const QByteArray& payload)
{
    if (!EqualizerMayApply(device) || channel != ModInterproc::ClientChannel[size_t(device)]
        || !IirStageAvailable(device, channel))
        return false;
    const bool input = channel <= 7;
    const int index = input ? channel : channel - 8;
    const int capacity = ChannelCaps::For(channel, OutputMode(device, channel)).peqBands;
    // An incomplete band at the end is ignored: 23 bytes make 4 bands. Bands beyond the channel's
    // capacity are dropped, and an empty payload gives 0 bands, which switches the earlier
    // correction off.
    const int bands = std::min<int>(int(payload.size()) / 5, capacity);
    const auto* bytes = reinterpret_cast<const uint8_t*>(payload.constData());
    // A band with a type, Q or gain code outside its field's range (one the program has no curve
    // or the window no place for) is refused before anything is stored; the frequency the window
    // brings within its limits and sends so.
    for (int b = 0; b < bands; ++b) {
        if (!BandCodesFit(device, input, index, b, bytes + 5 * b))
            return false;
    }
    for (int b = 0; b < bands; ++b) {
        BandBytes band{};
        std::copy_n(bytes + 5 * b, band.size(), band.begin());
        SendCorrectionBand(device, channel, b, band);
    }
    // Has to follow the loop above, because it records the new bands from the image.
    SwitchOffEarlierBands(device, channel, bands);
    ModGraph::RefreshChannelPlot(device, channel);
    if (!input)
        MarkPresetChanged(device, index);
    return true;
}

// Forgets the recorded bands without sending anything. Bands still live on an amplifier stay so,
// and the next correction will no longer recognise them as an earlier one's.
void Reset()
{
    for (auto& device : CorrectionBands)
        for (ChannelCorrectionBands& channel : device)
            channel.fill(std::nullopt);
}

} // namespace ModAEQtoQTA

QTA_MODULE_RESET(ModAEQtoQTA);
