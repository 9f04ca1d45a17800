/*
 * Turns clicks on the FIR controls into edits of the shown device's parameter image, then sends
 * them to the device and its linked channels, redraws the response plot and realigns. Each switch
 * handler changes the image before it calls the show and send functions, which get only device and
 * channel numbers. FirTargetChannel is the shared state: the menu, "EDIT" or the save button sets
 * it before the FIR window or the save reads it. Saving sends nothing to the device; it packs the
 * coefficients already held in memory into a file.
 */
#include "control/channel_window/FirEditors.h"

#include "control/app/FlagScope.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/fir/PackedFirFile.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncDevice.h"
#include "control/params/ModFuncXover.h"
#include "amp/ParamFields.h"
#include "control/programs/ModFuncPrograms.h"
#include "control/programs/ProgramFile.h"
#include "control/response/ModGraph.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"

#include <vector>

namespace FirEditors {

namespace {

constexpr int MaxTaps = 512;

int16_t Device() { return ModDevice::EditorDevice; }
bool Valid() { return ModDevice::ValidSlot(Device()); }
int16_t Shown() { return ModDevice::EditorChannel[size_t(Device())]; }
// Gives a reference, so SetBit changes the image in place. The device index is not checked here:
// callers test Valid() first.
uint8_t& P(int offset) { return ModVar::ParamImages[size_t(Device())][size_t(offset)]; }
bool Bit(uint8_t byte, int n) { return ((byte >> n) & 1) != 0; }
// The other seven bits keep their state: 0x05 with bit 1 switched on becomes 0x07.
void SetBit(uint8_t& byte, int n, bool on) { byte = uint8_t(on ? byte | (1 << n) : byte & ~(1 << n)); }

void Refuse(const QString& text) { Dialogs::MsgBox(text, Dialogs::Exclamation, QStringLiteral("Save FIR")); }

// The FIR window of FirTargetChannel, modal. The main tick's poll and the announces rest while it
// is open: the window reads and writes the device's FIR itself.
void ShowFirWindow()
{
    const FlagScope modal(ModCommon::ModalBusy);
    ChannelWindow::Window.Call(&ChannelWindow::View::ShowFirWindow, Device(), FirTargetChannel);
}

} // namespace

// Both bits mean "off" when set. With channel 2's FIR bit clear and its EQ bypass bit set, off is
// false, so the click sets both; the next click finds both set and clears them.
void FirPeqEnableClicked()
{
    if (!Valid())
        return;
    const int ch = Shown();
    if (ch < 0 || ch > 7)
        return;   // the switch and its bits belong to the inputs
    // A mixed state (one of the two on) counts as on, so it is first switched fully off.
    const bool off = Bit(P(PF::InputFirOff), ch) && Bit(P(PF::InputEqBypass), ch);
    SetBit(P(PF::InputFirOff), ch, !off);
    SetBit(P(PF::InputEqBypass), ch, !off);
    const int16_t d = Device();
    ModFunc::ShowFirPeqEnable(d, int16_t(ch));
    ModFunc::SendFirPeqEnable(d, int16_t(ch));
    ModFunc::SendFirPeqEnableLinked(d, int16_t(ch));
    ModGraph::RefreshChannelPlot(d, int16_t(ch));
    ModFunc::AlignLinkedChannels(d);
}

// A click counts only when the shown channel is on the switch's own side, since the bit number is
// taken from that channel.
void FirEnableClicked(int index)
{
    if (!Valid())
        return;
    const int16_t ch = Shown();
    const bool input = index == 0;
    if ((input && (ch < 0 || ch > 7)) || (!input && (ch < 8 || ch > 15)))
        return;
    // One byte holds a side's eight switches: output channel 10 is bit 2 of OutputFirOff.
    uint8_t& bits = P(input ? PF::InputFirOff : PF::OutputFirOff);
    const int n = input ? ch : ch - 8;
    SetBit(bits, n, !Bit(bits, n));
    const int16_t d = Device();
    ModFunc::SendFirEnable(d, ch);
    ModFunc::SendFirEnableLinked(d, ch);
    ModGraph::RefreshChannelPlot(d, ch);
    ModFunc::AlignLinkedChannels(d);
    if (!input)
        ChannelWindow::SetChnPresetChanged(d, ch);
}

// Building the menu fixes the target channel; the choice that arrives later uses it without
// reading the shown channel again.
PopupMenuItems FirMenu(int index)
{
    FirTargetChannel = Valid() ? Shown() : 0;
    PopupMenuItems menu(3);
    menu.items[Wizard].caption = QStringLiteral("Wizard");
    menu.items[ImportView].caption = QStringLiteral("Import/View");
    menu.items[Save].caption = QStringLiteral("Save");
    // The wizard has no action (hidden on both sides); the input frame's menu hides it anyway.
    menu.items[Wizard].visible = false;
    (void)index;
    return menu;
}

// Save needs no Valid() test here because SaveInpFirToPC makes its own.
void FirMenuItemSelected(int item)
{
    FirMenuChoice = int16_t(item);
    if (item == Save) {
        SaveInpFirToPC();
    } else if (item == ImportView && Valid()) {
        ShowFirWindow();
        const int16_t d = Device();
        ModGraph::RefreshChannelPlot(d, FirTargetChannel);
        ModFunc::AlignLinkedChannels(d);
    }
}

void EditClicked()
{
    if (!Valid() || Shown() < 8 || Shown() > 15)
        return;
    const QString caption = QStringLiteral("EDIT");
    // The button keeps status 1 while the modal window is open and returns to 0 at the end.
    ChannelWindow::SetStatus(ChannelWindow::Ctl::UCBtnEdit, 0, 1, caption);
    FirTargetChannel = Shown();
    ShowFirWindow();
    const int16_t d = Device();
    ModFunc::ShowFirState(d, Shown());
    ModFunc::AlignLinkedChannels(d);
    ModGraph::RefreshChannelPlot(d, FirTargetChannel);
    ChannelWindow::SetStatus(ChannelWindow::Ctl::UCBtnEdit, 0, 0, caption);
}

// Sets the target anew, so a channel left over from the menu is not saved instead.
bool SaveFirButtonClicked()
{
    if (!Valid())
        return false;
    FirTargetChannel = Shown();
    return SaveInpFirToPC();
}

// Serves inputs and outputs alike. A cancelled dialog or a refused name returns false without a
// message from here; later failures are reported through Refuse.
bool SaveInpFirToPC()
{
    const int16_t d = Device();
    const int16_t ch = FirTargetChannel;
    if (!Valid() || ch < 0 || ch > 15)
        return false;
    Dialogs::FileRequest request;
    request.save = true;
    request.title = QStringLiteral("Save FIR");
    request.initialFolder = ModCommon::LastFolder;
    request.filter = QStringLiteral("FIR (*.Fcz)|*.fcz");
    const std::optional<Dialogs::FileChoice> choice = Dialogs::FileDialog(request);
    if (!choice)
        return false;   // cancelled: nothing to say
    ModCommon::RememberFolder(choice->fullPath, choice->fileName);
    // The check gets the name without its last four characters, "hall.fcz" as "hall", and only -1
    // lets the save go on.
    if (ModFunc::CheckFileName(choice->fileName.left(choice->fileName.size() - 4), 1) != -1)
        return false;

    const bool input = ch < 8;
    const int k = input ? ch : ch - 8;
    // The count is split over two bytes per channel: high 1 and low 44 give 300 taps.
    const int taps = P((input ? PF::InputFirTapsHigh : PF::FirTapsHigh) + k) * 256 +
                     P((input ? PF::InputFirTapsLow : PF::FirTapsLow) + k);
    if (taps <= 0) {
        Refuse(QStringLiteral("Can't save file, wrong number of Taps"));
        return false;
    }
    // Two bytes can hold up to 65535, so this bound keeps the tap index below within 0..511.
    if (taps > MaxTaps) {
        Refuse(QStringLiteral("Can't save file, wrong FIR Coefficients"));
        return false;
    }
    std::vector<int32_t> words(static_cast<size_t>(taps));
    // Tap takes the full channel number 0..15, not the per-side k.
    for (int t = 0; t < taps; ++t)
        words[size_t(t)] = ModVar::DeviceStates[size_t(d)].Tap(ch, t);
    const QByteArray file = PackedFirFile::Write(words);
    // An empty result counts as failure, and the chosen file is not touched.
    if (file.isEmpty()) {
        Refuse(QStringLiteral("Can't save file, wrong FIR Coefficients"));
        return false;
    }
    QString error;
    if (!AppPaths::WriteFileAtomically(choice->fullPath, file, true, &error)) {
        Refuse(QStringLiteral("Can't save file") + AppPaths::SaveFailureDetail(error));
        return false;
    }
    return true;
}

void Reset()
{
    FirTargetChannel = 0;
    FirMenuChoice = 0;
}

} // namespace FirEditors

QTA_MODULE_RESET(FirEditors);
