/*
 * Turns a SystemData value into the bytes of the system data file and back, and supplies the
 * standard content. Serialize collects the three chunks in one Writer, then uses a second one to
 * put the header with length and checksum in front of them. Parse goes the other way: it accepts
 * the header and checksum first, then gives each known chunk body its own Reader and chunk parser.
 * The limits on values are enforced in Parse alone, so a change to Standard has to stay within
 * them or the written file will be refused.
 */
#include "platform/SystemDataFile.h"

#include <zlib.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace SystemDataFile {

namespace {

// The array of five is four letters plus the terminating zero. The first letter lands in the
// lowest byte, so a little-endian write puts the letters into the file in reading order: "GRID"
// becomes 0x44495247 and is stored as 47 52 49 44.
constexpr uint32_t Tag(const char (&name)[5])
{
    return uint32_t(uint8_t(name[0])) | uint32_t(uint8_t(name[1])) << 8 | uint32_t(uint8_t(name[2])) << 16
        | uint32_t(uint8_t(name[3])) << 24;
}

constexpr uint32_t kGridTag = Tag("GRID");
constexpr uint32_t kSlopeTag = Tag("XSLP");
constexpr uint32_t kMirTag = Tag("MIRD");

// One more than a power of two, because an FFT of length N has N/2 + 1 points from zero to half
// the sample rate. ParseGrid derives its longest FFT from this: 2 x 65536 = 131072.
constexpr uint32_t kMaxGridPoints = 65537;
constexpr uint32_t kMaxSlopeCodes = 256;

class Writer {
public:
    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v) { Le(v, 2); }
    void U32(uint32_t v) { Le(v, 4); }
    void F64(double v) { Le(std::bit_cast<uint64_t>(v), 8); }
    void Raw(const void* p, size_t n)
    {
        auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    // Chunk length is patched in when the chunk is closed.
    size_t OpenChunk(uint32_t tag)
    {
        // The length stays 0 until CloseChunk. The offset returned is that of the first body byte,
        // so the length field occupies the four bytes just before it.
        U32(tag);
        U32(0);
        return bytes.size();
    }
    void CloseChunk(size_t start)
    {
        // Everything from start to the current end counts as body, so the chunk must be closed
        // before anything else is appended. Tag and length field are not included: the MIR body of
        // six u16 and one u32 gives 16.
        const uint32_t length = uint32_t(bytes.size() - start);
        for (int i = 0; i < 4; ++i)
            bytes[start - 4 + i] = uint8_t(length >> (8 * i));
    }
    std::vector<uint8_t> bytes;

private:
    // Shifting fixes the byte order whatever the machine's own is: 0x0102 with n = 2 is stored as
    // 02 01.
    void Le(uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    }
};

// Every read is bounds-checked; a read past the end sets failed and yields 0.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> b) : bytes(b) {}
    uint8_t U8() { return uint8_t(Le(1)); }
    uint16_t U16() { return uint16_t(Le(2)); }
    uint32_t U32() { return uint32_t(Le(4)); }
    double F64() { return std::bit_cast<double>(Le(8)); }
    // Compares with what is left instead of adding n to pos, which could wrap for a huge length
    // taken from the file. Once failed is set this stays false, so a parser can do several reads
    // in a row and test failed once afterwards.
    bool Has(size_t n) const { return !failed && bytes.size() - pos >= n; }
    // The result is a view into the reader's bytes, not a copy, and is valid only as long as they
    // are.
    std::span<const uint8_t> Take(size_t n)
    {
        if (!Has(n)) {
            failed = true;
            return {};
        }
        auto part = bytes.subspan(pos, n);
        pos += n;
        return part;
    }
    // A failed read does not move pos, so a loop on this condition must also leave on failed or it
    // would not end.
    bool AtEnd() const { return pos == bytes.size(); }
    bool failed = false;

private:
    uint64_t Le(int n)
    {
        if (!Has(size_t(n))) {
            failed = true;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= uint64_t(bytes[pos + i]) << (8 * i);
        pos += size_t(n);
        return v;
    }
    std::span<const uint8_t> bytes;
    size_t pos = 0;
};

bool Fail(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

// v & (v - 1) clears the lowest set bit, leaving 0 when there was only one. Zero and 1 are refused
// as lengths.
bool IsPowerOfTwo(uint32_t v) { return v >= 2 && (v & (v - 1)) == 0; }

bool ParseGrid(Reader& r, ResponseGrid& grid, std::string* error)
{
    grid.sampleRate = r.F64();
    grid.fftLength = r.U32();
    const uint32_t count = r.U32();
    if (r.failed)
        return Fail(error, "response grid chunk is short");
    // NaN compares false with both limits, hence the separate finite test.
    if (!std::isfinite(grid.sampleRate) || grid.sampleRate < 1000 || grid.sampleRate > 1e6)
        return Fail(error, "response grid sample rate out of range");
    if (!IsPowerOfTwo(grid.fftLength) || grid.fftLength > 2 * (kMaxGridPoints - 1))
        return Fail(error, "response grid FFT length invalid");
    // The remaining bytes are checked before the resize, so a short chunk claiming many points
    // allocates nothing. A grid may stop below half the sample rate; for length 16384 the most is
    // 8193 points.
    if (count < 2 || count > grid.fftLength / 2 + 1 || !r.Has(size_t(count) * 8))
        return Fail(error, "response grid point count invalid");
    grid.frequencies.resize(count);
    const double step = grid.sampleRate / grid.fftLength;
    // The tolerance is a millionth of a step, room for rounding only. At 48000 Hz and length 16384
    // the step is 2.9296875 Hz, so point 8192 must be 24000 Hz to within about 0.000003 Hz.
    for (uint32_t k = 0; k < count; ++k) {
        const double f = r.F64();
        // Each point must lie on the grid it claims, so every reader can rely on the step.
        if (!std::isfinite(f) || std::fabs(f - k * step) > 1e-6 * step)
            return Fail(error, "response grid frequency " + std::to_string(k) + " is off the grid");
        grid.frequencies[k] = f;
    }
    return true;
}

bool ParseSlopes(Reader& r, std::vector<SlopeCode>& slopes, std::string* error)
{
    const uint32_t count = r.U32();
    if (r.failed || count == 0 || count > kMaxSlopeCodes)
        return Fail(error, "slope table count invalid");
    slopes.assign(count, {});
    for (auto& code : slopes) {
        const uint8_t kind = r.U8();
        const uint8_t sections = r.U8();
        if (r.failed)
            return Fail(error, "slope table chunk is short");
        // Checked before the cast below, so that kind holds one of the named enumerators.
        if (kind > uint8_t(SlopeKind::AllPassPair) || sections > kMaxSectionsPerCode)
            return Fail(error, "slope table entry invalid");
        code.kind = SlopeKind(kind);
        // Flat and an empty section list go together: a flat code with sections is refused, and so
        // is any other kind without them.
        if ((code.kind == SlopeKind::Flat) != (sections == 0))
            return Fail(error, "slope table entry has the wrong number of sections");
        if (code.kind == SlopeKind::AllPassPair && sections != 2)
            return Fail(error, "all-pass pair entry needs two sections");
        code.sections.resize(sections);
        for (auto& s : code.sections) {
            s.order = r.U8();
            s.q = r.F64();
            // Has to come before the range test: a Q cut off by the end of the chunk reads as 0,
            // which is a valid Q.
            if (r.failed)
                return Fail(error, "slope table chunk is short");
            if (s.order < 1 || s.order > 2 || !std::isfinite(s.q) || s.q < 0 || s.q > 100)
                return Fail(error, "slope table section invalid");
        }
    }
    return true;
}

bool ParseMir(Reader& r, MirDesign& mir, std::string* error)
{
    mir.taps = r.U16();
    mir.latency = r.U16();
    mir.lowLatency = r.U16();
    mir.fadeIn = r.U16();
    mir.fadeOut = r.U16();
    // Skips the filler without checking it, which keeps the FFT length at byte 12 of the body.
    r.U16();
    mir.designFftLength = r.U32();
    if (r.failed)
        return Fail(error, "MIR design chunk is short");
    // Both latencies must fall inside the taps. Each fade may cover at most half of them, so the
    // two cannot overlap: with 256 taps, up to 128 each.
    if (mir.taps < 16 || mir.taps > 512 || mir.latency == 0 || mir.latency >= mir.taps || mir.lowLatency == 0
        || mir.lowLatency >= mir.taps || mir.fadeIn > mir.taps / 2 || mir.fadeOut > mir.taps / 2)
        return Fail(error, "MIR design values out of range");
    if (!IsPowerOfTwo(mir.designFftLength) || mir.designFftLength < 4u * mir.taps || mir.designFftLength > (1u << 20))
        return Fail(error, "MIR design FFT length invalid");
    return true;
}

} // namespace

SystemData Standard()
{
    SystemData d;
    d.grid.sampleRate = 48000;
    d.grid.fftLength = 16384;
    // 16384 / 2 + 1 points; the last one, k = 8192, is 24000 Hz.
    d.grid.frequencies.resize(8193);
    for (size_t k = 0; k < d.grid.frequencies.size(); ++k)
        d.grid.frequencies[k] = double(k) * 48000.0 / 16384.0;

    auto pass = [](std::initializer_list<SlopeSection> s) { return SlopeCode{SlopeKind::Pass, s}; };
    const SlopeCode flat{};
    // The order of the two sections matters: first-order A, then second-order B. Its Q of 0 leaves
    // the value to the caller.
    const SlopeCode nxf{SlopeKind::AllPassPair, {{1, 1.0}, {2, 0.0}}};
    // The position in this list is the slope code, so the unused codes keep a flat entry to hold
    // the later ones in place.
    d.slopes = {
        flat,                                                   // 0 bypass
        pass({{1, 1.0}}),                                       // 1  6 dB/oct Butterworth
        pass({{2, 0.707}}),                                     // 2 12 dB/oct Butterworth
        pass({{1, 1.0}, {1, 1.0}}),                             // 3 12 dB/oct Linkwitz-Riley
        pass({{2, 0.48}}),                                      // 4 12 dB/oct Bessel
        pass({{1, 1.0}, {2, 1.0}}),                             // 5 18 dB/oct Butterworth
        pass({{2, 0.54}, {2, 1.3}}),                            // 6 24 dB/oct Butterworth
        pass({{2, 0.707}, {2, 0.707}}),                         // 7 24 dB/oct Linkwitz-Riley
        pass({{2, 0.54}, {2, 0.806}}),                          // 8 24 dB/oct Bessel
        pass({{2, 0.518}, {2, 0.7}, {2, 1.932}}),               // 9 36 dB/oct Butterworth
        pass({{2, 0.54}, {2, 0.707}, {2, 1.3}}),                // 10 36 dB/oct Linkwitz-Riley
        pass({{2, 0.51}, {2, 0.6}, {2, 0.9}, {2, 2.583}}),      // 11 48 dB/oct Butterworth
        pass({{2, 0.54}, {2, 0.54}, {2, 1.3}, {2, 1.3}}),       // 12 48 dB/oct Linkwitz-Riley
        flat,                                                   // 13 unused
        flat,                                                   // 14 unused
        nxf, nxf, nxf, nxf, nxf, nxf, nxf, nxf,                 // 15..22 all-pass pairs
    };

    // Filled by position in the order MirDesign declares its fields; two swapped values would
    // still compile.
    d.mir = {256, 224, 112, 48, 16, 16384};
    return d;
}

std::vector<uint8_t> Serialize(const SystemData& data)
{
    Writer payload;
    size_t chunk = payload.OpenChunk(kGridTag);
    payload.F64(data.grid.sampleRate);
    payload.U32(data.grid.fftLength);
    payload.U32(uint32_t(data.grid.frequencies.size()));
    for (double f : data.grid.frequencies)
        payload.F64(f);
    payload.CloseChunk(chunk);

    chunk = payload.OpenChunk(kSlopeTag);
    payload.U32(uint32_t(data.slopes.size()));
    for (const auto& code : data.slopes) {
        payload.U8(uint8_t(code.kind));
        payload.U8(uint8_t(code.sections.size()));
        for (const auto& s : code.sections) {
            payload.U8(s.order);
            payload.F64(s.q);
        }
    }
    payload.CloseChunk(chunk);

    chunk = payload.OpenChunk(kMirTag);
    payload.U16(data.mir.taps);
    payload.U16(data.mir.latency);
    payload.U16(data.mir.lowLatency);
    payload.U16(data.mir.fadeIn);
    payload.U16(data.mir.fadeOut);
    payload.U16(0);
    payload.U32(data.mir.designFftLength);
    payload.CloseChunk(chunk);

    // The header comes second because it needs the finished payload's length and checksum. Its
    // fields add up to 8 + 2 + 2 + 4 + 4 = 20 bytes, and the checksum does not cover them.
    Writer file;
    file.Raw(kMagic, sizeof kMagic);
    file.U16(kVersion);
    file.U16(0);
    file.U32(uint32_t(payload.bytes.size()));
    file.U32(uint32_t(crc32(0L, payload.bytes.data(), uInt(payload.bytes.size()))));
    file.Raw(payload.bytes.data(), payload.bytes.size());
    return file.bytes;
}

bool Parse(std::span<const uint8_t> bytes, SystemData& data, std::string* error)
{
    if (bytes.size() > size_t(kMaxFileSize))
        return Fail(error, "file is too large");
    Reader header(bytes);
    auto magic = header.Take(sizeof kMagic);
    if (header.failed || std::memcmp(magic.data(), kMagic, sizeof kMagic) != 0)
        return Fail(error, "not a system data file");
    const uint16_t version = header.U16();
    header.U16();
    const uint32_t length = header.U32();
    const uint32_t crc = header.U32();
    if (header.failed)
        return Fail(error, "header is short");
    // Tested before length and checksum, so a file of another version is reported as that and not
    // as damaged.
    if (version != kVersion)
        return Fail(error, "unsupported format version " + std::to_string(version));
    // The payload must end exactly where the file does; extra bytes are refused as well as missing
    // ones.
    auto payload = header.Take(length);
    if (header.failed || !header.AtEnd())
        return Fail(error, "length does not match the file size");
    if (crc32(0L, payload.data(), uInt(payload.size())) != crc)
        return Fail(error, "checksum mismatch");

    // Values collect here and reach the caller only at the very end, so a failure in a late chunk
    // cannot leave data half replaced.
    SystemData parsed;
    bool haveGrid = false, haveSlopes = false, haveMir = false;
    Reader chunks(payload);
    while (!chunks.AtEnd()) {
        const uint32_t tag = chunks.U32();
        const uint32_t size = chunks.U32();
        auto body = chunks.Take(size);
        if (chunks.failed)
            return Fail(error, "chunk runs past the end of the file");
        // Limited to this chunk's body, so a wrong count inside it cannot read into the next
        // chunk.
        Reader r(body);
        bool ok = true;
        if (tag == kGridTag) {
            ok = ParseGrid(r, parsed.grid, error);
            haveGrid = true;
        } else if (tag == kSlopeTag) {
            ok = ParseSlopes(r, parsed.slopes, error);
            haveSlopes = true;
        } else if (tag == kMirTag) {
            ok = ParseMir(r, parsed.mir, error);
            haveMir = true;
        } else {
            // The body has already been taken, so the loop goes on at the next tag. Chunks may
            // come in any order, and of two with the same known tag the later one wins.
            continue;
        }
        if (!ok)
            return false;
        if (!r.AtEnd())
            return Fail(error, "chunk holds more than its values");
    }
    if (!haveGrid || !haveSlopes || !haveMir)
        return Fail(error, "a required chunk is missing");
    data = std::move(parsed);
    return true;
}

} // namespace SystemDataFile
