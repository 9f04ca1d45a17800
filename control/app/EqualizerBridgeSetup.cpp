/*
 * Holds the announce listener and the bridge server, each made on first request, and stores the
 * steps that start and stop them. The steps ask Listener and Server for the object when they run,
 * so they also work after a Release, with newly made ones.
 */
#include "control/app/EqualizerBridgeSetup.h"

#include "platform/ModuleState.h"

#include "control/app/ModInterproc.h"
#include "control/app/ModShutdown.h"
#include "platform/AnnounceListener.h"
#include "platform/BridgeServer.h"

#include <memory>

namespace EqualizerBridgeSetup {

namespace {
std::unique_ptr<AnnounceListener> TheListener;
std::unique_ptr<BridgeServer> TheServer;
} // namespace

AnnounceListener& Listener()
{
    if (!TheListener)
        TheListener = std::make_unique<AnnounceListener>();
    return *TheListener;
}

BridgeServer& Server()
{
    if (!TheServer)
        TheServer = std::make_unique<BridgeServer>();
    return *TheServer;
}

void Install(ModStartup::StartupSteps& steps, AnnounceSink onAnnounce)
{
    steps.initBridgeServer = [] { return int32_t(ModInterproc::InitBridge(&Server())); };
    steps.startAnnounceListener = [onAnnounce] {
        AnnounceListener& listener = Listener();
        // The step can run again on the same listener; without dropping the earlier connections,
        // an announce would reach onAnnounce once for each run.
        QObject::disconnect(&listener, &AnnounceListener::DeviceAnnounce, nullptr, nullptr);
        QObject::connect(&listener, &AnnounceListener::DeviceAnnounce, &listener,
                         [onAnnounce](const QString& ip, const QByteArray& packet, int flag) {
                             if (onAnnounce)
                                 onAnnounce(ip, packet, flag);
                         });
        listener.StartListening();    // its result is not looked at: the program runs without discovery
    };
    ModShutdown::Steps.stopAnnounceListener = [] { Listener().StopListening(); };
    ModInterproc::InstallTickServices();
}

void Release()
{
    // Looks at the pointers, as Listener() and Server() would make an object only to destroy it.
    if (TheListener)
        TheListener->StopListening();
    TheListener.reset();
    if (TheServer)
        TheServer->Close();
    TheServer.reset();
}

void Reset()
{
    Release();
}

} // namespace EqualizerBridgeSetup

QTA_MODULE_RESET(EqualizerBridgeSetup);
