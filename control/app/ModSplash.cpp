/*
 * Prepares the paths, folders and flags that the rest of the program reads. SplashLoad sets the
 * application folder and then runs CreateWorkingFolders, which resolves its paths and finishes by
 * removing stale temporaries. KeyPress latches the hidden keys into flags that SplashLoad clears,
 * so keys count only after that call. StartupStep belongs to a later stage, when the device list
 * and output unit of the session are in place.
 */
#include "control/app/ModSplash.h"

#include "platform/ModuleState.h"

#include "control/app/MainWindowView.h"
#include "control/app/ModOutputUnit.h"
#include "control/device/ModDevice.h"
#include "control/device/ModGroupMarks.h"
#include "control/device/ModVar.h"
#include "control/groups/ModGroup.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/controls/ButtonLook.h"
#include <QDir>
#include <QFileInfo>

namespace ModSplash {

namespace {

// mkpath also creates missing parent folders; a folder that already exists counts as success.
bool EnsureFolder(const QString& path)
{
    return QFileInfo(path).isDir() || QDir().mkpath(path);
}

// A path in the folder that holds the installed auto-equalizer: found in whatever case it has,
// and never created here (creating it would leave an empty program folder behind).
QString BinPath(const QString& file)
{
    const QDir app(AppPaths::AppFolder());
    QString folder = QStringLiteral("Bin");
    // A match replaces the name with the spelling found on disk. If several spellings exist side
    // by side, the last one listed is used, whereas for the file below the first match is
    // returned.
    for (const QString& entry : app.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (entry.compare(folder, Qt::CaseInsensitive) == 0)
            folder = entry;
    const QDir bin(app.filePath(folder));
    for (const QString& entry : bin.entryList(QDir::Files))
        if (entry.compare(file, Qt::CaseInsensitive) == 0)
            return bin.filePath(entry);
    // Without a match the path is still built from the requested name, so the caller gets a path
    // that may not exist.
    return bin.filePath(file);
}

} // namespace

void SplashLoad(const QString& currentFolder, int dpi, QSize screenPixels, QChar decimalPoint)
{
    // A zero or negative dpi falls back to 96, which also keeps the scale below from dividing by
    // zero.
    ScreenDpi = dpi > 0 ? dpi : 96;
    FactoryKeyOne = FactoryKeyTwo = 0;
    ServiceModeFlag = FactoryTestFlag = 0;
    // The scale is 1.0 at 96 dpi (72 / 96 = 0.75, and 0.75 / 0.75 = 1) and 1.25 at 120 dpi (0.75 /
    // 0.6).
    SplashScale = 0.75 / (72.0 / ScreenDpi);
    DecimalCommaFlag = decimalPoint != QLatin1Char('.') ? 1 : 0;
    // The control program's push buttons grey their caption when disabled.
    ButtonLook::ControlProgramBuild = true;
    UnknownFirmwareText = QStringLiteral("?");
    SoftwareVersionText = QStringLiteral("0.4.2");
    for (auto& level : KnownFirmwareLevel)
        level = {4, 1};
    if (screenPixels.width() < 800 && screenPixels.height() < 600)
        Dialogs::MsgBox(QStringLiteral("Minimum display resolution is 800x600"), Dialogs::OkOnly, QStringLiteral("Warning"));
    AppPaths::SetAppFolder(currentFolder);
    CreateWorkingFolders();
}

bool CreateWorkingFolders()
{
    bool ok = true;
    CalFolder = AppPaths::Resolve(QStringLiteral("\\Cal"));
    // EnsureFolder stands left of the && so that it runs even after an earlier failure: one folder
    // that cannot be made does not stop the others, and ok remembers it.
    ok = EnsureFolder(CalFolder) && ok;
    for (const QString& sub : SessionSubfolders)
        ok = EnsureFolder(AppPaths::Resolve(QStringLiteral("\\Cal\\") + sub)) && ok;
    AeqFolder = AppPaths::Resolve(QStringLiteral("\\AEQ"));
    SnapshotPath = BinPath(QStringLiteral("bin.ini"));
    EqualizerProgramPath = BinPath(QStringLiteral("Eqorra"));
    ok = EnsureFolder(AeqFolder) && ok;
    for (const QString& sub : SessionSubfolders)
        ok = EnsureFolder(AppPaths::Resolve(QStringLiteral("\\AEQ\\") + sub)) && ok;
    for (const QString& sub : AppSubfolders)
        ok = EnsureFolder(AppPaths::Resolve(QStringLiteral("\\") + sub)) && ok;
    // Comes after the assignments above because it reads CalFolder, AeqFolder and SnapshotPath.
    RemoveStaleTemporaries();
    return ok;
}

void RemoveStaleTemporaries()
{
    QStringList folders = {AppPaths::AppFolder(), QFileInfo(SnapshotPath).absolutePath(), CalFolder, AeqFolder};
    for (const QString& sub : SessionSubfolders)
        folders << AppPaths::Resolve(QStringLiteral("\\Cal\\") + sub) << AppPaths::Resolve(QStringLiteral("\\AEQ\\") + sub);
    for (const QString& sub : AppSubfolders)
        folders << AppPaths::Resolve(QStringLiteral("\\") + sub);
    for (const QString& folder : folders)
        AppPaths::RemoveStaleTemporaries(folder);
}

void KeyPress(QChar key)
{
    const QChar k = key.toUpper();
    if (k == QLatin1Char(ServiceKey))
        ServiceModeFlag = -1;
    else if (k == QLatin1Char(FactoryTestKeyOne))
        FactoryKeyOne = 1;
    else if (k == QLatin1Char(FactoryTestKeyTwo))
        FactoryKeyTwo = 1;
    // Each key is latched on its own, so the two may come in either order with other keys between
    // them.
    if (FactoryKeyOne == 1 && FactoryKeyTwo == 1)
        FactoryTestFlag = -1;
}

void StartupStep()
{
    // The used flags are taken before the device windows open and put back right after, so any
    // change made to them by the opening does not last.
    const auto used = ModGroupMarks::HoldUsedFlags();
    for (int16_t d = ModDevice::FirstSlot; d <= ModDevice::LastSlot; ++d)
        if (ModVar::DeviceConn[d].Listed != 0)
            ModDevice::OpenDeviceWindow(d);
    ModGroupMarks::RestoreUsedFlags(used);
    ModGroup::OpenGroupWindows();
    // Runs after the device windows are opened because it rescales only those marked open. It
    // expects a menu index, so code 5 goes in as 3 and is turned back into 5.
    ModOutputUnit::UnitOutAmpItemSelected(int16_t(ModDevice::OutputUnit - 2));
    MainWindow::Window.Call(&MainWindow::View::StartMonitoringTick);
}

void Reset()
{
    CalFolder.clear();
    AeqFolder.clear();
    SnapshotPath.clear();
    EqualizerProgramPath.clear();
    ScreenDpi = 96;
    SplashScale = 1.0;
    DecimalCommaFlag = 0;
    SoftwareVersionText = QStringLiteral("0.4.2");
    UnknownFirmwareText = QStringLiteral("?");
    ServiceModeFlag = FactoryTestFlag = FactoryKeyOne = FactoryKeyTwo = 0;
    KnownFirmwareLevel = {};
}

} // namespace ModSplash

QTA_MODULE_RESET(ModSplash);
