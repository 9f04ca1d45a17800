// The firmware update of one amplifier, for the two firmware windows: FwUpdateDemo updates a
// listed amplifier (over the LAN, or over its USB serial port in the service mode) after ending
// its session and releasing the program's link to it; FrmBootloader updates an amplifier that
// announced itself from its loader, over the LAN only. The file is handed to the firmware
// loader, which checks it before anything is erased; progress and results come back through
// the loader's event and are kept here for the window to draw (Changed after each).
#pragma once

#include "platform/FirmwareLoader.h"

#include <QObject>
#include <QString>
#include <memory>

class FirmwareUpdate : public QObject {
    Q_OBJECT
public:
    enum class Target { ListedDevice, Loader };
    static constexpr int Baud = 115200;

    // Form_Load: the loader made and told the frame start, the labels filled.
    explicit FirmwareUpdate(Target target, QObject* parent = nullptr);
    ~FirmwareUpdate() override;

    Target Kind() const { return target_; }
    QString Caption() const;
    // The amplifier shown: "Firmware Version:", "Name:" and "Unique ID:".
    QString VersionText() const { return version_; }
    QString NameText() const { return name_; }
    QString UniqueIdText() const { return uniqueId_; }
    // The chosen file's name ("Search .fwz file" while none is chosen) and the progress display.
    QString FileLabel() const { return fileLabel_; }
    QString StatusText() const { return status_; }
    int Progress() const { return progress_; }
    QString PercentText() const { return percent_; }

    // ImageLoad: the file dialog; a name refused by the file-name check keeps the earlier file.
    void ChooseFirmwareFile();
    // ImageSetDefault: the update; true when it succeeded and the window closes.
    bool Update();

    // The loader's progress event.
    void FwLoader_FwLoadProgress(int status, const QString& text, int percent);
    FirmwareLoader& Loader() { return *loader_; }

    // FwUpdateDemo.FindUpdatePort: the first COM port 1..72 whose identify answers, or 0.
    static int16_t FindUpdatePort(int16_t device);

signals:
    // The status line, the bar or the percent changed: the window repaints them at once, the
    // load is still running.
    void Changed();

private:
    void Idle();
    int LoadListedDevice();
    // After a load whose finish was not answered: offers to read the version again until the
    // amplifier answers; 0 when it runs the file's version.
    int CheckUnconfirmedLoad();

    Target target_;
    std::unique_ptr<FirmwareLoader> loader_;
    QString path_, fileName_;
    QString version_, name_, uniqueId_, ip_;
    QString fileLabel_, status_, percent_;
    int progress_ = 0;
    QString lanHost_;            // the address of the load under way; empty on the serial path
};
