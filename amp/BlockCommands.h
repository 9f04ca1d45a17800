// The amplifier's per-channel block commands, each described once: its code and its eight
// payload bytes in order, every byte named by where it comes from (the channel's side or
// number, the addressed band, a field of the parameter block, the channel's bit of a bit
// field). One builder makes a payload from a parameter image and a channel, and one walk puts
// a received payload back into a block, so the control program's block procedures, the
// equalizer's measuring preparation and the amplifier emulator read the same description,
// and a layout fix reaches all three.
//
// Channels are numbered 0..7 for the inputs and 8..15 for the outputs. Commands whose bytes
// the procedures work out from several fields (routing cells, the crossover's filters and
// mode, the speaker drive nibbles) and the device-wide ones are sent by their procedures.
#pragma once

#include "amp/DeviceCommand.h"
#include "amp/ParamBlockLayout.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace BlockCommands {

enum class From : uint8_t {
    Nothing,   // not used by the command: 0
    Side,      // 0 for an input, 1 for an output
    Channel,   // the channel's number within its side, 0..7
    Band,      // the band the command addresses (PEQ)
    Field,     // the channel's byte of a field (of the band for a field of several bytes a channel);
               // 0 for a channel past the field's entries
    Bit,       // the channel's bit of a one-byte bit field, 0 or 1; 0 past `entries`
};

struct PayloadByte {
    From from = From::Nothing;
    ParamField input = ParamField::Count;    // the field an input's byte comes from
    ParamField output = ParamField::Count;   // the field an output's byte comes from
    int8_t entries = 8;                      // channels a bit field has a bit for
    bool feature = false;                    // sent only to firmware with the command's extension

    ParamField FieldOf(bool isOutput) const { return isOutput ? output : input; }
};

using Payload = std::array<uint8_t, 8>;

struct Command {
    uint8_t code;
    const char* name;
    bool inputs;          // the command exists for input channels ...
    bool outputs;         // ... and for output channels
    int8_t switchByte;    // the payload byte that switches the block on or off, -1 for none: bit 7
                          // set switches a dynamics block off; for EQ bypass the bypass state,
                          // for the FIR switch the FIR state
    std::array<PayloadByte, 8> bytes;
};

constexpr PayloadByte Side{From::Side};
constexpr PayloadByte Channel{From::Channel};
constexpr PayloadByte Band{From::Band};
constexpr PayloadByte Both(From from, ParamField input, ParamField output) { return {from, input, output}; }
constexpr PayloadByte In(ParamField f) { return {From::Field, f, ParamField::Count}; }
constexpr PayloadByte Out(ParamField f) { return {From::Field, ParamField::Count, f}; }

using F = ParamField;

inline constexpr Command InputSource{CmdInputSource, "input source", true, false, -1,
                                     {Channel, In(F::InputSource)}};
inline constexpr Command Mute{CmdMute, "channel mute", true, true, -1,
                              {Side, Channel, Both(From::Bit, F::InputMuteBits, F::OutputMuteBits)}};
inline constexpr Command Gain{CmdGain, "channel gain", true, true, -1,
                              {Side, Channel, Both(From::Field, F::InputGain, F::OutputGain)}};
inline constexpr Command Polarity{CmdPolarity, "polarity", true, true, -1,
                                  {Side, Channel, Both(From::Bit, F::InputPolarityBits, F::OutputPolarityBits)}};
inline constexpr Command Delay{CmdDelay, "delay", true, true, -1,
                               {Side, Channel, Both(From::Field, F::InputDelayMsHigh, F::OutputDelayMsHigh),
                                Both(From::Field, F::InputDelayMsLow, F::OutputDelayMsLow),
                                Both(From::Field, F::InputDelaySamples, F::OutputDelaySamples)}};
inline constexpr Command EqBypass{CmdEqBypass, "EQ bypass", true, true, 2,
                                  {Side, Channel, Both(From::Bit, F::InputEqBypassBits, F::OutputEqBypassBits)}};
inline constexpr Command PeqBand{CmdPeqBand, "PEQ band", true, true, -1,
                                 {Side, Channel, Band, Both(From::Field, F::InputPeqType, F::OutputPeqType),
                                  Both(From::Field, F::InputPeqFreqHigh, F::OutputPeqFreqHigh),
                                  Both(From::Field, F::InputPeqFreqLow, F::OutputPeqFreqLow),
                                  Both(From::Field, F::InputPeqQ, F::OutputPeqQ),
                                  Both(From::Field, F::InputPeqGain, F::OutputPeqGain)}};
