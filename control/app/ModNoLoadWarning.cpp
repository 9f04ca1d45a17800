/*
 * Turns the no-load bits of a device's status reply into one message per lost load.
 * SuperviseNoLoad puts each bit through ModSysCheck::DebounceNoLoad and hands the results to
 * managePopupNoLoad, which picks the outputs by the mark and told tables in ModSysCheck. The popup
 * functions at the end share the told table but choose their outputs through PopupFlags.
 */
#include "control/app/ModNoLoadWarning.h"

#include "amp/DeviceStatusReply.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/params/ModFuncSpeaker.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"

namespace ModNoLoadWarning {

namespace {

// Slot 0 is refused because devices count from 1; the upper limits keep the index inside both the
// ModSysCheck and the ModVar tables.
bool Valid(int16_t device) { return device >= 1 && device < ModSysCheck::Slots && device < ModVar::DeviceSlots; }

// An output counts only when its mark is 1 and the debounce of this pass reported it as well.
bool ToTell(int16_t device, int o, const Results& results)
{
    return ModSysCheck::NoLoadMark[size_t(device)][size_t(o)] == 1 && results[size_t(o)];
}

} // namespace

// Only the popup selection is cleared here; the marks and told flags are ModSysCheck's.
void Reset() { PopupFlags = {}; }
QTA_MODULE_RESET(ModNoLoadWarning);

void managePopupNoLoad(int16_t device, const Results& results)
{
    if (!Valid(device))
        return;
    QString outputs;
    // Outputs are indexed from 0 but named from 1, so untold losses on outputs 0 and 2 give "CH1
    // CH3 ".
    for (int o = 0; o < ModSysCheck::SupervisedOutputs; ++o)
        if (ToTell(device, o, results) && ModSysCheck::NoLoadWarned[size_t(device)][size_t(o)] == 0)
            outputs += QStringLiteral("CH") + QString::number(o + 1) + QLatin1Char(' ');
    if (outputs.isEmpty())
        return;
    Dialogs::MsgBox(QStringLiteral("No Load Detected on ") + outputs, Dialogs::Information, QStringLiteral("No load"));
    // Told once per loss: the box comes again only after the load has come back.
    for (int o = 0; o < ModSysCheck::SupervisedOutputs; ++o)
        if (ToTell(device, o, results))
            ModSysCheck::NoLoadWarned[size_t(device)][size_t(o)] = -1;
}

void SuperviseNoLoad(int16_t device)
{
    if (!Valid(device))
        return;
    if (ModSysCheck::NoLoadDetection[size_t(device)] != 0) {
        if ((ModVar::InfoByte(device, InfoField::SystemFlags) & 1) == 0)
            return;
        const DeviceStatusReply::Store& s = ModRxTx::StatusReplies[size_t(device)];
        Results results{};
        for (int o = 0; o < 4; ++o)
            results[size_t(o)] = ModSysCheck::DebounceNoLoad(device, o, DeviceStatusReply::NoLoadBit(s, o));
        managePopupNoLoad(device, results);
        return;
    }
    for (int o = 0; o < 4; ++o) {
        ModSysCheck::NoLoadMark[size_t(device)][size_t(o)] = 0;
        ModFunc::ShowSpeakerDrive(device, int16_t(o));
        ModSysCheck::ShowNoLoadNotice(device, o, false);
    }
}

QString PopupText(int16_t device)
{
    // The text ends in a space and each name starts with one, hence the double space before the
    // first name; an invalid device gets the bare text.
    QString text = QStringLiteral("No load Detected on ");
    if (Valid(device))
        for (int o = 0; o < ModSysCheck::SupervisedOutputs; ++o)
            if (PopupFlags[size_t(device)][size_t(o)] && ModSysCheck::NoLoadMark[size_t(device)][size_t(o)] == 1)
                text += QStringLiteral(" CH") + QString::number(o + 1);
    return text;
}

bool DontShowMe(int16_t device)
{
    if (!Valid(device))
        return false;
    // Keeps an empty selection from passing as told: with no output flagged the loop finds nothing
    // untold, yet the answer has to be false.
    bool named = false;
    for (int o = 0; o < ModSysCheck::SupervisedOutputs; ++o) {
        if (!PopupFlags[size_t(device)][size_t(o)])
            continue;
        named = true;
        if (ModSysCheck::NoLoadWarned[size_t(device)][size_t(o)] == 0)
            return false;
    }
    return named;
}

void SetDontShowMe(int16_t device, bool on)
{
    if (!Valid(device))
        return;
    // Writes the same -1 that managePopupNoLoad leaves after its box, so a ticked box silences the
    // message for these outputs, and 0 lets it come again. The mark is not consulted, unlike in
    // PopupText.
    for (int o = 0; o < ModSysCheck::SupervisedOutputs; ++o)
        if (PopupFlags[size_t(device)][size_t(o)])
            ModSysCheck::NoLoadWarned[size_t(device)][size_t(o)] = int16_t(on ? -1 : 0);
}

} // namespace ModNoLoadWarning
