// Latency alignment of latency-linked channels. A channel's processing latency comes from its
// FIR, its crossover kind and, on outputs, the delay of its speaker; every linked channel of
// the side the latency panel shows is delayed up to the slowest one. The alignment delays are
// parameter bytes the amplifier adds to the user's delay.
#include "control/programs/ModFuncPrograms.h"

#include "amp/DeviceCommand.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncSpeaker.h"
#include "control/params/ParamDeps.h"
#include "amp/ParamFields.h"
#include "control/programs/ModPrograms.h"
#include "control/speakers/ModCalibrate.h"
#include "platform/Dialogs.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>

namespace ModFunc {

namespace {

using ParamDeps::P;
using ModPrograms::LatencyAlignment;
namespace CW = ChannelWindow;

// At 96 samples per ms: 40 x 96 = 3840 and 19 x 96 = 1824.
constexpr int InputLimit = 3840, OutputLimit = 1824;   // 40 ms and 19 ms

int ChannelCount(int16_t device) { return ModDevice::InputCount(device); }

bool Bit(uint8_t byte, int n) { return ((byte >> n) & 1) != 0; }

// The high bytes of the channels lie together, as do the low bytes; high 1 and low 44 give 1 x 256
// + 44 = 300.
int FirLatencyValue(int16_t device, int high, int low, int index)
{
    return P(device, high + index) * 256 + P(device, low + index);
}

// Bridged pairs whose odd output takes no part: four pairs on model 35, two on model 37.
int BridgedPairs(int16_t device)
{
    const int model = ParamDeps::Model(device);
    return model == 35 ? 4 : model == 37 ? 2 : 0;
}

// One bit per channel. For outputs the odd half of each bridged pair is taken out: with outputs 2
// and 3 bridged, 0x0F becomes 0x07. Only the local copy changes, so the stored link counts again
// once the bridge is released.
uint8_t LinkMask(int16_t device, int side)
{
    uint8_t mask = P(device, side == 0 ? PF::InputAlignMask : PF::OutputAlignMask);
    if (side == 1)
        for (int p = 0; p < BridgedPairs(device); ++p)
            if (IsOutputBridged(device, int16_t(2 * p)) == 1)
                mask = uint8_t(mask & ~(1 << (2 * p + 1)));
    return mask;
}

} // namespace

// 96 samples make 1 ms. 1000 samples round to 10.417, six characters, and the last is cut off to
// give 10.41.
QString LatencyText(double samples)
{
    QString text = NumberText::Format(ModCommon::RoundDecimals(samples / 96.0, 3));
    if (text.size() > 5)
        text.chop(1);
    return text;
}

// Fills all eight entries, with 0 for channels beyond the count, so nothing of the side computed
// before remains. An input with FIR value 100 gets 2 x 100 + 34 = 234 samples, or 0 with its FIR
// off.
void ComputeChannelLatencies(int16_t device, int side)
{
    const int n = ChannelCount(device);
    for (int c = 0; c < 8; ++c) {
        double latency = 0;
        if (c < n && side == 0) {
            if (!Bit(P(device, PF::InputFirOff), c))
                latency = 2.0 * FirLatencyValue(device, PF::InputFirPeakHigh, PF::InputFirPeakLow, c) + 34;
        } else if (c < n) {
            const int fir = FirLatencyValue(device, PF::LatencyHigh, PF::LatencyLow, c);
            // With FIR value 100, mode 1 gives 254 samples, or 20 with the FIR off; mode 2 gives
            // 234, or 34 when both slopes are 0. Mode 0 ignores the FIR value.
            switch (P(device, PF::XoverMode + c)) {
            case 0: latency = P(device, PF::LpSlope + c) >= 15 ? 5 : 0; break;
            case 1: latency = Bit(P(device, PF::OutputFirOff), c) ? 20 : 2.0 * fir + 54; break;
            case 2:
                latency = (P(device, PF::LlHpSlope + c) != 0 || P(device, PF::LlLpSlope + c) != 0) ? 2.0 * fir + 34 : 34;
                break;
            default: break;
            }
            latency += ModCalibrate::SpeakerDelaySamples(device, P(device, PF::Speaker + c));
        }
        LatencyAlignment.latency[size_t(c)] = latency;
    }
}

// Gives 0 for fewer than two linked channels, as there is nothing to align with. Fractions are
// dropped: 234.7 counts as 234.
int MaxLinkedLatency(int16_t device, int side)
{
    const uint8_t mask = LinkMask(device, side);
    int linked = 0;
    int largest = 0;
    for (int c = 0; c < ChannelCount(device); ++c) {
        if (!Bit(mask, c))
            continue;
        ++linked;
        largest = std::max(largest, int(LatencyAlignment.latency[size_t(c)]));
    }
    return linked >= 2 ? largest : 0;
}

// Expects the latencies of the same side in LatencyAlignment. With linked latencies 234 and 34 and
// largest 234, the delays are 0 and 200 and both texts show 234 samples in ms; an unlinked channel
// shows its own latency.
void ComputeAlignmentDelays(int16_t device, int side, int largest)
{
    const uint8_t mask = LinkMask(device, side);
    for (int c = 0; c < 8; ++c) {
        const double latency = LatencyAlignment.latency[size_t(c)];
        const bool aligned = c < ChannelCount(device) && Bit(mask, c) && largest > 0;
        LatencyAlignment.alignment[size_t(c)] = aligned ? largest - latency : 0;
        LatencyAlignment.text[size_t(c)] = LatencyText(latency + LatencyAlignment.alignment[size_t(c)]);
    }
}

void ApplyLatencyAlignment(int16_t device, int side)
{
    const int n = ChannelCount(device);
    const int limit = side == 0 ? InputLimit : OutputLimit;
    // Tested before the clamp below, which would hide the excess; each channel over the limit
    // brings its own message.
    for (int c = 0; c < n; ++c)
        if (LatencyAlignment.alignment[size_t(c)] > limit)
            Dialogs::MsgBox(side == 0 ? QStringLiteral("It is not possible to align all linked channels, Maximum alignment delay 40 ms")
                                      : QStringLiteral("It is not possible to align all linked channels, Maximum alignment delay 19 ms"),
                            Dialogs::Exclamation, QStringLiteral("Lantency Link"));

    const int msByte = side == 0 ? PF::InputAlignMs : PF::OutputAlignMs;
    const int restByte = side == 0 ? PF::InputAlignSamples : PF::OutputAlignSamples;
    // The display gets the stored link bits, not LinkMask's result, so the odd output of a bridged
    // pair keeps its link mark.
    const uint8_t linkBits = P(device, side == 0 ? PF::InputAlignMask : PF::OutputAlignMask);
    for (int c = 0; c < n; ++c) {
        double& alignment = LatencyAlignment.alignment[size_t(c)];
        // While sending is suppressed the parameter bytes stay as they are too, so the next
        // unsuppressed run still finds the difference and sends it.
        if (ModRxTx::SendSuppressFlag == 0) {
            const int current = P(device, msByte + c) * 96 + P(device, restByte + c);
            if (current != alignment) {
                alignment = std::clamp<double>(alignment, 0, limit);
                // Split into whole ms and remaining samples: 1000 gives 10 and 40, as 10 x 96 + 40
                // = 1000.
                P(device, msByte + c) = uint8_t(int(std::floor(alignment / 96)));
                P(device, restByte + c) = uint8_t(int(ModCommon::RoundHalfEven(alignment)) % 96);
                ModRxTx::RxTxCommand(device, CmdDelay, uint8_t(side == 0 ? 3 : 4), uint8_t(c), P(device, msByte + c),
                                     P(device, restByte + c));
            }
        }
        CW::Invoke(CW::Ctl::UCLatShow, 0, CW::Method::SetLatency,
                   {c, LatencyAlignment.text[size_t(c)], Bit(linkBits, c) ? 1 : 0});
    }
    if (side != 1)
        return;
    auto single = [](int cell, bool shown) { CW::Invoke(CW::Ctl::UCLatShow, 0, CW::Method::showSingleLatency, {cell, shown}); };
    switch (ParamDeps::Model(device)) {
    case 32: case 38: case 39: case 41: single(1, true); break;
    case 33: case 34: case 36: case 40: single(1, true); single(3, true); break;
    // The odd cell of a pair is hidden while the pair is bridged; pair 2 governs cell 5.
    case 35: case 37:
        for (int p = 0; p < BridgedPairs(device); ++p)
            single(2 * p + 1, IsOutputBridged(device, int16_t(2 * p)) != 1);
        break;
    default: break;
    }
}

// Each step needs the results of the ones before it, so the order is fixed. A LatencySide other
// than 1 counts as inputs.
void AlignLinkedChannels(int16_t device)
{
    if (!ParamDeps::ValidSlot(device))
        return;
    const int side = ModPrograms::LatencySide[size_t(device)] == 1 ? 1 : 0;
    ComputeChannelLatencies(device, side);
    ComputeAlignmentDelays(device, side, MaxLinkedLatency(device, side));
    ApplyLatencyAlignment(device, side);
}

} // namespace ModFunc
