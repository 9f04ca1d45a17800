// The packed FIR file (".fcz"): a channel's taps as the channel window saves them and the FIR
// windows read them back. Little-endian 16-bit header A = 3 x taps, B = encoded length - 1, then
// the BlockCodec block of the plain record: "S" and three FirTapWord bytes per tap, most
// significant first. Written and read here only.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <span>
#include <vector>

namespace PackedFirFile {

constexpr char Marker = 'S';
constexpr int MaxTaps = 512;
constexpr int HeaderSize = 4;

// The whole file for these taps (state-record words; only their low 24 bits are written).
// Empty when the encoded block would not fit the 16-bit header (never for 512 taps or fewer).
QByteArray Write(std::span<const int32_t> tapWords);

enum class ReadResult {
    Ok,
    NotPacked,     // too short to hold a header, or the record is not marked "S"
    TooManyTaps,   // the header announces more than 512 taps
    Damaged,       // header, record and file length disagree, or the block does not decode
    Empty,         // the header announces no tap
};

// The taps (1.0 = 2^21) of a packed file; taps is only written on Ok.
ReadResult Read(const QByteArray& file, std::vector<double>& taps);

} // namespace PackedFirFile
