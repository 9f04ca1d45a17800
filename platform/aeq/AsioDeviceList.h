// The sound cards the measurement can use, over PortAudio: a "driver" is one of PortAudio's host
// APIs (ALSA, JACK, ...), its first channel list (A) every input channel of that host API's
// devices and its second list (B) every output channel, each named by device and channel number.
// The measurement engine resolves a chosen channel back to its device and channel.
#pragma once

#include <QString>
#include <QStringList>

class AsioDeviceList {
public:
    AsioDeviceList();
    ~AsioDeviceList();
    AsioDeviceList(const AsioDeviceList&) = delete;
    AsioDeviceList& operator=(const AsioDeviceList&) = delete;

    QStringList DriverNames() const;
    // True when the driver exists and offers at least one channel.
    bool OpenDriver(int driver);
    QStringList ChannelNamesA(int driver) const;
    QStringList ChannelNamesB(int driver) const;
    int ChannelCountA(int driver) const { return int(ChannelNamesA(driver).size()); }
    int ChannelCountB(int driver) const { return int(ChannelNamesB(driver).size()); }
    // Linux has no driver control panel: shows the driver's devices, their channels and rates
    // in a message box instead. 0 when shown, -1 for an unknown driver.
    int ShowControlPanel(int driver);
    QString DriverDetails(int driver) const;

    // A channel of list A (input) or B (output) as PortAudio device index and channel; false
    // when the driver or the index is out of range.
    struct ChannelRef {
        int device = -1;
        int channel = -1;
        int deviceChannels = 0;
    };
    static bool InputChannel(int driver, int index, ChannelRef& ref);
    static bool OutputChannel(int driver, int index, ChannelRef& ref);

    // PortAudio is started once per process while any user holds it.
    static bool Acquire(QString* why = nullptr);
    static void Release();
    // True when driver is PortAudio's JACK host API and the JACK server it was started on has
    // gone since (ended, or ended and started again): PortAudio's client on it is dead for good,
    // so no stream of this process reaches a JACK server again, and PortAudio cannot be ended
    // either (its end asserts on the dead client), so from then on it stays started.
    static bool JackServerGone(int driver);
    // PortAudio stays started for the rest of the program: a stream that could not be stopped
    // may have left its JACK client dead (a server that hung drops it), and ending PortAudio
    // then would fail on it.
    static void KeepStarted();

private:
    bool ok_ = false;
};
