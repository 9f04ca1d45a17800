// The window gallery's table: one entry per window (or control) and state, run from top to
// bottom on one running control program (GalleryScene: the real start-up in a temporary
// application folder, with two LAN amplifiers, one USB amplifier and an off-line device).
// Custom controls on their own have a table of the same shape in ControlEntries.cpp, run after
// this one.
//
// To add a window, add one entry where the program is in the state the window needs:
//
//     {"FrmSettings-locked", [](GalleryScene& s) {
//          ... bring the program there with clicks (s.Click, s.Named, s.ByTip, s.Button) ...
//          return s.InModal([&] { s.Click(s.Named(s.Main(), "ImageSettings")); },
//                           [](QWidget& window) { return GalleryScene::Picture(window); });
//      }},
//
// The name is the picture's file name, <Class>-<state>.png. The set-up returns the picture:
// GalleryScene::Picture of a window or control already open, InModal for a window a click opens
// modally (what the set-up leaves open is cancelled), WithPopup for a pop-up menu over its
// window. An entry may rely on what the entries above it did (the search lists the amplifiers,
// "Connect all" connects them), and should leave the program as it found it otherwise. A set-up
// that finds the program other than it expects throws GalleryError; the gallery reports it,
// goes on and fails at the end.
#include "GalleryEntries.h"
#include "GalleryScene.h"

#include "amp/DeviceStatusReply.h"
#include "tools/emulator/Amplifier.h"

#include "control/app/FrmVersion.h"
#include "control/app/OptionLists.h"
#include "control/monitoring/FrmAmpMonitor.h"
#include "control/monitoring/FrmExportLogFile.h"
#include "control/monitoring/FrmMonitoringPlot.h"
#include "control/monitoring/ModAmpMonitor.h"
#include "control/monitoring/ModMonitoring.h"
#include "control/monitoring/UCAmpMonitoring.h"
#include "control/monitoring/UCPlotMonitoring.h"
#include "control/monitoring/UCSelectCurve.h"
#include "control/app/MDIFrmMain.h"
#include "control/app/frmSplash.h"
#include "control/channel_window/FrmQTA8.h"
#include "control/channel_window/PeqEditor.h"
#include "control/plots/UCPlot.h"
#include "control/strip/FrmSysCheck.h"
#include "control/strip/UCBtnPage.h"
#include "control/device/FrmDevice.h"
#include "control/device/FrmSearch.h"
#include "control/app/FlagScope.h"
#include "control/device/ModDevice.h"
#include "control/params/ChannelWindow.h"
#include "control/device/ModSearch.h"
#include "control/device/ModVar.h"
#include "control/device/UCAddressBoxes.h"
#include "control/device/UCConnectionMode.h"
#include "control/fir/FrmFir.h"
#include "control/fir/FrmWarningExt.h"
#include "control/app/ModAnnounce.h"
#include "control/groups/FrmResetGroup.h"
#include "control/settings/FrmSettings.h"
#include "control/settings/ModSettings.h"
#include "control/settings/PasswordPrompts.h"
#include "control/app/ModInterproc.h"
#include "equalizer/app/FrmWarning.h"
#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/app/PageSelection.h"
#include "platform/AppPaths.h"
#include "platform/widgets/ClickArea.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/UCButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMdiArea>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <functional>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

using S = GalleryScene;

QImage Shot(QWidget& window) { return GalleryScene::Picture(window); }

// Opens a window with a click and takes its picture as it opens.
QImage OpenedBy(GalleryScene& s, QWidget& control)
{
    return s.InModal([&] { S::Click(control); }, Shot);
}

QWidget& Toolbar(GalleryScene& s, const char* name) { return S::Named(s.Main(), QLatin1String(name)); }

// The four boxes of an address entry get the address, typed.
void TypeAddress(UCAddressBoxes& boxes, const QString& address, int first = 0)
{
    const QStringList octets = address.split(QLatin1Char('.'));
    for (int i = 0; i < 4 && i < octets.size(); ++i)
        S::Type(*boxes.Box(first + i), octets[i]);
}

// Waits until the condition holds, letting the program run; false after the time.
bool WaitFor(const std::function<bool()>& condition, int ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        S::Settle(20);
    }
    return true;
}

void ExpectOnline(const QString& address, bool online)
{
    const int16_t slot = S::SlotAt(address);
    if (slot == 0 || (ModVar::DeviceConn[size_t(slot)].OnLine != 0) != online)
        throw GalleryError(address.toStdString() + (online ? " is not on-line" : " is not off-line"));
}

