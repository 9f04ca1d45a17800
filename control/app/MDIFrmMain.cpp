/*
 * Builds the program's main window and carries out what the logic modules ask of it through
 * MainWindow::View. The constructor makes the tool bar and the client area, then the objects that
 * look after the device, group, settings, calibration and speaker windows. Tool bar clicks go out
 * to module functions, and requests to open a window come back in through the Show... methods. Two
 * single-shot timers drive the main and the monitoring tick; each handler runs its tick and then
 * re-arms its own timer. closeEvent decides whether the program ends, and its closing_ flag is
 * what stops the re-arming.
 */
#include "control/app/MDIFrmMain.h"

#include "control/channel_window/FrmQTA8.h"
#include "control/strip/FrmXoverModeWarning.h"

#include "control/app/ModMainTick.h"
#include "control/groups/FrmEditGroup.h"
#include "control/groups/FrmGroup.h"
#include "control/app/ModMonitoringTick.h"
#include "control/app/ModOutputUnit.h"
#include "control/app/ModPowerButtons.h"
#include "control/app/ModShutdown.h"
#include "control/app/ModToolbar.h"
#include "control/device/FrmAddDevice.h"
#include "control/device/FrmChangeIP.h"
#include "control/device/FrmConnect.h"
#include "control/device/FrmDevice.h"
#include "control/device/FrmSearch.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/device/ModCommon.h"
#include "control/monitoring/FrmAmpMonitor.h"
#include "control/monitoring/FrmExportLogFile.h"
#include "control/monitoring/FrmMonitoringPlot.h"
#include "control/settings/FrmSettings.h"
#include "control/speakers/FrmCalibration.h"
#include "control/speakers/FrmSpeakerPreset.h"
#include "control/settings/ModSettings.h"
#include "control/strip/FrmEditAutoswitch.h"
#include "control/strip/FrmMonitorMeter.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/Pictures.h"
#include "platform/widgets/ProgramEnd.h"
#include "platform/widgets/Twips.h"
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QScopedValueRollback>
#include <QTimer>
#include <QMdiSubWindow>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Set by the constructor and cleared by the destructor, so it is null when no main window exists.
// PopupMenu is static and takes its menu's parent from here.
MDIFrmMain* TheMainWindow = nullptr;

// In twips, like the tool bar coordinates below; Twips turns them into pixels.
constexpr double ToolbarHeight = 615;

// Position and size in twips, relative to the parent widget.
struct FrameSpec {
    double left, top, width, height;
};

// The parent owns the frame, so a caller keeps the pointer only if it has to move or fill the
// frame later.
QWidget* MakeFrame(QWidget* parent, const FrameSpec& shape, const char* name)
{
    auto* frame = new QWidget(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setGeometry(Twips::Rect(shape.left, shape.top, shape.width, shape.height));
    return frame;
}

} // namespace

