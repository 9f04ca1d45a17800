// The AmpEmulator program in a process of its own, serving amplifiers on loopback addresses
// base.101, base.102, ... (at the device port: 1001, or QTA_DEVICE_PORT, which the emulator
// inherits) and on pseudo-terminals, so that a benchmark counts only the control program's side.
// QTA_AMP_EMULATOR names the program; by default it lies beside the benchmark.
#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>

#include <string>

class AmpEmulatorProcess {
public:
    AmpEmulatorProcess() = default;
    AmpEmulatorProcess(const AmpEmulatorProcess&) = delete;
    AmpEmulatorProcess& operator=(const AmpEmulatorProcess&) = delete;

    ~AmpEmulatorProcess()
    {
        process_.terminate();
        if (!process_.waitForFinished(3000))
            process_.kill();
        process_.waitForFinished(3000);
    }

    // Serves count amplifiers of the model; false (and why) when they are not all served.
    bool Start(int count, int model, std::string& error, const QStringList& more = {})
    {
        QStringList args;
        for (int d = 1; d <= count; ++d)
            args << QStringLiteral("--lan") << QStringLiteral("%1,model=%2").arg(Address(d)).arg(model);
        return StartWith(args + more, count + int(more.count(QStringLiteral("--usb"))), error);
    }

    // Runs the emulator with these arguments; false (and why) unless it reports that many
    // amplifiers served (LAN addresses from Address(d) on).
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
            error = "the emulator served " + std::to_string(served_.size()) + " amplifiers";
            return false;
        }
        return true;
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

private:
    QProcess process_;
    QString base_ = [] {
        auto* random = QRandomGenerator::global();
        return QStringLiteral("127.%1.%2.").arg(random->bounded(1, 255)).arg(random->bounded(0, 256));
    }();
    QStringList served_;
};
