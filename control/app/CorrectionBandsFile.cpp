/*
 * Turns the held correction bands of the listed amplifiers into text lines and back, and offers
 * both directions to the session as one File record. Text walks the slots and channels and leaves
 * out a channel that holds no band. Take reads each entry's value and replaces a channel's whole
 * set only when every band in it passes the checks.
 */
#include "control/app/CorrectionBandsFile.h"

#include "control/app/ModAEQtoQTA.h"
#include "control/device/ModVar.h"
#include "control/device/SessionSideFile.h"

#include <QList>

#include <algorithm>
#include <optional>

namespace CorrectionBandsFile {

namespace {

const QByteArray CorrectionBandsHeading = QByteArrayLiteral("Equalizer correction bands 1");

// The bands a channel of this side takes: 12 on an input, 8 on an output.
int BandsOf(int channel)
{
    return channel < 8 ? 12 : 8;
}

// "b=hhhhhhhhhh" entries of the channel's held bands; empty when it holds none.
QByteArray BandEntries(const ModAEQtoQTA::ChannelCorrectionBands& bands)
{
    QByteArray entries;
    for (size_t b = 0; b < bands.size(); ++b)
        if (bands[b]) {
            if (!entries.isEmpty())
                entries += ',';
            // Band 3 with the bytes 01 02 03 04 05 becomes 3=0102030405; band numbers count from
            // 0.
            entries += QByteArray::number(qulonglong(b)) + '='
                       + QByteArray(reinterpret_cast<const char*>(bands[b]->data()), int(bands[b]->size())).toHex();
        }
    return entries;
}

// The entries read back; nothing when one of them is not a band of the channel.
std::optional<ModAEQtoQTA::ChannelCorrectionBands> ReadEntries(const QByteArray& text, int channel)
{
    ModAEQtoQTA::ChannelCorrectionBands bands{};
    for (const QByteArray& entry : text.split(',')) {
        const QList<QByteArray> parts = entry.split('=');
        bool number = false;
        const int b = parts.value(0).toInt(&number);
        const QByteArray bytes = QByteArray::fromHex(parts.value(1));
        // fromHex skips characters that are not hex digits, so the bytes are turned back into hex
        // and compared with what was read: 3=01020304zz gives four bytes and is refused.
        // Upper-case digits pass, as both sides are compared in lower case. The size test comes
        // before parts[1], which must exist.
        if (parts.size() != 2 || !number || b < 0 || b >= BandsOf(channel) || parts[1].size() != 10
            || bytes.size() != 5 || bytes.toHex() != parts[1].toLower())
            return std::nullopt;
        ModAEQtoQTA::BandBytes band{};
        std::copy(bytes.begin(), bytes.end(), band.begin());
        // A band named twice keeps the later bytes.
        bands[size_t(b)] = band;
    }
    return bands;
}

QByteArray Text()
{
    QByteArray lines;
    for (int16_t d = 1; d < ModVar::DeviceSlots; ++d) {
        if (ModVar::DeviceConn[size_t(d)].Listed == 0)
            continue;
        for (int c = 0; c < 16; ++c)
            if (const QByteArray entries = BandEntries(ModAEQtoQTA::CorrectionBands[size_t(d)][size_t(c)]); !entries.isEmpty())
                lines += SessionSideFile::Line(d, c, entries);
    }
    return SessionSideFile::Text(CorrectionBandsHeading, lines);
}

void Take(const QByteArray& text)
{
    // A channel whose value is refused keeps the bands it had, as does one without a line; nothing
    // is cleared here.
    for (const SessionSideFile::Entry& e : SessionSideFile::Entries(text, CorrectionBandsHeading, 16))
        if (const auto bands = ReadEntries(e.value, e.channel))
            ModAEQtoQTA::CorrectionBands[size_t(e.device)][size_t(e.channel)] = *bands;
}

} // namespace

const SessionSideFile::File File{QStringLiteral("\\tmpAeqBands.tmp"), &Text, &Take};

} // namespace CorrectionBandsFile
