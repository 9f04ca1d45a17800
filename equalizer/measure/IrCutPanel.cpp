/*
 * Keeps the cut window's settings, its curve in the design plots and the texts in PanelFace in
 * step. The settings and the curve are in seconds, the boxes in milliseconds. RefreshIrCutWindow
 * shows the window in force, automatic or manual, and stores no settings; typed limits and dragged
 * lines go through SetIrCutWindow, which switches to manual, stores the pair and hands it to the
 * engine. Show comes after the changes to PanelFace, since it is what tells the page to read them.
 */
#include "equalizer/measure/IrCutPanel.h"

#include "equalizer/app/ModLanguage.h"
#include "equalizer/design/DesignEngine.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/design/SmoothingPanel.h"
#include "equalizer/measure/AeqTraceData.h"
#include "equalizer/measure/IrCutWindow.h"
#include "equalizer/measure/MeasurePage.h"
#include "equalizer/plot/CalcPlotControl.h"
#include "equalizer/plot/CalcPlotShared.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"
#include "platform/NumberText.h"

#include <cmath>

namespace IrCutPanel {

namespace {

// Seconds per sample, 1/48000: a peak at index 480 lies at 0.01 s.
constexpr double SampleTime = 0.0000208333333333333;

// A single-precision value as the boxes show it: at most 7 significant digits.
QString SingleText(double v)
{
    // 12.3456789 becomes 12.34568. UCPlot1_UpdateIrCutWindow compares such texts with the boxes,
    // so both sides need the same rounding.
    return NumberText::Format(QString::number(double(float(v)), 'g', 7).toDouble());
}

double Round3(double v)
{
    return std::nearbyint(v * 1000) / 1000;
}

bool ModeZero()
{
    return DesignPage::MainSettings.Mode() == 0;
}

std::pair<double, double> ManualPair()
{
    // Mode 0 has its own pair and every other mode uses the second one; StoreManualPair makes the
    // same choice, so a stored pair is read back from the same place.
    const IrWindowSettings& w = DesignPage::SmoothingPanel::IrWindow;
    return ModeZero() ? std::make_pair(w.StartMode0(), w.EndMode0()) : std::make_pair(w.StartMode1(), w.EndMode1());
}

void StoreManualPair(double start, double end)
{
    IrWindowSettings& w = DesignPage::SmoothingPanel::IrWindow;
    if (ModeZero()) {
        w.SetStartMode0(start);
        w.SetEndMode0(end);
    } else {
        w.SetStartMode1(start);
        w.SetEndMode1(end);
    }
}

void Show()
{
    PanelFace.autoStatus = DesignPage::SmoothingPanel::IrWindow.AutoWindow() ? 1 : 0;
    MeasurePageSlot.Call(&MeasurePageView::ShowCutWindowPanel);
}

void HandOver()
{
    DesignEngine::SetIrWindow(DesignPage::SmoothingPanel::IrWindow);
}

// Builds the curve and registers it in the design plots.
void BuildAndRegister(double start, double end)
{
    namespace T = AeqTraceData;
    // The taper is read from the settings here, so a new one has to be stored before this call.
    IrCutWindow::BuildCutWindow(start, end, T::PeakIndex, DesignPage::SmoothingPanel::IrWindow.TaperPercent(), T::IrCWinTime, T::IrCWin);
    // Without plots or with fewer than two points the plots keep the curve they had, though
    // IrCWinTime and IrCWin are already rebuilt.
    if (!DesignPage::PlotsMade() || T::IrCWinTime.size() < 2)
        return;
    const auto& colours = ModAEQPlotCalcolate::TracesOf(ModAEQPlotCalcolate::Family::Design).Colors(0);
    const uint32_t colour = colours.size() > 2 ? colours[2] : 0;
    // One constant copy of the times serves all three plots, so the next build can rewrite
    // IrCWinTime without touching it.
    const auto time = std::make_shared<const std::vector<double>>(T::IrCWinTime);
    for (int k = 0; k < 3; ++k) {
        CalcPlotControl& plot = DesignPage::Plot(k);
        // Works on a copy of the traces and replaces one slot, so the plot's other curves stay as
        // they are.
        CalcPlotTraces traces = plot.Traces();
        traces.curves[0][2] = CalcPlotCurve{time, nullptr, T::IrCWin, {}};
        // Only a plot that was enabled is switched off and on again; one that was disabled stays
        // so.
        const bool enabled = plot.ucPlotEnabled();
        if (enabled)
            plot.setUcPlotEnabled(false);   // one redraw for curve and announcement
        plot.SetTraces(std::move(traces));
        plot.AddCurve(2, 0, colour);
        if (enabled)
            plot.setUcPlotEnabled(true);
    }
}

void ShowTaper(const QString& text)
{
    PanelFace.taper = text;
    bool ok = false;
    const double r = NumberText::Parse(text, &ok);
    // Integer division drops to a multiple of 5 for the up/down only: 37 gives 35 and so step 7,
    // while the box still shows 37. A text that is no number gives step 0.
    const int t = ok ? int(std::nearbyint(r)) / 5 * 5 : 0;
    PanelFace.upDown = std::clamp(t / 5, 0, 20);
}

} // namespace

void DrawIrCutWindow(double start, double end)
{
    BuildAndRegister(start, end);
    PanelFace.start = SingleText(start * 1000);
    PanelFace.end = SingleText(end * 1000);
    PanelFace.length = SingleText((end - start) * 1000);
    Show();
}

void SetIrCutWindow(double start, double end)
{
    IrWindowSettings& w = DesignPage::SmoothingPanel::IrWindow;
    // Any window set by hand ends the automatic one. The flag, taper and pair are all stored
    // before HandOver, so the engine gets them together.
    w.SetAutoWindow(false);
    bool ok = false;
    const double taper = NumberText::Parse(PanelFace.taper, &ok);
    // a box that holds no number keeps the taper in force
    if (ok && std::isfinite(taper))
        w.SetTaperPercent(std::clamp(int(std::nearbyint(taper)), 0, 100));
    BuildAndRegister(start, end);
    PanelFace.start = SingleText(start * 1000);
    PanelFace.end = SingleText(end * 1000);
    StoreManualPair(start, end);
    HandOver();
    PanelFace.length = SingleText((end - start) * 1000);
    Show();
}

void RefreshIrCutWindow()
{
    namespace T = AeqTraceData;
    const bool automatic = DesignPage::SmoothingPanel::IrWindow.AutoWindow();
    if (automatic) {
        T::IrCutWinStart = ModeZero() ? T::AutoIrWin.startMode0 : T::AutoIrWin.startMode1;
        T::IrCutWinEnd = ModeZero() ? T::AutoIrWin.endMode0 : T::AutoIrWin.endMode1;
    } else {
        std::tie(T::IrCutWinStart, T::IrCutWinEnd) = ManualPair();
    }
    // The trace data and the shared plot values are set before the Apply step, so the redraw it
    // causes finds the new window in them.
    T::IrPeakTime = T::PeakIndex * SampleTime;
    CalcPlotShared::IrCutWindowStart = T::IrCutWinStart;
    CalcPlotShared::IrCutWindowEnd = T::IrCutWinEnd;
    CalcPlotShared::IrPeakTime = T::IrPeakTime;
    automatic ? ApplyAutoIrCutWindow() : ApplyManualIrCutWindow();
}

void ApplyAutoIrCutWindow()
{
    const auto& a = AeqTraceData::AutoIrWin;
    ShowTaper(NumberText::Format(a.taper));
    // In modes other than 0 and 1 no curve is drawn and the start, end and length texts stay; the
    // closing Show still brings out the taper.
    if (ModeZero())
        DrawIrCutWindow(a.startMode0, a.endMode0);
    else if (DesignPage::MainSettings.Mode() == 1)
        DrawIrCutWindow(a.startMode1, a.endMode1);
    Show();
}

void ApplyManualIrCutWindow()
{
    ShowTaper(QString::number(DesignPage::SmoothingPanel::IrWindow.TaperPercent()));
    const auto [start, end] = ManualPair();
    if (DesignPage::MainSettings.Mode() == 0 || DesignPage::MainSettings.Mode() == 1)
        DrawIrCutWindow(start, end);
    Show();
}

void UCLabelAutotIrCutWin_Click()
{
    DesignPage::SmoothingPanel::IrWindow.SetAutoWindow(!DesignPage::SmoothingPanel::IrWindow.AutoWindow());
    // Refresh reads the flag just toggled, so it comes second. It does not hand anything to the
    // engine, hence the HandOver after it.
    RefreshIrCutWindow();
    HandOver();
}

void TextIrCutWin_Enter(int index, const QString& startText, const QString& endText)
{
    bool ok0 = false, ok1 = false;
    const double start = NumberText::Parse(startText, &ok0);
    const double end = NumberText::Parse(endText, &ok1);
    // Both texts must be finite numbers, whichever box had the key, because the pair is limited
    // and stored as a whole. On failure only the box at index goes back to its stored value.
    if (!(index == 0 ? ok0 : ok1) || !ok0 || !ok1 || !std::isfinite(start) || !std::isfinite(end)) {
        Dialogs::MsgBox(ModLanguage::LangText(QStringLiteral("StrWrongValue")), Dialogs::Exclamation,
                        ModLanguage::LangText(QStringLiteral("StrIRCutWin")));
        TextIrCutWin_LostFocus(index);
        return;
    }
    const auto [s, e] = IrCutWindow::LimitTypedWindow(start, end, AeqTraceData::IrTimeFirst, AeqTraceData::IrTimeLast);
    StoreManualPair(s * 0.001, e * 0.001);
    // Read back from the settings, so the window drawn is the one they hold; SetIrCutWindow then
    // stores it again in single precision.
    const auto [ms, me] = ManualPair();
    SetIrCutWindow(double(float(ms)), double(float(me)));
}

void TextIrCutWin_LostFocus(int index)
{
    const auto [start, end] = ManualPair();
    (index == 0 ? PanelFace.start : PanelFace.end) = NumberText::Format(Round3((index == 0 ? start : end) * 1000));
    Show();
}

void UCPlot1_UpdateIrCutWindow(double x0, double x1)
{
    const auto [s, e] = IrCutWindow::SnapDraggedWindow(x0, x1);
    AeqTraceData::IrWinDragged = true;
    // Compares the shown texts, not the numbers, so a drag too small to change them neither
    // rebuilds the curve nor ends the automatic window.
    if (SingleText(s * 1000) != PanelFace.start || SingleText(e * 1000) != PanelFace.end)
        SetIrCutWindow(s, e);
}

void TextTaper_Enter(const QString& text)
{
    const std::optional<IrCutWindow::TaperEntry> entry = IrCutWindow::TaperFromText(text);
    if (!entry) {
        Dialogs::MsgBox(ModLanguage::LangText(QStringLiteral("StrWrongValue")), Dialogs::Exclamation,
                        ModLanguage::LangText(QStringLiteral("StrLabelIRWin_3")));
        PanelFace.taper = QString::number(DesignPage::SmoothingPanel::IrWindow.TaperPercent());
        Show();
        return;
    }
    PanelFace.taper = entry->text;
    PanelFace.upDown = entry->taper / 5;
    ApplyIrCutTaper(entry->taper);
}

void UCUpDownTaper_UpDownClick(int value)
{
    // Step 7 is a taper of 35 percent; the limit of 20 steps keeps the result within 0 to 100.
    ApplyIrCutTaper(std::clamp(value, 0, 20) * 5);
}

void ApplyIrCutTaper(int taper)
{
    IrWindowSettings& w = DesignPage::SmoothingPanel::IrWindow;
    if (w.AutoWindow()) {
        // the window on show becomes the manual one; boxes without a number keep the stored pair
        bool ok0 = false, ok1 = false;
        const double start = NumberText::Parse(PanelFace.start, &ok0) * 0.001;
        const double end = NumberText::Parse(PanelFace.end, &ok1) * 0.001;
        if (ok0 && ok1)
            StoreManualPair(start, end);
        const auto [s, e] = ManualPair();
        PanelFace.length = NumberText::Format((e - s) * 1000);
        // Cleared only after the shown pair is stored, so switching to manual keeps the window the
        // user sees instead of bringing back an older manual pair.
        w.SetAutoWindow(false);
    }
    w.SetTaperPercent(taper);
    PanelFace.taper = QString::number(taper);
    PanelFace.upDown = taper / 5;
    Show();
    HandOver();
}

void Reset()
{
    // Back to the defaults of Face: automatic status, empty texts and step 0. The settings in
    // IrWindow are not touched.
    PanelFace = Face{};
}

} // namespace IrCutPanel

QTA_MODULE_RESET(IrCutPanel);
