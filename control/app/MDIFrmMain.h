// The control program's main window: the tool bar across its top, the client area in which the
// device windows sit on their grid (and the other child windows), the shared pop-up menus, the
// 100 ms main tick and the orderly shutdown. Its load runs the start-up of ModStartup. It is the
// logic's view of the main window (MainWindow::View), registered while it exists.
#pragma once

#include "control/app/MainWindowView.h"
#include "control/app/ModMainMenus.h"
#include "control/app/ModStartup.h"
#include "platform/ViewSlot.h"
#include <QMainWindow>
#include <QTimer>
#include <array>
#include <memory>

class ClickLabel;
class QLabel;
class QMdiArea;
class DeviceWindows;
class SettingsWindows;
class CalibrationWindows;
class SpeakerWindowsHost;

class MDIFrmMain : public QMainWindow, public MainWindow::View {
    Q_OBJECT
public:
    explicit MDIFrmMain(QWidget* parent = nullptr);
    ~MDIFrmMain() override;

    static MDIFrmMain* Instance();

    // The load: every start-up step (ModStartup::MDIFormLoad).
    ModStartup::LoadResult MDIFormLoad();
    QMdiArea* ClientArea() const { return area_; }
    QWidget* Toolbar() const { return toolbar_; }

    // Pops a shared menu up at a global position and forwards the pick to its owner.
    static void PopupMenu(ModMainMenus::Menu menu, const PopupMenuItems& items, QPoint globalPos);

    void TimerVuMeter_Timer();
    void TimerMonitoring_Timer();
    QTimer& MonitoringTimer() { return timerMonitoring_; }

    // False while the user keeps the window open; tests read it.
    bool Closing() const { return closing_; }

    // MainWindow::View
    void ShowOutputUnit(int16_t code) override;
    void ShowGuiUpdating(bool shown) override;
    void ShowWaitNotice(const QString& text) override;
    void SetToolbarEnabled(bool enabled) override;
    void ShowMonitoringButton(int picture) override;
    void SetBusyPointer(bool busy) override;
    void StartMainTick() override;
    void StartMonitoringTick() override;
    void StopTicks() override;
    void ShowAddDevice() override;
    void ShowSearch() override;
    void ShowConnect() override;
    void ShowChangeAddress() override;
    void ShowMeterWindow() override;
    void ShowAutoswitchEditor(int16_t device) override;
    void ShowFirmwareUpdate(int16_t device) override;
    void ShowMonitorWindow() override;
    void ShowMonitoringPlot() override;
    void ShowExportLog() override;
    bool ShowChannelWindow() override;
    void ShowXoverModeWarning() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Minimized windows whose bars the device windows would cover are put just above them.
    void KeepMinimizedBarsInReach();
    void BuildToolbar();
    ClickLabel* Button(QWidget* frame, int icon, const QString& tip, double left, double top, double w, double h);
    void ApplyToolbarLayout();
    // The owner of a modal window opened on another window's behalf: the window in front, or this
    // one when none is (so the window sits over the program and is never left without an owner).
    QWidget* ModalOwner();

    QWidget* toolbar_ = nullptr;
    QMdiArea* area_ = nullptr;
    QWidget* frame4_ = nullptr;
    QWidget* frame6_ = nullptr;
    QWidget* frameBellorAeq_ = nullptr;
    QLabel* labelGuiUpdating_ = nullptr;
    QLabel* waitNotice_ = nullptr;
    ClickLabel* imageBtnUnit_ = nullptr;
    std::array<ClickLabel*, 3> labelOutUnit_{};
    ClickLabel* monitoringButton_ = nullptr;
    QTimer timerVuMeter_;
    QTimer timerMonitoring_;
    bool closing_ = false;
    bool inClose_ = false;     // inside closeEvent (the exit question, the shutdown)
    std::unique_ptr<DeviceWindows> deviceWindows_;
    std::unique_ptr<SettingsWindows> settingsWindows_;     // the settings and firmware windows
    std::unique_ptr<CalibrationWindows> calibrationWindows_;   // amplifier calibration and verification
    std::unique_ptr<SpeakerWindowsHost> speakerWindows_;   // the speaker library and preset windows
    // Last, so that it is dropped first: no call reaches a half-destroyed window.
    ViewRegistration<MainWindow::View> registration_{MainWindow::Window, this};
};
