// The design page's conduction: the start-up (each panel's settings from the workspace, the one
// hand-over to the engine, the grids, the option controls, the panels and the design plots), a
// stored correction applied panel by panel, the engine's results handed to the panels, the grids
// and plots and their events.
#include "equalizer/design/DesignPage.h"

#include "equalizer/app/ChannelStages.h"
#include "equalizer/app/ModLanguage.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/app/PlotView.h"
#include "equalizer/design/CorrectionBands.h"
#include "equalizer/design/CorrectionOptions.h"
#include "equalizer/design/DesignEngine.h"
#include "equalizer/design/DesignPanels.h"
#include "equalizer/design/SmoothingPanel.h"
#include "equalizer/design/TargetPanel.h"
#include "equalizer/measure/IrCutPanel.h"
#include "equalizer/measure/MeasureResults.h"
#include "equalizer/measure/ModMeasure.h"
#include "equalizer/plot/CalcPlotControl.h"
#include "equalizer/sessions/ListenPage.h"
#include "equalizer/support/ModAEQCommon.h"
#include "equalizer/support/ModAEQImportTarget.h"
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

// One grid kept by the page itself. bar has to stay declared before model: members are built in
// the order of their declaration, and model's initialiser is given bar.
struct PageGridHolder {
    ScrollThumb bar;
    GridTabModel model{bar};
};

// The page's own grids and plots, and the sink the design plots report to. A slot stays null while
// the window supplies that grid or plot, or until PageGrid, Plot or SetUpPlots fills it, so read
// the slots through those functions and not directly.
struct PageObjects : PlotEventSink {
    std::array<std::unique_ptr<PageGridHolder>, GridCount> grids;
    std::array<std::unique_ptr<CalcPlotControl>, 3> plots;
    // The DesignPage:: prefix picks the free function; without it the member would call itself
    // without end.
    void OnPlotEvent(int plotIdx, const PlotEventArgs& args) override { DesignPage::OnPlotEvent(plotIdx, args); }
};

PageObjects& Objects()
{
    // This object lives until the program ends. Reset empties its slots but leaves the object in
    // place, so the sink pointer given to a plot of the window stays good across a Reset.
    static PageObjects objects;
    return objects;
}

using Panels::Lang;

