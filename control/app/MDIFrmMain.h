// The control program's main window: the tool bar across its top, the client area in which the
// device windows sit on their grid (and the other child windows), the shared pop-up menus, the
// 100 ms main tick and the orderly shutdown. Its load runs the start-up of ModStartup.
#pragma once

#include "control/app/ModMainMenus.h"
#include "control/app/ModStartup.h"
#include <QMainWindow>
#include <QTimer>
#include <array>
#include <functional>

class ClickLabel;
class QLabel;
class QMdiArea;

class MDIFrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIFrmMain(QWidget* parent = nullptr);
    ~MDIFrmMain() override;

    static MDIFrmMain* Instance();

    // The load: every start-up step, with the steps of other subsystems that are installed.
    ModStartup::LoadResult MDIFormLoad();
    QMdiArea* ClientArea() const { return area_; }
    QWidget* Toolbar() const { return toolbar_; }

    // Shows the output unit on the unit labels and tool tips.
    void ShowOutputUnit(int16_t code);
    // Pops a shared menu up at a global position and forwards the pick to its owner.
    static void PopupMenu(ModMainMenus::Menu menu, const PopupMenuItems& items, QPoint globalPos);

    void TimerVuMeter_Timer();
    void TimerMonitoring_Timer();
    // Announces are dropped while a link action holds them off or when they are not 26 bytes.
    void UDP_DeviceAnnounce(const QString& ip, const QByteArray& packet, int flag);

    // Start-up steps of other subsystems, installed before the load runs.
    static ModStartup::StartupSteps& Steps();
    QTimer& MonitoringTimer() { return timerMonitoring_; }

    // False while the user keeps the window open; tests read it.
    bool Closing() const { return closing_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildToolbar();
    ClickLabel* Button(QWidget* frame, int icon, const QString& tip, double left, double top, double w, double h);
    void ApplyToolbarLayout();

    QWidget* toolbar_ = nullptr;
    QMdiArea* area_ = nullptr;
    QWidget* frame4_ = nullptr;
    QWidget* frame6_ = nullptr;
    QWidget* frameBellorAeq_ = nullptr;
    QLabel* labelGuiUpdating_ = nullptr;
    ClickLabel* imageBtnUnit_ = nullptr;
    std::array<ClickLabel*, 3> labelOutUnit_{};
    QTimer timerVuMeter_;
    QTimer timerMonitoring_;
    bool closing_ = false;
};
