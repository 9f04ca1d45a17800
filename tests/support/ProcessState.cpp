/*
 * Compares a snapshot of process-wide state taken before a test with one taken after it, and turns
 * differences into test failures. OnTestStart stores the result of Take, and OnTestEnd takes a
 * second snapshot and goes through the parts one by one. The failures are non-fatal, so a test
 * that leaves several things changed gets each reported and each put back in the same pass.
 */
#include "support/ProcessState.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace {

QStringList Environment()
{
    QStringList entries;
    for (char** e = environ; e && *e; ++e)
        entries << QString::fromLocal8Bit(*e);
    // Sorted because unsetting and setting a variable again can move it within environ, and the
    // snapshots are compared as ordered lists.
    entries.sort();
    return entries;
}

// Read from the kernel: setting the mask to read it would race with threads creating files.
QString Mask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:"))
                return QString::fromLatin1(line.mid(6).trimmed());
    return {};
}

// One-way difference: what a has and b lacks. A variable changed from A=1 to A=2 therefore shows
// up in both directions, as A=2 added and A=1 gone.
QStringList Difference(const QStringList& a, const QStringList& b)
{
    QStringList only;
    for (const QString& s : a)
        if (!b.contains(s))
            only << s;
    return only;
}

} // namespace

ProcessStateGuard::State ProcessStateGuard::Take()
{
    State s;
    s.current = QDir::currentPath();
    s.entries = QDir(s.current).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    s.environment = Environment();
    ::getrlimit(RLIMIT_FSIZE, &s.fileSize);
    s.mask = Mask();
    s.locale = QLocale();
    s.appFolder = AppPaths::AppFolder();
    return s;
}

void ProcessStateGuard::OnTestStart(const ::testing::TestInfo&)
{
    before_ = Take();
}

void ProcessStateGuard::OnTestEnd(const ::testing::TestInfo&)
{
    const State after = Take();
    if (after.current != before_.current) {
        ADD_FAILURE() << "the test left the working folder at " << after.current.toStdString();
        QDir::setCurrent(before_.current);
    }
    // Lists the folder the test started in again, since after.entries describes whatever folder
    // the test ended in.
    const QStringList left = Difference(QDir(before_.current).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                                            | QDir::NoDotAndDotDot),
                                        before_.entries);
    if (!left.isEmpty()) {
        ADD_FAILURE() << "the test left in the working folder: " << left.join(", ").toStdString();
        for (const QString& entry : left) {
            const QString path = QDir(before_.current).filePath(entry);
            // isDir() follows links, so a link to a folder is removed as a link and its target
            // keeps its contents.
            if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
    }
    if (after.environment != before_.environment) {
        const QStringList added = Difference(after.environment, before_.environment);
        const QStringList gone = Difference(before_.environment, after.environment);
        ADD_FAILURE() << "the test left the environment changed: set " << added.join(", ").toStdString()
                      << "; had " << gone.join(", ").toStdString();
        // Unsetting must come before setting: for A=1 changed to A=2, the reverse order would
        // delete the A=1 just restored.
        for (const QString& entry : added)
            qunsetenv(entry.section(QLatin1Char('='), 0, 0).toLocal8Bit().constData());
        // Section 1 onwards keeps everything after the first '=', so a value that itself contains
        // '=' comes back whole.
        for (const QString& entry : gone)
            qputenv(entry.section(QLatin1Char('='), 0, 0).toLocal8Bit().constData(),
                    entry.section(QLatin1Char('='), 1).toLocal8Bit());
    }
    if (after.fileSize.rlim_cur != before_.fileSize.rlim_cur || after.fileSize.rlim_max != before_.fileSize.rlim_max) {
        ADD_FAILURE() << "the test left the file-size limit at " << after.fileSize.rlim_cur;
        ::setrlimit(RLIMIT_FSIZE, &before_.fileSize);
    }
    if (after.mask != before_.mask) {
        ADD_FAILURE() << "the test left the file-creation mask at " << after.mask.toStdString();
        ::umask(mode_t(before_.mask.toUInt(nullptr, 8)));
    }
    if (after.locale != before_.locale) {
        ADD_FAILURE() << "the test left the default locale at " << after.locale.name().toStdString();
        QLocale::setDefault(before_.locale);
    }
    if (after.appFolder != before_.appFolder) {
        ADD_FAILURE() << "the test left the application folder at " << after.appFolder.toStdString();
        AppPaths::SetAppFolder(before_.appFolder);
    }
}
