/*
 * Debounces repeated no-load readings per device and output, so that one stray reading neither
 * raises nor clears a notice. Each call compares the reading with the one before it, both held in
 * the header's tables, and saves it last for the next call. A confirmed change updates the tables
 * first, then redraws the speaker drive and switches the meter notices.
 */
#include "control/strip/ModSysCheck.h"

#include "platform/ModuleState.h"

#include "control/device/ModDevice.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncSpeaker.h"

namespace ModSysCheck {

namespace {

bool Valid(int16_t device, int o)
{
    return device >= 0 && device < Slots && o >= 0 && o < SupervisedOutputs;
}

void RedrawDrive(int16_t device, int o)
{
    ModFunc::ShowSpeakerDrive(device, int16_t(o));
}

} // namespace

// Outputs follow the eight inputs in the channel numbering, so output o = 0 is channel 8. The
// level meter has an entry per channel, while the channel meter is a single control and is touched
// only when its page shows this output.
void ShowNoLoadNotice(int16_t device, int o, bool show)
{
    using ChannelWindow::Ctl;
    using ChannelWindow::Method;
    ChannelWindow::Invoke(Ctl::UCMeterLevel, 8 + o, Method::NoLoadInfoMeter, {show});
    if (ModDevice::ChannelPageShows(device, 8 + o))
        ChannelWindow::Invoke(Ctl::UCMeterChannel, 0, Method::NoLoadInfoMeter, {show});
}

bool DebounceNoLoad(int16_t device, int o, int bit)
{
    if (!Valid(device, o))
        return false;
    int16_t& mark = NoLoadMark[size_t(device)][size_t(o)];
    int16_t& previous = PreviousBit[size_t(device)][size_t(o)];
    int16_t& count = NoLoadCount[size_t(device)][size_t(o)];
    bool result = false;
    // Two 1 bits in a row are needed. The first 1 after a 0 lands in the else branch and zeroes
    // the count; readings 2 to 31 raise it to 30, and reading 32 returns true.
    if (bit == 1 && previous == 1) {
        if (mark != 1) {
            const bool noLoadDrive = ModFunc::GetSpeakerDrive(device, int16_t(o)) == SpeakerDriveNoLoad;
            mark = noLoadDrive ? 0 : 1;
            RedrawDrive(device, o);
            // An output set for no load keeps no mark, so nothing would hide its notice again.
            if (mark == 1)
                ShowNoLoadNotice(device, o, true);
        }
        if (count < WarnAfter)
            ++count;
        else
            result = true;
    } else {
        count = 0;
    }
    // A single 0 restarts the count but keeps the mark; the second one clears it and rearms the
    // warning.
    if (bit == 0 && previous == 0 && mark != 0) {
        mark = 0;
        RedrawDrive(device, o);
        ShowNoLoadNotice(device, o, false);
        NoLoadWarned[size_t(device)][size_t(o)] = 0;
    }
    previous = int16_t(bit);
    return result;
}

bool DebounceNoLoadStatus(int16_t device, int o, int reading)
{
    if (!Valid(device, o))
        return false;
    int16_t& status = LoadCheckStatus[size_t(device)][size_t(o)];
    int16_t& previous = PreviousReading[size_t(device)][size_t(o)];
    int16_t& changes = StatusChanges[size_t(device)][size_t(o)];
    // With status 0, readings 1, 1 change it on the second. Values outside 0..2 are remembered as
    // previous but never become the status.
    if (reading >= 0 && reading <= 2 && reading != status && reading == previous) {
        status = int16_t(reading);
        ++changes;
        RedrawDrive(device, o);
    } else {
        changes = 0;
    }
    previous = int16_t(reading);
    return changes > 9;
}

void Reset()
{
    NoLoadDetection.fill(1);
    for (OutputTable* t : {&NoLoadMark, &NoLoadWarned, &LoadCheckStatus, &PreviousBit, &NoLoadCount, &PreviousReading,
                           &StatusChanges})
        *t = OutputTable{};
}

} // namespace ModSysCheck

QTA_MODULE_RESET(ModSysCheck);
