// The design page's start-up: settings from the workspace, the hand-over to the engine, the
// grids, the option controls, the panels and the design plots.
#include "equalizer/design/DesignPage.h"

#include "equalizer/app/ChannelStages.h"
#include "equalizer/app/ModLanguage.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/app/PlotView.h"
#include "equalizer/design/DesignEngine.h"
#include "equalizer/design/DesignPanels.h"
#include "equalizer/measure/IrCutPanel.h"
#include "equalizer/measure/MeasureResults.h"
#include "equalizer/measure/ModMeasure.h"
#include "equalizer/plot/CalcPlotControl.h"
#include "equalizer/plot/CalcPlotTraces.h"
#include "equalizer/sessions/ListenPage.h"
#include "equalizer/sessions/ModAEQSession.h"
#include "equalizer/support/ModAEQDevice.h"
#include "equalizer/support/ModAEQCommon.h"
#include "equalizer/support/ModAEQImportTarget.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "equalizer/support/ModAEQProject.h"
#include "equalizer/support/ModAEQTabGrid.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"
#include "platform/NumberText.h"
#include "platform/aeq/AeqEngine.h"
#include "platform/controls/GridTabModel.h"
#include "platform/controls/ScrollThumb.h"
#include "platform/plot/PlotScale.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace DesignPage {

