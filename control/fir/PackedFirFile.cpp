/*
 * Turns tap words into the bytes of a packed file and back again. Write builds the plain record,
 * encodes it and puts the two sizes in front; Read undoes this in reverse and checks each step
 * before the next relies on it. Neither keeps state between calls.
 */
#include "control/fir/PackedFirFile.h"

#include "amp/FirTapWord.h"
#include "platform/BlockCodec.h"

#include <QtEndian>
#include <limits>

namespace PackedFirFile {

QByteArray Write(std::span<const int32_t> tapWords)
{
    QByteArray record(1 + FirTapWord::BytesPerTap * int(tapWords.size()), '\0');
    record[0] = Marker;
    // Byte 0 holds the marker, so tap k starts at record byte 1 + 3k: tap 2 at byte 7.
    auto* bytes = reinterpret_cast<uint8_t*>(record.data()) + 1;
    for (size_t k = 0; k < tapWords.size(); ++k)
        FirTapWord::ToBytes(FirTapWord::Pattern(tapWords[k]), bytes + FirTapWord::BytesPerTap * k);
    const QByteArray block = BlockCodec::Encode(record);
    const qsizetype a = FirTapWord::BytesPerTap * qsizetype(tapWords.size());
    // Both sizes are checked before the casts below narrow them to 16 bits.
    if (block.isEmpty() || block.size() - 1 > std::numeric_limits<int16_t>::max() || a > std::numeric_limits<int16_t>::max())
        return {};

    QByteArray file(HeaderSize, '\0');
    qToLittleEndian<int16_t>(int16_t(a), file.data());
    qToLittleEndian<int16_t>(int16_t(block.size() - 1), file.data() + 2);
    return file + block;
}

ReadResult Read(const QByteArray& file, std::vector<double>& taps)
{
    if (file.size() < 2)
        return ReadResult::NotPacked;
    if (file.size() < HeaderSize)
        return ReadResult::Damaged;
    const int a = qFromLittleEndian<int16_t>(file.constData());
    const int b = qFromLittleEndian<int16_t>(file.constData() + 2);
    // The block must be exactly where the header says and end the file: a file cut short is
    // damage, not zeros, and so is one that grew.
    if (b < 0 || HeaderSize + qsizetype(b) + 1 != file.size())
        return ReadResult::Damaged;

    QByteArray record;
    if (BlockCodec::Decode(file.mid(HeaderSize), record) != 0)
        return ReadResult::Damaged;
    if (record.isEmpty() || record[0] != Marker)
        return ReadResult::NotPacked;

    // The tap count comes from A, which must describe the record exactly.
    const int count = a / FirTapWord::BytesPerTap;
    // The division drops a remainder, so 1537 passes here as 512 taps and is refused below as
    // Damaged, while 1539 gives 513 and stops here.
    if (count > MaxTaps)
        return ReadResult::TooManyTaps;
    // A negative header value lands here too: -3 divides to -1.
    if (count <= 0)
        return ReadResult::Empty;
    if (a % FirTapWord::BytesPerTap != 0 || record.size() != 1 + a)
        return ReadResult::Damaged;

    const auto* bytes = reinterpret_cast<const uint8_t*>(record.constData()) + 1;
    std::vector<double> read(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        read[size_t(k)] = FirTapWord::ToValue(FirTapWord::FromBytes(bytes + FirTapWord::BytesPerTap * k));
    taps = std::move(read);
    return ReadResult::Ok;
}

} // namespace PackedFirFile