// The search: USB and the LAN range of the two LAN amplifiers; the picture while it searches.
// It lists what it found.
QImage Searching(GalleryScene& s)
{
    const QImage picture = s.InModal([&] { S::Click(Toolbar(s, "ImgSearchDev")); }, [&](QWidget& modal) {
        auto& window = dynamic_cast<FrmSearch&>(modal);
        // The upper end first: a lower last octet above the upper one would be held to it.
        S::Type(*window.Range()->Box(7), s.RangeLast().section(QLatin1Char('.'), 3));
        TypeAddress(*window.Range(), s.RangeFirst());
        QImage shot;
        const auto progress = QObject::connect(&window.Session(), &ModSearch::SearchSession::Progress, &window, [&] {
            if (shot.isNull())
                shot = Shot(window);
        });
        S::Click(S::Button(window, QStringLiteral("OK")));
        const bool ended = WaitFor([&] { return !window.isVisible(); });
        QObject::disconnect(progress);
        if (!ended)
            throw GalleryError("the search does not end");
        if (shot.isNull())
            throw GalleryError("the search showed no progress");
        return shot;
    });
    for (const QString& address : {s.LanA().address, s.LanB().address, s.Usb().address})
        if (S::SlotAt(address) == 0)
            throw GalleryError("the search did not list " + address.toStdString());
    return picture;
}

QImage DeviceWindow(GalleryScene& s, const QString& address) { return Shot(s.DeviceWindow(address)); }

// A control on its own, in a plain window as wide as it wants.
QImage Control(QWidget* control)
{
    QWidget holder;
    auto* layout = new QVBoxLayout(&holder);
    layout->addWidget(control);
    holder.show();
    S::Settle(20);
    return Shot(*control);
}

} // namespace

std::unique_ptr<FrmWizTunora> EqualizerWindow;     // goes with the last of its entries

// The auto-equalizer's main window for the first LAN amplifier's output 2 (channel 9), loaded
// in this process from the snapshot the control program writes for its launch (the bridge is
// not connected: both ends would run on this one thread).

FrmWizTunora& Equalizer(GalleryScene& s)
{
    std::unique_ptr<FrmWizTunora>& window = EqualizerWindow;
    if (window)
        return *window;
    const int16_t slot = S::SlotAt(s.LanA().address);
    ModVar::ParamImages[size_t(slot)][1636 + 1] = 1;      // the output runs a FIR: every stage shows
    if (!ModInterproc::WriteAeqSnapshot(slot, 9))
        throw GalleryError("the snapshot was not written");
    const QString root = AppPaths::AppFolder();
    QFile::copy(QStringLiteral(QTA_SOURCE_DIR "/equalizer/app/TavoLanguagesAeq.ini"),
                root + QStringLiteral("/TavoLanguagesAeq.ini"));
    ModMain::SetAppRoot(root);
    QString why;
    if (!ModMain::ReadAeqSnapshot(&why))
        throw GalleryError("the snapshot was not read: " + why.toStdString());
    window = std::make_unique<FrmWizTunora>();
    if (!window->Form_Load(&why))
        throw GalleryError("the window did not load: " + why.toStdString());
    window->show();
    return *window;
}

namespace {

// The equalizer's window on a page, at a size (pixels).
QImage EqualizerPage(GalleryScene& s, int page, QSize size)
{
    FrmWizTunora& window = Equalizer(s);
    window.resize(size);
    S::Settle();
    if (PageSelection::CurrentPage != page) {
        auto& button = dynamic_cast<UCButton&>(S::Named(window, QStringLiteral("UCBtnSelPage(%1)").arg(page)));
        S::Click(*button.Overlay());
    }
    S::Settle();
    if (PageSelection::CurrentPage != page)
        throw GalleryError("the page button did not select its page");
    return Shot(window);
}

// A log of the first LAN amplifier in the Log folder: two sessions of 40 minutes, an hour apart,
// with varying power, current, mains, temperatures, a standby spell and a protection pulse.
void WriteAmplifierLogs(const GalleryScene::Amp& amp)
{
    const QString folder = AppPaths::Resolve(QStringLiteral("\\Log"));
    QDir().mkpath(folder);
    auto put16 = [](char* at, int v) { at[0] = char(v >> 8), at[1] = char(v); };
    for (int session = 0; session < 2; ++session) {
        const int records = 5000;
        QByteArray log(16 + ((records + 59) / 60) * 15360, '\0');
        log[0] = 2;
        log[1] = char(amp.model);
        log.replace(2, 6, QByteArray::fromHex(amp.uniqueId.toLatin1()));
        for (int r = 0; r < records; ++r) {
            char* rec = log.data() + 16 + 256 * r;
            const int second = r * 480 / 1000;
            put16(rec, 2025);
            rec[2] = 6, rec[3] = 12, rec[4] = char(9 + 2 * session + second / 3600), rec[5] = char(second / 60 % 60),
            rec[6] = char(second % 60), rec[7] = char(r % 60);
            for (int p = 0; p < 4; ++p) {
                char* slot = rec + 24 + 48 * p;
                const uint32_t t = uint32_t(480 * r + 120 * p);
                slot[0] = char(t >> 24), slot[1] = char(t >> 16), slot[2] = char(t >> 8), slot[3] = char(t);
                const double phase = (r + session * 900) / 400.0;
                for (int c = 0; c < 4; ++c)
                    slot[4 + c] = char(38 + c * 4 + int(8 * std::sin(phase + c)));
                if (r > 3000 && r < 3010 && p == 1)
                    slot[5] = char(0x80);
                for (int c = 0; c < 4; ++c)
                    put16(slot + 8 + 2 * c, int(2000 + 1500 * std::sin(phase * 3 + c)));
                put16(slot + 8 + 16, int(300 + 200 * std::sin(phase)));
                put16(slot + 8 + 18, int(5000 + 3000 * std::sin(phase)));
                if (p == 0)
                    put16(slot + 8 + 28, 226 + r % 4), put16(slot + 8 + 30, 227 + r % 3);
                slot[47] = char(r > 1500 && r < 2000 ? 1 : 0);
            }
        }
        QFile f(QStringLiteral("%1/%2_%3_2025061%4_090000.log").arg(folder, OptionLists::ModelName(amp.model), amp.uniqueId).arg(session));
        if (!f.open(QIODevice::WriteOnly) || f.write(log) != log.size())
            throw GalleryError("the amplifier's log was not written");
    }
}

FrmAmpMonitor& MonitorWindow(GalleryScene& s)
{
    if (!FrmAmpMonitor::Instance()) {
        S::Click(Toolbar(s, "ImageBtnMonitoring"));
        S::Settle();
    }
    if (!FrmAmpMonitor::Instance())
        throw GalleryError("the monitoring button opened no monitoring window");
    return *FrmAmpMonitor::Instance();
}

// The viewer opened by "View" in the monitoring window, with some traces shown; with a pop-up
// menu open over it when inside() opened one.
QImage Viewer(GalleryScene& s, const std::function<void(UCPlotMonitoring&)>& inside)
{
    FrmAmpMonitor& monitor = MonitorWindow(s);
    return s.InModal([&] { ModAmpMonitor::ViewClick(); }, [&](QWidget& modal) {
        auto* viewer = dynamic_cast<FrmMonitoringPlot*>(&modal);
        if (!viewer)
            throw GalleryError("View opened no log viewer");
        viewer->resize(1236, 640);
        S::Settle();
        inside(*viewer->PlotMon());
        S::Settle();
        (void)monitor;
        if (QWidget* popup = QApplication::activePopupWidget()) {
            const QImage picture = S::PictureWithPopup(modal, *popup);
            popup->close();
            return picture;
        }
        return Shot(modal);
    });
}

} // namespace