// Carried in the data buffer, not in the parameter bytes (CarriesData).
inline constexpr Command Compressor{CmdCompressor, "compressor", true, true, 3,
                                    {Side, Channel, Both(From::Field, F::InputCompB, F::OutputCompB),
                                     Both(From::Field, F::InputCompC, F::OutputCompC),
                                     Both(From::Field, F::InputCompA, F::OutputCompA),
                                     Both(From::Field, F::InputCompD, F::OutputCompD),
                                     Both(From::Field, F::InputCompE, F::OutputCompE),
                                     Both(From::Field, F::InputCompF, F::OutputCompF)}};
// The last four bytes are the dual-band limiter's (outputs 1 to 4), an extension of later firmware.
inline constexpr Command Limiter{CmdLimiter, "limiter", false, true, 2,
                                 {Channel, Out(F::OutputLimiterB), Out(F::OutputLimiterC), Out(F::OutputLimiterA),
                                  {From::Field, F::Count, F::LimiterHighThreshold, 8, true},
                                  {From::Field, F::Count, F::LimiterSplitFreqHigh, 8, true},
                                  {From::Field, F::Count, F::LimiterSplitFreqLow, 8, true},
                                  {From::Bit, F::Count, F::LimiterDualBandBits,
                                   int8_t(ParamBlock::Field(F::LimiterHighThreshold).count), true}}};
inline constexpr Command NoiseGate{CmdNoiseGate, "noise gate", true, false, 2,
                                   {Channel, In(F::InputGateB), In(F::InputGateC), In(F::InputGateA)}};
inline constexpr Command FirSwitch{CmdFirEnable, "FIR switch", true, true, 2,
                                   {Side, Channel, Both(From::Bit, F::InputFirEnableBits, F::OutputFirEnableBits)}};
inline constexpr Command Loudness{CmdLoudness, "loudness filter", true, false, 1,
                                  {Channel, In(F::InputDlfA), In(F::InputDlfB), In(F::DlfExtA), In(F::DlfExtB),
                                   In(F::DlfExtE), In(F::DlfExtC), In(F::DlfExtD)}};
inline constexpr Command HfLimiter{CmdHfLimiter, "HF limiter", false, true, -1,
                                   {Channel, Out(F::HfLimiterLevelHigh), Out(F::HfLimiterLevelLow),
                                    Out(F::HfLimiterRelease)}};

inline constexpr const Command* All[] = {&InputSource, &Mute,       &Gain,    &Polarity,  &Delay,
                                         &EqBypass,    &PeqBand,    &Compressor, &Limiter, &NoiseGate,
                                         &FirSwitch,   &Loudness,   &HfLimiter};

// The table's command of a code, or none.
const Command* Find(uint8_t code);

// True for a command that carries its eight bytes in the data buffer (the compressor).
constexpr bool CarriesData(uint8_t code) { return code == CmdCompressor; }

// True when the channel (0..15) has the command: its side has it and the channel is among the
// entries of every field the command's own bytes read (the loudness filter: inputs A to D).
bool Exists(const Command& command, int channel);

struct Options {
    int band = 0;           // the band a PEQ command addresses
    bool extension = false; // the firmware takes the command's extension bytes
};

// The payload of the command for a channel from a parameter image (image order). Bytes past
// the image's end, and extension bytes without `extension`, are 0.
Payload Build(const Command& command, std::span<const uint8_t> image, int channel, const Options& options = {});

// Where a received payload lands in a parameter block: put(field, entry, j, bit, value) for
// every byte the command carries from a field (bit -1 for a whole byte, else the bit to set to
// value 0 or 1). Nothing when the payload's side, channel or band lies outside the table (a
// master or group variant of the code). Extension bytes are put only with `extension`.
using Put = std::function<void(const BlockField& field, int entry, int j, int bit, uint8_t value)>;
void Apply(const Command& command, const Payload& payload, bool extension, const Put& put);

// Whether every value the payload changes in the parameter image (image order) of an amplifier
// of the model fits its field's range (ParamBlock::Ranges), the image's other bytes completing
// a number of two bytes. A value it puts unchanged is what the amplifier holds already; a
// payload that changes nothing fits.
bool PayloadFits(const Command& command, const Payload& payload, bool extension, std::span<const uint8_t> image, int model);

} // namespace BlockCommands
