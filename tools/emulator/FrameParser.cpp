#include "tools/emulator/FrameParser.h"

#include "amp/DeviceMemoryMap.h"
#include "platform/FirmwareWire.h"

namespace Emulator {

namespace {

constexpr int MaxUploadData = 401;    // the program's data buffer bounds command 49

bool EndsUploadFrame(const QByteArray& buffer)
{
    return buffer.size() >= 9 && static_cast<uint8_t>(buffer.back()) == DeviceFrame::End;
}

// The length of an upload frame of one of the two sizes the program sends, when the buffer
// holds one (its end byte is the last byte so far, or a frame starts right after it); else 0.
int KnownUploadLength(const QByteArray& buffer)
{
    for (int data : {int(DeviceMemoryMap::UsbWritePiece), int(DeviceMemoryMap::LanWritePiece)}) {
        const int end = data + 5;
        if (buffer.size() >= end && static_cast<uint8_t>(buffer[end - 1]) == DeviceFrame::End
            && (buffer.size() == end || static_cast<uint8_t>(buffer[end]) == DeviceFrame::Start))
            return end;
    }
    return 0;
}

} // namespace

std::optional<Frame> FrameParser::Next()
{
    for (;;) {
        // Bytes before a start byte belong to no frame.
        const int start = buffer_.indexOf(char(DeviceFrame::Start));
        if (start < 0) {
            discarded_ += buffer_.size();
            buffer_.clear();
            return std::nullopt;
        }
        if (start > 0) {
            discarded_ += start;
            buffer_.remove(0, start);
        }
        int length = 0;
        if (buffer_.size() >= 2 && static_cast<uint8_t>(buffer_[1]) == FirmwareWire::Family) {
            // A firmware loader frame carries its length in its own header.
            if (buffer_.size() < FirmwareWire::FrameHeader)
                return std::nullopt;
            length = FirmwareWire::FrameLength(buffer_.constData());
            if (length < 0) {
                discarded_ += 1;
                buffer_.remove(0, 1);
                continue;
            }
        } else {
            length = DeviceFrame::LengthFromHeader(buffer_);
            if (length == 0)
                return std::nullopt;
            if (length < 0) {
                length = KnownUploadLength(buffer_);
                if (length == 0) {
                    if (buffer_.size() - 5 <= MaxUploadData)
                        return std::nullopt;
                    discarded_ += 1;
                    buffer_.remove(0, 1);
                    continue;
                }
            }
        }
        if (buffer_.size() < length)
            return std::nullopt;
        if (static_cast<uint8_t>(buffer_[length - 1]) != DeviceFrame::End) {
            // Not a frame after all: look for the next start byte.
            discarded_ += 1;
            buffer_.remove(0, 1);
            continue;
        }
        Frame frame{buffer_.left(length)};
        buffer_.remove(0, length);
        return frame;
    }
}

bool FrameParser::WaitingForIdle() const
{
    return buffer_.size() >= 4 && static_cast<uint8_t>(buffer_[0]) == DeviceFrame::Start
           && static_cast<uint8_t>(buffer_[3]) == CmdUploadData && EndsUploadFrame(buffer_);
}

std::optional<Frame> FrameParser::Idle()
{
    if (!WaitingForIdle())
        return std::nullopt;
    Frame frame{buffer_};
    buffer_.clear();
    return frame;
}

} // namespace Emulator
