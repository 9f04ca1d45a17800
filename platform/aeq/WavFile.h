// Mono WAV files for the sweep files and impulse responses: 32-bit float written; 8-, 16-, 24- and
// 32-bit integer and 32- and 64-bit float read (the first channel of a multi-channel file).
// A streamed file, whose data size is 0xFFFFFFFF, is read to its end.
#pragma once

#include <string>
#include <vector>

namespace WavFile {

struct Audio {
    int rate = 48000;
    std::vector<double> samples;
};

// False (with the reason in *why) when the file cannot be written.
bool WriteFloat(const std::string& path, const Audio& audio, std::string* why = nullptr);
// False (with the reason in *why) when the file is missing, cut short, of a kind not read or holds
// a sample that is not a finite number.
bool Read(const std::string& path, Audio& audio, std::string* why = nullptr);
// Raw little-endian 32-bit floats, mono; refused as Read refuses a sample that is not finite.
bool ReadRawFloat(const std::string& path, std::vector<double>& samples, std::string* why = nullptr);

} // namespace WavFile
