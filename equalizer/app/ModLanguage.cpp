/*
 * Parses the two-language text file into a pair of hash tables and answers key lookups from them.
 * Loading runs through ParseLanguageText, which calls ReadSection once per language, and ends in
 * the shared table Loaded. LangText picks the hash by LanguageFlag at each call, so a changed flag
 * takes effect there without loading again.
 */
#include "equalizer/app/ModLanguage.h"

#include "equalizer/app/ModMain.h"
#include "platform/AppPaths.h"
#include "platform/ModuleState.h"
#include "platform/TextLines.h"

#include <QFile>

namespace ModLanguage {

namespace {

LanguageTable Loaded;

// The entry lines of the first section whose header contains name, as key -> text.
bool ReadSection(const QStringList& lines, const QString& name, QHash<QString, QString>& entries)
{
    bool inside = false;
    bool found = false;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('['))) {
            // The next header ends the section, so a later section with a matching name is not
            // merged in.
            if (inside)
                break;
            inside = line.contains(name, Qt::CaseSensitive);
            found = found || inside;
            continue;
        }
        if (!inside)
            continue;
        const qsizetype first = line.indexOf(QLatin1Char('='));
        if (first < 0)
            continue;
        // the text runs to a second "=", if there is one
        const qsizetype second = line.indexOf(QLatin1Char('='), first + 1);
        const QString key = line.left(first).trimmed();
        // "A = b = c" gives key A and text b; without a second "=" the length -1 takes the rest of
        // the line.
        const QString text = line.mid(first + 1, second < 0 ? -1 : second - first - 1).trimmed();
        if (!entries.contains(key))
            entries.insert(key, text);
    }
    return found && !entries.isEmpty();
}

} // namespace

bool ParseLanguageText(const QByteArray& utf8, LanguageTable& table, QString* why)
{
    QString text = QString::fromUtf8(utf8);
    // trimmed() does not strip a byte order mark, and one left in front would hide the first
    // header from the '[' test.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = TextLines::Split(text);
    for (QString& line : lines)
        line = line.trimmed();
    // Both sections are read into a local table first, so a failure leaves the caller's table as
    // it was. Success also clears fileMissing, which starts false here.
    LanguageTable read;
    if (!ReadSection(lines, QStringLiteral("StringCN"), read.chinese)) {
        if (why)
            *why = QStringLiteral("the Chinese section (StringCN) is missing or empty");
        return false;
    }
    if (!ReadSection(lines, QStringLiteral("StringEN"), read.english)) {
        if (why)
            *why = QStringLiteral("the English section (StringEN) is missing or empty");
        return false;
    }
    table = std::move(read);
    return true;
}

bool LoadLanguageFile(QString* why)
{
    // AppRoot has to be set before this call, since the path is resolved from it.
    return LoadLanguageFile(AppPaths::ResolveFrom(ModMain::AppRoot, QLatin1Char('\\') + FileName), why);
}

bool LoadLanguageFile(const QString& path, QString* why)
{
    QFile file(path);
    if (!file.exists()) {
        // Texts of an earlier load are dropped here, whereas the failures below keep them.
        Loaded = LanguageTable{};
        Loaded.fileMissing = true;
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (why)
            *why = QStringLiteral("The language file %1 cannot be read: %2.").arg(path, file.errorString());
        return false;
    }
    QString reason;
    if (!ParseLanguageText(file.readAll(), Loaded, &reason)) {
        if (why)
            *why = QStringLiteral("The language file %1 cannot be used: %2.").arg(path, reason);
        return false;
    }
    return true;
}

QString LangText(const QString& key)
{
    // Without a file the tables hold blanks only, so that a blank key finds a blank.
    if (Loaded.fileMissing)
        return key == QStringLiteral(" ") ? key : QString();
    return (LanguageFlag == 1 ? Loaded.chinese : Loaded.english).value(key);
}

const LanguageTable& Table()
{
    return Loaded;
}

void Reset()
{
    Loaded = LanguageTable{};
    LanguageFlag = 0;
}

} // namespace ModLanguage

QTA_MODULE_RESET(ModLanguage);
