// Files the control program's start-up looks for, put in a test's application folder.
#pragma once

#include "support/TestPaths.h"
#include <QDir>
#include <QFile>
#include <QString>

// The system data file the build wrote, as "data/sysdata.bin" of the folder.
inline bool WriteSystemData(const QString& appFolder)
{
    QDir().mkpath(appFolder + "/data");
    return QFile::copy(TestPaths::Binary("data/sysdata.bin"), appFolder + "/data/sysdata.bin");
}
