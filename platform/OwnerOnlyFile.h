// Files that may hold an amplifier's settings and passwords are readable by their owner only,
// and are written whole or not at all: the bytes go to a temporary file beside the target,
// which replaces the target only once everything has been written.
#pragma once

#include <QByteArray>
#include <QString>

namespace OwnerOnlyFile {

// True when the file now holds exactly bytes (mode 0600); false leaves any old file as it was.
bool Write(const QString& path, const QByteArray& bytes);

} // namespace OwnerOnlyFile
