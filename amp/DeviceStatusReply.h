// The status reply (command 27) as the program keeps it: bytes 4 to 103 of the 105-byte reply
// in ModRxTx::StatusReplies, one 100-byte store per device slot, store index = reply byte - 4.
// Where each reading lies in the store and how its bits decode, written once for every reader
// (the main tick, the meters, the no-load supervision, the monitoring log).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace DeviceStatusReply {

constexpr int ReplyLength = 105;
constexpr int FirstKeptByte = 4;
constexpr int StoreSize = 100;
using Store = std::array<uint8_t, StoreSize>;

// ---- Store indexes (c input 0..7, o output 0..7) ----------------------------------------
constexpr int InputBeforeGain(int c) { return c; }
constexpr int OutputAfterProcess(int o) { return 8 + o; }
constexpr int InputBeforeCompressor(int c) { return 16 + c; }
constexpr int InputAfterCompressor(int c) { return 24 + c; }
constexpr int OutputBeforeGain(int o) { return 32 + o; }
constexpr int OutputBeforeCompressor(int o) { return 40 + o; }
constexpr int InputCompressorState(int c) { return 48 + c; }
constexpr int InputDlfFirst(int c) { return 52 + c; }
constexpr int InputDlfSecond(int c) { return 60 + c; }
constexpr int OutputCompressorState(int o) { return 56 + o; }
constexpr int OutputLimiterState(int o) { return 64 + o; }
constexpr int OutputLimitBits = 72;
constexpr int Temperature(int k) { return 73 + k; }          // readings 1..8 at k = 0..7
constexpr int HfLimiterBits = 77;                             // the same byte as reading 5
constexpr int SignalType(int c) { return 81 + c; }
constexpr int NoLoadBits(int o) { return 89 + o / 2; }        // outputs 0..3
constexpr int ChangeBits = 97;
constexpr int InputFirMask = 98;
constexpr int OutputFirMask = 99;

// Change bits of store index 97 that start a resynchronisation.
constexpr uint8_t ChangedBlocks = 0x02;
constexpr uint8_t ChangedPrograms = 0x04;
constexpr uint8_t ChangedCalibrations = 0x10;
constexpr uint8_t ResyncBits = ChangedBlocks | ChangedPrograms | ChangedCalibrations;

// Signal type codes of store index 81 + c.
enum SignalTypeCode : uint8_t { SignalAnalog = 0, SignalDigital = 1, SignalNetwork = 2, SignalNoise = 3 };

// ---- Meter taps ------------------------------------------------------------------------
// Tap 0..2 of a channel: inputs "Before Gain", "Before Compressor", "After Compressor",
// outputs "Before Gain", "Before Compressor", "After Process".
constexpr int InputTap(int c, int tap)
{
    return tap == 0 ? InputBeforeGain(c) : tap == 1 ? InputBeforeCompressor(c) : InputAfterCompressor(c);
}
constexpr int OutputTap(int o, int tap)
{
    return tap == 0 ? OutputBeforeGain(o) : tap == 1 ? OutputBeforeCompressor(o) : OutputAfterProcess(o);
}

// ---- Decoding ----------------------------------------------------------------------------

// A level byte: bits 0..5 the level, (byte and 63) - 48 dB; bit 6 clip; bit 7 limiter or
// compressor acting.
struct Level {
    int16_t db = 0;
    bool clip = false;
    bool limit = false;
};
constexpr Level DecodeLevel(uint8_t b) { return {int16_t((b & 63) - 48), (b & 64) != 0, (b & 128) != 0}; }
constexpr int16_t LowestLevel = -48;
constexpr int16_t HighestLevel = 15;

// A compressor or limiter state byte: bit 7 activity, bits 0..6 the gain reduction
// ((byte and 127) - 60) / 2 dB; 60 is no reduction.
constexpr bool StateActive(uint8_t b) { return (b & 128) != 0; }
constexpr double Reduction(uint8_t b) { return ((b & 127) - 60) / 2.0; }
constexpr uint8_t NoReduction = 60;

// A temperature byte: degrees Celsius in bits 0..6, alarm in bit 7.
constexpr int TemperatureDegrees(uint8_t b) { return b & 127; }
constexpr bool TemperatureAlarm(uint8_t b) { return (b & 128) != 0; }

constexpr bool TestBit(uint8_t b, int bit) { return ((b >> bit) & 1) != 0; }

// Whether output o's HF limiter acts: bit o of store index 77, on every model. The byte is read
// both ways: it is also the fifth temperature reading, so on an amplifier that reports a fifth
// temperature its degrees light the lamps of the outputs whose bits they set.
constexpr bool HfLimiterActive(const Store& s, int o) { return TestBit(s[HfLimiterBits], o); }

// The no-load bit of output o (0..3): bit 3 for even, bit 7 for odd outputs; 1 = no load.
constexpr int NoLoadBit(const Store& s, int o) { return TestBit(s[size_t(NoLoadBits(o))], (o % 2) ? 7 : 3) ? 1 : 0; }

} // namespace DeviceStatusReply
