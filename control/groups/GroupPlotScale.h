// Where a level and a frequency lie on a group editor's plot (twips on its picture), from that
// editor's own zoom and shift and its picture's size: the filter points are placed and read
// with it. Zero when the group has no editor.
#pragma once

#include <cstdint>

namespace ModEditGroup {

struct PlotScale {
    double pixelsPerDb = 0;
    double zeroDbY = 0;          // the y of 0 dB
    double pixelsPerDecade = 0;  // 20 Hz at x = 0
    double width = 0;
    double height = 0;
};

PlotScale GroupPlotScale(int16_t group);

} // namespace ModEditGroup
