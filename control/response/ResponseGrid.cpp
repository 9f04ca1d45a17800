/*
 * Fills and empties the shared response grid: Init turns the analysis frequencies into two
 * identical frequency arrays and a log axis and then has the two sine tables built, Ready tells
 * whether the frequencies are in place, and Reset returns everything to the unfilled state.
 */
#include "control/response/ResponseGrid.h"

#include "platform/ModuleState.h"

#include "control/device/ModCommon.h"
#include "control/response/CurveKernels.h"
#include "control/response/ModFilter.h"

#include <cmath>

namespace ResponseGrid {

bool Init(std::span<const double> frequencies)
{
    // The whole input is checked before the grid is touched, so a refused list changes nothing.
    if (frequencies.size() < static_cast<size_t>(PointCount))
        return false;
    for (int k = 0; k < PointCount; ++k) {
        if (!std::isfinite(frequencies[k]))
            return false;
    }
    GridLastIndex = LastIndex;
    FirGridLastIndex = LastIndex;
    GridFrequency.assign(PointCount, 0.0f);
    FirGridFrequency.assign(PointCount, 0.0f);
    GridLogFrequency.assign(PointCount, 0.0f);
    for (int k = 0; k <= FirGridLastIndex; ++k) {
        // Example: element 1024 is 3000 Hz; 3000 x 0.05 = 150, so its x is log10(150), about 2.18.
        const float f = static_cast<float>(frequencies[k]);
        FirGridFrequency[k] = f;
        GridFrequency[k] = f;
        // 0 Hz lands on 1e-9, the same x as 20 Hz, by the logarithm's convention
        GridLogFrequency[k] = static_cast<float>(ModCommon::Log10(static_cast<double>(f) * 0.05));
    }
    ModFilter::InitSinTable96k();
    ModFilter::InitSinTable48k();
    return true;
}

bool Ready()
{
    return GridLastIndex == LastIndex && GridFrequency.size() == static_cast<size_t>(PointCount);
}

void Reset()
{
    GridLastIndex = 0;
    FirGridLastIndex = 0;
    GridFrequency.clear();
    FirGridFrequency.clear();
    GridLogFrequency.clear();
    SinSq96k.clear();
    SinSq48k.clear();
}

} // namespace ResponseGrid

QTA_MODULE_RESET(ResponseGrid);
