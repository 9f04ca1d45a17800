// Target-curve files of the auto-equalizer, and the folder helper the session code shares.
#pragma once

#include <QString>

namespace ModAEQImportTarget {

// Creates the folder (and its parents) when it does not exist; true when it exists afterwards.
bool EnsureFolder(const QString& path);

} // namespace ModAEQImportTarget