// The order matters: the tool bar and the client area must exist before BuildToolbar and the
// window helpers use them, and the timers are connected here but started only by StartMainTick and
// StartMonitoringTick.
MDIFrmMain::MDIFrmMain(QWidget* parent) : QMainWindow(parent)
{
    TheMainWindow = this;
    setWindowTitle(QStringLiteral("QTA hRN Zavizi"));
    // Every window inside it and every dialog over it shows the same icon in its title bar.
    setWindowIcon(Pictures::ProgramIcon());
    // The frames that resizeEvent moves do not exist yet. Qt holds the resize event of a hidden
    // window back until it is shown, and by then BuildToolbar has run.
    resize(1280, 800);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolbar_ = new QWidget(central);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setFixedHeight(Twips::ToPixels(ToolbarHeight));
    toolbar_->setAutoFillBackground(true);
    QPalette pal = toolbar_->palette();
    pal.setColor(QPalette::Window, QColor(38, 40, 48));
    toolbar_->setPalette(pal);
    area_ = new QMdiArea(central);
    area_->setBackground(QColor(58, 62, 72));
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A window that closes hands the focus to the one under it, not to the oldest (which
    // would come up over the rest).
    area_->setActivationOrder(QMdiArea::StackingOrder);
    // The area lays a minimized window under the rest whenever another window opens, where the
    // device windows (the client area's grid) cover its bar: it is put back above them.
    connect(area_, &QMdiArea::subWindowActivated, this,
            [this] { QTimer::singleShot(0, this, [this] { KeepMinimizedBarsInReach(); }); });
    layout->addWidget(toolbar_);
    layout->addWidget(area_, 1);
    setCentralWidget(central);
    BuildToolbar();

    // These four helpers are held by unique_ptr members, which C++ destroys before the QMainWindow
    // base deletes the child widgets. They therefore go while the client area is still alive.
    deviceWindows_ = std::make_unique<DeviceWindows>(area_);
    // The group windows and editors in the client area; they go with it.
    new GroupWindows(area_);
    new GroupEditors(area_);
    settingsWindows_ = std::make_unique<SettingsWindows>(this);
    calibrationWindows_ = std::make_unique<CalibrationWindows>(this);
    speakerWindows_ = std::make_unique<SpeakerWindowsHost>(this);

    // Single-shot, so a tick that takes long, or that lets events run, is not entered again by its
    // own timer: the next shot is set only when the handler has finished.
    timerVuMeter_.setSingleShot(true);
    connect(&timerVuMeter_, &QTimer::timeout, this, &MDIFrmMain::TimerVuMeter_Timer);
    timerMonitoring_.setSingleShot(true);
    connect(&timerMonitoring_, &QTimer::timeout, this, &MDIFrmMain::TimerMonitoring_Timer);
    // SIGTERM, SIGINT and SIGHUP close the window, the shutdown run as confirmed; never in the
    // middle of an amplifier's exchange, nor inside the loop of a window still open over it. The
    // desktop session's end saves what the shutdown saves and leaves the program running. The
    // window owns the watch.
    new ProgramEnd::TerminationWatch(
        [this] {
            ModRxTx::WhenIdle(this, [this] {
                ProgramEnd::CloseWindows(*this, [] { return ModRxTx::TransactionActive(); });
            });
        },
        [this] { ModRxTx::WhenIdle(this, [] { ModShutdown::SaveForSessionEnd(); }); }, this);
}

MDIFrmMain::~MDIFrmMain()
{
    // Only the window that is still the registered one clears the pointer; if a second window has
    // been built meanwhile, its entry stays.
    if (TheMainWindow == this)
        TheMainWindow = nullptr;
}

// Null before the first main window is constructed and after the registered one is destroyed.
MDIFrmMain* MDIFrmMain::Instance() { return TheMainWindow; }

ModStartup::LoadResult MDIFrmMain::MDIFormLoad() { return ModStartup::MDIFormLoad(); }

// Makes one clickable picture on a tool bar frame, placed in twips. The caller sets the object
// name and connects the click; the frame owns the button.
ClickLabel* MDIFrmMain::Button(QWidget* frame, int icon, const QString& tip, double left, double top, double w, double h)
{
    auto* button = new ClickLabel(frame);
    button->setGeometry(Twips::Rect(left, top, w, h));
    // The geometry has to be set first, because the picture is made for the button's size in
    // pixels.
    button->setPixmap(Pictures::ToolIcon(Pictures::Icon(icon), button->size()));
    button->setToolTip(tip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Runs once, from the constructor. Only the widgets that change later are kept in members: the
// frames that ApplyToolbarLayout moves, the updating label, the unit button with its labels, and
// the monitoring button. The others are reached through their parent and their object name.
void MDIFrmMain::BuildToolbar()
{
    using Pictures::Icon;
    using namespace ModToolbar;
    QWidget* frame1 = MakeFrame(toolbar_, {0, 0, 1785, 615}, "Frame1");
    QWidget* frame2 = MakeFrame(toolbar_, {1950, 0, 3525, 615}, "Frame2");
    QWidget* frame3 = MakeFrame(toolbar_, {5640, 0, 1245, 615}, "Frame3");
    QWidget* frame7 = MakeFrame(toolbar_, {7110, 30, 1335, 510}, "Frame7");
    // The left position given here is only a starting value, as it is for frame6_ and
    // frameBellorAeq_: ApplyToolbarLayout moves all three to fit the window's width.
    frame4_ = MakeFrame(toolbar_, {8790, 0, 1935, 615}, "Frame4");
    MakeFrame(toolbar_, {11010, 30, 1335, 495}, "Frame5");
    frame6_ = MakeFrame(toolbar_, {17670, 30, 1095, 510}, "Frame6");
    frameBellorAeq_ = MakeFrame(toolbar_, {18900, 90, 2025, 435}, "FrameBellorAEQ");

    // Buttons made here share one handler and are told apart by index, which also ends up in the
    // object name. The click handler captures the index by value because it outlives this
    // function.
    auto imageButton = [this](QWidget* frame, int index, Icon icon, const QString& tip, double left, double top) {
        ClickLabel* b = Button(frame, int(icon), tip, left, top, 465, 450);
        b->setObjectName(QStringLiteral("ImageButton%1").arg(index));
        connect(b, &ClickLabel::clicked, this, [index] { ImageButtonClick(index); });
        return b;
    };
    imageButton(frame1, NewProject, Icon::NewProject, QStringLiteral("New Project"), 90, 60);
    imageButton(frame1, LoadProject, Icon::LoadProject, QStringLiteral("Load Project"), 630, 90);
    imageButton(frame1, SaveProject, Icon::SaveProject, QStringLiteral("Save Project"), 1140, 60);

    ClickLabel* add = Button(frame2, int(Icon::AddDevice), QStringLiteral("Add Device"), 30, 60, 465, 450);
    add->setObjectName(QStringLiteral("ImageAdd"));
    connect(add, &ClickLabel::clicked, this, [] { ImageAddClick(); });
    ClickLabel* search = Button(frame2, int(Icon::SearchDevice), QStringLiteral("Search device(s)"), 570, 60, 465, 450);
    search->setObjectName(QStringLiteral("ImgSearchDev"));
    connect(search, &ClickLabel::clicked, this, [] { ImgSearchDevClick(); });
    ClickLabel* connectAll = Button(frame2, int(Icon::ConnectAll), QStringLiteral("Connect all device(s)"), 1140, 60, 465, 450);
    connectAll->setObjectName(QStringLiteral("ImageConnect"));
    connect(connectAll, &ClickLabel::clicked, this, [] { ImageConnectClick(); });
    ClickLabel* disconnectAll =
        Button(frame2, int(Icon::DisconnectAll), QStringLiteral("Disconnect all device(s)"), 1740, 60, 465, 450);
    disconnectAll->setObjectName(QStringLiteral("ImageDisconnect"));
    connect(disconnectAll, &ClickLabel::clicked, this, [] { ImageDisconnectClick(); });
    ClickLabel* powerOn = Button(frame2, int(Icon::PowerOn), QStringLiteral("Set all device(s) in Power-ON"), 2400, 120, 345, 345);
    powerOn->setObjectName(QStringLiteral("ImagePowerOn"));
    connect(powerOn, &ClickLabel::clicked, this, [] { ModPowerButtons::ImagePowerOnClick(); });
    ClickLabel* standBy = Button(frame2, int(Icon::PowerOff), QStringLiteral("Set all device(s) in Power-OFF"), 2940, 120, 345, 345);
    standBy->setObjectName(QStringLiteral("ImageStandBy"));
    connect(standBy, &ClickLabel::clicked, this, [] { ModPowerButtons::ImageStandByClick(); });

    imageButton(frame3, AddGroup, Icon::AddGroup, QStringLiteral("Add Group"), 120, 60);
    imageButton(frame3, VuMeter, Icon::VuMeter, QStringLiteral("Vu-Meter/Mute"), 660, 60);
    // Beyond the frame's right edge, so not visible; kept with their indexes.
    imageButton(frame3, RecallPreset, Icon::LoadProject, QStringLiteral("Recall preset from Device(s)"), 1350, 0);
    imageButton(frame3, Copy, Icon::SaveProject, QStringLiteral("Copy"), 1920, 0);
    imageButton(frame3, StorePreset, Icon::SaveProject, QStringLiteral("Store current preset to Device(s)"), 2400, 0);

    ClickLabel* monitoring = Button(frame7, int(Icon::Monitoring), QStringLiteral("Monitoring"), 120, 45, 600, 450);
    monitoring->setObjectName(QStringLiteral("ImageBtnMonitoring"));
    connect(monitoring, &ClickLabel::clicked, this, [] { ModMonitoringTick::ImageBtnMonitoringClick(); });
    monitoringButton_ = monitoring;
    imageButton(frame7, ExportLog, Icon::ExportLog, QStringLiteral("Export Log file"), 840, 30);

    labelGuiUpdating_ = new QLabel(QStringLiteral("GUI updating..........."), frame4_);
    labelGuiUpdating_->setGeometry(Twips::Rect(0, 180, 3135, 255));
    labelGuiUpdating_->setStyleSheet(QStringLiteral("color: #FFD040;"));

    imageBtnUnit_ = Button(frame6_, int(Icon::OutputUnit), QStringLiteral("Output Units"), 0, 0, 705, 510);
    imageBtnUnit_->setObjectName(QStringLiteral("ImageBtnUnit"));
    const char* const unitCaptions[3] = {"Vrms", "W @4", "dBu"};
    // The rows overlap by 15 twips: the tops are 15, 165 and 315 and each label is 165 high, so
    // the first ends at 180 where the second has begun at 165.
    for (int i = 0; i < 3; ++i) {
        auto* label = new ClickLabel(QString::fromLatin1(unitCaptions[i]), frame6_);
        label->setGeometry(Twips::Rect(60, 15 + 150 * i, 645, 165));
        label->setToolTip(QStringLiteral("Output Units"));
        label->setStyleSheet(QStringLiteral("font-size: 9px; color: #404040;"));
        label->setCursor(Qt::PointingHandCursor);
        labelOutUnit_[size_t(i)] = label;
    }
    // Opens the unit menu right under the unit button. The menu is prepared first because
    // PopupMenu reads the captions and check marks while it builds the actions. The position is
    // mapped from frame6_ at each click, so it stays right after the frame has been moved by a
    // resize.
    auto popUnitMenu = [this] {
        ModOutputUnit::PrepareUnitMenu();
        PopupMenu(ModMainMenus::Menu::Generic, PopupMenus::GenericMenu,
                  frame6_->mapToGlobal(QPoint(imageBtnUnit_->x(), imageBtnUnit_->y() + imageBtnUnit_->height())));
    };
    connect(imageBtnUnit_, &ClickLabel::clicked, this, popUnitMenu);
    // The labels lie over the unit button and receive the clicks made on them, so they need the
    // same handler or most of the button would seem dead.
    for (ClickLabel* label : labelOutUnit_)
        connect(label, &ClickLabel::clicked, this, popUnitMenu);

    auto* logo = new QLabel(frameBellorAeq_);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setGeometry(Twips::Rect(0, 60, 1695, 255));
    logo->setPixmap(Pictures::Logo(logo->size()));
}

// Converts the window's width to twips, lets ModToolbar work out the three left positions and
// converts those back to pixels. Only the horizontal position changes; the frames keep their own
// top.
void MDIFrmMain::ApplyToolbarLayout()
{
    const auto layout = ModToolbar::LayoutToolbar(Twips::FromPixels(width()));
    frameBellorAeq_->move(Twips::ToPixels(layout.logoLeft), frameBellorAeq_->y());
    frame6_->move(Twips::ToPixels(layout.unitLeft), frame6_->y());
    frame4_->move(Twips::ToPixels(layout.updatingLeft), frame4_->y());
}

void MDIFrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // A minimized window has no useful width to lay the tool bar out by, so the frames stay where
    // they were until it is restored.
    if (!isMinimized())
        ApplyToolbarLayout();
}

// Colours the label of the unit in use and puts the unit's caption in the tool tips of the button
// and the labels.
void MDIFrmMain::ShowOutputUnit(int16_t code)
{
    labelOutUnit_[1]->setText(QStringLiteral("Watt"));
    // Codes 2, 3 and 5 pick the first, second and third label. Code 3, for example, gives {false,
    // true, false} and highlights "Watt"; with any other code no label is highlighted, though the
    // tool tip still names a unit.
    const std::array<bool, 3> chosen = {code == 2, code == 3, code == 5};
    for (size_t i = 0; i < 3; ++i)
        labelOutUnit_[i]->setStyleSheet(
            QStringLiteral("font-size: 9px; color: %1;").arg(chosen[i] ? Twips::Bgr(0x0000FF).name() : Twips::Bgr(0x404040).name()));
    // The caption table starts at FirstUnit, so the clamped code minus FirstUnit is the index.
    // Without the clamp a code outside the range would read past the table.
    const QString tip = ModCommon::OutputUnitCaptions[size_t(ModOutputUnit::ClampUnit(code) - ModOutputUnit::FirstUnit)];
    imageBtnUnit_->setToolTip(tip);
    for (ClickLabel* label : labelOutUnit_)
        label->setToolTip(tip);
}

// Builds a temporary menu from the item list and blocks until the user picks or dismisses it;
// events keep running meanwhile. lastIndex() is itself a valid index, hence the <= in the loop.
void MDIFrmMain::PopupMenu(ModMainMenus::Menu menu, const PopupMenuItems& items, QPoint globalPos)
{
    QMenu popup(TheMainWindow);
    for (int i = 0; i <= items.lastIndex(); ++i) {
        const PopupMenuItem& item = items.items[size_t(i)];
        QAction* action = popup.addAction(item.caption);
        // The item's place in the list travels with the action. Hidden items are added too, so the
        // index that reaches ItemClick does not shift when some are invisible.
        action->setData(i);
        action->setVisible(item.visible);
        action->setEnabled(item.enabled);
        // Only an item that is checked becomes checkable, so the others appear without an empty
        // check box.
        action->setCheckable(item.checked);
        action->setChecked(item.checked);
    }
    // exec returns null when the menu is dismissed, and then nothing is forwarded.
    if (QAction* picked = popup.exec(globalPos))
        ModMainMenus::ItemClick(menu, picked->data().toInt());
}

// The tick itself answers how long to wait for the next one. closing_ is read after the tick, so
// that a close accepted while it ran is not followed by another shot.
void MDIFrmMain::TimerVuMeter_Timer()
{
    const int interval = ModMainTick::TimerVuMeterTimer();
    if (!closing_)
        timerVuMeter_.start(interval);
}

void MDIFrmMain::TimerMonitoring_Timer()
{
    const int interval = ModMonitoringTick::TimerMonitoringTimer();
    if (closing_)
        return;
    // KeepInterval is a marker, not a time: start() without an argument repeats the interval the
    // timer last had, which is at first the one from StartMonitoringTick.
    if (interval == ModMonitoringTick::KeepInterval)
        timerMonitoring_.start();
    else
        timerMonitoring_.start(interval);
}

void MDIFrmMain::ShowGuiUpdating(bool shown) { labelGuiUpdating_->setVisible(shown); }

// The label is created on the first notice and reused after that; an empty text only hides it. It
// is a child of the central widget, not of the client area, so it can lie above the windows there
// and area_->geometry() is already in its coordinates.
void MDIFrmMain::ShowWaitNotice(const QString& text)
{
    if (text.isEmpty()) {
        if (waitNotice_)
            waitNotice_->hide();
        return;
    }
    if (!waitNotice_) {
        waitNotice_ = new QLabel(centralWidget());
        waitNotice_->setObjectName(QStringLiteral("LabelWaitNotice"));
        waitNotice_->setStyleSheet(QStringLiteral("background: #FFFFE0; color: #000000; border: 1px solid #404040; padding: 8px;"));
        waitNotice_->setWordWrap(true);
    }
    waitNotice_->setText(text);
    // Across the top of the client area, over the windows there, as wide as the text needs
    // within the area.
    const QRect area = area_->geometry();
    // With an area 1280 wide, a text of 400 pixels gives a label of 424, while one of 2000 is held
    // to 1264 and wraps. The width is fixed before adjustSize so that the height follows from the
    // wrapped lines.
    waitNotice_->setFixedWidth(std::min(area.width() - 16, waitNotice_->fontMetrics().horizontalAdvance(text) + 24));
    waitNotice_->adjustSize();
    // Centred: a 424 pixel label in a 1280 pixel area starts 428 pixels from the area's left edge.
    waitNotice_->move(area.left() + (area.width() - waitNotice_->width()) / 2, area.top() + 8);
    waitNotice_->raise();
    waitNotice_->show();
    // repaint() draws at once, where update() would wait for an event loop that may not run for a
    // while.
    waitNotice_->repaint();
}

void MDIFrmMain::SetToolbarEnabled(bool enabled) { toolbar_->setEnabled(enabled); }

void MDIFrmMain::ShowMonitoringButton(int picture)
{
    // Every picture number other than ButtonActivePicture sets the last argument, so an unknown
    // number looks like the idle one.
    monitoringButton_->setPixmap(Pictures::ToolIcon(Pictures::Icon::Monitoring, monitoringButton_->size(),
                                                    picture != ModMonitoringTick::ButtonActivePicture));
}

// Qt keeps override cursors on a stack, so each call with true needs one with false.
// MainWindow::BusyPointer pairs them, and nested uses show the normal pointer again only after the
// last has ended.
void MDIFrmMain::SetBusyPointer(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void MDIFrmMain::StartMainTick() { timerVuMeter_.start(ModMainTick::TickIntervalMs); }

void MDIFrmMain::StartMonitoringTick() { timerMonitoring_.start(ModMonitoringTick::FirstIntervalMs); }

// Cancels the shots that are still waiting. A tick already running re-arms its timer when it
// finishes, unless closing_ is set by then.
void MDIFrmMain::StopTicks()
{
    timerVuMeter_.stop();
    timerMonitoring_.stop();
}

void MDIFrmMain::ShowAddDevice()
{
    FrmAddDevice window(this);
    window.exec();
}

void MDIFrmMain::ShowSearch()
{
    FrmSearch window(this);
    // The search window loads while it is constructed; when that fails it is dropped without being
    // shown.
    if (window.Loaded())
        window.exec();
}

void MDIFrmMain::ShowConnect()
{
    FrmConnect window(this);
    window.exec();
}

QWidget* MDIFrmMain::ModalOwner()
{
    QWidget* active = QApplication::activeWindow();
    return active ? active : this;
}

void MDIFrmMain::ShowChangeAddress()
{
    FrmChangeIP window(ModalOwner());
    window.exec();
}

// The meter window is modeless and deletes itself when it closes.
void MDIFrmMain::ShowMeterWindow()
{
    auto* window = new FrmMonitorMeter(this);
    window->show();
}

// The editor works on the channel window's amplifier (ModDevice::EditorDevice), which the caller
// passes as the device.
void MDIFrmMain::ShowAutoswitchEditor(int16_t)
{
    FrmEditAutoswitch window(ModalOwner());
    window.exec();
}

// The firmware update window is the settings subsystem's.
void MDIFrmMain::ShowFirmwareUpdate(int16_t device) { ModSettings::ShowFirmwareUpdate(device); }

void MDIFrmMain::ShowMonitorWindow()
{
    // At most one monitoring window is open: a second request brings the existing one forward.
    if (FrmAmpMonitor* open = FrmAmpMonitor::Instance()) {
        open->raise();
        open->activateWindow();
        return;
    }
    (new FrmAmpMonitor(this))->show();
}

void MDIFrmMain::ShowMonitoringPlot()
{
    FrmMonitoringPlot window(ModalOwner());
    window.exec();
}

void MDIFrmMain::ShowExportLog()
{
    FrmExportLogFile window(this);
    window.exec();
}

void MDIFrmMain::ShowXoverModeWarning()
{
    FrmXoverModeWarning window(this);
    window.exec();
}

// Looks for the topmost device window and moves each minimized window found below it to a place
// just above it. Windows that are not minimized, and minimized ones already above, stay where they
// are.
void MDIFrmMain::KeepMinimizedBarsInReach()
{
    const QList<QMdiSubWindow*> stack = area_->subWindowList(QMdiArea::StackingOrder);   // bottom first
    // Stays -1 when there is no device window, and then the second loop has nothing to do.
    qsizetype topDevice = -1;
    for (qsizetype i = 0; i < stack.size(); ++i)
        if (qobject_cast<FrmDevice*>(stack[i]->widget()))
            topDevice = i;
    // Take a stack, bottom first, of M1, D1, M2, D2, W with D for device and M for minimized
    // windows. topDevice is 3 and above is W; M1 and then M2 go directly under W, which gives D1,
    // D2, M1, M2, W. The list is a snapshot, so the indexes hold while the real order changes.
    QMdiSubWindow* above = topDevice + 1 < stack.size() ? stack[topDevice + 1] : nullptr;
    for (qsizetype i = 0; i < topDevice; ++i) {
        if (!stack[i]->isMinimized())
            continue;
        if (above)
            stack[i]->stackUnder(above);
        else
            stack[i]->raise();
    }
}

// Keeps to one channel window: an open one is raised, otherwise a new one is built and framed in
// the client area. Both ways answer true; the false comes from the view's default.
bool MDIFrmMain::ShowChannelWindow()
{
    if (FrmQTA8* open = FrmQTA8::Instance()) {
        open->Raise();
        return true;
    }
    // The window's construction is its load: it builds itself for the device to open.
    auto* window = new FrmQTA8;
    QMdiSubWindow* sub = area_->addSubWindow(window, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                                                        | Qt::WindowMinimizeButtonHint | Qt::WindowSystemMenuHint);
    // Closing the frame deletes it, and the channel window inside goes with it as its child. The
    // connection below covers the other direction, so that a channel window destroyed by itself
    // leaves no empty frame behind.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(window, &QObject::destroyed, sub, [sub] { sub->close(); });
    // At the area's top left corner, so that its title and its tool bar's left end are in view;
    // the area's scroll bars reach the rest.
    sub->move(0, 0);
    sub->show();
    window->Raise();
    return true;
}

void MDIFrmMain::closeEvent(QCloseEvent* event)
{
    // The exit question and the shutdown keep the event loop running: a close asked meanwhile
    // (the system's end, the close box again) is this one's, which ends the program as confirmed
    // when the system has asked.
    if (inClose_) {
        event->ignore();
        return;
    }
    // Put back to false on each way out, so a user who keeps the window open can ask for another
    // close later.
    const QScopedValueRollback inClose(inClose_, true);
    // Once a close has been confirmed closing_ stays true, and any later close is accepted without
    // asking again. QueryUnload is called only while it is false.
    if (closing_ || ModShutdown::QueryUnload()) {
        // The program ends at once: other windows go without their own closing handlers.
        closing_ = true;
        event->accept();
        QCoreApplication::quit();
        return;
    }
    // The shutdown was declined: the window stays and closing_ is still false, so the tick
    // handlers go on re-arming.
    event->ignore();
}
