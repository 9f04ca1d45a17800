/*
 * Builds and decodes WAV images wholly in memory, addressing their fields by byte offset. Both
 * readers load the file through ReadAll, while the writer completes its image before handing it to
 * the file layer. Failures pass through Fail, which carries the reason up. A reader may already
 * have resized or partly filled the caller's output when it returns false, so the output counts
 * only after true.
 */
#include "platform/aeq/WavFile.h"

#include "platform/AtomicFile.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace WavFile {

namespace {

// Returns false so that a caller can record the reason and leave in one statement; a null why
// drops the text.
bool Fail(std::string* why, const std::string& text)
{
    if (why)
        *why = text;
    return false;
}

// A sample that is not a number (or is infinite) is damage, not silence: the file is refused.
std::string NotFinite(const std::string& path)
{
    return path + " holds a sample that is not a finite number";
}

// Shifting puts the low byte first whatever the host's byte order: 48000 (0xBB80) goes out as 80
// BB 00 00.
void Put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(char((v >> (8 * i)) & 0xFF));
}

void Put16(std::string& s, uint16_t v)
{
    s.push_back(char(v & 0xFF));
    s.push_back(char(v >> 8));
}

uint32_t Get32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Get16(const unsigned char* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

bool ReadAll(const std::string& path, std::string& bytes, std::string* why)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Fail(why, "cannot open " + path);
    // the whole file at once (a character at a time takes tens of milliseconds for a long response)
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0);
    // tellg reports failure as -1, which must be caught before the cast to size_t turns it into a
    // huge length.
    if (size < 0)
        return Fail(why, "cannot read " + path);
    bytes.resize(size_t(size));
    if (!in.read(bytes.data(), size))
        return Fail(why, "cannot read " + path);
    return true;
}

} // namespace

bool WriteFloat(const std::string& path, const Audio& audio, std::string* why)
{
    const uint32_t dataBytes = uint32_t(audio.samples.size() * 4);
    std::string s;
    s += "RIFF";
    // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // data header make 36. One sample gives 40, in a file of 48 bytes.
    Put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 3);  // IEEE float
    Put16(s, 1);
    Put32(s, uint32_t(audio.rate));
    Put32(s, uint32_t(audio.rate) * 4);
    Put16(s, 4);
    Put16(s, 32);
    s += "data";
    Put32(s, dataBytes);
    for (double v : audio.samples) {
        const float f = float(v);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        Put32(s, bits);
    }
    // Through the one safe writer: a full disk fails the save and keeps the previous file.
    AppPaths::AtomicFile file(QFile::decodeName(QByteArray::fromStdString(path)), false);
    // fromRawData does not copy, so s has to outlive the write. Commit is reached only when the
    // write succeeded.
    if (!file.Write(QByteArray::fromRawData(s.data(), qsizetype(s.size()))) || !file.Commit())
        return Fail(why, file.Error().toStdString());
    return true;
}

bool Read(const std::string& path, Audio& audio, std::string* why)
{
    std::string bytes;
    if (!ReadAll(path, bytes, why))
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
        return Fail(why, path + " is not a WAV file");
    int format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    size_t pos = 12;
    // Walks the chunks; fewer than 8 bytes left cannot hold a chunk header and end the search.
    while (pos + 8 <= size) {
        const bool isData = std::memcmp(p + pos, "data", 4) == 0;
        uint32_t chunk = Get32(p + pos + 4);
        const size_t body = pos + 8;
        // a streamed file, written before its length was known, gives its data the largest size:
        // the data run to the end of the file
        if (isData && chunk == 0xFFFFFFFFu)
            chunk = uint32_t(std::min<size_t>(size - body, 0xFFFFFFFEu));
        // The loop condition keeps body within size, so this subtraction cannot wrap.
        if (chunk > size - body)
            return Fail(why, path + " is cut short");
        // The fields used end at byte 16 of the chunk, the sub-format at byte 26, hence the two
        // length checks.
        if (std::memcmp(p + pos, "fmt ", 4) == 0 && chunk >= 16) {
            format = Get16(p + body);
            channels = Get16(p + body + 2);
            rate = Get32(p + body + 4);
            bits = Get16(p + body + 14);
            if (format == 0xFFFE && chunk >= 26)
                format = Get16(p + body + 24);  // the sub-format of an extensible header
        } else if (isData) {
            // Channels still at 0 means no usable fmt chunk came first; it would also make the
            // frame size below zero.
            if (channels < 1 || rate < 1 || rate > 1000000)
                return Fail(why, path + " has no usable format before its data");
            const int bytesPer = bits / 8;
            const bool known = (format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32))
                            || (format == 3 && (bits == 32 || bits == 64));
            if (!known)
                return Fail(why, path + ": sample format not read");
            const size_t frame = size_t(bytesPer) * size_t(channels);
            // A partial last frame is dropped: 10 bytes of 16-bit stereo (4 a frame) give 2
            // frames.
            const size_t frames = chunk / frame;
            audio.rate = int(rate);
            audio.samples.resize(frames);
            for (size_t i = 0; i < frames; ++i) {
                const unsigned char* q = p + body + i * frame;
                double v = 0;
                if (format == 3 && bits == 32) {
                    float f;
                    std::memcpy(&f, q, 4);
                    v = f;
                } else if (format == 3) {
                    std::memcpy(&v, q, 8);
                } else if (bits == 8) {
                    v = (int(q[0]) - 128) / 128.0;  // 8-bit samples are unsigned
                } else if (bits == 16) {
                    v = int16_t(Get16(q)) / 32768.0;
                } else if (bits == 24) {
                    // The three bytes fill the top of the word so that the shift back carries the
                    // sign: FF FF FF becomes -1, not 16777215.
                    int32_t x = int32_t(uint32_t(q[0]) << 8 | uint32_t(q[1]) << 16 | uint32_t(q[2]) << 24) >> 8;
                    v = x / 8388608.0;
                } else {
                    v = int32_t(Get32(q)) / 2147483648.0;
                }
                if (!std::isfinite(v))
                    return Fail(why, NotFinite(path));
                audio.samples[i] = v;
            }
            return true;
        }
        // Chunks start on even offsets, so a 5-byte chunk is stepped over as 6.
        pos = body + chunk + (chunk & 1);
    }
    return Fail(why, path + " has no data");
}

bool ReadRawFloat(const std::string& path, std::vector<double>& samples, std::string* why)
{
    std::string bytes;
    if (!ReadAll(path, bytes, why))
        return false;
    // There is no header to check; one to three bytes left over at the end are ignored, and an
    // empty file gives no samples.
    samples.resize(bytes.size() / 4);
    for (size_t i = 0; i < samples.size(); ++i) {
        float f;
        std::memcpy(&f, bytes.data() + 4 * i, 4);
        if (!std::isfinite(f))
            return Fail(why, NotFinite(path));
        samples[i] = f;
    }
    return true;
}

} // namespace WavFile
