/*
 * Copies selected DSP blocks between channels and runs the dialog logic that chooses them.
 * CopyChannelParameters picks the input or output routine; each block is first copied inside the
 * device's parameter image, then adjusted where a rule applies, and sent from the destination's
 * entries. That order matters because the payloads are read back from the image. CopyDialog keeps
 * its choices in shared ModPrograms state, so they outlast the object, and its Copy method calls
 * CopyChannelParameters once per destination after all checks pass.
 */
#include "control/programs/ChannelCopy.h"

#include "amp/DeviceCommand.h"
#include "amp/FirTapWord.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/fir/ModFirMir.h"
#include "control/params/ModFuncDelay.h"
#include "control/params/ModFuncDynamics.h"
#include "control/params/ModFuncSpeaker.h"
#include "control/params/ParamDeps.h"
#include "amp/ParamFields.h"
#include "control/programs/ModPrograms.h"
#include "control/programs/ProgramRules.h"
#include "control/response/ModGraph.h"
#include "control/response/ResponseCurves.h"
#include "platform/Dialogs.h"

#include <algorithm>

namespace ModFunc {

namespace {

using ParamDeps::P;

// Everything one copy works on: the device, the two channels within their side and whether
// each lies among the first four (the only ones with the 4-entry fields).
struct Copy {
    int16_t device;
    // Both indexes run 0..7 within a side; code needing the device-wide channel number adds 8 for
    // outputs.
    int s;
    int d;
    // Returns a reference into the live image, so assigning through it changes the stored
    // parameter at once.
    uint8_t& at(int field, int index) const { return P(device, field + index); }
    void Field(int field) const { at(field, d) = at(field, s); }
    void Fields(std::initializer_list<int> fields) const
    {
        for (int f : fields)
            Field(f);
    }
    // Bit d of a flag byte takes the value of bit s; the bit's new value.
    uint8_t Bit(int field) const
    {
        // The other seven bits belong to other channels and stay as they are. With s = 1, d = 3
        // and a byte of 00000010, the byte becomes 00001010 and 1 is returned.
        const int bit = ModCommon::TestByteBit(s, P(device, field));
        ModCommon::SetByteBit(d, bit, P(device, field));
        return uint8_t(bit);
    }
    // Both ends are tested, since reading past a 4-entry field is as wrong as writing past it.
    bool FourEntryFields() const { return s < 4 && d < 4; }
    // Unlisted parameters go out as 0. The list must not exceed eight bytes, the size of the
    // buffer.
    void Send(uint8_t code, std::initializer_list<uint8_t> bytes) const
    {
        uint8_t p[8] = {};
        std::copy(bytes.begin(), bytes.end(), p);
        ModRxTx::RxTxCommand(device, code, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    }
    // count image bytes from field (contiguous) written at their device address.
    void WriteImage(int field, int count) const
    {
        // Suits fields whose image order equals the device order; the others are rearranged first
        // and go through WriteBytes.
        ModVar::WriteBlockChunked(device, PF::ParamBase + field, count, &P(device, field));
    }
    void WriteBytes(int address, const uint8_t* bytes, int count) const
    {
        ModVar::WriteBlockChunked(device, address, count, bytes);
    }
    // A 16-byte name held column-major in the image (entry d at field + d + 8k), written in the
    // amplifier's order at 192 + field + 16d.
    void CopyName(int field) const
    {
        // The two layouts differ: for d = 2, character 3 is at field + 26 in the image but at
        // field + 35 from the parameter base on the device.
        uint8_t bytes[16];
        for (int k = 0; k < 16; ++k) {
            at(field + 8 * k, d) = at(field + 8 * k, s);
            bytes[k] = at(field + 8 * k, d);
        }
        WriteBytes(PF::ParamBase + field + 16 * d, bytes, 16);
    }
    // Takes device-wide channels 0..15, unlike s and d, because taps, names and curves are kept in
    // one table for both sides.
    void CopyTapsAndCurves(int from, int to) const
    {
        DeviceStateRecord& state = ModVar::DeviceStates[size_t(device)];
        state.FirNames[size_t(to)] = state.FirNames[size_t(from)];
        for (int t = 0; t < DeviceStateRecord::TapsPerChannel; ++t)
            state.Tap(to, t) = state.Tap(from, t);
        auto copyCurve = [&](auto& table) {
            const Curve& src = table[size_t(device)][size_t(from)];
            // A source without a curve must clear the destination's, or the old filter's response
            // would remain there.
            if (!src.Allocated()) {
                table[size_t(device)][size_t(to)].Clear();
                return;
            }
            std::copy_n(src.Data(), Curve::Size(), table[size_t(device)][size_t(to)].Write());
        };
        copyCurve(ResponseCurves::FirMagnitude);
        copyCurve(ResponseCurves::FirPhase);
    }
};

// The order of the five fields is the order of the payload, and bytes has room for no more than
// five. Band b of channel d lies at field + 8b + d, so band 2 of channel 3 is entry 19. The base
// turns the side's band number into the one used for curves: inputs 0..11, outputs 12..19.
void CopyPeqBands(const Copy& c, int side, int bands, int base, std::initializer_list<int> fields)
{
    for (int b = 0; b < bands; ++b) {
        uint8_t bytes[5];
        int i = 0;
        for (int f : fields) {
            c.at(f + 8 * b, c.d) = c.at(f + 8 * b, c.s);
            bytes[i++] = c.at(f + 8 * b, c.d);
        }
        // Comes after the loop so that the whole band is in the image before its curve is
        // computed.
        ModGraph::ComputePeqBandCurve(c.device, int16_t(b + base), int16_t(side * 8 + c.d));
        c.Send(CmdPeqBand, {uint8_t(side), uint8_t(c.d), uint8_t(b), bytes[0], bytes[1], bytes[2], bytes[3], bytes[4]});
    }
}

// The order array doubles as the payload layout, so callers must list attack, release, threshold,
// ratio, knee and makeup in that sequence.
void CopyCompressor(const Copy& c, int side, const int (&order)[6])
{
    for (int f : order)
        c.Field(f);
    // One field spans both sides, so output 2 is entry 10. This byte is copied in the image but is
    // not part of the data sent below.
    P(c.device, PF::CmpExtra + side * 8 + c.d) = P(c.device, PF::CmpExtra + side * 8 + c.s);
    std::array<uint8_t, 8> data{uint8_t(side), uint8_t(c.d)};
    for (int i = 0; i < 6; ++i)
        data[size_t(2 + i)] = c.at(order[i], c.d);
    // Side, channel and six values fill the eight bytes exactly. They are handed over before the
    // command, whose own parameters are all 0.
    ModRxTx::PutTxData(data);
    c.Send(CmdCompressor, {});
}

void CopyInputs(const Copy& c, const CopyBlockSelection& blocks)
{
    const uint8_t d = uint8_t(c.d);
    // Only -1 selects a block; any other value skips it.
    if (blocks[0] == -1) {
        c.Field(PF::InputGain);
        c.Send(CmdGain, {0, d, c.at(PF::InputGain, c.d)});
    }
    // The call to Bit does the copying as well as supplying the value to send, so it cannot be
    // dropped as a mere read.
    if (blocks[1] == -1)
        c.Send(CmdMute, {0, d, c.Bit(PF::InputMute)});
    if (blocks[2] == -1)
        c.Send(CmdPolarity, {0, d, c.Bit(PF::InputPolarity)});
    if (blocks[3] == -1) {
        c.Fields({PF::GateThreshold, PF::GateRelease, PF::GateAttack});
        // The command takes attack, release, threshold, not the order in which the fields are
        // listed above.
        c.Send(CmdNoiseGate, {d, c.at(PF::GateAttack, c.d), c.at(PF::GateRelease, c.d), c.at(PF::GateThreshold, c.d)});
    }
    if (blocks[4] == -1) {
        c.Fields({PF::DlfLowBoost, PF::DlfHighBoost});
        if (c.FourEntryFields())
            c.Fields({PF::DlfTime, PF::DlfTimeCopy, PF::DlfLowFreq, PF::DlfHighFreq, PF::DlfThreshold});
        // Receives no values, so the fields must be in the image before this call.
        SendLoudnessFilter(c.device, int16_t(c.d));
    }
    if (blocks[5] == -1) {
        c.Send(CmdEqBypass, {0, d, c.Bit(PF::InputEqBypass)});
        CopyPeqBands(c, 0, 12, 0, {PF::InputPeqType, PF::InputPeqFreqHigh, PF::InputPeqFreqLow, PF::InputPeqQ, PF::InputPeqGain});
    }
    if (blocks[6] == -1)
        CopyCompressor(c, 0, {PF::InputCmpAttack, PF::InputCmpRelease, PF::InputCmpThreshold, PF::InputCmpRatio, PF::InputCmpKnee, PF::InputCmpMakeup});
    if (blocks[7] == -1) {
        // The copy ends with the take-over command, after peak, flag, name, tap counts and taps
        // have all been written.
        c.Send(CmdFirEnable, {0, d, c.Bit(PF::InputFirOff)});
        c.Fields({PF::InputFirPeakHigh, PF::InputFirPeakLow});
        c.WriteImage(PF::InputFirPeakHigh + c.d, 1);
        c.WriteImage(PF::InputFirPeakLow + c.d, 1);
        c.Bit(PF::InputFirFlagBits);
        // The flag byte is shared by the inputs, so it is written whole with just the
        // destination's bit altered.
        c.WriteImage(PF::InputFirFlagBits, 1);
        c.CopyName(PF::InputFirName);
        c.Fields({PF::InputFirTapsHigh, PF::InputFirTapsLow});
        // Starts at the first channel's entry whatever d is, so the neighbours' unchanged bytes
        // are written again along with the new ones.
        c.WriteImage(PF::InputFirTapsHigh, 16);
        c.CopyTapsAndCurves(c.s, c.d);
        // Is given just the device and channel, which is why the taps are copied into the device
        // state first.
        ModVar::WriteFir(c.device, int16_t(c.d));
        c.Send(CmdTakeOver, {0, d});
    }
    if (blocks[8] == -1) {
        c.Fields({PF::InputDelayHigh, PF::InputDelayLow, PF::InputDelaySteps});
        // The limit may alter the copied delay, so the group delay and the command must follow it
        // to use the final value.
        ProgramRules::LimitInputDelay(ModVar::ParamBytes(c.device), ModVar::InfoImages[size_t(c.device)].data(), c.d);
        RefreshGroupDelay(c.device, int16_t(c.d));
        c.Send(CmdDelay, {0, d, c.at(PF::InputDelayHigh, c.d), c.at(PF::InputDelayLow, c.d), c.at(PF::InputDelaySteps, c.d)});
    }
}

// The mode step of the output FIR and crossover copies: true when the mode changed.
bool CopyMode(const Copy& c)
{
    // Changes the image alone. The caller uses the result to decide whether the device needs the
    // mode command or a lighter one.
    if (c.at(PF::XoverMode, c.d) == c.at(PF::XoverMode, c.s))
        return false;
    c.Field(PF::XoverMode);
    return true;
}

void CopyOutputs(const Copy& c, const CopyBlockSelection& blocks)
{
    const uint8_t d = uint8_t(c.d);
    const int16_t destination = int16_t(8 + c.d);
    // Marked inside each block, so a call that copies nothing leaves the preset unmarked, for
    // example block 7 alone when the source is in mode 0.
    auto mark = [&] { ParamDeps::MarkPresetChanged(c.device, c.d); };
    if (blocks[0] == -1) {
        c.Field(PF::OutputGain);
        c.Send(CmdGain, {1, d, c.at(PF::OutputGain, c.d)});
        mark();
    }
    if (blocks[1] == -1) {
        c.Send(CmdMute, {1, d, c.Bit(PF::OutputMute)});
        mark();
    }
    if (blocks[2] == -1) {
        c.Send(CmdPolarity, {1, d, c.Bit(PF::OutputPolarity)});
        mark();
    }
    if (blocks[3] == -1) {
        c.Fields({PF::LimThreshold, PF::LimRelease, PF::LimAttack});
        if (c.FourEntryFields()) {
            c.Bit(PF::DualBandBits);
            c.Fields({PF::LowBandThreshold, PF::SplitFreqHigh, PF::SplitFreqLow});
            // The copied values are adjusted to the rules in the image before the limiter is sent,
            // so image and device receive the same result.
            ProgramRules::RaiseHighBandThreshold(ModVar::ParamBytes(c.device), c.d);
            ProgramRules::MendSplitFrequency(ModVar::ParamBytes(c.device), c.d, {false, false, false});
        }
        SendLimiterOf(c.device, destination);
        mark();
    }
    if (blocks[5] == -1) {
        c.Send(CmdEqBypass, {1, d, c.Bit(PF::OutputEqBypass)});
        CopyPeqBands(c, 1, 8, 12, {PF::OutputPeqType, PF::OutputPeqFreqHigh, PF::OutputPeqFreqLow, PF::OutputPeqQ, PF::OutputPeqGain});
        mark();
    }
    if (blocks[6] == -1) {
        CopyCompressor(c, 1, {PF::OutputCmpAttack, PF::OutputCmpRelease, PF::OutputCmpThreshold, PF::OutputCmpRatio, PF::OutputCmpKnee, PF::OutputCmpMakeup});
        mark();
    }
    if (blocks[8] == -1) {
        c.Fields({PF::OutputDelayHigh, PF::OutputDelayLow, PF::OutputDelaySteps});
        c.Send(CmdDelay, {1, d, c.at(PF::OutputDelayHigh, c.d), c.at(PF::OutputDelayLow, c.d), c.at(PF::OutputDelaySteps, c.d)});
        mark();
    }
    // The source's mode picks the branch: 1 copies the FIR, 0 or 2 the crossover, and any other
    // value neither.
    const uint8_t mode = c.at(PF::XoverMode, c.s);
    if (blocks[7] == -1 && mode == 1) {
        // The mode goes into the image first, but its command is held back until the filter data
        // has been written.
        const bool changed = CopyMode(c);
        c.CopyName(PF::OutputFirName);
        c.Fields({PF::FirTapsHigh, PF::FirTapsLow});
        c.WriteImage(PF::FirTapsHigh, 16);
        c.Field(PF::FirType);
        c.WriteImage(PF::FirType + c.d, 1);
        for (int pair : {PF::OutputFirLpFreq, PF::OutputFirHpFreq}) {
            c.Fields({pair, pair + 8});
            // The image keeps the two bytes eight entries apart, the device side by side. For d =
            // 3 they come from pair + 3 and pair + 11 and go to pair + 6 and pair + 7.
            const uint8_t bytes[2] = {c.at(pair, c.d), c.at(pair + 8, c.d)};
            c.WriteBytes(PF::ParamBase + pair + 2 * c.d, bytes, 2);
        }
        c.Field(PF::FirAttenuation);
        c.WriteImage(PF::FirAttenuation + c.d, 1);
        c.Field(PF::FirWindow);
        c.WriteImage(PF::FirWindow + c.d, 1);
        c.Fields({PF::LatencyHigh, PF::LatencyLow});
        c.Bit(PF::FirFlag);
        // One write from LatencyHigh, so both latency fields and the flag bit are copied before
        // it.
        c.WriteImage(PF::LatencyHigh, 18);
        c.CopyTapsAndCurves(8 + c.s, destination);
        ModVar::WriteFir(c.device, destination);
        const uint8_t bit = c.Bit(PF::OutputFirOff);
        // On a mode change the off byte is written as data and the mode command follows. In an
        // unchanged mode the enable command carries the bit and the take-over command follows it.
        if (changed) {
            c.WriteImage(PF::OutputFirOff, 1);
            c.Send(CmdCrossoverMode, {d, c.at(PF::XoverMode, c.d)});
        } else {
            c.Send(CmdFirEnable, {1, d, bit});
            c.Send(CmdTakeOver, {1, d});
        }
        mark();
    }
    // Either crossover block copies both filters, since the mode applies to the output as a whole.
    if ((blocks[4] == -1 || blocks[9] == -1) && (mode == 0 || mode == 2)) {
        const bool changed = CopyMode(c);
        if (mode == 0) {
            c.Fields({PF::HpFreqHigh, PF::HpFreqLow, PF::HpSlope});
            // The second argument picks the filter, 0 for high pass and 1 for low pass, as does
            // the second byte of the crossover commands below.
            ModGraph::ComputeXoverCurve(c.device, 0, destination);
            c.Fields({PF::LpFreqHigh, PF::LpFreqLow, PF::LpSlope});
            ModGraph::ComputeXoverCurve(c.device, 1, destination);
            if (changed) {
                // After a mode change the filters travel as one block write before the mode
                // command; otherwise each filter has its own command.
                c.WriteImage(PF::HpSlope, 48);
                c.Send(CmdCrossoverMode, {d, c.at(PF::XoverMode, c.d)});
            } else {
                c.Send(CmdCrossover, {d, 0, c.at(PF::HpFreqHigh, c.d), c.at(PF::HpFreqLow, c.d), c.at(PF::HpSlope, c.d)});
                c.Send(CmdCrossover, {d, 1, c.at(PF::LpFreqHigh, c.d), c.at(PF::LpFreqLow, c.d), c.at(PF::LpSlope, c.d)});
            }
        } else {
            // Mode 2 shares the frequency fields with mode 0 but has its own slope fields and a
            // flag bit. Its response is computed once all of them are copied.
            c.Fields({PF::HpFreqHigh, PF::HpFreqLow, PF::LlHpSlope, PF::LpFreqHigh, PF::LpFreqLow, PF::LlLpSlope});
            c.Bit(PF::LowLatency);
            ModFirMir::ComputeChannelMirResponse(c.device, destination);
            c.WriteImage(PF::HpFreqHigh, 40);
            c.WriteImage(PF::LlHpSlope, 16);
            if (changed)
                c.Send(CmdCrossoverMode, {d, c.at(PF::XoverMode, c.d)});
            else
                c.Send(CmdTakeOver, {1, d});
        }
        mark();
    }
}

} // namespace

void CopyChannelParameters(int16_t device, int16_t source, int16_t destination, const CopyBlockSelection& blocks)
{
    if (!ParamDeps::ValidSlot(device) || source < 0 || source > 15 || destination < 0 || destination > 15)
        return;
    // A pair on different sides copies nothing, though the window is still refreshed. Outputs lose
    // their offset here: 9 to 12 becomes s = 1, d = 4.
    if (source < 8 && destination < 8)
        CopyInputs({device, source, destination}, blocks);
    else if (source >= 8 && destination >= 8)
        CopyOutputs({device, source - 8, destination - 8}, blocks);
    ModPrograms::RefreshChannelWindow(device);
}

} // namespace ModFunc

// ---- The copy dialog ---------------------------------------------------------------------------

namespace {

using ModPrograms::CopyDialog;
auto& State() { return ModPrograms::CopyDialog; }

// Each side remembers its own blocks, because the same index can mean different blocks on the two
// sides.
std::array<int16_t, 11>& SavedBlocks(int side)
{
    return side == 0 ? ModPrograms::SavedInputCopyBlocks : ModPrograms::SavedOutputCopyBlocks;
}

} // namespace

// A name's position is the block index used in CopyBlockSelection and in the lock table, so the
// order of both lists is fixed.
const QStringList CopyDialog::InputBlockNames = {"GAIN", "MUTE", "POLARITY", "NOISE GATE", "LOUDNESS FILTER",
                                                 "PEQ FILTER", "RMS COMPRESSOR", "FIR", "DELAY", ""};
const QStringList CopyDialog::OutputBlockNames = {"GAIN", "MUTE", "POLARITY", "PEAK LIMITER", "HIGH PASS FILTER",
                                                  "PEQ FILTER", "RMS COMPRESSOR", "FIR", "DELAY", "LOW PASS FILTER"};

CopyDialog::CopyDialog(int16_t device) : device_(device)
{
    // Choices made on another amplifier may name channels this one does not have.
    if (State().device != device) {
        State().source = 0;
        State().destinations.fill(0);
        State().device = device;
    }
    // SelectSide may reset the source to 0, so SelectSource follows to take the final source out
    // of the destinations.
    SelectSide(State().side);
    SelectSource(State().source);
}

int CopyDialog::side() const { return State().side; }
int CopyDialog::source() const { return State().source; }
// Destinations are marked with 1 but blocks with -1, so the two tests are not interchangeable.
bool CopyDialog::destination(int index) const { return State().destinations[size_t(index)] == 1; }
bool CopyDialog::block(int index) const { return State().blocks[size_t(index)] == -1; }
int CopyDialog::channelCount() const
{
    return side() == 0 ? ModDevice::InputCount(device_) : ModDevice::OutputCount(device_);
}

bool CopyDialog::channelShown(int index) const
{
    if (index >= channelCount())
        return false;
    // Output pairs are 0-1, 2-3 and so on, and the bridge state is asked of the even one. On model
    // 37, index 3 is in pair 1 and hidden when output 2 is bridged; index 5 is in pair 2, beyond
    // its two pairs, and stays shown.
    if (side() == 1 && index % 2 == 1) {
        const int model = ParamDeps::Model(device_);
        const int pairs = model == 35 ? 4 : model == 37 ? 2 : 0;
        if (index / 2 < pairs && ModFunc::IsOutputBridged(device_, int16_t(index - 1)) == 1)
            return false;
    }
    return true;
}

QString CopyDialog::channelCaption(int index) const
{
    // Inputs are lettered from A, outputs numbered from 1.
    return side() == 0 ? QString(QChar('A' + index)) : QString::number(index + 1);
}

QString CopyDialog::blockName(int index) const
{
    // value() returns an empty string for an index outside the list instead of failing.
    return (side() == 0 ? InputBlockNames : OutputBlockNames).value(index);
}

bool CopyDialog::blockRowShown(int index) const { return index < 9 || side() == 1; }

void CopyDialog::SelectSide(int side)
{
    // Anything other than 1 selects the inputs, which keeps the stored side at 0 or 1.
    State().side = int16_t(side == 1 ? 1 : 0);
    // Replaces the working blocks by the new side's saved ones; the old side's need no saving here
    // because ToggleBlock stores each change.
    State().blocks = SavedBlocks(State().side);
    // A source or destination the device does not offer on this side is dropped.
    if (!channelShown(State().source))
        State().source = 0;
    for (int i = 0; i < 8; ++i)
        if (!channelShown(i))
            State().destinations[size_t(i)] = 0;
}

void CopyDialog::SelectSource(int index)
{
    State().source = int16_t(index);
    // Keeps a channel from being copied onto itself; ToggleDestination holds the same rule from
    // the other direction.
    State().destinations[size_t(index)] = 0;
}

void CopyDialog::ToggleDestination(int index)
{
    if (index == State().source)
        return;
    State().destinations[size_t(index)] = int16_t(1 - State().destinations[size_t(index)]);
}

void CopyDialog::ToggleBlock(int index)
{
    auto& blocks = State().blocks;
    const int16_t value = blocks[size_t(index)] == -1 ? 0 : -1;
    blocks[size_t(index)] = value;
    // On outputs the FIR and the two crossover filters are one choice: one of them acts,
    // chosen by the source output's crossover mode.
    if (side() == 1 && (index == 4 || index == 7 || index == 9))
        blocks[4] = blocks[7] = blocks[9] = value;
    // Comes after the linked blocks are set, so the saved selection holds all three alike.
    StoreBlocks();
}

void CopyDialog::StoreBlocks() { SavedBlocks(side()) = State().blocks; }

// Admin access overrides every lock. Since blocks 4, 7 and 9 are chosen together, a lock on either
// the FIR or the crossover filters refuses all three.
int CopyDialog::CheckOutputLocks() const
{
    // Indexed by output block; -1 means that no lock applies, as for MUTE. GAIN and POLARITY share
    // bit 5, the two pass filters bit 2.
    static constexpr int lockBit[10] = {5, -1, 5, 0, 2, 3, 1, 7, 4, 2};
    const bool admin = ModCommon::AdminAccess(device_) == 1;
    for (int i = 0; i < 10; ++i)
        if (block(i) && lockBit[i] >= 0 && ModCommon::FunctionLocked(device_, lockBit[i]) == 1 && !admin)
            return 1;
    return 0;
}

// The first failed check ends the call, and no parameter is copied before the question is answered
// with Yes.
bool CopyDialog::Copy()
{
    const QString title = QStringLiteral("Can't Copy");
    if (ModDevice::MsgCalibrationMode(device_) == -1)
        return false;
    // Looks at the ten real blocks and leaves out the unused last element, which could otherwise
    // pass for a selection.
    if (std::none_of(State().blocks.begin(), State().blocks.begin() + 10, [](int16_t b) { return b == -1; })) {
        Dialogs::MsgBox(QStringLiteral("Please select a parameter(s)"), Dialogs::Exclamation, title);
        return false;
    }
    if (std::none_of(State().destinations.begin(), State().destinations.end(), [](int16_t f) { return f == 1; })) {
        Dialogs::MsgBox(QStringLiteral("Please select a destination channel(s)"), Dialogs::Exclamation, title);
        return false;
    }
    if (side() == 1 && CheckOutputLocks() == 1) {
        Dialogs::MsgBox(QStringLiteral("One or several parameters are locked"), Dialogs::Exclamation, title);
        return false;
    }
    // On the input side the FIR is the one block with a lock check, and its lock has number 10.
    if (side() == 0 && block(7) && ModCommon::FunctionLocked(device_, 10) == 1 && ModCommon::AdminAccess(device_) != 1) {
        Dialogs::MsgBox(QStringLiteral("The FIR is locked"), Dialogs::Exclamation, title);
        return false;
    }
    if (Dialogs::MsgBox(QStringLiteral("Are you sure?"), Dialogs::YesNo,
                        side() == 0 ? QStringLiteral("Copy Input") : QStringLiteral("Copy Output")) != Dialogs::Yes)
        return false;
    // Turns positions within a side into device channels: output source 1 and destination 3 become
    // 9 and 11.
    const int offset = side() == 0 ? 0 : 8;
    for (int j = 0; j < channelCount(); ++j)
        if (destination(j))
            ModFunc::CopyChannelParameters(device_, int16_t(source() + offset), int16_t(j + offset), State().blocks);
    return true;
}