namespace {

namespace TG = ModAEQTabGrid;
namespace IT = ModAEQImportTarget;
namespace P = ModAEQProject;
namespace WR = WorkspaceRecords;

struct PageGridHolder {
    ScrollThumb bar;
    GridTabModel model{bar};
};

struct PageObjects : PlotEventSink {
    std::array<std::unique_ptr<PageGridHolder>, GridCount> grids;
    std::array<std::unique_ptr<CalcPlotControl>, 3> plots;
    void OnPlotEvent(int plotIdx, const PlotEventArgs& args) override { DesignPage::OnPlotEvent(plotIdx, args); }
};

PageObjects& Objects()
{
    static PageObjects objects;
    return objects;
}

using Panels::Lang;

void DefaultPoint(PeqPointSettings& p, double frequency, bool enabled)
{
    p.SetEnabled(enabled);
    p.SetKind(0);
    p.SetFrequency(frequency);
    p.SetGain(0);
    p.SetQ(0.5);
}

// Copies the saved rows 0..LastIndex into a fresh table (selection marks cleared) and the grid;
// gridEnabled hands every row to the grid switched on, whatever the table's row says.
void RestoreRows(TG::GridRowTable& table, const TG::GridRowTable& saved, GridTabModel& grid, bool gridEnabled = false)
{
    const int16_t maxRow = table.MaxRow;
    table.Dimension(maxRow);
    if (saved.LastUsedRow < 0 || saved.LastUsedRow > maxRow || saved.rows.size() < size_t(saved.LastUsedRow + 1))
        return;
    for (int16_t i = 0; i <= saved.LastUsedRow; ++i) {
        TG::GridRow row = saved.rows[size_t(i)];
        row.Used = -1;
        row.Selected = 0;
        table.rows[size_t(i)] = row;
        grid.AddRow(i, row.Text1, row.Text2, row.Text3, row.Used, gridEnabled ? int16_t(-1) : row.Enabled, row.Selected);
    }
    table.LastUsedRow = saved.LastUsedRow;
}

// The one default row of a smoothing or band table, selected as the grid shows it first.
void DefaultRow(TG::GridRowTable& table, GridTabModel& grid, const QString& a, const QString& b, const QString& c)
{
    table.Dimension(table.MaxRow);
    table.rows[0] = TG::GridRow{a, b, c, -1, -1, -1};
    table.LastUsedRow = 0;
    grid.AddRow(0, a, b, c, -1, -1, -1);
}

void InitGrids()
{
    const QString ft = Lang("StrFrequencylc") + QStringLiteral(" [Hz]");
    const QString gain = Lang("StrGainlc") + QStringLiteral(" [dB]");
    auto init = [](Grid g, int16_t maxRow, const QString& t1, const QString& t2, const QString& t3, int16_t k2,
                   int16_t k3, int16_t buttons, std::array<double, 6> limits, int16_t type, const QString& tip1,
                   const QString& tip2, const QString& tip3, bool editable) {
        PageGrid(g).InitGrid(maxRow, t1, t2, t3, 0, k2, k3, buttons, limits[0], limits[1], limits[2], limits[3],
                             limits[4], limits[5], type, tip1, tip2, tip3, editable);
    };
    const QString eqTip1 = QStringLiteral("EQ ") + ft, eqTip2 = QStringLiteral("EQ ") + gain;
    init(Grid::EQTarget, 9, Lang("StrFREQuc"), Lang("StrGAIN"), QStringLiteral("Q"), 0, 0, 2,
         {20000, 20, 15, -15, 50, 0.1}, 0, eqTip1, eqTip2, QStringLiteral("EQ Q"), true);
    init(Grid::EQpostTarget, 9, Lang("StrFREQuc"), Lang("StrGAIN"), QStringLiteral("Q"), 0, 0, 2,
         {20000, 20, 15, -15, 50, 0.1}, 0, eqTip1, eqTip2, QStringLiteral("EQ Q"), true);
    init(Grid::TargetSeg, 39, Lang("StrSTART"), Lang("StrSTOPuc"), QStringLiteral("dB/Oct"), 0, 0, 2,
         {24000, 0, 24000, 0, 100, -100}, 255, Lang("StrSTARTlc") + ft, Lang("StrSTOPlc") + ft,
         Lang("StrSlopelc") + QStringLiteral(" [dB/Oct]"), true);
    for (Grid g : {Grid::SmoothMagn, Grid::SmoothPhase})
        init(g, 30, Lang("StrSTART"), Lang("StrSTOPuc"), QStringLiteral("OCT"), 0, 1, 2, {24000, 0, 24000, 0, 7, 0},
             g == Grid::SmoothMagn ? 0 : 1, Lang("StrSTARTlc") + ft, Lang("StrSTOPlc") + ft,
             Lang("StrSmoothinglc") + QStringLiteral(" [Oct]"), true);
    for (Grid g : {Grid::AEQMagn, Grid::AEQPhase})
        init(g, 9, Lang("StrFREQuc"), QStringLiteral("BW"), QStringLiteral("AEQ%"), 1, 0, 3, {20000, 20, 3, 0, 100, 0},
             g == Grid::AEQMagn ? 0 : 1, ft, Lang("StrBandwidthlc") + QStringLiteral(" [Oct]"),
             Lang("StrCorrectionlc") + QStringLiteral(" [%]"), true);
    init(Grid::IIRAeq, 49, Lang("StrFREQuc"), Lang("StrGAIN"), QStringLiteral("Q"), 0, 0, 0, {20000, 20, 15, -15, 120, 0.4},
         0, Lang("StrFilterlc") + QStringLiteral(" ") + ft, Lang("StrFilterlc") + QStringLiteral(" ") + gain,
         Lang("StrFilterlc") + QStringLiteral(" Q"), false);
}

void ConnectGrids()
{
    GridTabModel& seg = PageGrid(Grid::TargetSeg);
    seg.CurveChanged = GridTargetSeg_CurveChanged;
    seg.AutoSizeGrid = LayoutTargetPanel;
    seg.SendAddRow = GridTargetSeg_SendAddRow;
    seg.SendRemoveRow = GridTargetSeg_SendRemoveRow;
    seg.SendItemSelect = GridTargetSeg_SendItemSelect;
    for (bool post : {false, true}) {
        GridTabModel& g = PageGrid(post ? Grid::EQpostTarget : Grid::EQTarget);
        g.CurveChanged = [post](int16_t r, const QString& a, const QString& b, const QString& c) {
            PointCurveChanged(post, r, a, b, c);
        };
        g.AutoSizeGrid = post ? LayoutPostEqPanel : LayoutTargetPanel;
        g.SendAddRow = [post] { PointAddRow(post); };
        g.SendRemoveRow = [post] { PointRemoveRow(post); };
        g.SendItemSelect = [post](int16_t r) { PointItemSelect(post, r); };
    }
    for (bool phase : {false, true}) {
        GridTabModel& s = PageGrid(phase ? Grid::SmoothPhase : Grid::SmoothMagn);
        s.CurveChanged = [phase](int16_t r, const QString& a, const QString& b, const QString& c) {
            SmoothCurveChanged(phase, r, a, b, c);
        };
        s.AutoSizeGrid = LayoutSmoothPanel;
        s.SendAddRow = [phase] { SmoothAddRow(phase); };
        s.SendRemoveRow = [phase] { SmoothRemoveRow(phase); };
        s.SendItemSelect = [phase](int16_t r) { SmoothItemSelect(phase, r); };
        GridTabModel& b = PageGrid(phase ? Grid::AEQPhase : Grid::AEQMagn);
        b.CurveChanged = [phase](int16_t r, const QString& a, const QString& c2, const QString& c) {
            BandCurveChanged(phase, r, a, c2, c);
        };
        b.AutoSizeGrid = LayoutCorrectionPanel;
        b.SendAddRow = [phase] { BandAddRow(phase); };
        b.SendRemoveRow = [phase] { BandRemoveRow(phase); };
        b.SendAutoCorr = [phase] { BandAutoCorr(phase); };
        b.SendItemSelect = [phase](int16_t r) { BandItemSelect(phase, r); };
    }
    PageGrid(Grid::IIRAeq).AutoSizeGrid = LayoutCorrectionPanel;
}

// Step 9: the grids with the saved rows or their default rows.
void SetUpGrids(bool peqRead, bool postRead)
{
    InitGrids();
    ConnectGrids();
    IT::PageGrids = {&PageGrid(Grid::TargetSeg), &PageGrid(Grid::EQTarget), &PageGrid(Grid::EQpostTarget)};

    IT::ListTargetFiles();
    IT::TargetMenuCount = int16_t(IT::TargetFileList.size() - 1);
    const TG::GridRowTable savedEq = TG::EqTargetTable, savedSeg = TG::TargetSegTable;
    TG::EqTargetTable.Dimension(TG::PeqMaxRow);
    TG::TargetSegTable.Dimension(TG::SegmentMaxRow);
    // the saved base is found by its name (a file deleted since falls back to FLAT)
    int index = -1;
    if (peqRead) {
        index = P::Peq.fileName.isEmpty() ? P::Peq.fileIndex : int(IT::TargetFileList.indexOf(P::Peq.fileName));
        if (index < 0 || index >= IT::TargetFileList.size())
            index = -1;
    }
    if (index >= 0) {
        IT::TargetFileIndex = int16_t(index);
        IT::TargetBaseKind = int16_t(index > 1 ? 2 : index);
        RestoreRows(TG::EqTargetTable, savedEq, PageGrid(Grid::EQTarget));
        RestoreRows(TG::TargetSegTable, savedSeg, PageGrid(Grid::TargetSeg));
    } else {
        IT::TargetFileIndex = 0;
        IT::TargetBaseKind = 0;
        IT::TargetModified = 0;
    }
    PageFace.fileCaption = IT::TargetFileList.value(IT::TargetFileIndex) + (IT::TargetModified ? QStringLiteral(" *") : QString());

    IT::ListPostTargetFiles();
    IT::PostTargetMenuCount = int16_t(IT::PostTargetFileList.size() - 1);
    const TG::GridRowTable savedPost = TG::EqPostTargetTable;
    TG::EqPostTargetTable.Dimension(TG::PeqMaxRow);
    int post = -1;
    if (postRead) {
        post = P::PostPeq.fileName.isEmpty() ? P::PostPeq.fileIndex : int(IT::PostTargetFileList.indexOf(P::PostPeq.fileName));
        if (post < 0 || post >= IT::PostTargetFileList.size())
            post = -1;
    }
    if (post >= 0) {
        IT::PostTargetFileIndex = int16_t(post);
        RestoreRows(TG::EqPostTargetTable, savedPost, PageGrid(Grid::EQpostTarget));
    } else {
        IT::PostTargetFileIndex = 0;
        IT::PostTargetModified = 0;
    }
    PageFace.postFileCaption =
        IT::PostTargetFileList.value(IT::PostTargetFileIndex) + (IT::PostTargetModified ? QStringLiteral(" *") : QString());

    const QString off = Lang("StrOFF");
    for (bool phase : {false, true}) {
        TG::GridRowTable& table = phase ? TG::SmoothPhaseTable : TG::SmoothMagnTable;
        const TG::GridRowTable saved = table;
        table.Dimension(TG::SmoothMaxRow);
        if (saved.LastUsedRow < 0)
            DefaultRow(table, PageGrid(phase ? Grid::SmoothPhase : Grid::SmoothMagn), QStringLiteral("0"),
                       QStringLiteral("24000"), off);
        else
            RestoreRows(table, saved, PageGrid(phase ? Grid::SmoothPhase : Grid::SmoothMagn));
    }
    for (bool phase : {false, true}) {
        TG::GridRowTable& table = phase ? TG::AeqPhaseTable : TG::AeqMagnTable;
        const TG::GridRowTable saved = table;
        table.Dimension(TG::BandMaxRow);
        (phase ? TG::AeqPhaseAutoTable : TG::AeqMagnAutoTable).Dimension(TG::BandMaxRow);
        GridTabModel& grid = PageGrid(phase ? Grid::AEQPhase : Grid::AEQMagn);
        if (saved.LastUsedRow < 0)
            DefaultRow(table, grid, QStringLiteral("1000"), QStringLiteral("1/3"), QStringLiteral("100"));
        else
            RestoreRows(table, saved, grid);
        const bool autoBands = (phase ? PhaseCorrection : MagnCorrection).AutoBands();
        grid.BtnAutoCorr(autoBands);
        PageFace.autoBandsPressed[phase ? 1 : 0] = autoBands;
    }
}

// The target segments of a stored correction: rows 0..last rebuilt from the stored values (a
// segment whose start is below 0 gets an empty row that takes no part), the rows above cleared,
// so nothing of the last design is left to join it; without segments one empty row and the
// engine's "no segment". Returns the segment arrays for the engine.
WR::SegmentArrays TakeStoredSegments(const WR::SegmentArrays& stored, int16_t last)
{
    TG::GridRowTable& table = TG::TargetSegTable;
    table.Dimension(TG::SegmentMaxRow);
    const size_t count = std::min({stored.starts.size(), stored.stops.size(), stored.values.size(), table.rows.size()});
    if (last < 0 || count == 0) {
        table.rows[0] = TG::GridRow{QString(), QString(), QString(), -1, 0, 0};
        table.LastUsedRow = 0;
        return WR::SegmentArrays{{-1}, {0}, {0}};
    }
    WR::SegmentArrays arrays;
    for (size_t i = 0; i <= size_t(last) && i < count; ++i) {
        const double start = stored.starts[i], stop = stored.stops[i], slope = stored.values[i];
        arrays.starts.push_back(start);
        arrays.stops.push_back(stop);
        arrays.values.push_back(slope);
        table.rows[i] = start >= 0 ? TG::GridRow{NumberText(start), NumberText(stop), NumberText(slope), -1, -1, 0}
                                   : TG::GridRow{QString(), QString(), QString(), -1, 0, 0};
        table.LastUsedRow = int16_t(i);
    }
    return arrays;
}

// The PEQ points of a stored target or post target: points 0..last as stored, kind 0, with
// their rows; every point above at 0 dB with its row cleared (its stored gain would otherwise
// still shape the target), and all ten switched on. False when none was stored.
bool TakeStoredPoints(const WR::PeqPointRecords& stored, int16_t last, std::array<PeqPointSettings, 10>& points,
                      TG::GridRowTable& table)
{
    table.Dimension(TG::PeqMaxRow);
    for (size_t i = 0; i < points.size(); ++i) {
        PeqPointSettings& p = points[i];
        p.SetEnabled(true);
        if (int(i) > last || i >= table.rows.size()) {
            p.SetGain(0);
            continue;
        }
        const WR::PeqPointRecord& r = stored[i];
        p.SetKind(0);
        p.SetFrequency(r.Frequency);
        p.SetQ(r.Q);
        p.SetGain(r.Gain);
        table.rows[i] = TG::GridRow{NumberText(r.Frequency), NumberText(r.Gain), NumberText(r.Q), -1, -1, 0};
        table.LastUsedRow = int16_t(i);
    }
    return table.LastUsedRow >= 0;
}

// Step 11: the three design plots (the other pages' plots are their own pages').
void SetUpPlots()
{
    PageObjects& o = Objects();
    for (int i = 0; i < 3; ++i) {
        if (!Window.Ask(&View::PlotLogic, static_cast<CalcPlotControl*>(nullptr), i))
            o.plots[size_t(i)] = std::make_unique<CalcPlotControl>();
        CalcPlotControl& plot = Plot(i);
        plot.SetSink(&o);
        plot.setUcPlotIdx(i);
        plot.InitCurve({4, 9, 6, 6, 6});
        plot.setUcPlotType(3);
        plot.InitPlot(i, 0, false);
    }
    for (int i = 0; i < 3; ++i)
        Plot(i).setUcPlotType(i);
}

// The PEQ points, smoothing, target, post target, window, corrections, FIR, IIR and main
// settings of the start-up set: copies of the page's objects, except the PEQ point defaults.
struct StartupSet {
    AeqMainSettings main;
    std::array<PeqPointSettings, 10> points, postPoints;
    TargetSettings target;
    PostTargetSettings post;
};

} // namespace

