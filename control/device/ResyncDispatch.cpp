#include "control/device/ResyncDispatch.h"

#include "control/device/ModVar.h"

#include <initializer_list>

namespace ResyncDispatch {

namespace {

using PF = ParamField;
using IF = InfoField;

bool IsInput(int16_t channel) { return channel >= 0 && channel < 8; }
bool IsOutput(int16_t channel) { return channel >= 8 && channel < 16; }

uint8_t ComparedParam(PF field, int entry, int j)
{
    return ModVar::ParamCompare[size_t(ParamBlock::Field(field).imagePos(entry, j))];
}

// Every byte of one entry of the listed fields, from the compare copy into the image.
void TakeParams(int16_t device, std::initializer_list<PF> fields, int entry)
{
    for (PF field : fields) {
        const BlockField& f = ParamBlock::Field(field);
        if (entry < 0 || entry >= f.count)
            continue;
        for (int j = 0; j < f.width; ++j)
            ModVar::ParamByte(device, field, entry, j) = ComparedParam(field, entry, j);
    }
}

void TakeParamByte(int16_t device, PF field, int entry, int j)
{
    ModVar::ParamByte(device, field, entry, j) = ComparedParam(field, entry, j);
}

void TakeParamBit(int16_t device, PF field, int bit)
{
    uint8_t& byte = ModVar::ParamByte(device, field);
    const auto mask = uint8_t(1u << bit);
    byte = uint8_t((byte & ~mask) | (ComparedParam(field, 0, 0) & mask));
}

void TakeInfo(int16_t device, std::initializer_list<IF> fields, int entry = 0)
{
    for (IF field : fields) {
        const BlockField& f = InfoBlock::Field(field);
        if (entry < 0 || entry >= f.count)
            continue;
        for (int j = 0; j < f.width; ++j) {
            const auto pos = size_t(f.imagePos(entry, j));
            ModVar::InfoImages[size_t(device)][pos] = ModVar::InfoCompare[pos];
        }
    }
}

// A per-channel field pair: the input's entry or the output's.
void TakeChannel(int16_t device, int16_t channel, std::initializer_list<PF> inputs, std::initializer_list<PF> outputs)
{
    if (IsInput(channel))
        TakeParams(device, inputs, channel);
    else if (IsOutput(channel))
        TakeParams(device, outputs, channel - 8);
}

void TakeChannelBit(int16_t device, int16_t channel, PF inputBits, PF outputBits)
{
    if (IsInput(channel))
        TakeParamBit(device, inputBits, channel);
    else if (IsOutput(channel))
        TakeParamBit(device, outputBits, channel - 8);
}

void TakeXoverMode(int16_t device, int16_t channel, int16_t mode)
{
    if (!IsOutput(channel))
        return;
    const int o = channel - 8;
    ModVar::ParamByte(device, PF::OutputXoverMode, o) = uint8_t(mode);
    switch (mode) {
    case 0:
        TakeParams(device, {PF::XoverHpSlope, PF::XoverHpFreqHigh, PF::XoverHpFreqLow, PF::XoverLpSlope,
                            PF::XoverLpFreqHigh, PF::XoverLpFreqLow}, o);
        break;
    case 1:
        TakeParams(device, {PF::OutputFirTapsHigh, PF::OutputFirTapsLow, PF::OutputFirType, PF::OutputFirLpFreq,
                            PF::OutputFirHpFreq, PF::OutputFirAttenuation, PF::OutputFirWindow, PF::OutputFirPeakHigh,
                            PF::OutputFirPeakLow}, o);
        break;
    case 2:
        TakeParams(device, {PF::XoverHpFreqHigh, PF::XoverHpFreqLow, PF::XoverLpFreqHigh, PF::XoverLpFreqLow,
                            PF::XoverMirHpSlope, PF::XoverMirLpSlope}, o);
        TakeParamBit(device, PF::OutputLowLatencyBits, o);
        break;
    default:
        break;
    }
    if (o < 4)
        ModVar::DeviceStates[size_t(device)].OutputPresetChanged[size_t(o)] = 1;
}

void TakeOver(Proc proc, int16_t device, int16_t a, int16_t b)
{
    switch (proc) {
    case Proc::SyncAutoswitchFromDevice: TakeInfo(device, {IF::AutoswitchEnable}); break;
    case Proc::SyncInputSourceFromDevice: TakeParams(device, {PF::InputSource}, a); break;
    case Proc::SyncSecondSourceFromDevice:
    case Proc::SyncThirdSourceFromDevice: TakeInfo(device, {IF::SourcePriority}, a); break;
    case Proc::SyncNoiseGenEnableFromDevice: TakeInfo(device, {IF::NoiseGenEnable}); break;
    case Proc::SyncNoiseGenLevelFromDevice: TakeInfo(device, {IF::NoiseGenType, IF::NoiseGenLevel}); break;
    case Proc::SyncMasterMuteFromDevice: TakeInfo(device, {IF::MasterMute}); break;
    case Proc::SyncStandbyFromDevice: TakeInfo(device, {IF::Standby}); break;
    case Proc::SyncSpeakerDriveFromDevice:
        if (a >= 0 && a < 8)
            TakeParamByte(device, PF::SpeakerDrive, 0, a / 2);
        break;
    case Proc::SyncGainFromDevice:
        if (a == 16)
            TakeParams(device, {PF::InputMasterGain}, 0);
        else if (a == 17)
            TakeParams(device, {PF::OutputMasterGain}, 0);
        else
            TakeChannel(device, a, {PF::InputGain}, {PF::OutputGain});
        break;
    case Proc::SyncChannelMuteFromDevice: TakeChannelBit(device, a, PF::InputMuteBits, PF::OutputMuteBits); break;
    case Proc::SyncPolarityFromDevice: TakeChannelBit(device, a, PF::InputPolarityBits, PF::OutputPolarityBits); break;
    case Proc::SyncNoiseGateFromDevice: TakeParams(device, {PF::InputGateA, PF::InputGateB, PF::InputGateC}, a); break;
    case Proc::SyncDelayFromDevice:
        TakeChannel(device, a, {PF::InputDelayMsHigh, PF::InputDelayMsLow, PF::InputDelaySamples},
                    {PF::OutputDelayMsHigh, PF::OutputDelayMsLow, PF::OutputDelaySamples});
        break;
    case Proc::SyncCompressorFromDevice:
        TakeChannel(device, a, {PF::InputCompA, PF::InputCompB, PF::InputCompC, PF::InputCompD, PF::InputCompE, PF::InputCompF},
                    {PF::OutputCompA, PF::OutputCompB, PF::OutputCompC, PF::OutputCompD, PF::OutputCompE, PF::OutputCompF});
        if (IsInput(a) || IsOutput(a))
            TakeParamByte(device, PF::CompressorExtra, 0, a);
        break;
    case Proc::SyncPeqFromDevice: {
        const int band = a < 12 ? a : a - 12;
        const PF in[] = {PF::InputPeqType, PF::InputPeqFreqHigh, PF::InputPeqFreqLow, PF::InputPeqQ, PF::InputPeqGain};
        const PF out[] = {PF::OutputPeqType, PF::OutputPeqFreqHigh, PF::OutputPeqFreqLow, PF::OutputPeqQ, PF::OutputPeqGain};
        if (a >= 0 && a < 12 && IsInput(b))
            for (PF f : in)
                TakeParamByte(device, f, b, band);
        else if (a >= 12 && a < 20 && IsOutput(b))
            for (PF f : out)
                TakeParamByte(device, f, b - 8, band);
        break;
    }
    case Proc::SyncEqBypassFromDevice: TakeChannelBit(device, a, PF::InputEqBypassBits, PF::OutputEqBypassBits); break;
    case Proc::SyncRoutingFromDevice:
        if (a >= 0 && a < 64)
            TakeParamByte(device, PF::Routing, a / 8, a % 8);
        break;
    case Proc::SyncLimiterFromDevice:
        if (IsOutput(a))
            TakeParams(device, {PF::OutputLimiterA, PF::OutputLimiterB, PF::OutputLimiterC}, a - 8);
        break;
    case Proc::SyncHfLimiterFromDevice:
        if (IsOutput(a))
            TakeParams(device, {PF::HfLimiterLevelHigh, PF::HfLimiterLevelLow, PF::HfLimiterRelease}, a - 8);
        break;
    case Proc::SyncLoudnessFilterFromDevice:
        TakeParams(device, {PF::InputDlfA, PF::InputDlfB, PF::DlfExtA, PF::DlfExtB, PF::DlfExtC, PF::DlfExtD, PF::DlfExtE}, a);
        break;
    case Proc::SyncXoverFromDevice:
        if (IsOutput(b)) {
            if (a == 0)
                TakeParams(device, {PF::XoverHpSlope, PF::XoverHpFreqHigh, PF::XoverHpFreqLow}, b - 8);
            else
                TakeParams(device, {PF::XoverLpSlope, PF::XoverLpFreqHigh, PF::XoverLpFreqLow}, b - 8);
        }
        break;
    case Proc::SyncFirEnableFromDevice:
        TakeChannelBit(device, a, PF::InputFirEnableBits, PF::OutputFirEnableBits);
        break;
    case Proc::SyncXoverModeFromDevice: TakeXoverMode(device, a, b); break;
    default:
        break;   // redraws have nothing to take over
    }
}

} // namespace

void Run(Proc proc, int16_t device, int16_t a, int16_t b)
{
    if (device < 0 || device >= ModVar::DeviceSlots)
        return;
    if (Installed && Installed(proc, device, a, b))
        return;
    TakeOver(proc, device, a, b);
}

} // namespace ResyncDispatch