// The open channel window on a page, chosen on its page selector.
QImage ChannelWindowPage(int page)
{
    S::Settle();
    FrmQTA8* window = FrmQTA8::Instance();
    if (!window)
        throw GalleryError("the channel window is not open");
    if (ModDevice::EditorPage[size_t(ModDevice::EditorDevice)] != page) {
        UCBtnPage& selector = *window->PageButtons();
        const QPoint at = [&] {
            for (int y = 0; y < selector.height(); y += 2)
                for (int x = 0; x < selector.width(); x += 2)
                    if (selector.PageAt(QPointF(x, y)) == page)
                        return QPoint(x, y);
            throw GalleryError("the page has no button");
        }();
        QTest::mouseClick(&selector, Qt::LeftButton, {}, at);
        S::Settle();
    }
    if (ModDevice::EditorPage[size_t(ModDevice::EditorDevice)] != page)
        throw GalleryError("the page selector did not show its page");
    return Shot(*window);
}

namespace {

// The settings window of the amplifier at address, on a page (its button clicked as the user
// does); prepare runs once the window is open.
QImage SettingsWindowPage(GalleryScene& s, const QString& address, int page, const std::function<void()>& prepare = {})
{
    const int16_t slot = S::SlotAt(address);
    return s.InModal([&] { ModSettings::ShowSettings(slot); }, [&](QWidget& modal) {
        auto& window = dynamic_cast<FrmSettings&>(modal);
        if (prepare)
            prepare();
        if (page != SettingsPage::Label && page != SettingsPage::ExtPot)
            S::Click(*window.PageButton(page)->Overlay());
        S::Settle();
        if (ModSettings::Editor.S().currentPage != page)
            throw GalleryError("the settings window did not show its page");
        return Shot(window);
    });
}

const std::vector<GalleryEntry> Entries = {
    // Start-up: the splash, then the main window with the (empty) restored session.
    {"frmSplash-loading", [](S& s) { s.Prepare(); return Shot(s.Splash()); }},
    {"MDIFrmMain-empty", [](S& s) { s.Start(); return Shot(s.Main()); }},
    {"MDIFrmMain-unit-menu", [](S& s) { return s.WithPopup(s.Main(), [&] { S::Click(Toolbar(s, "ImageBtnUnit")); }); }},

    // The search finds the three amplifiers and lists them; the stored range shows next time.
    {"FrmSearch-searching", Searching},
    {"FrmSearch-range", [](S& s) { return OpenedBy(s, Toolbar(s, "ImgSearchDev")); }},
    {"FrmSearch-usb-only", [](S& s) {
         return s.InModal([&] { S::Click(Toolbar(s, "ImgSearchDev")); }, [](QWidget& window) {
             S::Click(S::Button(window, QStringLiteral("TCP/IP")));
             return Shot(window);
         });
     }},
    {"MDIFrmMain-three-devices", [](S& s) { return Shot(s.Main()); }},

    // Adding by hand: the off-line device, at an address where nothing answers.
    {"FrmAddDevice-tcp", [](S& s) { return OpenedBy(s, Toolbar(s, "ImageAdd")); }},
    {"FrmAddDevice-usb", [](S& s) {
         return s.InModal([&] { S::Click(Toolbar(s, "ImageAdd")); }, [](QWidget& window) {
             S::Click(S::Button(window, QStringLiteral("USB")));
             return Shot(window);
         });
     }},
    {"FrmAddDevice-model-list", [](S& s) {
         return s.InModal([&] { S::Click(Toolbar(s, "ImageAdd")); },
                          [&](QWidget& window) { return s.WithPopup(window, [&] { S::Click(S::ByTip(window, "Device Type")); }); });
     }},
    {"FrmAddDevice-typed", [](S& s) {
         const QImage picture = s.InModal([&] { S::Click(Toolbar(s, "ImageAdd")); }, [&](QWidget& window) {
             TypeAddress(*window.findChild<UCAddressBoxes*>(), s.OfflineAddress());
             const QImage shot = Shot(window);
             S::Click(S::Button(window, QStringLiteral("OK")));
             return shot;
         });
         if (S::SlotAt(s.OfflineAddress()) == 0)
             throw GalleryError("the add window did not list the device");
         return picture;
     }},
    {"MDIFrmMain-four-devices", [](S& s) { return Shot(s.Main()); }},

    // Connecting every listed device: three come on-line, the fourth does not answer.
    {"FrmConnect-all", [](S& s) {
         const QImage picture = s.InModal([&] { S::Click(Toolbar(s, "ImageConnect")); }, [](QWidget& window) {
             const QImage shot = Shot(window);
             S::Click(S::Button(window, QStringLiteral("OK")));
             return shot;
         });
         for (const QString& address : {s.LanA().address, s.LanB().address, s.Usb().address})
             ExpectOnline(address, true);
         return picture;
     }},
    {"MDIFrmMain-connected", [](S& s) { return Shot(s.Main()); }},

    // Monitoring: the window with the first amplifier logging, its log in the viewer, the export.
    {"FrmAmpMonitor-logging", [](S& s) {
         FrmAmpMonitor& window = MonitorWindow(s);
         // The amplifier shown plays programme on its two outputs.
         Emulator::Amplifier& shown = *s.Usb().amp;
         for (int o = 0; o < 2; ++o)
             shown.SetStatus(4 + DeviceStatusReply::OutputAfterProcess(o), uint8_t(44 - 6 * o));
         S::Click(*S::Named(window, QStringLiteral("UCBtnEnAll")).findChild<ClickArea*>());
         const QImage picture = [&] {
             S::Settle(1500);
             return Shot(window);
         }();
         for (int o = 0; o < 2; ++o)
             shown.SetStatus(4 + DeviceStatusReply::OutputAfterProcess(o), 0);
         for (auto& state : ModMonitoring::MonitoringState)
             state.Enabled = 0;
         S::Settle(300);
         // The short logs of this picture would stand beside the viewer's own.
         QDir log(AppPaths::Resolve(QStringLiteral("\\Log")));
         for (const QString& name : log.entryList({QStringLiteral("*.log")}, QDir::Files))
             log.remove(name);
         return picture;
     }},
    {"FrmMonitoringPlot-device-logs", [](S& s) {
         WriteAmplifierLogs(s.LanA());
         ModMonitoring::MonitorDevice = S::SlotAt(s.LanA().address);
         return Viewer(s, [](UCPlotMonitoring& plot) {
             for (int k : {2, 3})
                 plot.PlotModel().CheckTrace(k, true);
             plot.PlotModel().CheckStandby(true);
             plot.PlotModel().CheckProtection(1, true);
             plot.setInitTraces();
             plot.RedrawPlot();
             plot.PicMouseMove(0, plot.PicRect().width() * 0.6f, 100);
         });
     }},
    {"FrmMonitoringPlot-zoomed", [](S& s) {
         return Viewer(s, [](UCPlotMonitoring& plot) {
             S::Click(*plot.ToolImage(UCPlotMonitoring::BtnZoomXIn));
             plot.Press(UCPlotMonitoring::BtnZoomAreaX);
             // A time range being dragged out, with its caption in the tool bar.
             const float w = float(plot.PicRect().width());
             plot.PicMouseDown(1, w * 0.3f, 120);
             plot.PicMouseMove(1, w * 0.55f, 200);
         });
     }},
    {"FrmMonitoringPlot-time-menu", [](S& s) {
         return Viewer(s, [&](UCPlotMonitoring& plot) {
             plot.Press(UCPlotMonitoring::BtnTime);
             S::Settle();
         });
     }},
    {"FrmMonitoringPlot-smallest", [](S& s) {
         return Viewer(s, [](UCPlotMonitoring& plot) {
             plot.window()->resize(200, 200);   // held at its minimum size
             S::Settle();
             plot.PicMouseMove(0, plot.PicRect().width() * 0.5f, 100);
         });
     }},
    {"FrmMonitoringPlot-no-log", [](S& s) {
         ModMonitoring::MonitorDevice = S::SlotAt(s.LanB().address);
         s.Boxes().answers = {Dialogs::Yes};
         return Viewer(s, [](UCPlotMonitoring&) {});
     }},
    {"FrmAmpMonitor-two-channels", [](S& s) {
         FrmAmpMonitor& window = MonitorWindow(s);
         const int16_t slot = S::SlotAt(s.Usb().address);
         window.List()->SelectItem(slot);
         ModAmpMonitor::ChangedSelection(slot);
         ModAmpMonitor::PrintMonitoring(slot);
         S::Settle();
         const QImage picture = Shot(window);
         window.close();
         S::Settle();
         return picture;
     }},
    {"FrmExportLogFile-chosen", [](S& s) {
         return s.InModal([&] { S::Click(Toolbar(s, "ImageButton8")); }, [&](QWidget& modal) {
             auto* window = dynamic_cast<FrmExportLogFile*>(&modal);
             if (!window)
                 throw GalleryError("the export button opened no export window");
             const QString folder = AppPaths::Resolve(QStringLiteral("\\Log"));
             const QStringList logs = QDir(folder).entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name);
             if (logs.isEmpty())
                 throw GalleryError("no log to export");
             s.Boxes().files = {Dialogs::FileChoice{folder + QLatin1Char('/') + logs[0], logs[0]}};
             window->BrowserClick();
             S::Settle();
             return Shot(modal);
         });
     }},

