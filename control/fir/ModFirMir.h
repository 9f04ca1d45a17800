// The FIR and MIR procedures of the outputs that run without a window (connection, program
// loads, restores, channel copies and crossover-mode changes call them), and the FIR helpers
// the FIR windows share with them: tap quantisation, the analysis that gives a FIR its latency
// and mode bit, and the group delay of a phase curve.
//
// A tap is held as the amplifier holds it: value x 2^21 rounded half to even, saturated to the
// 24-bit range (a tap of 3.9999999 stays just below +4, it never wraps to -4).
#pragma once

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

class FilterMath;

namespace ModFirMir {

constexpr int MaxFirTaps = 512;
constexpr int MirTaps = 256;
constexpr int AnalysisPoints = 16384;
constexpr int AnalysisRate = 48000;

// The start-up's filter-math objects (Part of the main window's load); each falls back to an
// object of this module's own when the start-up has not made it (tools, a test of one module).
FilterMath& DesignMath();
FilterMath& AnalysisMath();
FilterMath& MirMath();

// A FIR's latency (index of its largest-magnitude tap) and its mode bit (1: the amplifier runs
// it full band), from the analysis of the taps; false when the analysis refuses the taps.
struct FirFigures {
    int32_t peakIndex = 0;
    int32_t modeBit = 0;
};
bool AnalyseFir(std::span<const double> taps, FirFigures& figures);

// Taps as the amplifier holds them: state-record words (unsigned 24-bit patterns) and the
// values they read back as.
void QuantiseTaps(std::span<const double> taps, std::span<int32_t> words, std::span<double> values);

// Group delay in ms of a phase curve (radians) on the response grid; the last point is 0.
// Fewer than 8193 points give an empty result.
std::vector<float> GroupDelayFromPhase(std::span<const double> phase);

// The crossover FIR of output channel 8..15 rebuilt from its stored settings (type, cut-offs,
// taps, window, attenuation) or, for an imported FIR (type 4), from the taps the program holds;
// quantised, analysed, written to the amplifier, its response recomputed.
void DesignOutputXoverFir(int16_t device, int16_t channel);

// The MIR crossover of output channel 8..15: the FIR designed for its two IIR sections, its
// latency and mode bit, the combined response, all written to the amplifier.
void ComputeChannelMirResponse(int16_t device, int16_t channel);


} // namespace ModFirMir
