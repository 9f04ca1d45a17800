// The correction design page of the auto-equalizer's window in its states: FIR, IIR, both;
// panels opened; the engine's proposed bands; a plot with the measured response, the target,
// the correction and the post-EQ curve (from a workspace response the gallery writes first).
#include "GalleryEntries.h"
#include "GalleryScene.h"

#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/support/ModAEQCommon.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/app/PlotView.h"
#include "equalizer/app/WindowLifecycle.h"
#include "equalizer/app/WizGeometry.h"
#include "equalizer/design/CorrectionBands.h"
#include "equalizer/design/CorrectionOptions.h"
#include "equalizer/design/DesignEngine.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/design/FrmDesignPage.h"
#include "equalizer/design/SmoothingPanel.h"
#include "equalizer/measure/MeasurePage.h"
#include "equalizer/design/TargetPanel.h"
#include "equalizer/plot/UCPlotCalcolate.h"
#include "equalizer/support/ModAEQProject.h"
#include "platform/aeq/AeqEngine.h"
#include "platform/aeq/AeqSignal.h"
#include "platform/aeq/PeqMath.h"
#include "platform/widgets/ClickArea.h"
#include "platform/widgets/UCButton.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

using S = GalleryScene;
namespace DP = DesignPage;
namespace TP = DesignPage::TargetPanel;
namespace SP = DesignPage::SmoothingPanel;
namespace CO = DesignPage::CorrectionOptions;
namespace CB = DesignPage::CorrectionBands;

} // namespace

// A room-like response as a measurement stores it, from a causal impulse response (nothing
// sounds before the direct sound): a bass bump near 80 Hz, a presence dip near 3 kHz, the high
// end falling above 11 kHz and the low end below 35 Hz, and two early reflections whose ripple
// smoothing takes out; with a null, also a narrow deep dip near 180 Hz, which the engine
// proposes not to fill.
void WriteWorkspaceResponse(bool null)
{
    constexpr double rate = 48000;
    std::vector<double> ir(16384, 0.0);
    ir[0] = 1;
    const auto run = [&ir](double b0, double b1, double b2, double a1, double a2) {
        // y = b0 x + b1 x1 + b2 x2 + a1 y1 + a2 y2
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : ir) {
            const double y = b0 * v + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = y;
            v = y;
        }
    };
    std::vector<PeqMath::Biquad> bells = {PeqMath::DesignPeaking(82, 1.4, 7, rate), PeqMath::DesignPeaking(3000, 2, -5, rate)};
    if (null)
        bells.push_back(PeqMath::DesignPeaking(180, 8, -14, rate));
    for (const PeqMath::Biquad& bell : bells)
        run(bell.b0, bell.b1, bell.b2, bell.a1, bell.a2);
    // the woofer's second-order high-pass at 35 Hz and the tweeter's first-order roll-off at 11 kHz
    const double w = 2 * std::numbers::pi * 35 / rate, alpha = std::sin(w) / (2 * std::numbers::sqrt2 / 2),
                 c = std::cos(w), a0 = 1 + alpha;
    run((1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, 2 * c / a0, -(1 - alpha) / a0);
    const double p = std::exp(-2 * std::numbers::pi * 11000 / rate);
    run(1 - p, 0, 0, p, 0);
    const std::vector<double> direct = ir;
    for (const auto& [delay, gain] : {std::pair{91, 0.25}, std::pair{203, -0.15}})
        for (size_t i = size_t(delay); i < ir.size(); ++i)
            ir[i] += gain * direct[i - size_t(delay)];
    const AeqSignal::Spectrum s = AeqSignal::ImpulseToSpectrum(ir);
    QDir().mkpath(ModAEQProject::TmpPath(QString()));
    ModAEQProject::SaveIrTmp(QStringLiteral("Gallery"), s.frequency, s.magnitudeDb, s.phaseDeg);
}

namespace {

// Lets the engine deliver what the last edits asked for.
void AwaitEngine()
{
    QDeadlineTimer deadline(15000);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    } while (DesignEngine::Exists() && DesignEngine::Engine().Busy() && !deadline.hasExpired());
    S::Settle(80);
}

// The window on the AEQ page with the given panels open.
FrmWizTunora& DesignWindow(S& s, std::initializer_list<int> open, QSize size = QSize(1500, 1040))
{
    FrmWizTunora& window = Equalizer(s);
    window.resize(size);
    S::Settle();
    if (PageSelection::CurrentPage != 2) {
        auto& button = dynamic_cast<UCButton&>(S::Named(window, QStringLiteral("UCBtnSelPage(2)")));
        S::Click(*button.Overlay());
    }
    for (int i = 0; i < 6; ++i) {
        const bool wanted = std::find(open.begin(), open.end(), i) != open.end();
        const auto& panel = ModAEQCommon::Column(2).panels[size_t(i)];
        if ((panel.isOpen != 0) != wanted)
            PageSelection::PanelImageClicked(2, i);
    }
    AwaitEngine();
    return window;
}

