// The layout and names of the latency display (UCLatencyShow): one cell per channel of the side
// shown (lamp, latency text, name), narrower on the 8-channel model, and the pair names of
// bridged outputs ("3/4") when the odd output's cell is hidden.
#pragma once

#include <QString>
#include <array>

struct LatencyCells {
    static constexpr int Cells = 8;

    // Laid out for n channels of a side (1 outputs, 0 inputs).
    void Inizialize(int n, int side);
    // Cell index shown or hidden; hiding an odd cell names its even partner as the pair.
    void showSingleLatency(int index, bool visible);

    double cellWidth = 645;                // twips
    double pitch = 690;
    double textPoints = 8;
    double width = 0;                      // the control's width, twips
    std::array<double, Cells> left{};
    std::array<bool, Cells> shown{};
    std::array<QString, Cells> names;
};
