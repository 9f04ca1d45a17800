// The gallery's entries for the custom controls both programs share and for the equalizer's
// own small controls: each control in its usual states, on the dark panel it stands on in
// the windows. Controls that come in several states are shown side by side in one picture.
#include "GalleryEntries.h"
#include "GalleryScene.h"

#include "equalizer/app/ModLanguage.h"
#include "equalizer/app/ModLanguageStrings.h"
#include "equalizer/design/CorrectionBands.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/design/TargetPanel.h"
#include "equalizer/plot/CalcPlotShared.h"
#include "equalizer/plot/UCPlotCalcolate.h"
#include "equalizer/support/ModAEQTabGrid.h"
#include "equalizer/widgets/UCBarMeterHCtrl.h"
#include "equalizer/widgets/UCRout.h"
#include "equalizer/widgets/UCShapeText.h"
#include "equalizer/widgets/UCSliderCtrl.h"
#include "equalizer/widgets/UCStateButtonCtrl.h"
#include "equalizer/widgets/UCUpDown.h"
#include "equalizer/widgets/UCUpDownTextCtrl.h"
#include "platform/aeq/AeqEngine.h"
#include "platform/aeq/AeqSignal.h"
#include "platform/widgets/ClickArea.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/GridTab.h"
#include "platform/widgets/GridTabFile.h"
#include "platform/widgets/UCButton.h"
#include "platform/widgets/UCCombo.h"
#include "platform/widgets/UCCursor.h"
#include "platform/widgets/UCSelTrace.h"
#include "platform/widgets/UCVerticalPic.h"
#include "platform/widgets/UCvScroll.h"
#include "platform/widgets/UCverticalLine.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalSpy>

#include <algorithm>
#include <cmath>

