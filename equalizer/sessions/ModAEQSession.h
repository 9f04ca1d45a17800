// The sessions and projects of the auto-equalizer: folders below "/Sessions" and "/Project" of
// its work folder holding stored corrections (".aeq", AeqFile); the session table, the file
// lists, renames and existence checks, and the writing and reading of a stored correction.
//
// Every name typed or read from a file (entry, session, project) is one plain path component:
// IsValidName refuses "", ".", "..", separators, ":" and control characters and caps the
// length (the target files' own rule, ModAEQImportTarget::IsPlainName, with the cap), and PathUnder checks that the path stays below the work folder, links included.
#pragma once

#include "equalizer/sessions/AeqFile.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace ModAEQSession {

inline const QString AutoSavedName = QStringLiteral("0_AutoSavedAeq");
constexpr int MaxNameLength = 100;

inline QStringList SessionNames;        // the table; its last index is SessionNames.size() - 1
inline int32_t CurrentSession = 0;
inline int32_t LastSession() { return int32_t(SessionNames.size()) - 1; }
inline QStringList FolderFileNames;     // existence checks
inline QStringList SessionFileNames;    // the LISTEN page's file list
inline QString LastError;               // why the last write or read failed

QString SessionsFolder();
QString ProjectFolder();
QString CurrentSessionName();           // empty when there is none
// The session at index (of SessionNames) becomes the current one; -1: none until one is chosen.
void SelectSession(int32_t index);
// The session called name becomes the current one when the table has it (true); else nothing
// changes.
bool SelectSessionNamed(const QString& name);

// A name (already trimmed) usable as one file or folder name.
bool IsValidName(const QString& name);
// folder + "/" + the names joined + suffix, or empty when a name is invalid or the path would
// leave the work folder.
QString PathUnder(const QString& folder, const QStringList& names, const QString& suffix = QString());
// The entry path without ".aeq", or empty.
QString EntryPath(const QString& session, const QString& entry);

// Reads the session folders into the table (sorted), keeps the current index inside it and
// shows the current session's name (or "Add a Session").
void LoadSessionList();
// The names of the folder's files that match pattern, without their last four characters,
// sorted; the last index, -1 (table untouched) when none.
int16_t ListFolderFiles(const QString& folder, const QString& pattern);
int16_t ListSessionFiles(const QString& folder, const QString& pattern);
QString ValueOrDefault(const QString& value, const QString& fallback);
// 0 renamed, 1 the target exists, 2 failed.
int RenameFileOrDir(const QString& source, const QString& target);
bool FileOrDirExists(const QString& name);
// The sub-folder names, or the single "NO DIR".
QStringList ListDirectories(const QString& folder);

// The current correction as an image (block from the engine's results, the impulse response of
// "/Tmp/Ir.tmp", the results and the settings); false with LastError when there is none.
bool CurrentImage(AeqFile::Image& image);
// Writes the current correction to path + ".aeq" through a temporary file; false with
// LastError (the old file, if any, untouched).
bool BuildAeqRecord(const QString& pathWithoutExtension);

// Reads a stored correction into StoredAeq (all or nothing). A missing, foreign or damaged
// file shows a message titled `title` and empties StoredAeq.
bool ReadStoredAeq(const QString& path, const QString& title);
// The language key of the refusal of a stored correction on the channel, empty when it fits.
QString RefusalKey(int correctionType, int allowed, int taps, int bands, int maxTaps, int maxBands);
// Reads a project's correction and checks it against the channel; true when it can be used.
bool LoadAEQFromPrj(int16_t device, int16_t channel, const QString& path);

void Reset();

} // namespace ModAEQSession
