#include "platform/FirmwareWire.h"

#include <QtEndian>
#include <cstring>
#include <zlib.h>

namespace FirmwareWire {

namespace {

constexpr char Magic[4] = {'Q', 'F', 'W', 'Z'};
constexpr int HeaderCrcAt = 28;

} // namespace

uint32_t Crc32(const char* data, qsizetype length)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB at once; images are far below that, but stay exact anyway.
    while (length > 0) {
        const uInt piece = uInt(std::min<qsizetype>(length, 1 << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data), piece);
        data += piece;
        length -= piece;
    }
    return uint32_t(crc);
}

void PutU32(QByteArray& bytes, int at, uint32_t value)
{
    qToBigEndian<quint32>(value, bytes.data() + at);
}

uint32_t GetU32(const QByteArray& bytes, int at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

QByteArray EncodeHeader(const Header& header)
{
    QByteArray out(HeaderSize, '\0');
    std::memcpy(out.data(), Magic, 4);
    out[4] = char(FormatVersion);
    out[5] = char(header.model);
    out[6] = char(header.versionMajor);
    out[7] = char(header.versionMinor);
    PutU32(out, 8, header.imageSize);
    PutU32(out, 12, header.imageCrc);
    PutU32(out, HeaderCrcAt, Crc32(out.constData(), HeaderCrcAt));
    return out;
}

bool DecodeHeader(const QByteArray& bytes, Header& header)
{
    if (bytes.size() < HeaderSize || std::memcmp(bytes.constData(), Magic, 4) != 0
        || uint8_t(bytes[4]) != FormatVersion || GetU32(bytes, HeaderCrcAt) != Crc32(bytes.constData(), HeaderCrcAt))
        return false;
    Header h;
    h.model = uint8_t(bytes[5]);
    h.versionMajor = uint8_t(bytes[6]);
    h.versionMinor = uint8_t(bytes[7]);
    h.imageSize = GetU32(bytes, 8);
    h.imageCrc = GetU32(bytes, 12);
    if (h.imageSize == 0 || h.imageSize > uint32_t(MaxImageSize))
        return false;
    header = h;
    return true;
}

QByteArray BuildContainer(uint8_t model, uint8_t versionMajor, uint8_t versionMinor, const QByteArray& image)
{
    Header header;
    header.model = model;
    header.versionMajor = versionMajor;
    header.versionMinor = versionMinor;
    header.imageSize = uint32_t(image.size());
    header.imageCrc = Crc32(image);
    return EncodeHeader(header) + image;
}

bool CheckContainer(const QByteArray& file, Header& header)
{
    Header h;
    if (!DecodeHeader(file, h) || file.size() - HeaderSize != qsizetype(h.imageSize)
        || Crc32(file.constData() + HeaderSize, h.imageSize) != h.imageCrc)
        return false;
    header = h;
    return true;
}

QByteArray EncodeFrame(uint8_t start, const Frame& frame)
{
    const int length = int(std::min<qsizetype>(frame.payload.size(), MaxPayload));
    QByteArray out(FrameHeader + length + FrameTrailer, '\0');
    out[0] = char(start);
    out[1] = char(Family);
    out[2] = char(frame.sequence);
    out[3] = char(frame.command);
    out[4] = char(length >> 8);
    out[5] = char(length & 0xFF);
    std::memcpy(out.data() + FrameHeader, frame.payload.constData(), size_t(length));
    PutU32(out, FrameHeader + length, Crc32(out.constData() + 1, FrameHeader - 1 + length));
    out[out.size() - 1] = char(FrameEnd);
    return out;
}

int FrameLength(const char* header)
{
    const int length = (uint8_t(header[4]) << 8) | uint8_t(header[5]);
    return length > MaxPayload ? -1 : FrameHeader + length + FrameTrailer;
}

Parse DecodeFrame(const QByteArray& bytes, uint8_t start, Frame& frame)
{
    if (bytes.size() < FrameHeader + FrameTrailer || uint8_t(bytes[0]) != start || uint8_t(bytes[1]) != Family
        || FrameLength(bytes.constData()) != bytes.size() || uint8_t(bytes.back()) != FrameEnd)
        return Parse::Malformed;
    const int length = int(bytes.size()) - FrameHeader - FrameTrailer;
    frame.sequence = uint8_t(bytes[2]);
    frame.command = uint8_t(bytes[3]);
    if (GetU32(bytes, FrameHeader + length) != Crc32(bytes.constData() + 1, FrameHeader - 1 + length))
        return Parse::BadChecksum;
    frame.payload = bytes.mid(FrameHeader, length);
    return Parse::Complete;
}

} // namespace FirmwareWire
