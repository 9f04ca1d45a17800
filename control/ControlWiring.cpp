#include "control/ControlWiring.h"

#include "control/app/EqualizerBridgeSetup.h"
#include "control/app/frmSplash.h"
#include "control/device/ModRxTx.h"
#include "platform/widgets/ControlLook.h"

namespace ControlWiring {

std::unique_ptr<frmSplash> StartControlProgram(const Options& options)
{
    ControlLook::ApplyProgramLook();
    if (options.tcp || options.serial)
        ModRxTx::SetLinks(options.tcp, options.serial);
    EqualizerBridgeSetup::UseObjects(options.announceListener, nullptr);
    auto splash = std::make_unique<frmSplash>();
    splash->FormLoad(options.appFolder);
    splash->show();
    return splash;
}

} // namespace ControlWiring
