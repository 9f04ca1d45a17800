// The AmpEmulator program in a process of its own, serving amplifiers on loopback addresses
// base.101, base.102, ... (at the device port: 1001, or QTA_DEVICE_PORT, which the emulator
// inherits) and on pseudo-terminals, so that a benchmark counts only the control program's side;
// it answers how many frames of a command each amplifier received (its --counts).
// QTA_AMP_EMULATOR names the program; by default it lies beside the benchmark. QTA_BENCH_FAULTS
// adds its options to every amplifier's, LAN and USB alike (the emulator's fault switches, as
// "drop=1,faultcode=27,faultat=5"): a benchmark whose amplifiers misbehave so must fail, since a
// link that went down does no work and so looks fast. Every amplifier a benchmark's timed work
// talks to is served here, so that the switches reach them all.
#pragma once

#include "tools/emulator/EmulatorHost.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class AmpEmulatorProcess {
public:
    AmpEmulatorProcess() = default;
    AmpEmulatorProcess(const AmpEmulatorProcess&) = delete;
    AmpEmulatorProcess& operator=(const AmpEmulatorProcess&) = delete;

    ~AmpEmulatorProcess() { Stop(); }

    // Serves count amplifiers of the model; false (and why) when they are not all served. Another
    // program may hold an address of the network picked: then another network is tried.
    // lanOptions go after each LAN amplifier's model (",speakers=8"); more holds the emulator's
    // other arguments, "--usb" and its amplifier's options among them.
    bool Start(int count, int model, std::string& error, const QStringList& more = {}, const QString& lanOptions = {})
    {
        const QString faults = qEnvironmentVariable("QTA_BENCH_FAULTS");
        const QString withFaults = faults.isEmpty() ? QString() : QStringLiteral(",") + faults;
        QStringList others = more;
        for (qsizetype i = 0; i + 1 < others.size(); ++i)
            if (others[i] == QLatin1String("--usb"))
                others[i + 1] += withFaults;
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (attempt > 0) {
                Stop();
                base_ = Emulator::EmulatorHost::RandomLoopbackNetwork();
            }
            QStringList args;
            for (int d = 1; d <= count; ++d)
                args << QStringLiteral("--lan")
                     << QStringLiteral("%1,model=%2%3%4").arg(Address(d)).arg(model).arg(lanOptions, withFaults);
            args << QStringLiteral("--counts");
            if (StartWith(args + others, count + int(others.count(QStringLiteral("--usb"))), error))
                return true;
        }
        return false;
    }

    // The address of amplifier d (1 .. count).
    QString Address(int d) const { return base_ + QString::number(100 + d); }
    // The pseudo-terminal of the n-th amplifier served with --usb (0, 1, ...); empty if none.
    QString PtyPath(int n) const
    {
        for (const QString& line : served_)
            if (line.startsWith(QLatin1String("USB ")) && n-- == 0)
                return line.section(QLatin1Char(' '), 1, 1);
        return {};
    }
    // The unique ID of the n-th amplifier served (0, 1, ...; the LAN ones first, then those on
    // pseudo-terminals), as the identify reply carries it; zeros if none.
    std::array<uint8_t, 6> UniqueId(int n) const
    {
        std::array<uint8_t, 6> id{};
        if (n < 0 || n >= served_.size())
            return id;
        const QStringList words = served_[n].split(QLatin1Char(' '));
        const qsizetype at = words.indexOf(QStringLiteral("id"));
        const QByteArray bytes = at >= 0 && at + 1 < words.size() ? QByteArray::fromHex(words[at + 1].toLatin1()) : QByteArray();
        for (size_t i = 0; i < id.size() && qsizetype(i) < bytes.size(); ++i)
            id[i] = uint8_t(bytes[qsizetype(i)]);
        return id;
    }
    // The emulator's process id (to read its CPU time).
    qint64 ProcessId() const { return process_.processId(); }

    // How many frames of the command each amplifier served has received, in the order served;
    // empty when the emulator does not answer. What a benchmark checks to know that every frame
    // it meant to send arrived: a dropped link or a frame left unsent would otherwise look fast.
    std::vector<uint64_t> FramesReceived(uint8_t code)
    {
        process_.write("frames " + QByteArray::number(code) + '\n');
        if (!process_.waitForBytesWritten(5000))
            return {};
        const QByteArray head = "FRAMES " + QByteArray::number(code) + ' ';
        for (;;) {
            while (process_.canReadLine()) {
                const QByteArray line = process_.readLine().trimmed();
                if (!line.startsWith(head))
                    continue;
                std::vector<uint64_t> counts;
                for (const QByteArray& n : line.mid(head.size()).split(' '))
                    counts.push_back(n.toULongLong());
                return counts;
            }
            if (!process_.waitForReadyRead(5000))
                return {};
        }
    }

private:
    // Runs the emulator with these arguments; false (and why) unless it reports that many
    // amplifiers served.
    bool StartWith(const QStringList& args, int count, std::string& error)
    {
        QString program = qEnvironmentVariable("QTA_AMP_EMULATOR");
        if (program.isEmpty())
            program = QCoreApplication::applicationDirPath() + QStringLiteral("/AmpEmulator");
        process_.start(program, args);
        if (!process_.waitForStarted(5000)) {
            error = "cannot start " + program.toStdString();
            return false;
        }
        while (served_.size() < count && process_.waitForReadyRead(5000))
            while (process_.canReadLine()) {
                const QString line = QString::fromLocal8Bit(process_.readLine()).trimmed();
                if (line.startsWith(QLatin1String("LAN ")) || line.startsWith(QLatin1String("USB ")))
                    served_ << line;
            }
        if (served_.size() < count) {
            error = "the emulator served " + std::to_string(served_.size()) + " amplifiers: " +
                    QString::fromLocal8Bit(process_.readAllStandardError()).trimmed().toStdString();
            return false;
        }
        return true;
    }

    void Stop()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(3000))
                process_.kill();
            process_.waitForFinished(3000);
        }
        served_.clear();
    }

    QProcess process_;
    QString base_ = Emulator::EmulatorHost::RandomLoopbackNetwork();
    QStringList served_;
};
