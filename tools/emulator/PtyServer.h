// Serves one amplifier on a pseudo-terminal, as the amplifier's USB serial port does: the
// program opens the terminal's device path (mapped to a "COMn" name) like a serial port.
//
// A pseudo-terminal moves bytes at once. A paced one behaves like a serial line at the speed and
// character size the program set on its end: a byte counts as received one character time after
// the one before it, and a reply reaches the program once its last character would have.
#pragma once

#include "tools/emulator/LinkSession.h"

#include <QSocketNotifier>
#include <deque>

namespace Emulator {

class PtyServer {
public:
    explicit PtyServer(std::shared_ptr<Amplifier> amp, bool paced = false);
    ~PtyServer();

    QString Open();                     // the device path; empty when no terminal could be made
    QString Path() const { return path_; }
    void Close();                       // the device path disappears
    const std::shared_ptr<Amplifier>& Amp() const { return amp_; }

private:
    void ReadAvailable();
    void WriteAll(const QByteArray& bytes);
    void WriteNow(const QByteArray& bytes);

    // Paced line: bytes held until the time their last character is through.
    struct OnLine {
        qint64 dueNs;
        QByteArray bytes;
    };
    qint64 CharacterNs() const;          // 0: not paced, or a speed the line cannot tell
    static qint64 NowNs();               // the monotonic clock the line timer runs on
    void PassDue();
    void ScheduleLine();

    std::shared_ptr<Amplifier> amp_;
    int master_ = -1;
    int slave_ = -1;                    // kept open so the master never sees a hang-up
    QString path_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<LinkSession> session_;
    const bool paced_;
    std::deque<OnLine> inbound_;        // to the amplifier
    std::deque<OnLine> outbound_;       // to the program
    qint64 inboundFreeNs_ = 0;          // when the line in each direction is free again
    qint64 outboundFreeNs_ = 0;
    qint64 receivedNs_ = -1;            // while the amplifier handles bytes: when they came in
    int lineTimer_ = -1;                // timer descriptor, armed at the next due time
    std::unique_ptr<QSocketNotifier> lineNotifier_;
    QObject context_;                   // receiver of the deferred close; lives as long as this
};

} // namespace Emulator
