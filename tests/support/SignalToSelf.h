// Signals the tests send: to the test program itself only once the program under test has its
// handler in place (with none, the signal would end the test program and every result after
// it), and to a launched program once its status shows it takes the signal.
#pragma once

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace TestSupport {

// True when this process takes sig with a handler of its own.
inline bool Handled(int sig)
{
    struct sigaction now {};
    return ::sigaction(sig, nullptr, &now) == 0 && now.sa_handler != SIG_DFL && now.sa_handler != SIG_IGN;
}

// sig sent to this process; refused (and failed) while nothing handles it.
inline ::testing::AssertionResult SendToSelf(int sig)
{
    if (!Handled(sig))
        return ::testing::AssertionFailure() << "no handler for signal " << sig << ": it would end the test program";
    if (::kill(::getpid(), sig) != 0)
        return ::testing::AssertionFailure() << "signal " << sig << " not sent";
    return ::testing::AssertionSuccess();
}

// True when the process pid catches sig (its SigCgt mask).
inline bool Catches(qint64 pid, int sig)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (sig - 1) & 1) != 0;
    return false;
}

// The signals' names, for the cases' names.
inline std::string SignalName(int sig)
{
    switch (sig) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return std::to_string(sig);
    }
}

} // namespace TestSupport