GridTabModel& PageGrid(Grid grid)
{
    if (GridTabModel* shown = Window.Ask(&View::GridModel, static_cast<GridTabModel*>(nullptr), grid))
        return *shown;
    auto& holder = Objects().grids[size_t(grid)];
    if (!holder)
        holder = std::make_unique<PageGridHolder>();
    return holder->model;
}

CalcPlotControl& Plot(int k)
{
    if (CalcPlotControl* shown = Window.Ask(&View::PlotLogic, static_cast<CalcPlotControl*>(nullptr), k))
        return *shown;
    auto& plot = Objects().plots[size_t(k)];
    if (!plot) {
        plot = std::make_unique<CalcPlotControl>();
        plot->SetSink(&Objects());
    }
    return *plot;
}

bool PlotsMade()
{
    return Objects().plots[0] != nullptr || Window.Ask(&View::PlotLogic, static_cast<CalcPlotControl*>(nullptr), 0);
}

void OnPlotEvent(int p, const PlotEventArgs& a)
{
    switch (a.event) {
    case PlotEvent::UpdateIrCutWindow: IrCutPanel::UCPlot1_UpdateIrCutWindow(a.a, a.b); break;
    case PlotEvent::SendPEQ: PointMarkerDragged(false, p, a.index, a.a, a.b); break;
    case PlotEvent::SendPEQPost: PointMarkerDragged(true, p, a.index, a.a, a.b); break;
    case PlotEvent::SendPEQSelected: PointMarkerPressed(false, p, a.index); break;
    case PlotEvent::SendPEQSelectedPost: PointMarkerPressed(true, p, a.index); break;
    case PlotEvent::SendFocusToTargetPEQ: PointMarkerReleased(false, a.index); break;
    case PlotEvent::SendFocusToTargetPEQPost: PointMarkerReleased(true, a.index); break;
    case PlotEvent::SendAeqCorrCurSelected: BandCursorSelected(false, a.index); break;
    case PlotEvent::SendAeqCorrCurPhaseSelected: BandCursorSelected(true, a.index); break;
    case PlotEvent::SendAeqCorrCurVal: BandCursorMoved(false, a.index, a.a, a.b); break;
    case PlotEvent::SendAeqCorrCurPhaseVal: BandCursorMoved(true, a.index, a.a, a.b); break;
    case PlotEvent::SendSmoothVal: SmoothLineMoved(false, a.a, a.b); break;
    case PlotEvent::SendSmoothPhaseVal: SmoothLineMoved(true, a.a, a.b); break;
    case PlotEvent::SendCorrMagnVal: UCPlot1_SendCorrVal(0, p, a.a, a.b); break;
    case PlotEvent::SendCorrPhaseVal: UCPlot1_SendCorrVal(1, p, a.a, a.b); break;
    case PlotEvent::CursorSegChanged: UCPlot1_CursorSegChanged(p, a.index, a.start, a.stop, a.slope); break;
    case PlotEvent::SendFocusToGridSeg: UCPlot1_SendFocusToGridSeg(p, a.index); break;
    default: break;   // focus hand-backs of the grids: the window's
    }
}

