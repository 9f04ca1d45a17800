// The control program's start-up wiring, the one place where the program is put together.
// main() and everything that runs the program's real start-up (the integration tests, the
// window gallery) go through StartControlProgram: the modules call one another directly, the
// windows register their own views while they exist, so what is left to wire here is the
// outside objects the program talks through and the first window.
#pragma once

#include <QString>
#include <memory>

class AnnounceListener;
class SerialTransport;
class TcpTransport;
class frmSplash;

namespace ControlWiring {

struct Options {
    // The application folder: the working folders, session files and data files live in it.
    QString appFolder;
    // Outside objects used in place of the program's own (emulated amplifiers, a listener on a
    // free port); nullptr keeps the program's own.
    TcpTransport* tcp = nullptr;
    SerialTransport* serial = nullptr;
    AnnounceListener* announceListener = nullptr;
};

// Hands the outside objects to their modules, makes the splash window, runs its load for the
// application folder and shows it. When the splash's timer fires (frmSplash::Timer1_Timer, which
// callers may also call at once) it loads the main window and opens the restored session's
// windows, or emits StartupEnded when start-up cannot go on.
std::unique_ptr<frmSplash> StartControlProgram(const Options& options);

} // namespace ControlWiring
