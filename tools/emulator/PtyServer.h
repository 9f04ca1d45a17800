// Serves one amplifier on a pseudo-terminal, as the amplifier's USB serial port does: the
// program opens the terminal's device path (mapped to a "COMn" name) like a serial port.
#pragma once

#include "tools/emulator/LinkSession.h"

#include <QSocketNotifier>

namespace Emulator {

class PtyServer {
public:
    explicit PtyServer(std::shared_ptr<Amplifier> amp);
    ~PtyServer();

    QString Open();                     // the device path; empty when no terminal could be made
    QString Path() const { return path_; }
    void Close();                       // the device path disappears
    const std::shared_ptr<Amplifier>& Amp() const { return amp_; }

private:
    void ReadAvailable();
    void WriteAll(const QByteArray& bytes);

    std::shared_ptr<Amplifier> amp_;
    int master_ = -1;
    int slave_ = -1;                    // kept open so the master never sees a hang-up
    QString path_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<LinkSession> session_;
    QObject context_;                   // receiver of the deferred close; lives as long as this
};

} // namespace Emulator