    // Device windows.
    {"FrmDevice-online", [](S& s) { return DeviceWindow(s, s.LanA().address); }},
    {"FrmDevice-no-display", [](S& s) { return DeviceWindow(s, s.LanB().address); }},
    {"FrmDevice-usb", [](S& s) { return DeviceWindow(s, s.Usb().address); }},
    {"FrmDevice-offline", [](S& s) { return DeviceWindow(s, s.OfflineAddress()); }},
    {"FrmDevice-standby", [](S& s) {
         FrmDevice& window = s.DeviceWindow(s.LanA().address);
         S::Click(S::Named(window, "ImgStandBy"));
         S::Settle();
         const QImage picture = Shot(window);
         S::Click(S::Named(window, "ImgStandBy"));
         return picture;
     }},
    {"FrmDevice-calibration", [](S& s) {
         // What the main tick shows while the amplifier reports calibration mode.
         const int16_t slot = S::SlotAt(s.LanA().address);
         ModDevice::RefreshDeviceWindowState(slot, -1);
         const QImage picture = DeviceWindow(s, s.LanA().address);
         ModDevice::RefreshDeviceWindowState(slot, 0);
         return picture;
     }},
    {"FrmDevice-editing", [](S& s) {
         FrmDevice& window = s.DeviceWindow(s.LanA().address);
         S::Click(S::Named(window, "ImageEditDev"));
         S::Settle();
         return Shot(window);
     }},
    {"FrmDevice-edited", [](S& s) {
         // The editor moved on to another device: a red frame stays on this one.
         S::Click(S::Named(s.DeviceWindow(s.LanB().address), "ImageEditDev"));
         S::Settle();
         return DeviceWindow(s, s.LanA().address);
     }},

