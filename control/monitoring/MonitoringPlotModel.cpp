#include "control/monitoring/MonitoringPlotModel.h"

#include "control/device/ModCommon.h"
#include "control/monitoring/ModFileLog.h"
#include "control/app/OptionLists.h"
#include "control/device/ModVar.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/NumberText.h"
#include "platform/plot/PlotScale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>

namespace MonitoringPlot {

using ModMonitoring::LogTimes;
using ModMonitoring::LogValues;
using ModMonitoring::ViewXMax;
using ModMonitoring::ViewXMin;
using ModMonitoring::ViewYRange;

const std::array<TraceInfo, Traces> TraceTable = {{
    {"Input Power", "[ W ]", " W", 0, 10000, 2, 0x0000FF},
    {"Input Current", "[ A ]", " A", 0, 50, 2, 0xFFFF00},
    {"Temperature CH1", "[ 'C ]", " 'C", 0, 100, 0, 0xC0FFFF},
    {"Temperature CH2", "[ 'C ]", " 'C", 0, 100, 0, 0x00FFFF},
    {"Temperature CH3", "[ 'C ]", " 'C", 0, 100, 0, 0x00C0C0},
    {"Temperature CH4", "[ 'C ]", " 'C", 0, 100, 0, 0xEAD999},
    {"VAC", "[ Vrms ]", " Vrms", 60, 300, 0, 0xFF00FF},
    {"Output Level CH1", "[ Vrms ]", " Vrms", 0, 100, 2, 0xC0FFC0},
    {"Output Level CH2", "[ Vrms ]", " Vrms", 0, 100, 2, 0x00FF00},
    {"Output Level CH3", "[ Vrms ]", " Vrms", 0, 100, 2, 0xFF7D7D},
    {"Output Level CH4", "[ Vrms ]", " Vrms", 0, 100, 2, 0xC9AEFF},
    {"Power Factor", "", "", 0, 10, 2, 0x0080FF},
}};

const std::array<uint32_t, Channels> ProtectionColors = {0x577AB9, 0x008000, 0x00C000, 0x808000};

const std::array<const char*, ZoomPresets> ZoomTimeCaptions = {
    "Zoom last session", "Zoom last minute",   "Zoom last 5 minutes", "Zoom last 10 minutes", "Zoom last 15 minutes",
    "Zoom last 1/2 hour", "Zoom last hour",    "Zoom last 12 hours",  "Zoom last day",        "Zoom last 2 days",
    "Zoom last 7 days",   "Zoom last 14 days", "Zoom all"};

namespace {

// Minimum log length in minutes and the span of presets 1..11.
constexpr std::array<int, ZoomPresets> PresetMinutes = {0, 1, 5, 10, 15, 30, 60, 720, 1440, 2880, 10080, 20160, 0};
constexpr std::array<float, ZoomPresets> PresetSpan = {0,        60000,         300000,        600000,
                                                       900000,   1800000,       3600000,       3600000.0f * 12,
                                                       3600000.0f * 24, 3600000.0f * 48, 3600000.0f * 168,
                                                       3600000.0f * 336, 0};
constexpr float EdgeMs = 120;
constexpr float ReductionMargin = 130;

double RoundHalfEven(double v)
{
    return std::nearbyint(v);
}

// A pixel as the drawing calls take it: rounded half to even, held far outside any picture.
int32_t Pixel(double v)
{
    return PlotScale::PixelRound(v);
}

QString Rounded(double v, int decimals)
{
    return NumberText::Format(ModCommon::RoundDecimals(v, decimals));
}

size_t LastIndex()
{
    return LogTimes.empty() ? 0 : LogTimes.size() - 1;
}

ModMonitoring::TraceSelection& Shared()
{
    return ModMonitoring::MonitoringTraceSelection;
}

} // namespace

Model::Model()
{
    for (auto& cache : TraceCursorCache)
        cache.assign(1, CursorColumn{});
    SelectorShown.fill(true);
    ProtectionSelectorShown.fill(true);
    for (int k = 0; k < Traces; ++k)
        TraceOrder[size_t(k)] = int16_t(k);
}

// ---- Geometry --------------------------------------------------------------------------------

void Model::SetTimeScale(double min, double max)
{
    if (max - min != 0)
        TimeScale = PlotWidth / (max - min);
}

void Model::SetValueScale(int k, double min, double max)
{
    if (max - min != 0)
        ValueScale[size_t(k)] = PlotHeight / (max - min);
}

void Model::ApplyScales()
{
    SetTimeScale(ViewXMin, ViewXMax);
    for (int k = 0; k < Traces; ++k)
        SetValueScale(k, ViewYRange[size_t(k)].YMin, ViewYRange[size_t(k)].YMax);
}

float Model::TimeToPixel(double t) const
{
    return float((t - ViewXMin) * TimeScale);
}

float Model::PixelToTime(double x) const
{
    return TimeScale != 0 ? float(x / TimeScale + ViewXMin) : ViewXMin;
}

float Model::ValueToPixel(int k, double v) const
{
    return float((v - ViewYRange[size_t(k)].YMin) * ValueScale[size_t(k)]);
}

float Model::PixelToValue(int k, double y) const
{
    const double scale = ValueScale[size_t(k)];
    return scale != 0 ? float(y / scale + ViewYRange[size_t(k)].YMin) : ViewYRange[size_t(k)].YMin;
}

// ---- Trace choices -------------------------------------------------------------------------------

void Model::Initialize()
{
    TimeZoomIndex = 0;
    TimeZoomCustom = false;
    SelectedTrace = std::clamp<int16_t>(Shared().Selector, 0, Traces - 1);
    for (int k = 0; k < Traces; ++k) {
        TraceVisible[size_t(k)] = false;
        TraceOrder[size_t(k)] = Shared().Position[size_t(k)];
    }
    // A saved order that is not a permutation (an old or damaged file) falls back to k.
    std::array<bool, Traces> seen{};
    bool permutation = true;
    for (int16_t p : TraceOrder) {
        if (p < 0 || p >= Traces || seen[size_t(p)])
            permutation = false;
        else
            seen[size_t(p)] = true;
    }
    if (!permutation)
        for (int k = 0; k < Traces; ++k)
            TraceOrder[size_t(k)] = int16_t(k);
    ArrangeTraceSelectors();
    StandbyVisible = false;
    ProtectionVisible.fill(false);
    ResetScales(0);
    ClearHistory();
    PushUndoState();
}

void Model::SetInitTraces()
{
    for (int k = 0; k < Traces; ++k)
        TraceVisible[size_t(k)] = Shared().Visible[size_t(k)] != 0;
    StandbyVisible = Shared().StandbySelector != 0;
    for (int c = 0; c < Channels; ++c)
        ProtectionVisible[size_t(c)] = Shared().Protection[size_t(c)] != 0;
    ShowUCSelectTraces();
}

void Model::ShowUCSelectTraces()
{
    const bool twoChannels = ModFileLog::CurrentLogInfo.ModelName == QLatin1String("QTA2-8hRN");
    if (twoChannels) {
        for (int k : {4, 5, 9, 10})
            TraceVisible[size_t(k)] = false;
        ProtectionVisible[2] = ProtectionVisible[3] = false;
        // The hidden traces go to the bottom of the list.
        for (auto [k, target] : std::initializer_list<std::pair<int, int>>{{5, 11}, {4, 10}, {10, 9}, {9, 8}}) {
            if (TraceOrder[size_t(k)] == target)
                continue;
            const int holder = TraceAtPosition(target);
            std::swap(TraceOrder[size_t(k)], TraceOrder[size_t(holder)]);
            Shared().Position[size_t(k)] = TraceOrder[size_t(k)];
            Shared().Position[size_t(holder)] = TraceOrder[size_t(holder)];
        }
    } else {
        for (int k : {4, 5, 9, 10})
            TraceVisible[size_t(k)] = Shared().Visible[size_t(k)] != 0;
        for (int c : {2, 3})
            ProtectionVisible[size_t(c)] = Shared().Protection[size_t(c)] != 0;
    }
    for (int k : {4, 5, 9, 10})
        SelectorShown[size_t(k)] = !twoChannels;
    ProtectionSelectorShown[2] = ProtectionSelectorShown[3] = !twoChannels;
    SelectedTrace = int16_t(TraceAtPosition(0));
    Shared().Selector = SelectedTrace;
    ArrangeTraceSelectors();
}

void Model::MoveTraceToTop(int k)
{
    int j = 0;
    while (TraceOrder[size_t(k)] != 0) {
        for (int i = 0; i < Traces; ++i) {
            if (TraceOrder[size_t(i)] == TraceOrder[size_t(k)] - 1) {
                j = i;
                break;
            }
        }
        TraceOrder[size_t(j)] = TraceOrder[size_t(k)];
        --TraceOrder[size_t(k)];
    }
}

void Model::ArrangeTraceSelectors()
{
    for (int k = 0; k < Traces; ++k)
        Shared().Position[size_t(k)] = TraceOrder[size_t(k)];
}

int Model::TraceAtPosition(int position) const
{
    for (int k = 0; k < Traces; ++k)
        if (TraceOrder[size_t(k)] == position)
            return k;
    return 0;
}

bool Model::SelectTrace(int k)
{
    if (k == SelectedTrace)
        return false;
    SelectedTrace = int16_t(k);
    Shared().Selector = int16_t(k);
    MoveTraceToTop(k);
    ArrangeTraceSelectors();
    return true;
}

void Model::CheckTrace(int k, bool checked)
{
    TraceVisible[size_t(k)] = checked;
    Shared().Visible[size_t(k)] = checked ? -1 : 0;
}

void Model::ToggleStandby()
{
    CheckStandby(!StandbyVisible);
}

void Model::CheckStandby(bool checked)
{
    StandbyVisible = checked;
    Shared().StandbySelector = checked ? -1 : 0;
}

void Model::ToggleProtection(int c)
{
    CheckProtection(c, !ProtectionVisible[size_t(c)]);
}

void Model::CheckProtection(int c, bool checked)
{
    ProtectionVisible[size_t(c)] = checked;
    Shared().Protection[size_t(c)] = checked ? -1 : 0;
}

// ---- Scales, presets, history ------------------------------------------------------------------

void Model::ResetScales(int mode)
{
    ToolState.fill(0);
    if (mode == 0) {
        TimeZoomCustom = false;
        if (ModFileLog::PlotSourceLive == 0)
            TimeZoomIndex = ZoomAll;
        ResetToDefaultScales();
    } else if (mode == 1) {
        TimeZoomCustom = true;
        FitAllScales();
    } else if (mode == 2) {
        FitValueScales();
    }
    ViewXMin = float(HomeXMin);
    ViewXMax = float(HomeXMax);
    for (int k = 0; k < Traces; ++k) {
        ViewYRange[size_t(k)].YMin = float(HomeYMin[size_t(k)]);
        ViewYRange[size_t(k)].YMax = float(HomeYMax[size_t(k)]);
    }
}

void Model::ResetToDefaultScales()
{
    HomeXMax = ModMonitoring::LogTimeMax;
    HomeXMin = 0;
    ApplyTimeZoomPreset();
    for (int k = 0; k < Traces; ++k) {
        HomeYMax[size_t(k)] = TraceTable[size_t(k)].defaultMax;
        HomeYMin[size_t(k)] = TraceTable[size_t(k)].defaultMin;
    }
}

void Model::ApplyTimeZoomPreset()
{
    const double minutes = std::floor(std::floor(RoundHalfEven(ModMonitoring::LogTimeMax) / 1000) / 60);
    for (int i = 0; i < ZoomPresets; ++i)
        ZoomItemEnabled[size_t(i)] = i == ZoomLastSession || i == ZoomAll || minutes >= PresetMinutes[size_t(i)];
    HomeXMax = ModMonitoring::LogTimeMax;
    const bool live = ModFileLog::PlotSourceLive != 0;
    int i = std::clamp<int>(TimeZoomIndex, 0, ZoomAll);
    if (!live && i == ZoomLastSession)
        i = ZoomAll;
    while (i != ZoomLastSession && i != ZoomAll && !ZoomItemEnabled[size_t(i)]) {
        --i;
        if (i == ZoomLastSession && !live) {
            i = ZoomAll;
            break;
        }
    }
    if (i == ZoomLastSession)
        HomeXMin = ModFileLog::SessionStartTimes.empty() ? 0 : ModFileLog::SessionStartTimes.back();
    else if (i == ZoomAll)
        HomeXMin = 0;
    else
        HomeXMin = HomeXMax - PresetSpan[size_t(i)];
    TimeZoomIndex = int16_t(i);
}

namespace {

void FitGroup(std::array<double, Traces>& homeMin, std::array<double, Traces>& homeMax, int from, int to)
{
    double hi = ModMonitoring::LogValueMax[size_t(from)];
    double lo = ModMonitoring::LogValueMin[size_t(from)];
    for (int k = from + 1; k <= to; ++k) {
        hi = std::max(hi, ModMonitoring::LogValueMax[size_t(k)]);
        lo = std::min(lo, ModMonitoring::LogValueMin[size_t(k)]);
    }
    const double m = (hi - lo) * 0.5;
    for (int k = from; k <= to; ++k) {
        homeMax[size_t(k)] = hi + m;
        homeMin[size_t(k)] = std::max(0.0, lo - m);
    }
}

void FitValues(std::array<double, Traces>& homeMin, std::array<double, Traces>& homeMax)
{
    FitGroup(homeMin, homeMax, 2, 5);
    FitGroup(homeMin, homeMax, 7, 10);
    for (int k : {0, 1, 6, 11}) {
        double m = (ModMonitoring::LogValueMax[size_t(k)] - ModMonitoring::LogValueMin[size_t(k)]) * 0.5;
        if (m < 1)
            m = 5;
        homeMax[size_t(k)] = ModMonitoring::LogValueMax[size_t(k)] + m;
        homeMin[size_t(k)] = std::max(0.0, ModMonitoring::LogValueMin[size_t(k)] - m);
    }
}

} // namespace

void Model::FitAllScales()
{
    HomeXMax = ModMonitoring::LogTimeMax;
    HomeXMin = 0;
    FitValues(HomeYMin, HomeYMax);
}

void Model::FitValueScales()
{
    HomeXMin = ViewXMin;
    HomeXMax = ViewXMax;
    FitValues(HomeYMin, HomeYMax);
}

ViewRecord Model::ShownView() const
{
    ViewRecord r;
    r.xMin = ViewXMin;
    r.xMax = ViewXMax;
    r.y = ViewYRange;
    r.tools = ToolState;
    return r;
}

void Model::ShowView(const ViewRecord& r)
{
    ViewXMin = r.xMin;
    ViewXMax = r.xMax;
    ViewYRange = r.y;
    ToolState = r.tools;
}

void Model::ClearHistory()
{
    History.Clear();
}

void Model::PushUndoState()
{
    History.Push(ShownView());
}

void Model::MenuZoomTimeItem(int i)
{
    if (i >= 0 && i < ZoomPresets) {
        const float end = LogTimes.empty() ? 0.0f : LogTimes.back();
        if (i == ZoomLastSession)
            ViewXMin = ModFileLog::SessionStartTimes.empty() ? 0.0f : ModFileLog::SessionStartTimes.back();
        else if (i == ZoomAll)
            ViewXMin = 0;
        else
            ViewXMin = end - PresetSpan[size_t(i)];
        ViewXMax = end;
    }
    TimeZoomIndex = int16_t(std::clamp(i, 0, ZoomAll));
    TimeZoomCustom = false;
}

// ---- Tools -------------------------------------------------------------------------------------

void Model::SelectTool(int tool)
{
    for (int t = 0; t < Tools; ++t)
        ToolState[size_t(t)] = t == tool ? 1 : 0;
}

void Model::ToolClick(int tool)
{
    ToolState[size_t(tool)] = int16_t(1 - ToolState[size_t(tool)]);
    if (ToolState[size_t(tool)] == 1)
        SelectTool(tool);
}

int Model::ArmedTool() const
{
    for (int t = 0; t < Tools; ++t)
        if (ToolState[size_t(t)] == 1)
            return t;
    return -1;
}

bool Model::ZoomXIn()
{
    const double d = (double(ViewXMax) - ViewXMin) * 0.25;
    if (d < 500)
        return false;
    ViewXMax = float(ViewXMax - d);
    ViewXMin = float(ViewXMin + d);
    TimeZoomCustom = true;
    return true;
}

bool Model::ZoomXOut()
{
    if (ViewXMin <= 0)
        return false;
    const double d = (double(ViewXMax) - ViewXMin) * 4;
    if (ViewXMin - d < 0) {
        ViewXMax = ViewXMax + ViewXMin;
        ViewXMin = 0;
    } else {
        ViewXMax = float(ViewXMax + d);
        ViewXMin = float(ViewXMin - d);
    }
    TimeZoomCustom = true;
    return true;
}

bool Model::ZoomYIn()
{
    auto quarter = [](const ModMonitoring::ValueRange& r) { return RoundHalfEven((double(r.YMax) - r.YMin) * 0.25); };
    if (quarter(ViewYRange[0]) < 100)
        return false;
    for (auto& r : ViewYRange) {
        const double d = quarter(r);
        r.YMax = float(r.YMax - d);
        r.YMin = float(r.YMin + d);
    }
    return true;
}

void Model::ZoomYOut()
{
    for (auto& r : ViewYRange) {
        const double d = RoundHalfEven((double(r.YMax) - r.YMin) * 0.5);
        r.YMax = float(r.YMax + d);
        r.YMin = float(r.YMin - d);
    }
}

bool Model::Undo()
{
    const ViewRecord* view = History.Undo();
    if (view)
        ShowView(*view);
    return view != nullptr;
}

bool Model::Redo()
{
    const ViewRecord* view = History.Redo();
    if (view)
        ShowView(*view);
    return view != nullptr;
}

// ---- Axes --------------------------------------------------------------------------------------

std::vector<double> Model::CalcoloxLabelVal() const
{
    float step = float((double(ViewXMax) - ViewXMin) / 10);
    if (!(step > 1))
        step = 1;
    if (ViewXMin < 0)
        return {0};
    std::vector<double> a{ViewXMin};
    while (a.size() < 51 && float(a.back() + step) <= ViewXMax)
        a.push_back(a.back() + step);
    return a;
}

std::vector<double> Model::CalcoloyLabelVal(int k) const
{
    const double lo = ViewYRange[size_t(k)].YMin;
    const double hi = ViewYRange[size_t(k)].YMax;
    const double tenth = (hi - lo) / 10;
    const double step = tenth > 1 ? std::floor(tenth) : 1;
    const double top = std::floor(hi);
    if (top <= 0)
        return {0};
    std::vector<double> a{top};
    while (a.size() < 51 && float(a.back() - step) >= lo)
        a.push_back(a.back() - step);
    return a;
}

QString Model::ValueLabelText(int k, double value) const
{
    if (value < 0)
        return {};
    return Rounded(value, k == 1 ? 2 : 1);
}

// ---- Traces ----------------------------------------------------------------------------------

namespace {

struct KeepRule {
    float a, b, lowEdge, highEdge;
    explicit KeepRule(float a_, float b_) : a(a_), b(b_), lowEdge(float(a_ - EdgeMs)), highEdge(float(b_ + EdgeMs)) {}
    bool First(float t) const { return lowEdge <= t && t <= highEdge; }
    // Kept as the log viewer has always drawn: the rule keeps nearly every sample, and the
    // column reduction drops those outside the picture.
    bool Interior(float before, float t, float after) const
    {
        return t > 0 && float(a - before) <= t && float(b + after) >= t;
    }
    bool Last(float t) const { return t > 0 && lowEdge <= t && t <= highEdge; }
    // The part of Interior that, over ascending times, stays true once it holds.
    bool LeftPart(float before, float t) const { return t > 0 && float(a - before) <= t; }
};

// The smallest i in from..to-1 where pred holds, to when none; pred must hold from some index on.
template <typename Pred>
int32_t FirstWhere(int32_t from, int32_t to, Pred&& pred)
{
    while (from < to) {
        const int32_t mid = from + (to - from) / 2;
        if (pred(mid))
            to = mid;
        else
            from = mid + 1;
    }
    return from;
}

// Which samples of first..last the rule keeps. Over ascending times (a loaded log's) and a view
// that ends after the log's start, the interior test fails only before one index and holds from
// there on, so that index is found by a search and the samples after it are kept without a test.
class KeptTest {
public:
    KeptTest(int32_t first, int32_t last, bool ascending)
        : rule_(ViewXMin, ViewXMax), t_(LogTimes.data()), first_(first), last_(last)
    {
        fast_ = ascending && rule_.b >= 0;
        if (fast_)
            from_ = FirstWhere(first + 1, last, [&](int32_t i) { return rule_.LeftPart(t_[i - 1], t_[i]); });
    }
    bool operator()(int32_t i) const
    {
        if (i == first_)
            return rule_.First(t_[i]);
        if (i == last_)
            return rule_.Last(t_[i]);
        return fast_ ? i >= from_ : rule_.Interior(t_[i - 1], t_[i], t_[i + 1]);
    }
    // Every sample from here to last - 1 is kept (known only over ascending times).
    bool Fast() const { return fast_; }
    int32_t KeptFrom() const { return from_; }
    // The first kept sample from `from` on; -1 when none.
    int32_t Next(int32_t from) const
    {
        if (from <= first_ && (*this)(first_))
            return first_;
        from = std::max(from, first_ + 1);
        if (fast_) {
            from = std::max(from, from_);
            if (from < last_)
                return from;
        }
        for (int32_t i = from; i <= last_; ++i)
            if ((*this)(i))
                return i;
        return -1;
    }

private:
    KeepRule rule_;
    const float* t_;
    int32_t first_, last_;
    bool fast_ = false;
    int32_t from_ = 0;
};

// The lowest and highest of a non-empty stretch of values, in eight independent lanes so that
// the comparisons do not wait for each other (a day in view puts 600 samples in a column).
std::pair<float, float> Extremes(const float* from, const float* to)
{
    std::array<float, 8> low, high;
    low.fill(*from);
    high.fill(*from);
    const float* p = from;
    for (; to - p >= 8; p += 8) {
        for (size_t lane = 0; lane < 8; ++lane) {
            low[lane] = p[lane] < low[lane] ? p[lane] : low[lane];
            high[lane] = p[lane] > high[lane] ? p[lane] : high[lane];
        }
    }
    for (; p < to; ++p) {
        low[0] = *p < low[0] ? *p : low[0];
        high[0] = *p > high[0] ? *p : high[0];
    }
    return {*std::min_element(low.begin(), low.end()), *std::max_element(high.begin(), high.end())};
}

// Points of one line reduced as they come: the first point as it is, then one point for each
// run of consecutive points in one column inside the picture (and its margin), at the middle of
// the run's highest and lowest rows. The points come as a column and a value; a run keeps its
// extreme values and maps just those to rows, as the row mapping is monotonic the extreme
// values give the extreme rows.
template <typename RowOf>
class ColumnReducer {
public:
    ColumnReducer(float right, RowOf rowOf, PointList& out, Model* columns)
        : right_(right), rowOf_(rowOf), out_(out), columns_(columns)
    {
    }
    void Add(int32_t x, double v)
    {
        if (out_.empty()) {
            const int32_t y = rowOf_(v);
            out_.push_back({x, y});
            if (columns_) {
                columns_->ColumnTopY.assign(1, y);
                columns_->ColumnBottomY.assign(1, y);
                columns_->ColumnMidY.assign(1, y);
            }
            return;
        }
        if (open_ && x == x_) {
            low_ = std::min(low_, v);
            high_ = std::max(high_, v);
            return;
        }
        Flush();
        if (x < 0 || float(x) > right_)
            return;
        open_ = true;
        x_ = x;
        low_ = high_ = v;
    }
    void Flush()
    {
        if (!open_)
            return;
        open_ = false;
        const int32_t a = rowOf_(low_), b = rowOf_(high_);
        const int32_t top = std::min(a, b), bottom = std::max(a, b);
        const int32_t mid = int32_t(RoundHalfEven((double(top) + bottom) * 0.5));
        out_.push_back({x_, mid});
        if (columns_) {
            columns_->ColumnTopY.push_back(top);
            columns_->ColumnBottomY.push_back(bottom);
            columns_->ColumnMidY.push_back(mid);
        }
    }

private:
    float right_;
    RowOf rowOf_;
    PointList& out_;
    Model* columns_;
    bool open_ = false;
    int32_t x_ = 0;
    double low_ = 0, high_ = 0;
};

// The band's step points reduced as they come: the first point as it is, then for each run of
// consecutive points in one column inside the picture its first point and the points where it
// reaches its highest and lowest rows.
class BandReducer {
public:
    BandReducer(float right, PointList& out) : right_(right), out_(out) {}
    void Add(PixelPoint p)
    {
        if (out_.empty()) {
            out_.push_back(p);
            return;
        }
        if (open_ && p.x == top_.x) {
            if (p.y < top_.y)
                top_ = p, topMoved_ = true;
            if (p.y > bottom_.y)
                bottom_ = p, bottomMoved_ = true;
            return;
        }
        Flush();
        if (p.x < 0 || float(p.x) > right_)
            return;
        open_ = true;
        out_.push_back(p);
        top_ = bottom_ = p;
        topMoved_ = bottomMoved_ = false;
    }
    // A filled band is closed along the picture's bottom row.
    void Finish(bool close, int32_t bottomRow)
    {
        Flush();
        if (close && out_.size() >= 2) {
            const int32_t lastX = out_.back().x;
            const int32_t secondX = out_[1].x;
            out_.push_back({lastX, bottomRow});
            out_.push_back({secondX, bottomRow});
        }
    }

private:
    void Flush()
    {
        if (!open_)
            return;
        open_ = false;
        if (topMoved_ && bottomMoved_) {
            out_.back() = top_;
            out_.push_back(bottom_);
        } else if (topMoved_) {
            out_.push_back(top_);
        } else if (bottomMoved_) {
            out_.push_back(bottom_);
        }
    }

