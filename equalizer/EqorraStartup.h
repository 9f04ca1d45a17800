// The auto-equalizer's start-up, as the control program launches it: the two command-line
// words (device index, bridge port), the program's "Bin" folder, the snapshot file, the
// language tables, the main window and the bridge connection, in this order. The program's
// main and the tests go through the same start-up.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class FrmWizTunora;
namespace ProgramEnd {
class TerminationWatch;
}

namespace EqorraStartup {

struct Started {
    Started();
    Started(std::unique_ptr<FrmWizTunora> window, QString why);
    Started(Started&&) noexcept;
    Started& operator=(Started&&) noexcept;
    ~Started();

    std::unique_ptr<FrmWizTunora> window;    // empty when the start-up ended
    QString why;                             // why it ended
    // With the window: SIGTERM and the desktop session's end close it as the control program's
    // end does (a measurement ends and its channel is put back first).
    std::unique_ptr<ProgramEnd::TerminationWatch> termination;
};

// The start-up of the program lying in programFolder with its command-line words. A refused
// snapshot, a language file that cannot be used and a control program that cannot be reached
// are told to the user; a command line or folder that is not the control program's launch
// ends without a window (why says what was wrong).
Started Start(const QStringList& words, const QString& programFolder);

// The program: the start-up, then the window's events until it closes. The exit code.
int Run(int argc, char** argv);

} // namespace EqorraStartup
