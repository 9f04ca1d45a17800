#include "platform/OwnerOnlyFile.h"

#include <QFile>
#include <QSaveFile>

namespace OwnerOnlyFile {

bool Write(const QString& path, const QByteArray& bytes)
{
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The temporary file is made owner-only before any byte of it is written.
    if (!file.setPermissions(ownerOnly) || file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    return QFile::setPermissions(path, ownerOnly);
}

} // namespace OwnerOnlyFile
