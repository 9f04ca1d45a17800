// Session and project files of the device module: the seven session files written at exit and
// read back at start, project files chosen by the user (the device list with the speaker
// block, and a "_Mon.prm" companion with the monitoring flags), starting a new project, and
// the two file dialogs of the backup and restore windows.
//
// Opening a project checks the whole file first and tears the old device list down only when
// it is good; the tear-down always runs to its end. Every file is written to a temporary file
// and renamed into place, readable by its owner only; a failure is reported, never left as a
// half-written file. Reading a file sends nothing to any amplifier.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace ModDevice {

// File names in the application folder.
inline const QString SessionDeviceListFile = QStringLiteral("\\tmpPrj.prj");
inline const QString SessionScaleFile = QStringLiteral("\\tmpScalePrj.prj");
inline const QString SessionViewFile = QStringLiteral("\\View.tmp");
inline const QString SessionSpeakerFile = QStringLiteral("\\tmpSpkPrj.prj");
inline const QString SessionMonitoringFile = QStringLiteral("\\tmpMonPrj.prj");
inline const QString SessionTraceFile = QStringLiteral("\\tmpLogPrj.prj");
inline const QString SessionLastPathFile = QStringLiteral("\\LastPathUsed.tmp");

inline const QString ProjectFilter = QStringLiteral("file project (*.prj)|*.prj");
inline const QString BackupFilter = QStringLiteral("file Bck (*.Bck)|*.bck");

// What the files and the tear-down need of the windows and of subsystems not built into this
// module; each is skipped until its owner installs it, except where a default is noted.
struct ProjectServices {
    // Speaker library (the 405,504-byte speaker block). Until installed, the block loaded last
    // is kept as it is and written back unchanged.
    std::function<QByteArray()> packSpeakerData;
    std::function<void(const QByteArray& block)> unpackSpeakerData;
    // Speaker names of a slot back to "GENERIC" / "EMPTY", delays to 0.
    std::function<void(int16_t slot)> resetSpeakerLists;
    // Groups: their windows and editors, the reset of a used group's members on the devices and
    // its deletion. Until deleteGroup / initGroups are installed, the records are blanked.
    std::function<void(int16_t group)> closeGroupEditor;
    std::function<void(int16_t group)> resetGroupMembers;
    std::function<void(int16_t group)> deleteGroup;
    std::function<void(int16_t group)> closeGroupWindow;
    std::function<void()> initGroups;
    // The channel editor (closed for ModDevice::EditorPreviousDevice) and the device windows
    // (by default through ModDevice::WindowHost).
    std::function<void()> closeEditor;
    std::function<void(int16_t slot)> closeDeviceWindow;
    // The amplifier monitoring window, unloaded by the tear-down.
    std::function<void()> closeMonitorWindow;
    // The main window's busy pointer while a project opens.
    std::function<void(bool busy)> setBusyPointer;
};
inline ProjectServices Project;

// The speaker block carried while no speaker module is installed.
inline QByteArray CarriedSpeakerBlock;

// -1 when every session file was written; 0 (after telling the user) when one failed.
int16_t SaveSession();
// -1 when it ran to its end; 0 when "\tmpPrj.prj" has another version or is damaged.
int16_t RestoreSession();
// Asks for a project file and writes it with its companion; -1 written, 0 cancelled or failed.
int16_t SaveProject();
// -1 when a project was loaded; 0 when cancelled or refused (the user has been told).
int16_t OpenProject();
// Tears the device list down; always -1.
int16_t NewProject();

// The companion file of a project: the path without its last four characters + "_Mon.prm".
QString CompanionPath(const QString& projectPath);

// The main window's project buttons and the shutdown's session save call the procedures above;
// a slot's factory reset clears its imported responses.
void InstallSessionActions();

// The backup dialogs: -1 and BackupFilePath set when a file was chosen, 0 when cancelled.
int16_t AskBackupFileToSave();
// The file-name part of the chosen backup, or empty when cancelled or of another model.
QString AskBackupFileToOpen(int16_t& slot);

} // namespace ModDevice
