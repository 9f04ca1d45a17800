#include "equalizer/support/ModAEQImportTarget.h"

#include <QDir>

namespace ModAEQImportTarget {

bool EnsureFolder(const QString& path)
{
    return QDir().mkpath(path);
}

} // namespace ModAEQImportTarget