// Gives the eight grids their titles, limits and tool tips. The texts are fetched through Lang
// during the call, so the language has to be loaded before the page is.
void InitGrids()
{
    const QString ft = Lang("StrFrequencylc") + QStringLiteral(" [Hz]");
    const QString gain = Lang("StrGainlc") + QStringLiteral(" [dB]");
    // limits holds three pairs, one for each column, with the upper limit first: {20000, 20, 15,
    // -15, 50, 0.1} allows 20 to 20000 Hz, -15 to 15 dB and a Q of 0.1 to 50. Swapping the two
    // numbers of a pair still compiles.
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

// Ties the grids' events to the panels. The handlers are put on the model that PageGrid returns at
// this moment. Twin grids share one handler, told apart by a bool: post for the two EQ grids,
// phase for the smoothing and band grids.
void ConnectGrids()
{
    GridTabModel& seg = PageGrid(Grid::TargetSeg);
    seg.CurveChanged = TargetPanel::GridTargetSeg_CurveChanged;
    seg.AutoSizeGrid = TargetPanel::LayoutTargetPanel;
    seg.SendAddRow = TargetPanel::GridTargetSeg_SendAddRow;
    seg.SendRemoveRow = TargetPanel::GridTargetSeg_SendRemoveRow;
    seg.SendItemSelect = TargetPanel::GridTargetSeg_SendItemSelect;
    for (bool post : {false, true}) {
        GridTabModel& g = PageGrid(post ? Grid::EQpostTarget : Grid::EQTarget);
        // post is captured by value because the handler is called long after the loop variable is
        // gone; the same holds for phase below.
        g.CurveChanged = [post](int16_t r, const QString& a, const QString& b, const QString& c) {
            TargetPanel::PointCurveChanged(post, r, a, b, c);
        };
        g.AutoSizeGrid = post ? TargetPanel::LayoutPostEqPanel : TargetPanel::LayoutTargetPanel;
        g.SendAddRow = [post] { TargetPanel::PointAddRow(post); };
        g.SendRemoveRow = [post] { TargetPanel::PointRemoveRow(post); };
        g.SendItemSelect = [post](int16_t r) { TargetPanel::PointItemSelect(post, r); };
    }
    for (bool phase : {false, true}) {
        GridTabModel& s = PageGrid(phase ? Grid::SmoothPhase : Grid::SmoothMagn);
        s.CurveChanged = [phase](int16_t r, const QString& a, const QString& b, const QString& c) {
            SmoothingPanel::SmoothCurveChanged(phase, r, a, b, c);
        };
        s.AutoSizeGrid = SmoothingPanel::LayoutSmoothPanel;
        s.SendAddRow = [phase] { SmoothingPanel::SmoothAddRow(phase); };
        s.SendRemoveRow = [phase] { SmoothingPanel::SmoothRemoveRow(phase); };
        s.SendItemSelect = [phase](int16_t r) { SmoothingPanel::SmoothItemSelect(phase, r); };
        GridTabModel& b = PageGrid(phase ? Grid::AEQPhase : Grid::AEQMagn);
        b.CurveChanged = [phase](int16_t r, const QString& a, const QString& c2, const QString& c) {
            CorrectionBands::BandCurveChanged(phase, r, a, c2, c);
        };
        b.AutoSizeGrid = CorrectionOptions::LayoutCorrectionPanel;
        b.SendAddRow = [phase] { CorrectionBands::BandAddRow(phase); };
        b.SendRemoveRow = [phase] { CorrectionBands::BandRemoveRow(phase); };
        b.SendAutoCorr = [phase] { CorrectionBands::BandAutoCorr(phase); };
        b.SendItemSelect = [phase](int16_t r) { CorrectionBands::BandItemSelect(phase, r); };
    }
    // The filter list is set up as not editable, so it needs no row handlers, only the new layout
    // when its size changes.
    PageGrid(Grid::IIRAeq).AutoSizeGrid = CorrectionOptions::LayoutCorrectionPanel;
}

// Step 9: the grids with the saved rows or their default rows.
void SetUpPageGrids(TargetPanel::Restored read)
{
    InitGrids();
    ConnectGrids();
    TargetPanel::SetUpGrids(read);
    SmoothingPanel::SetUpGrids();
    CorrectionBands::SetUpGrids();
}

// Step 7: the start-up set (copies of the page's objects, but its own target and post target)
// bound first, then the page set.
void BindSettings(AeqMainSettings& start, const TargetSettings& startTarget, const PostTargetSettings& startPost)
{
    namespace SP = SmoothingPanel;
    namespace CO = CorrectionOptions;
    namespace CB = CorrectionBands;
    // Neighbouring parameters share a type (sm and sp, cm and cp), so the compiler won't notice if
    // magnitude and phase change places. Keep the order the same here and in both calls below.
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
    // Mode, correction type and boost are plain values that bind doesn't cover, so they are copied
    // one by one. They must already be in MainSettings, which is why LoadWorkspace sets mode and
    // type before it calls BindSettings.
    start.SetMode(MainSettings.Mode());
    start.SetCorrectionType(MainSettings.CorrectionType());
    start.SetMaxBoost(MainSettings.MaxBoost());
    bind(start, SP::IrWindow.Clone(), SP::MagnSmoothing.Clone(), SP::PhaseSmoothing.Clone(), startTarget, startPost,
         CB::MagnCorrection.Clone(), CB::PhaseCorrection.Clone(), CO::Fir.Clone(), CO::Iir.Clone());
    bind(MainSettings, SP::IrWindow, SP::MagnSmoothing, SP::PhaseSmoothing, TargetPanel::Target, TargetPanel::PostTarget,
         CB::MagnCorrection, CB::PhaseCorrection, CO::Fir, CO::Iir);
}

// Step 8: the one hand-over of start-up; the results come back through DataAvailable.
void HandOver(AeqMainSettings& start)
{
    AeqEngine& engine = DesignEngine::Engine();
    ModMeasure::UseAeq(&engine);   // one engine for the window: the IR page hands its responses to it
    // The connections are static so that a second start-up can drop those of the first. Otherwise
    // each result would be handled twice after a second load. On the first run they are empty, and
    // disconnecting an empty connection does nothing.
    static QMetaObject::Connection results, started, ended;
    for (auto* c : {&results, &started, &ended})
        QObject::disconnect(*c);
    // With the engine as context object, Qt runs the handler in the thread the engine object
    // belongs to, queued if the signal comes from another thread, and removes the connection when
    // the engine is destroyed.
    results = QObject::connect(&engine, &AeqEngine::DataAvailable, &engine, [] { gAeq_DataAvailable(); });
    started = QObject::connect(&engine, &AeqEngine::StartProcessing, &engine, [] {
        MeasureResults::gAeq_StartProcessing();
        ListenPage::EngineWorkChanged();
    });
    ended = QObject::connect(&engine, &AeqEngine::EndProcessing, &engine, [] {
        MeasureResults::gAeq_EndProcessing();
        ListenPage::EngineWorkChanged();
    });
    // Comes after the connections, so that the signals this hand-over causes already find their
    // handlers.
    DesignEngine::SetMainSettings(start);
}

// The four layouts of the page's panels, each registering its panel's height.
void LayoutPanels()
{
    SmoothingPanel::LayoutSmoothPanel();
    TargetPanel::LayoutTargetPanel();
    TargetPanel::LayoutPostEqPanel();
    CorrectionOptions::LayoutCorrectionPanel();
}

// Step 11: the three design plots (the other pages' plots are their own pages').
void SetUpPlots()
{
    PageObjects& o = Objects();
    for (int i = 0; i < 3; ++i) {
        // Where the window has no plot of its own for this index, a new one replaces the one of an
        // earlier load. A plot of the window is kept and only set up again below.
        if (!Window.Ask(&View::PlotLogic, static_cast<CalcPlotControl*>(nullptr), i))
            o.plots[size_t(i)] = std::make_unique<CalcPlotControl>();
        CalcPlotControl& plot = Plot(i);
        plot.SetSink(&o);
        plot.setUcPlotIdx(i);
        plot.InitCurve({4, 9, 6, 6, 6});
        plot.setUcPlotType(3);
        plot.InitPlot(i, 0, false);
    }
    // The final types 0, 1 and 2 are given in a loop of their own, once all three plots have gone
    // through InitPlot as type 3.
    for (int i = 0; i < 3; ++i)
        Plot(i).setUcPlotType(i);
}

} // namespace

