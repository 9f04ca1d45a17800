/*
 * Builds the text of a per-channel side file and reads it back, dropping lines that no longer fit
 * the device list. Line and Text make the contents, and Entries undoes both. Both directions
 * consult ModVar::DeviceConn, so the list must be filled before either runs.
 */
#include "control/device/SessionSideFile.h"

#include "control/device/ModVar.h"
#include "platform/TextLines.h"

#include <QList>

namespace SessionSideFile {

// The value goes in unescaped, so it must hold no semicolon or line break: Entries skips a line
// that does not split into exactly six fields. The slot is not checked here.
QByteArray Line(int16_t device, int channel, const QByteArray& value)
{
    const DeviceConnRecord& conn = ModVar::DeviceConn[size_t(device)];
    return QByteArray::number(device) + ';' + QByteArray::number(channel) + ';' + value + ';' + conn.UniqueId.toLatin1()
           + ';' + conn.IpAddress.toLatin1() + ';' + QByteArray::number(conn.Model) + "\r\n";
}

QByteArray Text(const QByteArray& heading, const QByteArray& lines)
{
    return lines.isEmpty() ? QByteArray() : heading + "\r\n" + lines;
}

std::vector<Entry> Entries(const QByteArray& text, const QByteArray& heading, int channels)
{
    std::vector<Entry> entries;
    QList<QByteArray> lines = TextLines::Split(text);
    // The empty test must come first, since takeFirst needs an element; it also removes the
    // heading from the lines read below.
    if (lines.isEmpty() || lines.takeFirst().trimmed() != heading)
        return entries;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> f = line.trimmed().split(';');
        if (f.size() != 6)
            continue;
        bool ok[3] = {};
        const int d = f[0].toInt(&ok[0]);
        const int c = f[1].toInt(&ok[1]);
        const int model = f[5].toInt(&ok[2]);
        if (!ok[0] || !ok[1] || !ok[2] || d < 1 || d >= ModVar::DeviceSlots || c < 0 || c >= channels)
            continue;
        const DeviceConnRecord& conn = ModVar::DeviceConn[size_t(d)];
        // Text is compared in Latin-1 because Line wrote it so; both sides then lose the same
        // characters, if any.
        if (conn.Listed == 0 || conn.UniqueId.toLatin1() != f[3] || conn.IpAddress.toLatin1() != f[4] || conn.Model != model)
            continue;
        entries.push_back({int16_t(d), c, f[2]});
    }
    return entries;
}

} // namespace SessionSideFile
