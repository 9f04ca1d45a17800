// Every visible text of the auto-equalizer is looked up by a language key ("StrMsgBox_21") in
// the language file "TavoLanguagesAeq.ini" of the base folder, installed with the programs.
// The file is UTF-8 with an English section (header containing "StringEN") and a Chinese one
// (header containing "StringCN") of "key = text" lines; lines may end in CR LF, LF or CR.
// Texts are paired by key: the order of the lines in a section does not matter, and the first
// line of a key in a section wins.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>

namespace ModLanguage {

inline const QString FileName = QStringLiteral("TavoLanguagesAeq.ini");

// 1 selects the Chinese texts, any other value English; set by the snapshot read.
inline int16_t LanguageFlag = 0;

struct LanguageTable {
    QHash<QString, QString> english;
    QHash<QString, QString> chinese;
    bool fileMissing = false;     // no file: every lookup gives an empty text
};

// The two sections of a language file's text; false (why says what) when the file cannot
// serve as one: a section is absent or holds no "key = text" line.
bool ParseLanguageText(const QByteArray& utf8, LanguageTable& table, QString* why = nullptr);

// Reads the file of the base folder into the table the lookups use. A missing file is not an
// error (the program then runs with empty captions); a file that cannot be read or parsed is.
bool LoadLanguageFile(QString* why = nullptr);
bool LoadLanguageFile(const QString& path, QString* why = nullptr);

// The text of the key in the language of LanguageFlag; empty for a key its section lacks.
QString LangText(const QString& key);

const LanguageTable& Table();
void Reset();

} // namespace ModLanguage
