// The small window of one listed device inside the main window: its front panel, name,
// address, unique ID, on-line and standby state, the edit frame and calibration cover, and
// its actions. It draws what ModDevice's device-window procedures tell it; the rules are there.
#pragma once

#include "control/device/ModDevice.h"
#include "platform/ViewSlot.h"
#include "platform/widgets/MdiWindows.h"

#include <QWidget>
#include <cstdint>

class ClickLabel;
class QLabel;
class QMdiArea;

class FrmDevice : public QWidget {
    Q_OBJECT
public:
    FrmDevice(int16_t slot, int32_t handle, QWidget* parent = nullptr);

    int16_t Slot() const { return slot_; }
    int32_t Handle() const { return handle_; }

    void ShowIp(const QString& text);
    void ShowName(const QString& text);
    void ShowUniqueId(const QString& text);
    void ShowOnline(bool online);
    void ShowStandby(uint8_t standby);
    void ShowProgram(const QString& text);
    void ShowEditMark(int16_t mark);
    void ShowEdited(bool edited);
    void ShowCalibration(bool shown);
    void ShowPresence(bool hatched);

    // The window of a slot in the main window's client area, or nullptr.
    static FrmDevice* WindowOf(int16_t slot);

    // The window's load: places its pictures by model and draws the slot. Runs once the
    // window is known by its slot, so every drawing call reaches it.
    void FormLoad();

protected:
    bool event(QEvent* e) override;

private:
    void SelectCurrentDevice();
    void StripPressed(QPoint pos);
    void StripMoved(QPoint pos);
    void StripReleased(QPoint pos);
    void OpenEditorClicked(QWidget* picture);
    void ShowDisplay();

    int16_t slot_;
    int32_t handle_;
    bool dragging_ = false;
    int16_t dragStartPlace_ = 0;
    QPoint dragAnchor_;

    ClickLabel* labelMoveFrm_;
    QLabel* image2_;
    QLabel* image3_;
    QLabel* labelName_;
    ClickLabel* labelStatus_;
    ClickLabel* imageEditDev_;
    ClickLabel* imgWinBtn_;
    ClickLabel* imageDevice_;
    ClickLabel* imageLcd_;
    ClickLabel* imgStandBy_;
    ClickLabel* labelIp_;
    QLabel* labelUid_;
    QWidget* shapeDevEdit_;
    QWidget* frameCalMode_;
    bool lcdShown_ = true;
    uint8_t standby_ = 0;
    QString program_;
};

// Every device window by slot, in the main window's client area (MdiWindows): the device
// module's view of its windows (ModDevice::DeviceWindowHost). The main window owns it; it is
// registered for as long as it exists.
class DeviceWindows : public ModDevice::DeviceWindowHost {
public:
    explicit DeviceWindows(QMdiArea* area);
    ~DeviceWindows() override;
    DeviceWindows(const DeviceWindows&) = delete;
    DeviceWindows& operator=(const DeviceWindows&) = delete;

    FrmDevice* Find(int16_t slot) const;

    int32_t OpenWindow(int16_t slot) override;
    bool HasWindow(int16_t slot) const override;
    void MoveWindow(int16_t slot, ModGriglia::GridPlace twips) override;
    void CloseWindow(int16_t slot) override;
    void ShowIp(int16_t slot, const QString& text) override;
    void ShowName(int16_t slot, const QString& text) override;
    void ShowUniqueId(int16_t slot, const QString& text) override;
    void ShowOnline(int16_t slot, bool online) override;
    void ShowStandby(int16_t slot, uint8_t standby) override;
    void ShowProgram(int16_t slot, const QString& text) override;
    void ShowEditMark(int16_t slot, int16_t mark) override;
    void ShowEdited(int16_t slot, bool edited) override;
    void ShowCalibration(int16_t slot, bool shown) override;
    void SetWindowEnabled(int16_t slot, bool enabled) override;
    void ShowPresence(int16_t slot, bool hatched) override;

private:
    MdiWindows<FrmDevice> windows_;
    ViewRegistration<ModDevice::DeviceWindowHost> registration_{ModDevice::WindowHost, this};
};
