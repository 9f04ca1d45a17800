#include "control/groups/PendingClearsFile.h"

#include "control/device/ModVar.h"
#include "control/groups/ModGroup.h"
#include "platform/TextLines.h"

#include <QList>

#include <algorithm>

namespace PendingClearsFile {

namespace {

constexpr int InputsPerDevice = 8;   // a channel slot is (device - 1) x 8 + input
const QByteArray PendingClearsHeading = QByteArrayLiteral("Pending group clears 1");
constexpr uint8_t AllPendingParts = ModGroup::PendingPeq | ModGroup::PendingGain | ModGroup::PendingDelay | ModGroup::PendingMarks;

} // namespace

QByteArray Text()
{
    QByteArray text;
    for (int16_t d = 1; d <= 32; ++d) {
        const DeviceConnRecord& conn = ModVar::DeviceConn[size_t(d)];
        for (int c = 0; c < InputsPerDevice; ++c) {
            const uint8_t parts = ModGroup::PendingClears[size_t((d - 1) * InputsPerDevice + c)];
            if (parts == 0 || conn.Listed == 0)
                continue;
            text += QByteArray::number(d) + ';' + QByteArray::number(c) + ';' + QByteArray::number(parts) + ';'
                    + conn.UniqueId.toLatin1() + ';' + conn.IpAddress.toLatin1() + ';' + QByteArray::number(conn.Model)
                    + "\r\n";
        }
    }
    return text.isEmpty() ? QByteArray() : PendingClearsHeading + "\r\n" + text;
}

void Take(const QByteArray& text)
{
    QList<QByteArray> lines = TextLines::Split(text);
    if (lines.isEmpty() || lines.takeFirst().trimmed() != PendingClearsHeading)
        return;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> f = line.trimmed().split(';');
        if (f.size() != 6)
            continue;
        bool ok[4] = {};
        const int d = f[0].toInt(&ok[0]);
        const int c = f[1].toInt(&ok[1]);
        const int parts = f[2].toInt(&ok[2]);
        const int model = f[5].toInt(&ok[3]);
        if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) || d < 1 || d > 32 || c < 0
            || c >= InputsPerDevice || parts <= 0 || (parts & ~AllPendingParts) != 0)
            continue;
        const DeviceConnRecord& conn = ModVar::DeviceConn[size_t(d)];
        if (conn.Listed == 0 || conn.UniqueId.toLatin1() != f[3] || conn.IpAddress.toLatin1() != f[4] || conn.Model != model)
            continue;
        ModGroup::PendingClears[size_t((d - 1) * InputsPerDevice + c)] |= uint8_t(parts);
    }
}

} // namespace PendingClearsFile