    // The channel window, opened above for the second LAN amplifier (two channels), on each
    // page; then for the first (four channels). It is wider than the main window as that opens
    // (1,280 pixels): the user widens the main window on this screen to see it whole, and it
    // stays so for the entries that follow.
    {"FrmQTA8-2ch-routing", [](S& s) {
         S::Settle();
         auto* area = s.Main().findChild<QMdiArea*>();
         if (!area || !FrmQTA8::Instance())
             throw GalleryError("the channel window is not open");
         const QRect sub = FrmQTA8::Instance()->parentWidget()->geometry();
         const QSize lacking(std::max(0, sub.right() + 1 - area->viewport()->width()),
                             std::max(0, sub.bottom() + 1 - area->viewport()->height()));
         s.Main().resize(s.Main().size() + lacking);
         S::Settle(100);
         return ChannelWindowPage(17);
     }},
    {"FrmQTA8-2ch-level", [](S&) { return ChannelWindowPage(16); }},
    {"FrmQTA8-2ch-input", [](S&) { return ChannelWindowPage(1); }},
    {"FrmQTA8-2ch-output", [](S&) { return ChannelWindowPage(8); }},
    {"FrmQTA8-4ch-routing", [](S& s) {
         S::Click(S::Named(s.DeviceWindow(s.LanA().address), "ImageEditDev"));
         return ChannelWindowPage(17);
     }},
    {"FrmQTA8-4ch-level", [](S&) { return ChannelWindowPage(16); }},
    {"FrmQTA8-4ch-level-metering", [](S&) {
         // Readings as the main tick hands them over: inputs louder, outputs 3 and 4 limiting.
         // The tick rests meanwhile, so the emulator's silence does not overwrite them.
         const FlagScope hold(ModDevice::DeviceBusy);
         const int16_t d = ModDevice::EditorDevice;
         static constexpr int Levels[8] = {12, 3, -10, -40, 0, 9, 12, -20};
         for (int k = 0; k < 8; ++k) {
             const int ch = k < 4 ? k : 8 + k - 4;
             ChannelWindow::Invoke(ChannelWindow::Ctl::UCMeterLevel, ch, ChannelWindow::Method::GestVuMeterLev,
                                   {d, ch, Levels[k], Levels[k] >= 12 ? 1 : 0, k >= 6 ? 1 : 0});
         }
         ChannelWindow::Invoke(ChannelWindow::Ctl::UCMeterLevel, 11, ChannelWindow::Method::NoLoadInfoMeter, {true});
         const QImage shot = ChannelWindowPage(16);
         ChannelWindow::Invoke(ChannelWindow::Ctl::UCMeterLevel, 11, ChannelWindow::Method::NoLoadInfoMeter, {false});
         return shot;
     }},
    {"FrmQTA8-4ch-output", [](S&) { return ChannelWindowPage(11); }},
    {"FrmQTA8-4ch-input", [](S&) { return ChannelWindowPage(0); }},
    {"FrmQTA8-4ch-peq", [](S&) {
         // Input A equalized as a user would: three bands switched on and shaped (one through the
         // type menu), the band cursors shown on the plot. The tick rests meanwhile.
         const FlagScope hold(ModDevice::DeviceBusy);
         ChannelWindowPage(0);
         const int16_t d = ModDevice::EditorDevice;
         auto on = [d](int band) {
             if (ModVar::ParamImages[size_t(d)][size_t(517 + 8 * band)] & 0x80)
                 PeqEditor::BandSwitchClicked(band);
         };
         on(1);
         PeqEditor::FreqEntered(1, QStringLiteral("120"));
         PeqEditor::GainEntered(1, QStringLiteral("6"));
         PeqEditor::QEntered(1, QStringLiteral("2"));
         on(4);
         PeqEditor::FreqEntered(4, QStringLiteral("800"));
         PeqEditor::GainEntered(4, QStringLiteral("-4.5"));
         on(9);
         PeqEditor::TypeMenu(9);
         PeqEditor::PEQItemSelected(2);   // Hi-Shelving 2nd order
         PeqEditor::FreqEntered(9, QStringLiteral("6000"));
         PeqEditor::GainEntered(9, QStringLiteral("3"));
         UCPlot* plot = FrmQTA8::Instance()->Plot();
         if (plot->Cursors().CursorsShown == 0)
             QTest::mouseClick(plot, Qt::LeftButton, {}, plot->ItemRect(UCPlot::Item::CursorSwitch).center());
         return ChannelWindowPage(0);
     }},
    {"FrmSysCheck-measured", [](S& s) {
         // The main tick rests, so that no status exchange is running when the check's turn comes.
         const FlagScope hold(ModDevice::DeviceBusy);
         return s.InModal([] { FrmSysCheck window(ModDevice::EditorDevice, FrmQTA8::Instance()); window.exec(); },
                          [](QWidget& modal) {
                              auto& window = dynamic_cast<FrmSysCheck&>(modal);
                              S::Click(*window.OutputButton(1)->Overlay());
                              window.StartClicked();
                              for (int k = 0; k < 10 && window.Check().Running(); ++k)
                                  window.TimerCheck_Timer();
                              if (window.ResultText(1).isEmpty())
                                  throw GalleryError("the load check gave no result");
                              return Shot(window);
                          });
     }},

