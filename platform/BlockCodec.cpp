#include "platform/BlockCodec.h"

#include <QtEndian>
#include <zlib.h>

// Stored form: "QTBC", plain length (32-bit little-endian), CRC-32 of the plain bytes
// (32-bit little-endian), then one zlib stream that must end exactly at the end of the record.
namespace {

constexpr char Magic[4] = {'Q', 'T', 'B', 'C'};
constexpr int HeaderSize = 12;
// Far above the largest block the programs store (a whole backup image is under 2 MiB); a
// length beyond it is damage, not data, and must not size an allocation.
constexpr quint32 MaxPlainSize = 64u * 1024u * 1024u;

int Refuse(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return -1;
}

} // namespace

QByteArray BlockCodec::Encode(const QByteArray& plain)
{
    uLongf bound = compressBound(static_cast<uLong>(plain.size()));
    QByteArray stored(HeaderSize + static_cast<int>(bound), Qt::Uninitialized);
    std::memcpy(stored.data(), Magic, 4);
    qToLittleEndian<quint32>(static_cast<quint32>(plain.size()), stored.data() + 4);
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(plain.constData()),
                            static_cast<uInt>(plain.size()));
    qToLittleEndian<quint32>(static_cast<quint32>(crc), stored.data() + 8);
    compress2(reinterpret_cast<Bytef*>(stored.data() + HeaderSize), &bound,
              reinterpret_cast<const Bytef*>(plain.constData()), static_cast<uLong>(plain.size()),
              Z_DEFAULT_COMPRESSION);
    stored.resize(HeaderSize + static_cast<int>(bound));
    return stored;
}

int BlockCodec::Decode(const QByteArray& stored, QByteArray& plain, QString* error)
{
    if (stored.size() < HeaderSize)
        return Refuse(error, QStringLiteral("The record is truncated."));
    if (std::memcmp(stored.constData(), Magic, 4) != 0)
        return Refuse(error, QStringLiteral("The record is not an encoded block."));
    const quint32 length = qFromLittleEndian<quint32>(stored.constData() + 4);
    const quint32 expectedCrc = qFromLittleEndian<quint32>(stored.constData() + 8);
    if (length > MaxPlainSize)
        return Refuse(error, QStringLiteral("The record announces %1 bytes, more than a block can hold.").arg(length));

    QByteArray out(static_cast<int>(length), Qt::Uninitialized);
    uLongf outLength = length;
    uLong inLength = static_cast<uLong>(stored.size() - HeaderSize);
    // A zero-length destination needs a valid pointer for zlib all the same.
    Bytef dummy = 0;
    Bytef* dest = length ? reinterpret_cast<Bytef*>(out.data()) : &dummy;
    const int result = uncompress2(dest, &outLength,
                                   reinterpret_cast<const Bytef*>(stored.constData() + HeaderSize), &inLength);
    if (result != Z_OK)
        return Refuse(error, result == Z_BUF_ERROR
                                 ? QStringLiteral("The record is truncated or longer than it says.")
                                 : QStringLiteral("The record is corrupt."));
    if (outLength != length || inLength != static_cast<uLong>(stored.size() - HeaderSize))
        return Refuse(error, QStringLiteral("The record's length does not match its contents."));
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(out.constData()),
                            static_cast<uInt>(out.size()));
    if (static_cast<quint32>(crc) != expectedCrc)
        return Refuse(error, QStringLiteral("The record fails its checksum."));
    plain = out;
    return 0;
}
