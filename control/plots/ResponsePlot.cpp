/*
 * Turns frequencies and values into picture pixels and back, and builds the grid image, labels,
 * curve points and read-outs from those scales. Layout sets the grid size, then BuildAxes derives
 * the cached scales that the mapping and curve methods use, so it has to run again after a change
 * of size, limits or type. Zoom changes the value limits, which are globals shared by plots of one
 * variant, while the shift belongs to the single plot. Press, RepeatTick and Release drive both
 * from a held button, with the caller supplying the timer.
 */
#include "control/plots/ResponsePlot.h"

#include "control/app/OptionLists.h"
#include "platform/ModuleState.h"
#include "platform/NumberText.h"
#include "platform/plot/PlotScale.h"
#include "platform/plot/PlotTicks.h"
#include "platform/plot/PlotTrace.h"

#include <algorithm>
#include <cmath>

namespace PlotLimits {
void Reset()
{
    PlotYMin = ViewAllYMin = Plot96YMin = -30;
    PlotYMax = ViewAllYMax = Plot96YMax = 30;
}
} // namespace PlotLimits

QTA_MODULE_RESET(PlotLimits);

namespace {

using PlotScale::PixelRound;

// The wide-range plot's own table; its last four (for outputs 5..8) were added so that every
// channel has a curve.
const std::vector<uint32_t> kWideColours = {0x0000FF, 0xFF0000, 0xFF00FF, 0x00FFFF, 0xC0C000, 0x00FF00,
                                            0xC00000, 0x0080FF, 0x8080FF, 0x80C0FF, 0x008000, 0xC000C0,
                                            0xFFFF00, 0x00C0C0, 0xFF8080, 0x80FF80};

// Limits double or halve from a span of 60 dB, so the spans reached are 15, 30, 60, 120 and 240.
constexpr double kMaxSpan = 240.0, kMinSpan = 15.0, kAxisEnd = 240.0, kShiftUnit = 2.5;

} // namespace

ResponsePlot::ResponsePlot(Variant variant) : variant_(variant)
{
    const bool wide = variant == Variant::Wide;
    const double low = wide ? 10 : 20, high = wide ? 40000 : 20000;
    gridFreqs_ = PlotTicks::LogGrid(low, high);
    axisFreqs_ = wide ? std::vector<double>{10, 20, 50, 100, 500, 1000, 5000, 10000, 20000, 30000, 40000}
                      : std::vector<double>{20, 50, 100, 500, 1000, 5000, 10000, 20000};
    for (double f : axisFreqs_)
        axisLabels_.push_back(PlotTicks::FrequencyText(f));
    // Trace colours by channel (inputs A..H, outputs 1..8), 0x00BBGGRR.
    if (wide)
        traceColors_ = kWideColours;
    else
        traceColors_.assign(OptionLists::ChannelColors.begin(), OptionLists::ChannelColors.end());
    // The logarithms of the axis ends are fixed per variant and kept, so later mapping needs only
    // one logarithm per point. From 20 to 20000 Hz is 3 decades, which at the starting width of
    // 1024 gives about 341 pixels per decade. The vertical scale stays 0 until BuildAxes runs.
    logFreqMin_ = PlotScale::Log10(low);
    invLogFreqSpan_ = 1.0 / (PlotScale::Log10(high) - logFreqMin_);
    pixelsPerDecade_ = gridWidth_ * invLogFreqSpan_;
}

// Returns a reference to the variant's global limit, so writing through it changes each plot of
// that variant, even from a const method.
float& ResponsePlot::YMin() const
{
    switch (variant_) {
    case Variant::ViewAll: return PlotLimits::ViewAllYMin;
    case Variant::Wide: return PlotLimits::Plot96YMin;
    default: return PlotLimits::PlotYMin;
    }
}

float& ResponsePlot::YMax() const
{
    switch (variant_) {
    case Variant::ViewAll: return PlotLimits::ViewAllYMax;
    case Variant::Wide: return PlotLimits::Plot96YMax;
    default: return PlotLimits::PlotYMax;
    }
}

