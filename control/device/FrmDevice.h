// The small window of one listed device inside the main window: its front panel, name,
// address, unique ID, on-line and standby state, the edit frame and calibration cover, and
// its actions. It draws what ModDevice's device-window procedures tell it; the rules are there.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

class ClickLabel;
class QLabel;
class QMdiArea;
class QMdiSubWindow;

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
    void ShowEditMark(int16_t mark);
    void ShowEdited(bool edited);
    void ShowCalibration(bool shown);

    // Gives every device window its host in the main window's client area (the MDI area) and
    // installs the device module's drawing and the change-address window.
    static void InstallHost(QMdiArea* area);
    static FrmDevice* WindowOf(int16_t slot);
    // The main window's tool bar, enabled and disabled with the device windows.
    static void SetToolbarEnabler(std::function<void(bool enabled)> enabler);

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
    QMdiSubWindow* Frame() const;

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
};
