/*
 * Computes cell places and names for one side; Inizialize rewrites every name and visibility, so
 * showSingleLatency has to be called after it.
 */
#include "control/strip/LatencyCells.h"

void LatencyCells::Inizialize(int n, int side)
{
    n = n < 0 ? 0 : n > Cells ? Cells : n;
    const bool eight = n >= 8;
    cellWidth = eight ? 570 : 645;
    pitch = eight ? 585 : 690;
    textPoints = eight ? 7 : 8;
    for (int i = 0; i < Cells; ++i) {
        if (i < n)
            left[size_t(i)] = 60 + i * pitch;
        shown[size_t(i)] = i < n;
        names[size_t(i)] = side == 1 ? QString::number(i + 1) : QString(QChar('A' + i));
    }
    // For 4 channels the last cell starts at 60 + 3 * 690 = 2130, giving a width of 2130 + 645 +
    // 30 = 2805.
    width = n > 0 ? left[size_t(n - 1)] + cellWidth + 30 : 30;
}

void LatencyCells::showSingleLatency(int index, bool visible)
{
    if (index < 0 || index >= Cells)
        return;
    shown[size_t(index)] = visible;
    if (index % 2 == 1)
        names[size_t(index - 1)] = visible ? QString::number(index) : QStringLiteral("%1/%2").arg(index).arg(index + 1);
}