void LoadWorkspace()
{
    // steps 2 and 3: the result arrays and the automatic ranges of the third trace slot
    IT::TraceLevelMax[2] = 20;
    IT::TraceLevelMin[2] = -20;
    AeqFirTaps.assign(1, 0);
    AeqIirFrequencies.assign(1, 0);
    AeqIirGains.assign(1, 0);
    AeqIirQs.assign(1, 0);
    TG::DimensionTables();
    ChannelStages::ShowChannelCapabilities(ModMain::AeqDeviceIndex, ModMain::AeqChannel);

    // A file that is there with its version but cannot be used counts as missing, and the user
    // is told its name; a file of another version gives the defaults silently.
    QStringList unusable;
    auto load = [&unusable](const char* name, int16_t version, bool (*reader)()) {
        if (reader())
            return true;
        QFile file(P::TmpPath(QString::fromLatin1(name)));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray head = file.read(2);
            const int16_t stored = head.size() == 2 ? int16_t(uint8_t(head[0]) | (uint8_t(head[1]) << 8)) : version;
            if (stored == version)
                unusable << QString::fromLatin1(name);
        }
        return false;
    };
    const bool device = load("Device.tmp", WR::DeviceVersion, P::LoadDeviceTmp);
    if (device)
        ProjectTag = P::DeviceView.ProjectTag;
    ShowMagnBands = ShowPhaseBands = false;

    // 6.1, 6.2: the points; without their file the engine gets enabled points, the page none
    const bool peqRead = load("Peq.tmp", WR::PeqVersion, P::LoadPeqTmp);
    const bool postRead = load("PostPeq.tmp", WR::PostPeqVersion, P::LoadPostPeqTmp);
    StartupSet start;
    for (size_t i = 0; i < 10; ++i) {
        DefaultPoint(TargetPeqPoints[i], DefaultPeqFrequencies[i], false);
        DefaultPoint(PostTargetPeqPoints[i], DefaultPeqFrequencies[i], false);
    }
    if (peqRead) {
        P::PutBackPeq();
    } else {
        TG::TargetSegTable.LastUsedRow = -1;
        TG::EqTargetTable.LastUsedRow = -1;
        Target.SetLevel(0);
        Target.SetKind(0);
        Target.SetSegmentStarts({-1});
        Target.SetSegmentStops({0});
        Target.SetSegmentSlopes({0});
        IT::TargetSegmentArrays = IT::SavedTargetSegmentArrays = {{-1}, {0}, {0}};
    }
    if (postRead)
        P::PutBackPostPeq();
    else
        TG::EqPostTargetTable.LastUsedRow = -1;
    for (size_t i = 0; i < 10; ++i) {
        start.points[i] = TargetPeqPoints[i].Clone();
        start.postPoints[i] = PostTargetPeqPoints[i].Clone();
        if (!peqRead)
            start.points[i].SetEnabled(true);
        if (!postRead) {
            start.postPoints[i].SetEnabled(true);
            start.postPoints[i].SetFrequency(100 + 200 * double(i));
        }
    }
    // 6.3, 6.4: smoothing
    const auto defaultSmooth = [](SmoothSettings& s, std::vector<double>& a, std::vector<double>& b,
                                  std::vector<double>& c, TG::GridRowTable& table) {
        a = {0};
        b = {24000};
        c = {0};
        s.SetSegmentStarts(a);
        s.SetSegmentStops(b);
        s.SetSegmentWidths(c);
        table.LastUsedRow = -1;
    };
    if (load("SmoothMagn.tmp", WR::SmoothMagnVersion, P::LoadSmoothMagnTmp))
        P::PutBackSmoothMagn();
    else
        defaultSmooth(MagnSmoothing, SmoothMagnStarts, SmoothMagnStops, SmoothMagnWidths, TG::SmoothMagnTable);
    if (load("SmoothPhase.tmp", WR::SmoothPhaseVersion, P::LoadSmoothPhaseTmp))
        P::PutBackSmoothPhase();
    else
        defaultSmooth(PhaseSmoothing, SmoothPhaseStarts, SmoothPhaseStops, SmoothPhaseWidths, TG::SmoothPhaseTable);
    // 6.5, 6.6: the target and post target with their points
    Target = TargetSettings{};   // a fresh object: the points are bound below, once
    {
        const auto& arrays = IT::TargetSegmentArrays;
        Target.SetEnabled(true);
        Target.SetLevel(peqRead ? P::Peq.target.Level : 0);
        Target.SetKind(peqRead ? P::Peq.target.Kind : 0);
        Target.SetSegmentStarts(arrays.starts);
        Target.SetSegmentStops(arrays.stops);
        Target.SetSegmentSlopes(arrays.values);
    }
    start.target = Target.Clone();
    PostTarget = PostTargetSettings{};
    for (size_t i = 0; i < 10; ++i) {
        start.target.AddPeqPoint(start.points[i]);
        Target.AddPeqPoint(TargetPeqPoints[i]);
        start.post.AddPeqPoint(start.postPoints[i]);
        PostTarget.AddPeqPoint(PostTargetPeqPoints[i]);
    }
    // 6.7 - 6.12
    if (load("IrCutParam.tmp", WR::IrCutVersion, P::LoadIrCutParamTmp))
        P::PutBackIrCutParam();
    const auto bindBands = [](CorrectionSettings& s, std::array<CorrectionBandSettings, 10>& bands,
                              TG::GridRowTable& table, bool read) {
        if (!read) {
            s = CorrectionSettings{};
            s.SetEnabled(true);
            s.SetAutoRange(true);
            s.SetAutoBands(false);
            s.SetMinFrequency(300);
            s.SetMaxFrequency(8000);
            for (CorrectionBandSettings& b : bands) {
                b.SetFrequency(1000);
                b.SetAmount(1.0);
                b.SetBandwidth(0.333);
            }
            table.LastUsedRow = -1;
        }
        CorrectionSettings fresh = s.Clone();
        s = CorrectionSettings{};
        s.SetEnabled(fresh.Enabled());
        s.SetAutoRange(fresh.AutoRange());
        s.SetAutoBands(fresh.AutoBands());
        s.SetMinFrequency(fresh.MinFrequency());
        s.SetMaxFrequency(fresh.MaxFrequency());
        for (CorrectionBandSettings& b : bands)
            s.AddBand(b);
    };
    bindBands(MagnCorrection, MagnBands, TG::AeqMagnTable, load("MagnCorr.tmp", WR::MagnCorrVersion, P::LoadMagnCorrTmp) && (P::PutBackMagnCorr(), true));
    bindBands(PhaseCorrection, PhaseBands, TG::AeqPhaseTable,
              load("PhaseCorr.tmp", WR::PhaseCorrVersion, P::LoadPhaseCorrTmp) && (P::PutBackPhaseCorr(), true));
    Fir.SetUpperFrequency(18000);
    if (load("AeqFir.tmp", WR::FirVersion, P::LoadAeqFirTmp))
        P::PutBackAeqFir();
    Fir.SetUpperFrequency(18000);
    if (load("AeqIir.tmp", WR::IirVersion, P::LoadAeqIirTmp))
        P::PutBackAeqIir();
    if (load("Param.tmp", WR::ParamVersion, P::LoadParamTmp))
        P::PutBackParam();
    MainSettings.SetMode(AeqMode);
    MainSettings.SetCorrectionType(CorrectionType);

    // step 7: binding, the start-up set (copies) first, then the page set
    const auto bind = [](AeqMainSettings& m, const IrWindowSettings& w, const SmoothSettings& sm, const SmoothSettings& sp,
                         const TargetSettings& t, const PostTargetSettings& pt, const CorrectionSettings& cm,
                         const CorrectionSettings& cp, const FirSettings& f, const IirSettings& i) {
        m.AttachIrWindow(w);
        m.AttachMagnitudeSmoothing(sm);
        m.AttachPhaseSmoothing(sp);
        m.AttachTarget(t);
        m.AttachPostTarget(pt);
        m.AttachMagnitudeCorrection(cm);
        m.AttachPhaseCorrection(cp);
        m.AttachFir(f);
        m.AttachIir(i);
    };
    start.main.SetMode(MainSettings.Mode());
    start.main.SetCorrectionType(MainSettings.CorrectionType());
    start.main.SetMaxBoost(MainSettings.MaxBoost());
    bind(start.main, IrWindow.Clone(), MagnSmoothing.Clone(), PhaseSmoothing.Clone(), start.target, start.post,
         MagnCorrection.Clone(), PhaseCorrection.Clone(), Fir.Clone(), Iir.Clone());
    bind(MainSettings, IrWindow, MagnSmoothing, PhaseSmoothing, Target, PostTarget, MagnCorrection, PhaseCorrection, Fir,
         Iir);
    // step 8: the one hand-over of start-up; the results come back through DataAvailable
    AeqEngine& engine = DesignEngine::Engine();
    ModMeasure::UseAeq(&engine);   // one engine for the window: the IR page hands its responses to it
    static QMetaObject::Connection results, started, ended;
    for (auto* c : {&results, &started, &ended})
        QObject::disconnect(*c);
    results = QObject::connect(&engine, &AeqEngine::DataAvailable, &engine, [] { gAeq_DataAvailable(); });
    started = QObject::connect(&engine, &AeqEngine::StartProcessing, &engine, [] { MeasureResults::gAeq_StartProcessing(); });
    ended = QObject::connect(&engine, &AeqEngine::EndProcessing, &engine, [] { MeasureResults::gAeq_EndProcessing(); });
    DesignEngine::SetMainSettings(start.main);

    // steps 9 - 11
    SetUpGrids(peqRead, postRead);
    FillOptionControls();
    ModAEQCommon::RegisterStartupPanels();
    SetUpPlots();
    PageSelection::SelectedStrip = 255;
    PageSelection::LoadPictureVertical(PageSelection::SelectedStrip);
    PlotView::LoadnPlot(device ? P::DeviceView.PlotView : 2);
    LayoutSmoothPanel();
    LayoutTargetPanel();
    LayoutPostEqPanel();
    LayoutCorrectionPanel();
    for (int k = 0; k < 3; ++k) {
        Plot(k).setUcShowCursor(TG::EqTargetTable.LastUsedRow >= 0);
        Plot(k).setUcShowCursorPost(TG::EqPostTargetTable.LastUsedRow >= 0);
    }
    if (!unusable.isEmpty())
        Dialogs::MsgBox(Lang("StrWrongFile") + QStringLiteral("\n") + unusable.join(QStringLiteral(", ")), Dialogs::OkOnly);
    Window.Call(&View::ShowFace);
}

