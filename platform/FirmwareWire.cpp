/*
 * Encodes and checks the two byte layouts of a firmware load: the container, a checksummed header
 * followed by the image, and the frame that carries one request or reply. Both store 32-bit
 * numbers high byte first and use zlib's CRC-32. CheckContainer can hand out the CRC of each image
 * piece, which EncodeDataFrame folds into the frame's CRC instead of running over the image bytes
 * again. A receiver reads the frame header, gets the total size from FrameLength, reads the rest
 * and passes the whole frame to DecodeFrame.
 */
#include "platform/FirmwareWire.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace FirmwareWire {

namespace {

constexpr char Magic[4] = {'Q', 'F', 'W', 'Z'};
// The header CRC covers bytes 0 to 27, so the unused zero bytes from 16 on are protected too.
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

// Gives the CRC of two adjoining blocks from their separate CRCs and the length of the second; the
// bytes themselves are not needed.
uint32_t Crc32Combine(uint32_t first, uint32_t second, qsizetype secondLength)
{
    if (secondLength <= 0)
        return first;
    // The operator for a whole piece serves every frame of a load; other lengths are rare.
    static const uLong wholePiece = crc32_combine_gen(MaxData);
    // The operator depends only on the second block's length, not on its content, which is why one
    // can be kept for reuse.
    const uLong op = secondLength == MaxData ? wholePiece : crc32_combine_gen(z_off_t(secondLength));
    return uint32_t(crc32_combine_op(first, second, op));
}

// The array must already hold at + 4 bytes; nothing is grown here.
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
    // Must come last, since it sums the fields written above.
    PutU32(out, HeaderCrcAt, Crc32(out.constData(), HeaderCrcAt));
    return out;
}

bool DecodeHeader(const QByteArray& bytes, Header& header)
{
    // The size test comes first so that the reads after it stay inside the array.
    if (bytes.size() < HeaderSize || std::memcmp(bytes.constData(), Magic, 4) != 0
        || uint8_t(bytes[4]) != FormatVersion || GetU32(bytes, HeaderCrcAt) != Crc32(bytes.constData(), HeaderCrcAt))
        return false;
    // Filled locally, so a refused header leaves the caller's unchanged.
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

bool CheckContainer(const QByteArray& file, Header& header, std::vector<uint32_t>* pieceCrcs)
{
    Header h;
    // The size must match exactly: a file with extra bytes at the end is refused like a truncated
    // one. Refusal here leaves pieceCrcs as it was, while a wrong image CRC empties it.
    if (!DecodeHeader(file, h) || file.size() - HeaderSize != qsizetype(h.imageSize))
        return false;
    const char* image = file.constData() + HeaderSize;
    uint32_t crc = 0;
    if (pieceCrcs) {
        pieceCrcs->clear();
        for (qsizetype at = 0; at < qsizetype(h.imageSize); at += MaxData) {
            const qsizetype length = std::min<qsizetype>(MaxData, h.imageSize - at);
            const uint32_t piece = Crc32(image + at, length);
            pieceCrcs->push_back(piece);
            // For an image of two and a half pieces, the first CRC starts the sum and two combines
            // extend it, the last with the half length. The result equals the CRC of the whole
            // image, so one pass yields both.
            crc = at == 0 ? piece : Crc32Combine(crc, piece, length);
        }
    } else {
        crc = Crc32(image, h.imageSize);
    }
    if (crc != h.imageCrc) {
        if (pieceCrcs)
            pieceCrcs->clear();
        return false;
    }
    header = h;
    return true;
}

QByteArray EncodeFrame(uint8_t start, const Frame& frame)
{
    // A longer payload is cut to MaxPayload, and the length field and CRC then describe the cut
    // one.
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

// Builds the frame in the caller's buffer, without a separate payload array. When dataCrc is
// given, it must be the CRC of exactly these length bytes, or the receiver's check fails.
void EncodeDataFrame(QByteArray& out, uint8_t start, uint8_t sequence, uint32_t offset, const char* data, int length,
                     const uint32_t* dataCrc)
{
    length = std::clamp(length, 0, MaxData);
    // The payload starts with the four-byte image offset.
    const int payload = 4 + length;
    out.resize(FrameHeader + payload + FrameTrailer);
    char* bytes = out.data();
    bytes[0] = char(start);
    bytes[1] = char(Family);
    bytes[2] = char(sequence);
    bytes[3] = char(Data);
    bytes[4] = char(payload >> 8);
    bytes[5] = char(payload & 0xFF);
    qToBigEndian<quint32>(offset, bytes + FrameHeader);
    std::memcpy(bytes + FrameHeader + 4, data, size_t(length));
    // The CRC runs from the family byte to the end of the payload.
    const uint32_t crc = dataCrc ? Crc32Combine(Crc32(bytes + 1, FrameHeader - 1 + 4), *dataCrc, length)
                                 : Crc32(bytes + 1, FrameHeader - 1 + payload);
    qToBigEndian<quint32>(crc, bytes + FrameHeader + payload);
    bytes[out.size() - 1] = char(FrameEnd);
}

int FrameLength(const char* header)
{
    // Bytes 01 2C give a payload of 256 + 44 = 300. The -1 for an oversized length lets a receiver
    // stop before reading it, and can never equal a real size in DecodeFrame.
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
    // On a bad checksum the sequence and command are already stored, but the payload is not; a
    // malformed frame changes nothing.
    if (GetU32(bytes, FrameHeader + length) != Crc32(bytes.constData() + 1, FrameHeader - 1 + length))
        return Parse::BadChecksum;
    frame.payload = bytes.mid(FrameHeader, length);
    return Parse::Complete;
}

} // namespace FirmwareWire
