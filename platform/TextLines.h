// The lines of a text file, for every text file the programs read: CR LF, LF and CR alone end a
// line alike, so files written on any system read the same. The line end after the last line
// leaves no empty line behind it; an empty line inside the text stays.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace TextLines {

// The lines of raw bytes (a file read whole). With a limit of 0 or more, splitting stops after
// limit + 1 lines: a result longer than the limit tells the caller the file has too many.
QList<QByteArray> Split(const QByteArray& bytes, qsizetype limit = -1);
// The lines of a decoded text.
QStringList Split(const QString& text);

} // namespace TextLines