void ApplyStoredCorrection(const AeqFile::Settings& s)
{
    // the images are the stored correction's; the page's own objects take them (the objects
    // stay the ones bound to the engine)
    P::IrWindow = s.irWindow;
    P::Fir = s.fir;
    P::Iir = s.iir;
    P::Peq = s.target;
    P::PostPeq = s.postTarget;
    P::MagnCorr = s.magn;
    P::PhaseCorr = s.phase;
    P::SmoothMagn = s.smoothMagn;
    P::SmoothPhase = s.smoothPhase;

    AEQModeItemSelected(s.main.Mode);
    P::PutBackIrCutParam();
    P::PutBackSmoothMagn();
    P::PutBackSmoothPhase();
    DesignEngine::SetMagnitudeSmoothing(MagnSmoothing);
    DesignEngine::SetPhaseSmoothing(PhaseSmoothing);

    // the target: its stored segments and points (before a file is written from them), its file
    // chosen by name
    P::PutBackPeq();
    const WR::SegmentArrays segments = TakeStoredSegments(s.target.segments, s.target.segTable.LastUsedRow);
    IT::TargetSegmentArrays = IT::SavedTargetSegmentArrays = segments;
    Target.SetSegmentStarts(segments.starts);
    Target.SetSegmentStops(segments.stops);
    Target.SetSegmentSlopes(segments.values);
    if (!TakeStoredPoints(s.target.points, s.target.eqTable.LastUsedRow, TargetPeqPoints, TG::EqTargetTable))
        LoadPEQRemove();
    const QString targetName = s.target.fileName;
    int index = int(IT::TargetFileList.indexOf(targetName));
    if (index < 0 && !ModAEQSession::IsValidName(targetName))
        index = 0;                          // a name that cannot be a file: FLAT, nothing written
    if (index >= 0) {
        IT::TargetFileIndex = int16_t(index);
    } else {
        IT::TargetFileIndex = 0;
        IT::SelectTargetFile(targetName);   // writes the stored target under its name and selects it
    }
    if (IT::TargetFileIndex < 0 || IT::TargetFileIndex >= IT::TargetFileList.size())
        IT::TargetFileIndex = 0;
    IT::TargetBaseKind = int16_t(IT::TargetFileIndex > 1 ? 2 : IT::TargetFileIndex);
    IT::TargetModified = s.target.modified;
    Target.SetEnabled(true);
    Target.SetKind(IT::TargetBaseKind);
    DesignEngine::SetTarget(Target);

    P::PutBackPostPeq();
    if (!TakeStoredPoints(s.postTarget.points, s.postTarget.table.LastUsedRow, PostTargetPeqPoints, TG::EqPostTargetTable))
        LoadPEQPostRemove();
    const QString postName = s.postTarget.fileName;
    int post = int(IT::PostTargetFileList.indexOf(postName));
    if (post < 0 && !ModAEQSession::IsValidName(postName))
        post = 0;
    if (post >= 0) {
        IT::PostTargetFileIndex = int16_t(post);
    } else {
        IT::PostTargetFileIndex = 0;
        IT::SelectPostTargetFile(postName);
    }
    if (IT::PostTargetFileIndex < 0 || IT::PostTargetFileIndex >= IT::PostTargetFileList.size())
        IT::PostTargetFileIndex = 0;
    IT::PostTargetModified = s.postTarget.modified;
    DesignEngine::SetPostTarget(PostTarget);

    MainSettings.SetMaxBoost(s.main.MaxBoost);
    DesignEngine::SetMaxBoost(Round(s.main.MaxBoost, 0));   // the boost shown; the settings keep the stored one
    LabelSelCorr_Click(s.main.CorrectionType);

    P::PutBackMagnCorr();
    P::PutBackPhaseCorr();
    // automatic bands end off: the stored bands are the ones shown and used
    MagnCorrection.SetAutoBands(false);
    PhaseCorrection.SetAutoBands(false);
    DesignEngine::SetMagnitudeCorrection(MagnCorrection);
    DesignEngine::SetPhaseCorrection(PhaseCorrection);

    P::PutBackAeqFir();
    MaxLatency = Round((Fir.Taps() - 48) * 0.0208333333333333, 1);
    if (!PhaseCorrection.Enabled() && Fir.AutoLatency()) {
        Fir.SetLinearPhase(false);
        Fir.SetMinimumPhase(false);
    }
    DesignEngine::SetFir(Fir);

    P::PutBackAeqIir();
    const int32_t most = ModAEQDevice::IirLimits();
    if (Iir.FilterCount() > most)
        Iir.SetFilterCount(most);
    DesignEngine::SetIir(Iir);
    DesignEngine::SetIrWindow(IrWindow);

    // the grids and captions from the tables now held
    if (PlotsMade() || Window.Registered()) {
        // the segment grid shows the empty row of a stored segment that takes no part switched
        // on (only the row standing for "no segment" is off)
        const bool storedSegments = s.target.segTable.LastUsedRow >= 0;
        const auto refill = [storedSegments](TG::GridRowTable& table, Grid grid, const QString& a, const QString& b,
                                             const QString& c, bool fallback) {
            const TG::GridRowTable saved = table;
            GridTabModel& model = PageGrid(grid);
            model.RemoveRow(true, 0);
            if (saved.LastUsedRow < 0 && fallback)
                DefaultRow(table, model, a, b, c);
            else
                RestoreRows(table, saved, model, grid == Grid::TargetSeg && storedSegments);
        };
        const QString off = Lang("StrOFF");
        refill(TG::SmoothMagnTable, Grid::SmoothMagn, QStringLiteral("0"), QStringLiteral("24000"), off, true);
        refill(TG::SmoothPhaseTable, Grid::SmoothPhase, QStringLiteral("0"), QStringLiteral("24000"), off, true);
        refill(TG::EqTargetTable, Grid::EQTarget, {}, {}, {}, false);
        refill(TG::TargetSegTable, Grid::TargetSeg, {}, {}, {}, false);
        refill(TG::EqPostTargetTable, Grid::EQpostTarget, {}, {}, {}, false);
        refill(TG::AeqMagnTable, Grid::AEQMagn, QStringLiteral("1000"), QStringLiteral("1/3"), QStringLiteral("100"), true);
        refill(TG::AeqPhaseTable, Grid::AEQPhase, QStringLiteral("1000"), QStringLiteral("1/3"), QStringLiteral("100"), true);
        for (int k = 0; k < 2; ++k) {
            PageGrid(k == 0 ? Grid::AEQMagn : Grid::AEQPhase).BtnAutoCorr(false);
            PageFace.autoBandsPressed[size_t(k)] = false;
        }
    }
    PageFace.fileCaption = IT::TargetFileList.value(IT::TargetFileIndex) + (IT::TargetModified ? QStringLiteral(" *") : QString());
    PageFace.postFileCaption =
        IT::PostTargetFileList.value(IT::PostTargetFileIndex) + (IT::PostTargetModified ? QStringLiteral(" *") : QString());
    FillOptionControls();
    LayoutSmoothPanel();
    LayoutTargetPanel();
    LayoutPostEqPanel();
    LayoutCorrectionPanel();
    for (int k = 0; k < 3 && PlotsMade(); ++k) {
        Plot(k).setUcShowCursor(true);
        Plot(k).setUcShowCursorPost(true);
    }
    Window.Call(&View::ShowFace);
}