// Tries the reader first and looks at the file only if that fails, to decide whether the user
// should hear of it. A file that can't be opened or carries another version just means defaults.
// One with the expected version that still failed to load is listed in unusable.
bool Panels::WorkspaceFiles::Read(const char* name, int16_t version, bool (*reader)())
{
    if (reader())
        return true;
    QFile file(P::TmpPath(QString::fromLatin1(name)));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray head = file.read(2);
        // The version is two bytes, low byte first: 0x03 0x01 gives 3 + 256 = 259. The uint8_t
        // casts keep a byte above 127 from turning negative and filling the upper bits. A file
        // shorter than two bytes counts as having the expected version, so it is reported too.
        const int16_t stored = head.size() == 2 ? int16_t(uint8_t(head[0]) | (uint8_t(head[1]) << 8)) : version;
        if (stored == version)
            unusable << QString::fromLatin1(name);
    }
    return false;
}

// Writes the saved rows into both the table and the grid under the same indexes. saved must not be
// the same object as table, since table is dimensioned anew before saved is read; RefillGrid makes
// a copy for this reason.
void Panels::RestoreRows(TG::GridRowTable& table, const TG::GridRowTable& saved, GridTabModel& grid, bool gridEnabled)
{
    const int16_t maxRow = table.MaxRow;
    table.Dimension(maxRow);
    // Refuses an empty table (-1), a last row beyond MaxRow, and a row list shorter than it
    // claims: LastUsedRow 4 needs at least five rows. After a refusal the table is freshly
    // dimensioned and the grid has received no row.
    if (saved.LastUsedRow < 0 || saved.LastUsedRow > maxRow || saved.rows.size() < size_t(saved.LastUsedRow + 1))
        return;
    for (int16_t i = 0; i <= saved.LastUsedRow; ++i) {
        TG::GridRow row = saved.rows[size_t(i)];
        row.Used = -1;
        row.Selected = 0;
        table.rows[size_t(i)] = row;
        // gridEnabled switches the row on in the grid only; the table keeps the Enabled value that
        // was saved.
        grid.AddRow(i, row.Text1, row.Text2, row.Text3, row.Used, gridEnabled ? int16_t(-1) : row.Enabled, row.Selected);
    }
    table.LastUsedRow = saved.LastUsedRow;
}

