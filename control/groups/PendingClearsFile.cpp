/*
 * Converts ModGroup::PendingClears to text and back; File carries the two functions together with
 * the file name. Text writes a line for each listed device's input that has parts pending, over
 * slots 1 to 32. Take merges entries in with OR, so parts already pending stay set.
 */
#include "control/groups/PendingClearsFile.h"

#include "control/device/ModVar.h"
#include "control/device/SessionSideFile.h"
#include "control/groups/ModGroup.h"

namespace PendingClearsFile {

namespace {

constexpr int InputsPerDevice = 8;   // a channel slot is (device - 1) x 8 + input
const QByteArray PendingClearsHeading = QByteArrayLiteral("Pending group clears 1");
constexpr uint8_t AllPendingParts = ModGroup::PendingPeq | ModGroup::PendingGain | ModGroup::PendingDelay | ModGroup::PendingMarks;

QByteArray Text()
{
    QByteArray lines;
    for (int16_t d = 1; d <= 32; ++d) {
        for (int c = 0; c < InputsPerDevice; ++c) {
            const uint8_t parts = ModGroup::PendingClears[size_t((d - 1) * InputsPerDevice + c)];
            if (parts != 0 && ModVar::DeviceConn[size_t(d)].Listed != 0)
                lines += SessionSideFile::Line(d, c, QByteArray::number(parts));
        }
    }
    return SessionSideFile::Text(PendingClearsHeading, lines);
}

void Take(const QByteArray& text)
{
    for (const SessionSideFile::Entry& e : SessionSideFile::Entries(text, PendingClearsHeading, InputsPerDevice)) {
        bool number = false;
        const int parts = e.value.toInt(&number);
        // Checked before the narrowing to uint8_t: 257 has a bit outside the mask and is dropped,
        // where a cast alone would turn it into 1.
        if (!number || parts <= 0 || (parts & ~AllPendingParts) != 0)
            continue;
        ModGroup::PendingClears[size_t((e.device - 1) * InputsPerDevice + e.channel)] |= uint8_t(parts);
    }
}

} // namespace

const SessionSideFile::File File{QStringLiteral("\\tmpGroupClears.tmp"), &Text, &Take};

} // namespace PendingClearsFile
