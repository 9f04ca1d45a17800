/*
 * Brings the program up step by step and stops at the first step that fails, handing back either a
 * running window or the reason there is none. Start checks the command line and the folder before
 * it writes any shared state, then reads the snapshot, loads the window and connects the bridge;
 * each later failure undoes what the earlier steps set up. Run wraps this in the Qt application,
 * installs the dialog and wait providers and turns the result into an exit code.
 */
#include "equalizer/EqorraStartup.h"

#include "equalizer/app/BridgeLink.h"
#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/app/WindowLifecycle.h"
#include "platform/Dialogs.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/ProgramEnd.h"
#include "platform/widgets/QtDialogs.h"
#include "platform/widgets/QtLinkWait.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

namespace EqorraStartup {

// These members are defined here, where FrmWizTunora and TerminationWatch are complete types; the
// header only declares them, and unique_ptr needs the full type to delete its object.
Started::Started() = default;
Started::Started(std::unique_ptr<FrmWizTunora> w, QString reason) : window(std::move(w)), why(std::move(reason)) {}
Started::Started(Started&&) noexcept = default;
Started& Started::operator=(Started&&) noexcept = default;
Started::~Started() = default;

namespace {

const QString Title = QStringLiteral("AEQ");

Started End(const QString& why, bool tell)
{
    // Failures the user should see get a message box; the others only travel in the result, and
    // Run prints them to the error output.
    if (tell)
        Dialogs::MsgBox(why, Dialogs::Exclamation, Title);
    return Started(nullptr, why);
}

} // namespace

Started Start(const QStringList& words, const QString& programFolder)
{
    ControlLook::ApplyProgramLook();
    const auto line = ModMain::ParseCommandLine(words);
    if (!line)
        return End(QStringLiteral("Eqorra is started by the control program with two words: the device index and the "
                                  "bridge port."),
                   false);
    const auto root = ModMain::RootFromProgramFolder(QDir::fromNativeSeparators(programFolder));
    if (!root)
        return End(QStringLiteral("Eqorra must lie in the \"Bin\" folder of the application folder (it lies in %1).")
                       .arg(QDir::toNativeSeparators(programFolder)),
                   false);
    // the command line's values stand until the snapshot replaces them
    ModMain::TakeCommandLine(*line);
    ModMain::SetAppRoot(*root);

    QString why;
    if (!ModMain::ReadAeqSnapshot(&why)) {
        // what is left of it is of no use to anyone and holds the amplifier's blocks
        ModMain::RemoveSnapshotFiles();
        return End(QStringLiteral("The auto-equalizer cannot start.\r\n%1").arg(why), true);
    }

    auto window = std::make_unique<FrmWizTunora>();
    // The window is loaded before it is shown, so on failure the user sees only the message. The
    // bridge client and the lifecycle state are global and have to be cleared by hand; the window
    // goes with the local pointer.
    if (!window->Form_Load(&why)) {
        BridgeLink::ReleaseClient();
        WindowLifecycle::Reset();
        return End(QStringLiteral("The auto-equalizer cannot start.\r\n%1").arg(why), true);
    }
    window->show();
    if (!window->ConnectToServer(ModMain::BridgePort)) {
        // nothing was changed yet: the window goes without its close (which saves the workspace)
        BridgeLink::ReleaseClient();
        WindowLifecycle::Reset();
        // The window is already on screen at this point, so it is destroyed before the message box
        // opens.
        window.reset();
        return End(QStringLiteral("The auto-equalizer cannot reach the control program (port %1). Start it again from "
                                  "the control program's channel window.")
                       .arg(ModMain::BridgePort),
                   true);
    }
    Started started(std::move(window), QString());
    // Set up only once the bridge stands. The first action waits until no bridge request is
    // running and then closes the window; the second saves for the end of the session.
    started.termination =
        std::make_unique<ProgramEnd::TerminationWatch>([] { BridgeLink::CloseWhenIdle(); }, [] { WindowLifecycle::SaveForSessionEnd(); });
    return started;
}

int Run(int argc, char** argv)
{
    // The application object must exist before any widget and outlive them all; being the first
    // local, it is destroyed last.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Eqorra"));
    Dialogs::QtDialogs dialogs;
    Dialogs::SetProvider(&dialogs);
    LinkWait::QtPresenter bridgeWait;       // busy pointer and held-back input while a request waits
    LinkWait::SetPresenter(&bridgeWait);
    Started started = Start(QApplication::arguments().mid(1), QCoreApplication::applicationDirPath());
    // Stays 1 when no window came up.
    int result = 1;
    if (started.window) {
        // Queued, so the exit runs from the event loop after the window code that raised Ended has
        // returned.
        QObject::connect(started.window.get(), &FrmWizTunora::Ended, &app, [] { QCoreApplication::exit(0); },
                         Qt::QueuedConnection);
        result = app.exec();
        // The window is destroyed while the dialog provider and the wait presenter are still
        // installed.
        started.window.reset();
    } else {
        std::fprintf(stderr, "Eqorra: %s\n", qPrintable(started.why));
    }
    // Both pointers refer to locals of this function and must be cleared before those go out of
    // scope.
    LinkWait::SetPresenter(nullptr);
    Dialogs::SetProvider(nullptr);
    return result;
}

} // namespace EqorraStartup
