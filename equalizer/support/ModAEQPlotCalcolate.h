// The trace and caption tables of the equalizer's plots and grids, and the owner marks of the
// window's shared plot-type menu. The trace letter, name and colour tables of each plot type
// are filled in by the plot subsystem; the caption tables are complete.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace ModAEQPlotCalcolate {

// Channel names by channel index: 0..7 "A".."H", 8..15 "1".."8", 16 "R", 17 "G".
inline std::array<QString, 18> ChannelNames;
inline std::array<QString, 8> SmoothingTexts;      // "OFF", "1", "1/2" ... "1/48" (octaves)
inline std::array<QString, 4> BandWidthTexts;      // "1", "1/2", "1/3", "1/6" (octaves)

// The eleven trace colours, 0xBBGGRR; the defaults stand until a colour file is read.
constexpr std::array<uint32_t, 11> DefaultTraceColors = {0xFF8080, 0xFF00FF, 0x80FF,   0xFF,     0xFFFF00, 0xE0C1E0,
                                                         0xFFFF,   0x80FFFF, 0xFF00, 0xFF0000, 0x4080FF};
inline std::array<uint32_t, 11> TraceColorTable = DefaultTraceColors;

// Who opened the window's plot-type menu: 0 a design plot, 1 a measurement plot, 2 a listen
// plot, 3 a verify plot (other values belong to other pop-ups, 14 the AEQ mode choice), and
// the index of the plot that opened it.
inline int16_t PopupOwner = -1;
inline int16_t PopupPlotIndex = 0;
inline int16_t PopupListenIndex = 0;
inline int16_t PopupVerifyIndex = 0;

// Builds the tables (again after the colours changed).
void InitTraceTables();

void Reset();

} // namespace ModAEQPlotCalcolate
