// A temporary application folder for the length of a test; the previous one comes back after,
// and so does the working folder (the equalizer's start-up makes its base folder the current one).
#pragma once

#include "platform/AppPaths.h"

#include <QDir>
#include <QTemporaryDir>

class TempAppFolder {
public:
    TempAppFolder() : previous_(AppPaths::AppFolder()), current_(QDir::currentPath()) { AppPaths::SetAppFolder(dir_.path()); }
    ~TempAppFolder()
    {
        AppPaths::SetAppFolder(previous_);
        QDir::setCurrent(current_);
    }
    TempAppFolder(const TempAppFolder&) = delete;
    TempAppFolder& operator=(const TempAppFolder&) = delete;

    QString path() const { return dir_.path(); }
    QString filePath(const QString& relative) const { return QDir::cleanPath(dir_.path() + QLatin1Char('/') + relative); }

private:
    QTemporaryDir dir_;
    QString previous_;
    QString current_;
};
