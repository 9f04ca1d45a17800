// The side files of the session, for state that must outlive a run without changing a file other
// versions read: a heading line, then one CRLF line per channel of an amplifier,
// "slot;channel;value;unique ID;address;model". The amplifier named on a line keeps the line from
// any other amplifier put in that slot since a run that did not rewrite the file.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace SessionSideFile {

// One side file: its name in the application folder, its contents (empty when it keeps nothing,
// and the file is removed) and the reader of the contents read back.
struct File {
    QString name;
    QByteArray (*text)();
    void (*take)(const QByteArray& contents);
};

struct Entry {
    int16_t device = 0;
    int channel = 0;
    QByteArray value;
};

// The line of channel of the amplifier listed in slot device.
QByteArray Line(int16_t device, int channel, const QByteArray& value);
// The file: heading and lines; empty when there is no line.
QByteArray Text(const QByteArray& heading, const QByteArray& lines);
// The lines of a file with this heading whose slot (1..32) lists the amplifier they name and
// whose channel is below channels; lines of another shape are left out.
std::vector<Entry> Entries(const QByteArray& text, const QByteArray& heading, int channels);

} // namespace SessionSideFile
