// The logic of the response plots (UCPlot, UCPlotViewAll, UCPlot96), without widgets: the grid
// image, both axes and their labels, curve points, the value-axis zoom and shift with their
// auto-repeat, and the pointer read-out. The controls own one each and paint what it computes.
//
// Frequencies run on a log axis; values on a linear one whose limits belong to the plot's
// variant (the channel plot, the all-channels plot and the wide-range plot each keep their own,
// so zooming one never moves another). Pixel positions are those of the plot picture: column 0
// at the lowest frequency, row 0 at the top.
#pragma once

#include "platform/PlotPointMapper.h"
#include "platform/controls/DibBitmap.h"

#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace PlotLimits {
// The magnitude axis limits of each plot, in dB; -30..+30 at start.
inline float PlotYMin = -30, PlotYMax = 30;        // the channel window's plot
inline float ViewAllYMin = -30, ViewAllYMax = 30;  // the all-channels plot
inline float Plot96YMin = -30, Plot96YMax = 30;    // the wide-range plot
void Reset();
} // namespace PlotLimits

class ResponsePlot {
public:
    enum class Variant { Channel, ViewAll, Wide };
    enum Type : int16_t { Magnitude = 0, Phase = 1 };

    static constexpr int ValueLines = 13;             // grid lines and label pairs of the value axis
    static constexpr int MinWidth = 400, MinHeight = 200;
    static constexpr int PicLeft = 36, PicTop = 24;   // plot picture inside the control, pixels

    explicit ResponsePlot(Variant variant);

    Variant Kind() const { return variant_; }
    float& YMin() const;
    float& YMax() const;

    // ----- layout and axes -----
    // Grid size from the control's size: the margins of the picture on every side, height even,
    // width one less than a multiple of 4 (each image row one padding byte).
    void Layout(int controlWidth, int controlHeight);
    int GridWidth() const { return gridWidth_; }
    int GridHeight() const { return gridHeight_; }
    // Scales of the current size, range, shift and type; the label texts when AxesDirty.
    void BuildAxes();
    bool AxesDirty = true;
    int16_t PlotType = Magnitude;
    float ValueShift = 0;
    bool GridEnabled = false;

    double PixelsPerDecade() const { return pixelsPerDecade_; }
    double PixelsPerUnit() const { return pixelsPerUnit_; }
    double ZeroRow() const { return zeroRow_; }
    double ValueRange() const { return valueRange_; }
    double LogFreqMin() const { return logFreqMin_; }

    // The value labels, index 0 the bottom line, 12 the top; odd lines carry hidden labels.
    const std::array<QString, ValueLines>& ValueLabels() const { return valueLabels_; }
    static bool ValueLabelShown(int line) { return line % 2 == 0; }
    // Frequencies and captions of the frequency labels.
    std::span<const double> AxisFreqs() const { return axisFreqs_; }
    std::span<const QString> AxisFreqLabels() const { return axisLabels_; }
    std::span<const double> GridFreqs() const { return gridFreqs_; }
    QString UnitCaption() const;

    // ----- mapping -----
    double FreqToX(double f) const;
    double XToFreq(double x) const;
    double ValueToY(double v) const;
    float YToValue(double y) const;

    // ----- grid image -----
    // The grid as palette indexes (1 dark grey lines on 0 black), rows from the bottom.
    void FillGridBits(DibBitmap& bits) const;
    // Palette of the grid image: 0 black, 1 dark grey, 2 light grey, 10.. the trace colours.
    std::array<uint32_t, 256> GridPalette() const;   // 0x00RRGGBB
    std::span<const uint32_t> TraceColors() const { return traceColors_; }   // 0x00BBGGRR

    // ----- curves -----
    // Points of a curve on the response grid (x in decades above 20 Hz) or on the frequencies
    // given, in the current type: magnitude shifted by ValueShift, phase not.
    std::vector<PlotPoint> CurvePoints(std::span<const float> logFreqAbove20, std::span<const float> values) const;
    std::vector<PlotPoint> CurvePointsAtFreqs(std::span<const float> freqs, std::span<const float> values) const;

    // ----- value-axis buttons -----
    // Zoom about 0 dB; refused (false) when the span would leave 15..240 dB.
    bool ZoomY(bool zoomIn);
    // Shift by ShiftStepFactor x 2.5 dB; refused (false, step schedule restarted) when an axis end
    // would pass +-240 dB.
    bool ShiftY(bool up);
    void ToOriginal();
    // A zoom (kind 0) or shift (kind 1) button pressed: one step now, then RepeatTick every
    // RepeatInterval ms (300 first, then 100) until Release.
    enum class Repeat { None, Zoom, Shift };
    void Press(Repeat kind, int button);
    void RepeatTick();
    void Release();
    Repeat Held() const { return held_; }
    int RepeatInterval() const { return repeatInterval_; }
    int RepeatCount = 0;
    int ShiftStepFactor = 1;
    double ShiftStep = 0;

    // ----- read-outs -----
    // The nearest response grid index to f (ties to the lower point), the last when all are below.
    static int NearestGridIndex(std::span<const float> grid, double f);
    // Channel plot: value of `curve` at the grid point nearest the pointer, "-3.2dB; 1000Hz";
    // empty at the left and right edges (x clamped to 0..W).
    QString CurveReadout(double x, std::span<const float> grid, std::span<const float> curve) const;
    // All-channels plot: the level under the pointer; empty on any edge.
    QString LevelReadout(double x, double y) const;

private:
    Variant variant_;
    std::vector<double> gridFreqs_, axisFreqs_;
    std::vector<QString> axisLabels_;
    std::vector<uint32_t> traceColors_;
    std::array<QString, ValueLines> valueLabels_;
    double logFreqMin_ = 0, invLogFreqSpan_ = 0;
    double pixelsPerDecade_ = 0, valueRange_ = 60, pixelsPerUnit_ = 0, zeroRow_ = 0;
    int gridWidth_ = 1024, gridHeight_ = 254;
    Repeat held_ = Repeat::None;
    int repeatButton_ = 0;
    int repeatInterval_ = 300;
};
