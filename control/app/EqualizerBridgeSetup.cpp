#include "control/app/EqualizerBridgeSetup.h"

#include "control/app/ModAnnounce.h"
#include "control/app/ModInterproc.h"
#include "platform/AnnounceListener.h"
#include "platform/BridgeServer.h"
#include "platform/ModuleState.h"

#include <memory>

namespace EqualizerBridgeSetup {

namespace {

std::unique_ptr<AnnounceListener> OwnListener;
std::unique_ptr<BridgeServer> OwnServer;
AnnounceListener* GivenListener = nullptr;
BridgeServer* GivenServer = nullptr;
bool HasServer = true;

} // namespace

void UseObjects(AnnounceListener* listener, BridgeServer* server, bool ownServer)
{
    GivenListener = listener;
    GivenServer = server;
    HasServer = server != nullptr || ownServer;
}

AnnounceListener& Listener()
{
    if (GivenListener)
        return *GivenListener;
    if (!OwnListener)
        OwnListener = std::make_unique<AnnounceListener>();
    return *OwnListener;
}

BridgeServer* Server()
{
    if (GivenServer)
        return GivenServer;
    if (!HasServer)
        return nullptr;
    if (!OwnServer)
        OwnServer = std::make_unique<BridgeServer>();
    return OwnServer.get();
}

int32_t InitBridgeServer() { return int32_t(ModInterproc::InitBridge(Server())); }

void StartAnnounceListener()
{
    AnnounceListener& listener = Listener();
    QObject::disconnect(&listener, &AnnounceListener::DeviceAnnounce, nullptr, nullptr);
    QObject::connect(&listener, &AnnounceListener::DeviceAnnounce, &listener, &ModAnnounce::UDP_DeviceAnnounce);
    listener.StartListening();    // its result is not looked at: the program runs without discovery
}

void StopAnnounceListener() { Listener().StopListening(); }

void Release()
{
    if (OwnListener)
        OwnListener->StopListening();
    OwnListener.reset();
    if (OwnServer)
        OwnServer->Close();
    OwnServer.reset();
}

void Reset()
{
    Release();
    GivenListener = nullptr;
    GivenServer = nullptr;
    HasServer = true;
}

} // namespace EqualizerBridgeSetup

QTA_MODULE_RESET(EqualizerBridgeSetup);