void gAeq_DataAvailable()
{
    ListenPage::CurrentAeqSent = false;   // the design in the amplifier is no longer the one shown
    const AeqEngine& e = DesignEngine::Engine();
    // the traces go to the trace data; the plots and the IIR list follow in the deferred update
    MeasureResults::DataAvailable(e);
    for (int kind = 0; kind < 2; ++kind) {
        CorrectionSettings& s = kind == 0 ? MagnCorrection : PhaseCorrection;
        const CorrectionSettings result = kind == 0 ? e.MagnCorrectionResult() : e.PhaseCorrectionResult();
        if (s.AutoRange()) {
            s.SetAutoMinFrequency(result.AutoMinFrequency());
            s.SetAutoMaxFrequency(result.AutoMaxFrequency());
            TextFreqMinMax[size_t(kind * 2)] = NumberText(Round(result.AutoMinFrequency(), 0));
            TextFreqMinMax[size_t(kind * 2 + 1)] = NumberText(Round(result.AutoMaxFrequency(), 0));
            ShowCorrRangeLines(kind);
        }
        if (s.AutoBands() && result.BandLast() >= 0)
            TakeProposals(kind == 1, result);
    }
    AeqFirTaps = e.FirTaps();
    LayoutCorrectionPanel();
    Window.Call(&View::ShowFace);
}

