#include "platform/AppPaths.h"

#include "platform/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace AppPaths {

namespace {

QString appFolder;

// One spelling per known name; lookups of existing entries stay case-insensitive.
const QStringList& CanonicalNames()
{
    static const QStringList names = {
        QStringLiteral("Bin"), QStringLiteral("bin.ini"), QStringLiteral("Init.cfg"),
        QStringLiteral("Tmp"), QStringLiteral("Log"), QStringLiteral("IR"),
        QStringLiteral("Post Target"), QStringLiteral("data"), QStringLiteral("sysdata.bin"),
        QStringLiteral("TS"), QStringLiteral("SW.wav"), QStringLiteral("ISW.wav"),
        QStringLiteral("Cal"), QStringLiteral("AEQ"), QStringLiteral("Sessions"),
        QStringLiteral("Target"), QStringLiteral("Project"), QStringLiteral("FIR"),
        QStringLiteral("Preset"), QStringLiteral("Backup"), QStringLiteral("Sweep"),
        QStringLiteral("SerialPorts.cfg"),
    };
    return names;
}

// The entry of folder whose name matches name: the exact spelling first, else any case.
QString FindEntry(const QString& folder, const QString& name)
{
    QDir dir(folder);
    if (dir.exists(name))
        return name;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}

} // namespace

void SetAppFolder(const QString& folder)
{
    appFolder = folder;
}

QString AppFolder()
{
    return appFolder.isEmpty() ? QDir::currentPath() : appFolder;
}

QString Resolve(const QString& programPath)
{
    return ResolveFrom(AppFolder(), programPath);
}

QString ResolveFrom(const QString& base, const QString& programPath)
{
    QStringList parts = programPath.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
    // The result always stays below base: "." and ".." are not followed.
    parts.removeAll(QStringLiteral("."));
    parts.removeAll(QStringLiteral(".."));
    QString path = base;
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString found = FindEntry(path, part);
        const bool last = i == parts.size() - 1;
        if (found.isEmpty()) {
            found = CanonicalName(part);
            // A folder on the way is created, so the caller can create the file inside it.
            if (!last)
                QDir(path).mkdir(found);
        }
        path += QLatin1Char('/') + found;
    }
    return QDir::cleanPath(path);
}

QString CanonicalName(const QString& name)
{
    for (const QString& known : CanonicalNames())
        if (known.compare(name, Qt::CaseInsensitive) == 0)
            return known;
    return name;
}

QString SafeFileName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32 || c.unicode() == 127)
            out += QLatin1Char('_');
        else
            out += c;
    }
    out = out.trimmed();
    // A leading dot would hide the file or make "." and ".." of it.
    for (int i = 0; i < out.size() && out[i] == QLatin1Char('.'); ++i)
        out[i] = QLatin1Char('_');
    if (out.size() > 200)
        out.truncate(200);
    return out.isEmpty() ? QStringLiteral("_") : out;
}

bool WriteFileAtomically(const QString& target, const QByteArray& data, bool ownerOnly, QString* error)
{
    AtomicFile file(target, ownerOnly);
    const bool ok = file.Write(data) && file.Commit();
    if (!ok && error)
        *error = file.Error();
    return ok;
}

int RemoveStaleTemporaries(const QString& folder, int minAgeSeconds)
{
    // The shape WriteFileAtomically gives its temporary files, and nothing else.
    static const QRegularExpression ours(QStringLiteral("^\\..+\\.[0-9a-f]{1,16}\\.tmp$"));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-minAgeSeconds);
    int removed = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !entry.isFile() || !ours.match(entry.fileName()).hasMatch())
            continue;
        if (entry.lastModified().toUTC() > before)
            continue;   // perhaps a save still under way
        if (QFile::remove(entry.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

} // namespace AppPaths
