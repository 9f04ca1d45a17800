// The log plot without its widgets: the trace table, the user's trace choices, the time and
// value scales with their home ranges, time-zoom presets and view history, the axis label
// values, the traces and the standby and protection bands reduced to one or two points per
// pixel column, the value read-outs, the zoom, shift and undo tools and the drag captions.
// UCPlotMonitoring owns one and paints what it computes. The reduction rules are in
// MonitoringPlotReducers.h (with the model's drawing), the log-file commands in
// MonitoringLogCommands.h. The loaded log and the view state are the monitoring module's (ModMonitoring::LogTimes ..., ViewXMin ...), the sessions and the time
// origin ModFileLog's.
//
// Pixels: x from the plot's left edge, y from its top, as the plot picture counts them. Times
// in ms from the start of the oldest loaded log.
#pragma once

#include "control/monitoring/ModMonitoring.h"
#include "platform/PlotPointMapper.h"
#include "platform/plot/ZoomHistory.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace MonitoringPlot {

constexpr int Traces = ModMonitoring::Traces;
constexpr int Channels = ModMonitoring::Channels;
constexpr int ZoomPresets = 13;
constexpr int ZoomLastSession = 0;
constexpr int ZoomAll = 12;

struct TraceInfo {
    const char* name;
    const char* unit;        // selector caption "[ W ]"
    const char* suffix;      // after a value " W"
    double defaultMin;
    double defaultMax;
    int decimals;
    uint32_t colour;         // 0x00BBGGRR
};
extern const std::array<TraceInfo, Traces> TraceTable;
extern const std::array<uint32_t, Channels> ProtectionColors;
constexpr uint32_t StandbyColour = 0x808080;
constexpr uint32_t StandbyBandColour = 0x202020;
constexpr uint32_t GridColour = 0x404040;
extern const std::array<const char*, ZoomPresets> ZoomTimeCaptions;

using PixelPoint = PlotPoint;
using PointList = std::vector<PixelPoint>;

struct CursorColumn {
    int32_t X = 0, BottomY = 0, TopY = 0, MidY = 0;
};

enum Tool : int { ToolZoomArea = 0, ToolZoomAreaX, ToolZoomAreaY, ToolShiftX, ToolShiftY, Tools };

struct ViewRecord {
    float xMin = 0, xMax = 0;
    std::array<ModMonitoring::ValueRange, Traces> y{};
    std::array<int16_t, Tools> tools{};
};

// One drawn trace: polylines (one per session, or one) in the trace's pen.
struct TraceDrawing {
    int trace = 0;
    int width = 1;
    std::vector<PointList> lines;
};

struct BandDrawing {
    bool standby = false;    // filled polygons, else polylines
    int channel = 0;
    std::vector<PointList> shapes;
};

// The three read-out texts of a trace selector.
struct Readout {
    QString low, mid, high;
};

// Mouse buttons as the plot receives them.
constexpr int LeftButton = 1;
constexpr int RightButton = 2;

class Model {
public:
    Model();

    // ---- Geometry and mapping ----------------------------------------------------------
    float PlotWidth = 0;
    float PlotHeight = 0;
    double TimeScale = 1;                    // pixels per ms
    std::array<double, Traces> ValueScale{}; // pixels per unit

    void SetTimeScale(double min, double max);
    void SetValueScale(int k, double min, double max);
    // Both scales from the view state, as the axes do before anything is drawn.
    void ApplyScales();
    float TimeToPixel(double t) const;
    float PixelToTime(double x) const;
    float ValueToPixel(int k, double v) const;   // height above the bottom edge
    float PixelToValue(int k, double y) const;

    // ---- Trace choices -----------------------------------------------------------------
    int16_t SelectedTrace = 0;
    std::array<int16_t, Traces> TraceOrder{};
    std::array<bool, Traces> TraceVisible{};
    bool StandbyVisible = false;
    std::array<bool, Channels> ProtectionVisible{};
    // Selectors shown by the model's trace set.
    std::array<bool, Traces> SelectorShown{};
    std::array<bool, Channels> ProtectionSelectorShown{};

    // The control's start: order and selected trace from the shared choices, everything
    // hidden until SetInitTraces, scales reset, the history emptied and the first view kept.
    void Initialize();
    void SetInitTraces();
    // The two-channel set for "QTA2-8hRN" logs, the four-channel set otherwise.
    void ShowUCSelectTraces();
    void MoveTraceToTop(int k);
    void ArrangeTraceSelectors();        // the order into the shared choices
    int TraceAtPosition(int position) const;
    // Traces of one value group share their range (the four temperatures, the four output
    // levels); every other trace is a group of its own.
    static int ValueGroup(int k);
    // The traces whose value axis the plot shows, so that every shown trace is read against a
    // range of its own: the selected trace's first (left of the plot), then one for each other
    // group with a shown trace (the highest of them in the list), in list order (right of it).
    std::vector<int> AxisTraces() const;
    // Selector events; true when the plot is to be redrawn.
    bool SelectTrace(int k);
    void CheckTrace(int k, bool checked);
    void ToggleStandby();
    void CheckStandby(bool checked);
    void ToggleProtection(int c);
    void CheckProtection(int c, bool checked);

    // ---- Scales, time zoom, history ----------------------------------------------------
    double HomeXMin = 0, HomeXMax = 0;
    std::array<double, Traces> HomeYMin{}, HomeYMax{};
    int16_t TimeZoomIndex = 0;
    bool TimeZoomCustom = false;
    std::array<bool, ZoomPresets> ZoomItemEnabled{};
    std::array<int16_t, Tools> ToolState{};
    ZoomHistory<ViewRecord> History;

