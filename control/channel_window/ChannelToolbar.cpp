/*
 * Turns clicks on the tool bar, the identify button and the equalizer button into actions on the
 * amplifier in ModDevice::EditorDevice. ImageBtnClick checks the slot once and passes it to the
 * helpers, which index arrays with it and don't check again. The lock helpers open a prompt and
 * then read the shared images and device states to learn what it did, since the prompt call gives
 * them no result. FactoryRecall puts the lock check and the question in front of
 * RecallFactoryProgram, which does the work without either.
 */
#include "control/channel_window/ChannelToolbar.h"

#include "control/app/FlagScope.h"
#include "control/app/ModInterproc.h"
#include "control/app/ModSplash.h"
#include "control/channel_window/ChannelEditor.h"
#include "amp/DeviceCommand.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/SendScope.h"
#include "control/device/ModVar.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncLevels.h"
#include "control/params/ModFuncPages.h"
#include "amp/ParamFields.h"
#include "control/programs/ModPrograms.h"
#include "control/programs/ProgramFile.h"
#include "control/programs/ProgramToolbar.h"
#include "control/response/ModGraph.h"
#include "control/settings/PasswordPrompts.h"
#include "control/speakers/ModCalibrate.h"
#include "control/speakers/ModPresetChannel.h"
#include "control/settings/ModSettings.h"
#include "platform/Dialogs.h"