void FillOptionControls()
{
    SpinnerSyncFlag = true;
    PageFace.modeCaption = Lang(MainSettings.Mode() == 0 ? "strCorrectionMode_0" : "strCorrectionMode_1");
    ShowModeOptions();
    PageFace.boostSpinner = int(Round(MainSettings.MaxBoost(), 0));
    PageFace.textBoost = QString::number(PageFace.boostSpinner);
    SpinnerSyncFlag = false;
    PageFace.selectedType = MainSettings.CorrectionType();
    // An IIR-only correction has no phase part: shown off, and the engine is told so at once
    // (the switches shown and the engine must agree).
    if (MainSettings.CorrectionType() == 1 && PhaseCorrection.Enabled()) {
        PhaseCorrection.SetEnabled(false);
        MagnCorrection.SetEnabled(true);
        DesignEngine::SetPhaseCorrection(PhaseCorrection);
        DesignEngine::SetMagnitudeCorrection(MagnCorrection);
    }
    for (int k = 0; k < 2; ++k) {
        const bool on = (k == 0 ? MagnCorrection : PhaseCorrection).Enabled();
        PageFace.options[size_t(k)] = {on, !(k == 1 && MainSettings.CorrectionType() == 1), on ? ColorOn : ColorUnavailable};
    }
    SpinnerSyncFlag = true;
    PageFace.levelSpinner = int(Round(Target.Level() * 2 + 100, 0));
    SpinnerSyncFlag = false;
    PageFace.textTargetLevel = NumberText(PageFace.levelSpinner / 2.0 - 50);
    CurrentPeqPoint = CurrentPostPeqPoint = 0;
    PageFace.textTaps = QString::number(Fir.Taps());
    PageFace.textLatency = NumberText(Round(Fir.Latency(), 2));
    MaxLatency = Round((Fir.Taps() - 48) * 0.0208333333333333, 1);
    ShowFirOptions();
    TextFreqMinMax = {NumberText(MagnCorrection.MinFrequency()), NumberText(MagnCorrection.MaxFrequency()),
                      NumberText(PhaseCorrection.MinFrequency()), NumberText(PhaseCorrection.MaxFrequency())};
    PageFace.autoRangePressed = {MagnCorrection.AutoRange(), PhaseCorrection.AutoRange()};
    SpinnerSyncFlag = true;
    PageFace.textIirCount = QString::number(Iir.FilterCount());
    PageFace.iirSpinner = Iir.FilterCount();
    ShowIirResetOption();
    SpinnerSyncFlag = false;
}

