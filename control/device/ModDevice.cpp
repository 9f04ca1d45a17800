/*
 * Keeps the per-slot state that the device list, the editor and the connect window share: names,
 * channel counts, firmware features, pending firmware updates and the page each editor shows. A
 * device's name and calibration flag are read from its information image in ModVar, its model and
 * listing from its DeviceConn record. The rest sits in module variables and slot tables that small
 * setters change together, so that related flags stay in step. Flags set here follow the
 * convention -1 for yes and 0 for no, with a few exceptions such as EditMark.
 */
#include "control/device/ModDevice.h"

#include "control/strip/ModMonitor.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"
#include "control/response/ResponseCurves.h"

namespace ModDevice {

namespace {

const QString CalibrationTitle = QStringLiteral("Function not available");

// The first 16 characters of text into the slot's name bytes, the rest of them spaces.
void StoreNameBytes(int16_t slot, const QString& text)
{
    auto& info = ModVar::InfoImages[size_t(slot)];
    for (int i = 0; i < NameBytes; ++i)
        info[size_t(NameOffset + i)] = i < text.size() ? Cp1252::ToByte(text.at(i)) : uint8_t(' ');
}

// Reads the flag from the stored image, without asking the device. The slot is not checked here,
// so callers pass a valid one.
bool InCalibrationMode(int16_t slot)
{
    return ModVar::InfoImages[size_t(slot)][CalibrationModeByte] != 0;
}

// An invalid slot gives model 0, so the count functions can be called with any slot without
// reading outside DeviceConn.
int16_t SlotModel(int16_t slot)
{
    return ValidSlot(slot) ? ModVar::DeviceConn[size_t(slot)].Model : int16_t(0);
}

// Differs from InputCount and OutputCount in one case: a device with the firmware loader model
// counts as having 4 channels.
int16_t CountVar(int16_t slot)
{
    const int16_t model = SlotModel(slot);
    return model == FirmwareLoaderModel ? int16_t(4) : ModelChannelCount(model);
}

} // namespace

int16_t InputCount(int16_t slot) { return ModelChannelCount(SlotModel(slot)); }
int16_t OutputCount(int16_t slot) { return ModelChannelCount(SlotModel(slot)); }
int16_t InputCountVar(int16_t slot) { return CountVar(slot); }
int16_t OutputCountVar(int16_t slot) { return CountVar(slot); }

// InputCount works from the model at every call, while these tables hold a copy. Call this after a
// slot's model changes, or the copy keeps the old count.
void RefreshCounts(int16_t slot)
{
    if (!ValidSlot(slot))
        return;
    InputCounts[size_t(slot)] = InputCount(slot);
    OutputCounts[size_t(slot)] = OutputCount(slot);
}

void ResetDeviceSlot(int16_t slot)
{
    if (!ValidSlot(slot))
        return;
    DeviceConnRecord& rec = ModVar::DeviceConn[size_t(slot)];
    ResponseCurves::ClearDevice(slot);
    rec.OnLine = 0;
    // Must be cleared before the scan below, or this slot would itself count as listed and keep
    // the meter window open.
    rec.Listed = 0;
    rec.LinkKind = 2;
    rec.Model = 37;
    rec.EditorOpen = 0;
    rec.SlotIndex = slot;
    rec.IpAddress.clear();
    rec.DeviceName.clear();
    rec.Standby = 1;
    rec.UniqueId.clear();
    rec.DeviceWindowHandle = 255;
    rec.GridSlot = 255;
    rec.MeterSlot = 255;
    rec.ModelFlagB = 0;
    rec.ModelFlagA = 1;
    rec.EditorWindowHandle = 255;
    EditorPage[size_t(slot)] = ResetEditorPage;

    if (ModMonitor::MeterWindowOpen == 0)
        return;
    // One slot still listed is enough to keep the meter window; it closes only when the last one
    // has gone.
    for (int s = FirstListedSlot; s <= LastListedSlot; ++s) {
        if (ModVar::DeviceConn[size_t(s)].Listed != 0)
            return;
    }
    ModMonitor::CloseMeterWindow();
}

QString DeviceName(int16_t slot)
{
    if (!ValidSlot(slot))
        return QString();
    return Cp1252::TrimBlanks(Cp1252::Decode(ModVar::InfoImages[size_t(slot)].data() + NameOffset, NameBytes));
}

// Changes the caller's string too: a name of 20 characters comes back cut to 16 and trimmed, the
// same text the record receives. The image gets the space-padded form.
void SetDeviceName(int16_t slot, QString& name)
{
    if (!ValidSlot(slot))
        return;
    // The name field has 16 bytes; a longer name would run into the network settings.
    name.truncate(NameBytes);
    StoreNameBytes(slot, name);
    name = Cp1252::TrimBlanks(name);
    ModVar::DeviceConn[size_t(slot)].DeviceName = name;
}

// Fills only the image and leaves the record's DeviceName alone. A short name comes back to the
// caller padded to full width; a longer one comes back unchanged, though only its first 16
// characters are stored.
void StoreAnnouncedName(int16_t slot, QString& name)
{
    if (!ValidSlot(slot))
        return;
    if (name.size() < NameBytes)
        name = name.leftJustified(NameBytes, QLatin1Char(' '));
    StoreNameBytes(slot, name);
}

// Works by length alone and does not check that the path ends in fileName. "/data/a.bin" with
// "a.bin" gives 11 - 5 - 1 = 5, hence "/data"; "/a.bin" gives 0 and keeps "/"; a bare "a.bin"
// gives -1 and an empty folder.
QString FolderOfPath(const QString& fullPath, const QString& fileName)
{
    const qsizetype length = fullPath.size() - fileName.size() - 1;
    if (length > 0)
        return fullPath.left(length);
    // A file in the root folder keeps the root as its folder.
    if (fullPath.startsWith(QLatin1Char('/')) && length == 0)
        return QStringLiteral("/");
    return QString();
}

// Stops at the first listed device found in calibration mode, so the user sees one box however
// many there are.
int16_t MsgCalibrationModeAll()
{
    for (int16_t s = FirstListedSlot; s <= LastListedSlot; ++s) {
        if (ModVar::DeviceConn[size_t(s)].Listed != 0 && InCalibrationMode(s)) {
            Dialogs::MsgBox(QStringLiteral("One device in calibration mode"), Dialogs::Exclamation, CalibrationTitle);
            return -1;
        }
    }
    return 0;
}

int16_t MsgCalibrationMode(int16_t slot)
{
    if (!ValidSlot(slot) || !InCalibrationMode(slot))
        return 0;
    Dialogs::MsgBox(QStringLiteral("Device in calibration mode"), Dialogs::Exclamation, CalibrationTitle);
    return -1;
}

// The compressor range flag goes into two tables, which must stay equal. The slot is not checked.
void TakeFirmwareFeatures(int16_t slot, int16_t compressorRange, int16_t dualBandLimiter, int16_t limiterHighThreshold,
                          int16_t speakerDrive4)
{
    const auto s = size_t(slot);
    FwCompressorRange[s] = compressorRange;
    FwParamTail[s] = compressorRange;
    FwDualBandLimiter[s] = dualBandLimiter;
    FwLimiterHighThreshold[s] = limiterHighThreshold;
    FwSpeakerDrive4[s] = speakerDrive4;
}

void RequestFirmwareUpdate(int16_t slot)
{
    FirmwareUpdateRequest[size_t(slot)] = -1;
    ModRxTx::HoldLink(ModRxTx::LinkHold::FirmwareUpdate);
}

// Reads and clears the request in one go, so a second call returns false. The link hold is shared
// by all slots: with requests for slots 3 and 5, taking 3 leaves it in place and taking 5 ends it.
bool TakeFirmwareUpdateRequest(int16_t slot)
{
    int16_t& request = FirmwareUpdateRequest[size_t(slot)];
    const bool requested = request != 0;
    request = 0;
    if (std::all_of(FirmwareUpdateRequest.begin(), FirmwareUpdateRequest.end(), [](int16_t r) { return r == 0; }))
        ModRxTx::EndLinkHold(ModRxTx::LinkHold::FirmwareUpdate);
    return requested;
}

void ConnectWindowFor(int16_t slot)
{
    ConnectFromWindow = -1;
    ConnectTarget = slot;
}

// ConnectTarget keeps its old value, which has no meaning while ConnectFromWindow is 0.
void ConnectWindowForAll() { ConnectFromWindow = 0; }

// DeviceAdded is cleared with each offer, so a -1 found afterwards comes from SlotAdded and not
// from an earlier offer.
void OfferSlotToAdd(int16_t slot)
{
    NewDeviceSlot = slot;
    DeviceAdded = 0;
}

void SlotAdded() { DeviceAdded = -1; }

int16_t TakeEditorDeviceToOpen()
{
    EditorDevice = EditorDeviceToOpen;
    return EditorDevice;
}

void EditorOpensOn(int16_t slot)
{
    EditorDevice = slot;
    ModVar::MarkEditorOpen(slot, true);
}

void EditorLeaves(int16_t slot, bool switching)
{
    ModVar::MarkEditorOpen(slot, false);
    EditMark[size_t(slot)] = switching ? 1 : 0;
}

// Pages 0 to 15 are channel pages. Another page leaves EditorChannel as it was: after page 3 and
// then page 20, EditorPage is 20 and EditorChannel still 3.
void EditorShowsPage(int16_t slot, int16_t page)
{
    if (page >= 0 && page <= 15)
        EditorChannel[size_t(slot)] = page;
    EditorPage[size_t(slot)] = page;
}

// ValidSlot comes first because the conditions after it index tables by slot.
bool ChannelPageShows(int16_t slot, int channel)
{
    return ValidSlot(slot) && ModVar::DeviceConn[size_t(slot)].EditorOpen != 0 && channel >= 0 && channel <= 15 &&
           EditorChannel[size_t(slot)] == channel;
}

// Exactly one of the two kinds is marked, so a later call replaces the kind noted before it.
void NoteAeqChange(bool modeChanged)
{
    AeqNotifyPending = -1;
    AeqModeChanged = modeChanged ? -1 : 0;
    AeqEnableChanged = modeChanged ? 0 : -1;
}

void ClearAeqChange() { AeqNotifyPending = AeqEnableChanged = AeqModeChanged = 0; }

void Reset()
{
    CurrentDevice = DeviceWindowToLoad = EditorDevice = EditorDeviceToOpen = 0;
    EditorPreviousDevice = EditorSwitching = DeviceBusy = 0;
    ConnectFromWindow = ConnectTarget = 0;
    BackupFilePath.clear();
    OutputUnit = 5;
    NewDeviceSlot = DeviceAdded = 0;
    AeqNotifyPending = AeqEnableChanged = AeqModeChanged = 0;
    EditorPage.fill(ResetEditorPage);
    for (SlotTable* table : {&EditorChannel, &InputCounts, &OutputCounts, &EditMark, &CalModeShown, &FirmwareUpdateRequest})
        table->fill(0);
    // Unlike the tables above, the feature flags start at -1, so a slot counts as having every
    // feature until TakeFirmwareFeatures stores its own values.
    for (SlotTable* table : {&FwCompressorRange, &FwParamTail, &FwDualBandLimiter, &FwLimiterHighThreshold, &FwSpeakerDrive4})
        table->fill(-1);
}

} // namespace ModDevice

QTA_MODULE_RESET(ModDevice);
