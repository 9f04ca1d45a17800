// What the program knows of one amplifier beyond its two blocks: link states, login, marks,
// display choices, the stored programs' names and flags, FIR names, channel labels and the
// FIR taps of the 16 channels. Its stored form (session and project files, the equalizer
// snapshot) is written and read here only.
#pragma once

#include <QDataStream>
#include <QString>
#include <array>
#include <cstdint>

struct DeviceStateRecord {
    static constexpr int Channels = 16;
    static constexpr int TapsPerChannel = 512;
    static constexpr int StoredPrograms = 50;

    std::array<int16_t, 8> InputLinkState{};
    std::array<int16_t, 8> OutputLinkState{};
    std::array<int16_t, 16> PeqCursorShown{};
    int16_t Reserved1 = 0;
    int16_t AdminLoggedIn = 0;
    std::array<int16_t, 24> Reserved2{};
    std::array<int16_t, 4> OutputPresetChanged{};
    int16_t DelayUnit = 0;
    std::array<QString, StoredPrograms> StoredProgramNames;
    std::array<int16_t, StoredPrograms> StoredProgramFlags{};
    std::array<QString, Channels> FirNames;
    std::array<QString, Channels> ChannelLabels;
    // Tap t of channel c is element c + 16 x t (the channel runs fastest), 2^21 = 1.0; see
    // FirTapWord for the two forms a tap may take.
    std::array<int32_t, Channels * TapsPerChannel> FirTaps{};

    int32_t& Tap(int channel, int tap) { return FirTaps[size_t(channel + Channels * tap)]; }
    int32_t Tap(int channel, int tap) const { return FirTaps[size_t(channel + Channels * tap)]; }

    // Back to the start-up values, out of line (an assignment from a temporary record is
    // expanded field by field wherever it is written).
    void Reset();
};

namespace DeviceStateRecordIO {

// Little-endian, fields in order without gaps; a text is a 16-bit length and that many
// Windows-1252 bytes. The stream's byte order is set by these functions.
void Write(QDataStream& out, const DeviceStateRecord& record);
// False (and record untouched) when the stream ends early or a text length is negative.
bool Read(QDataStream& in, DeviceStateRecord& record);

} // namespace DeviceStateRecordIO