    // Connect windows of one device, and the change-address window.
    {"FrmConnect-tcp", [](S& s) { return OpenedBy(s, S::Named(s.DeviceWindow(s.OfflineAddress()), "LabelStatus")); }},
    {"FrmConnect-usb", [](S& s) {
         FrmDevice& window = s.DeviceWindow(s.Usb().address);
         s.Boxes().answers = {Dialogs::Yes};   // "Disconnect Device: ... are you sure?"
         S::Click(S::Named(window, "LabelStatus"));
         ExpectOnline(s.Usb().address, false);
         const QImage picture = s.InModal([&] { S::Click(S::Named(window, "LabelStatus")); }, [](QWidget& modal) {
             const QImage shot = Shot(modal);
             S::Click(S::Button(modal, QStringLiteral("OK")));
             return shot;
         });
         ExpectOnline(s.Usb().address, true);
         return picture;
     }},
    {"FrmChangeIP-tcp", [](S& s) { return OpenedBy(s, S::Named(s.DeviceWindow(s.OfflineAddress()), "LabelIP")); }},
    {"FrmChangeIP-usb", [](S& s) {
         return s.InModal([&] { S::Click(S::Named(s.DeviceWindow(s.OfflineAddress()), "LabelIP")); }, [](QWidget& window) {
             S::Click(S::Button(window, QStringLiteral("USB")));
             return Shot(window);
         });
     }},

    // The About window, as the channel window opens it for its device.
    {"FrmVersion-online", [](S& s) {
         const Kept editor(ModDevice::EditorDevice, S::SlotAt(s.LanA().address));
         FrmVersion window(&s.Main());
         window.show();
         S::Settle();
         return Shot(window);
     }},
    {"FrmVersion-offline", [](S& s) {
         const Kept editor(ModDevice::EditorDevice, S::SlotAt(s.OfflineAddress()));
         FrmVersion window(&s.Main());
         window.show();
         S::Settle();
         return Shot(window);
     }},

