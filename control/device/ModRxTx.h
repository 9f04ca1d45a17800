// The device transaction: every command to an amplifier is framed, sent over its link (TCP or
// the shared USB serial port) and answered here, with the buffers and flags its callers share.
#pragma once

#include "amp/DeviceLink.h"
#include "platform/FilterMath.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class QObject;
class TcpTransport;
class SerialTransport;

// A growable list of (key, value) texts used from index 1; an empty key marks a free entry.
struct TextPair {
    QString key;
    QString value;
};
using TextPairList = std::vector<TextPair>;   // element 0 is never used

namespace ModRxTx {

// Reply length and time-out that a command code fixes (p4, p5 give the length of command 20).
struct ReplySpec {
    int length;
    int timeoutMs;
};
ReplySpec ReplyFor(uint8_t code, uint8_t p4 = 0, uint8_t p5 = 0);

// Every time-out the transaction waits is the table's value times this factor (1 = the real
// values, the default); tests shorten them so that a silent amplifier costs milliseconds.
void SetTimeoutScale(double factor);
int ScaledTimeout(int timeoutMs);

// 0 success, -1 failure (the device is then off-line and its link closed). A call made while
// another transaction runs (from a timer firing while it waits or inside its failure box)
// returns -1 at once and touches neither the buffers nor the device.
int16_t RxTxCommand(int16_t device, uint8_t code, uint8_t p1 = 0, uint8_t p2 = 0, uint8_t p3 = 0,
                    uint8_t p4 = 0, uint8_t p5 = 0, uint8_t p6 = 0, uint8_t p7 = 0, uint8_t p8 = 0);

// A command whose data travel in TxDataBuffer (compressor, write block): the bytes placed at its
// start, then the command sent.
int16_t RxTxCommandWithData(int16_t device, std::span<const uint8_t> data, uint8_t code, uint8_t p1 = 0,
                            uint8_t p2 = 0, uint8_t p3 = 0, uint8_t p4 = 0, uint8_t p5 = 0, uint8_t p6 = 0,
                            uint8_t p7 = 0, uint8_t p8 = 0);
// The data bytes of the command sent next, placed at the start of TxDataBuffer (cut at its size).
void PutTxData(std::span<const uint8_t> data);
// Bytes a helper worked out for a command's values, placed in ValueBytes from start (cut at its
// size).
void PutValueBytes(int start, std::span<const uint8_t> bytes);

// How many transactions have returned -1 (refused or failed) since the start: a caller that
// runs several commands compares it before and after to learn whether any of them did not go
// through.
uint32_t FailedCommandCount();

// Replies carry no position: a reply the link delivered twice can stand in for the answer to a
// later request of the same shape (a transfer asks for one read after another), and shows only
// when a reply of another code is asked for after it. A transfer keeps what it read only once
// the link is in step after its last read: InStep answers at once when an exchange of another
// code was answered since the device's last read, and otherwise sends one identify, whose reply
// no read's can pass for. False when the device is off-line or the link failed (through the
// usual failure path); inside a StepCheckHold for the device, it answers whether the device is
// on-line, without an exchange.
bool InStep(int16_t device);
// InStep made now, whatever holds are open: the holder's own check.
bool CheckInStep(int16_t device);
// Whether CheckInStep would answer true without an exchange: the device is on-line and an
// exchange of another code was answered since its last read.
bool KnownInStep(int16_t device);

// A run of transfers (a backup, a connect) checks once, at its end, instead of after each of
// them: while a hold lives, InStep for the device answers at once. The holder calls
// CheckInStep before it keeps anything the transfers gave (or puts back what they changed).
class StepCheckHold {
public:
    explicit StepCheckHold(int16_t device);
    ~StepCheckHold();
    StepCheckHold(const StepCheckHold&) = delete;
    StepCheckHold& operator=(const StepCheckHold&) = delete;

private:
    int16_t device_;
};

int16_t SearchUsbPort(int16_t device);   // -1 when a port answered the identify
void AddListPair(TextPairList& list, const QString& key, const QString& value);

// The two links: the ones installed with SetLinks, else one default pair made on first use.
TcpTransport& Tcp();
SerialTransport& Serial();
void SetLinks(TcpTransport* tcp, SerialTransport* serial);

inline std::array<int16_t, DeviceLink::Slots> DeviceAddress{};
inline std::array<uint8_t, 2049> RxReplyBuffer{};
inline std::array<uint8_t, 401> TxDataBuffer{};
inline std::array<uint8_t, 31> ValueBytes{};
inline std::array<std::array<uint8_t, 100>, DeviceLink::Slots> StatusReplies{};   // (device, i) = status reply byte i + 4
// Keeps reply bytes 4..103 of RxReplyBuffer as the device's status store, which every meter and
// supervision reads: a status poll's reply, or the off-line values of an idle amplifier.
void KeepStatusReply(int16_t device);
// Whether the device's status store holds the amplifier's own report (kept while it is on-line):
// a page that opens shows that report at once, not the store before one.
inline std::array<bool, DeviceLink::Slots> StatusReported{};

inline int16_t SendSuppressFlag = 0;
// -1 while the LAN announce handler must leave announces alone: held for a stretch of work or
// while a box is open with a FlagScope, or by a hold below. That is its one effect: the bridge
// keeps to holds of its own (ModInterproc), so that an equalizer can still put its channel back
// while a question waits for the user.
inline int16_t LinkBusyFlag = 0;

// Holds of LinkBusyFlag that outlive the call raising them, until ended: a firmware update a
// connect asked for, until the main tick takes the request; a confirmed shutdown, to the end.
// They end in any order with the scopes on the flag (FlagScope's rule). Raising a hold already
// held, or ending one not held, does nothing.
enum class LinkHold { FirmwareUpdate, Closing };
void HoldLink(LinkHold hold);
void EndLinkHold(LinkHold hold);
bool LinkHeld(LinkHold hold);
inline int16_t ErrorBoxSuppressFlag = 0;
inline TextPairList ReportedDevices(1);
inline TextPairList RemovedDevices(1);

// The change request the main tick writes before the resynchronisation runs (flags 1 / 0).
inline int16_t SyncDevice = 0;

// The four filter-math objects of the control program, made once by the main window's load.
inline std::unique_ptr<FilterMath> FirAnalysisMath;     // analyses at 48 kHz on 16384 points
inline std::unique_ptr<FilterMath> FirDesignMath;       // crossover FIR designs, 48 kHz
inline std::unique_ptr<FilterMath> MirDesignMath;       // holds the system data; MIR designs, 48 kHz
inline std::unique_ptr<FilterMath> StartupDesignMath;   // the 96 kHz decimation filter design only

// Buffers, flags, lists, time-out scale and filter-math objects back to their start-up values;
// the links stay as installed.
void Reset();

// True while a transaction or its failure box runs: nothing may start another one over the
// shared buffers (the main tick checks it before polling). A transaction's wait keeps the
// windows painting and the timers firing, so everything a timer or an outside event starts
// must hold off while this is true.
bool TransactionActive();

// Marks link work done outside RxTxCommand (a connect, the search's own exchanges) as a running
// transaction, so that timers and outside events hold off while it waits.
class TransactionScope {
public:
    TransactionScope();
    ~TransactionScope();
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;
};

// Runs fn once no transaction runs: at once when the link is free (and nothing handed over
// earlier still waits), else from the event loop after the transaction ended, in the order
// handed over. Dropped when context is gone by then. For outside events that need the link
// (a bridge request, the answer of an address scan), which are not to be refused.
void WhenIdle(QObject* context, std::function<void()> fn);

} // namespace ModRxTx