void Panels::DefaultRow(TG::GridRowTable& table, GridTabModel& grid, const QString& a, const QString& b, const QString& c)
{
    table.Dimension(table.MaxRow);
    // The default row starts selected (-1), while RestoreRows brings rows back unselected (0).
    table.rows[0] = TG::GridRow{a, b, c, -1, -1, -1};
    table.LastUsedRow = 0;
    grid.AddRow(0, a, b, c, -1, -1, -1);
}

void Panels::RefillGrid(TG::GridRowTable& table, Grid grid, const QString& a, const QString& b, const QString& c,
                        bool fallback, bool gridEnabled)
{
    const TG::GridRowTable saved = table;
    GridTabModel& model = PageGrid(grid);
    model.RemoveRow(true, 0);
    // The default row appears only if the table is empty and the caller wants a fallback. An empty
    // table without fallback goes to RestoreRows, which adds nothing, so the grid stays empty.
    if (saved.LastUsedRow < 0 && fallback)
        DefaultRow(table, model, a, b, c);
    else
        RestoreRows(table, saved, model, gridEnabled);
}

// Asks the window at every call, so the answer can change once the window shows the page; don't
// hold on to the reference. A model made here is still bare: SetUpPageGrids gives it titles,
// limits and handlers.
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
        // A plot made on demand gets its sink at once, so its events reach OnPlotEvent even if
        // SetUpPlots hasn't run.
        plot->SetSink(&Objects());
    }
    return *plot;
}

bool PlotsMade()
{
    // Looks at the slot and the window directly, because Plot(0) would create the plot it is asked
    // about. Plot 0 stands for all three.
    return Objects().plots[0] != nullptr || Window.Ask(&View::PlotLogic, static_cast<CalcPlotControl*>(nullptr), 0);
}

// Sends each plot event to the panel that owns the marker. In the paired events false or 0 means
// target or magnitude, true or 1 means post target or phase. p goes along where the handler has to
// know which plot was used.
void OnPlotEvent(int p, const PlotEventArgs& a)
{
    switch (a.event) {
    case PlotEvent::UpdateIrCutWindow: IrCutPanel::UCPlot1_UpdateIrCutWindow(a.a, a.b); break;
    case PlotEvent::SendPEQ: TargetPanel::PointMarkerDragged(false, p, a.index, a.a, a.b); break;
    case PlotEvent::SendPEQPost: TargetPanel::PointMarkerDragged(true, p, a.index, a.a, a.b); break;
    case PlotEvent::SendPEQSelected: TargetPanel::PointMarkerPressed(false, p, a.index); break;
    case PlotEvent::SendPEQSelectedPost: TargetPanel::PointMarkerPressed(true, p, a.index); break;
    case PlotEvent::SendFocusToTargetPEQ: TargetPanel::PointMarkerReleased(false, a.index); break;
    case PlotEvent::SendFocusToTargetPEQPost: TargetPanel::PointMarkerReleased(true, a.index); break;
    case PlotEvent::SendAeqCorrCurSelected: CorrectionBands::BandCursorSelected(false, a.index); break;
    case PlotEvent::SendAeqCorrCurPhaseSelected: CorrectionBands::BandCursorSelected(true, a.index); break;
    case PlotEvent::SendAeqCorrCurVal: CorrectionBands::BandCursorMoved(false, a.index, a.a, a.b); break;
    case PlotEvent::SendAeqCorrCurPhaseVal: CorrectionBands::BandCursorMoved(true, a.index, a.a, a.b); break;
    case PlotEvent::SendSmoothVal: SmoothingPanel::SmoothLineMoved(false, a.a, a.b); break;
    case PlotEvent::SendSmoothPhaseVal: SmoothingPanel::SmoothLineMoved(true, a.a, a.b); break;
    case PlotEvent::SendCorrMagnVal: CorrectionBands::UCPlot1_SendCorrVal(0, p, a.a, a.b); break;
    case PlotEvent::SendCorrPhaseVal: CorrectionBands::UCPlot1_SendCorrVal(1, p, a.a, a.b); break;
    case PlotEvent::CursorSegChanged: TargetPanel::UCPlot1_CursorSegChanged(p, a.index, a.start, a.stop, a.slope); break;
    case PlotEvent::SendFocusToGridSeg: TargetPanel::UCPlot1_SendFocusToGridSeg(p, a.index); break;
    case PlotEvent::SendFocusToGridSmoothMagn: FocusGridRow(Grid::SmoothMagn, a.index); break;
    case PlotEvent::SendFocusToGridSmoothPhase: FocusGridRow(Grid::SmoothPhase, a.index); break;
    default: break;   // the band cursors' and the phase range lines' releases: nothing to do
    }
}