    // The FIR windows as the channel window opens them, and the XOVER-FIR question.
    {"FormExternalFIRPhase-stored", [](S& s) {
         FrmFir window(S::SlotAt(s.LanA().address), 2, &s.Main());
         window.show();
         S::Settle();
         return Shot(window);
     }},
    {"FormExternalFIRPhase-unwrapped", [](S& s) {
         FrmFir window(S::SlotAt(s.LanA().address), 2, &s.Main());
         window.show();
         window.OptionGraph_Click(1);
         window.ComboModePhase_Click(1);
         window.ComboZoomY_Click(0);
         S::Settle();
         return Shot(window);
     }},
    {"FormExternalFIRPhaseOut-lowpass", [](S& s) {
         FrmFir window(S::SlotAt(s.LanA().address), 9, &s.Main());
         window.show();
         window.ImgFirType_Click(0);
         S::Settle();
         return Shot(window);
     }},
    {"FormExternalFIRPhaseOut-bandpass-groupdelay", [](S& s) {
         FrmFir window(S::SlotAt(s.LanA().address), 9, &s.Main());
         window.show();
         window.ImgFirType_Click(2);
         window.OptionGraph_Click(2);
         S::Settle();
         return Shot(window);
     }},
    {"FrmWarningExt", [](S& s) {
         FrmWarningExt window(&s.Main());
         window.show();
         S::Settle();
         return Shot(window);
     }},

    // The settings window and the password, program lock and firmware windows, as the channel
    // window opens them for its device.
    {"FrmSettings-label", [](S& s) { return SettingsWindowPage(s, s.LanA().address, SettingsPage::Label); }},
    {"FrmSettings-lan", [](S& s) { return SettingsWindowPage(s, s.LanA().address, SettingsPage::Lan); }},
    {"FrmSettings-lan-usb", [](S& s) { return SettingsWindowPage(s, s.Usb().address, SettingsPage::Lan); }},
    {"FrmSettings-group-reset", [](S& s) { return SettingsWindowPage(s, s.LanA().address, SettingsPage::GroupReset); }},
    {"FrmSettings-recall-mode", [](S& s) { return SettingsWindowPage(s, s.LanA().address, SettingsPage::RecallMode); }},
    {"FrmSettings-amp-gain", [](S& s) {
         return SettingsWindowPage(s, s.LanA().address, SettingsPage::AmpGain, [] { ModSettings::Editor.LabelAmpGain_Click(1); });
     }},
    {"FrmSettings-user", [](S& s) {
         const int16_t slot = S::SlotAt(s.LanA().address);
         ModVar::DeviceStates[size_t(slot)].AdminLoggedIn = 1;
         const QImage shot = SettingsWindowPage(s, s.LanA().address, SettingsPage::User, [] {
             ModSettings::Editor.LabelLockMode_Click(2);
             ModSettings::Editor.Timer1_Timer();
         });
         ModVar::DeviceStates[size_t(slot)].AdminLoggedIn = 0;
         return shot;
     }},
    {"FrmSettings-admin", [](S& s) { return SettingsWindowPage(s, s.LanA().address, SettingsPage::Admin); }},
    {"FrmSettings-amp-boost", [](S& s) { return SettingsWindowPage(s, s.LanA().address, SettingsPage::AmpBoost); }},
    {"FrmSettings-bridge-mode", [](S& s) {
         DeviceConnRecord& conn = ModVar::DeviceConn[size_t(S::SlotAt(s.LanA().address))];
         const uint8_t model = uint8_t(conn.Model);
         conn.Model = 37;                       // a model with output pairs
         const QImage shot = SettingsWindowPage(s, s.LanA().address, SettingsPage::BridgeMode,
                                                [] { ModSettings::Editor.LabelBridgeEn_Click(1); });
         conn.Model = model;
         return shot;
     }},
    {"FrmSettings-ext-pot", [](S& s) {
         // Its button is never shown: the page as its CANCEL fills it.
         return SettingsWindowPage(s, s.LanA().address, SettingsPage::ExtPot, [] {
             ModSettings::Editor.InitExtPot();
             ModSettings::Editor.LabelPotEn_Click(0);
             ModSettings::Editor.SelectPage(SettingsPage::ExtPot);
         });
     }},
    {"FrmResetGroup-input-b", [](S& s) {
         const int16_t slot = S::SlotAt(s.LanA().address);
         ModVar::InfoByte(slot, InfoField::GroupGain, 1) = 140;
         FrmResetGroup window(slot, 1, &s.Main());
         window.show();
         S::Settle();
         const QImage shot = Shot(window);
         ModVar::InfoByte(slot, InfoField::GroupGain, 1) = 131;
         return shot;
     }},
    {"FrmPwd-admin-login", [](S& s) {
         const int16_t slot = S::SlotAt(s.LanA().address);
         return s.InModal([&] { ModSettings::ShowPasswordPrompt(slot, PasswordPrompts::AdminLogin, 6000, 4000); }, Shot);
     }},
    {"FrmPwdProgram", [](S& s) {
         const int16_t slot = S::SlotAt(s.LanA().address);
         return s.InModal([&] { ModSettings::ProgramPasswordPrompt(slot); }, Shot);
     }},
    {"FrmExportProgram-no-password", [](S& s) {
         const int16_t slot = S::SlotAt(s.LanA().address);
         return s.InModal([&] { ModSettings::ShowProgramLocks(slot); }, Shot);
     }},
    {"FrmExportProgram-locked-view", [](S& s) {
         const int16_t slot = S::SlotAt(s.LanA().address);
         auto& param = ModVar::ParamImages[size_t(slot)];
         const auto kept = param;
         for (int i = 0; i < 6; ++i)
             param[size_t(1719 + i)] = uint8_t("qwerty"[i]);
         param[1726] = 0x05;
         const QImage shot = s.InModal([&] { ModSettings::ShowProgramLocks(slot); }, Shot);
         param = kept;
         return shot;
     }},
    {"FwUpdateDemo-lan", [](S& s) {
         const int16_t slot = S::SlotAt(s.LanA().address);
         return s.InModal([&] { ModSettings::ShowFirmwareUpdate(slot); }, Shot);
     }},
    {"FrmBootloader", [](S& s) {
         const Kept ip(ModAnnounce::LoaderDeviceIp, QStringLiteral("192.168.1.77"));
         const Kept uid(ModAnnounce::LoaderDeviceUid, QStringLiteral("001A60112233"));
         return s.InModal([&] { ModSettings::ShowBootloader(); }, Shot);
     }},

