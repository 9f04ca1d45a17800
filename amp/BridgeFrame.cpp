/*
 * Assembles bridge frames and replies, and converts FIR taps between doubles and the three-byte
 * words of a payload, with FirTapWord doing the number format.
 */
#include "amp/BridgeFrame.h"

#include "amp/FirTapWord.h"

namespace BridgeFrame {

// Byte reads 0 past the request's end, so even a request of two bytes gets a full six-byte reply.
QByteArray Reply(const QByteArray& request, uint8_t status)
{
    QByteArray reply(HeaderSize, '\0');
    for (int i = 0; i < 5; ++i)
        reply[i] = char(Byte(request, i));
    reply[5] = char(status);
    return reply;
}

// The value is sent as given and not worked out from the payload; where it stands for a length,
// the caller has to pass the matching number.
QByteArray Build(uint8_t device, BridgeCommand command, uint16_t value, uint8_t extra, const QByteArray& payload)
{
    QByteArray frame(HeaderSize, '\0');
    frame[0] = char(device);
    frame[1] = char(IdByte);
    frame[2] = char(command);
    frame[3] = char(value >> 8);
    frame[4] = char(value & 0xFF);
    frame[5] = char(extra);
    return frame + payload;
}

std::array<double, FirTaps> DecodeFirTaps(const QByteArray& payload)
{
    std::array<double, FirTaps> taps{};
    const auto* bytes = reinterpret_cast<const uint8_t*>(payload.constData());
    // Ten payload bytes give three whole taps and leave one byte over for the fourth.
    const int whole = std::min<int>(FirTaps, int(payload.size()) / 3);
    for (int i = 0; i < whole; ++i)
        taps[size_t(i)] = FirTapWord::ToValue(FirTapWord::FromBytes(bytes + 3 * i));
    // a last tap cut short counts with its missing bytes as zero
    if (whole < FirTaps && payload.size() % 3 != 0) {
        // There is a free slot for the cut tap because whole is below 512 here; its present bytes
        // come first and the rest stay 0.
        uint8_t last[3] = {0, 0, 0};
        for (int k = 0; k < int(payload.size()) % 3; ++k)
            last[k] = bytes[3 * whole + k];
        taps[size_t(whole)] = FirTapWord::ToValue(FirTapWord::FromBytes(last));
    }
    return taps;
}

QByteArray EncodeFirTaps(const std::array<double, FirTaps>& taps)
{
    QByteArray payload(FirTapBytes, '\0');
    auto* bytes = reinterpret_cast<uint8_t*>(payload.data());
    for (int i = 0; i < FirTaps; ++i)
        FirTapWord::ToBytes(FirTapWord::FromValue(taps[size_t(i)]), bytes + 3 * i);
    return payload;
}

} // namespace BridgeFrame