void FocusGridRow(Grid grid, int16_t row)
{
    Window.Call(&View::FocusGridRow, grid, row);
}

void LoadWorkspace()
{
    // steps 2 - 4: the automatic ranges of the third trace slot, the result arrays and tables,
    // the channel
    IT::TraceLevelMax[2] = 20;
    IT::TraceLevelMin[2] = -20;
    CorrectionOptions::ClearResults();
    TG::DimensionTables();
    ChannelStages::ShowChannelCapabilities(ModMain::AeqDeviceIndex, ModMain::AeqChannel);

    // steps 5 and 6: the device record and every panel's settings, from their files or the
    // defaults
    Panels::WorkspaceFiles files;
    const bool device = files.Read("Device.tmp", WR::DeviceVersion, P::LoadDeviceTmp);
    if (device)
        ProjectTag = P::DeviceView.ProjectTag;
    // The engine's first set takes its target and post target from these two, filled by
    // TargetPanel::LoadSettings, instead of from clones. They stay in scope until after the
    // hand-over.
    TargetSettings startTarget;
    PostTargetSettings startPost;
    const TargetPanel::Restored target = TargetPanel::LoadSettings(files, startTarget, startPost);
    SmoothingPanel::LoadSettings(files);
    CorrectionBands::LoadSettings(files);
    CorrectionOptions::LoadSettings(files);
    if (files.Read("Param.tmp", WR::ParamVersion, P::LoadParamTmp))
        P::PutBackParam();
    MainSettings.SetMode(SmoothingPanel::AeqMode);
    MainSettings.SetCorrectionType(CorrectionOptions::CorrectionType);

    // steps 7 and 8
    AeqMainSettings start;
    BindSettings(start, startTarget, startPost);
    HandOver(start);

    // steps 9 - 11
    SetUpPageGrids(target);
    FillOptionControls();
    ModAEQCommon::RegisterStartupPanels();
    SetUpPlots();
    PageSelection::SelectedStrip = 255;
    PageSelection::LoadPictureVertical(PageSelection::SelectedStrip);
    // Needs the plots from SetUpPlots. If the device record couldn't be loaded, view 2 is shown.
    PlotView::LoadnPlot(device ? P::DeviceView.PlotView : 2);
    // Follows RegisterStartupPanels, because RegisterPanel reads the open flag and width from the
    // panel's existing record.
    LayoutPanels();
    for (int k = 0; k < 3; ++k) {
        // LastUsedRow is the index of the last row, so 0 already means one row; only an empty
        // table (-1) hides the cursors.
        Plot(k).setUcShowCursor(TG::EqTargetTable.LastUsedRow >= 0);
        Plot(k).setUcShowCursorPost(TG::EqPostTargetTable.LastUsedRow >= 0);
    }
    // Shown once, with the names joined by commas, when the page is already complete with defaults
    // in place of those files.
    if (!files.unusable.isEmpty())
        Dialogs::MsgBox(Lang("StrWrongFile") + QStringLiteral("\n") + files.unusable.join(QStringLiteral(", ")), Dialogs::OkOnly);
    Window.Call(&View::ShowFace);
}

