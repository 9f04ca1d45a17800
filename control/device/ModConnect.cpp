#include "control/device/ModConnect.h"

#include "control/app/FlagScope.h"
#include "control/groups/ModGroup.h"

#include "platform/ModuleState.h"

#include "amp/DeviceCommand.h"
#include "amp/KeptFields.h"
#include "control/fir/ModFirMir.h"
#include "control/channel_window/ChannelEditor.h"
#include "control/params/ChannelWindow.h"
#include "control/settings/ModSettings.h"
#include "control/speakers/ModCalibrate.h"
#include "amp/DeviceLink.h"
#include "amp/DeviceMemoryMap.h"
#include "amp/FirmwareFeatures.h"
#include "control/device/DeviceRecordCopy.h"
#include "control/device/ModCommon.h"
#include "amp/ModCountry.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/SendScope.h"
#include "control/device/ModVar.h"
#include "control/monitoring/ModMonitoring.h"
#include "control/params/ModFuncLevels.h"
#include "control/programs/ProgramToolbar.h"
#include "control/strip/ModSysCheck.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "platform/SerialTransport.h"
#include "platform/TcpTransport.h"
#include "control/response/ModGraph.h"

#include <QStringList>
#include <utility>

#include <algorithm>

namespace ModConnect {

namespace {

constexpr int TcpConnectTimeoutMs = 200;
constexpr int IdentifyReplyLength = DeviceReply(CmdIdentify).length;
constexpr int SpeakerLibraryEntries = 64;

// Functions whose lock refuses loading the program's images: 0 to 7, 10 and 15.
constexpr int LoadLockedFunctions[] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 15};
constexpr int FirFunction = 10;
constexpr int OutputFilterFunction = 7;

const QString CantConnect = QStringLiteral("Can't Connect");
const QString LoadTitle = QStringLiteral("Load current settings to Device");
const QString OldFirmware = QStringLiteral("Detect old Fw version. Please update the fw with version >= ");

using Reply = std::array<uint8_t, IdentifyReplyLength>;

DeviceConnRecord& Conn(int16_t slot) { return ModVar::DeviceConn[size_t(slot)]; }
bool Online(int16_t slot) { return Conn(slot).OnLine != 0; }

void CloseLink(int16_t slot)
{
    if (ModRxTx::Tcp().IsConnected(slot))
        ModRxTx::Tcp().Disconnect(slot);
    if (Conn(slot).LinkKind == 0 && ModRxTx::Serial().IsOpen())
        ModRxTx::Serial().Close();
}

// End of session, link closed, off-line; the connect's result 0.
int16_t Release(int16_t slot, int16_t code)
{
    ConnectResult = code;
    ModRxTx::RxTxCommand(slot, CmdEndSession);
    CloseLink(slot);
    Conn(slot).OnLine = 0;
    return 0;
}

// The device went off-line on the way: its transaction has closed the link; ConnectOk tells
// the user.
int16_t Dropped()
{
    ConnectResult = LinkLost;
    return 0;
}

QString DeviceLine(int16_t slot)
{
    return QStringLiteral("Device: ") + Cp1252::Shown(Conn(slot).DeviceName) + QStringLiteral(" - ") + Conn(slot).IpAddress;
}

QString TrimBlanks(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    while (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    return text;
}

// The version as the firmware messages write it: 47 -> "4.7", the locale's separator.
QString VersionText(int16_t version)
{
    QString text = QString::number(version / 10.0, 'g', 6);
    return text.replace(QLatin1Char('.'), ModCountry::DecimalSeparator());
}

bool UsbDeviceOnline()
{
    for (int16_t s = 0; s < ModVar::DeviceSlots; ++s)
        if (Conn(s).Listed != 0 && Conn(s).LinkKind == 0 && Conn(s).OnLine != 0)
            return true;
    return false;
}

// Opens the slot's link; 0 or the refusal code.
int16_t OpenLink(int16_t slot)
{
    DeviceConnRecord& conn = Conn(slot);
    if (conn.LinkKind != 0) {
        conn.OnLine = -1;
        const ModRxTx::TransactionScope connecting;   // timers hold off while the connection waits
        if (!ModRxTx::Tcp().IsConnected(slot)
            && ModRxTx::Tcp().Connect(slot, conn.IpAddress, DeviceLink::TcpPort(), TcpConnectTimeoutMs) != 0) {
            conn.OnLine = 0;
            return TcpConnectFailed;
        }
        return NothingRefused;
    }
    if (UsbDeviceOnline())
        return UsbInUse;
    conn.OnLine = -1;
    if (ModRxTx::SearchUsbPort(slot) == 0) {
        conn.OnLine = 0;
        return NoUsbPort;
    }
    return NothingRefused;
}

// A block read into its compare copy, and a copy of it taken, only from a read of this device
// that really went out and came back whole.
template <typename Image>
bool ReadIntoCompare(int16_t slot, int16_t (*read)(int16_t, int16_t), const Image& compare, Image& copy)
{
    if (read(slot, 1) != 0 || !Online(slot))
        return false;
    copy = compare;
    return true;
}

bool ReadDeviceInfo(int16_t slot, ModVar::InfoImage& info)
{
    return ReadIntoCompare(slot, &ModVar::ReadInfoBlock, ModVar::InfoCompare, info);
}

bool ReadDeviceParams(int16_t slot, ModVar::ParamImage& params)
{
    return ReadIntoCompare(slot, &ModVar::ReadParamBlock, ModVar::ParamCompare, params);
}

uint8_t InfoAt(const ModVar::InfoImage& info, InfoField field, int j = 0)
{
    return info[size_t(InfoBlock::Field(field).imagePos(0, j))];
}

// The firmware version an information image reports, as the windows show it ("4.7").
QString InfoVersionText(const ModVar::InfoImage& info)
{
    return QStringLiteral("%1.%2").arg(InfoAt(info, InfoField::FirmwareVersion, 0)).arg(InfoAt(info, InfoField::FirmwareVersion, 1));
}

bool ProgramLockedForLoad(int16_t slot)
{
    return std::any_of(std::begin(LoadLockedFunctions), std::end(LoadLockedFunctions),
                       [slot](int f) { return ModCommon::ProgramLockBit(slot, f) == 1; });
}

bool DeviceLockedForLoad(const ModVar::InfoImage& deviceInfo)
{
    const uint8_t b46 = InfoAt(deviceInfo, InfoField::DeviceLockBits, 0);
    const uint8_t b47 = InfoAt(deviceInfo, InfoField::DeviceLockBits, 1);
    return std::any_of(std::begin(LoadLockedFunctions), std::end(LoadLockedFunctions),
                       [=](int f) { return ModCommon::TestFlagBit(f, 0, 0, b46, b47) == 1; });
}

void ProgramLockPrompt(int16_t slot)
{
    const bool locked = ModVar::ParamByte(slot, ParamField::ProgramLockBits, 0, 0) != 0
                        || ModVar::ParamByte(slot, ParamField::ProgramLockBits, 0, 1) != 0;
    if (ModVar::DeviceStates[size_t(slot)].AdminLoggedIn != 1 || ModCommon::AdminAccess(slot) != 0 || !locked)
        return;
    if (Dialogs::MsgBox(QStringLiteral("Please insert the program password to view/edit locked parameters\r\n"
                                       "do you want to continue"),
                        Dialogs::YesNo, QStringLiteral("Program Locked"))
        == Dialogs::Yes)
        ModSettings::ProgramPasswordPrompt(slot);
}

void RedrawDeviceWindow(int16_t slot)
{
    ModDevice::ShowStandby(slot);
    ModDevice::ShowOnlineState(slot);
    ModDevice::ShowDeviceName(slot);
    ModDevice::ShowDeviceIp(slot);
}

// Takes the identify reply for the slot: unique ID, its bytes, name and channel counts.
void TakeIdentity(int16_t slot, const Reply& reply, const QString& uniqueId)
{
    DeviceConnRecord& conn = Conn(slot);
    conn.Listed = -1;
    conn.OnLine = -1;
    conn.UniqueId = uniqueId;
    for (int i = 0; i < 6; ++i)
        ModCommon::UniqueIdBytes[size_t(slot)][size_t(i)] = reply[size_t(6 + i)];
    conn.DeviceName = TrimBlanks(Cp1252::Decode(reply.data() + 13, 16));
    ModDevice::RefreshCounts(slot);
}

// The parameter-map check: false when the device was refused.
bool CheckParamMap(int16_t slot, const ModVar::InfoImage& info)
{
    const int group = ModVar::ParamMapGroupOf(Conn(slot).Model);
    if (group >= 0)
        ModVar::SupportedParamMap = ModVar::ModelParamMaps[size_t(group)];
    const uint8_t minor = InfoAt(info, InfoField::ParamMapVersion, 0);
    const uint8_t major = InfoAt(info, InfoField::ParamMapVersion, 1);
    if (major > ModVar::SupportedParamMap.major) {
        Dialogs::MsgBox(QStringLiteral("This software doesn't support the current firmware.\r\n"
                                       "Please install a newer software version."),
                        Dialogs::Exclamation, CantConnect);
        return false;
    }
    if (minor > ModVar::SupportedParamMap.minor)
        Dialogs::MsgBox(QStringLiteral("This software doesn't support all the functions available in current firmware.\r\n"
                                       "It is suggested to update the software with a newer version to fully exploit "
                                       "the firmware features."),
                        Dialogs::Exclamation, QStringLiteral("Connect"));
    return true;
}

int16_t Succeed(int16_t slot, int16_t mode)
{
    if (Online(slot)) {
        ModCalibrate::ValidateSpeakerLibrary(slot);
        ModCalibrate::ReadChannelCalibration(slot);
        // The entries the outputs play have their delays from the active calibrations now.
        if (mode == ReadFromDevice)
            ModCalibrate::ReadUnplayedSpeakerDelays(slot);
    }
    // Nothing is reported as connected after a transaction of the connect failed, or with a
    // link that may have handed a read another request's reply (the connect's reads are shown
    // in step here, once: SendConnectDevice holds their checks).
    if (!Online(slot) || !ModRxTx::CheckInStep(slot))
        return Online(slot) ? Release(slot, LinkLost) : Dropped();
    if (mode == ReadFromDevice)
        ModVar::ClearPresetMarks(slot);
    Conn(slot).Standby = ModVar::InfoByte(slot, InfoField::Standby);
    if (ModMonitoring::MonitoringWindowOpen != 0 && ModCommon::FwMonitoring[size_t(slot)] == -1)
        ModMonitoring::PrintMonitoring(slot);
    ModGraph::UpdateChannelCurves({slot});
    return -1;
}

// ---- Loading the program's images ---------------------------------------------------------

void KeepFromDevice(int16_t slot, const ModVar::ParamImage& device, ParamField field)
{
    const BlockField& f = ParamBlock::Field(field);
    for (int i = 0; i < f.count; ++i)
        for (int j = 0; j < f.width; ++j)
            ModVar::ParamByte(slot, field, i, j) = device[size_t(f.imagePos(i, j))];
}

// Keeps what the recall mode says survives on the device; false when the program's speakers
// do not fit the device's library.
bool ApplyRecallMode(int16_t slot, const ModVar::ParamImage& device, ModVar::InfoImage& info)
{
    const uint8_t recall = ModVar::InfoByte(slot, InfoField::RecallMode);
    auto bit = [recall](int n) { return ModCommon::TestByteBit(n, recall) == 1; };
    KeptFields::KeepRecalled(recall, device.data(), ModVar::ParamBytes(slot),
                             std::min<int>(ModDevice::InputCounts[size_t(slot)], 8), ModDevice::OutputCount(slot));
    if (bit(KeptFields::RecallMutedBit) && ModVar::InfoByte(slot, InfoField::MasterMute) == 0) {
        // The device comes up muted: the block written below carries the mute too.
        ModVar::InfoByte(slot, InfoField::MasterMute) = 1;
        info[size_t(InfoBlock::Field(InfoField::MasterMute).offset)] = 1;
        ModFunc::SendMasterMute(slot);
    }
    // The device's speakers stay, or the program's go into its library.
    return bit(KeptFields::RecallSpeakersBit) || ModCalibrate::WriteSpeakerDataToDevice(slot) < 1;
}

void LoadFirs(int16_t slot)
{
    const bool inputsLocked = ProgramToolbar::DeviceLocked(slot, FirFunction);
    for (int16_t c = 0; c < ModDevice::InputCount(slot); ++c) {
        if (inputsLocked)
            ModVar::ReadFir(slot, c);
        else
            ModVar::WriteFir(slot, c);
    }

    const bool outputsLocked = ProgramToolbar::DeviceLocked(slot, OutputFilterFunction);
    for (int16_t o = 0; o < ModDevice::OutputCount(slot); ++o) {
        const auto channel = int16_t(8 + o);
        switch (ModVar::ParamByte(slot, ParamField::OutputXoverMode, o)) {
        case 1:
            if (outputsLocked)
                ModVar::ReadFir(slot, channel);
            else
                ModFirMir::DesignOutputXoverFir(slot, channel);
            break;
        case 2:
            if (!outputsLocked)
                ModFirMir::ComputeChannelMirResponse(slot, channel);
            break;
        default:
            break;
        }
    }
}

} // namespace

// ---- Firmware -------------------------------------------------------------------------------

void SetFeatureFlags(int16_t slot, int16_t version)
{
    if (!ModDevice::ValidSlot(slot))
        return;
    const FirmwareFeatures::Features has = FirmwareFeatures::Of(Conn(slot).Model, version);
    auto flag = [](bool feature) { return feature ? int16_t(-1) : int16_t(0); };
    ModCommon::TakeFirmwareFeatures(slot, flag(has.ampBoost), flag(has.hfLimiter), flag(has.monitoring));
    ModDevice::TakeFirmwareFeatures(slot, flag(has.compressorRange), flag(has.dualBandLimiter),
                                    flag(has.limiterHighThreshold), flag(has.speakerDrive4));
}

// ---- The window's procedures ----------------------------------------------------------------

QString ConnectCaption()
{
    if (ModDevice::ConnectFromWindow != -1)
        return QStringLiteral("Connect All Device(s) in the List");
    const int16_t slot = ModDevice::ConnectTarget;
    if (!ModDevice::ValidSlot(slot))
        return QString();
    if (Conn(slot).LinkKind != 0)
        return QStringLiteral("TCP/IP - Connect Device ") + Conn(slot).IpAddress;
    return QStringLiteral("USB - Connect Device");
}

QString ReadFirmwareVersion(int16_t slot)
{
    if (slot < ModDevice::FirstListedSlot || slot > ModDevice::LastListedSlot)
        return {};
    DeviceConnRecord& conn = Conn(slot);
    if (conn.Listed != -1 || conn.OnLine != 0 || OpenLink(slot) != NothingRefused)
        return {};
    conn.OnLine = -1;
    QString version;
    ModVar::InfoImage info{};
    if (ModRxTx::RxTxCommand(slot, CmdIdentify) == 0 && ModRxTx::RxReplyBuffer[12] == conn.Model
        && ReadDeviceInfo(slot, info))
        version = InfoVersionText(info);
    if (Online(slot))
        Release(slot, NothingRefused);
    conn.OnLine = 0;
    return version;
}

namespace {

// The connect's steps for a listed off-line slot: -1 connected, else 0 with ConnectResult.
int16_t ConnectSteps(int16_t slot, int16_t mode)
{
    DeviceConnRecord& conn = Conn(slot);
    ModRxTx::ClearSendSuppress();
    // Called while another exchange waits (from its event loop), the identify would be refused
    // untouched and look like a device that does not answer.
    if (ModRxTx::TransactionActive()) {
        ConnectResult = LinkBusy;
        return 0;
    }

    if (const int16_t refused = OpenLink(slot); refused != NothingRefused) {
        ConnectResult = refused;
        return 0;
    }

    conn.OnLine = -1;
    if (ModRxTx::RxTxCommand(slot, CmdIdentify) != 0) {
        // Another kind of device answered: it leaves the link open, which is of no use here.
        if (Online(slot)) {
            CloseLink(slot);
            conn.OnLine = 0;
            ConnectResult = ForeignDevice;
            return 0;
        }
        return Dropped();
    }
    // Message boxes below let timers run; the reply is taken now, before anything else talks.
    Reply reply{};
    std::copy_n(ModRxTx::RxReplyBuffer.begin(), reply.size(), reply.begin());

    if (reply[12] != conn.Model)
        return Release(slot, ModelMismatch);

    QString uniqueId;
    for (int i = 6; i <= 11; ++i)
        uniqueId += ModCommon::HexByte(reply[size_t(i)]);
    if (!conn.UniqueId.isEmpty() && conn.UniqueId != uniqueId) {
        if (conn.LinkKind == 0 && ModRxTx::Serial().IsOpen())
            ModRxTx::Serial().Close();
        if (Dialogs::MsgBox(QStringLiteral("Found device with different Unique ID, do you want to continue?"), Dialogs::YesNo,
                            QStringLiteral("Connect"))
            != Dialogs::Yes)
            return Release(slot, RefusedAfterIdentify);
    }
    TakeIdentity(slot, reply, uniqueId);

    ModVar::InfoImage deviceInfo{};
    if (!ReadDeviceInfo(slot, deviceInfo))
        return Online(slot) ? Release(slot, RefusedAfterIdentify) : Dropped();
    if (InfoAt(deviceInfo, InfoField::CalibrationMode) != 0) {
        Dialogs::MsgBox(QStringLiteral("Device in calibration mode.\r\nPlease retry later"), Dialogs::Exclamation,
                        QStringLiteral("Can't connect Device"));
        return Release(slot, RefusedAfterIdentify);
    }

    ModCalibrate::ResetSpeakerDelays(slot);
    ModCalibrate::ReadSpeakerLibrary(slot);
    // A read takes the entries' delays once the outputs' speakers are known (Succeed); a load
    // may put the program's speakers into the library, and needs them all before.
    if (mode != ReadFromDevice)
        for (int16_t i = 1; i <= SpeakerLibraryEntries && Online(slot); ++i)
            ModCalibrate::ReadSpeakerDelay(slot, i);
    if (Online(slot))
        ModVar::ReadProgramEntries(slot);
    if (!Online(slot))
        return Dropped();

    const FirmwareFeatures::Row& row = FirmwareFeatures::RowOf(conn.Model);
    const int16_t version = FirmwareFeatures::VersionOf(deviceInfo);
    SetFeatureFlags(slot, version);
    ModSysCheck::NoLoadDetection[size_t(slot)] = (InfoAt(deviceInfo, InfoField::SystemFlags) & 0x80) != 0 ? 1 : 0;
    if (version < row.minimum) {
        Dialogs::MsgBox(OldFirmware + QString::fromLatin1(row.minimumText), Dialogs::Exclamation, CantConnect);
        return Release(slot, RefusedAfterIdentify);
    }
    if (version < row.required) {
        // The update window this asks for shows the version the amplifier runs.
        ModVar::FirmwareVersionText[size_t(slot)] = InfoVersionText(deviceInfo);
        Dialogs::MsgBox(OldFirmware + VersionText(row.required), Dialogs::Exclamation, CantConnect);
        Release(slot, RefusedAfterIdentify);
        ModDevice::RequestFirmwareUpdate(slot);
        return 0;
    }

    ModCommon::TimeCheckByte[size_t(slot)] = uint8_t(ModVar::SendTimeCheck(slot));
    if (!Online(slot))
        return Dropped();
    if (!CheckParamMap(slot, deviceInfo))
        return Release(slot, RefusedAfterIdentify);

    if (mode == ReadFromDevice) {
        if (ModVar::ReadDeviceImage(slot) == 0 || !Online(slot))
            return Dropped();
        return Succeed(slot, mode);
    }

    // The device's locks are checked on its block as it holds it now.
    bool locked = ProgramLockedForLoad(slot);
    if (!locked) {
        if (!ReadDeviceInfo(slot, deviceInfo))
            return Online(slot) ? Release(slot, RefusedAfterIdentify) : Dropped();
        locked = DeviceLockedForLoad(deviceInfo);
    }
    if (locked) {
        Dialogs::MsgBox(DeviceLine(slot) + QStringLiteral("\r\nThe current settings is locked, can't loaded to device"),
                        Dialogs::Exclamation, LoadTitle);
        return Release(slot, RefusedAfterIdentify);
    }
    ModVar::InfoCompare = deviceInfo;
    if (writeAllParameter(slot) == -1)
        return Succeed(slot, mode);
    if (!Online(slot))
        return Dropped();
    Dialogs::MsgBox(DeviceLine(slot)
                        + QStringLiteral("\r\nThe current settings can't be loaded to device, the speaker library is full.\r\n"
                                         "Please delete some speaker"),
                    Dialogs::Exclamation, LoadTitle);
    return Release(slot, RefusedAfterIdentify);
}

} // namespace

int16_t SendConnectDevice(int16_t& slot, int16_t mode)
{
    if (slot < ModDevice::FirstListedSlot || slot > ModDevice::LastListedSlot)
        return -1;
    if (Conn(slot).Listed != -1 || Conn(slot).OnLine != 0)
        return -1;
    // A device is taken whole or not at all: what a connect that fails had read or merged into
    // the record by then gives way to the record it found, in either mode.
    const DeviceRecordCopy found(slot);
    const ModRxTx::StepCheckHold checkedAtTheEnd(slot);
    const int16_t connected = ConnectSteps(slot, mode);
    if (connected == 0)
        found.PutBack();
    return connected;
}

int16_t writeAllParameter(int16_t& slot)
{
    if (!ModDevice::ValidSlot(slot) || !Online(slot))
        return 0;
    // Passwords, network settings, firmware version and the rest stay the device's own; the
    // lock bytes too, unless the administrator is logged in.
    ModVar::InfoImage info = ModVar::InfoCompare;
    KeptFields::Copy(KeptFields::ConnectMerges, ModVar::InfoBytes(slot), info.data());
    const bool admin = ModCommon::AdminAccess(slot) == 1;
    if (admin)
        KeptFields::Copy(KeptFields::ConnectMergesLocks, ModVar::InfoBytes(slot), info.data());

    // What the device keeps of its own goes back to it below: only from a link shown in step.
    ModVar::ParamImage device{};
    if (!ReadDeviceParams(slot, device) || !ModRxTx::CheckInStep(slot))
        return 0;
    if (!ApplyRecallMode(slot, device, info))
        return 0;
    if (!admin) {
        KeepFromDevice(slot, device, ParamField::ProgramPassword);
        KeepFromDevice(slot, device, ParamField::ProgramLockBits);
    }

    ModVar::StoreInfoImage(slot, info);
    ModVar::WriteInfoBlock(slot, 0);
    ModVar::WriteParamBlock(slot, 0);
    LoadFirs(slot);
    ModVar::ClearPresetMarks(slot);

    // An off-line device answers every command with success without hearing it.
    if (!Online(slot))
        return 0;
    if (ModRxTx::RxTxCommand(slot, CmdApplyParams) != 0 || !Online(slot))
        return 0;
    StoreParameterOfTheGroup(slot);
    return -1;
}

// A load puts this program's settings on the device, its group members included: every member
// is brought to its group (none is skipped as out of step, and each is in step afterwards), and
// only the groups with a member on the device are refreshed.
void StoreParameterOfTheGroup(int16_t& slot)
{
    if (slot < ModDevice::FirstListedSlot || slot > ModDevice::LastListedSlot)
        return;
    const int first = GroupRecord::ChannelSlot(slot, 0);
    for (int16_t g = 0; g < ModGroup::GroupCount; ++g) {
        GroupRecord& group = ModGroup::Groups[size_t(g)];
        if (group.Used == 0)
            continue;
        bool member = false;
        for (int s = first; s < first + GroupRecord::InputsPerDevice; ++s) {
            if (group.Member[size_t(s)] == 0)
                continue;
            member = true;
            if (!Online(slot))
                continue;
            if (!ModVar::SyncGroupMember(slot, group, s))
                continue;
            ModGroup::MarkOutOfStep(s, false);
            ModGroup::RefreshStatusSyncSingleDevice(g, int16_t(s));
        }
        if (member)
            ModGroup::RefreshListFrmGroup(g);
    }
}

namespace {

// Why a device did not connect, for the user; empty when the refusal told its own reason.
QString RefusalText(int16_t code)
{
    switch (code) {
    case UsbInUse: return QStringLiteral("USB already used");
    case NoUsbPort:
    case TcpConnectFailed: return QStringLiteral("Device not found");
    case ModelMismatch: return QStringLiteral("Device mismatch");
    case LinkLost: return QStringLiteral("The device stopped answering during the connect: the communication was closed.");
    case ForeignDevice: return QStringLiteral("Another kind of device answered: the communication was closed.");
    case LinkBusy: return QStringLiteral("The communication is busy: please try again.");
    default: return {};
    }
}

// One device's connect: -1 connected, else 0 with ConnectResult saying why.
int16_t ConnectDevice(int16_t slot, int16_t mode)
{
    // A connect tells its failure itself: the transaction's own box would say less, twice.
    const FlagScope boxes(ModRxTx::ErrorBoxSuppressFlag);
    ConnectResult = NothingRefused;
    return SendConnectDevice(slot, mode);
}

// The box that tells why a connect failed: empty text when there is nothing to tell.
struct FailureBox {
    QString text;
    QString title;
};

// A connect's failure not told yet: it waits for the holds on the tick to end.
FailureBox UntoldFailure;

// Connects the devices the connect window was opened for, holding the tick meanwhile.
FailureBox ConnectHeld(int16_t mode)
{
    const FlagScope connecting(ModCommon::ConnectBusy);
    if (ModDevice::ConnectFromWindow != -1) {
        bool found = false;
        bool onlyNotFound = true;
        QStringList failures;
        for (int16_t slot = ModDevice::FirstListedSlot; slot <= ModDevice::LastListedSlot; ++slot) {
            if (Conn(slot).Listed != -1 || Conn(slot).OnLine != 0)
                continue;
            if (ConnectDevice(slot, mode) == 0) {
                Conn(slot).OnLine = 0;
                if (const QString why = RefusalText(ConnectResult); !why.isEmpty()) {
                    failures << DeviceLine(slot) + QStringLiteral(": ") + why;
                    onlyNotFound = onlyNotFound && (ConnectResult == NoUsbPort || ConnectResult == TcpConnectFailed);
                }
                continue;
            }
            found = true;
            RedrawDeviceWindow(slot);
            if (Conn(slot).EditorOpen == -1) {
                ProgramLockPrompt(slot);
                ChannelEditor::InitGUI(slot);
                ModDevice::ConnectTarget = slot;
            }
        }
        if (!found && onlyNotFound)
            return {QStringLiteral("Device(s) not found"), QStringLiteral("Connect")};
        if (!failures.isEmpty())
            return {QStringLiteral("These devices could not be connected:\r\n") + failures.join(QStringLiteral("\r\n")),
                    CantConnect};
        return {};
    }
    int16_t slot = ModDevice::ConnectTarget;
    if (ConnectDevice(slot, mode) == -1) {
        if (ModDevice::ValidSlot(slot)) {
            RedrawDeviceWindow(slot);
            if (Conn(slot).EditorOpen == -1) {
                ProgramLockPrompt(slot);
                ChannelEditor::InitGUI(slot);
            }
        }
        return {};
    }
    if (!ModDevice::ValidSlot(slot))
        return {};
    Conn(slot).OnLine = 0;
    ModDevice::ShowStandby(slot);
    ModDevice::ShowOnlineState(slot);
    // The short refusals keep their few words; the reasons below name the device.
    QString text = RefusalText(ConnectResult);
    if (ConnectResult == LinkLost || ConnectResult == ForeignDevice || ConnectResult == LinkBusy)
        text = DeviceLine(slot) + QStringLiteral("\r\n") + text;
    if (text.isEmpty() || ConnectResult == NothingRefused)
        return {};
    return {text, CantConnect};
}

} // namespace

void ConnectOk(int16_t mode)
{
    ConnectResult = NothingRefused;
    UntoldFailure = ConnectHeld(mode);
    TellConnectFailure();
}

void TellConnectFailure()
{
    if (UntoldFailure.text.isEmpty() || ModCommon::ConnectBusy != 0 || ModCommon::ModalBusy != 0
        || ModDevice::DeviceBusy != 0)
        return;
    const FailureBox box = std::exchange(UntoldFailure, FailureBox{});
    Dialogs::MsgBox(box.text, Dialogs::Exclamation, box.title);
}

void Reset()
{
    ConnectResult = NothingRefused;
    UntoldFailure = {};
}

} // namespace ModConnect

QTA_MODULE_RESET(ModConnect);
