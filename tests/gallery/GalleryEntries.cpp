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

#include "control/app/FrmVersion.h"
#include "control/app/MDIFrmMain.h"
#include "control/app/frmSplash.h"
#include "control/device/FrmDevice.h"
#include "control/device/FrmSearch.h"
#include "control/device/ModDevice.h"
#include "control/device/ModSearch.h"
#include "control/device/ModVar.h"
#include "control/device/UCAddressBoxes.h"
#include "control/device/UCConnectionMode.h"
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
#include <QElapsedTimer>
#include <QLineEdit>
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

// The auto-equalizer's main window for the first LAN amplifier's output 2 (channel 9), loaded
// in this process from the snapshot the control program writes for its launch (the bridge is
// not connected: both ends would run on this one thread).
std::unique_ptr<FrmWizTunora> EqualizerWindow;     // goes with the last of its entries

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
         ModDevice::EditorDevice = S::SlotAt(s.LanA().address);
         FrmVersion window(&s.Main());
         window.show();
         S::Settle();
         return Shot(window);
     }},
    {"FrmVersion-offline", [](S& s) {
         ModDevice::EditorDevice = S::SlotAt(s.OfflineAddress());
         FrmVersion window(&s.Main());
         window.show();
         S::Settle();
         return Shot(window);
     }},

    // The question before an external FIR replaces an XOVER-FIR output's crossover.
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
         ModAnnounce::LoaderDeviceIp = QStringLiteral("192.168.1.77");
         ModAnnounce::LoaderDeviceUid = QStringLiteral("001A60112233");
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
        entries.insert(entries.end(), ControlEntries().begin(), ControlEntries().end());
        entries.insert(entries.end(), PlotEntries().begin(), PlotEntries().end());
        entries.insert(entries.end(), StripEntries().begin(), StripEntries().end());
        return entries;
    }();
    return all;
}
