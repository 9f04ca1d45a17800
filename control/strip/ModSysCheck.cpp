#include "control/strip/ModSysCheck.h"

#include "platform/ModuleState.h"

#include "control/device/ModDevice.h"

namespace ModSysCheck {

namespace {

bool Valid(int16_t device, int o)
{
    return device >= 0 && device < Slots && o >= 0 && o < SupervisedOutputs;
}

void RedrawDrive(int16_t device, int o)
{
    if (View.showSpeakerDrive)
        View.showSpeakerDrive(device, o);
}

} // namespace

void ShowNoLoadNotice(int16_t device, int o, bool show)
{
    if (View.noLoadInfoLevel)
        View.noLoadInfoLevel(device, 8 + o, show);
    if (View.noLoadInfoChannel && ModDevice::EditorPage[size_t(device)] == 8 + o)
        View.noLoadInfoChannel(device, show);
}

bool DebounceNoLoad(int16_t device, int o, int bit)
{
    if (!Valid(device, o))
        return false;
    int16_t& mark = NoLoadMark[size_t(device)][size_t(o)];
    int16_t& previous = PreviousBit[size_t(device)][size_t(o)];
    int16_t& count = NoLoadCount[size_t(device)][size_t(o)];
    bool result = false;
    if (bit == 1 && previous == 1) {
        if (mark != 1) {
            const bool noLoadDrive = View.getSpeakerDrive && View.getSpeakerDrive(device, o) == SpeakerDriveNoLoad;
            mark = noLoadDrive ? 0 : 1;
            RedrawDrive(device, o);
            ShowNoLoadNotice(device, o, true);
        }
        if (count < WarnAfter)
            ++count;
        else
            result = true;
    } else {
        count = 0;
    }
    if (bit == 0 && previous == 0 && mark != 0) {
        mark = 0;
        RedrawDrive(device, o);
        ShowNoLoadNotice(device, o, false);
        NoLoadWarned[size_t(device)][size_t(o)] = 0;
    }
    previous = int16_t(bit);
    return result;
}

void Reset()
{
    NoLoadDetection.fill(1);
    for (OutputTable* t : {&NoLoadMark, &NoLoadWarned, &LoadCheckStatus, &PreviousBit, &NoLoadCount})
        *t = OutputTable{};
    View = Views{};
}

} // namespace ModSysCheck

QTA_MODULE_RESET(ModSysCheck);
