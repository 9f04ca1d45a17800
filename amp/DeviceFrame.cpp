/*
 * Builds command frames and reply envelopes as byte arrays and reads fields back out of them by
 * fixed position. BuildInto does the framing, and Build wraps it with a fresh array. For a frame
 * being received, LengthFromHeader tells how much to collect, and DataOf, BlockAddress and
 * BlockLength take it apart. ReplyLengthOf derives the expected reply size from the request, and
 * Answers holds a reply against it. The functions share no state, only the byte layout, so a moved
 * byte must move in the building and the reading functions alike.
 */
#include "amp/DeviceFrame.h"

#include <algorithm>
#include <cstring>

namespace DeviceFrame {

namespace {

// An index outside the array reads as 0, so a short frame yields zeros instead of an out-of-range
// access; one without a code byte reads as command 0.
uint8_t At(const QByteArray& bytes, int i)
{
    return i >= 0 && i < bytes.size() ? uint8_t(bytes[i]) : 0;
}

} // namespace

QByteArray Build(uint8_t address, uint8_t code, const Params& p, const uint8_t* data, int dataSize)
{
    QByteArray frame;
    BuildInto(frame, address, code, p, data, dataSize);
    return frame;
}

bool BuildInto(QByteArray& frame, uint8_t address, uint8_t code, const Params& p, const uint8_t* data, int dataSize)
{
    int carried = 0;
    if (code == CmdCompressor)
        carried = 8;
    else if (code == CmdWriteBlock)
        carried = p[3] * 256 + p[4];
    else if (code == CmdUploadData)
        carried = p[0] * 256 + p[1];
    // Tested before anything is copied: with the default null data and size 0, command 10 asks for
    // 8 bytes and is refused here. Command 21 with length 0 passes and gives a frame of 10 bytes.
    if (carried > dataSize || (code == CmdUploadData && carried < MinUploadBytes)) {
        frame.clear();
        return false;
    }

    const bool block = code == CmdWriteBlock;
    const bool carriesParams = !block && code != CmdCompressor && code != CmdUploadData;
    // Command 21 with p[3] = 1 and p[4] = 128 carries 384 bytes, so 4 + 5 + 384 + 1 = 394; a plain
    // command gives 4 + 8 + 1 = 13.
    const int length = HeaderLength + (block ? 5 : 0) + carried + (carriesParams ? int(p.size()) : 0) + 1;
    frame.resize(length);
    char* out = frame.data();
    *out++ = char(Start);
    *out++ = char(Family);
    *out++ = char(address);
    *out++ = char(code);
    if (block)
        for (int i = 0; i < 5; ++i)
            *out++ = char(p[size_t(i)]);
    if (carried > 0) {
        std::memcpy(out, data, size_t(carried));
        out += carried;
    } else if (carriesParams) {
        for (uint8_t b : p)
            *out++ = char(b);
    }
    *out = char(End);
    return true;
}

int LengthFromHeader(const QByteArray& head)
{
    if (head.size() < HeaderLength)
        return 0;
    switch (At(head, 3)) {
    case CmdWriteBlock:
        return head.size() < BlockHeaderLength ? 0 : BlockLength(head) + BlockHeaderLength + 1;
    case CmdUploadData:
        return -1;
    default:
        return ShortLength;
    }
}

QByteArray DataOf(const QByteArray& frame)
{
    switch (At(frame, 3)) {
    case CmdWriteBlock: return frame.mid(BlockHeaderLength, frame.size() - BlockHeaderLength - 1);
    case CmdCompressor:
    case CmdUploadData: return frame.mid(HeaderLength, frame.size() - HeaderLength - 1);
    default: return {};
    }
}

int BlockAddress(const QByteArray& frame)
{
    return (At(frame, 4) << 16) | (At(frame, 5) << 8) | At(frame, 6);
}

int BlockLength(const QByteArray& frame)
{
    return (At(frame, 7) << 8) | At(frame, 8);
}

QByteArray Reply(uint8_t address, uint8_t code, int length)
{
    QByteArray reply(std::max(length, AckLength), '\0');
    reply[0] = char(Start);
    reply[1] = char(Family);
    reply[2] = char(address);
    reply[3] = char(code);
    reply[reply.size() - 1] = char(End);
    return reply;
}

int ReplyLengthOf(const QByteArray& request)
{
    // Bytes 7 and 8 of a frame are p4 and p5. DeviceReply uses them for command 20 only: 1 and 128
    // there ask for 384 + 5 = 389 bytes.
    return DeviceReply(At(request, 3), At(request, 7), At(request, 8)).length;
}

bool Answers(const QByteArray& request, const QByteArray& reply)
{
    if (request.size() < HeaderLength || reply.size() != ReplyLengthOf(request))
        return false;
    const uint8_t code = At(request, 3);
    return At(reply, 0) == Start && At(reply, 1) == Family && At(reply, 3) == code
           && (code == CmdIdentify || At(reply, 2) == At(request, 2)) && At(reply, reply.size() - 1) == End;
}

} // namespace DeviceFrame