// Goes in three passes: the project images, the panels, then grids and controls.
// CorrectionBands::ApplyStored and ApplyStoredFilters are not handed s, so the images must be
// filled before they run.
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

    // the panels take them in the order the engine is told
    SmoothingPanel::ApplyStored(s);
    TargetPanel::ApplyStored(s);
    CorrectionOptions::ApplyStoredType(s);
    CorrectionBands::ApplyStored();
    CorrectionOptions::ApplyStoredFilters();
    DesignEngine::SetIrWindow(SmoothingPanel::IrWindow);

    // the grids and captions from the tables now held
    if (PlotsMade() || Window.Registered()) {
        SmoothingPanel::RefillGrids();
        TargetPanel::RefillGrids(s);
        CorrectionBands::RefillGrids();
    }
    TargetPanel::ShowFileCaptions();
    FillOptionControls();
    LayoutPanels();
    // PlotsMade is part of the condition because Plot(k) would otherwise create plots on a page
    // that has none.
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
    CorrectionBands::TakeResults(e);
    CorrectionOptions::TakeResults(e);
    // The layout runs after both TakeResults calls, so it sees what they stored, and before
    // ShowFace, which shows the places it found.
    CorrectionOptions::LayoutCorrectionPanel();
    Window.Call(&View::ShowFace);
}

void ResultsDrawn()
{
    Window.Call(&View::ShowFace);
}

void FillOptionControls()
{
    // the mode's options show the page: the spinners it moves stand aside
    SpinnerSyncFlag = true;
    SmoothingPanel::FillModeControls();
    // Must be reached on every path: a return added above it would leave the flag set, and the
    // spinners' handler would go on ignoring the user. The three fills below run with the flag
    // down.
    SpinnerSyncFlag = false;
    TargetPanel::FillLevelControls();
    CorrectionOptions::FillOptionControls();
    CorrectionBands::FillRangeControls();
}

QString NumberText(double value)
{
    // In front of :: the compiler skips function names, so this finds the platform's NumberText
    // and not the function being defined.
    return NumberText::Format(value);
}

double TextNumber(const QString& text, bool* ok)
{
    return NumberText::Parse(text, ok);
}

// Halves go to the even digit: 0.285 at two decimals becomes 0.28. At one decimal 4.75 becomes
// 4.8, but 4.74999999999999 lies below the half and becomes 4.7.
double Round(double x, int n)
{
    // the plots' rounding: ties decided on the 15 digits a number text shows, so 0.285 at two
    // decimals is a tie, while (276 - 48) x 0.0208333333333333 = 4.74999999999999 is no tie
    return PlotScale::RoundDecimals(x, n);
}

// Returns the height so that the caller can stack the next item: a grid placed at 1200 that is 900
// high ends at 2100. It only ever makes the item visible; hiding it is up to the caller.
double PlaceGrid(Grid grid, WizItem item, double top)
{
    const GridTabModel::Face& face = PageGrid(grid).face();
    Geometry().SetBox(item, 120, top, face.width, face.height);
    Geometry().SetVisible(item, true);
    return face.height;
}

void RegisterPanel(int index, double openHeight, const QString& caption)
{
    const ModAEQCommon::PanelRecord& panel = ModAEQCommon::Column(2).panels[size_t(index)];
    // A width of 0 means none has been set yet, and ColumnWidth (3765) is used. index is not
    // checked, so it must name an existing panel of column 2.
    ModAEQCommon::SetParamPanel(2, index, panel.isOpen, true, panel.width > 0 ? panel.width : PanelLayout::ColumnWidth, 240, openHeight, 0,
                                caption);
    ModAEQCommon::ArrangeParamPanels();
}

int GridLastRow(WizItem item)
{
    // The list holds pointers to the tables, so the row is read as it stands at the call. An item
    // that isn't listed gives -1, just like an empty table.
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
    // A fresh object also drops the bindings to the panels' settings; BindSettings makes them
    // again at the next LoadWorkspace.
    MainSettings = AeqMainSettings{};
    FillingControls = false;
    ProjectTag = 0;
    SpinnerSyncFlag = false;
    PageObjects& o = Objects();
    // References obtained earlier from PageGrid or Plot to the page's own objects are dead after
    // these loops; the next call makes new ones.
    for (auto& g : o.grids)
        g.reset();
    for (auto& p : o.plots)
        p.reset();
}

} // namespace DesignPage

QTA_MODULE_RESET(DesignPage);
