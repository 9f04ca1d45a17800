// The curves of the control program's response plots: the decoding of PEQ bands and crossover
// filters from a device's parameter image, the curve of every PEQ band, crossover filter and
// loudness filter, the total response of a channel as its plot shows it, and the group PEQ's
// curves and plot.
//
// Each component curve is computed once when its block changes and kept in ResponseCurves (for the
// device the channel window shows; other devices' totals come from their sections directly);
// whoever changed a block then calls RefreshChannelPlot, which only adds the stored curves and
// asks the channel window's plot to redraw (through the channel window's store). All of it runs on the user-interface thread and
// shares ModFilter's section records, so calls must not overlap.
#pragma once

#include "control/response/ModFilter.h"

#include <array>
#include <cstdint>
#include <vector>

// A decoded PEQ band or crossover filter in engineering units.
struct FilterSettings {
    double Frequency = 0;    // Hz
    double Gain = 0;         // dB
    double Q = 0;
    int16_t FilterType = 0;  // PeqFilterType of a band, XoverSlope of a crossover filter
    int16_t Bypass = 0;      // 1 = band bypassed
};

namespace ModGraph {

constexpr int GroupRecordSize = 16472;

// ----- decoders -----
FilterSettings DecodePeqBand(int16_t device, int16_t band, int16_t channel);
FilterSettings DecodeXoverFilter(int16_t device, int16_t side, int16_t channel);
// Q of a band by its type and Q code (codes above 100 read as 100).
double DecodeQ(int type, int qCode);
// The one section of a PEQ band or group filter by its type; false for "Custom" and unknown
// types, which have no section.
bool DesignPeqSection(const FilterSettings& band, BiquadRecord& section);

// ----- loudness filter (inputs 0 to 3) -----
double DlfLevelToDb(int16_t code);
void ComputeDlfCurve(int16_t device, int16_t channel, int16_t level1, int16_t level2);

// ----- component curves -----
void ComputePeqBandCurve(int16_t device, int16_t band, int16_t channel);
void ComputeXoverCurve(int16_t device, int16_t side, int16_t channel);
void ComputeXoverCurve48k(int16_t device, int16_t channel, int16_t side);

// ----- channel total -----
void UpdateChannelCurve(int16_t device, int16_t channel);
void RefreshChannelPlot(int16_t device, int16_t channel);
// Every channel total of the given devices (of every listed device), as UpdateChannelCurve gives
// them one by one; channels whose inputs did not change are left as they are, the rest are formed
// on all the machine's cores.
void UpdateChannelCurves(const std::vector<int16_t>& devices);
void UpdateAllChannelCurves();

// Component curves (bands, crossover filters) are kept only while the channel window shows the
// device; these hand their storage back when it closes, and the channel totals too when the
// device goes off line (both are formed again from the device's parameters when needed).
void ReleaseComponentCurves(int16_t device);
void ReleaseDeviceCurves(int16_t device);

// ----- group PEQ -----
FilterSettings DecodeGroupPeqBand(int16_t group, int16_t filter);
void ComputeGroupPeqBandCurve(int16_t group, int16_t filter);
void SumGroupCurves(int16_t group);
// Sums the group's filter curves into its total and has the group's editor draw its plot again.
void DrawGroupPlot(int16_t group);

// The 96 kHz decimation and interpolation filter the FIR and MIR responses are heard through,
// designed by the main window's load.
inline std::vector<double> DecIntTaps;       // 2 x 32 - 1 values
inline std::vector<double> DecIntResponse;   // 32770 values
inline int32_t DecIntPeak = 0;               // the largest tap of the design

// Folds a running phase (degrees) point by point into -180..180; continuing 0 starts a curve.
double WrapPhaseForPlot(double phase, int16_t continuing);
inline double WrapLastInput = 0;
inline double WrapLastOutput = 0;

void Reset();

} // namespace ModGraph
