/*
 * Brings this program's copy of a changed amplifier up to date and redraws the windows that show
 * it. SyncRequested stores the change request and SyncChangedDevice runs the pass: it reads the
 * blocks into compare copies shared by all devices, then picks one of three branches by whether
 * the editor shows the device and whether its program changed. Without the editor, or after a
 * program change, the compare copies replace the device's images as a whole. Otherwise
 * RefreshLockState and RefreshEditorChannels go field by field, so comparisons must come before
 * the step that takes a field over.
 */
#include "control/device/ModAutoUpdate.h"

#include "platform/ModuleState.h"

#include "control/app/FlagScope.h"
#include "control/app/ModInterproc.h"
#include "amp/DeviceCommand.h"
#include "amp/DeviceMemoryMap.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/groups/ModGroup.h"
#include "control/strip/ModMonitor.h"
#include "control/device/ModRxTx.h"
#include "control/device/SendScope.h"
#include "control/device/ModVar.h"
#include "control/app/MainWindowView.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFunc.h"
#include "control/programs/ModFuncPrograms.h"
#include "control/settings/ModSettings.h"
#include "control/speakers/ModCalibrate.h"
#include "control/speakers/ModPresetChannel.h"
#include "control/strip/AutoswitchEditor.h"
#include "control/strip/ModMonitor.h"
#include "platform/Cp1252.h"
#include "control/response/ModGraph.h"

#include <algorithm>
#include <optional>