QImage Picture(FrmWizTunora& window)
{
    AwaitEngine();
    return S::Picture(window);
}

const std::vector<GalleryEntry> Entries = {
    {"FrmWizTunora-design-fir", [](S& s) {
         // a new window of this run starts as the program's one window does, then gets the
         // workspace response
         EqualizerWindow.reset();
         PageSelection::Reset();
         WizGeometry::Reset();
         PlotView::Reset();
         WindowLifecycle::Reset();
         Equalizer(s);
         WriteWorkspaceResponse();
         MeasurePage::ReloadWorkspaceIr();
         FrmWizTunora& w = DesignWindow(s, {4});
         CO::LabelSelCorr_Click(0);
         return Picture(w);
     }},
    {"FrmWizTunora-design-iir", [](S& s) {
         FrmWizTunora& w = DesignWindow(s, {4});
         CO::LabelSelCorr_Click(1);
         return Picture(w);
     }},
    {"FrmWizTunora-design-fir-iir", [](S& s) {
         FrmWizTunora& w = DesignWindow(s, {4});
         CO::LabelSelCorr_Click(2);
         CO::ToggleCorrection(1);
         return Picture(w);
     }},
    {"FrmWizTunora-design-target", [](S& s) {
         FrmWizTunora& w = DesignWindow(s, {3});
         TP::GridTargetSeg_SendAddRow();
         TP::GridTargetSeg_CurveChanged(0, QStringLiteral("20"), QStringLiteral("200"), QStringLiteral("-1.5"));
         TP::PointAddRow(false);
         TP::PointCurveChanged(false, 0, QStringLiteral("2500"), QStringLiteral("2"), QStringLiteral("1.4"));
         TP::UCUpDownTargetLevel_UpDownClick(104);
         return Picture(w);
     }},
    {"FrmWizTunora-design-smoothing-post", [](S& s) {
         FrmWizTunora& w = DesignWindow(s, {0, 1, 2, 5});
         SP::SmoothCurveChanged(false, 0, QStringLiteral("0"), QStringLiteral("24000"), QStringLiteral("1/6"));
         TP::PointAddRow(true);
         TP::PointCurveChanged(true, 0, QStringLiteral("8000"), QStringLiteral("-3"), QStringLiteral("0.7"));
         return Picture(w);
     }},
    {"FrmWizTunora-design-proposals", [](S& s) {
         WriteWorkspaceResponse(true);
         MeasurePage::ReloadWorkspaceIr();
         FrmWizTunora& w = DesignWindow(s, {4});
         if (!CB::MagnCorrection.AutoBands())
             CB::BandAutoCorr(false);
         const QImage picture = Picture(w);
         WriteWorkspaceResponse();
         MeasurePage::ReloadWorkspaceIr();
         AwaitEngine();
         return picture;
     }},
    {"FrmWizTunora-design-strips", [](S& s) {
         // every panel open: the column scrolls and the title strips show beside it
         FrmWizTunora& w = DesignWindow(s, {0, 1, 2, 3, 4, 5});
         return Picture(w);
     }},
    {"FrmWizTunora-design-one-frequency", [](S& s) {
         // 5000 typed over a high end of 1000: a range of one frequency, which corrects nothing
         FrmWizTunora& w = DesignWindow(s, {4});
         const bool automatic = CB::MagnCorrection.AutoRange();
         CB::TextFreqMinMax_Enter(1, QStringLiteral("1000"));
         CB::TextFreqMinMax_Enter(0, QStringLiteral("5000"));
         if (!CB::ShowMagnBands)
             CB::UCLabelShow_Click(0);
         const QImage picture = Picture(w);
         CB::UCLabelShow_Click(0);
         CB::TextFreqMinMax_Enter(0, QStringLiteral("20"));
         CB::TextFreqMinMax_Enter(1, QStringLiteral("20000"));
         if (automatic)
             CB::UCLabelAutoFreq_Click(0);
         AwaitEngine();
         return picture;
     }},
    {"FrmWizTunora-design-plots", [](S& s) {
         FrmWizTunora& w = DesignWindow(s, {4}, QSize(1700, 1040));
         if (!CB::ShowMagnBands)
             CB::UCLabelShow_Click(0);
         // the magnitude plot with the measured response, the target and the post-EQ curve shown
         auto& traces = DP::Plot(1).TraceModel().TraceList(1);
         for (int slot : {0, 3, 4, 7})
             traces[size_t(slot)].Visible = -1;
         if (auto* page = w.findChild<FrmDesignPage*>())
             page->Plot(1)->FillTraceSelector();
         DP::Plot(1).RedrawPlot();
         DP::Plot(1).setUcShowCursor(true);
         DP::Plot(1).setUcShowCursorPost(true);
         const QImage picture = Picture(w);
         EqualizerWindow.reset();
         return picture;
     }},
};

} // namespace

const std::vector<GalleryEntry>& DesignEntries()
{
    return Entries;
}
