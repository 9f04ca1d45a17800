/*
 * Sets the program's look, hands over any substitute links and listener, and only then makes,
 * loads and shows the first window, which the caller owns.
 */
#include "control/ControlWiring.h"

#include "control/app/EqualizerBridgeSetup.h"
#include "control/app/frmSplash.h"
#include "control/device/ModRxTx.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/Pictures.h"

#include <QApplication>

namespace ControlWiring {

std::unique_ptr<frmSplash> StartControlProgram(const Options& options)
{
    ControlLook::ApplyProgramLook();
    // Every window of the program shows its icon, one opened without an owner too.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setWindowIcon(Pictures::ProgramIcon());
    // One substitute link is enough for the call, so the other may go along as nullptr.
    if (options.tcp || options.serial)
        ModRxTx::SetLinks(options.tcp, options.serial);
    EqualizerBridgeSetup::UseObjects(options.announceListener, nullptr);
    auto splash = std::make_unique<frmSplash>();
    splash->FormLoad(options.appFolder);
    splash->show();
    return splash;
}

} // namespace ControlWiring
