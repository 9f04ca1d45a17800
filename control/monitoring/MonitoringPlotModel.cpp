/*
 * Works out what the log plot shows: the traces and their list order, the visible time and value
 * ranges, the axis labels and the read-out texts. A reset first computes home ranges from the log,
 * a time preset or the trace table, and ResetScales then copies them into the view; zooms, shifts
 * and the time menu change the view directly. The view ranges and the user's trace choices are
 * shared state in ModMonitoring, so the setters write both the model's member and the shared copy.
 * Pixel mapping joins the view's start with scales stored by ApplyScales, which has to run between
 * a view change and the next mapping. The read-outs turn cached pixel columns back into values, so
 * they describe the last drawing.
 */
#include "control/monitoring/MonitoringPlotModel.h"
#include "control/monitoring/MonitoringPlotReducers.h"

#include "control/device/ModCommon.h"
#include "control/monitoring/ModFileLog.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace MonitoringPlot {

using ModMonitoring::LogTimes;
using ModMonitoring::LogValues;
using ModMonitoring::ViewXMax;
using ModMonitoring::ViewXMin;
using ModMonitoring::ViewYRange;

// The row index is the trace number used throughout: 2 to 5 are the temperatures, 7 to 10 the
// output levels. ValueGroup, FitValues, ShowUCSelectTraces and ShowCursorValues have these numbers
// written in, so a reordered row must be changed there too.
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

// Indexed by preset like PresetMinutes and PresetSpan; the three tables must keep the same order.
const std::array<const char*, ZoomPresets> ZoomTimeCaptions = {
    "Zoom last session", "Zoom last minute",   "Zoom last 5 minutes", "Zoom last 10 minutes", "Zoom last 15 minutes",
    "Zoom last 1/2 hour", "Zoom last hour",    "Zoom last 12 hours",  "Zoom last day",        "Zoom last 2 days",
    "Zoom last 7 days",   "Zoom last 14 days", "Zoom all"};

namespace {

// Minimum log length in minutes and the span of presets 1..11.
constexpr std::array<int, ZoomPresets> PresetMinutes = {0, 1, 5, 10, 15, 30, 60, 720, 1440, 2880, 10080, 20160, 0};
// In ms, matching PresetMinutes: entry 7 is 12 hours, 43,200,000 ms or 720 minutes. Entries 0 and
// 12 are not read as spans, since last session and all take their start from elsewhere.
constexpr std::array<float, ZoomPresets> PresetSpan = {0,        60000,         300000,        600000,
                                                       900000,   1800000,       3600000,       3600000.0f * 12,
                                                       3600000.0f * 24, 3600000.0f * 48, 3600000.0f * 168,
                                                       3600000.0f * 336, 0};
QString Rounded(double v, int decimals)
{
    return NumberText::Format(ModCommon::RoundDecimals(v, decimals));
}

// A reference, so assignments through it change the module's own selection.
ModMonitoring::TraceSelection& Shared()
{
    return ModMonitoring::MonitoringTraceSelection;
}

} // namespace

