#include "control/app/ModNoLoadWarning.h"

#include "control/app/DeviceStatusReply.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/params/ModFuncSpeaker.h"
#include "control/strip/ModSysCheck.h"
#include "platform/Dialogs.h"

namespace ModNoLoadWarning {

namespace {

bool ToTell(int16_t device, int o, const Results& results)
{
    return ModSysCheck::NoLoadMark[size_t(device)][size_t(o)] == 1 && results[size_t(o)];
}

} // namespace

void managePopupNoLoad(int16_t device, const Results& results)
{
    if (device < 1 || device >= ModVar::DeviceSlots)
        return;
    QString text;
    for (int o = 0; o < 4; ++o)
        if (ToTell(device, o, results) && ModSysCheck::NoLoadWarned[size_t(device)][size_t(o)] == 0)
            text += QStringLiteral("CH") + QString::number(o + 1) + QLatin1Char(' ');
    if (text.isEmpty())
        return;
    Dialogs::MsgBox(QStringLiteral("No Load Detected on ") + text, Dialogs::Information, QStringLiteral("No load"));
    for (int o = 0; o < 4; ++o)
        if (ToTell(device, o, results))
            ModSysCheck::NoLoadWarned[size_t(device)][size_t(o)] = -1;
}

void SuperviseNoLoad(int16_t device)
{
    if (device < 1 || device >= ModVar::DeviceSlots)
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

} // namespace ModNoLoadWarning
