// Files the control program's start-up looks for, made in a test's application folder.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

// A readable "data/sysdata.bin"; the start-up only needs it to load.
inline bool WriteSystemData(const QString& appFolder)
{
    QDir().mkpath(appFolder + "/data");
    QFile file(appFolder + "/data/sysdata.bin");
    return file.open(QIODevice::WriteOnly) && file.write("system data") > 0;
}
