#include "control/app/ModAnnounce.h"

#include "platform/ModuleState.h"

#include "control/app/FlagScope.h"
#include "control/app/MainWindowView.h"
#include "control/app/ModGriglia.h"
#include "control/app/ModSplash.h"
#include "control/device/ModCommon.h"
#include "control/device/ModConnect.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/settings/ModSettings.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"

namespace ModAnnounce {

namespace {

constexpr int FirstSlot = 1;
constexpr int LastSlot = 32;
constexpr int16_t LanInterface = 2;

// Set while a question of the handler is open: announces arriving meanwhile are dropped, as
// they are during any other modal dialog, so one amplifier is never asked about or listed twice.
bool Handling = false;

bool Announceable(uint8_t model)
{
    switch (model) {
    case 32: case 33: case 34: case 36: case 38: case 39: case 40: case 41: case LoaderModel:
        return true;
    default:
        return false;     // 35 and 37 are never taken from an announce
    }
}

bool InList(const TextPairList& list, const QString& uid)
{
    for (size_t i = 1; i < list.size(); ++i) {
        if (list[i].key == uid && list[i].value == InterfaceText)
            return true;
    }
    return false;
}

void Remember(const QString& uid)
{
    ModRxTx::AddListPair(ModRxTx::ReportedDevices, uid, InterfaceText);
}

QString Title()
{
    return InterfaceText + " Device Discovery";
}

QString FoundLine(const QString& name, const QString& ip, const QString& uid)
{
    return "Found " + Cp1252::Shown(name) + "@" + ip + " (" + "UDID:" + uid + ")." + "\r\n";
}

bool AskConnect(const QString& found)
{
    return Dialogs::MsgBox(found + "Do you want to connect?", Dialogs::YesNo, Title()) == Dialogs::Yes;
}

DeviceConnRecord& Conn(int slot)
{
    return ModVar::DeviceConn[size_t(slot)];
}

// The device window's unique ID, address and name labels show what the record now holds.
void ShowAddressing(int16_t slot)
{
    using ModDevice::DeviceWindowHost;
    const DeviceConnRecord& conn = Conn(slot);
    ModDevice::WindowHost.Call(&DeviceWindowHost::ShowUniqueId, slot, conn.UniqueId);
    ModDevice::WindowHost.Call(&DeviceWindowHost::ShowIp, slot, conn.IpAddress);
    ModDevice::WindowHost.Call(&DeviceWindowHost::ShowName, slot, Cp1252::Shown(conn.DeviceName));
}

void WriteLanRecord(int16_t slot, const QString& ip, uint8_t model, const QString& uid, const QString& name)
{
    DeviceConnRecord& conn = Conn(slot);
    conn.SlotIndex = slot;
    conn.IpAddress = ip;
    conn.Model = model;
    conn.Listed = -1;
    conn.OnLine = 0;
    conn.Standby = 0;
    conn.GridSlot = 255;
    conn.MeterSlot = 255;
    conn.DeviceWindowHandle = 255;
    conn.LinkKind = LanInterface;
    conn.EditorOpen = 0;
    conn.UniqueId = uid;
    conn.DeviceName = name;
}

// MDIFrmMain.ConnectOneDevice: the connect window for this one device, the main tick and
// other announces held off while it is open.
void Connect(int16_t slot)
{
    {
        const FlagScope connecting(ModCommon::ConnectBusy);
        const FlagScope tickHeld(ModDevice::DeviceBusy);
        const FlagScope modal(ModCommon::ModalBusy);
        ModDevice::ConnectWindowFor(slot);
        MainWindow::Window.Call(&MainWindow::View::ShowConnect);
    }
    ModConnect::TellConnectFailure();   // with the tick running again
}

// An announce of a listed LAN device with this unique ID; true when one was found.
bool HandleListed(const QString& ip, uint8_t model, const QString& uid, const QString& name, const QString& found)
{
    for (int16_t slot = FirstSlot; slot <= LastSlot; ++slot) {
        DeviceConnRecord& conn = Conn(slot);
        if (conn.Listed == 0 || conn.UniqueId != uid || conn.LinkKind != LanInterface)
            continue;
        if (conn.OnLine != 0)
            return true;
        if (InList(ModRxTx::ReportedDevices, uid)) {
            conn.UniqueId = uid;
            conn.IpAddress = ip;
            conn.DeviceName = name;
            ShowAddressing(slot);
            return true;
        }
        const bool yes = AskConnect(found);
        conn.UniqueId = uid;
        conn.IpAddress = ip;
        conn.DeviceName = name;
        conn.Model = model;
        ShowAddressing(slot);
        if (yes) {
            conn.LinkKind = LanInterface;
            Connect(slot);
        } else {
            QString stored = name;
            ModDevice::ShowDeviceName(slot);
            ModDevice::StoreAnnouncedName(slot, stored);
            conn.LinkKind = LanInterface;
            ModDevice::RefreshDeviceWindow(slot);
            Remember(uid);
        }
        return true;
    }
    return false;
}

void HandleNew(const QString& ip, uint8_t model, const QString& uid, const QString& name, const QString& found)
{
    if (InList(ModRxTx::RemovedDevices, uid))
        return;
    // A slot entered by hand with this address and model becomes the announced device.
    for (int16_t slot = FirstSlot; slot <= LastSlot; ++slot) {
        const DeviceConnRecord& conn = Conn(slot);
        if (conn.Listed == 0 || conn.IpAddress != ip || !conn.UniqueId.isEmpty() || conn.Model != model)
            continue;
        const bool yes = AskConnect(found);
        WriteLanRecord(slot, ip, model, uid, name);
        QString stored = name;
        ModDevice::StoreAnnouncedName(slot, stored);
        ModDevice::RefreshDeviceWindow(slot);
        if (yes)
            Connect(slot);
        else
            Remember(uid);
        return;
    }
    for (int16_t slot = FirstSlot; slot <= LastSlot; ++slot) {
        if (Conn(slot).Listed != 0)
            continue;
        const bool yes = AskConnect(found);
        WriteLanRecord(slot, ip, model, uid, name);
        ModVar::InitDeviceDefaults(slot);
        QString stored = name;
        ModDevice::StoreAnnouncedName(slot, stored);
        ModGriglia::FindFreeSlot(slot);
        ModDevice::OpenDeviceWindow(slot);
        if (yes)
            Connect(slot);
        else
            Remember(uid);
        return;
    }
    // every slot is listed: the announce is dropped
}

void Handle(const QString& ip, const QByteArray& packet, int flag)
{
    const uint8_t model = uint8_t(packet[2]);
    if (!Announceable(model))
        return;
    const QString uid = UniqueIdText(packet);
    const QString name = NameText(packet);
    const QString found = FoundLine(name, ip, uid);

    for (int slot = FirstSlot; slot <= LastSlot; ++slot) {
        const DeviceConnRecord& conn = Conn(slot);
        if (conn.Listed != 0 && conn.OnLine != 0 && conn.IpAddress == ip)
            return;
    }

    if (flag == 0 && !InList(ModRxTx::ReportedDevices, uid)) {
        bool online = false;
        for (int slot = FirstSlot; slot <= LastSlot; ++slot) {
            const DeviceConnRecord& conn = Conn(slot);
            online = online || (conn.Listed != 0 && conn.UniqueId == uid && conn.LinkKind == LanInterface && conn.OnLine != 0);
        }
        if (!online) {
            Dialogs::MsgBox(found + "The device is UNREACHABLE!" + "\r\n" + "Please check your network settings.",
                            Dialogs::Information, Title());
            Remember(uid);
        }
    }

    if (model == LoaderModel && ModSplash::ServiceModeFlag == 0) {
        if (InList(ModRxTx::ReportedDevices, uid))
            return;
        if (!AskConnect(found)) {
            Remember(uid);
            return;
        }
        LoaderDeviceIp = ip;
        LoaderDeviceUid = uid;
        FirmwareLoadedFlag = 0;
        ModSettings::ShowBootloader();
        if (FirmwareLoadedFlag == 0)
            Remember(uid);
        return;
    }

    if (HandleListed(ip, model, uid, name, found))
        return;
    HandleNew(ip, model, uid, name, found);
}

} // namespace

bool PacketValid(const QByteArray& packet)
{
    if (packet.size() != PacketSize || uint8_t(packet[0]) != 0x60)
        return false;
    unsigned sum = 0;
    for (int i = 0; i < PacketSize - 1; ++i)
        sum += uint8_t(packet[i]);
    return uint8_t(packet[PacketSize - 1]) == uint8_t(sum & 0xFF);
}

QString UniqueIdText(const QByteArray& packet)
{
    return QString::fromLatin1(packet.mid(3, 6).toHex().toUpper());
}

QString NameText(const QByteArray& packet)
{
    // Kept as the amplifier sent it (only the padding goes): whatever shows it or makes a file
    // name of it leaves out the control characters there.
    QString name = Cp1252::Decode(packet.mid(9, 16));
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name;
}

void UDP_DeviceAnnounce(const QString& ipAddress, const QByteArray& packet, int flag)
{
    if (ModRxTx::LinkBusyFlag == -1 || packet.size() != PacketSize)
        return;
    DeviceAnnounce(ipAddress, packet, flag);
}

void DeviceAnnounce(const QString& ipAddress, const QByteArray& packet, int flag)
{
    // Announces repeat: one that comes while a transaction waits is let go like one that comes
    // while the link is busy.
    if (ModRxTx::LinkBusyFlag != 0 || ModRxTx::TransactionActive() || Handling || !PacketValid(packet))
        return;
    Handling = true;
    Handle(ipAddress, packet, flag);
    Handling = false;
}

void Reset()
{
    LoaderDeviceIp.clear();
    LoaderDeviceUid.clear();
    FirmwareLoadedFlag = 0;
    Handling = false;
}

} // namespace ModAnnounce

QTA_MODULE_RESET(ModAnnounce);