    // Controls on their own.
    {"UCConnectionMode-tcp", [](S&) {
         auto* control = new UCConnectionMode;
         control->Choose(1);
         return Control(control);
     }},
    {"UCAddressBoxes-range", [](S&) {
         auto* control = new UCAddressBoxes(8);
         const char* const texts[8] = {"192", "168", "0", "2", "192", "168", "0", "254"};
         for (int i = 0; i < 8; ++i)
             control->SetText(i, QLatin1String(texts[i]));
         return Control(control);
     }},

    // The auto-equalizer's main window, each page at two sizes, and its warning.
    {"FrmWizTunora-info", [](S& s) { return EqualizerPage(s, 0, QSize(1400, 860)); }},
    {"FrmWizTunora-ir", [](S& s) { return EqualizerPage(s, 1, QSize(1400, 860)); }},
    {"FrmWizTunora-aeq", [](S& s) { return EqualizerPage(s, 2, QSize(1400, 860)); }},
    {"FrmWizTunora-listen", [](S& s) { return EqualizerPage(s, 3, QSize(1400, 860)); }},
    {"FrmWizTunora-listen-large", [](S& s) { return EqualizerPage(s, 3, QSize(1920, 1080)); }},
    {"FrmWizTunora-ir-large", [](S& s) { return EqualizerPage(s, 1, QSize(1920, 1080)); }},
    {"FrmWizTunora-aeq-large-device", [](S& s) {
         EqualizerPage(s, 2, QSize(1920, 1080));
         S::Click(*Equalizer(s).PanelImage(2, 0));
         S::Settle();
         return Shot(Equalizer(s));
     }},
    {"FrmWizTunora-info-large", [](S& s) { return EqualizerPage(s, 0, QSize(1920, 1080)); }},
    {"FrmWarning-crossover-fir", [](S& s) {
         QImage picture;
         {
             FrmWarning window(&Equalizer(s));
             window.show();
             S::Settle();
             picture = Shot(window);
         }
         EqualizerWindow.reset();
         return picture;
     }},

    // The main window at its narrowest tool-bar layout.
    {"MDIFrmMain-narrow", [](S& s) {
         const QSize size = s.Main().size();
         s.Main().resize(1000, 600);
         S::Settle();
         const QImage picture = Shot(s.Main());
         s.Main().resize(size);
         return picture;
     }},
};

} // namespace

const std::vector<GalleryEntry>& GalleryEntries()
{
    static const std::vector<GalleryEntry> all = [] {
        std::vector<GalleryEntry> entries = Entries;
        entries.insert(entries.end(), ProgramEntries().begin(), ProgramEntries().end());
        entries.insert(entries.end(), SpeakerEntries().begin(), SpeakerEntries().end());
        entries.insert(entries.end(), GroupEntries().begin(), GroupEntries().end());
        entries.insert(entries.end(), CalibrationEntries().begin(), CalibrationEntries().end());
        entries.insert(entries.end(), ChannelWindowEntries().begin(), ChannelWindowEntries().end());
        entries.insert(entries.end(), ControlEntries().begin(), ControlEntries().end());
        entries.insert(entries.end(), PlotEntries().begin(), PlotEntries().end());
        entries.insert(entries.end(), StripEntries().begin(), StripEntries().end());
        entries.insert(entries.end(), ListenEntries().begin(), ListenEntries().end());
        entries.insert(entries.end(), MeasureEntries().begin(), MeasureEntries().end());
        entries.insert(entries.end(), DesignEntries().begin(), DesignEntries().end());
        entries.insert(entries.end(), CalibrationViewEntries().begin(), CalibrationViewEntries().end());
        entries.insert(entries.end(), SessionEntries().begin(), SessionEntries().end());
        return entries;
    }();
    return all;
}
