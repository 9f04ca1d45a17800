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
#include "platform/widgets/ClickArea.h"
#include "platform/widgets/UCButton.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using S = GalleryScene;
namespace DP = DesignPage;
namespace TP = DesignPage::TargetPanel;
namespace SP = DesignPage::SmoothingPanel;
namespace CO = DesignPage::CorrectionOptions;
namespace CB = DesignPage::CorrectionBands;

} // namespace

// A room-like response on 0 .. 24000 Hz: a bass bump, a presence dip, the high end falling,
// and the phase of a short delay (Hz, dB, degrees).
void WriteWorkspaceResponse()
{
    const int n = 4097;
    std::vector<double> f(n), db(n), deg(n);
    for (int i = 0; i < n; ++i) {
        f[size_t(i)] = 24000.0 * i / (n - 1);
        const double oct = std::log2(std::max(f[size_t(i)], 1.0) / 1000);
        db[size_t(i)] = 7 * std::exp(-std::pow(oct + 3.6, 2) / 0.4) - 5 * std::exp(-std::pow(oct - 1.6, 2) / 0.2)
                        - (oct > 3.5 ? 6 * (oct - 3.5) : 0) - (oct < -5 ? 12 * (-5 - oct) : 0);
        deg[size_t(i)] = std::remainder(-360 * f[size_t(i)] * 0.0004, 360.0);
    }
    QDir().mkpath(ModAEQProject::TmpPath(QString()));
    ModAEQProject::SaveIrTmp(QStringLiteral("Gallery"), f, db, deg);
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
         FrmWizTunora& w = DesignWindow(s, {4});
         if (!CB::MagnCorrection.AutoBands())
             CB::BandAutoCorr(false);
         return Picture(w);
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
