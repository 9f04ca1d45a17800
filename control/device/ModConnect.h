// Connecting a listed device: the link is opened (TCP to its address, or the USB port the
// port search finds), the identify reply is checked against the slot, the speaker library and
// program list are read, the firmware is checked against the firmware table and the feature
// flags set, and then the device is read whole ("Read current settings from Device") or the
// program's images are loaded into it ("Load current settings to Device"), group settings
// included. Every refusal after the link is open releases the device (end of session, link
// closed). The connect window (FrmConnect) is a thin view over this module.
//
// A connect stops with its failure code as soon as the device goes off-line on the way, and
// takes block data only from reads of this device made during this connect. One that fails
// leaves the program's record of the device as it found it (DeviceRecordCopy); one that
// succeeds has made sure with a last exchange that no reply it took was another's.
#pragma once

#include <QString>
#include <cstdint>

namespace ModConnect {

enum ConnectMode : int16_t {
    LoadToDevice = 0,      // "Load current settings to Device"
    ReadFromDevice = 1,    // "Read current settings from Device"
};

// Why the last connect refused its device (0 when nothing was refused).
enum ConnectResultCode : int16_t {
    NothingRefused = 0,
    UsbInUse = 1,
    NoUsbPort = 2,
    TcpConnectFailed = 3,
    ModelMismatch = 4,
    RefusedAfterIdentify = 5,      // refused with its own message
    LinkLost = 6,                  // no identify reply, or the link closed during the connect
    ForeignDevice = 7,             // another kind of device answered the identify
    LinkBusy = 8,                  // another exchange held the link: nothing was sent
};
inline int16_t ConnectResult = NothingRefused;

// ---- Firmware -----------------------------------------------------------------------------

// The eight feature flags of slot for a firmware version (major x 10 + minor), from the
// firmware table (FirmwareFeatures).
void SetFeatureFlags(int16_t slot, int16_t version);

// ---- The connect window's procedures ------------------------------------------------------

// The window's caption for the target of ModDevice::ConnectFromWindow / ConnectTarget.
QString ConnectCaption();

// -1 when the device is on-line and its images hold what mode wants (at once for a slot
// that is not listed or already on-line); 0 when refused (ConnectResult says why).
int16_t SendConnectDevice(int16_t& slot, int16_t mode);
// Loads the slot's images into the device; -1 when the final apply command succeeded.
int16_t writeAllParameter(int16_t& slot);
// Brings the device's members of used groups to their groups.
void StoreParameterOfTheGroup(int16_t& slot);

// Only the firmware version ("major.minor") of a listed off-line slot: identify, information
// block, then the device is released again. For a check after a firmware update whose end the
// amplifier did not confirm; empty when the device did not answer or is another model.
QString ReadFirmwareVersion(int16_t slot);

// The OK button: one device (ModDevice::ConnectFromWindow -1, ModDevice::ConnectTarget) or
// every listed off-line device; tells the user what was refused and why, for each device that
// did not connect. The box waits until nothing holds the main tick: while the user reads it,
// the other amplifiers are polled. A caller that holds the tick around the connect window calls
// TellConnectFailure once it has released its hold.
void ConnectOk(int16_t mode);
// Shows the box of the last connect's failure, once, when nothing holds the tick.
void TellConnectFailure();

void Reset();

} // namespace ModConnect
