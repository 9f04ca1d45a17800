#include "control/channel_window/ChannelToolbar.h"

#include "control/app/FlagScope.h"
#include "control/app/ModInterproc.h"
#include "control/app/ModSplash.h"
#include "control/device/DeviceCommand.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/params/ChannelWindow.h"
#include "control/settings/ModSettings.h"
#include "platform/Dialogs.h"

namespace ChannelToolbar {

namespace CW = ChannelWindow;
using CW::Ctl;
using CW::Prop;

namespace {

void Refuse(const QString& text, const QString& title) { Dialogs::MsgBox(text, Dialogs::Exclamation, title); }

void FirmwareUpdate(int16_t d)
{
    const int16_t link = ModVar::DeviceConn[size_t(d)].LinkKind;
    const QString title = QStringLiteral("Firmware Update");
    if (ModSplash::ServiceModeFlag != 0 && link != 0)
        return Refuse(QStringLiteral("Function available in USB mode only"), title);
    if (ModSplash::ServiceModeFlag == 0 && link != 2)
        return Refuse(QStringLiteral("Function available in TCP/IP mode only"), title);
    FlagScope busy(ModCommon::FirmwareUpdateShown);
    ModSettings::ShowFirmwareUpdate(d);
}

} // namespace

void ImageBtnClick(int index)
{
    const int16_t d = ModDevice::EditorDevice;
    if (!ModDevice::ValidSlot(d))
        return;
    // The main tick rests for the whole action, whatever its outcome.
    FlagScope pause(ModDevice::DeviceBusy);
    switch (index) {
    case 6: {
        FlagScope modal(ModCommon::ModalBusy);
        CW::Window.Call(&CW::View::ShowVersion);
        break;
    }
    case 12:
        FirmwareUpdate(d);
        break;
    default:
        // The other actions open windows of the programs, presets and settings, which their
        // own modules bring.
        break;
    }
}

void IdentifyDown()
{
    const int16_t d = ModDevice::EditorDevice;
    CW::Set(Ctl::LblButtonIdentify, 0, Prop::ForeColor, int(IdentifyActive));
    if (!ModDevice::ValidSlot(d))
        return;
    ModDevice::LastDeviceResult = ModRxTx::RxTxCommand(d, CmdIdentifyButton);
}

void IdentifyUp() { CW::Set(Ctl::LblButtonIdentify, 0, Prop::ForeColor, int(IdentifyIdle)); }

bool CheckAeqFilters(int16_t d, int16_t channel)
{
    const auto lockedForUser = [d](int function) {
        return ModCommon::FunctionLocked(d, function) == 1 && ModCommon::AdminAccess(d) != 1;
    };
    bool firOut = false;
    bool peqOut = false;
    if (channel >= 0 && channel <= 7) {
        const auto& info = ModVar::InfoImages[size_t(d)];
        const int mask = (info[size_t(131 + channel)] << 8) | info[size_t(139 + channel)];
        firOut = lockedForUser(10);
        peqOut = (mask & 0x0FFF) == 0x0FFF && ((info[147] >> channel) & 1);
    } else if (channel >= 8 && channel <= 15) {
        const int mode = ModVar::ParamImages[size_t(d)][size_t(1636 + channel - 8)];
        firOut = lockedForUser(7) || mode != 1;
        peqOut = lockedForUser(3);
    }
    if (firOut && peqOut) {
        Refuse(QStringLiteral("Filters not available for AEQ"), QStringLiteral("AEQ"));
        return false;
    }
    return true;
}

void AeqClicked()
{
    const int16_t d = ModDevice::EditorDevice;
    if (!ModDevice::ValidSlot(d) || ModInterproc::EqualizerConnectedFlag != 0)
        return;
    const int16_t channel = ModDevice::EditorChannel[size_t(d)];
    if (!CheckAeqFilters(d, channel))
        return;
    CW::SetStatus(Ctl::UCBtnAEQ, 0, 1, QStringLiteral("AEQ"));
    if (ModInterproc::LaunchEqualizer(d, channel) != 0)
        CW::SetStatus(Ctl::UCBtnAEQ, 0, 0, QStringLiteral("AEQ"));
}

} // namespace ChannelToolbar