namespace {

using S = GalleryScene;

// A dark panel in a window of its own; the controls are placed on it and the picture is the
// panel alone.
struct Panel {
    // Declared before panel, whose initializer makes it the parent.
    QWidget window;
    // Owned by the window and deleted with it, along with the controls placed on it.
    QWidget* panel;
    // The panel and its window get the same size in pixels, so the panel fills the window.
    explicit Panel(QSize size, uint32_t background = 0x202020) : panel(new QWidget(&window))
    {
        ControlLook::SetBackground(panel, background);
        panel->setGeometry(QRect(QPoint(0, 0), size));
        window.resize(size);
    }
    // Creates the control as a child of the panel and only moves it; its size comes from the
    // control's own set-up or from the caller. The returned pointer is not to be deleted, since
    // the panel owns the control.
    template <typename Control>
    Control* Add(QPoint at)
    {
        auto* control = new Control(panel);
        control->move(at);
        return control;
    }
    // Showing again does no harm when an entry has already shown the window to get its controls
    // laid out.
    QImage Shot()
    {
        window.show();
        S::Settle(20);
        return S::Picture(*panel);
    }
};

// One control alone on its panel, sized to it with a margin.
template <typename Control, typename SetUp>
QImage Alone(SetUp setUp, uint32_t background = 0x202020)
{
    // A provisional size, replaced once the control's real size is known.
    Panel p(QSize(600, 400), background);
    auto* control = p.Add<Control>(QPoint(8, 8));
    setUp(*control);
    // Shown before it is measured, so that a control which settles its size on showing has done
    // so.
    p.window.show();
    S::Settle(20);
    // bottomRight is the last pixel inside the control, so 9 is that pixel's step plus a margin of
    // 8. A control 100 wide at 8 ends at 107, and the panel becomes 116 wide: 8 + 100 + 8.
    p.panel->resize(control->geometry().bottomRight().x() + 9, control->geometry().bottomRight().y() + 9);
    return p.Shot();
}

// The set-up shared by the PEQ grid entries. Limits are passed maximum first: 20000 to 20 for the
// frequency, 15 to -15 for the gain, 50 to 0.1 for Q.
void PeqGrid(GridTab& g)
{
    g.InitGrid(9, "FREQ", "GAIN", "Q", 0, 0, 0, 2, 20000, 20, 15, -15, 50, 0.1, 0, "Frequency [Hz]", "Gain [dB]",
               "Q", true);
}

// Ten sample traces, listed in their natural order.
TraceSelExchange Traces()
{
    TraceSelExchange ex;
    const char* names[] = {"IR", "IR-C", "IR-S", "IR-C Win", "AEQ", "IR-C Equalized", "IR-CS Equalized",
                           "Target", "PostEQ", "Target + PostEQ"};
    const unsigned colors[] = {0x00FFFF, 0xFF8000, 0x00C000, 0x0000FF, 0xFF00FF,
                               0xFFFFFF, 0x80FF80, 0x8080FF, 0xC0C0C0, 0x00A0FF};
    // The flag is 0 for traces 0, 3, 6 and 9 and -1 for the others, so both values occur in the
    // list. Colours go in as decimal text: 0x00FFFF becomes 65535.
    for (int i = 0; i < 10; ++i) {
        ex.TraceSelList.push_back({int16_t(i), int16_t(i % 3 ? -1 : 0), QLatin1String(names[i]),
                                   QString::number(colors[i])});
        ex.TraceSelOrder.push_back(int16_t(i));
    }
    return ex;
}

// The selector is bound to the address of the local exchange. That is sound because Alone builds,
// pictures and destroys the control before this function returns.
QImage Selector(int16_t plotType, int traces, bool collapse)
{
    TraceSelExchange ex = Traces();
    // Both lists are cut to the same length, since the order holds indices into the trace list:
    // with 5 traces, 0 to 4 remain in each.
    ex.TraceSelList.resize(size_t(traces));
    ex.TraceSelOrder.resize(size_t(traces));
    return Alone<UCSelTrace>(
        [&](UCSelTrace& sel) {
            // The callback answers with the same plot type whichever plot is asked for.
            sel.Bind(&ex, [plotType](int16_t) { return plotType; });
            sel.InizializeTraceSelector(0);
            // Clicked during the set-up, before Alone measures, so the panel is fitted to the
            // collapsed selector.
            if (collapse)
                S::Click(*sel.ExpandButton());
        },
        0x000000);
}

// The equalizer engine's results for a room-like impulse response (direct sound, two
// reflections, a decaying tail), computed once for the calculation plot's pictures.
const CalcPlotTraces& RoomTraces()
{
    // A static local, so the engine runs on the first call and later pictures share the result. If
    // the initializer throws, the next call tries again.
    static const CalcPlotTraces traces = [] {
        AeqEngine engine;
        // 24000 samples are half a second at 48 kHz. The direct sound stands at sample 200, the
        // reflections 220 and 750 samples later, about 4.6 and 15.6 ms, the second one inverted.
        std::vector<double> ir(24000, 0.0), f, m, p;
        ir[200] = 1;
        ir[420] = 0.45;
        ir[950] = -0.3;
        // A fixed seed gives the same tail in each run, so the pictures can be compared. The
        // unsigned arithmetic wraps around by design of the language.
        unsigned seed = 11;
        for (size_t i = 1000; i < ir.size(); ++i) {
            seed = seed * 1103515245u + 12345u;
            // The remainder 0 to 2000 is mapped to -1 to 1, scaled to 0.004 and decayed; at sample
            // 1000 the factor is exp(-0.4), about 0.67.
            ir[i] = ((seed >> 16) % 2001 / 1000.0 - 1.0) * 0.004 * std::exp(-double(i) / 2500);
        }
        engine.StoreIr(ir, f, m, p, 48000);
        // The spy is set before SetIr starts the work, so the end signal cannot slip past it.
        QSignalSpy end(&engine, &AeqEngine::EndProcessing);
        engine.SetIr(f, m, p);
        // Waits until the engine is idle and has also signalled its end, for at most 400 turns of
        // 50 ms, about 20 seconds. Waiting on the spy keeps the event loop running.
        for (int i = 0; i < 400 && (engine.Busy() || end.isEmpty()); ++i)
            end.wait(50);
        QCoreApplication::processEvents();
        if (engine.Busy())
            throw GalleryError("the equalizer engine did not finish");
        CalcPlotTraces t;
        // The results are taken while the engine is still up; it is shut down next and destroyed
        // when the lambda ends.
        t.TakeEngineResults(engine);
        engine.Shutdown();
        // the IR page's cut window over the peak: -2 ms .. 22 ms, half of each side tapered
        constexpr double rate = 48000, start = -0.002, stop = 0.022;
        // 96 samples before the peak and 1056 after it.
        const int nl = int(std::lround(-start * rate)), nr = int(std::lround(stop * rate));
        std::vector<double> weights = AeqSignal::TukeyWindow(nl, nr, 50);
        auto times = std::make_shared<std::vector<double>>(weights.size());
        for (size_t i = 0; i < times->size(); ++i)
            (*times)[i] = start + (double(i) - 1) / rate;
        // Fills slot 2 of the time plot, one of the three that CalcPlotPicture makes visible
        // there.
        t.curves[0][2] = CalcPlotCurve{times, nullptr, weights, weights};
        return t;
    }();
    return traces;
}

// A design plot of one plot type at the size of the three-plot view, with the room's traces.
// marks: the design page's markers and correction shown too.
QImage CalcPlotPicture(int plotType, bool marks)
{
    // The plot reads its tables, captions, ranges and marks from static state, so all of this is
    // set up before the control is built and reset once the picture is taken.
    ModAEQPlotCalcolate::InitTraceTables();
    ModAEQTabGrid::DimensionTables();
    // the plot-type captions a user reads: the program's own language file
    if (!ModLanguage::LoadLanguageFile(QStringLiteral(QTA_SOURCE_DIR "/equalizer/app/TavoLanguagesAeq.ini")))
        throw GalleryError("the language file was not read");
    ModLanguageStrings::LoadWindowTexts();
    ModLanguageStrings::FillSharedStrings();
    // Reset first, so that only the ranges set below differ from the defaults: -5 to 30 ms in time
    // and -5 to 15 for the group delay.
    PlotRanges::Reset();
    PlotRanges::RangeTime[0].XMin = -0.005;
    PlotRanges::RangeTime[0].XMax = 0.03;
    PlotRanges::RangeGroupDly[0].YMin = -5;
    PlotRanges::RangeGroupDly[0].YMax = 15;
    // The same -2 to 22 ms as the window curve made in RoomTraces; change both together, or the
    // marks no longer fit the curve.
    CalcPlotShared::IrCutWindowStart = -0.002;
    CalcPlotShared::IrCutWindowEnd = 0.022;
    if (marks) {
        using ModAEQTabGrid::GridRow;
        ModAEQTabGrid::EqTargetTable.rows[0] = GridRow{"120", "2", "-4", -1, -1, -1};
        ModAEQTabGrid::EqTargetTable.rows[1] = GridRow{"2500", "1", "3", -1, -1, 0};
        // The index of the last filled row, not a count: rows 0 and 1 are in use.
        ModAEQTabGrid::EqTargetTable.LastUsedRow = 1;
        // The points repeat the table's first two rows, 120 with -4 and 2500 with 3, and have to
        // be kept equal to them.
        DesignPage::TargetPanel::TargetPeqPoints[0].SetFrequency(120);
        DesignPage::TargetPanel::TargetPeqPoints[0].SetGain(-4);
        DesignPage::TargetPanel::TargetPeqPoints[1].SetFrequency(2500);
        DesignPage::TargetPanel::TargetPeqPoints[1].SetGain(3);
        ModAEQTabGrid::TargetSegTable.rows[0] = GridRow{"1000", "10000", "-1.5", -1, -1, -1};
        ModAEQTabGrid::AeqMagnTable.rows[0] = GridRow{"180", "0.333", "80", -1, -1, -1};
        ModAEQTabGrid::AeqMagnTable.rows[1] = GridRow{"900", "0.333", "40", -1, -1, 0};
        DesignPage::CorrectionBands::ShowMagnBands = true;
        DesignPage::CorrectionBands::TextFreqMinMax = {"60", "6000", "60", "6000"};
    }
    Panel panel(QSize(1069, 331));
    auto* plot = panel.Add<UCPlotCalcolate>(QPoint(0, 0));
    plot->resize(1069, 331);
    panel.window.show();   // laid out at its size before the page places its marks
    S::Settle(20);
    plot->InitCurve(PlotTraceModel::DesignCounts);
    plot->InitPlot(0, plotType, true);
    // the traces a user would typically look at
    auto& list = plot->TraceModel().TraceList(plotType);
    // Slots to show: the time plot has its own choice, the magnitude plot another, and phase and
    // group delay share the last.
    const std::vector<int> shown = plotType == 0 ? std::vector<int>{1, 2, 4} : plotType == 1 ? std::vector<int>{1, 3, 4, 5, 9}
                                                                                            : std::vector<int>{1, 3, 4, 6};
    // Each slot is set, to -1 for visible or 0 for hidden, so nothing is left over from the
    // defaults.
    for (size_t slot = 0; slot < list.size(); ++slot)
        list[slot].Visible = std::find(shown.begin(), shown.end(), int(slot)) != shown.end() ? -1 : 0;
    plot->Logic().ShowLinLogState();   // the selector shows the same choice
    // The curves are handed over after the visibility has been chosen.
    plot->SetTraces(RoomTraces());
    plot->AddHandedCurves();
    CalcPlotControl& logic = plot->Logic();
    if (marks) {
        logic.setUcShowCursor(true);
        logic.SetCursorSeg(0);
        logic.SetFocusCorrMagn();
        logic.ShowCursorAeqCorrCur();
        // Redrawn once the cursor and the correction are on, and before the mouse move, so that
        // the read-out comes over the finished plot.
        logic.RedrawPlot();
        logic.Pic_MouseMove(0, 0, 700, 90);   // the read-out of the point under the mouse
    }
    // Neither range box should be pictured as holding the input focus.
    plot->RangeBox(0)->clearFocus();
    plot->RangeBox(1)->clearFocus();
    QImage shot = panel.Shot();
    // These members outlive the plot; without the resets, the markers of one entry would still be
    // set for the next.
    DesignPage::Reset();
    DesignPage::TargetPanel::Reset();
    DesignPage::CorrectionBands::Reset();
    ModAEQTabGrid::Reset();
    CalcPlotShared::Reset();
    PlotRanges::Reset();
    return shot;
}

// Each entry builds its own panel and controls. For the plots, the first number is the plot type:
// 0 time, 1 magnitude, 2 phase and 4 group delay.
const std::vector<GalleryEntry> Entries = {
    {"UCPlotCalcolate-magnitude", [](S&) { return CalcPlotPicture(1, false); }},
    {"UCPlotCalcolate-magnitude-markers", [](S&) { return CalcPlotPicture(1, true); }},
    {"UCPlotCalcolate-time", [](S&) { return CalcPlotPicture(0, false); }},
    {"UCPlotCalcolate-phase", [](S&) { return CalcPlotPicture(2, false); }},
    {"UCPlotCalcolate-groupdelay", [](S&) { return CalcPlotPicture(4, false); }},
    {"UCButton-states", [](S&) {
         // Sizes are passed in units of 15 to the pixel, height first: 360 by 1305 is 24 by 87
         // pixels, which leaves 5 pixels between buttons placed 92 apart.
         Panel p(QSize(400, 40));
         p.Add<UCButton>({8, 8})->Initialize("MEASURE", 8, "Start the measurement", 0, 0x202020, 0, true, 360, 1305);
         p.Add<UCButton>({100, 8})->Initialize("ACTIVE", 8, "", 1, 0x202020, 0, true, 360, 1305);
         p.Add<UCButton>({192, 8})->Initialize("DISABLED", 8, "", 0, 0x202020, 0, true, 360, 1305);
         // findChildren lists the children in the order they were created, so last() is the third
         // button here. This must stay ahead of the fourth Add.
         p.panel->findChildren<UCButton*>().last()->eEnabled(false);
         p.Add<UCButton>({284, 8})->Initialize("A LONGER CAPTION", 8, "", 0, 0x202020, 0, true, 360, 1305);
         return p.Shot();
     }},
    {"UCButtonPage-states", [](S&) {
         Panel p(QSize(310, 80), 0x000000);
         p.Add<UCButtonPage>({8, 8})->Initialize("POLARITY", 8, "", 1, 0x000000, 0xC0C0C0, true, 945, 2130);
         p.Add<UCButtonPage>({160, 8})->Initialize("POLARITY", 8, "", 0, 0x000000, 0xC0C0C0, true, 945, 2130);
         return p.Shot();
     }},
    {"UCCombo-states", [](S&) {
         Panel p(QSize(370, 66));
         p.Add<UCCombo>({8, 8})->Initialize("Sound card driver 1", 8, "Driver", 0x202020, 0xC0C0C0, true, 255, 2265);
         auto* session = p.Add<UCCombo>({8, 36});
         // a caption longer than the room before the arrow runs on under it
         session->Initialize("Session under the arrow", 8, "", 0x202020, 0xC0C0C0, true, 255, 2265);
         session->Center(1);
         p.Add<UCComboLabel>({170, 8})->Initialize("Channel A", 8, "", 0x202020, 0xC0C0C0, false, 270, 2910);
         p.Add<UCComboLabel>({170, 36})->Initialize("IIR max 12", 8, "", 0x202020, 0xC0C0C0, false, 270, 2910);
         return p.Shot();
     }},
    {"UCvScroll-states", [](S&) {
         Panel p(QSize(80, 200));
         // Three positions of the scroll bar: at 0 of 100, at 4 of 10 and at the end, 2 of 2.
         auto* top = p.Add<UCvScroll>({8, 8});
         top->resize(11, 184);
         top->InitUCvScroll(100, 0, 0, true, 50);
         auto* middle = p.Add<UCvScroll>({32, 8});
         middle->resize(11, 184);
         middle->InitUCvScroll(10, 0, 4, true, 50);
         auto* end = p.Add<UCvScroll>({56, 8});
         end->resize(13, 184);
         end->InitUCvScroll(2, 0, 2, true, 200);
         return p.Shot();
     }},
    {"GridTab-new", [](S&) { return Alone<GridTab>(PeqGrid); }},
    {"GridTab-rows", [](S&) {
         return Alone<GridTab>([](GridTab& g) {
             PeqGrid(g);
             g.AddRow(0, "1000", "-3.5", "1.41", -1, -1, 0);
             g.AddRow(1, "2500", "6", "0.7", -1, -1, 0);
             // A row with no texts, so the picture also has a line that is still to be filled in.
             g.AddRow(2, "", "", "", -1, 0, 0);
             g.setSelection(1);
         });
     }},
    {"GridTab-scrolled", [](S&) {
         return Alone<GridTab>([](GridTab& g) {
             PeqGrid(g);
             for (int k = 0; k < 8; ++k)
                 g.AddRow(int16_t(k), QString::number(125 * (k + 1)), QString::number(k - 4), "1", -1, -1, 0);
             g.refreshGrid();
         });
     }},
    {"GridTab-bands", [](S&) {
         return Alone<GridTab>([](GridTab& g) {
             g.InitGrid(9, "FREQ", "BW", "AEQ%", 0, 1, 0, 3, 20000, 20, 3, 0, 100, 0, 0, "", "", "", true);
             g.AddRow(1, "4000", "1/6", "50", -1, -1, 0);
             g.BtnAutoCorr(true);
         });
     }},
    {"GridTab-band-menu", [](S& s) {
         Panel p(QSize(240, 140));
         auto* g = p.Add<GridTab>({8, 8});
         g->InitGrid(9, "FREQ", "BW", "AEQ%", 0, 1, 0, 3, 20000, 20, 3, 0, 100, 0, 0, "", "", "", true);
         p.window.show();
         S::Settle(20);
         // Alone would picture the panel by itself, whereas the menu has to be open at that
         // moment. The window is therefore shown here, and WithPopup is given the click on the
         // cell.
         return s.WithPopup(*p.panel, [&] { S::Click(*g->Cell(0, 1)); });
     }},
    {"GridTab-smoothing", [](S&) {
         return Alone<GridTab>([](GridTab& g) {
             g.InitGrid(30, "START", "STOP", "OCT", 0, 0, 1, 2, 24000, 0, 24000, 0, 7, 0, 0, "", "", "", true);
             g.AddRow(1, "1000", "24000", "1/3", -1, -1, 0);
         });
     }},
    {"GridTab-read-only", [](S&) {
         return Alone<GridTab>([](GridTab& g) {
             g.InitGrid(49, "FREQ", "GAIN", "Q", 0, 0, 0, 0, 20000, 20, 15, -15, 120, 0.4, 0, "", "", "", false);
             for (int k = 0; k < 7; ++k)
                 g.AddAllRowUsed(int16_t(k), QString::number(63 * (1 << k)), "-2.5", "4.3", -1, -1, 0);
             g.refreshGrid();
         });
     }},
    {"GridTabFile-entries", [](S&) {
         return Alone<GridTabFile>([](GridTabFile& f) {
             f.InitGrid(0, true);
             // Clears whatever InitGrid put in, so the list holds just the rows added here.
             f.RemoveAllRow();
             for (int k = 0; k < 7; ++k)
                 f.AddAllRowUsed(k, QStringLiteral("Correction <%1> of the front left speaker").arg(k + 1), 0, -1, 0);
             // Ends the run of added rows, and comes before a row is selected.
             f.FinishAdd();
             f.setSelection(2);
         });
     }},
    {"GridTabFile-few", [](S&) {
         return Alone<GridTabFile>([](GridTabFile& f) {
             f.InitGrid(0, true);
             f.RemoveAllRow();
             f.AddAllRowUsed(0, QStringLiteral("Session1_AEQ_1"), 0, -1, 0);
             f.AddAllRowUsed(1, QStringLiteral("Session1_AEQ_2"), -1, -1, 0);
             f.FinishAdd();
         });
     }},
    {"UCSelTrace-impulse", [](S&) { return Selector(0, 5, false); }},
    {"UCSelTrace-magnitude", [](S&) { return Selector(1, 10, false); }},
    {"UCSelTrace-collapsed", [](S&) { return Selector(1, 10, true); }},
    {"UCverticalLine-UCCursor", [](S&) {
         Panel p(QSize(120, 160), 0x000000);
         p.Add<UCverticalLine>({8, 0})->resize(16, 160);
         p.Add<UCCursor>({60, 60});
         p.Add<UCCursor>({80, 60})->FillColor(1);
         return p.Shot();
     }},
    {"UCVerticalPic-states", [](S&) {
         Panel p(QSize(50, 116), 0x000000);
         p.Add<UCVerticalPic>({8, 8})->InitPic("TARGET", true);
         p.Add<UCVerticalPic>({28, 8})->InitPic("SMOOTHING", false);
         return p.Shot();
     }},
    {"UCUpDown-states", [](S&) {
         Panel p(QSize(120, 34), 0x141414);
         // The pairs differ in the fourth argument and in width: 285 units are 19 pixels and 600
         // are 40, the wide pair showing how the halves spread.
         p.Add<UCUpDown>({8, 8})->Inizialize(0, 30, 12, true, 285, 255);
         p.Add<UCUpDown>({40, 8})->Inizialize(0, 30, 12, false, 285, 255);
         p.Add<UCUpDown>({72, 8})->Inizialize(0, 30, 12, true, 600, 255);
         return p.Shot();
     }},
    {"UCRout-states", [](S&) {
         Panel p(QSize(130, 40), 0x141414);
         // The stored value 22 reads as -8, with the switch on; the second cell has both at 0.
         p.Add<UCRout>({8, 8})->Inizialize(22, 1);
         p.Add<UCRout>({68, 8})->Inizialize(0, 0);
         return p.Shot();
     }},
    {"UCShapeText-states", [](S&) {
         Panel p(QSize(190, 64), 0x141414);
         p.Add<UCShapeText>({8, 8})->Inizialize(8, "12.5", true, 315, 1155);
         auto* off = p.Add<UCShapeText>({8, 36});
         off->Inizialize(8, "-3", true, 315, 1155);
         // Disabled after its set-up, so the picture shows a filled field in its disabled look.
         off->Enabled(false);
         p.Add<UCShapeTextCtrl>({96, 8})->Inizialize(8, "1000", false, 330, 1200);
         return p.Shot();
     }},
    {"UCStateButtonCtrl-states", [](S&) {
         Panel p(QSize(190, 50), 0x141414);
         // The same button in state 1 and in state 0, each 34 by 84 pixels.
         p.Add<UCStateButtonCtrl>({8, 8})->Inizialize(8, 1, "LIMIT", "Limiter", 0x000000, 510, 1260);
         p.Add<UCStateButtonCtrl>({98, 8})->Inizialize(8, 0, "LIMIT", "Limiter", 0x000000, 510, 1260);
         return p.Shot();
     }},
    {"UCBarMeterHCtrl-levels", [](S&) {
         Panel p(QSize(80, 260), 0x141414);
         std::vector<UCBarMeterHCtrl*> bars;
         for (int i = 0; i < 4; ++i) {
             auto* bar = p.Add<UCBarMeterHCtrl>({8 + 18 * i, 8});
             bar->resize(8, 244);
             bars.push_back(bar);
         }
         // The bars need their layout first: a level printed to a bar that has none leaves its
         // bitmap empty.
         p.window.show();
         S::Settle(20);
         // From the quietest bar to the fullest, one level per bar.
         const float levels[] = {-61, -20, -4, 0};
         for (int i = 0; i < 4; ++i)
             bars[size_t(i)]->printMeter(levels[i]);
         return p.Shot();
     }},
    {"UCSliderCtrl-led", [](S&) {
         Panel p(QSize(130, 215), 0x141414);
         auto* on = p.Add<UCSliderCtrl>({8, 8});
         // 2925 units are 195 pixels, which fits the panel's 215 with the margin above.
         on->Inizialize(100, 0, 70, true, 2925, 690, 8, "-6.0", true, true, 50);
         on->LedColor(2);
         on->LedVisible(true);
         auto* off = p.Add<UCSliderCtrl>({70, 8});
         off->Inizialize(100, 0, 20, true, 2925, 690, 8, "-30.0", true, false, 0);
         off->Enabled(false);
         return p.Shot();
     }},
    {"UCUpDownTextCtrl-states", [](S&) {
         Panel p(QSize(150, 56), 0x141414);
         p.Add<UCUpDownTextCtrl>({8, 8})->Inizialize(8, 2.5, true, 600, 900, 0, 10, 5, true);
         auto* off = p.Add<UCUpDownTextCtrl>({80, 8});
         off->Inizialize(8, 2.5, true, 600, 900, 0, 10, 5, true);
         // The disabled field shows dashes in place of 2.5, although the text is still stored.
         off->Enabled(false);
         return p.Shot();
     }},
};

} // namespace

const std::vector<GalleryEntry>& ControlEntries() { return Entries; }
