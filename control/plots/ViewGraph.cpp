/*
 * Keeps the selection of the all-channels window and builds its curves. Load brings a device's
 * stored selection into the shared flags and InputAdd, the toggles and ResetAll change them, and
 * each of these ends in ComputeViewCurves. That function rebuilds the shown curves and writes the
 * selection back to the device's table. The working state exists once for all devices, so Load
 * must run before toggling on another device.
 */
#include "control/plots/ViewGraph.h"

#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/response/ResponseCurves.h"
#include "platform/ModuleState.h"

#include <cmath>

namespace ViewGraph {

namespace {

using ResponseCurves::ViewAllChannelFlag;

bool Valid(int16_t device) { return device >= 0 && device < int16_t(ModVar::ViewSelections.size()); }

// An implausible count becomes 0, which makes both curve loops do nothing. The same count serves
// inputs and outputs.
int ChannelCount(int16_t device)
{
    const int n = ModDevice::InputCounts[size_t(device)];
    return n >= 0 && n <= 8 ? n : 0;
}

// The slots follow the 16 channel modes: input 0 to output 0 is 16, input 3 to output 2 is 42, and
// input 7 to output 7 is 79.
size_t AddSlot(int output, int input) { return size_t(8 * (input + 2) + output); }

void Store(int16_t device)
{
    auto& table = ModVar::ViewSelections[size_t(device)];
    for (int ch = 0; ch < 16; ++ch)
        table[size_t(ch)] = ViewAllChannelFlag[size_t(ch)];
    for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 8; ++k)
            table[AddSlot(r, k)] = InputAdd[size_t(r)][size_t(k)];
}

} // namespace

double WrapPhaseStep(double x, int index)
{
    if (index == 0) {
        WrapLastIn = x;
        WrapLastOut = x;
        return x;
    }
    // Adds the input's step to the last output, so earlier folds carry on. After 170, an input of
    // 190 gives 190, folded to -170; a following 200 gives 200 - 190 - 170 = -160.
    double y = x - WrapLastIn + WrapLastOut;
    // Folded fully: when both summed curves wrap at the same point the step reaches 720 degrees,
    // which one fold of 360 would leave off the plot.
    if (y > 180.0 || y < -180.0) {
        y = std::remainder(y, 360.0);
        // An odd multiple of 180, such as 540, can come out of the remainder as -180; it is put on
        // the upper edge.
        if (y == -180.0)
            y = 180.0;
    }
    WrapLastIn = x;
    WrapLastOut = y;
    return y;
}

void Load(int16_t device)
{
    // Done before the device check, so an invalid device also leaves no curves of the previous
    // one.
    for (int ch = 0; ch < 16; ++ch) {
        ResponseCurves::ViewAllMagnitude[size_t(ch)].Clear();
        ResponseCurves::ViewAllPhase[size_t(ch)].Clear();
    }
    if (!Valid(device))
        return;
    const auto& table = ModVar::ViewSelections[size_t(device)];
    bool stored = false;
    // Only the 16 modes count as a stored choice; added inputs alone do not.
    for (int ch = 0; ch < 16; ++ch)
        stored = stored || table[size_t(ch)] != 0;
    const int16_t selected = ModDevice::EditorChannel[size_t(device)];
    for (int ch = 0; ch < 16; ++ch)
        ViewAllChannelFlag[size_t(ch)] = stored ? table[size_t(ch)] : int16_t(ch == selected ? 1 : 0);
    for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 8; ++k)
            InputAdd[size_t(r)][size_t(k)] = table[AddSlot(r, k)];
    // This also stores the selection, so a device opened with the default has it in its table from
    // then on.
    ComputeViewCurves(device);
}

void ToggleChannel(int16_t device, int channel)
{
    if (channel < 0 || channel > 15)
        return;
    auto& mode = ViewAllChannelFlag[size_t(channel)];
    mode = int16_t(1 - mode);
    ComputeViewCurves(device);
}

void ToggleInput(int16_t device, int output, int input)
{
    // Outputs occupy flags 8..15, hence the offset of 8.
    if (output < 0 || output > 7 || input < 0 || input > 7 || ViewAllChannelFlag[size_t(8 + output)] == 0)
        return;
    auto& row = InputAdd[size_t(output)];
    if (row[size_t(input)] != 0) {
        row[size_t(input)] = 0;
    } else {
        // Rewriting the whole row keeps at most one input added per output.
        for (int i = 0; i < 8; ++i)
            row[size_t(i)] = int16_t(i == input ? 1 : 0);
    }
    ComputeViewCurves(device);
}

void ResetAll(int16_t device)
{
    ViewAllChannelFlag.fill(0);
    for (auto& row : InputAdd)
        row.fill(0);
    if (Valid(device))
        ModVar::ViewSelections[size_t(device)].fill(0);
    ComputeViewCurves(device);
}

// Hidden channels are skipped and keep their old points, so readers must test the flag. The result
// is always rebuilt from the channel totals, so repeated calls do not add an input twice.
void ComputeViewCurves(int16_t device)
{
    if (!Valid(device))
        return;
    const int n = ChannelCount(device);
    const int points = Curve::Size();
    const auto d = size_t(device);
    for (int ch = 0; ch < n; ++ch) {
        if (ViewAllChannelFlag[size_t(ch)] == 0)
            continue;
        const float* mag = ResponseCurves::ChannelMagnitude[d][size_t(ch)].Data();
        const float* phase = ResponseCurves::ChannelPhase[d][size_t(ch)].Data();
        float* outMag = ResponseCurves::ViewAllMagnitude[size_t(ch)].Write();
        float* outPhase = ResponseCurves::ViewAllPhase[size_t(ch)].Write();
        std::copy(mag, mag + points, outMag);
        std::copy(phase, phase + points, outPhase);
    }
    for (int ch = 8; ch < 8 + n; ++ch) {
        if (ViewAllChannelFlag[size_t(ch)] == 0)
            continue;
        const auto& row = InputAdd[size_t(ch - 8)];
        float* outMag = ResponseCurves::ViewAllMagnitude[size_t(ch)].Write();
        float* outPhase = ResponseCurves::ViewAllPhase[size_t(ch)].Write();
        const float* mag = ResponseCurves::ChannelMagnitude[d][size_t(ch)].Data();
        const float* phase = ResponseCurves::ChannelPhase[d][size_t(ch)].Data();
        std::copy(mag, mag + points, outMag);
        std::copy(phase, phase + points, outPhase);
        bool added = false;
        for (int k = 0; k < n; ++k) {
            if (row[size_t(k)] != 1)
                continue;
            const float* inMag = ResponseCurves::ChannelMagnitude[d][size_t(k)].Data();
            const float* inPhase = ResponseCurves::ChannelPhase[d][size_t(k)].Data();
            for (int p = 0; p < points; ++p) {
                outMag[p] += inMag[p];
                outPhase[p] += inPhase[p];
            }
            added = true;
        }
        // The folding needs the points in rising order, and point 0 restarts its shared state for
        // each output. Without an added input the phase stays exactly as copied.
        if (added)
            for (int p = 0; p < points; ++p)
                outPhase[p] = float(WrapPhaseStep(outPhase[p], p));
    }
    Store(device);
}

void Reset()
{
    // The channel flags belong to ResponseCurves and are not touched here.
    for (auto& row : InputAdd)
        row.fill(0);
    WrapLastIn = WrapLastOut = 0;
}

} // namespace ViewGraph

QTA_MODULE_RESET(ViewGraph);