void ResponsePlot::Layout(int controlWidth, int controlHeight)
{
    const int w = std::max(controlWidth, MinWidth);
    const int h = std::max(controlHeight, MinHeight);
    // Integer division rounds down to the wanted multiple. The smallest control, 400 by 200, gives
    // a grid 327 wide and 152 high.
    gridHeight_ = (h - 2 * PicTop) / 2 * 2;
    gridWidth_ = (w - 2 * PicLeft) / 4 * 4 - 1;
    // Only marks the labels as stale; the pixel scales still belong to the old size until
    // BuildAxes runs.
    AxesDirty = true;
}

// The scales are computed on each call, the label texts only when AxesDirty is set. Code that
// writes PlotType or ValueShift directly must set the flag too, or the old texts stay.
void ResponsePlot::BuildAxes()
{
    const double h = gridHeight_;
    if (PlotType == Magnitude) {
        valueRange_ = double(YMax()) - double(YMin());
        pixelsPerUnit_ = valueRange_ != 0 ? h / valueRange_ : 0;
        // Needs valueRange_ from above, as ValueToY divides by it. The shift is left out because
        // the curve methods pass it separately as yShift. With -30..30 and a height of 254 this is
        // row 127.
        zeroRow_ = ValueToY(0);
        // Thirteen lines enclose twelve steps. The labels take ValueShift off: with -30..30 and a
        // shift of 2.5 the bottom line reads -32.5 and the next -27.5.
        const double step = valueRange_ / 12;
        if (AxesDirty)
            for (int i = 0; i < ValueLines; ++i)
                valueLabels_[size_t(i)] = PlotTicks::ValueText(YMin() + i * step - ValueShift, 1, QStringLiteral(".0"));
    } else if (PlotType == Phase) {
        // The phase axis is fixed at -180..180 degrees, so zoom and shift have no effect on its
        // scale or labels.
        valueRange_ = 360;
        pixelsPerUnit_ = h / 360;
        zeroRow_ = h * 0.5;
        if (AxesDirty)
            for (int i = 0; i < ValueLines; ++i)
                valueLabels_[size_t(i)] = PlotTicks::ValueText(-180 + 30 * i, 1);
    }
    pixelsPerDecade_ = gridWidth_ * invLogFreqSpan_;
    AxesDirty = false;
}

QString ResponsePlot::UnitCaption() const
{
    return PlotType == Phase ? QStringLiteral("[Deg/Hz]") : QStringLiteral("[dB/Hz]");
}

double ResponsePlot::FreqToX(double f) const
{
    return (PlotScale::Log10(f) - logFreqMin_) * pixelsPerDecade_;
}

double ResponsePlot::XToFreq(double x) const
{
    // A zero scale would divide by zero; the lowest frequency of the axis is returned instead.
    if (pixelsPerDecade_ == 0)
        return std::pow(10.0, logFreqMin_);
    return std::pow(10.0, x / pixelsPerDecade_ + logFreqMin_);
}

double ResponsePlot::ValueToY(double v) const
{
    const double h = gridHeight_;
    // In the phase type this maps a fixed -30..30 range, not degrees, so a band gain still has a
    // row there. Phase curves go through pixelsPerUnit_ and zeroRow_ instead.
    if (PlotType == Phase)
        return (1 - (v + 30) / 60) * h;
    if (valueRange_ == 0)
        return 0;
    // Mixes the live lower limit with the cached range, so rows are wrong between a zoom and the
    // next BuildAxes.
    return (1 - (v - YMin()) / valueRange_) * h;
}

float ResponsePlot::YToValue(double y) const
{
    const double h = gridHeight_;
    if (h <= 0)
        return 0;
    if (PlotType == Phase)
        return float(30 - PlotScale::RoundDecimals(y / h * 60, 1));
    // Undoes ValueToY and also removes the shift. With -30..30, a shift of 5 and a height of 254,
    // row 127 gives -30 - 5 + 60 - 30 = -5. The part measured from the top is rounded to 0.1.
    return float((YMin() - ValueShift + valueRange_) - PlotScale::RoundDecimals(y / h * valueRange_, 1));
}

