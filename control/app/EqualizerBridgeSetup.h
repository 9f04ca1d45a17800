// The main window's outside objects of LAN discovery and of the equalizer bridge: the announce
// listener and the bridge server, made once for the run. Install puts their steps into the
// start-up (the bridge server for 33 clients, its port kept in ModInterproc::BridgePort; the
// listener started near the end) and the shutdown (the listener stopped), gives the main tick
// its view of the bridge, and routes every announce to onAnnounce (the main window's
// UDP_DeviceAnnounce, which hands it to ModAnnounce::DeviceAnnounce).
#pragma once

#include "control/app/ModStartup.h"

#include <QByteArray>
#include <QString>
#include <functional>

class AnnounceListener;
class BridgeServer;

namespace EqualizerBridgeSetup {

using AnnounceSink = std::function<void(const QString& ipAddress, const QByteArray& packet, int flag)>;

void Install(ModStartup::StartupSteps& steps, AnnounceSink onAnnounce);
AnnounceListener& Listener();
BridgeServer& Server();
// Stops and releases both objects (the end of the run, tests).
void Release();

void Reset();

} // namespace EqualizerBridgeSetup
