// The control program's side of the auto-equalizer: it launches the equalizer for one channel
// (snapshot file, launch token, program start), serves the bridge (per-client state, request
// checks and dispatch, replies), relays device commands for it and notifies it when its
// amplifier changed. The work a request does on the amplifier lies in ModAEQtoQTA.
//
// Every equalizer keeps its own state: the channel it was launched for, whether it is
// connected, the last message id it sent. EqualizerDevice and EqualizerChannel name the most
// recently connected one, EqualizerConnectedFlag says whether any is connected.
#pragma once

#include "amp/AeqSnapshot.h"
#include "amp/DeviceLink.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class BridgeServer;

namespace ModInterproc {

constexpr int BridgeClientCount = DeviceLink::Slots;   // client id = device slot

inline std::array<int16_t, BridgeClientCount> BridgeClientConnected{};   // 1 while connected
inline std::array<double, BridgeClientCount> BridgeLastMessageId{};
inline std::array<int16_t, BridgeClientCount> ClientChannel{};          // channel of each equalizer
inline QByteArray BridgeReplyBuffer;
inline int16_t EqualizerDevice = 0;
inline int16_t EqualizerChannel = 0;
inline int16_t EqualizerConnectedFlag = 0;
inline int32_t BridgePort = 0;
inline int32_t MainWindowHandle = 0;

// Starts a program detached with an argument list; true when it started. Tests install one
// that records the call instead.
using Launcher = std::function<bool(const QString& program, const QStringList& arguments, const QString& workingFolder)>;
void SetLauncher(Launcher launcher);      // empty: the real one

// Binds the server's events to the handlers below and starts it for 33 clients; the port
// (also kept in BridgePort), 0 when the server could not start. The server stays the caller's.
int InitBridge(BridgeServer* server);
BridgeServer* Server();

// Event handlers (the main window's Server_... events end here).
void Server_ClientConnected(int32_t client);
void Server_ClientDisconnected(int32_t client);
void Server_ClientCommandReceived(int32_t client, double messageId, const QByteArray& bytes);

// Checks and executes one request from a client and replies.
void RequestReplay(int32_t client, const QByteArray& frame);
// Sends bytes to a connected client and reads its answer of replyLength bytes into
// BridgeReplyBuffer: 0 done, 1 not connected, else the bridge's code.
int32_t WriteDataToClient(int32_t client, const QByteArray& bytes, int16_t sendLength, int16_t replyLength);

// Performs the device packet of a relay request as one device transaction (its 0 / -1 in
// result, reply in RxReplyBuffer). False, with nothing sent, for a packet that is not one of the
// auto-equalizer's commands with its own length and channel ranges.
bool RelayBridgeDeviceCommand(int16_t& device, const QByteArray& frame, int16_t& result);
// Sends the notification (device, id, command, 0, 0, bits) and checks the answer's header;
// true also when no equalizer is connected for the device.
bool SendAeqRequest(int16_t device, int16_t id, int16_t command, int16_t value, int16_t bits);

// The device's current records and blocks as the snapshot the equalizer reads.
std::unique_ptr<AeqSnapshot> CaptureAeqSnapshot(int16_t device, int16_t channel, int32_t bridgePort,
                                                int32_t mainWindowHandle);
// Writes the snapshot file of the device and channel (owner-only, replaced whole); false
// when it could not be written.
bool WriteAeqSnapshot(int16_t device, int16_t channel);
// The resynchronisation's step after a device reported changes: when an equalizer is
// connected for the device, rewrites the snapshot for its channel and notifies it with the
// change bits; true when nothing was to be done or the equalizer answered.
bool NotifyDeviceChanged(int16_t device, int16_t changeBits);

// The channel window's equalizer button: snapshot, launch token, program start with the two
// words (device, bridge port). 0 started, -1 not (a message says why).
int16_t LaunchEqualizer(int16_t device, int16_t channel);

// True while an equalizer is connected for the device.
bool EqualizerConnectedFor(int16_t device);

// The control program ends: every connected equalizer is asked to end (bridge command 37) and
// served until it has gone, for at most timeoutMs in all; one that does not answer is dropped.
// The main window says what it waits for meanwhile (EqualizersEndNotice), until the wait ends.
constexpr int EqualizersEndMs = 30000;
inline constexpr char EqualizersEndNotice[] =
    "Waiting for the auto-equalizer to end and put back the channel it measures (at most 30 s)...";
void EndEqualizers(int timeoutMs = EqualizersEndMs);

QString SnapshotPath();
QString EqualizerProgramPath();
QString TokenPath(int16_t device);

// Back to the state of a fresh start (tests).
void ResetBridgeState();

// The bridge state, the launcher and the bound server back to a fresh start.
void Reset();

} // namespace ModInterproc