void ResponsePlot::FillGridBits(DibBitmap& bits) const
{
    const int w = gridWidth_, h = gridHeight_;
    bits.Make(w, h);
    // The image is sized before this test, so a plot with its grid off still gets a bitmap of the
    // right size.
    if (!GridEnabled)
        return;
    for (int32_t row : PlotTicks::SpreadRows(ValueLines, h))
        for (int x = 0; x <= w; ++x)
            bits.SetPixel(x, row, 1);
    for (size_t i = 0; i < gridFreqs_.size(); ++i) {
        // The last line sits on the last column shown, not beyond it.
        const int column = i + 1 == gridFreqs_.size()
                               ? w - 1
                               : PixelRound((PlotScale::Log10(gridFreqs_[i]) - logFreqMin_) * pixelsPerDecade_);
        for (int y = 0; y < h; ++y)
            bits.SetPixel(column, y, 1);
    }
}

std::array<uint32_t, 256> ResponsePlot::GridPalette() const
{
    std::array<uint32_t, 256> palette{};
    palette[1] = 0x404040;
    palette[2] = 0xC0C0C0;
    for (size_t i = 0; i < traceColors_.size(); ++i) {
        const uint32_t bgr = traceColors_[i];
        // Swaps the red and blue bytes, as trace colours hold blue highest and the palette red
        // highest: 0x0000FF becomes 0xFF0000. Trace i lands at entry 10 + i.
        palette[10 + i] = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
    }
    return palette;
}

std::vector<PlotPoint> ResponsePlot::CurvePoints(std::span<const float> logFreqAbove20, std::span<const float> values) const
{
    TraceFrame frame;
    frame.xScale = pixelsPerDecade_;
    // The grid's x is in decades above 20 Hz; the axis starts at LogFreqMin.
    frame.xMin = logFreqMin_ - std::log10(20.0);
    // The offset set above is 0 for an axis starting at 20 Hz and about -0.3 for one starting at
    // 10 Hz, where the curve then begins right of the left edge.
    frame.width = gridWidth_;
    frame.yScale = pixelsPerUnit_;
    frame.yZero = zeroRow_;
    frame.yShift = PlotType == Magnitude ? ValueShift : 0;
    return PlotTrace::Polyline(logFreqAbove20, values, frame);
}

std::vector<PlotPoint> ResponsePlot::CurvePointsAtFreqs(std::span<const float> freqs, std::span<const float> values) const
{
    // Lists of unequal length are cut to the shorter one. The two buffers are kept per thread and
    // reused between calls, so they hold valid data only until the next call on that thread.
    const size_t n = std::min(freqs.size(), values.size());
    thread_local std::vector<double> x, y;
    x.resize(n);
    y.assign(values.begin(), values.begin() + ptrdiff_t(n));
    // A frequency of 0 lies 200 decades left, a negative one 11; the first point always starts
    // the line ten decades left of the axis, so the curve enters from the left edge.
    for (size_t i = 0; i < n; ++i)
        x[i] = i == 0 ? logFreqMin_ - 10 : freqs[i] > 0 ? std::log10(double(freqs[i])) : freqs[i] == 0 ? -200.0 : -11.0;
    TraceFrame frame;
    frame.xScale = pixelsPerDecade_;
    frame.xMin = logFreqMin_;
    frame.width = gridWidth_;
    frame.yScale = pixelsPerUnit_;
    frame.yZero = zeroRow_;
    frame.yShift = PlotType == Magnitude ? ValueShift : 0;
    return PlotTrace::Polyline(std::span<const double>(x), std::span<const double>(y), frame);
}

bool ResponsePlot::ZoomY(bool zoomIn)
{
    const double factor = zoomIn ? 0.5 : 2.0;
    const double newMin = YMin() * factor, newMax = YMax() * factor;
    const double span = std::fabs(newMax - newMin);
    // Tested before anything is written, so a refused zoom leaves both limits as they were.
    if (span < kMinSpan || span > kMaxSpan)
        return false;
    YMin() = float(newMin);
    YMax() = float(newMax);
    AxesDirty = true;
    return true;
}

bool ResponsePlot::ShiftY(bool up)
{
    ShiftStep = ShiftStepFactor * kShiftUnit;
    // With limits of -30..30 the shift can run from -210 to 210.
    const bool refused = up ? YMax() + ValueShift + ShiftStep > kAxisEnd : YMin() + ValueShift - ShiftStep < -kAxisEnd;
    if (refused) {
        // Back to the small step, so a held button can still close the gap: at a shift of 205 a 10
        // dB step is refused, and the next tick moves 2.5 dB to 207.5.
        RepeatCount = 0;
        ShiftStepFactor = 1;
        return false;
    }
    ValueShift = float(ValueShift + (up ? ShiftStep : -ShiftStep));
    AxesDirty = true;
    return true;
}