Model::Model()
{
    // One zero column per trace, so that NearestColumn finds column 0 instead of returning -1
    // before anything is drawn.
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
    // An empty range would divide by zero, so the former scale stays.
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

// With 1000 pixels over 0..10000 ms the scale is 0.1, and 2500 ms falls on pixel 250.
float Model::TimeToPixel(double t) const
{
    return float((t - ViewXMin) * TimeScale);
}

float Model::PixelToTime(double x) const
{
    return TimeScale != 0 ? float(x / TimeScale + ViewXMin) : ViewXMin;
}

// Counts up from the bottom edge, while mouse and cached positions count down from the top;
// callers convert with PlotHeight - y.
float Model::ValueToPixel(int k, double v) const
{
    return float((v - ViewYRange[size_t(k)].YMin) * ValueScale[size_t(k)]);
}

float Model::PixelToValue(int k, double y) const
{
    const double scale = ValueScale[size_t(k)];
    // Before the first ApplyScales the scale is 0, and the bottom of the range is returned instead
    // of a division by zero.
    return scale != 0 ? float(y / scale + ViewYRange[size_t(k)].YMin) : ViewYRange[size_t(k)].YMin;
}

// ---- Trace choices -------------------------------------------------------------------------------

void Model::Initialize()
{
    // Preset 0 is kept by ResetScales(0) for a live plot; for a file it is replaced by ZoomAll.
    TimeZoomIndex = 0;
    TimeZoomCustom = false;
    SelectedTrace = std::clamp<int16_t>(Shared().Selector, 0, Traces - 1);
    for (int k = 0; k < Traces; ++k) {
        TraceVisible[size_t(k)] = false;
        TraceOrder[size_t(k)] = Shared().Position[size_t(k)];
    }
    // A saved order that is not a permutation (an old or damaged file) falls back to k.
    std::array<bool, Traces> seen{};
    // Twelve values within 0..11 without a repeat fill each position once. TraceAtPosition and
    // MoveTraceToTop look traces up by position and depend on this.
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
    // Writes the order back, so a repaired one also replaces the damaged one in the shared
    // choices.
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
    // Has to come after the shared flags are read, because it hides channels 3 and 4 again for a
    // two-channel log.
    ShowUCSelectTraces();
}

void Model::ShowUCSelectTraces()
{
    const bool twoChannels = ModFileLog::CurrentLogInfo.ModelName == QLatin1String("QTA2-8hRN");
    if (twoChannels) {
        // Only the model's flags are cleared. The shared choices stay, so the else branch can
        // bring the traces back with the next four-channel log.
        for (int k : {4, 5, 9, 10})
            TraceVisible[size_t(k)] = false;
        ProtectionVisible[2] = ProtectionVisible[3] = false;
        // The hidden traces go to the bottom of the list.
        for (auto [k, target] : std::initializer_list<std::pair<int, int>>{{5, 11}, {4, 10}, {10, 9}, {9, 8}}) {
            if (TraceOrder[size_t(k)] == target)
                continue;
            // Swapping with the holder keeps the order a permutation. From the plain order 0..11
            // the result is traces 0, 1, 2, 3, 8, 11, 6, 7, 9, 10, 4, 5 from top to bottom; a
            // later swap never moves a trace already placed.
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
    // The top trace becomes the selected one. In the two-channel set the hidden traces hold
    // positions 8 to 11, so the selection cannot fall on one of them.
    SelectedTrace = int16_t(TraceAtPosition(0));
    Shared().Selector = SelectedTrace;
    ArrangeTraceSelectors();
}

// Climbs one position at a time by changing places with the trace directly above. A trace at
// position 3 ends at 0, and those from 0, 1 and 2 move to 1, 2 and 3.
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
        // The neighbour takes k's position before k is decremented; the other way round both would
        // hold the same position.
        TraceOrder[size_t(j)] = TraceOrder[size_t(k)];
        --TraceOrder[size_t(k)];
    }
}

void Model::ArrangeTraceSelectors()
{
    for (int k = 0; k < Traces; ++k)
        Shared().Position[size_t(k)] = TraceOrder[size_t(k)];
}

// A position that no trace holds gives trace 0; with a valid order this happens only outside
// 0..11.
int Model::TraceAtPosition(int position) const
{
    for (int k = 0; k < Traces; ++k)
        if (TraceOrder[size_t(k)] == position)
            return k;
    return 0;
}

// A group is known by its lowest trace number, so 2 to 5 all give 2 and 7 to 10 all give 7.
int Model::ValueGroup(int k)
{
    if (k >= 2 && k <= 5)
        return 2;
    if (k >= 7 && k <= 10)
        return 7;
    return k;
}

std::vector<int> Model::AxisTraces() const
{
    // The selected trace gets its axis even when it is hidden. With trace 2 selected, 0, 3, 7 and
    // 8 shown and the order 0..11, the result is 2, 0, 7: trace 3 shares the range of 2, and 8
    // that of 7.
    std::vector<int> axes{SelectedTrace};
    for (int position = 0; position < Traces; ++position) {
        const int k = TraceAtPosition(position);
        if (!TraceVisible[size_t(k)])
            continue;
        const bool grouped = std::any_of(axes.begin(), axes.end(), [k](int a) { return ValueGroup(a) == ValueGroup(k); });
        if (!grouped)
            axes.push_back(k);
    }
    return axes;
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
    // The shared flags hold -1 for shown and 0 for hidden; readers test for nonzero.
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
    // Releases the armed tool, whatever the mode.
    ToolState.fill(0);
    // Mode 0 takes the table's value ranges and the time preset, 1 fits time and values to the
    // whole log, 2 fits the values and keeps the time shown. Another mode goes back to the home
    // ranges as they stand.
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
    // Whole minutes, rounded down: a log of 299,999 ms counts as 4 minutes, so the 5 minute preset
    // is disabled.
    const double minutes = std::floor(std::floor(RoundHalfEven(ModMonitoring::LogTimeMax) / 1000) / 60);
    for (int i = 0; i < ZoomPresets; ++i)
        ZoomItemEnabled[size_t(i)] = i == ZoomLastSession || i == ZoomAll || minutes >= PresetMinutes[size_t(i)];
    HomeXMax = ModMonitoring::LogTimeMax;
    const bool live = ModFileLog::PlotSourceLive != 0;
    int i = std::clamp<int>(TimeZoomIndex, 0, ZoomAll);
    // Without a live source there is no last session to follow, so the whole log is shown.
    if (!live && i == ZoomLastSession)
        i = ZoomAll;
    // Steps down to the longest preset the log can fill. For a 12 minute log the hour preset (6)
    // passes 5 and 4 and stops at 3, 10 minutes. A log under a minute ends at last session when
    // live, else at the whole log.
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
    // Keeps the preset really used, so the menu checks that one and the next call starts from it.
    TimeZoomIndex = int16_t(i);
}

namespace {

// Gives the traces from..to one common range, widened by half its spread on both sides but not
// below 0. Extremes of 30 and 50 give a margin of 10 and the range 20..60.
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
        // A nearly flat trace would get almost no height, so a margin under 1 becomes 5: readings
        // of 230 to 231 are shown in 225..236.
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
    // The home time range is taken from the view, so that ResetScales, which copies it back,
    // leaves the time axis where it is.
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
    // The tool states belong to the record, so Undo and Redo also bring back which tool was armed.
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
    // Records the view as it is now, so a change has to be made before the push.
    History.Push(ShownView());
}

void Model::MenuZoomTimeItem(int i)
{
    if (i >= 0 && i < ZoomPresets) {
        // Counts back from the last loaded sample and sets the view without touching the home
        // range. The start is not held at 0 here; ZoomItemEnabled tells which presets fit the log.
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
    // At most one tool stays armed; a number outside the tools, such as -1, releases them all.
    for (int t = 0; t < Tools; ++t)
        ToolState[size_t(t)] = t == tool ? 1 : 0;
}

void Model::ToolClick(int tool)
{
    // A click on the armed tool releases it; a click on another arms that one and SelectTool
    // releases the rest.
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
    // A quarter goes from each end, so the span halves: 0..10000 becomes 2500..7500. Views under
    // 2000 ms are refused, which keeps zoomed spans at 1000 ms or more.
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
    // Four spans are added at each end, nine times the view in all: 50000..60000 becomes
    // 10000..100000. Where that would pass 0, the start becomes 0 and the end grows by the old
    // start, so 5000..7000 becomes 0..12000.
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
    // Trace 0 alone decides for all traces whether there is room to zoom further.
    if (quarter(ViewYRange[0]) < 100)
        return false;
    for (auto& r : ViewYRange) {
        // Whole units for each trace: 0..50 has a quarter of 12.5, rounded to the even 12, and
        // becomes 12..38.
        const double d = quarter(r);
        r.YMax = float(r.YMax - d);
        r.YMin = float(r.YMin + d);
    }
    return true;
}

void Model::ZoomYOut()
{
    for (auto& r : ViewYRange) {
        // Half the range at each end doubles it, so 2500..7500 becomes 0..10000. The lower end may
        // fall below 0, where ValueLabelText leaves the labels blank.
        const double d = RoundHalfEven((double(r.YMax) - r.YMin) * 0.5);
        r.YMax = float(r.YMax + d);
        r.YMin = float(r.YMin - d);
    }
}

bool Model::Undo()
{
    // Null means there is no view to go back to; the shown one then stays and the caller gets
    // false.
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
    // Written as a negation so that a step that is not a number also becomes 1, as zero and
    // negative steps do.
    if (!(step > 1))
        step = 1;
    if (ViewXMin < 0)
        return {0};
    std::vector<double> a{ViewXMin};
    // The sum is compared as a float, like ViewXMax, so that a tiny excess in the double does not
    // drop the last label. A view of 0..10000 gives 11 labels, 1000 apart.
    while (a.size() < 51 && float(a.back() + step) <= ViewXMax)
        a.push_back(a.back() + step);
    return a;
}

std::vector<double> Model::CalcoloyLabelVal(int k) const
{
    const double lo = ViewYRange[size_t(k)].YMin;
    const double hi = ViewYRange[size_t(k)].YMax;
    const double tenth = (hi - lo) / 10;
    // Whole steps, at least 1, counted down from the rounded-down top: 60..300 gives 300, 276 and
    // so on to 60.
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

// ---- Read-outs ---------------------------------------------------------------------------------

int32_t Model::NearestColumn(float x, int trace) const
{
    // Expects the columns in ascending X. Left of the first gives the first, right of the last
    // gives the last, and a tie goes to the left: x = 12 between columns at 10 and 14 picks 10.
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
    // The column index found in the reference trace is used for all the others, so the texts
    // belong together only while the caches have matching columns.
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
        // Low and high have no decimals here but mid has one, so 40.2, 40.3 and 40.4 would read
        // 40, 40.3, 40. When both ends read the same, mid takes their text.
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
    // DragCaption gives the interval text only in this mode, so it is on just for this call. An
    // armed tool still comes first and decides the caption.
    IntervalCaptionMode = true;
    out.caption = DragCaption(PixelToTime(xa), PixelToTime(xb), 0, 0);
    IntervalCaptionMode = false;
    // The interval may have been dragged from right to left, so the columns are put in order
    // first.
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
            // The first column sets both extremes; the starting zeros would otherwise count as
            // readings.
            if (i == lo || a < lowest)
                lowest = a;
            if (i == lo || b > highest)
                highest = b;
        }
        // The midpoint of the two extremes, not a mean over the columns: 10 and 30 give 20
        // whatever lies between.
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
    // The offset in ms becomes a calendar time through the loaded log's own details, so the same
    // ms reads differently for another log.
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
    // The tools are tested in turn and the first armed one decides the text. The area caption
    // keeps the points in drag order, while the X and Y captions sort their ends.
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
    // Rounded to whole ms: at 0.1 pixels per ms a move of 20 pixels to the right gives 200.
    return int32_t(RoundHalfEven(double(PixelToTime(x)) - double(PixelToTime(anchor))));
}

std::array<float, Traces> Model::ShiftValueDeltas(float y, float anchor) const
{
    std::array<float, Traces> d{};
    // One mouse move means a different amount for each trace, as each has its own scale. Moving
    // down gives negative deltas.
    for (int k = 0; k < Traces; ++k)
        d[size_t(k)] = PixelToValue(k, PlotHeight - y) - PixelToValue(k, PlotHeight - anchor);
    return d;
}

// ---- After a load ------------------------------------------------------------------------------

void Model::AfterLoad()
{
    ResetToDefaultScales();
    ResetScales(0);
    // Reads the model name of the log just loaded, so the load must have filled CurrentLogInfo
    // before.
    ShowUCSelectTraces();
    // Views of the previous log must not come back through Undo; the new history starts with the
    // view just reset.
    ClearHistory();
    PushUndoState();
}

// ---- Drags ----------------------------------------------------------------------------------------

bool Model::ZoomRelease(bool time, bool values)
{
    bool changed = false;
    if (time) {
        // Both ends are converted before the view changes, because PixelToTime adds ViewXMin.
        const float t1 = PixelToTime(DragStartX);
        const float t2 = PixelToTime(DragEndX);
        // A drag over 1300 ms or less leaves the time range alone, as a mere click does.
        if (std::abs(double(t1) - t2) > 1300) {
            ViewXMin = std::min(t1, t2);
            ViewXMax = std::max(t1, t2);
            changed = true;
        }
    }
    if (values && std::abs(DragStartY - DragEndY) > 1) {
        for (int k = 0; k < Traces; ++k) {
            // The same band of pixels is cut from each trace's own range. On a plot 400 pixels
            // high, a drag from y 100 to 200 turns 0..10000 into 5000..7500 and 0..50 into
            // 25..37.5.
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
    // The anchor follows the mouse, so the next step adds only the new movement.
    DragStartX = x;
    const float start = float(double(ViewXMin) - d);
    const float end = float(double(ViewXMax) - d);
    if (start >= 0) {
        ViewXMin = start;
        ViewXMax = end;
    } else {
        // Stops at 0 and keeps the span: 100..1100 shifted by 300 would be -200..800 and becomes
        // 0..1000.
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
        // Subtracting makes the curves follow the mouse: moving down gives a negative delta, the
        // range rises and the picture sinks. Unlike the time, the values are not stopped at 0.
        ViewYRange[size_t(k)].YMin -= d[size_t(k)];
        ViewYRange[size_t(k)].YMax -= d[size_t(k)];
    }
    DragStartY = y;
    return true;
}

} // namespace MonitoringPlot
