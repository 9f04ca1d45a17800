// The sessions of the auto-equalizer: folders below "\Sessions" of its work folder, each
// holding stored corrections as ".aeq" records; the session table and the current session.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace ModAEQSession {

inline const QString AutoSavedName = QStringLiteral("0_AutoSavedAeq");

inline QStringList SessionNames;        // the table; its last index is SessionNames.size() - 1
inline int32_t CurrentSession = 0;
inline int32_t LastSession() { return int32_t(SessionNames.size()) - 1; }

QString SessionsFolder();
// Reads the names of the session folders into the table (sorted), keeps the current index
// inside it and shows the current session's name (or "Add a Session").
void LoadSessionList();
// Writes the current correction as a record at path + ".aeq"; true when written.
//
// Placeholder until the sessions subsystem is built: there is no correction record yet, so
// nothing is written and nothing is reported.
bool BuildAeqRecord(const QString& pathWithoutExtension);

void Reset();

} // namespace ModAEQSession
