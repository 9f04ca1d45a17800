// The bytes of one command frame and the envelope of its reply, built and taken apart here once
// for the program's transaction, the search's own exchanges and the amplifier emulator.
//
// A frame is start, family, address byte, command code, the bytes the code carries, end:
//   most codes   p1..p8                                   13 bytes
//   10           eight data bytes instead of p1..p8        13 bytes
//   21           p1..p5 (24-bit address, 16-bit length n), then n data bytes    n + 10
//   49           n data bytes only (n = p1 x 256 + p2, at least 4)              n + 5
// A reply starts with start, family, address and code and ends with the end byte.
#pragma once

#include "amp/DeviceCommand.h"

#include <QByteArray>
#include <array>
#include <cstdint>

namespace DeviceFrame {

constexpr uint8_t Start = 0xF0;
constexpr uint8_t Family = 0x60;
constexpr uint8_t End = 0xF7;
constexpr int ShortLength = 13;         // start, family, address, code, eight bytes, end
constexpr int AckLength = 5;            // the shortest reply: start, family, address, code, end
constexpr int HeaderLength = 4;         // start, family, address, code
constexpr int BlockHeaderLength = 9;    // the header and p1..p5 of command 21
constexpr int MinUploadBytes = 4;       // command 49 carries at least this many bytes

using Params = std::array<uint8_t, 8>;

// The frame of one command; data holds the bytes that commands 10, 21 and 49 carry. Empty when
// the command cannot be framed: it asks for more data than dataSize, or command 49 for fewer
// than four bytes.
QByteArray Build(uint8_t address, uint8_t code, const Params& p, const uint8_t* data = nullptr, int dataSize = 0);
// The same into frame, whose storage serves again (a transfer builds thousands of frames); false,
// frame left empty, when the command cannot be framed.
bool BuildInto(QByteArray& frame, uint8_t address, uint8_t code, const Params& p, const uint8_t* data = nullptr,
               int dataSize = 0);

// The length of the frame whose first bytes head holds: 13, or command 21's length + 10; 0 while
// head is too short to tell; -1 for command 49, whose frame does not carry its length.
int LengthFromHeader(const QByteArray& head);

// What a whole frame carries: the data bytes of commands 10, 21 and 49 (empty for the others),
// and the memory address and length in p1..p5 of the block commands 20 and 21.
QByteArray DataOf(const QByteArray& frame);
int BlockAddress(const QByteArray& frame);
int BlockLength(const QByteArray& frame);

// A reply envelope of length bytes (at least AckLength): start, family, address, code, zeros, end.
QByteArray Reply(uint8_t address, uint8_t code, int length);

// The length of the reply a command frame asks for: the table's (DeviceReply), with the
// length a read block carries in p4, p5.
int ReplyLengthOf(const QByteArray& request);

// True when reply answers request, the frame just sent: exactly the length the request asks
// for, start and family in front, then the address the request went to (an identify goes to
// address 0 and its reply brings the device's own) and the request's code, the end byte last.
// Every reader of replies takes them by this one rule. Replies carry no position (a read's
// reply holds only its data), so a reply the link repeats still passes when the request just
// sent asks for a reply of the same shape: the readers tell it by the bytes it leaves over,
// dropped before each request and reported as a link fault.
bool Answers(const QByteArray& request, const QByteArray& reply);

} // namespace DeviceFrame
