// The control program started as main() starts it, through its start-up wiring
// (ControlWiring::StartControlProgram), in the harness's application folder, with the
// harness's links and LAN discovery on a free loopback port. For integration tests.
//
//   EmulatorHarness h;
//   ControlProgram program(h);
//   MDIFrmMain* main = program.Start();   // the splash's step at once; nullptr when it ended
#pragma once

#include "support/EmulatorHarness.h"

#include "platform/AnnounceListener.h"

#include <QPointer>
#include <memory>

class MDIFrmMain;
class frmSplash;

class ControlProgram {
public:
    // Puts the system data file into the application folder (withSystemData) and runs the
    // splash's load.
    explicit ControlProgram(EmulatorHarness& harness, bool withSystemData = true);
    ~ControlProgram();
    ControlProgram(const ControlProgram&) = delete;
    ControlProgram& operator=(const ControlProgram&) = delete;

    // The splash's timer step: the main window loaded and the restored session's windows open.
    MDIFrmMain* Start();
    MDIFrmMain* Main() const { return main_.data(); }
    // The tool bar's "Add Device", the add window given the address (its model as offered)
    // and its OK pressed.
    void AddDevice(const QString& address);
    frmSplash& Splash() { return *splash_; }
    AnnounceListener& Listener() { return listener_; }

private:
    AnnounceListener listener_;
    std::unique_ptr<frmSplash> splash_;
    QPointer<MDIFrmMain> main_;
};