QString NumberText(double value)
{
    return NumberText::Format(value);
}

double TextNumber(const QString& text, bool* ok)
{
    return NumberText::Parse(text, ok);
}

double Round(double x, int n)
{
    // the plots' rounding: ties decided on the 15 digits a number text shows, so 0.285 at two
    // decimals is a tie, while (276 - 48) x 0.0208333333333333 = 4.74999999999999 is no tie
    return PlotScale::RoundDecimals(x, n);
}

void ShowCorrectionMarks(int k)
{
    if (!PlotsMade())
        return;
    Plot(k).ShowCursorAeqCorrCur();
    Plot(k).ShowCursorAeqCorrCurPhase();
}

int GridLastRow(WizItem item)
{
    const std::pair<WizItem, const TG::GridRowTable*> tables[] = {
        {WizItem::GridTargetSeg, &TG::TargetSegTable}, {WizItem::GridEQTarget, &TG::EqTargetTable},
        {WizItem::GridEQpostTarget, &TG::EqPostTargetTable}, {WizItem::GridSmoothMagn, &TG::SmoothMagnTable},
        {WizItem::GridSmoothPhase, &TG::SmoothPhaseTable}, {WizItem::GridAEQMagn, &TG::AeqMagnTable},
        {WizItem::GridAEQPhase, &TG::AeqPhaseTable}};
    for (const auto& [grid, table] : tables)
        if (grid == item)
            return table->LastUsedRow;
    return -1;
}

void Reset()
{
    CorrectionType = 0;
    AeqMode = 0;
    MainSettings = AeqMainSettings{};
    IrWindow = IrWindowSettings{};
    Fir = FirSettings{};
    Iir = IirSettings{};
    Target = TargetSettings{};
    PostTarget = PostTargetSettings{};
    for (auto* points : {&TargetPeqPoints, &PostTargetPeqPoints})
        for (PeqPointSettings& p : *points)
            p = PeqPointSettings{};
    MagnCorrection = CorrectionSettings{};
    PhaseCorrection = CorrectionSettings{};
    for (auto* bands : {&MagnBands, &PhaseBands})
        for (CorrectionBandSettings& b : *bands)
            b = CorrectionBandSettings{};
    MagnSmoothing = SmoothSettings{};
    PhaseSmoothing = SmoothSettings{};
    SmoothMagnStarts = SmoothPhaseStarts = {0};
    SmoothMagnStops = SmoothPhaseStops = {24000};
    SmoothMagnWidths = SmoothPhaseWidths = {0};
    ResetUnusedFilters = 0;
    ShowMagnBands = ShowPhaseBands = false;
    TextFreqMinMax = {"300", "8000", "300", "8000"};
    FillingControls = false;
    ProjectTag = 0;
    AeqFirTaps.clear();
    AeqIirFrequencies.clear();
    AeqIirGains.clear();
    AeqIirQs.clear();
    ProposedBandsMagn = ProposedBandsPhase = {};
    SpinnerSyncFlag = false;
    CurrentPeqPoint = CurrentPostPeqPoint = 0;
    MaxLatency = 9.7;
    SaveDialogMode = 0;
    PageFace = Face{};
    PageObjects& o = Objects();
    for (auto& g : o.grids)
        g.reset();
    for (auto& p : o.plots)
        p.reset();

}

} // namespace DesignPage

QTA_MODULE_RESET(DesignPage);
