// Loads a firmware file (".fwz", laid out in FirmwareWire.h) into an amplifier, over the LAN or
// over a serial port, once the program has released its own link to it.
//
//     FirmwareLoader loader;                       // one per firmware window, released with it
//     loader.SetFrameStart(0xF0);
//     connect(&loader, &FirmwareLoader::FwLoadProgress, window, &Window::FwLoader_FwLoadProgress);
//     int r = loader.LoadOverLan(path, "192.168.1.20");        // or LoadOverSerial(path, "COM3", 115200)
//
// A load call returns when loading has ended: 0 when the amplifier took the firmware, else the
// status 1..9 (FirmwareWire::Status); -1 when the loader is already loading or was destroyed
// during the call. The file is checked (size, model, checksum) before anything is sent, and the
// amplifier checks it again before it erases its flash. 9 means that everything was sent and
// written but the finish was not answered: the update may have been taken.
//
// FwLoadProgress(status, text, percent) arrives on the caller's thread during the call:
// - status 0 while loading, at least every 100 ms, with a short text that starts with a space
//   (so "Status:" & text reads "Status: Sending firmware...") and the percent done, 0..100;
// - once at the end of a failed load, with the status 1..8, the message of that status
//   (StatusText) and percent 0.
// The transfer runs on a thread of the loader's own while the call runs a local event loop, as
// a wait on the device link does (LinkWait): windows repaint and timers fire, while the user's
// input is dropped by the program's presenter (which shows the busy pointer), or held back until
// the call returns when none is installed. Destroying the loader during a load (its window
// closed from a timer, the program shutting down) cancels the load; the call then returns -1
// and touches nothing of the destroyed loader. From inside its own event handler, release a
// loader with deleteLater. When the program quits during a load, the load is given up.
#pragma once

#include "platform/FirmwareWire.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QThread;

class FirmwareLoader : public QObject {
    Q_OBJECT
public:
    explicit FirmwareLoader(QObject* parent = nullptr);
    ~FirmwareLoader() override;

    // The start byte of every frame the loader sends and accepts.
    void SetFrameStart(uint8_t start) { frameStart_ = start; }
    // The model code the amplifier is known to be (0: not known, as for one that announced
    // itself from its loader). A container built for another model is refused before anything
    // is sent; the model the amplifier's hello reports is compared as well, before the header
    // that would hand a running amplifier over to its loader.
    void SetExpectedModel(int model) { expectedModel_ = model; }
    // The container's header when path holds a whole, sound container.
    static bool ReadContainerHeader(const QString& path, FirmwareWire::Header& header);

    // ipAddress: the amplifier's IPv4 address as text; the loader connects to its device port
    // (DeviceLink::TcpPort, platform/DevicePort.h), which its loader takes over from the
    // running firmware.
    int LoadOverLan(const QString& path, const QString& ipAddress);
    // portName: "COM" and the port number, mapped to a device as SerialTransport maps it.
    int LoadOverSerial(const QString& path, const QString& portName, int baud);

    // The message of a failure status, as the progress event carries it: status 5 reads
    // "Can't connect host " and the address for a LAN load (lanHost given), else
    // "Can't connect device". Empty for 0 and unknown values.
    static QString StatusText(int status, const QString& lanHost = {});

    class Link;    // the link one load runs over (inside the loader only)

signals:
    void FwLoadProgress(int status, const QString& text, int percent);

private:
    struct Job;
    using LinkFactory = std::function<std::unique_ptr<Link>()>;

    int Load(const QString& path, const QString& lanHost, LinkFactory makeLink);
    void Report(int status, const QString& text, int percent);

    uint8_t frameStart_ = FirmwareWire::FrameStart;
    int expectedModel_ = 0;
    std::shared_ptr<Job> job_;             // the load under way
    std::unique_ptr<QThread> thread_;      // where loads run, for the loader's life
    QObject* transfers_ = nullptr;         // lives in thread_; receives the loads
};
