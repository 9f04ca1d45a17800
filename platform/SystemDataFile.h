// The system data file "data/sysdata.bin": read-only data installed with the programs and loaded
// by FilterMath at start-up. The build writes it with tools/MakeSysData from Standard(); the
// programs read it with Parse(). Both sides share this one description of the format.
//
// Layout, little-endian:
//   0  8 bytes  magic "QTASYSDT"
//   8  u16      format version (1)
//  10  u16      0
//  12  u32      payload length
//  16  u32      CRC-32 (zlib) of the payload
//  20  payload: chunks of { u32 tag, u32 length, length bytes }; unknown tags are skipped
// Chunks (all three required):
//   "GRID" the response grid: f64 sample rate, u32 FFT length, u32 count, count x f64 (Hz)
//   "XSLP" crossover slope codes: u32 count, then per code: u8 kind, u8 sections,
//          sections x { u8 order, f64 Q } (Q 0 = the caller's section factor)
//   "MIRD" MIR design: u16 taps, u16 latency, u16 low-latency latency, u16 fade-in, u16 fade-out,
//          u16 0, u32 design FFT length
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace SystemDataFile {

inline constexpr char kMagic[8] = {'Q', 'T', 'A', 'S', 'Y', 'S', 'D', 'T'};
inline constexpr uint16_t kVersion = 1;
inline constexpr int kHeaderSize = 20;
inline constexpr int kMaxSectionsPerCode = 4;
inline constexpr int kMaxFileSize = 4 * 1024 * 1024;

// Frequencies of every response curve: point k at k x sampleRate / fftLength.
struct ResponseGrid {
    double sampleRate = 0;
    uint32_t fftLength = 0;
    std::vector<double> frequencies;
};

enum class SlopeKind : uint8_t {
    Flat = 0,         // no section
    Pass = 1,         // high-pass on the high-pass side, low-pass on the low-pass side
    AllPassPair = 2,  // first-order all-pass A and second-order all-pass B, combined per side
};

struct SlopeSection {
    uint8_t order = 0;  // 1 or 2
    double q = 0;       // 0: the section factor passed by the caller
    bool operator==(const SlopeSection&) const = default;
};

struct SlopeCode {
    SlopeKind kind = SlopeKind::Flat;
    std::vector<SlopeSection> sections;
    bool operator==(const SlopeCode&) const = default;
};

struct MirDesign {
    uint16_t taps = 0;
    uint16_t latency = 0;            // 48 kHz samples, normal variant
    uint16_t lowLatency = 0;         // low-latency variant
    uint16_t fadeIn = 0;             // half-Hann taper at the start of the taps
    uint16_t fadeOut = 0;            // and at their end
    uint32_t designFftLength = 0;    // frequency-sampling grid of the design
    bool operator==(const MirDesign&) const = default;
};

struct SystemData {
    ResponseGrid grid;
    std::vector<SlopeCode> slopes;   // indexed by crossover slope code
    MirDesign mir;
};

// The content the build installs: the 8193-point grid of a 16384-point analysis at 48 kHz,
// the crossover slope codes 0 to 22 and the 256-tap MIR design.
SystemData Standard();

std::vector<uint8_t> Serialize(const SystemData& data);

// Checks the header, the checksum and every value before it is used; on failure returns false
// with a short reason in *error and leaves data untouched.
bool Parse(std::span<const uint8_t> bytes, SystemData& data, std::string* error);

} // namespace SystemDataFile
