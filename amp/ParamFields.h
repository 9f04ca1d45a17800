// Offsets of every field the block procedures touch, as offsets into the parameter image and
// the information image, under the names the procedures use. Every offset is taken from the
// block layouts (ParamBlockLayout.h, InfoBlockLayout.h), which describe each block once; a
// name here that differs from the layout's says what the procedures do with the field.
// One-byte-per-channel fields are "start + channel"; single elements of the two-dimensional
// fields (PEQ bands, routing cells, source priorities, FIR names, FIR corner pairs) are reached
// only through the layout functions of ParamDeps, because the images hold them in another order
// than the amplifier's memory (their starts below serve copies of whole fields).
#pragma once

#include "amp/DeviceMemoryMap.h"
#include "amp/InfoBlockLayout.h"
#include "amp/ParamBlockLayout.h"

namespace PF {

constexpr int Param(ParamField f) { return ParamBlock::Field(f).offset; }
constexpr int Info(InfoField f) { return InfoBlock::Field(f).offset; }

// Parameter image: inputs (c = 0..7)
constexpr int InputSource = Param(ParamField::InputSource);
constexpr int InputMasterGain = Param(ParamField::InputMasterGain);
constexpr int InputMute = Param(ParamField::InputMuteBits);          // bit c
constexpr int InputGain = Param(ParamField::InputGain);
constexpr int InputDelayHigh = Param(ParamField::InputDelayMsHigh);
constexpr int InputDelayLow = Param(ParamField::InputDelayMsLow);
constexpr int InputDelaySteps = Param(ParamField::InputDelaySamples);
constexpr int InputPolarity = Param(ParamField::InputPolarityBits);     // bit c
constexpr int GateThreshold = Param(ParamField::InputGateA);
constexpr int GateAttack = Param(ParamField::InputGateB);
constexpr int GateRelease = Param(ParamField::InputGateC);       // bit 7 = gate off
constexpr int InputEqBypass = Param(ParamField::InputEqBypassBits);     // bit c
constexpr int InputCmpThreshold = Param(ParamField::InputCompA);
constexpr int InputCmpAttack = Param(ParamField::InputCompB);
constexpr int InputCmpRelease = Param(ParamField::InputCompC);   // bit 7 = compressor off
constexpr int InputCmpRatio = Param(ParamField::InputCompD);
constexpr int InputCmpKnee = Param(ParamField::InputCompE);
constexpr int InputCmpMakeup = Param(ParamField::InputCompF);
constexpr int DlfLowBoost = Param(ParamField::InputDlfA);       // bit 7 = loudness filter off
constexpr int DlfHighBoost = Param(ParamField::InputDlfB);
constexpr int InputFirOff = Param(ParamField::InputFirEnableBits);       // bit c
constexpr int InputFirTapsHigh = Param(ParamField::InputFirTapsHigh);
constexpr int InputFirTapsLow = Param(ParamField::InputFirTapsLow);
constexpr int InputFirPeakHigh = Param(ParamField::InputFirPeakHigh);     // the input FIR's latency
constexpr int InputFirPeakLow = Param(ParamField::InputFirPeakLow);
constexpr int InputFirFlagBits = Param(ParamField::InputFirFlagBits);     // bit c

// Parameter image: outputs (o = 0..7)
constexpr int OutputMasterGain = Param(ParamField::OutputMasterGain);
constexpr int OutputMute = Param(ParamField::OutputMuteBits);
constexpr int OutputGain = Param(ParamField::OutputGain);
constexpr int OutputDelayHigh = Param(ParamField::OutputDelayMsHigh);
constexpr int OutputDelayLow = Param(ParamField::OutputDelayMsLow);
constexpr int OutputDelaySteps = Param(ParamField::OutputDelaySamples);
constexpr int OutputPolarity = Param(ParamField::OutputPolarityBits);
constexpr int OutputEqBypass = Param(ParamField::OutputEqBypassBits);
constexpr int OutputCmpThreshold = Param(ParamField::OutputCompA);
constexpr int OutputCmpAttack = Param(ParamField::OutputCompB);
constexpr int OutputCmpRelease = Param(ParamField::OutputCompC);
constexpr int OutputCmpRatio = Param(ParamField::OutputCompD);
constexpr int OutputCmpKnee = Param(ParamField::OutputCompE);
constexpr int OutputCmpMakeup = Param(ParamField::OutputCompF);
constexpr int LimThreshold = Param(ParamField::OutputLimiterA);
constexpr int LimAttack = Param(ParamField::OutputLimiterB);
constexpr int LimRelease = Param(ParamField::OutputLimiterC);       // bit 7 = limiter off
constexpr int HpSlope = Param(ParamField::XoverHpSlope);
constexpr int HpFreqHigh = Param(ParamField::XoverHpFreqHigh);
constexpr int HpFreqLow = Param(ParamField::XoverHpFreqLow);
constexpr int LpSlope = Param(ParamField::XoverLpSlope);
constexpr int LpFreqHigh = Param(ParamField::XoverLpFreqHigh);
constexpr int LpFreqLow = Param(ParamField::XoverLpFreqLow);
constexpr int OutputFirOff = Param(ParamField::OutputFirEnableBits);     // bit o
constexpr int FirTapsHigh = Param(ParamField::OutputFirTapsHigh);
constexpr int FirTapsLow = Param(ParamField::OutputFirTapsLow);
constexpr int FirType = Param(ParamField::OutputFirType);
constexpr int FirAttenuation = Param(ParamField::OutputFirAttenuation);
constexpr int FirWindow = Param(ParamField::OutputFirWindow);
constexpr int CmpExtra = Param(ParamField::CompressorExtra);         // + channel code 0..15, carried with the compressor block
constexpr int XoverMode = Param(ParamField::OutputXoverMode);
constexpr int LlHpSlope = Param(ParamField::XoverMirHpSlope);
constexpr int LlLpSlope = Param(ParamField::XoverMirLpSlope);
constexpr int LatencyHigh = Param(ParamField::OutputFirPeakHigh);
constexpr int LatencyLow = Param(ParamField::OutputFirPeakLow);
constexpr int FirFlag = Param(ParamField::OutputFirFlagBits);          // bit o
constexpr int LowLatency = Param(ParamField::OutputLowLatencyBits);       // bit o
constexpr int InputLinks = Param(ParamField::InputLinks);       // and 1763
constexpr int OutputLinks = Param(ParamField::OutputLinks);      // and 1765
constexpr int BridgeBits = Param(ParamField::BridgeBits);
constexpr int SpeakerDrive = Param(ParamField::SpeakerDrive);     // a nibble per output, 1767..1770
constexpr int AmpGain = Param(ParamField::AmpGain);          // bit 0 = gain selection
constexpr int Speaker = Param(ParamField::SpeakerIndex);
constexpr int HfThresholdHigh = Param(ParamField::HfLimiterLevelHigh);
constexpr int HfThresholdLow = Param(ParamField::HfLimiterLevelLow);
constexpr int HfRelease = Param(ParamField::HfLimiterRelease);
constexpr int DlfTimeCopy = Param(ParamField::DlfExtA);      // inputs A..D only
constexpr int DlfTime = Param(ParamField::DlfExtB);
constexpr int DlfLowFreq = Param(ParamField::DlfExtC);
constexpr int DlfHighFreq = Param(ParamField::DlfExtD);
constexpr int DlfThreshold = Param(ParamField::DlfExtE);
constexpr int DualBandBits = Param(ParamField::LimiterDualBandBits);     // bit o, outputs 1..4 only
constexpr int LowBandThreshold = Param(ParamField::LimiterHighThreshold); // outputs 1..4 only
constexpr int SplitFreqHigh = Param(ParamField::LimiterSplitFreqHigh);
constexpr int SplitFreqLow = Param(ParamField::LimiterSplitFreqLow);

// The FIR taps' high and low bytes of every channel of a side lie in one run, as do the FIR
// latencies': the length of each run.
constexpr int FirTapsRunBytes = ParamBlock::Field(ParamField::OutputFirTapsHigh).size() + ParamBlock::Field(ParamField::OutputFirTapsLow).size();
constexpr int FirLatencyRunBytes = ParamBlock::Field(ParamField::OutputFirPeakHigh).size() + ParamBlock::Field(ParamField::OutputFirPeakLow).size();
static_assert(InputFirTapsLow - InputFirTapsHigh == FirTapsRunBytes / 2 && FirTapsLow - FirTapsHigh == FirTapsRunBytes / 2);
static_assert(InputFirPeakLow - InputFirPeakHigh == FirLatencyRunBytes / 2 && LatencyLow - LatencyHigh == FirLatencyRunBytes / 2);

constexpr int DlfChannels = ParamBlock::Field(ParamField::DlfExtA).count;               // inputs A..D
constexpr int DualBandOutputs = ParamBlock::Field(ParamField::LimiterHighThreshold).count; // outputs 1..4

// The program's name and flag, password and lock bits, and the latency alignment (delays and the bits of the
// channels that take part in it).
constexpr int ProgramName = Param(ParamField::ProgramName);
constexpr int ProgramFlag = Param(ParamField::ProgramFlag);
constexpr int ProgramPassword = Param(ParamField::ProgramPassword);
constexpr int ProgramLockBits = Param(ParamField::ProgramLockBits);
constexpr int InputAlignMs = Param(ParamField::InputAlignMs);
constexpr int InputAlignSamples = Param(ParamField::InputAlignSamples);
constexpr int OutputAlignMs = Param(ParamField::OutputAlignMs);
constexpr int OutputAlignSamples = Param(ParamField::OutputAlignSamples);
constexpr int InputAlignMask = Param(ParamField::InputAlignMask);   // bit c
constexpr int OutputAlignMask = Param(ParamField::OutputAlignMask); // bit o

// Starts of two-dimensional fields, for copying them whole (entry i, byte j at start + i + 8 j).
constexpr int InputPeqType = Param(ParamField::InputPeqType);
constexpr int InputPeqFreqHigh = Param(ParamField::InputPeqFreqHigh);
constexpr int InputPeqFreqLow = Param(ParamField::InputPeqFreqLow);
constexpr int InputPeqQ = Param(ParamField::InputPeqQ);
constexpr int InputPeqGain = Param(ParamField::InputPeqGain);
constexpr int OutputPeqType = Param(ParamField::OutputPeqType);
constexpr int OutputPeqFreqHigh = Param(ParamField::OutputPeqFreqHigh);
constexpr int OutputPeqFreqLow = Param(ParamField::OutputPeqFreqLow);
constexpr int OutputPeqQ = Param(ParamField::OutputPeqQ);
constexpr int OutputPeqGain = Param(ParamField::OutputPeqGain);
constexpr int InputFirName = Param(ParamField::InputFirName);
constexpr int OutputFirName = Param(ParamField::OutputFirName);
constexpr int OutputFirLpFreq = Param(ParamField::OutputFirLpFreq);
constexpr int OutputFirHpFreq = Param(ParamField::OutputFirHpFreq);

// Parameter block base address on the amplifier (information block starts at 0).
constexpr int ParamBase = DeviceMemoryMap::ParamAddress;

// Information image
constexpr int DeviceName = Info(InfoField::DeviceName);
constexpr int LanMode = Info(InfoField::LanMode);
constexpr int IpAddress = Info(InfoField::IpAddress);
constexpr int SubnetMask = Info(InfoField::SubnetMask);
constexpr int Gateway = Info(InfoField::Gateway);
constexpr int CurrentProgram = Info(InfoField::CurrentProgram);
constexpr int AdminPassword = Info(InfoField::AdminPassword);
constexpr int DeviceLockBits = Info(InfoField::DeviceLockBits);
constexpr int UserPassword = Info(InfoField::UserPassword);
constexpr int GuiLock = Info(InfoField::GuiLock);
constexpr int PanelLock = Info(InfoField::PanelLock);
constexpr int RecallMode = Info(InfoField::RecallMode);
constexpr int SourceOption = Info(InfoField::SourceOption);
constexpr int NoiseOn = Info(InfoField::NoiseGenEnable);
constexpr int NoiseType = Info(InfoField::NoiseGenType);
constexpr int NoiseLevel = Info(InfoField::NoiseGenLevel);
constexpr int AutoSwitch = Info(InfoField::AutoswitchEnable);
constexpr int AutoswitchGain = Info(InfoField::AutoswitchGain);      // 24 gains: 8 per source
constexpr int PotBits = Info(InfoField::ExtPotEnable);
constexpr int PotAssign = Info(InfoField::ExtPotAssign);
constexpr int MasterMute = Info(InfoField::MasterMute);
constexpr int Standby = Info(InfoField::Standby);
constexpr int CalibrationMode = Info(InfoField::CalibrationMode);
constexpr int GroupGain = Info(InfoField::GroupGain);
constexpr int GroupDelayHigh = Info(InfoField::GroupDelayMsHigh);
constexpr int GroupDelayLow = Info(InfoField::GroupDelayMsLow);
constexpr int GroupDelaySteps = Info(InfoField::GroupDelaySamples);
constexpr int GroupBandMaskHigh = InfoBlock::Field(InfoField::GroupMembership).imagePos(0, 0); // bands 8..11 in bits 0..3
constexpr int GroupBandMaskLow = InfoBlock::Field(InfoField::GroupMembership).imagePos(0, 1);  // bands 0..7
constexpr int GroupInputMask = Info(InfoField::GroupedChannels);
constexpr int BoostOff = Info(InfoField::BoostOff);
constexpr int BoostAmount = Info(InfoField::BoostAmount);
constexpr int BoostApplied = Info(InfoField::BoostApplied);
constexpr int NoLoadBits = Info(InfoField::SystemFlags);
constexpr int BoostFrequency = Info(InfoField::BoostFrequency);

// PEQ band fields (selectors of ParamDeps::PeqByte)
enum class PeqField { Type, FreqHigh, FreqLow, Q, Gain };
constexpr int InputBands = ParamBlock::Field(ParamField::InputPeqType).width;
constexpr int OutputBands = ParamBlock::Field(ParamField::OutputPeqType).width;

} // namespace PF