    void ResetScales(int mode);
    void ResetToDefaultScales();
    void ApplyTimeZoomPreset();
    void FitAllScales();
    void FitValueScales();
    // The history forgets every view; the next push starts it again.
    void ClearHistory();
    void PushUndoState();
    // The time-zoom menu: the view of preset i (0..12), which becomes the chosen preset.
    void MenuZoomTimeItem(int i);
    // Whether menu item i shows checked.
    bool ZoomItemChecked(int i) const { return !TimeZoomCustom && i == TimeZoomIndex; }

    // ---- Tools (true when the view changed: the caller redraws and, where said, pushes) ----
    void ToolClick(int tool);
    void SelectTool(int tool);
    bool ZoomXIn();
    bool ZoomXOut();
    bool ZoomYIn();
    void ZoomYOut();
    bool Undo();
    bool Redo();
    int ArmedTool() const;   // -1 when none

    // ---- Axes ----------------------------------------------------------------------------
    std::vector<double> CalcoloxLabelVal() const;
    std::vector<double> CalcoloyLabelVal(int k) const;
    QString ValueLabelText(int k, double value) const;

    // ---- Traces and bands ------------------------------------------------------------------
    // The cursor columns of the last whole-log line drawn (its reduced points' rows).
    std::vector<int32_t> ColumnTopY, ColumnBottomY, ColumnMidY;
    std::array<std::vector<CursorColumn>, Traces> TraceCursorCache;

    // Every visible trace, bottom of the selector list first; fills the cursor caches.
    std::vector<TraceDrawing> DrawTraces();
    std::vector<BandDrawing> DrawBands();
    // The samples of first..last kept by the drawing rule, each mapped to its pixel, unreduced:
    // the lines drawn are these reduced by ReduceTrace / ReduceBand (the drawing maps and reduces
    // in one pass and maps only the samples of the picture).
    PointList TracePoints(int k, int32_t first, int32_t last) const;
    PointList StepPoints(const std::vector<float>& state, float offLevel, float onLevel, int32_t first, int32_t last,
                         bool session) const;
    PointList ReduceTrace(const PointList& points, bool fillColumns);
    PointList ReduceBand(const PointList& points, bool close) const;
    bool SessionDrawing() const;

private:
    ViewRecord ShownView() const;
    void ShowView(const ViewRecord& view);
    // Consecutive samples that map to one pixel column.
    struct ColumnRun {
        int32_t column, first, last;
    };
    // A redraw maps the loaded samples to their pixel columns once for all its lines and bands,
    // as runs of samples in one column. While the times ascend (as a loaded log's do) only the
    // samples of the picture are mapped, found by searches: a zoomed view of a day of logs maps
    // a few thousand samples, not 720,000.
    std::vector<ColumnRun> columnRuns_;
    int32_t visibleFirst_ = 0, visibleLast_ = -1;
    bool timesAscending_ = false;
    void MapColumns();
    int32_t SampleColumn(int32_t i) const;
    // One line of trace k over first..last, reduced while it is mapped; kept: 0, 1 or 2 (two or
    // more) samples kept by the rule.
    PointList TraceLine(int k, int32_t first, int32_t last, bool fillColumns, int& kept);
    // One band's steps over first..last, reduced while mapped; count: points before the
    // reduction, counted at least up to two.
    PointList BandLine(const std::vector<float>& state, float offLevel, float onLevel, int32_t first, int32_t last,
                       bool close, int& count) const;

public:

    // ---- Read-outs, mouse texts --------------------------------------------------------------
    bool IntervalCaptionMode = false;
    int32_t NearestColumn(float x, int trace) const;
    // The cursor read-out at x: the time text (empty when no trace is shown), the cursor
    // line's x (-1: hidden) and each shown trace's texts (others untouched: hasText false).
    struct CursorReadout {
        QString text;
        int lineX = -1;
        std::array<Readout, Traces> values;
        std::array<bool, Traces> hasText{};
    };
    CursorReadout ShowCursorValues(float x) const;
    struct IntervalReadout {
        bool any = false;
        float left = 0, width = 0;
        QString caption;
        std::array<Readout, Traces> values;
        std::array<bool, Traces> hasText{};
    };
    IntervalReadout ShowIntervalValues(float startX, float endX);
    QString FormatPlotTime(float ms, int style) const;
    QString DragCaption(float t1, float t2, float y1, float y2) const;
    int32_t ShiftTimeDelta(float x, float anchor) const;
    std::array<float, Traces> ShiftValueDeltas(float y, float anchor) const;

    // ---- Log files (MonitoringLogCommands loads them) -------------------------------------------
    // After a load: default scales, the model's trace set, a new history.
    void AfterLoad();

    // ---- Drags -----------------------------------------------------------------------------
    bool DragActive = false;
    float DragStartX = 0, DragEndX = 0, DragStartY = 0, DragEndY = 0;
    float DragStartValue = 0, DragEndValue = 0, DragStartTime = 0, DragEndTime = 0;
    // Release of a zoom drag: the ranges between start and end; true when one changed.
    bool ZoomRelease(bool time, bool values);
    // One step of a shift drag; true when the view moved.
    bool ShiftTimeTo(float x);
    bool ShiftValuesTo(float y);
};

} // namespace MonitoringPlot
