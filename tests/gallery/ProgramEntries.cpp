// The gallery's entries for the programs subsystem's windows, as the channel window's tool bar
// opens them for the first LAN amplifier (model 33, connected by the entries before these).
#include "GalleryEntries.h"
#include "GalleryScene.h"

#include "control/app/MDIFrmMain.h"
#include "control/device/ModVar.h"
#include "control/programs/FrmBackup.h"
#include "control/programs/FrmCopyCh.h"
#include "control/programs/FrmRestore.h"
#include "control/programs/FrmStore.h"
#include "control/programs/FrmProgramsToolbar.h"
#include "control/programs/FrmTest.h"
#include "control/app/ModSplash.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"

#include <QFile>

#include <QPushButton>

namespace {

using S = GalleryScene;

// Looks the slot up by address at each call, so no entry relies on a remembered slot number.
int16_t Device(S& s) { return S::SlotAt(s.LanA().address); }

// Closing comes after the picture and only hides the window, which the caller still owns. A caller
// may therefore go on using it, as the output copy entry does.
template <typename Window>
QImage Shown(Window& window)
{
    window.show();
    S::Settle();
    const QImage picture = S::Picture(window);
    window.close();
    return picture;
}

// An administrator logged in on the device for the time of one picture.
struct AdminLogin {
    // Remembered so that the destructor resets the same slot. The flag ends at 0 whatever it was
    // before.
    int16_t device;
    explicit AdminLogin(int16_t d) : device(d) { ModVar::DeviceStates[size_t(d)].AdminLoggedIn = 1; }
    ~AdminLogin() { ModVar::DeviceStates[size_t(device)].AdminLoggedIn = 0; }
};

const std::vector<GalleryEntry> Entries = {
    {"FrmStore-store", [](S& s) {
         FrmStore window(Device(s), StoreDialog::Mode::Store, &s.Main());
         return Shown(window);
     }},
    {"FrmStore-store-admin", [](S& s) {
         // Declared before the window, so the login is in place when the window is built and lasts
         // until after it is destroyed.
         const AdminLogin admin(Device(s));
         FrmStore window(Device(s), StoreDialog::Mode::Store, &s.Main());
         return Shown(window);
     }},
    {"FrmStore-recall", [](S& s) {
         FrmStore window(Device(s), StoreDialog::Mode::Recall, &s.Main());
         return Shown(window);
     }},
    {"FrmCopyCh-inputs", [](S& s) {
         FrmCopyCh window(Device(s), &s.Main());
         window.logic().SelectSide(0);
         window.logic().SelectSource(0);
         window.logic().ToggleDestination(2);
         S::Click(*window.sideButton(0));
         return Shown(window);
     }},
    {"FrmCopyCh-outputs", [](S& s) {
         FrmCopyCh window(Device(s), &s.Main());
         S::Click(*window.sideButton(1));
         S::Click(*window.blockButton(7));
         const QImage picture = Shown(window);
         // Block 7 is clicked a second time and side 0 chosen again only after the picture, so
         // neither shows in it.
         S::Click(*window.blockButton(7));
         window.logic().SelectSide(0);
         return picture;
     }},
    {"FrmBackup-running", [](S& s) {
         FrmBackup window(Device(s), QString(), &s.Main(), false);
         window.ShowWait();
         // The progress shown is set by hand, 18 out of 52, so the picture comes out the same in
         // each run.
         window.ShowProgress(18, 52);
         return Shown(window);
     }},
    {"FrmRestore-clone", [](S& s) {
         FrmRestore window(Device(s), &s.Main());
         return Shown(window);
     }},
    {"FrmRestore-parts", [](S& s) {
         FrmRestore window(Device(s), &s.Main());
         // A restore runs from a chosen backup file: one of the amplifier's model (its first
         // two bytes say which).
         const QString name = QStringLiteral("Main PA Left Amp.bck");
         const QString path = AppPaths::AppFolder() + QLatin1Char('/') + name;
         QFile file(path);
         if (!file.open(QIODevice::WriteOnly))
             throw GalleryError("cannot write " + path.toStdString());
         // The header is the model index plus 33, written as the machine stores a 16-bit number:
         // index 0 gives 33, which is the bytes 33 and 0 on a little-endian machine.
         const int16_t header = int16_t(ModVar::DeviceConn[size_t(Device(s))].Model + 33);
         file.write(QByteArray(reinterpret_cast<const char*>(&header), 2));
         // Closed here so that both bytes are on disk before the load button is clicked.
         file.close();
         // Assigning replaces any choices still queued, so this file is the first one handed out.
         s.Boxes().files = {Dialogs::FileChoice{path, name}};
         S::Click(*window.loadButton());
         S::Click(*window.optionButton(DeviceRestore::Clone, false));
         S::Click(*window.optionButton(DeviceRestore::SystemData, true));
         S::Click(*window.optionButton(DeviceRestore::Programs, true));
         // The running state and its progress are put on by hand for the picture and the running
         // state is taken off again before the window is destroyed.
         window.ShowRunning(true);
         window.ShowProgress(30, 56);
         const QImage picture = Shown(window);
         window.ShowRunning(false);
         return picture;
     }},
    {"FrmTest", [](S& s) {
         // As the factory-test label opens it in a run started with the factory-test keys.
         const int16_t keys = ModSplash::FactoryTestFlag;
         // Set only around the opening call and put back before the check below, so the throw
         // cannot leave it changed.
         ModSplash::FactoryTestFlag = -1;
         FrmProgramsToolbar::OpenFactoryTest(Device(s), &s.Main());
         ModSplash::FactoryTestFlag = keys;
         // The opening call returns no window, so it is looked up among the main window's
         // children, and it is closed below instead of going out of scope.
         auto* window = s.Main().findChild<FrmTest*>();
         if (!window)
             throw GalleryError("the factory test window did not open");
         S::Settle();
         const QImage picture = S::Picture(*window);
         window->close();
         // Lets the events from closing be handled before the next entry starts.
         S::Settle();
         return picture;
     }},
};

} // namespace

// The table is built during static initialisation, so this must not be called from another file's
// static initialisers.
const std::vector<GalleryEntry>& ProgramEntries() { return Entries; }
