// Output meter scales and threshold units by model: the scale kind of each output's meter
// follows the output unit and the load the output drives; the selected-channel meter of the
// models with bridgeable pairs (35, 37) also follows the bridge.
#include "control/programs/ModFuncPrograms.h"

#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncDynamics.h"
#include "control/params/ModFuncSpeaker.h"
#include "control/params/ModFuncState.h"
#include "control/params/ParamDeps.h"

namespace ModFunc {

namespace {

namespace CW = ChannelWindow;

// The codes for which MeterScaleKind gives a kind other than 0; for others the callers leave the
// meter's labels alone.
bool UnitHasScale(int unit) { return unit == 2 || unit == 3 || unit == 5; }

// Listed, and either a page refresh is running or its channel window is open.
bool MayShow(int16_t device)
{
    return ParamDeps::ValidSlot(device) && ParamDeps::Listed(device) &&
           (UnitRefreshFlag != 0 || ParamDeps::EditorOpen(device));
}

int OutputsOfMember(int model)
{
    // Takes the family member, not the device's own model: 38 and 39 have to come in as 32,
    // otherwise the result is 0 and nothing is shown.
    switch (model) {
    case 32: case 41: return 2;
    case 34: case 40: return 4;
    case 33: case 35: case 36: case 37: return 8;
    default: return 0;
    }
}

} // namespace

// Drive 3 gives watts at 4 ohm (3) for unit 3 and dBu (5) for unit 5. A drive outside 0 to 5 has
// no table entry and falls back to volts.
int MeterScaleKind(int unit, int drive)
{
    if (unit == 2)
        return 2;
    static constexpr int watts[6] = {4, 2, 2, 3, 6, 5};
    static constexpr int dbu[6] = {5, 2, 2, 5, 5, 5};
    if (unit != 3 && unit != 5)
        return 0;
    if (drive < 0 || drive > 5)
        return 2;
    return unit == 3 ? watts[drive] : dbu[drive];
}

// Differs from MeterScaleKind by the bridge: bridged, drive 4 in watts gives 4 instead of 6;
// unbridged, drives 1 and 2 give watts at 8 ohm or dBu instead of volts.
int MeterScaleKindBridgeAware(int unit, int drive, bool bridged)
{
    if (unit == 2)
        return 2;
    if (unit != 3 && unit != 5)
        return 0;
    if (drive < 0 || drive > 5)
        return 2;
    static constexpr int bridgedWatts[6] = {4, 2, 2, 3, 4, 5};
    static constexpr int bridgedDbu[6] = {5, 2, 2, 5, 5, 5};
    static constexpr int singleWatts[6] = {4, 4, 4, 3, 6, 5};
    static constexpr int singleDbu[6] = {5, 5, 5, 5, 5, 5};
    if (bridged)
        return unit == 3 ? bridgedWatts[drive] : bridgedDbu[drive];
    return unit == 3 ? singleWatts[drive] : singleDbu[drive];
}

// Sets the scales of meters 8 and up, one per output. The bridge plays no part here, even for
// models 35 and 37.
void SetLevelMeterScale(int model, int16_t device)
{
    if (!MayShow(device))
        return;
    const int unit = ParamDeps::OutputUnitCode();
    for (int o = 0; o < OutputsOfMember(model); ++o) {
        const int kind = MeterScaleKind(unit, GetSpeakerDrive(device, int16_t(o)));
        if (UnitHasScale(unit))
            CW::Invoke(CW::Ctl::UCMeterLevel, 8 + o, CW::Method::SetLabelScale, {kind, device, 8 + o});
    }
}

void ShowThresholdUnits(int model, int16_t device, int channel)
{
    if (!MayShow(device) || OutputsOfMember(model) == 0 || channel < 8 || channel > 15)
        return;
    const int unit = ParamDeps::OutputUnitCode();
    // Outputs are channels 8 to 15, so channel 10 reads the drive of output 2.
    const int16_t o = int16_t(channel - 8);
    const int drive = GetSpeakerDrive(device, o);
    const int kind = (model == 35 || model == 37) ? MeterScaleKindBridgeAware(unit, drive, IsOutputBridged(device, o) == 1)
                                                  : MeterScaleKind(unit, drive);
    if (UnitHasScale(unit))
        CW::Invoke(CW::Ctl::UCMeterChannel, 0, CW::Method::SetLabelScale, {kind, device, channel});
    // With the flag set only the meter's labels change and the threshold displays stay.
    if (UnitMeterOnlyFlag != 0)
        return;
    const int16_t ch = int16_t(channel);
    ShowCompressorThreshold(device, ch);
    ShowLimiterThreshold(device, ch, 0);
    ShowLimiterThreshold(device, ch, 3);
    ShowHfLimiter(device, ch);
}

// An invalid slot is turned into model 0 before Model is asked, and like an unknown model it gives
// 0.
int16_t MeterTopLevel(int16_t device)
{
    switch (ParamDeps::ValidSlot(device) ? ParamDeps::Model(device) : 0) {
    case 32: case 38: case 39: case 40: case 41: return 47;
    case 33: return 40;
    case 34: return 45;
    case 35: case 36: case 37: return 42;
    default: return 0;
    }
}

// 0 stays 0, so a missing level does not turn into -3; model 33 gives 40 - 3 = 37.
int16_t MeterTopLevelLow(int16_t device)
{
    const int16_t top = MeterTopLevel(device);
    return top == 0 ? 0 : int16_t(top - 3);
}

} // namespace ModFunc
