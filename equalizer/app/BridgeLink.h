// The auto-equalizer's end of the local bridge: the one bridge client of the run, the
// connection (made once at start-up, checked again before each bridge command), the exchange
// of one request and its reply, the end of the program when the control program drops the
// bridge or ends, and the change notice 35 that the control program sends when the amplifier changed
// and the snapshot file was rewritten.
//
// A notice re-reads the snapshot at once. Its bits are ORed into ChangeBit0 / ChangeBit1
// until the window's mouse timer has handled them, so a second notice never hides a first.
// A re-read that fails is answered with status 0 (so that the control program keeps its file)
// and retried on the next timer ticks; when it keeps failing the user is told that the
// amplifier's data shown may be out of date. The window never treats old data as fresh.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

class BridgeClient;

namespace BridgeLink {

inline double LastMessageId = 0;        // id of the last message accepted from the control program
inline QByteArray BridgeRxBuffer;       // the reply to the last request
inline bool ChangeNotice = false;       // a notice has re-read the snapshot; the timer handles it
inline bool ChangeBit0 = false;         // first and second change flag of the notices since then
inline bool ChangeBit1 = false;

constexpr int RereadRetries = 3;        // timer ticks that retry a failed re-read before the user is told
inline bool RereadPending = false;      // a notice's re-read has not succeeded yet
inline int PendingRereadBits = 0;       // the bits of those notices
inline int RereadFailures = 0;

// A request waits for its answer (the window keeps running meanwhile; a second request is
// refused with BridgeWire::Busy).
inline bool RequestWaiting = false;

// Makes the client (the window's load); replaces an earlier one.
void CreateClient();
BridgeClient* Client();
// Disconnects and releases the client (the window's unload): no event arrives afterwards.
void ReleaseClient();

// True when connected (or already connected) to the control program's bridge at port.
bool ConnectToServer(int32_t port);
// Sends buffer and receives a reply of replyLength bytes into BridgeRxBuffer: 0 done, 1 not
// connected, otherwise the bridge's failure code (BridgeWire::WrongLength: the control
// program answered "not done").
int32_t WriteDataToServer(const QByteArray& buffer, int length, int replyLength);

// Closes the window (and so ends the program) once the client's event has returned and no
// request waits any more (the window keeps running during a wait): when the control program
// drops the bridge or asks the equalizer to end (37), and when the system ends the program.
void CloseWhenIdle();

// Handlers of the client's two events.
void Client_ServerDisconnected();
void Client_ServerCommandReceived(double id, const QByteArray& data);
// Acts on one message from the control program and answers it.
void RequestReplay(const QByteArray& data);

// The mouse timer's share: retries a failed re-read; true when a notice waits to be handled
// (its bits in ChangeBit0 / ChangeBit1). ClearNotice once it has been.
bool NoticePending();
void ClearNotice();

void Reset();

} // namespace BridgeLink
