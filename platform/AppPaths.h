// The programs name their files as "\Folder\file" below a base folder (the control program's
// application folder, or Eqorra's base). Resolve turns such a name into a path on disk: every
// existing component is found case-insensitively ("\tmp" and "\Tmp" are one folder), and a
// missing one is created in its canonical spelling.
#pragma once

#include <QString>

namespace AppPaths {

void SetAppFolder(const QString& folder);
QString AppFolder();

// "\Folder\file" (or "/Folder/file", or "Folder\file") below the application folder.
QString Resolve(const QString& programPath);
QString ResolveFrom(const QString& base, const QString& programPath);

// The canonical spelling of a known name ("tmp" -> "Tmp", "init.cfg" -> "Init.cfg").
QString CanonicalName(const QString& name);

// A name from outside (device name, typed name) made safe as one file-name component:
// no separators, no control characters, no "..", never empty.
QString SafeFileName(const QString& name);

// Writes data to a temporary file beside target and renames it into place; ownerOnly gives
// the file mode 0600. Returns false (and leaves any existing target untouched) on failure.
bool WriteFileAtomically(const QString& target, const QByteArray& data, bool ownerOnly, QString* error = nullptr);

// Removes the temporary files that WriteFileAtomically left in folder when a save was killed
// part-way (".<name>.<hex>.tmp", regular files only, not followed through links), once they are
// older than minAgeSeconds; other files are never touched. The number removed.
int RemoveStaleTemporaries(const QString& folder, int minAgeSeconds = 60);

} // namespace AppPaths
