// The shared lookup tables of the equalizer's plots and grids: the eleven user colours, the
// trace names and colour slots of every plot type of the three plot families (design, listen,
// verify), the channel labels, the Q value of each Q code, the default PEQ frequencies and the
// smoothing and band-width menus with their values. Also the marker of the stored correction
// shown as loaded on the listen page, the target level's up-down index, and the owner marks of
// the window's shared plot-type menu.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace ModAEQPlotCalcolate {

// The eleven trace colours, 0x00BBGGRR; the defaults stand until a colour file is read.
constexpr std::array<uint32_t, 11> DefaultTraceColors = {0xFF8080, 0xFF00FF, 0x80FF,   0xFF,     0xFFFF00, 0xE0C1E0,
                                                         0xFFFF,   0x80FFFF, 0xFF00, 0xFF0000, 0x4080FF};
inline std::array<uint32_t, 11> TraceColors = DefaultTraceColors;

enum class Family { Design = 0, Listen = 1, Verify = 2 };
constexpr int PlotTypes = 5;   // 0 impulse response, 1 magnitude, 2 phase, 3 unwrapped phase, 4 group delay

// One family's traces: a name list per plot type, and the colour of each trace slot for the
// time type, the magnitude type and the three phase-like types. A time name list holds one
// name more than its colour table; the plots use as many time traces as there are colours.
struct FamilyTraces {
    std::array<QStringList, PlotTypes> names;
    std::vector<uint32_t> timeColors, magnitudeColors, phaseColors;
    // Colour table of a plot type.
    const std::vector<uint32_t>& Colors(int plotType) const;
};
inline std::array<FamilyTraces, 3> Traces;
inline const FamilyTraces& TracesOf(Family f) { return Traces[size_t(f)]; }

inline std::array<QString, 18> ChannelLabels;          // 0..7 "A".."H", 8..15 "1".."8", 16 "R", 17 "G"
inline std::array<double, 101> QValueTable{};          // the Q of each Q code 0..100
inline std::array<double, 10> OctaveFrequencies{};     // default frequencies of the ten PEQ points
inline std::array<QString, 8> SmoothWidthCaptions;     // "Off", "1", "1/2" ... "1/48" (octaves)
inline std::array<double, 8> SmoothWidthValues{};      // the value handed on for each caption (0.333, not 1/3)
inline std::array<QString, 4> BandwidthCaptions;       // "1", "1/2", "1/3", "1/6"
inline std::array<double, 4> BandwidthValues{};

// The stored correction the listen page shows as loaded; two empty texts: none.
inline QString LoadedAeqSession, LoadedAeqEntry;

// Who opened the window's plot-type menu: 0 a design plot, 1 a measurement plot, 2 a listen
// plot, 3 a verify plot (other values belong to other pop-ups, 14 the AEQ mode choice), and
// the index of the plot that opened it.
inline int16_t PopupOwner = -1;
inline int16_t PopupPlotIndex = 0;
inline int16_t PopupListenIndex = 0;
inline int16_t PopupVerifyIndex = 0;

// Builds every table; the colour tables take the current TraceColors. A second call replaces
// the first.
void InitTraceTables();
// Copies TraceColors into the colour tables again and has every plot that registered for it
// refresh its trace colours.
void ApplyTraceColors();

// A plot of any family that copies its trace names and colours from these tables and lists
// its traces in a selector.
class ColorListener {
public:
    virtual ~ColorListener() = default;
    virtual void RefreshColorCurve() = 0;
    // The shown flags of its trace lists were read: the selector ticks what the plot draws.
    virtual void TraceFlagsRead() {}
};
// Registered for the plot's life (ApplyTraceColors reaches the plots in registration order).
void AddColorListener(ColorListener* plot);
void RemoveColorListener(ColorListener* plot);
// Tells every plot that the shown flags were read (ModAEQProject::LoadPlotTraceLists).
void ShowTraceFlagsRead();

void SetLoadedAeq(const QString& session, const QString& entry);
bool IsLoadedAeq(const QString& session, const QString& entry);

// Index 0..200 of the target-level up-down control (value v shows v / 2 - 50 dB) nearest to
// level; a level half-way between two steps goes to the lower one.
int16_t LevelToIndex(double level);

void Reset();

} // namespace ModAEQPlotCalcolate