void ResponsePlot::ToOriginal()
{
    // Resets the limits for the whole variant, but the shift of this plot only.
    YMin() = -30;
    YMax() = 30;
    ValueShift = 0;
    AxesDirty = true;
}

void ResponsePlot::Press(Repeat kind, int button)
{
    if (kind == Repeat::Shift) {
        // The first step is 2.5 dB whatever factor an earlier hold left behind. Button 1 means up
        // or zoom in, any other number down or zoom out.
        ShiftStepFactor = 1;
        ShiftY(button == 1);
        RepeatCount = 0;
        ShiftStepFactor = 1;
    } else if (kind == Repeat::Zoom) {
        ZoomY(button == 1);
    }
    repeatButton_ = button;
    repeatInterval_ = 300;
    held_ = kind;
}

void ResponsePlot::RepeatTick()
{
    if (held_ == Repeat::Shift) {
        // Ticks 1 and 2 keep the factor at 1, ticks 3 to 5 raise it to 2, 3 and 4. An unrefused
        // hold thus moves by 2.5, 2.5, 5, 7.5 and then 10 dB per tick.
        if (RepeatCount >= 0 && RepeatCount < 6) {
            ++RepeatCount;
            if (RepeatCount >= 3 && RepeatCount <= 5)
                ++ShiftStepFactor;
        }
        ShiftY(repeatButton_ == 1);
    } else if (held_ == Repeat::Zoom) {
        ZoomY(repeatButton_ == 1);
    }
    repeatInterval_ = 100;
}

void ResponsePlot::Release()
{
    // A tick that arrives late finds nothing held and makes no step.
    held_ = Repeat::None;
}

// Expects an ascending grid, as the search stops at the first point not below f. An empty grid
// gives -1.
int ResponsePlot::NearestGridIndex(std::span<const float> grid, double f)
{
    if (grid.empty())
        return -1;
    int previous = 0;
    for (int k = 0; k < int(grid.size()); ++k) {
        const double point = grid[size_t(k)];
        if (point < f) {
            previous = k;
            continue;
        }
        if (point == f)
            return k;
        // Distance is measured in hertz, not on the log axis: between 100 and 200, 150 goes to 100
        // and 151 to 200. Below the first point both candidates are index 0.
        return point - f >= f - grid[size_t(previous)] ? previous : k;
    }
    return int(grid.size()) - 1;
}

QString ResponsePlot::CurveReadout(double x, std::span<const float> grid, std::span<const float> curve) const
{
    const double w = gridWidth_;
    x = std::clamp(x, 0.0, w);
    if (x == 0 || x == w)
        return {};
    const double f = PlotScale::RoundDecimals(XToFreq(x), 0);
    const int k = NearestGridIndex(grid, f);
    // The curve may be shorter than the grid; a point without a value gives an empty text.
    if (k < 0 || size_t(k) >= curve.size())
        return {};
    return PlotTicks::ValueText(curve[size_t(k)], 1) + QStringLiteral("dB; ") + PlotTicks::ValueText(grid[size_t(k)], 1) +
           QStringLiteral("Hz");
}

QString ResponsePlot::LevelReadout(double x, double y) const
{
    const double w = gridWidth_, h = gridHeight_;
    x = std::clamp(x, 0.0, w);
    y = std::clamp(y, 0.0, h);
    if (x == 0 || x == w || y <= 0 || y >= h)
        return {};
    const double f = PlotScale::RoundDecimals(XToFreq(x), 0);
    // The same mapping as YToValue but without its rounding: a quarter of the way down a -30..30
    // axis with a shift of 5 gives 45 - 30 - 5 = 10 dB.
    const double level = (1 - y / h) * valueRange_ + YMin() - ValueShift;
    return PlotTicks::ValueText(level, 1) + QStringLiteral("dB; ") + PlotTicks::ValueText(f, 0) + QStringLiteral("Hz");
}