namespace ModAutoUpdate {

namespace {

using IF = InfoField;

constexpr int ChannelPages = 16;        // editor pages 0..15 show a channel
constexpr int InputPages = 8;
constexpr int PresetOutputs = 4;
constexpr uint8_t PresetChangedBit = 0x02;

// -1 while a pass runs: its transactions' failure boxes let the tick run meanwhile.
int16_t passRunning = 0;

// The slot indexes the table directly, with no range check here; SyncChangedDevice and the two
// Refresh functions check it before they use these helpers.
DeviceConnRecord& Conn(int16_t d) { return ModVar::DeviceConn[size_t(d)]; }
bool EditorShows(int16_t d) { return Conn(d).EditorOpen != 0; }
int16_t EditorPage(int16_t d) { return ModDevice::EditorPage[size_t(d)]; }
// The clamp to 0..8 keeps loops inside the eight-channel masks and tables; a count of 0 makes the
// per-channel loops do nothing.
int Inputs(int16_t d) { return std::clamp<int>(ModDevice::InputCounts[size_t(d)], 0, 8); }
int Outputs(int16_t d) { return std::clamp<int>(ModDevice::OutputCounts[size_t(d)], 0, 8); }

uint8_t& Info(int16_t d, int offset) { return ModVar::InfoImages[size_t(d)][size_t(offset)]; }
// Unlike Info, this takes no device: there is one compare copy for all amplifiers, so its content
// means something for a device only after that device's block was read in this pass.
uint8_t& CInfo(int offset) { return ModVar::InfoCompare[size_t(offset)]; }
uint8_t& Param(int16_t d, int offset) { return ModVar::ParamImages[size_t(d)][size_t(offset)]; }
uint8_t& CParam(int offset) { return ModVar::ParamCompare[size_t(offset)]; }

// Turns a field, its entry (mostly a channel or output) and a byte within the entry into an index
// that fits both the image and the compare copy.
int InfoAt(IF field, int entry = 0, int j = 0) { return InfoBlock::Field(field).imagePos(entry, j); }
int ParamAt(ParamField field, int entry = 0, int j = 0) { return ParamBlock::Field(field).imagePos(entry, j); }

// Copies the image bytes at the offsets from the compare copy; true when any differed.
bool TakeParamBytes(int16_t d, std::initializer_list<int> offsets)
{
    // The whole list is walked even after a difference was found, so that on return all listed
    // bytes agree with the compare copy.
    bool changed = false;
    for (int at : offsets) {
        if (Param(d, at) != CParam(at)) {
            Param(d, at) = CParam(at);
            changed = true;
        }
    }
    return changed;
}

bool ParamBytesDiffer(int16_t d, std::initializer_list<int> offsets)
{
    // Only looks and copies nothing, so the caller can still hand the difference to a sync
    // function that needs the old bytes.
    return std::any_of(offsets.begin(), offsets.end(), [d](int at) { return Param(d, at) != CParam(at); });
}

void TakeParamRange(int16_t d, int first, int last)
{
    // Both ends are inclusive, hence the + 1 on the end iterator; callers pass offset + size - 1
    // as the last index. Nothing is compared, so the caller doesn't learn whether a byte changed.
    std::copy(ModVar::ParamCompare.begin() + first, ModVar::ParamCompare.begin() + last + 1,
              ModVar::ParamImages[size_t(d)].begin() + first);
}

bool BitSet(int bit, uint8_t byte) { return ModCommon::TestFlagBit(bit, 0, 0, 0, byte) == 1; }

// A lock button of the channel editor's tool bar: its label's colour, caption (empty: unchanged)
// and tool tip.
constexpr int GuiLockButton = 4;
constexpr int PanelLockButton = 15;
void ShowLockButton(int index, uint32_t colour, const QString& caption, const QString& tip)
{
    using ChannelWindow::Ctl;
    using ChannelWindow::Prop;
    ChannelWindow::Set(Ctl::LblBtn, index, Prop::ForeColor, colour);
    if (!caption.isEmpty())
        ChannelWindow::SetCaption(Ctl::LblBtn, index, caption);
    ChannelWindow::Set(Ctl::LblBtn, index, Prop::ToolTip, tip);
}

// ---- Group fields -------------------------------------------------------------------------

int ChannelSlot(int16_t d, int ch) { return GroupRecord::ChannelSlot(d, ch); }

bool MemberOf(const GroupRecord& group, int slot)
{
    // The slot is checked against the table size before Member is read, so a slot outside the
    // group table simply counts as no member.
    return group.Used != 0 && slot >= 0 && slot < GroupRecord::ChannelSlots && group.Member[size_t(slot)] != 0;
}

// The group's band mask of the slot: bit b for every filter-map entry b below 12.
uint16_t BandMask(const GroupRecord& group, int slot)
{
    // Entries outside 0..11 add no bit. For example, a slot whose map holds 0, 3 and 11 gives 1 +
    // 8 + 2048 = 0x0809, which RestoreBandMask splits into the bytes 0x08 and 0x09.
    uint16_t mask = 0;
    for (const auto& filter : group.FilterBandMap) {
        const int16_t band = filter[size_t(slot)];
        if (band >= 0 && band < GroupRecord::Filters)
            mask = uint16_t(mask | (1u << band));
    }
    return mask;
}

// A member follows its group while it is not marked out of step.
bool MemberSynced(int slot) { return ModGroup::GroupOutOfStep[size_t(slot)] == 0; }
void MarkMemberOutOfStep(GroupRecord& group, int slot)
{
    // The state is kept in two places, the per-slot table that MemberSynced reads and the group's
    // own flag; both must be set together or the two disagree.
    ModGroup::MarkOutOfStep(slot, true);
    group.SyncFlag[size_t(slot)] = -1;
}

void WriteInfoBytes(int16_t d, IF field, int entry, std::initializer_list<uint8_t> bytes)
{
    // Data and address travel through shared buffers: the bytes go into TxDataBuffer and
    // ValueToBytes leaves the address in ValueBytes, of which bytes 1 to 3 are sent. Nothing else
    // that uses these buffers may come between these steps and RxTxCommand.
    std::copy(bytes.begin(), bytes.end(), ModRxTx::TxDataBuffer.begin());
    ModCommon::ValueToBytes(ModVar::InfoFieldAddress(field, entry), 0);
    const auto& v = ModRxTx::ValueBytes;
    ModRxTx::RxTxCommand(d, CmdWriteBlock, v[1], v[2], v[3], 0, uint8_t(bytes.size()));
}

// Stores a group's band mask of input ch in the image (and the compare copy when it holds this
// device's block) and writes it to the amplifier; true when it differed.
bool RestoreBandMask(int16_t d, int ch, const GroupRecord& group, bool compareIsOurs)
{
    const uint16_t mask = BandMask(group, ChannelSlot(d, ch));
    const auto high = uint8_t(mask >> 8);
    const auto low = uint8_t(mask);
    const int highAt = InfoAt(IF::GroupMembership, ch, 0);
    const int lowAt = InfoAt(IF::GroupMembership, ch, 1);
    // When image and group already agree, nothing is sent, so a pass over an unchanged device
    // causes no traffic here. The false result also spares the caller a redraw.
    if (Info(d, highAt) == high && Info(d, lowAt) == low)
        return false;
    Info(d, highAt) = high;
    Info(d, lowAt) = low;
    // RefreshLockState ends by storing the compare copy as the device's image, so a mask corrected
    // only in the image would be undone there. When the compare copy may hold another device's
    // block it must stay untouched.
    if (compareIsOurs) {
        CInfo(highAt) = high;
        CInfo(lowAt) = low;
    }
    WriteInfoBytes(d, IF::GroupMembership, ch, {high, low});
    return true;
}

void BandMaskRestore(int16_t d, bool compareIsOurs)
{
    // Used where RefreshLockState does not run: the amplifier's masks have been taken over with
    // the whole image, and the groups' own masks are now put back over them.
    for (int ch = 0; ch < Inputs(d); ++ch)
        for (const GroupRecord& group : ModGroup::Groups)
            if (MemberOf(group, ChannelSlot(d, ch)))
                RestoreBandMask(d, ch, group, compareIsOurs);
}

void GroupSyncCheck(int16_t d)
{
    for (int16_t g = 0; g < ModGroup::GroupCount; ++g) {
        GroupRecord& group = ModGroup::Groups[size_t(g)];
        if (group.Used == 0)
            continue;
        for (int ch = 0; ch < 8; ++ch) {
            const int slot = ChannelSlot(d, ch);
            // The on-line state is tested again for each channel, so no further writes start once
            // the device has left the on-line state. Members already marked out of step are
            // skipped, so they aren't reported twice.
            if (!MemberOf(group, slot) || Conn(d).OnLine != -1 || !MemberSynced(slot))
                continue;
            uint8_t& grouped = Info(d, InfoAt(IF::GroupedChannels));
            if (BitSet(ch, grouped))
                continue;
            // A clear bit for a member that should follow its group means the amplifier was
            // changed apart from it. The member is marked and the bit set again: with 0x05 in the
            // image and channel 1 such a member, 0x07 is stored and written.
            MarkMemberOutOfStep(group, slot);
            grouped = uint8_t(grouped | (1u << ch));
            WriteInfoBytes(d, IF::GroupedChannels, 0, {grouped});
        }
        // Runs for each used group, whether or not a member changed, so marks set earlier in the
        // pass by RefreshLockState reach the list too.
        ModGroup::RefreshListFrmGroup(g);
    }
}

// ---- Steps shared by the branches -----------------------------------------------------------

void ReadChangedFirs(int16_t d, int16_t& mask, int count, int16_t firstChannel)
{
    // Bit i stands for channel firstChannel + i. An output mask of 0x05 on a four-output device
    // reads channels 8 and 10; bits at or above the channel count are ignored.
    for (int i = 0; i < count; ++i)
        if ((mask >> i) & 1)
            ModVar::ReadFir(d, int16_t(firstChannel + i));
    // The mask is the shared request itself, passed by reference; clearing it marks these reads as
    // done.
    mask = 0;
}

void ReadChangedInputFirs(int16_t d) { ReadChangedFirs(d, ModCommon::SyncInputFirMask, Inputs(d), 0); }
void ReadChangedOutputFirs(int16_t d) { ReadChangedFirs(d, ModCommon::SyncOutputFirMask, Outputs(d), 8); }

void ShowDeviceWindow(int16_t d)
{
    // The connection record keeps its own standby value; it is set from the image first, ahead of
    // the two redraws.
    Conn(d).Standby = Info(d, InfoAt(IF::Standby));
    ModDevice::ShowStandby(d);
    ModDevice::ShowDeviceName(d);
}

void RefreshMeterMutes(int16_t d)
{
    if (ModMonitor::MeterWindowOpen == -1)
        ModMonitor::RefreshDeviceMeterMutes(d);
}

void EditorCaption(int16_t d)
{
    ModCommon::RefreshCaptionProgram(d);
    ChannelWindow::ShowWindowCaption(d);
}

// The channel of the equalizer connected for the device, if one is.
std::optional<int16_t> EqualizerChannelOf(int16_t d)
{
    if (!ModInterproc::EqualizerConnectedFor(d))
        return std::nullopt;
    return ModInterproc::ClientChannel[size_t(d)];
}

void EqualizerCheck(int16_t d)
{
    // Compares image with compare copy and so must run before either FIR reads or sync functions
    // bring the image up to date; afterwards there would be no difference left to note. Notes from
    // an earlier pass are dropped first.
    ModDevice::ClearAeqChange();
    const auto channel = EqualizerChannelOf(d);
    if (!channel)
        return;
    auto bitDiffers = [d](int bit, ParamField field) {
        const int at = ParamAt(field);
        return BitSet(bit, Param(d, at)) != BitSet(bit, CParam(at));
    };
    const int ch = *channel;
    // For an input only the bypass and FIR enable bits count, and for an output also the crossover
    // mode. Channels outside 0..15 leave no note.
    if (ch >= 0 && ch < 8) {
        if (bitDiffers(ch, ParamField::InputEqBypassBits) || bitDiffers(ch, ParamField::InputFirEnableBits))
            ModDevice::NoteAeqChange(false);
    } else if (ch >= 8 && ch < 16) {
        const int o = ch - 8;
        const int mode = ParamAt(ParamField::OutputXoverMode, o);
        // A mode change takes precedence: the enable bits are then not examined, and the note is
        // made with true instead of false.
        if (Param(d, mode) != CParam(mode))
            ModDevice::NoteAeqChange(true);
        else if (bitDiffers(o, ParamField::OutputEqBypassBits) || bitDiffers(o, ParamField::OutputFirEnableBits))
            ModDevice::NoteAeqChange(false);
    }
}

// The equalizer's snapshot is rewritten and the equalizer notified (the bridge removes the
// snapshot again when the answer asks for it).
void EqualizerNotification(int16_t d)
{
    if (EqualizerChannelOf(d) && ModDevice::AeqNotifyPending == -1) {
        // The value is a sum of two flags: 2 for a changed mode and 1 for a changed enable bit. A
        // mode change alone gives 2, an enable change alone 1, both together 3.
        const auto value = int16_t(2 * (ModDevice::AeqModeChanged == -1 ? 1 : 0) + (ModDevice::AeqEnableChanged == -1 ? 1 : 0));
        ModInterproc::NotifyDeviceChanged(d, value);
    }
    // Cleared even when no equalizer is connected, so that a note can't be delivered to one that
    // connects later.
    ModDevice::ClearAeqChange();
}

void CommonTail(int16_t d)
{
    // Group checks come first because they may write to the amplifier, and must therefore run
    // outside a suppressed stretch. The callers close their own SendScope before they get here.
    GroupSyncCheck(d);
    RefreshMeterMutes(d);
    if (ModCommon::AutoswitchEditorOpen != 0)
        AutoswitchEditor::RefreshFormAutoSwitch(d);
    if (Conn(d).EditorOpen == -1) {
        // The scope covers only the alignment of linked channels, whose values came from the
        // amplifier and need not go back to it; it ends with this block, before the equalizer is
        // notified.
        const ModRxTx::SendScope suppressed;
        ModFunc::AlignLinkedChannels(d);
    }
    EqualizerNotification(d);
    if (Conn(d).EditorOpen == -1)
        EditorCaption(d);
}

// ---- The three branches -------------------------------------------------------------------

// The editor does not show the device.
void PassWithoutEditor(int16_t d, bool blocksRead)
{
    // With no editor to redraw, the images are replaced in one step instead of field by field.
    // This must precede the window refresh and the group checks, which work on the image.
    if (blocksRead)
        ModVar::TakeCompareImages(d);
    ReadChangedInputFirs(d);
    ReadChangedOutputFirs(d);
    ShowDeviceWindow(d);
    RefreshMeterMutes(d);
    // The flag doubles as the statement that the compare copy belongs to this device; without a
    // successful read it may still hold another amplifier's block.
    BandMaskRestore(d, blocksRead);
    GroupSyncCheck(d);
}

// The editor shows the device and the amplifier is on another program: redrawn as a whole.
void PassAfterProgramChange(int16_t d)
{
    // No flag is needed here: a program change is only recognised when both blocks were read, so
    // the compare copies are known to be this device's.
    ModVar::TakeCompareImages(d);
    ReadChangedInputFirs(d);
    ReadChangedOutputFirs(d);
    ShowDeviceWindow(d);
    {
        // The inner block limits the suppression to the page redraw. CommonTail must run after it,
        // since its group check may have to write to the amplifier.
        const ModRxTx::SendScope suppressed;
        ModFunc::ShowDevicePage(d);
        if (EditorPage(d) < ChannelPages) {
            ModFunc::ShowChannelPage(d);
            ModGraph::RefreshChannelPlot(d, ModDevice::EditorChannel[size_t(d)]);
        }
    }
    EditorCaption(d);
    CommonTail(d);
}

// The editor shows the device on the same program: block by block.
void PassBlockByBlock(int16_t d, bool blocksRead)
{
    // Has to be the first step, while the images still hold the old settings. Without fresh blocks
    // there is nothing to compare, so old notes are just dropped.
    if (blocksRead)
        EqualizerCheck(d);
    else
        ModDevice::ClearAeqChange();
    ReadChangedInputFirs(d);
    if (blocksRead) {
        // A new crossover mode is sent on: the amplifier expects its filters for that mode.
        for (int o = 0; o < Outputs(d); ++o) {
            // This loop stands before the suppressed block on purpose: inside it the new mode
            // would not be sent on. The output FIRs are read only after the modes have been
            // brought in line.
            const int at = ParamAt(ParamField::OutputXoverMode, o);
            if (Param(d, at) != CParam(at))
                ModFunc::SyncXoverModeFromDevice(d, int16_t(8 + o), CParam(at));
        }
    }
    ReadChangedOutputFirs(d);
    {
        // From here to the end of the block the redraws and sync functions run without sending.
        // RefreshLockState opens short exceptions for the group fields it has to write back.
        const ModRxTx::SendScope suppressed;
        if (blocksRead) {
            RefreshLockState(d);
            RefreshEditorChannels(d);
        }
        // Reads the image, not the compare copy, so this step also works in a pass that read no
        // blocks.
        for (int i = 0; i < PresetOutputs; ++i)
            if (Param(d, ParamAt(ParamField::OutputPresetInfo, i, 0)) & PresetChangedBit)
                ModVar::MarkPresetChanged(d, i);
        for (int i = 0; i < PresetOutputs; ++i)
            ModPresetChannel::ShowChannelPresetName(d, int16_t(8 + i));
        if (EditorPage(d) < ChannelPages)
            ModGraph::RefreshChannelPlot(d, EditorPage(d));
        if (ModCommon::SettingsWindowOpen != 0)
            ModSettings::RefreshFormSettings(d);
    }
    CommonTail(d);
}

} // namespace

// ---- The pass -------------------------------------------------------------------------------

void SyncChangedDevice()
{
    // A second pass would overwrite the shared compare copies of the one running (its
    // transaction's failure box lets the tick run meanwhile).
    if (passRunning != 0)
        return;
    // Held until the function returns, on the early return below as well, so an unlisted slot
    // can't leave the pass locked.
    FlagScope guard(passRunning);
    const int16_t d = ModRxTx::SyncDevice;
    // The request is dropped as well, or it would stay pending for a device that can't be served.
    // The updating notice is shown only after this check, so it never needs to be taken down here.
    if (d < ModDevice::FirstListedSlot || d > ModDevice::LastListedSlot) {
        ModCommon::ClearSyncRequest();
        return;
    }
    MainWindow::Window.Call(&MainWindow::View::ShowGuiUpdating, true);

    bool blocksRead = false;
    if (ModCommon::SyncBlocksFlag == 1) {
        // A read counts only if it returns 0 and the device is still on line afterwards. The
        // parameter block is tried only after the information block succeeded, and one failure
        // makes blocksRead false for both, because the branches take the two blocks together.
        const bool infoRead = ModVar::ReadInfoBlock(d, 1) == 0 && Conn(d).OnLine != 0;
        blocksRead = infoRead && ModVar::ReadParamBlock(d, 1) == 0 && Conn(d).OnLine != 0;
    }
    // A change to either speakers or programs re-reads the library and the program entries; the
    // channel calibration is re-read for a speaker change only.
    if (ModCommon::SyncSpeakersFlag == 1 || ModCommon::SyncProgramsFlag == 1) {
        ModCalibrate::ReadSpeakerLibrary(d);
        ModVar::ReadProgramEntries(d);
        if (ModCommon::SyncSpeakersFlag == 1)
            ModCalibrate::ReadChannelCalibration(d);
        if (EditorShows(d) && ModCalibrate::LibraryWindowOpen != 0)
            ModCalibrate::RefreshListLibrary(d);
    }
    // The image still holds the old program at this point, so the compare copy is asked when it is
    // fresh. Only the low seven bits are the program number.
    const int program = blocksRead ? CInfo(InfoAt(IF::CurrentProgram)) : Info(d, InfoAt(IF::CurrentProgram));
    ModVar::ReadProgramEntry(d, int16_t(program & 127));

    // Must be worked out before a branch updates the image. The mask leaves the top bit out: 0x05
    // against 0x85 is the same program, while 0x05 against 0x06 is a change and leads to the full
    // redraw.
    const bool programChanged =
        blocksRead && ((Info(d, InfoAt(IF::CurrentProgram)) ^ CInfo(InfoAt(IF::CurrentProgram))) & 0x7F) != 0;
    if (!EditorShows(d))
        PassWithoutEditor(d, blocksRead);
    else if (programChanged)
        PassAfterProgramChange(d);
    else
        PassBlockByBlock(d, blocksRead);

    // Cleared only at the end, because the steps above read the request's flags and FIR masks
    // while they work.
    ModCommon::ClearSyncRequest();
    ModRxTx::ClearSendSuppress();
    MainWindow::Window.Call(&MainWindow::View::ShowGuiUpdating, false);
}

void SyncRequested(int16_t device, int16_t blocks, int16_t programs, int16_t speakers, uint8_t inputFirMask,
                   uint8_t outputFirMask)
{
    // Tested here as well as in SyncChangedDevice, before anything is stored: RequestSync would
    // otherwise replace the flags and FIR masks the running pass is still using. The new request
    // is dropped, not queued.
    if (passRunning != 0)
        return;
    ModCommon::RequestSync(blocks, programs, speakers, inputFirMask, outputFirMask);
    ModRxTx::SyncDevice = device;
    SyncChangedDevice();
}

// ---- Information block: device-wide settings, locks and group fields ------------------------

void RefreshLockState(int16_t& device)
{
    // Expects the compare copy to hold this device's freshly read information block and the image
    // its older state. The slot number is copied, so a change to the caller's variable during the
    // calls has no effect here.
    const int16_t d = device;
    if (d < ModDevice::FirstListedSlot || d > ModDevice::LastListedSlot)
        return;
    const bool shows = EditorShows(d);
    const int inputs = Inputs(d);

    const BlockField& name = InfoBlock::Field(IF::DeviceName);
    bool nameChanged = false;
    for (int at = name.offset; at < name.offset + name.size(); ++at) {
        if (Info(d, at) != CInfo(at)) {
            Info(d, at) = CInfo(at);
            nameChanged = true;
        }
    }
    if (nameChanged)
        ModDevice::ShowDeviceName(d);

    // These calls stand before the whole block is stored at the end, while old and new values can
    // still be told apart.
    ModFunc::SyncAutoswitchFromDevice(d);
    for (int16_t ch = 0; ch < inputs; ++ch) {
        ModFunc::SyncInputSourceFromDevice(d, ch);
        ModFunc::SyncSecondSourceFromDevice(d, ch);
        ModFunc::SyncThirdSourceFromDevice(d, ch);
    }
    // The gains are copied as a whole field without a redraw of their own.
    const BlockField& gains = InfoBlock::Field(IF::AutoswitchGain);
    std::copy_n(ModVar::InfoCompare.begin() + gains.offset, gains.size(), ModVar::InfoImages[size_t(d)].begin() + gains.offset);
    ModFunc::SyncNoiseGenEnableFromDevice(d);
    ModFunc::SyncNoiseGenLevelFromDevice(d);
    ModFunc::SyncMasterMuteFromDevice(d);
    ModFunc::SyncStandbyFromDevice(d);

    const int gui = InfoAt(IF::GuiLock);
    if (Info(d, gui) != CInfo(gui)) {
        Info(d, gui) = CInfo(gui);
        // The image takes the new lock state in either case; only the button and the lock display
        // are left alone while the administrator is logged in.
        if (ModVar::DeviceStates[size_t(d)].AdminLoggedIn != 1) {
            const bool on = Info(d, gui) == 1;
            ShowLockButton(GuiLockButton, on ? LockOnColour : LockOffColour, QStringLiteral("GUI"),
                           on ? QStringLiteral("Unlock GUI") : QStringLiteral("Lock GUI"));
            ModFunc::ShowLockState(d);
        }
    }
    const int panel = InfoAt(IF::PanelLock);
    if (Info(d, panel) != CInfo(panel)) {
        Info(d, panel) = CInfo(panel);
        const bool on = Info(d, panel) == 1;
        // The empty caption leaves the button's text as it is, so only its colour and tool tip
        // follow the lock.
        ShowLockButton(PanelLockButton, on ? LockOnColour : LockOffColour, QString(),
                       on ? QStringLiteral("Unlock Panel") : QStringLiteral("Lock Panel"));
    }

    for (int16_t ch = 0; ch < inputs; ++ch) {
        // The three bytes form one delay value: if one differs, all are taken before the single
        // redraw, so a half-updated delay is never shown.
        const int delay[] = {InfoAt(IF::GroupDelayMsHigh, ch), InfoAt(IF::GroupDelayMsLow, ch), InfoAt(IF::GroupDelaySamples, ch)};
        if (std::any_of(std::begin(delay), std::end(delay), [d](int at) { return Info(d, at) != CInfo(at); })) {
            for (int at : delay)
                Info(d, at) = CInfo(at);
            if (ModDevice::ChannelPageShows(d, ch))
                ModFunc::ShowDelay(d, ch);
        }
        const int gain = InfoAt(IF::GroupGain, ch);
        if (Info(d, gain) != CInfo(gain)) {
            Info(d, gain) = CInfo(gain);
            if (shows)
                ModFunc::ShowGroupGain(d, ch);
        }

        const int high = InfoAt(IF::GroupMembership, ch, 0);
        const int low = InfoAt(IF::GroupMembership, ch, 1);
        if (Info(d, high) != CInfo(high) || Info(d, low) != CInfo(low)) {
            Info(d, high) = CInfo(high);
            Info(d, low) = CInfo(low);
        }
        // For grouped channels the group's mask wins over the amplifier's. If the amplifier
        // reports 0x0001 and the group needs 0x0809, the image first takes 0x0001, then
        // RestoreBandMask finds the difference, sets 0x0809 in both copies and writes it.
        for (const GroupRecord& group : ModGroup::Groups) {
            if (!MemberOf(group, ChannelSlot(d, ch)))
                continue;
            bool written = false;
            {
                // sending allowed for one transaction inside the suppressed stretch
                const ModRxTx::SendScope send(ModRxTx::SendScope::Allow);
                written = RestoreBandMask(d, ch, group, true);
            }
            // The redraw lies outside the inner block, so sending is suppressed again by the time
            // the bands are shown.
            if (written && ModDevice::ChannelPageShows(d, ch))
                for (int16_t band = 0; band < GroupRecord::Filters; ++band)
                    ModFunc::ShowPeqPage(d, ch, band);
        }
    }

    const int groupedAt = InfoAt(IF::GroupedChannels);
    for (int ch = 0; ch < inputs; ++ch) {
        uint8_t& grouped = Info(d, groupedAt);
        const auto mask = uint8_t(1u << ch);
        if ((grouped & mask) == (CInfo(groupedAt) & mask))
            continue;
        // Only this channel's bit is taken over. A bit that became set needs nothing more; a bit
        // that became clear is checked against the groups below.
        grouped = uint8_t((grouped & ~mask) | (CInfo(groupedAt) & mask));
        if (grouped & mask)
            continue;
        const int slot = ChannelSlot(d, ch);
        for (GroupRecord& group : ModGroup::Groups) {
            if (!MemberOf(group, slot))
                continue;
            // The amplifier cleared the bit of a group member: with 0x03 in the image and 0x01
            // reported, channel 1 is marked out of step and its bit is set again in both copies,
            // so 0x03 is written. GroupSyncCheck then finds the bit set and doesn't write again.
            MarkMemberOutOfStep(group, slot);
            grouped = uint8_t(grouped | mask);
            CInfo(groupedAt) = uint8_t(CInfo(groupedAt) | mask);
            // sending allowed for one transaction inside the suppressed stretch
            const ModRxTx::SendScope send(ModRxTx::SendScope::Allow);
            WriteInfoBytes(d, IF::GroupedChannels, 0, {grouped});
            break;
        }
    }

    // Takes over what the steps above did not handle, such as the current program. It would also
    // bring back old group bits, had the corrections not been made in the compare copy too.
    ModVar::StoreInfoImage(d, ModVar::InfoCompare);
}

// ---- Parameter block: the channel blocks -----------------------------------------------------

void RefreshEditorChannels(int16_t& device)
{
    // Needs a fresh parameter compare copy. No whole-block copy closes this function, so a
    // parameter field that is to follow the amplifier in this branch needs a step of its own here.
    const int16_t d = device;
    if (d < ModDevice::FirstListedSlot || d > ModDevice::LastListedSlot)
        return;
    const bool shows = EditorShows(d);
    const int inputs = Inputs(d);
    const int outputs = Outputs(d);
    DeviceStateRecord& state = ModVar::DeviceStates[size_t(d)];

    const BlockField& programName = ParamBlock::Field(ParamField::ProgramName);
    TakeParamRange(d, programName.offset, programName.offset + programName.size() - 1);

    // A per-channel text (labels, FIR names): its differing bytes taken, its state-record text
    // rebuilt; true when any byte differed.
    auto takeTexts = [&](ParamField inputField, ParamField outputField, std::array<QString, 16>& texts,
                         QString (*text)(int16_t, int16_t)) {
        bool any = false;
        auto take = [&](ParamField field, int entry, int16_t channel) {
            bool changed = false;
            // The |= evaluates the call for each byte. A short-circuiting || would stop copying at
            // the first difference and leave the rest of the text old.
            for (int k = 0; k < ParamBlock::Field(field).width; ++k)
                changed |= TakeParamBytes(d, {ParamAt(field, entry, k)});
            // The text is rebuilt only after all its bytes were taken, so it is never made from a
            // mix of old and new characters.
            if (changed)
                texts[size_t(channel)] = text(d, channel);
            any |= changed;
        };
        for (int ch = 0; ch < inputs; ++ch)
            take(inputField, ch, int16_t(ch));
        for (int o = 0; o < outputs; ++o)
            take(outputField, o, int16_t(8 + o));
        return any;
    };
    const bool labels = takeTexts(ParamField::InputLabel, ParamField::OutputLabel, state.ChannelLabels, &ModVar::ChannelLabel);
    if (labels)
        ModFunc::ShowChannelNames(d);

    // With four inputs there are no channels 4 to 7, so the link pairs 4/5 and 6/7 are not shown.
    const bool wide = ModDevice::InputCount(d) != 4;
    auto takeLinks = [&](ParamField field, std::array<int16_t, 8>& words, int count, void (*show)(int16_t, int16_t, int16_t)) {
        const int first = ParamAt(field, 0, 0);
        const int second = ParamAt(field, 0, 1);
        if (!TakeParamBytes(d, {first, second}))
            return;
        // Each channel has two bits, so the two bytes together cover eight channels. A change in
        // either byte rebuilds the words of all channels.
        for (int ch = 0; ch < count; ++ch)
            words[size_t(ch)] = ModCommon::Get2BitField(ch, 0, 0, Param(d, second), Param(d, first));
        show(d, 0, 1);
        show(d, 2, 3);
        if (wide) {
            show(d, 4, 5);
            show(d, 6, 7);
        }
    };
    takeLinks(ParamField::InputLinks, state.InputLinkState, inputs, &ModFunc::ShowInputLinks);
    takeLinks(ParamField::OutputLinks, state.OutputLinkState, outputs, &ModFunc::ShowOutputLinks);

    for (int16_t o = 0; o < outputs; ++o)
        ModFunc::SyncSpeakerDriveFromDevice(d, o);
    // Outputs are numbered from 8 whatever the input count, so the first output of a four-input
    // device is still channel 8 and channels 4 to 7 are skipped.
    auto eachChannel = [&](void (*proc)(int16_t, int16_t)) {
        for (int16_t ch = 0; ch < inputs; ++ch)
            proc(d, ch);
        for (int16_t o = 0; o < outputs; ++o)
            proc(d, int16_t(8 + o));
    };
    eachChannel(&ModFunc::SyncGainFromDevice);
    // Gains 16 and 17 lie outside the input and output ranges, so eachChannel doesn't reach them.
    ModFunc::SyncGainFromDevice(d, 16);
    ModFunc::SyncGainFromDevice(d, 17);
    eachChannel(&ModFunc::SyncChannelMuteFromDevice);
    eachChannel(&ModFunc::SyncPolarityFromDevice);
    for (int16_t ch = 0; ch < inputs; ++ch)
        ModFunc::SyncNoiseGateFromDevice(d, ch);
    eachChannel(&ModFunc::SyncDelayFromDevice);
    eachChannel(&ModFunc::SyncCompressorFromDevice);
    for (int16_t ch = 0; ch < inputs; ++ch) {
        // Mind the argument order: SyncPeqFromDevice takes the band before the channel,
        // ShowPeqPage the channel before the band. Both are plain int16_t, so the compiler won't
        // notice a swap.
        for (int16_t band = 0; band < 12; ++band)
            ModFunc::SyncPeqFromDevice(d, band, ch);
        if (ModDevice::ChannelPageShows(d, ch))
            for (int16_t band = 0; band < 12; ++band)
                ModFunc::ShowPeqPage(d, ch, band);
    }
    // Output bands are numbered after the twelve input bands, so an output's bands 0..7 are passed
    // as 12..19.
    for (int16_t o = 0; o < outputs; ++o)
        for (int16_t band = 0; band < 8; ++band)
            ModFunc::SyncPeqFromDevice(d, int16_t(12 + band), int16_t(8 + o));
    eachChannel(&ModFunc::SyncEqBypassFromDevice);
    // The routing index has a fixed stride of 8, whatever the input count: output 2 with input 3
    // is 2 * 8 + 3 = 19.
    for (int o = 0; o < outputs; ++o)
        for (int i = 0; i < inputs; ++i)
            ModFunc::SyncRoutingFromDevice(d, int16_t(8 * o + i));
    for (int16_t o = 0; o < outputs; ++o)
        ModFunc::SyncLimiterFromDevice(d, int16_t(8 + o));
    for (int16_t o = 0; o < outputs; ++o)
        ModFunc::SyncHfLimiterFromDevice(d, int16_t(8 + o));
    for (int16_t ch = 0; ch < inputs; ++ch)
        ModFunc::SyncLoudnessFilterFromDevice(d, ch);

    // TakeParamBytes stands first in the condition so that the byte is taken even when no input
    // page is showing.
    if (TakeParamBytes(d, {ParamAt(ParamField::AmpGain)}) && EditorPage(d) < InputPages && shows)
        ModFunc::SendNoiseGate(d, EditorPage(d));
    if (TakeParamBytes(d, {ParamAt(ParamField::BridgeBits)}))
        ModFunc::ShowBridgeMode(d);

    // The mode decides which fields matter for an output. Mode 0 syncs its two filters one by one;
    // modes 1 and 2 apply the mode again as a whole when one of their own fields differs. Changed
    // modes were already handled in PassBlockByBlock.
    for (int o = 0; o < outputs; ++o) {
        const auto channel = int16_t(8 + o);
        switch (Param(d, ParamAt(ParamField::OutputXoverMode, o))) {
        case 0:
            ModFunc::SyncXoverFromDevice(d, 0, channel);
            ModFunc::SyncXoverFromDevice(d, 1, channel);
            break;
        case 1:
            if (ParamBytesDiffer(d, {ParamAt(ParamField::OutputFirTapsHigh, o), ParamAt(ParamField::OutputFirTapsLow, o),
                                     ParamAt(ParamField::OutputFirType, o), ParamAt(ParamField::OutputFirLpFreq, o, 0),
                                     ParamAt(ParamField::OutputFirLpFreq, o, 1), ParamAt(ParamField::OutputFirHpFreq, o, 0),
                                     ParamAt(ParamField::OutputFirHpFreq, o, 1), ParamAt(ParamField::OutputFirAttenuation, o),
                                     ParamAt(ParamField::OutputFirWindow, o), ParamAt(ParamField::OutputFirPeakHigh, o),
                                     ParamAt(ParamField::OutputFirPeakLow, o)}))
                ModFunc::SyncXoverModeFromDevice(d, channel, 1);
            break;
        case 2: {
            const int latency = ParamAt(ParamField::OutputLowLatencyBits);
            if (BitSet(o, Param(d, latency)) != BitSet(o, CParam(latency))
                || ParamBytesDiffer(d, {ParamAt(ParamField::XoverHpFreqHigh, o), ParamAt(ParamField::XoverHpFreqLow, o),
                                        ParamAt(ParamField::XoverLpFreqHigh, o), ParamAt(ParamField::XoverLpFreqLow, o),
                                        ParamAt(ParamField::XoverMirHpSlope, o), ParamAt(ParamField::XoverMirLpSlope, o)}))
                ModFunc::SyncXoverModeFromDevice(d, channel, 2);
            break;
        }
        default:
            break;
        }
    }

    for (int ch = 0; ch < inputs; ++ch)
        TakeParamBytes(d, {ParamAt(ParamField::InputFirTapsHigh, ch), ParamAt(ParamField::InputFirTapsLow, ch)});
    for (int16_t ch = 0; ch < inputs; ++ch)
        ModFunc::SyncFirEnableFromDevice(d, ch);
    // An output's FIR enable is synced only in crossover mode 1; for inputs there is no such
    // condition.
    for (int o = 0; o < outputs; ++o)
        if (Param(d, ParamAt(ParamField::OutputXoverMode, o)) == 1)
            ModFunc::SyncFirEnableFromDevice(d, int16_t(8 + o));

    const bool firNames = takeTexts(ParamField::InputFirName, ParamField::OutputFirName, state.FirNames, &ModVar::FirNameOfChannel);
    if (firNames && EditorPage(d) < ChannelPages)
        ModVar::RefreshFirName(d, EditorPage(d));

    TakeParamBytes(d, {ParamAt(ParamField::InputAlignMask), ParamAt(ParamField::OutputAlignMask), ParamAt(ParamField::ReservedByte)});
    // One copy from the start of the input alignment to the end of the output samples. It relies
    // on these fields lying in this order in the block; whatever lies between them is taken along.
    TakeParamRange(d, ParamBlock::Field(ParamField::InputAlignMs).offset,
                   ParamBlock::Field(ParamField::OutputAlignSamples).offset + ParamBlock::Field(ParamField::OutputAlignSamples).size() - 1);

    for (int o = 0; o < outputs; ++o)
        TakeParamBytes(d, {ParamAt(ParamField::SpeakerIndex, o)});
    if (shows)
        for (int16_t o = 0; o < outputs; ++o)
            ModCalibrate::ShowChannelSpeaker(d, o);

    if (TakeParamBytes(d, {ParamAt(ParamField::ProgramFlag)})) {
        const int program = Info(d, InfoAt(IF::CurrentProgram)) & 127;
        // The number can be as high as 127 after masking, so it is checked against the count of
        // stored programs before it indexes the flags.
        if (program < DeviceMemoryMap::StoredPrograms)
            state.StoredProgramFlags[size_t(program)] = Param(d, ParamAt(ParamField::ProgramFlag));
    }
}

void Reset()
{
    // Frees the pass lock, so that a reset state accepts requests again.
    passRunning = 0;
}

} // namespace ModAutoUpdate

QTA_MODULE_RESET(ModAutoUpdate);
