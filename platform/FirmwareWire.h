// The firmware loader's file format and wire: the ".fwz" container and the frames the program's
// FirmwareLoader exchanges with the amplifier's loader. Both are this system's own; the program
// and the amplifier emulator include this one header so the two sides can never drift apart.
//
// Container: a 32-byte header, then the image. Integers are big-endian, as on the amplifier's
// command wire.
//   0..3    magic "QFWZ"
//   4       format version (1)
//   5       model code the image is built for (the amplifier's hardware model, 32..41)
//   6, 7    firmware version, major and minor
//   8..11   image length in bytes (1 .. MaxImageSize)
//   12..15  CRC-32 of the image
//   16..27  zeros
//   28..31  CRC-32 of bytes 0..27
//
// Frame, both directions (a request and its reply carry the same sequence and command):
//   start (0xF0 unless the loader is told otherwise), family 0x7E, sequence, command,
//   payload length (2 bytes), payload, CRC-32 of bytes 1 .. end of payload (4 bytes), 0xF7.
// Every reply's payload starts with a status byte (Status below). The loader takes the update in
// this order, and checks the container before it erases anything:
//   Hello    ->  status, protocol version, hardware model, largest data piece (2 bytes).
//                A question only: the program compares the model before it sends the header.
//   Begin    the container header  ->  status: 1 unless the header is sound, built for this
//                model and fits the flash; 2 when the flash is protected. An amplifier running
//                its firmware hands the link over to its loader here, and only when it answers 0:
//                a refused header leaves it running.
//   Data     offset (4 bytes), the image bytes from there, in order  ->  status.
//   Erase    ->  status: 1 unless the image received is whole and matches the header's CRC;
//                then 2 or 3 when the flash cannot be erased.
//   Write    offset (4 bytes), length (4 bytes): programs that range of the received image
//                ->  status 4 on failure.
//   Finish   ->  status 4 unless the flash holds the image; then the amplifier restarts into
//                the new firmware.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace FirmwareWire {

// Results of a load, as the progress event and the load calls carry them. The loader answers
// 0..4, 7 and 8; 5, 6 and 9 are the program's own (no link, no answer, no answer to the finish:
// the amplifier may have taken the update and restarted before its reply left).
enum Status : int {
    Ok = 0,
    WrongFile = 1,
    FlashProtected = 2,
    EraseFailed = 3,
    WriteFailed = 4,
    NoConnection = 5,
    TimedOut = 6,
    ChecksumError = 7,
    NotAvailable = 8,
    FinishUnconfirmed = 9,
};

// ---- Container ----------------------------------------------------------------------------

constexpr int HeaderSize = 32;
constexpr int MaxImageSize = 2 * 1024 * 1024;     // the amplifier's firmware flash
constexpr uint8_t FormatVersion = 1;

struct Header {
    uint8_t model = 0;
    uint8_t versionMajor = 0;
    uint8_t versionMinor = 0;
    uint32_t imageSize = 0;
    uint32_t imageCrc = 0;
};

uint32_t Crc32(const char* data, qsizetype length);
inline uint32_t Crc32(const QByteArray& bytes) { return Crc32(bytes.constData(), bytes.size()); }
// The CRC-32 of two runs of bytes back to back, from the CRC of each and the second's length.
uint32_t Crc32Combine(uint32_t first, uint32_t second, qsizetype secondLength);

QByteArray EncodeHeader(const Header& header);
// The first HeaderSize bytes: magic, format version, header CRC and image size in range.
bool DecodeHeader(const QByteArray& bytes, Header& header);
QByteArray BuildContainer(uint8_t model, uint8_t versionMajor, uint8_t versionMinor, const QByteArray& image);
// A whole container: a sound header, exactly imageSize bytes after it, and their CRC. With
// pieceCrcs, a sound container also gives the CRC-32 of every MaxData bytes of its image in
// order (the last piece may be shorter), from the same pass over the image.
bool CheckContainer(const QByteArray& file, Header& header, std::vector<uint32_t>* pieceCrcs = nullptr);

// ---- Frames -------------------------------------------------------------------------------

constexpr uint8_t FrameStart = 0xF0;
constexpr uint8_t Family = 0x7E;       // beside the command family 0x60 of the running firmware
constexpr uint8_t FrameEnd = 0xF7;
constexpr int FrameHeader = 6;         // start, family, sequence, command, length
constexpr int FrameTrailer = 5;        // CRC, end
constexpr int MaxData = 4096;          // image bytes in one Data frame
constexpr int MaxPayload = 4 + MaxData;
constexpr uint8_t ProtocolVersion = 1;
constexpr int HelloReplySize = 5;      // status, version, model, largest data piece

enum Command : uint8_t { Hello = 1, Begin = 2, Data = 3, Erase = 4, Write = 5, Finish = 6 };

struct Frame {
    uint8_t sequence = 0;
    uint8_t command = 0;
    QByteArray payload;
};

// A payload holds at most MaxPayload bytes; the frame carries no more of it.
QByteArray EncodeFrame(uint8_t start, const Frame& frame);
// The Data frame of length image bytes (at most MaxData) from offset, the very bytes EncodeFrame
// makes of it, built into out (its storage serves the next frame). dataCrc, when given, is the
// CRC-32 of those image bytes: the frame's CRC then needs no pass over them.
void EncodeDataFrame(QByteArray& out, uint8_t start, uint8_t sequence, uint32_t offset, const char* data, int length,
                     const uint32_t* dataCrc = nullptr);
// The whole length of the frame whose FrameHeader bytes are given; -1 when its payload is
// longer than any frame of this wire.
int FrameLength(const char* header);

enum class Parse { Complete, Malformed, BadChecksum };
// One whole frame as cut by FrameLength. BadChecksum still fills sequence and command.
Parse DecodeFrame(const QByteArray& bytes, uint8_t start, Frame& frame);

// Big-endian 32-bit fields of payloads.
void PutU32(QByteArray& bytes, int at, uint32_t value);
uint32_t GetU32(const QByteArray& bytes, int at);

} // namespace FirmwareWire
