// The main window's outside objects of LAN discovery and of the equalizer bridge: the announce
// listener and the bridge server, made once for the run (or handed in by the start-up wiring).
// The main window's load starts the bridge server for 33 clients (its port kept in
// ModInterproc::BridgePort) and, near its end, the listener, whose announces go to
// ModAnnounce::UDP_DeviceAnnounce; the shutdown stops the listener.
#pragma once

#include <cstdint>

class AnnounceListener;
class BridgeServer;

namespace EqualizerBridgeSetup {

// The objects the program uses from here on; nullptr makes (or keeps) the program's own. A
// server that cannot be had is a server that does not start: UseObjects(listener, nullptr,
// false) leaves the program without one.
void UseObjects(AnnounceListener* listener, BridgeServer* server, bool ownServer = true);

AnnounceListener& Listener();
// The bridge server, or nullptr when the program has none.
BridgeServer* Server();

// The bridge server started and bound to the equalizer module: its port, 0 when it did not start.
int32_t InitBridgeServer();
void StartAnnounceListener();
void StopAnnounceListener();

// Stops and releases both objects (the end of the run, a reset).
void Release();
void Reset();

} // namespace EqualizerBridgeSetup
