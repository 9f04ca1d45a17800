/*
 * Lets the user import, reload or delete monitoring logs, with message boxes for most refusals.
 * Import and reload first fill the plot data through ModFileLog and then call AfterLoad on the
 * plot model, returning true only when new data was loaded. Deletion changes no plot data and runs
 * its checks before it asks for confirmation.
 */
#include "control/monitoring/MonitoringLogCommands.h"

#include "control/app/OptionLists.h"
#include "control/device/ModVar.h"
#include "control/monitoring/ModFileLog.h"
#include "control/monitoring/ModMonitoring.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace MonitoringLogCommands {

using MonitoringPlot::Model;
using MonitoringPlot::ZoomAll;
using MonitoringPlot::ZoomLastSession;

namespace {

std::optional<Dialogs::FileChoice> PickLogFile()
{
    Dialogs::FileRequest r;
    r.initialFolder = AppPaths::Resolve(QStringLiteral("\\Log"));
    r.filter = QStringLiteral("file log (*.Log)|*.log");
    return Dialogs::FileDialog(r);
}

// Resolves links and relative parts so that paths can be compared as text. Qt returns an empty
// string for a file that does not exist, so callers must allow for that.
QString Canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

bool ImportLogFile(Model& plot)
{
    const auto choice = PickLogFile();
    if (!choice)
        return false;
    const QString title = QStringLiteral("Can't import log file");
    // The check runs before anything is loaded, so a rejected file leaves the current plot as it
    // was.
    switch (ModFileLog::CheckChosenLog(choice->fullPath)) {
    case ModFileLog::ChosenLog::Ok:
        break;
    case ModFileLog::ChosenLog::Empty:
        Dialogs::MsgBox(QStringLiteral("Empy file"), Dialogs::Exclamation, title);
        return false;
    case ModFileLog::ChosenLog::WrongFormat:
        Dialogs::MsgBox(QStringLiteral("Wrong file format"), Dialogs::Exclamation, title);
        return false;
    // An unreadable file ends the import without a message from here.
    default:
        return false;
    }
    ModFileLog::PlotChosenFile(choice->fullPath, choice->fileName);
    plot.AfterLoad();
    return true;
}

bool ReloadLogFile(Model& plot)
{
    const int16_t d = ModMonitoring::MonitorDevice;
    // With no valid device selected, both names stay empty and LoadDeviceLogs decides the outcome.
    const bool valid = ModVar::ValidSlot(d);
    const QString model = valid ? OptionLists::ModelName(ModVar::DeviceConn[size_t(d)].Model) : QString();
    const QString uniqueId = valid ? ModVar::DeviceConn[size_t(d)].UniqueId : QString();
    // This call does the loading that PlotDeviceLogs below builds on, so the two cannot be
    // swapped.
    if (!ModFileLog::LoadDeviceLogs(model, uniqueId)) {
        Dialogs::MsgBox(QStringLiteral("Can't reload the log file!\r\nNo log file"), Dialogs::Exclamation,
                        QStringLiteral("Reload"));
        return false;
    }
    // a chosen file's whole range gives way to the device's last session
    if (ModFileLog::PlotSourceLive == 0 && plot.TimeZoomIndex == ZoomAll)
        plot.TimeZoomIndex = ZoomLastSession;
    ModFileLog::PlotDeviceLogs();
    plot.AfterLoad();
    return true;
}

void DeleteLogFile()
{
    const auto choice = PickLogFile();
    if (!choice)
        return;
    const QString title = QStringLiteral("Delete");
    const QString path = Canonical(choice->fullPath);
    const QString folder = QFileInfo(AppPaths::Resolve(QStringLiteral("\\Log"))).canonicalFilePath();
    bool isLog = false;
    // Both sides are canonical, and the parent folder must match exactly: a log in a subfolder of
    // Log, or a link leading elsewhere, is refused.
    if (!path.isEmpty() && QFileInfo(path).absolutePath() == folder) {
        // The file object lives only in this block, so its handle is closed before the removal
        // below; Windows would otherwise refuse to delete the file.
        QFile f(path);
        char format = 0;
        // An empty file fails at getChar and counts as no log.
        isLog = f.open(QIODevice::ReadOnly) && f.getChar(&format) && uint8_t(format) == ModMonitoring::LogFormat;
    }
    if (!isLog) {
        Dialogs::MsgBox(QStringLiteral("Can't delete file!\r\nThe selected file is not a log file of the Log folder"),
                        Dialogs::Exclamation, title);
        return;
    }
    // No device's current log, whichever device is selected.
    for (int16_t d = 1; d < ModMonitoring::Slots; ++d) {
        // LogOpen matters because a path outlives its log: one closed by roll-over keeps its entry
        // in LogFilePath but may be deleted.
        if (ModMonitoring::MonitoringState[size_t(d)].LogOpen != 0 && !ModMonitoring::LogFilePath[size_t(d)].isEmpty() &&
            Canonical(ModMonitoring::LogFilePath[size_t(d)]) == path) {
            Dialogs::MsgBox(QStringLiteral("Can't delete file!\r\nThe selected file is in use"), Dialogs::Exclamation, title);
            return;
        }
    }
    if (Dialogs::MsgBox(QStringLiteral("Delete file: ") + choice->fileName + QStringLiteral("\r\nAre you sure?"),
                        Dialogs::YesNo, title) != Dialogs::Yes)
        return;
    // Removes the canonical path that passed the checks, not the path as chosen in the dialog.
    QFile::remove(path);
}

} // namespace MonitoringLogCommands
