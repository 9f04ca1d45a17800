// Offsets of every field the block procedures touch, as offsets into the parameter image (P)
// and the information image (I). One-byte-per-channel fields are "start + channel"; the
// two-dimensional fields (PEQ bands, routing cells, source priorities, FIR names, FIR corner
// pairs) are reached only through the layout functions of ParamDeps, because the images hold
// them in another order than the amplifier's memory.
#pragma once

namespace PF {

// Parameter image: inputs (c = 0..7)
constexpr int InputSource = 17;
constexpr int InputMasterGain = 73;
constexpr int InputMute = 74;          // bit c
constexpr int InputGain = 75;
constexpr int InputDelayHigh = 83;
constexpr int InputDelayLow = 91;
constexpr int InputDelaySteps = 99;
constexpr int InputPolarity = 107;     // bit c
constexpr int GateThreshold = 108;
constexpr int GateAttack = 116;
constexpr int GateRelease = 124;       // bit 7 = gate off
constexpr int InputEqBypass = 132;     // bit c
constexpr int InputCmpThreshold = 613;
constexpr int InputCmpAttack = 621;
constexpr int InputCmpRelease = 629;   // bit 7 = compressor off
constexpr int InputCmpRatio = 637;
constexpr int InputCmpKnee = 645;
constexpr int InputCmpMakeup = 653;
constexpr int DlfLowBoost = 661;       // bit 7 = loudness filter off
constexpr int DlfHighBoost = 669;
constexpr int InputFirOff = 677;       // bit c

// Parameter image: outputs (o = 0..7)
constexpr int OutputMasterGain = 934;
constexpr int OutputMute = 935;
constexpr int OutputGain = 936;
constexpr int OutputDelayHigh = 944;
constexpr int OutputDelayLow = 952;
constexpr int OutputDelaySteps = 960;
constexpr int OutputPolarity = 968;
constexpr int OutputEqBypass = 969;
constexpr int OutputCmpThreshold = 1290;
constexpr int OutputCmpAttack = 1298;
constexpr int OutputCmpRelease = 1306;
constexpr int OutputCmpRatio = 1314;
constexpr int OutputCmpKnee = 1322;
constexpr int OutputCmpMakeup = 1330;
constexpr int LimThreshold = 1338;
constexpr int LimAttack = 1346;
constexpr int LimRelease = 1354;       // bit 7 = limiter off
constexpr int HpSlope = 1362;
constexpr int HpFreqHigh = 1370;
constexpr int HpFreqLow = 1378;
constexpr int LpSlope = 1386;
constexpr int LpFreqHigh = 1394;
constexpr int LpFreqLow = 1402;
constexpr int OutputFirOff = 1410;     // bit o
constexpr int FirTapsHigh = 1411;
constexpr int FirTapsLow = 1419;
constexpr int FirType = 1555;
constexpr int FirAttenuation = 1595;
constexpr int FirWindow = 1603;
constexpr int CmpExtra = 1612;         // + channel code 0..15, carried with the compressor block
constexpr int XoverMode = 1636;
constexpr int LlHpSlope = 1644;
constexpr int LlLpSlope = 1652;
constexpr int LatencyHigh = 1676;
constexpr int LatencyLow = 1684;
constexpr int FirFlag = 1693;          // bit o
constexpr int LowLatency = 1694;       // bit o
constexpr int InputLinks = 1762;       // and 1763
constexpr int OutputLinks = 1764;      // and 1765
constexpr int BridgeBits = 1766;
constexpr int SpeakerDrive = 1767;     // a nibble per output, 1767..1770
constexpr int AmpGain = 1771;          // bit 0 = gain selection
constexpr int Speaker = 1772;
constexpr int HfThresholdHigh = 1780;
constexpr int HfThresholdLow = 1788;
constexpr int HfRelease = 1796;
constexpr int DlfTimeCopy = 1886;      // inputs A..D only
constexpr int DlfTime = 1890;
constexpr int DlfLowFreq = 1894;
constexpr int DlfHighFreq = 1898;
constexpr int DlfThreshold = 1902;
constexpr int DualBandBits = 1988;     // bit o, outputs 1..4 only
constexpr int LowBandThreshold = 1989; // outputs 1..4 only
constexpr int SplitFreqHigh = 1993;
constexpr int SplitFreqLow = 1997;

constexpr int DlfChannels = 4;         // loudness filter fields exist for inputs A..D
constexpr int DualBandOutputs = 4;     // dual-band limiter fields exist for outputs 1..4

// Parameter block base address on the amplifier (information block starts at 0).
constexpr int ParamBase = 192;

// Information image
constexpr int GuiLock = 54;
constexpr int NoiseOn = 58;
constexpr int NoiseType = 59;
constexpr int NoiseLevel = 60;
constexpr int AutoSwitch = 62;
constexpr int PotBits = 87;
constexpr int MasterMute = 97;
constexpr int Standby = 98;
constexpr int GroupGain = 99;
constexpr int GroupDelayHigh = 107;
constexpr int GroupDelayLow = 115;
constexpr int GroupDelaySteps = 123;
constexpr int GroupBandMaskHigh = 131; // bands 8..11 in bits 0..3
constexpr int GroupBandMaskLow = 139;  // bands 0..7
constexpr int GroupInputMask = 147;
constexpr int NoLoadBits = 176;

// PEQ band fields (selectors of ParamDeps::PeqByte)
enum class PeqField { Type, FreqHigh, FreqLow, Q, Gain };
constexpr int InputBands = 12;
constexpr int OutputBands = 8;

} // namespace PF