namespace ChannelToolbar {

namespace CW = ChannelWindow;
using CW::Ctl;
using CW::Prop;

namespace {

constexpr int GuiLockByte = PF::GuiLock;
// Function numbers for the lock checks: 9 is tested before the factory recall, 12 before a channel
// preset is saved.
constexpr int FactoryFunction = 9;
constexpr int ExportFunction = 12;

void Refuse(const QString& text, const QString& title) { Dialogs::MsgBox(text, Dialogs::Exclamation, title); }

void FirmwareUpdate(int16_t d)
{
    const int16_t link = ModVar::DeviceConn[size_t(d)].LinkKind;
    const QString title = QStringLiteral("Firmware Update");
    // Service mode accepts link kind 0 only and normal mode link kind 2 only, so a connection that
    // passes in one mode is refused in the other.
    if (ModSplash::ServiceModeFlag != 0 && link != 0)
        return Refuse(QStringLiteral("Function available in USB mode only"), title);
    if (ModSplash::ServiceModeFlag == 0 && link != 2)
        return Refuse(QStringLiteral("Function available in TCP/IP mode only"), title);
    FlagScope busy(ModCommon::FirmwareUpdateShown);
    ModSettings::ShowFirmwareUpdate(d);
}

// The lock prompt of button index in its mode, placed under the button.
void Prompt(int16_t d, int index, int16_t mode)
{
    const QPoint at = CW::Window.Ask(&CW::View::PromptPosition, QPoint(), index);
    ModSettings::ShowPasswordPrompt(d, mode, at.x(), at.y());
}

void GuiLock(int16_t d)
{
    // The lock byte is kept because a change in it is the only sign that the prompt did something;
    // with the same byte afterwards nothing is redrawn.
    const uint8_t before = ModVar::InfoImages[size_t(d)][GuiLockByte];
    Prompt(d, 4, PasswordPrompts::GuiLock);
    if (ModVar::InfoImages[size_t(d)][GuiLockByte] == before)
        return;
    ChannelEditor::ShowToolbarLocks(d);
    ModFunc::ShowLockState(d);
}

void AdminLogin(int16_t d)
{
    // Read afresh at each call, because the prompt and the logout may change the state in between.
    const auto login = [d] { return ModVar::DeviceStates[size_t(d)].AdminLoggedIn; };
    // A logged-in user is logged out without a prompt. Otherwise the prompt decides, and an
    // unchanged state ends the action before any redraw.
    if (login() == 1) {
        ModVar::AdminLogout(d);
    } else {
        const int16_t before = login();
        Prompt(d, 5, PasswordPrompts::AdminLogin);
        if (login() == before)
            return;
        if (login() == 1)
            ProgramToolbar::AfterStore(d);   // the program-password prompt of a locked program
    }
    ChannelEditor::ShowToolbarLocks(d);
    ModFunc::ShowLockState(d);
}

void PanelLock(int16_t d)
{
    // The tool bar is redrawn whatever came of the prompt, as no state is compared here.
    Prompt(d, 15, PasswordPrompts::PanelLock);
    ChannelEditor::ShowToolbarLocks(d);
}

void LoadPreset(int16_t d)
{
    const int16_t channel = ModDevice::EditorChannel[size_t(d)];
    // Held from the file choice to the end of the load; an empty file name ends the action with
    // nothing loaded.
    const FlagScope modal(ModCommon::ModalBusy);
    const QString file = ModPresetChannel::CheckChannelPresetFile(d, channel);
    if (!file.isEmpty())
        ModPresetChannel::LoadChannelPreset(d, channel, file);
}

void SavePreset(int16_t d)
{
    if (ProgramToolbar::Locked(d, ExportFunction))
        return Refuse(QStringLiteral("The current channel preset can't be exported"), QStringLiteral("Save Preset"));
    const FlagScope modal(ModCommon::ModalBusy);
    ModPresetChannel::SaveChannelPreset(d, ModDevice::EditorChannel[size_t(d)]);
}

} // namespace

void FactoryRecall(int16_t d)
{
    const QString title = QStringLiteral("Recall factory program");
    // The lock comes before the question, so nobody confirms a recall that is then refused. Any
    // answer but Yes leaves the program as it is.
    if (ProgramToolbar::DeviceLocked(d, FactoryFunction))
        return Refuse(QStringLiteral("Function locked"), title);
    if (Dialogs::MsgBox(QStringLiteral("The system will overwrite the current settings. Do you want to continue?"),
                        Dialogs::YesNo, title) != Dialogs::Yes)
        return;
    RecallFactoryProgram(d);
}

// Replaces the program first, then applies the mute of the recall mode, and redraws last, so that
// the window shows the final state.
void RecallFactoryProgram(int16_t d)
{
    const FlagScope modal(ModCommon::ModalBusy);
    const size_t s = size_t(d);
    const bool online = ModVar::DeviceConn[s].OnLine != 0;
    if (online) {
        // The command has to come before the reads: they bring the images into line with the
        // program the amplifier now holds, and read earlier they would fetch the old one.
        ModRxTx::RxTxCommand(d, CmdFactoryProgram);
        ModVar::ReadParamBlock(d, 0);
        for (int i = 0; i < ModDevice::InputCount(d); ++i)
            ModVar::ReadFir(d, int16_t(i));
        // Output filters start at 8 whatever the number of inputs: with 4 inputs and 8 outputs,
        // filters 0..3 and 8..15 are read.
        for (int o = 0; o < ModDevice::OutputCount(d); ++o)
            ModVar::ReadFir(d, int16_t(8 + o));
        ModDevice::ShowDeviceName(d);
        ModDevice::ShowDeviceIp(d);
    } else {
        // Off-line the factory program is built here, keeping what the recall mode keeps.
        ModVar::DefaultParamBlock(d);
        // The defaults pass through ParamLoadCopy so that the kept settings are in place before it
        // is stored as the image. The work block is then reloaded, so that it agrees with the
        // image.
        ModPrograms::ParamLoadCopy = ModVar::ParamWork;
        ModFunc::KeepRecallSettings(d);
        ModVar::StoreParamImage(d, ModPrograms::ParamLoadCopy);
        ModVar::ParamWork = ModVar::ParamImages[s];
        for (int16_t c = 0; c < 16; ++c)
            ModVar::ResetFirToUnity(d, c);
    }
    auto& info = ModVar::InfoImages[s];
    // The mute is only ever switched on here, and an amplifier already muted gets no second send.
    // This stands before the quiet scope below, which would hold the send back.
    if (ModCommon::TestByteBit(3, info[PF::RecallMode]) == 1 && info[PF::MasterMute] == 0) {
        info[PF::MasterMute] = 1;
        ModFunc::SendMasterMute(d);
    }
    if (online)
        ModCalibrate::ReadChannelCalibration(d);
    ModVar::ClearPresetMarks(int16_t(s));
    {
        // The redraw fills controls from images that are already right, so sends are suppressed
        // until the end of this block.
        const ModRxTx::SendScope quiet;
        ModFunc::ShowDevicePage(d);
        const int16_t page = ModDevice::EditorPage[s];
        if (page >= 0 && page < 16)
            ModFunc::ShowChannelPage(d);
        ModGraph::RefreshChannelPlot(d, ModDevice::EditorChannel[s]);
    }
    ModFunc::ShowLockState(d);
    ChannelEditor::ShowCaption(d);
}

void ImageBtnClick(int index)
{
    const int16_t d = ModDevice::EditorDevice;
    if (!ModDevice::ValidSlot(d))
        return;
    // Handled before the busy flag below is set, and it returns so that the flag is never reached.
    if (index == 13) {
        // The main tick keeps running while the settings window is open.
        ModSettings::ShowSettings(d);
        return;
    }
    // The main tick rests for the whole action, whatever its outcome.
    FlagScope pause(ModDevice::DeviceBusy);
    switch (index) {
    // The index goes along because these seven buttons share one call.
    case 0: case 1: case 2: case 3: case 16: case 17: case 18:
        CW::Window.Call(&CW::View::ShowProgramsWindow, d, index);
        break;
    case 4:
        GuiLock(d);
        break;
    case 5:
        AdminLogin(d);
        break;
    case 6: {
        FlagScope modal(ModCommon::ModalBusy);
        CW::Window.Call(&CW::View::ShowVersion);
        break;
    }
    case 7:
        LoadPreset(d);
        break;
    case 8:
        SavePreset(d);
        break;
    case 12:
        FirmwareUpdate(d);
        break;
    case 14:
        FactoryRecall(d);
        break;
    case 15:
        PanelLock(d);
        break;
    default:
        break;
    }
}

void FactoryTestClicked()
{
    const int16_t d = ModDevice::EditorDevice;
    if (ModDevice::ValidSlot(d))
        CW::Window.Call(&CW::View::ShowFactoryTest, d);
}

void IdentifyDown()
{
    const int16_t d = ModDevice::EditorDevice;
    // The colour changes before the slot check, so the label answers the press even with no valid
    // amplifier; only the command needs one.
    CW::Set(Ctl::LblButtonIdentify, 0, Prop::ForeColor, int(IdentifyActive));
    if (!ModDevice::ValidSlot(d))
        return;
    ModRxTx::RxTxCommand(d, CmdIdentifyButton);
}

void IdentifyUp() { CW::Set(Ctl::LblButtonIdentify, 0, Prop::ForeColor, int(IdentifyIdle)); }

bool CheckAeqFilters(int16_t d, int16_t channel)
{
    // A lock counts only for a user without admin access.
    const auto lockedForUser = [d](int function) {
        return ModCommon::FunctionLocked(d, function) == 1 && ModCommon::AdminAccess(d) != 1;
    };
    bool firOut = false;
    bool peqOut = false;
    if (channel >= 0 && channel <= 7) {
        const auto& info = ModVar::InfoImages[size_t(d)];
        // Twelve bits from two bytes, one per band. The PEQ is out only when all are set and the
        // channel is in the group mask: bytes 0x0F and 0xFF give 0x0FFF, while 0x0F and 0xFE leave
        // a band free.
        const int mask = (info[size_t(PF::GroupBandMaskHigh + channel)] << 8) | info[size_t(PF::GroupBandMaskLow + channel)];
        firOut = lockedForUser(10);
        peqOut = (mask & 0x0FFF) == 0x0FFF && ((info[PF::GroupInputMask] >> channel) & 1);
    } else if (channel >= 8 && channel <= 15) {
        const int mode = ModVar::ParamImages[size_t(d)][size_t(PF::XoverMode + channel - 8)];
        // An output's FIR also needs crossover mode 1; in another mode it is out even without a
        // lock.
        firOut = lockedForUser(7) || mode != 1;
        peqOut = lockedForUser(3);
    }
    // One usable filter kind is enough. A channel outside 0..15 leaves both flags false and
    // passes.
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
    // Lit before the launch and put back only if the launch returns non-zero; after a successful
    // one it stays lit.
    CW::SetStatus(Ctl::UCBtnAEQ, 0, 1, QStringLiteral("AEQ"));
    if (ModInterproc::LaunchEqualizer(d, channel) != 0)
        CW::SetStatus(Ctl::UCBtnAEQ, 0, 0, QStringLiteral("AEQ"));
}

} // namespace ChannelToolbar
