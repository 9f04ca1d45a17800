// The LAN announce handler: checks each announce packet, tells the user about amplifiers that
// cannot be reached, updates listed amplifiers that are off-line, offers to connect them,
// lists new ones and offers the firmware loader to an amplifier announcing from its loader.
// The main window's UDP_DeviceAnnounce event hands every packet to DeviceAnnounce.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace ModAnnounce {

constexpr int PacketSize = 26;
constexpr uint8_t LoaderModel = 255;
inline const QString InterfaceText = QStringLiteral("LAN");

// Handed to the firmware loader window.
inline QString LoaderDeviceIp;
inline QString LoaderDeviceUid;
inline int16_t FirmwareLoadedFlag = 0;     // -1 after the loader window loaded a firmware

// What the main window does for the handler; each is a no-op until it installs it.
struct Hooks {
    // MDIFrmMain.ConnectOneDevice: the connect window for one listed device (modal).
    std::function<void(int16_t slot)> connectOneDevice;
    // The firmware loader window (modal) for LoaderDeviceIp / LoaderDeviceUid.
    std::function<void()> showBootloader;
};
inline Hooks Views;

// One received packet: sender address, packet bytes, reachability flag (0 = unreachable).
void DeviceAnnounce(const QString& ipAddress, const QByteArray& packet, int flag);

// Text forms of a packet: the unique ID as 12 upper-case hex digits, and the name (bytes 9 to
// 24, control characters removed, cut after the last character that is not a space).
QString UniqueIdText(const QByteArray& packet);
QString NameText(const QByteArray& packet);
bool PacketValid(const QByteArray& packet);

void Reset();

} // namespace ModAnnounce
