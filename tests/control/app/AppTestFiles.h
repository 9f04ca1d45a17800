// Files the control program's start-up looks for, put in a test's application folder.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

// The system data file the build wrote, as "data/sysdata.bin" of the folder.
inline bool WriteSystemData(const QString& appFolder)
{
    QDir().mkpath(appFolder + "/data");
    return QFile::copy(QStringLiteral(QTA_BINARY_DIR "/data/sysdata.bin"), appFolder + "/data/sysdata.bin");
}