    float right_;
    PointList& out_;
    bool open_ = false;
    PixelPoint top_, bottom_;
    bool topMoved_ = false, bottomMoved_ = false;
};

// Walks samples from..to of a standby or protection step line (to below its last sample):
// put(i, row) for each sample the rule keeps, and a second point at a change of state, whose
// next sample is then passed over. Returns the next sample to walk.
template <typename Put>
int32_t StepWalk(const float* s, int32_t offRow, int32_t onRow, int32_t from, int32_t to, const KeptTest& keep,
                 Put&& put)
{
    int32_t i = from;
    while (i <= to) {
        if (keep(i)) {
            put(i, s[i] == 0 ? offRow : onRow);
            if (s[i] == 0 && s[i + 1] == 1) {
                put(i, onRow);
                ++i;
            } else if (s[i] == 1 && s[i + 1] == 0) {
                put(i, offRow);
                ++i;
            }
        }
        ++i;
    }
    return i;
}

} // namespace

int32_t Model::SampleColumn(int32_t i) const
{
    return Pixel(TimeToPixel(LogTimes[size_t(i)]));
}

void Model::MapColumns()
{
    columnRuns_.clear();
    const int32_t n = int32_t(LogTimes.size());
    visibleFirst_ = 0;
    visibleLast_ = n - 1;
    timesAscending_ = std::is_sorted(LogTimes.begin(), LogTimes.end());
    if (n == 0)
        return;
    const float right = PlotWidth + ReductionMargin;
    if (timesAscending_) {
        // The columns ascend with the times: the samples of the picture lie between two searches.
        visibleFirst_ = FirstWhere(0, n, [&](int32_t i) { return SampleColumn(i) >= 0; });
        visibleLast_ = FirstWhere(visibleFirst_, n, [&](int32_t i) { return float(SampleColumn(i)) > right; }) - 1;
    }
    for (int32_t i = visibleFirst_; i <= visibleLast_;) {
        const int32_t column = SampleColumn(i);
        int32_t end = i;
        if (timesAscending_) {
            // Galloping, then a search: a column holds one sample when zoomed in, hundreds when
            // a day is in view.
            int32_t step = 1;
            while (end + step <= visibleLast_ && SampleColumn(end + step) == column) {
                end += step;
                step *= 2;
            }
            const int32_t bound = std::min(end + step, visibleLast_ + 1);
            end = FirstWhere(end + 1, bound, [&](int32_t j) { return SampleColumn(j) != column; }) - 1;
        } else {
            while (end < visibleLast_ && SampleColumn(end + 1) == column)
                ++end;
        }
        columnRuns_.push_back({column, i, end});
        i = end + 1;
    }
}

PointList Model::TraceLine(int k, int32_t first, int32_t last, bool fillColumns, int& kept)
{
    PointList out;
    kept = 0;
    const KeptTest keep(first, last, timesAscending_);
    const int32_t f = keep.Next(first);
    if (f < 0)
        return out;
    kept = 1 + (f < last && keep.Next(f + 1) >= 0 ? 1 : 0);
    const float* v = LogValues[size_t(k)].data();
    auto rowOf = [&](double value) { return Pixel(PlotHeight - ValueToPixel(k, value)); };
    ColumnReducer reducer(PlotWidth + ReductionMargin, rowOf, out, fillColumns ? this : nullptr);
    reducer.Add(SampleColumn(f), v[f]);
    // Only the samples of the picture are mapped: the others give no point after the first.
    const int32_t from = std::max(f + 1, visibleFirst_);
    const int32_t to = std::min(last, visibleLast_);
    auto run = std::lower_bound(columnRuns_.begin(), columnRuns_.end(), from,
                                [](const ColumnRun& r, int32_t i) { return r.last < i; });
    for (; run != columnRuns_.end() && run->first <= to; ++run) {
        const int32_t begin = std::max(run->first, from);
        const int32_t end = std::min(run->last, to);
        if (keep.Fast()) {
            // A column's kept samples are a stretch: its extremes are all the line needs.
            const int32_t a = std::max(begin, keep.KeptFrom());
            const int32_t b = std::min(end, last - 1);
            if (a <= b) {
                const auto [low, high] = Extremes(v + a, v + b + 1);
                reducer.Add(run->column, low);
                reducer.Add(run->column, high);
            }
            if (end == last && keep(last))
                reducer.Add(run->column, v[last]);
        } else {
            for (int32_t i = begin; i <= end; ++i)
                if (keep(i))
                    reducer.Add(run->column, v[i]);
        }
    }
    reducer.Flush();
    return out;
}

PointList Model::TracePoints(int k, int32_t first, int32_t last) const
{
    PointList out;
    const auto& values = LogValues[size_t(k)];
    if (first < 0 || last < first || size_t(last) >= LogTimes.size() || values.size() < LogTimes.size())
        return out;
    const KeptTest keep(first, last, false);
    for (int32_t i = first; i <= last; ++i)
        if (keep(i))
            out.push_back({SampleColumn(i), Pixel(PlotHeight - ValueToPixel(k, values[size_t(i)]))});
    return out;
}

PointList Model::ReduceTrace(const PointList& p, bool fillColumns)
{
    PointList out;
    ColumnReducer reducer(PlotWidth + ReductionMargin, [](double row) { return int32_t(row); }, out,
                          fillColumns ? this : nullptr);
    for (const PixelPoint& point : p)
        reducer.Add(point.x, point.y);
    reducer.Flush();
    return out;
}

bool Model::SessionDrawing() const
{
    return ModFileLog::SessionStartTimes.size() >= 2 && ModFileLog::PlotSourceLive != 0;
}

std::vector<TraceDrawing> Model::DrawTraces()
{
    std::vector<TraceDrawing> out;
    if (LogTimes.size() < 3)
        return out;
    bool mapped = false;
    const int32_t last = int32_t(LastIndex());
    for (int position = Traces - 1; position >= 0; --position) {
        const int k = TraceAtPosition(position);
        if (!TraceVisible[size_t(k)] || LogValues[size_t(k)].size() <= 3 || LogValues[size_t(k)].size() < LogTimes.size())
            continue;
        if (!mapped) {
            MapColumns();
            mapped = true;
        }
        int kept = 0;
        PointList r = TraceLine(k, 0, last, true, kept);
        if (r.empty())
            continue;
        auto& cache = TraceCursorCache[size_t(k)];
        cache.resize(r.size());
        for (size_t i = 0; i < r.size(); ++i)
            cache[i] = {r[i].x, ColumnBottomY[i], ColumnTopY[i], ColumnMidY[i]};
        TraceDrawing d;
        d.trace = k;
        d.width = position == 0 ? 2 : 1;
        if (SessionDrawing()) {
            for (const ModFileLog::SessionRange& s : ModFileLog::SessionRanges) {
                if (s.FirstFound == 0 || s.LastFound == 0)
                    continue;
                if (s.LastPoint < s.FirstPoint)
                    break;
                if (s.FirstPoint < 0 || s.LastPoint > last)
                    continue;
                PointList line = TraceLine(k, s.FirstPoint, s.LastPoint, false, kept);
                if (kept < 2)
                    continue;
                d.lines.push_back(std::move(line));
            }
        } else {
            d.lines.push_back(std::move(r));
        }
        out.push_back(std::move(d));
    }
    return out;
}

// ---- Bands -----------------------------------------------------------------------------------

PointList Model::StepPoints(const std::vector<float>& s, float off, float on, int32_t first, int32_t last, bool session) const
{
    PointList out;
    if (first < 0 || last < first || size_t(last) >= LogTimes.size() || s.size() < LogTimes.size()) {
        if (session)
            out.push_back({0, 0});
        return out;
    }
    const KeptTest keep(first, last, false);
    const int32_t offRow = Pixel(off), onRow = Pixel(on);
    auto put = [&](int32_t i, int32_t y) { out.push_back({SampleColumn(i), y}); };
    if (keep(first))
        put(first, s[size_t(first)] == 0 ? offRow : onRow);
    StepWalk(s.data(), offRow, onRow, first + 1, last - 1, keep, put);
    if (last > first && keep(last))
        put(last, s[size_t(last)] == 0 ? offRow : onRow);
    if (out.empty() && session)
        out.push_back({0, 0});
    return out;
}

PointList Model::BandLine(const std::vector<float>& s, float off, float on, int32_t first, int32_t last, bool close,
                          int& count) const
{
    PointList out;
    count = 0;
    if (first < 0 || last < first || size_t(last) >= LogTimes.size() || s.size() < LogTimes.size())
        return out;
    const KeptTest keep(first, last, timesAscending_);
    const int32_t offRow = Pixel(off), onRow = Pixel(on);
    BandReducer reducer(PlotWidth + ReductionMargin, out);
    auto run = columnRuns_.begin();
    auto put = [&](int32_t i, int32_t y) {
        ++count;
        const bool inPicture = i >= visibleFirst_ && i <= visibleLast_;
        if (count > 1 && !inPicture && timesAscending_ && i < visibleFirst_)
            return;        // left of the picture a point after the first only counts
        if (count > 1 && inPicture) {
            while (run != columnRuns_.end() && run->last < i)
                ++run;
            reducer.Add({run->column, y});
        } else {
            reducer.Add({SampleColumn(i), y});
        }
    };
    if (keep(first))
        put(first, s[size_t(first)] == 0 ? offRow : onRow);
    int32_t i = first + 1;
    bool cut = false;
    if (timesAscending_) {
        // Left of the picture, then column by column in it, then right of it only until the
        // line has the two points it needs.
        i = StepWalk(s.data(), offRow, onRow, i, std::min(last - 1, visibleFirst_ - 1), keep, put);
        const int32_t inLast = std::min(last - 1, visibleLast_);
        auto r = std::lower_bound(columnRuns_.begin(), columnRuns_.end(), i,
                                  [](const ColumnRun& c, int32_t at) { return c.last < at; });
        for (; r != columnRuns_.end() && i <= inLast; ++r) {
            const int32_t column = r->column;
            i = StepWalk(s.data(), offRow, onRow, i, std::min(r->last, inLast), keep, [&](int32_t, int32_t y) {
                ++count;
                reducer.Add({column, y});
            });
        }
        cut = i <= last - 1 && count >= 2;
    }
    if (!cut) {
        StepWalk(s.data(), offRow, onRow, i, last - 1, keep, put);
        if (last > first && keep(last))
            put(last, s[size_t(last)] == 0 ? offRow : onRow);
    }
    reducer.Finish(close, Pixel(PlotHeight));
    return out;
}

PointList Model::ReduceBand(const PointList& p, bool close) const
{
    PointList out;
    BandReducer reducer(PlotWidth + ReductionMargin, out);
    for (const PixelPoint& point : p)
        reducer.Add(point);
    reducer.Finish(close, Pixel(PlotHeight));
    return out;
}

std::vector<BandDrawing> Model::DrawBands()
{
    std::vector<BandDrawing> out;
    if (LogTimes.size() < 4)
        return out;
    const int32_t last = int32_t(LastIndex());
    MapColumns();
    auto band = [&](const std::vector<float>& state, float off, float on, bool close, BandDrawing& d) {
        int count = 0;
        if (SessionDrawing()) {
            for (const ModFileLog::SessionRange& s : ModFileLog::SessionRanges) {
                if (s.FirstFound == 0 || s.LastFound == 0)
                    continue;
                if (s.LastPoint < s.FirstPoint)
                    break;
                PointList shape = BandLine(state, off, on, s.FirstPoint, s.LastPoint, close, count);
                if (count >= 2)
                    d.shapes.push_back(std::move(shape));
            }
        } else {
            PointList shape = BandLine(state, off, on, 0, last, close, count);
            if (count >= 1)
                d.shapes.push_back(std::move(shape));
        }
    };
    if (StandbyVisible) {
        BandDrawing d;
        d.standby = true;
        band(ModMonitoring::LogStandby, PlotHeight, 0, true, d);
        out.push_back(std::move(d));
    }
    const float off = float(0.89 * PlotHeight);
    const float on = float(0.11 * PlotHeight);
    for (int c = 0; c < Channels; ++c) {
        if (!ProtectionVisible[size_t(c)])
            continue;
        BandDrawing d;
        d.channel = c;
        band(ModMonitoring::LogProtection[size_t(c)], off, on, false, d);
        out.push_back(std::move(d));
    }
    return out;
}

// ---- Read-outs ---------------------------------------------------------------------------------

int32_t Model::NearestColumn(float x, int trace) const
{
    const auto& cache = TraceCursorCache[size_t(trace)];
    if (cache.empty())
        return -1;
    size_t prev = 0;
    for (size_t i = 0; i < cache.size(); ++i) {
        const float cx = float(cache[i].X);
        if (x > cx) {
            prev = i;
            continue;
        }
        if (x == cx || i == 0)
            return int32_t(i);
        return (x - float(cache[prev].X)) <= (cx - x) ? int32_t(prev) : int32_t(i);
    }
    return int32_t(cache.size() - 1);
}

namespace {

// The read-outs follow the columns of the first trace shown; with none shown every row reads "--".
template <typename Flags>
int FirstVisibleTrace(const Flags& visible)
{
    for (size_t k = 0; k < visible.size(); ++k)
        if (visible[k])
            return int(k);
    return -1;
}

Readout NoReadout()
{
    return {QStringLiteral("--"), QStringLiteral("--"), QStringLiteral("--")};
}

} // namespace

Model::CursorReadout Model::ShowCursorValues(float x) const
{
    CursorReadout out;
    const int reference = FirstVisibleTrace(TraceVisible);
    if (reference < 0) {
        out.values.fill(NoReadout());
        out.hasText.fill(true);
        return out;
    }
    const int32_t c = NearestColumn(x, reference);
    if (c < 0)
        return out;
    const int32_t X = TraceCursorCache[size_t(reference)][size_t(c)].X;
    out.text = FormatPlotTime(PixelToTime(X), 0);
    out.lineX = X - 1;
    for (int k = 0; k < Traces; ++k) {
        if (!TraceVisible[size_t(k)])
            continue;
        const auto& cache = TraceCursorCache[size_t(k)];
        out.hasText[size_t(k)] = true;
        // A trace not drawn since the view changed may have fewer columns.
        if (size_t(c) >= cache.size()) {
            out.values[size_t(k)] = NoReadout();
            continue;
        }
        const CursorColumn& col = cache[size_t(c)];
        auto value = [&](int32_t y) { return PixelToValue(k, PlotHeight - y); };
        const bool coarse = k >= 2 && k <= 6;
        Readout r{Rounded(value(col.BottomY), coarse ? 0 : 2), Rounded(value(col.MidY), coarse ? 1 : 2),
                  Rounded(value(col.TopY), coarse ? 0 : 2)};
        if (coarse && r.low == r.high && r.mid != r.low)
            r.mid = r.low;
        out.values[size_t(k)] = r;
    }
    return out;
}

Model::IntervalReadout Model::ShowIntervalValues(float startX, float endX)
{
    IntervalReadout out;
    const int reference = FirstVisibleTrace(TraceVisible);
    if (reference < 0) {
        out.values.fill(NoReadout());
        out.hasText.fill(true);
        return out;
    }
    const int32_t ca = NearestColumn(startX, reference);
    const int32_t cb = NearestColumn(endX, reference);
    if (ca < 0 || cb < 0)
        return out;
    out.any = true;
    const auto& ref = TraceCursorCache[size_t(reference)];
    const float xa = float(ref[size_t(ca)].X);
    const float xb = float(ref[size_t(cb)].X);
    out.left = std::min(xa, xb);
    out.width = std::abs(xb - xa);
    IntervalCaptionMode = true;
    out.caption = DragCaption(PixelToTime(xa), PixelToTime(xb), 0, 0);
    IntervalCaptionMode = false;
    const size_t lo = size_t(std::min(ca, cb));
    const size_t hi = size_t(std::max(ca, cb));
    for (int k = 0; k < Traces; ++k) {
        if (!TraceVisible[size_t(k)])
            continue;
        const auto& cache = TraceCursorCache[size_t(k)];
        out.hasText[size_t(k)] = true;
        if (hi >= cache.size()) {
            out.values[size_t(k)] = NoReadout();
            continue;
        }
        float lowest = 0, highest = 0;
        for (size_t i = lo; i <= hi; ++i) {
            const float a = PixelToValue(k, PlotHeight - cache[i].BottomY);
            const float b = PixelToValue(k, PlotHeight - cache[i].TopY);
            if (i == lo || a < lowest)
                lowest = a;
            if (i == lo || b > highest)
                highest = b;
        }
        const float middle = float((double(lowest) + highest) * 0.5);
        const int d = TraceTable[size_t(k)].decimals;
        out.values[size_t(k)] = {Rounded(lowest, d), Rounded(middle, 1), Rounded(highest, d)};
    }
    return out;
}

QString Model::FormatPlotTime(float ms, int style) const
{
    if (style < 0 || style > 3)
        return {};
    const ModFileLog::LogDateTime d = ModFileLog::ElapsedDateTime(ms, ModFileLog::CurrentLogInfo);
    using ModCommon::TwoDigits;
    const QString date = TwoDigits(d.year) + QLatin1Char('.') + TwoDigits(d.month) + QLatin1Char('.') + TwoDigits(d.day);
    const QString time = TwoDigits(d.hour) + QLatin1Char(':') + TwoDigits(d.minute) + QLatin1Char(':') +
                         TwoDigits(d.second) + QLatin1Char('.') + QString::number(d.millisecond);
    switch (style) {
    case 0: return QStringLiteral("[ yyyy.mm.dd h:m:s ] - ") + date + QLatin1Char(' ') + time;
    case 1: return time;
    case 2: return date + QLatin1Char(' ');
    default: return date + QLatin1Char(' ') + time;
    }
}

QString Model::DragCaption(float t1, float t2, float y1, float y2) const
{
    const float lo = t1 <= t2 ? t1 : t2;
    const float hi = t1 <= t2 ? t2 : t1;
    if (ToolState[ToolZoomArea] == 1) {
        const int s = SelectedTrace;
        if (s >= 6)
            return QStringLiteral("Zoom Area -> ");
        const int d = s == 1 ? 2 : 1;
        return QStringLiteral("Zoom Area -> ") + QStringLiteral(" (") + Rounded(t1, d) + QStringLiteral(", ") +
               Rounded(y1, d) + QStringLiteral(")") + QStringLiteral(", (") + Rounded(t2, d) + QStringLiteral(", ") +
               Rounded(y2, d) + QStringLiteral(")");
    }
    if (ToolState[ToolZoomAreaX] == 1)
        return QStringLiteral("Zoom X [ ") + FormatPlotTime(lo, 3) + QStringLiteral(", ") + FormatPlotTime(hi, 3) +
               QStringLiteral(" ]");
    if (ToolState[ToolZoomAreaY] == 1) {
        const float vlo = y1 <= y2 ? y1 : y2;
        const float vhi = y1 <= y2 ? y2 : y1;
        const QString unit = QLatin1String(TraceTable[size_t(SelectedTrace)].suffix);
        return QStringLiteral("Zoom Y [ ") + Rounded(vlo, 1) + QLatin1Char(' ') + unit + QStringLiteral(", ") +
               Rounded(vhi, 1) + QLatin1Char(' ') + unit + QStringLiteral(" ]");
    }
    if (ToolState[ToolShiftX] == 1 || ToolState[ToolShiftY] == 1 || !IntervalCaptionMode)
        return {};
    return QStringLiteral("[ ") + FormatPlotTime(lo, 3) + QStringLiteral(", ") + FormatPlotTime(hi, 3) + QStringLiteral(" ]");
}

int32_t Model::ShiftTimeDelta(float x, float anchor) const
{
    return int32_t(RoundHalfEven(double(PixelToTime(x)) - double(PixelToTime(anchor))));
}

std::array<float, Traces> Model::ShiftValueDeltas(float y, float anchor) const
{
    std::array<float, Traces> d{};
    for (int k = 0; k < Traces; ++k)
        d[size_t(k)] = PixelToValue(k, PlotHeight - y) - PixelToValue(k, PlotHeight - anchor);
    return d;
}

// ---- Log files -----------------------------------------------------------------------------------

namespace {

std::optional<Dialogs::FileChoice> PickLogFile()
{
    Dialogs::FileRequest r;
    r.initialFolder = AppPaths::Resolve(QStringLiteral("\\Log"));
    r.filter = QStringLiteral("file log (*.Log)|*.log");
    return Dialogs::FileDialog(r);
}

QString Canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

void Model::AfterLoad()
{
    ResetToDefaultScales();
    ResetScales(0);
    ShowUCSelectTraces();
    ClearHistory();
    PushUndoState();
}

bool Model::ImportLogFile()
{
    const auto choice = PickLogFile();
    if (!choice)
        return false;
    const QString title = QStringLiteral("Can't import log file");
    switch (ModFileLog::CheckChosenLog(choice->fullPath)) {
    case ModFileLog::ChosenLog::Ok:
        break;
    case ModFileLog::ChosenLog::Empty:
        Dialogs::MsgBox(QStringLiteral("Empy file"), Dialogs::Exclamation, title);
        return false;
    case ModFileLog::ChosenLog::WrongFormat:
        Dialogs::MsgBox(QStringLiteral("Wrong file format"), Dialogs::Exclamation, title);
        return false;
    default:
        return false;
    }
    ModFileLog::CurrentLogInfo = ModFileLog::ReadLogFileInfo(choice->fullPath, choice->fileName);
    ModFileLog::LoadSingleLogFile(choice->fullPath);
    ModFileLog::SessionStartTimes.assign(1, 0.0f);
    ModFileLog::PlotSourceLive = 0;
    AfterLoad();
    return true;
}

bool Model::ReloadLogFile()
{
    const int16_t d = ModMonitoring::MonitorDevice;
    const bool valid = d >= 0 && d < ModVar::DeviceSlots;
    const QString model = valid ? OptionLists::ModelName(ModVar::DeviceConn[size_t(d)].Model) : QString();
    const QString uniqueId = valid ? ModVar::DeviceConn[size_t(d)].UniqueId : QString();
    if (!ModFileLog::LoadDeviceLogs(model, uniqueId)) {
        Dialogs::MsgBox(QStringLiteral("Can't reload the log file!\r\nNo log file"), Dialogs::Exclamation,
                        QStringLiteral("Reload"));
        return false;
    }
    ModFileLog::CurrentLogInfo.Name.clear();
    ModFileLog::BuildSessionRanges();
    if (ModFileLog::PlotSourceLive == 0 && TimeZoomIndex == ZoomAll)
        TimeZoomIndex = ZoomLastSession;
    ModFileLog::PlotSourceLive = 1;
    AfterLoad();
    return true;
}

void Model::DeleteLogFile()
{
    const auto choice = PickLogFile();
    if (!choice)
        return;
    const QString title = QStringLiteral("Delete");
    const QString path = Canonical(choice->fullPath);
    const QString folder = QFileInfo(AppPaths::Resolve(QStringLiteral("\\Log"))).canonicalFilePath();
    bool isLog = false;
    if (!path.isEmpty() && QFileInfo(path).absolutePath() == folder) {
        QFile f(path);
        char format = 0;
        isLog = f.open(QIODevice::ReadOnly) && f.getChar(&format) && uint8_t(format) == ModMonitoring::LogFormat;
    }
    if (!isLog) {
        Dialogs::MsgBox(QStringLiteral("Can't delete file!\r\nThe selected file is not a log file of the Log folder"),
                        Dialogs::Exclamation, title);
        return;
    }
    // No device's current log, whichever device is selected.
    for (int16_t d = 1; d < ModMonitoring::Slots; ++d) {
        if (ModMonitoring::MonitoringState[size_t(d)].LogOpen != 0 && !ModMonitoring::LogFilePath[size_t(d)].isEmpty() &&
            Canonical(ModMonitoring::LogFilePath[size_t(d)]) == path) {
            Dialogs::MsgBox(QStringLiteral("Can't delete file!\r\nThe selected file is in use"), Dialogs::Exclamation, title);
            return;
        }
    }
    if (Dialogs::MsgBox(QStringLiteral("Delete file: ") + choice->fileName + QStringLiteral("\r\nAre you sure?"),
                        Dialogs::YesNo, title) != Dialogs::Yes)
        return;
    QFile::remove(path);
}

// ---- Drags ----------------------------------------------------------------------------------------

bool Model::ZoomRelease(bool time, bool values)
{
    bool changed = false;
    if (time) {
        const float t1 = PixelToTime(DragStartX);
        const float t2 = PixelToTime(DragEndX);
        if (std::abs(double(t1) - t2) > 1300) {
            ViewXMin = std::min(t1, t2);
            ViewXMax = std::max(t1, t2);
            changed = true;
        }
    }
    if (values && std::abs(DragStartY - DragEndY) > 1) {
        for (int k = 0; k < Traces; ++k) {
            const float a = PixelToValue(k, PlotHeight - DragStartY);
            const float b = PixelToValue(k, PlotHeight - DragEndY);
            ViewYRange[size_t(k)].YMin = std::min(a, b);
            ViewYRange[size_t(k)].YMax = std::max(a, b);
        }
        changed = true;
    }
    return changed;
}

bool Model::ShiftTimeTo(float x)
{
    if (x == DragStartX)
        return false;
    const int32_t d = ShiftTimeDelta(x, DragStartX);
    DragStartX = x;
    const float start = float(double(ViewXMin) - d);
    const float end = float(double(ViewXMax) - d);
    if (start >= 0) {
        ViewXMin = start;
        ViewXMax = end;
    } else {
        ViewXMin = 0;
        ViewXMax = float(end + RoundHalfEven(-double(start)));
    }
    return true;
}

bool Model::ShiftValuesTo(float y)
{
    if (y == DragStartY)
        return false;
    const auto d = ShiftValueDeltas(y, DragStartY);
    for (int k = 0; k < Traces; ++k) {
        ViewYRange[size_t(k)].YMin -= d[size_t(k)];
        ViewYRange[size_t(k)].YMax -= d[size_t(k)];
    }
    DragStartY = y;
    return true;
}

} // namespace MonitoringPlot
