// Shared set-up of the response tests: the analytic grid, clean images, curves and hooks.
#pragma once

#include "control/device/ModVar.h"
#include "control/response/ModFilter.h"
#include "control/response/ModGraph.h"
#include "control/params/ParamDeps.h"
#include "control/response/ResponseCurves.h"
#include "control/response/ResponseGrid.h"
#include "platform/ModuleState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace ResponseTest {

constexpr double GridStep = 96000.0 / 32768;  // 2.9296875 Hz

inline std::vector<double> AnalyticFrequencies()
{
    std::vector<double> f(ResponseGrid::PointCount);
    for (int k = 0; k < ResponseGrid::PointCount; ++k)
        f[k] = k * 96000.0 / 32768;
    return f;
}

inline void InitGrid()
{
    if (!ResponseGrid::Ready()) {
        ASSERT_TRUE(ResponseGrid::Init(AnalyticFrequencies()));
    }
}

// Grid index of a frequency that lies on the grid.
inline int IndexOf(double hz)
{
    return static_cast<int>(std::lround(hz / GridStep));
}

// |H| and arg H of a section at frequency f and rate R, straight from the transfer function.
inline std::complex<double> Response(const BiquadRecord& r, double f, double rate)
{
    const std::complex<double> z1 = std::polar(1.0, -2 * M_PI * f / rate);
    return (r.b0 + r.b1 * z1 + r.b2 * z1 * z1) / (1.0 - r.a1 * z1 - r.a2 * z1 * z1);
}

inline double Db(std::complex<double> h)
{
    return 20 * std::log10(std::abs(h));
}

class ResponseFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAllModules();   // cases in a loop call SetUp again
        InitGrid();
        // device 1 is the one the channel window shows: it keeps its band and crossover curves
        // and its totals add them up
        ModVar::DeviceConn[1].EditorOpen = -1;
    }

    static void SetParam(int16_t device, int offset, uint8_t value) { ModVar::ParamImages[device][offset] = value; }

    // Writes one PEQ band's five bytes where the image keeps them (the block procedures' place).
    static void SetBand(int16_t device, int16_t channel, int16_t band, uint8_t type, int frequency, uint8_t qCode,
                        uint8_t gainByte)
    {
        const int side = channel < 8 ? 0 : 1;
        const int index = channel & 7;
        const int b = side == 0 ? band : band - 12;
        const auto at = [&](PF::PeqField f) { return ParamDeps::PeqOffset(f, side, index, b); };
        SetParam(device, at(PF::PeqField::Type), type);
        SetParam(device, at(PF::PeqField::FreqHigh), static_cast<uint8_t>(frequency >> 8));
        SetParam(device, at(PF::PeqField::FreqLow), static_cast<uint8_t>(frequency & 0xff));
        SetParam(device, at(PF::PeqField::Q), qCode);
        SetParam(device, at(PF::PeqField::Gain), gainByte);
    }

    // High-pass (side 0) or low-pass (side 1) filter of an output in IIR mode.
    static void SetXover(int16_t device, int16_t channel, int16_t side, int frequency, uint8_t slope)
    {
        const int o = channel - 8;
        SetParam(device, (side == 0 ? 1370 : 1394) + o, static_cast<uint8_t>(frequency >> 8));
        SetParam(device, (side == 0 ? 1378 : 1402) + o, static_cast<uint8_t>(frequency & 0xff));
        SetParam(device, (side == 0 ? 1362 : 1386) + o, slope);
    }
};

} // namespace ResponseTest
