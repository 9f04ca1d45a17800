// The control program as a user runs it, for the benchmarks that measure the whole of it: started
// through its start-up wiring (on the offscreen platform: the benchmark makes the QApplication),
// its main window shown at 1600 x 1000, amplifiers played by the AmpEmulator program in a process
// of its own listed as the add window lists them, their device windows open, and all of them
// connected as the toolbar's connect does. The main window's own tick timers are stopped: a
// benchmark that wants the tick calls it.
#pragma once

#include "AmpEmulatorProcess.h"

#include "control/ControlWiring.h"
#include "control/app/MDIFrmMain.h"
#include "control/app/MainWindowView.h"
#include "control/app/ModGriglia.h"
#include "control/app/frmSplash.h"
#include "control/device/ModConnect.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "platform/AnnounceListener.h"
#include "platform/SerialTransport.h"
#include "platform/TcpTransport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <string>

// Everything the event loop has been asked to do, done (paint requests are posted events).
inline void DeliverEvents()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

class RealProgram {
public:
    // emulatorArgs go to the emulator beside the amplifiers (see tools/AmpEmulator.cpp).
    bool Start(int amplifiers, int model, const QStringList& emulatorArgs, std::string& error)
    {
        if (!emulator_.Start(amplifiers, model, error, emulatorArgs))
            return false;
        QDir().mkpath(folder_.filePath(QStringLiteral("data")));
        QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/data/sysdata.bin"),
                    folder_.filePath(QStringLiteral("data/sysdata.bin")));
        listener_.SetBindAddress(QHostAddress::LocalHost);
        listener_.SetPort(0);
        ControlWiring::Options options;
        options.appFolder = folder_.path();
        options.tcp = &tcp_;
        options.serial = &serial_;
        options.announceListener = &listener_;
        splash_ = ControlWiring::StartControlProgram(options);
        main_ = splash_->Timer1_Timer();
        if (!main_) {
            error = "the program's start-up ended";
            return false;
        }
        MainWindow::Window.Call(&MainWindow::View::StopTicks);
        main_->resize(1600, 1000);
        main_->show();
        DeliverEvents();

        for (int16_t d = 1; d <= amplifiers; ++d) {
            DeviceConnRecord& conn = ModVar::DeviceConn[size_t(d)];
            conn.IpAddress = emulator_.Address(d);
            conn.LinkKind = 2;
            conn.Listed = -1;
            conn.OnLine = 0;
            conn.Model = int16_t(model);
            conn.SlotIndex = d;
            ModVar::InitDeviceDefaults(d);
            ModGriglia::FindFreeSlot(d);
            ModDevice::OpenDeviceWindow(d);
        }
        ModDevice::ConnectFromWindow = 0;
        ModConnect::ConnectOk(ModConnect::ReadFromDevice);
        for (int d = 1; d <= amplifiers; ++d)
            if (ModVar::DeviceConn[size_t(d)].OnLine == 0) {
                error = "amplifier " + std::to_string(d) + " did not connect (connect result " +
                        std::to_string(ModConnect::ConnectResult) + ")";
                return false;
            }
        DeliverEvents();
        return true;
    }

    ~RealProgram()
    {
        delete main_;
        splash_.reset();
        QCoreApplication::processEvents();
    }

    MDIFrmMain* Main() const { return main_; }
    // The process of the emulator serving its amplifiers.
    qint64 EmulatorProcessId() const { return emulator_.ProcessId(); }
    // The emulator serving its amplifiers (to count the frames they received).
    AmpEmulatorProcess& Emulator() { return emulator_; }

private:
    AmpEmulatorProcess emulator_;
    QTemporaryDir folder_;
    TcpTransport tcp_;
    SerialTransport serial_;
    AnnounceListener listener_;
    std::unique_ptr<frmSplash> splash_;
    MDIFrmMain* main_ = nullptr;
};
