// The LISTEN page with a session and its entries (the auto-saved one shown), the same page with
// its verify plots after a verification, and the name dialog in its store mode.
#include "GalleryEntries.h"
#include "GalleryScene.h"

#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/app/PlotView.h"
#include "equalizer/app/WindowLifecycle.h"
#include "equalizer/app/WizGeometry.h"
#include "equalizer/design/CorrectionOptions.h"
#include "equalizer/design/DesignEngine.h"
#include "equalizer/design/SmoothingPanel.h"
#include "equalizer/listen_plot/ListenTraceData.h"
#include "equalizer/measure/MeasurePage.h"
#include "equalizer/measure/ModMeasure.h"
#include "equalizer/measure/VerifyTraces.h"
#include "equalizer/sessions/AeqSaveDialog.h"
#include "equalizer/sessions/FrmAEQSaveFile.h"
#include "equalizer/sessions/ListenPage.h"
#include "equalizer/sessions/ModAEQSession.h"
#include "equalizer/support/ModAEQAsio.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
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
#include <utility>

namespace {

using S = GalleryScene;

void AwaitEngine()
{
    QDeadlineTimer deadline(15000);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    } while (DesignEngine::Exists() && DesignEngine::Engine().Busy() && !deadline.hasExpired());
    S::Settle(80);
}

// A window of its own, started as the program's one window is, on the LISTEN page of a session
// with two entries besides the auto-saved one, which is shown.
FrmWizTunora& ListenWindow(S& s, QSize size = QSize(1500, 1040))
{
    EqualizerWindow.reset();
    PageSelection::Reset();
    WizGeometry::Reset();
    PlotView::Reset();
    WindowLifecycle::Reset();
    FrmWizTunora& window = Equalizer(s);
    WriteWorkspaceResponse();
    MeasurePage::ReloadWorkspaceIr();
    window.resize(size);
    S::Settle();
    auto& aeqPage = dynamic_cast<UCButton&>(S::Named(window, QStringLiteral("UCBtnSelPage(2)")));
    S::Click(*aeqPage.Overlay());
    S::Settle(300);
    AwaitEngine();
    QDir().mkpath(ModAEQSession::SessionsFolder() + QStringLiteral("/Living room"));
    ModAEQSession::LoadSessionList();
    const int index = int(ModAEQSession::SessionNames.indexOf(QStringLiteral("Living room")));
    ModAEQSession::CurrentSession = std::max(index, 0);
    // the entries keep what the engine delivered for the workspace room (its bass bump and
    // presence dip, their correction and the corrected result), on the engine's own grids, saved
    // with the responses smoothed to a third of an octave as a user looks at a room
    DesignPage::SmoothingPanel::SmoothCurveChanged(false, 0, QStringLiteral("0"), QStringLiteral("24000"), QStringLiteral("1/3"));
    DesignPage::CorrectionOptions::LabelSelCorr_Click(2);
    S::Settle(300);
    AwaitEngine();
    for (const char* name : {"Sofa 12 dB", "Desk near field"})
        ModAEQSession::BuildAeqRecord(ModAEQSession::EntryPath(QStringLiteral("Living room"), QString::fromLatin1(name)));
    PageSelection::SelectPage(3);
    AwaitEngine();
    return window;
}

// A verify capture of the corrected room: the listen page's equalized impulse response (the
// design's prediction) 10 ms in, with a faint echo 1 ms later that the room added this time.
std::vector<double> VerifyCapture()
{
    std::vector<double> samples(9600, 0.0);
    const auto& axis = ListenTraceData.TimeAxis[2];
    const auto& amplitude = ListenTraceData.TimeLin[2];
    for (size_t i = 0; i < axis.size() && i < amplitude.size(); ++i) {
        const long at = 480 + std::lround(axis[i] * 48000);
        for (const auto& [delay, gain] : {std::pair{0L, 1.0}, std::pair{48L, 0.12}})
            if (at + delay >= 0 && at + delay < long(samples.size()))
                samples[size_t(at + delay)] += gain * amplitude[i];
    }
    return samples;
}

const std::vector<GalleryEntry> Entries = {
    {"FrmWizTunora-listen-entry", [](S& s) {
         FrmWizTunora& window = ListenWindow(s);
         const QImage picture = S::Picture(window);
         PageSelection::SelectPage(2);
         return picture;
     }},
    {"FrmWizTunora-listen-stored", [](S& s) {
         // the window's first size; the shown entry has just gone to the amplifier (its send's
         // end: the entry counts as the amplifier's and the page lays itself out, nothing else)
         FrmWizTunora& window = ListenWindow(s, QSize(1400, 860));
         ModAEQPlotCalcolate::SetLoadedAeq(ListenPage::ListenSelection.session, ListenPage::ListenSelection.entry);
         ListenPage::UpdateListenControls();
         ListenPage::ShowListenStatus();
         S::Settle();
         const QImage picture = S::Picture(window);
         PageSelection::SelectPage(2);
         return picture;
     }},
    {"FrmWizTunora-verify-plots", [](S& s) {
         FrmWizTunora& window = ListenWindow(s);
         // the entry shown is the one in the amplifier, as after its send: the verify section shows
         ModAEQPlotCalcolate::SetLoadedAeq(ListenPage::ListenSelection.session, ListenPage::ListenSelection.entry);
         ListenPage::UpdateListenControls();
         ModMeasure::VerifyRawIr = VerifyCapture();
         if (!VerifyTraces::ComputeVerifyTraces())
             return QImage();
         ModAEQAsio::VerifyDataReady = true;
         ListenPage::ShowListenStatus();
         MeasurePage::UCBtnAsio_Click(3);   // the verify-plot button
         S::Settle(200);
         const QImage picture = S::Picture(window);
         MeasurePage::UCBtnAsio_Click(3);
         PageSelection::SelectPage(2);
         return picture;
     }},
    {"FrmAEQSaveFile-store", [](S& s) {
         FrmAEQSaveFile dialog(AeqSaveDialog::StoreCorrection, &Equalizer(s));
         dialog.show();
         S::Settle();
         return S::Picture(dialog);
     }},
    {"FrmAEQSaveFile-rename-session", [](S& s) {
         QImage picture;
         {
             FrmAEQSaveFile dialog(AeqSaveDialog::RenameSession, &Equalizer(s));
             dialog.show();
             S::Settle();
             picture = S::Picture(dialog);
         }
         AwaitEngine();              // no result may arrive for a window that is gone
         EqualizerWindow.reset();   // the window goes while the application still runs
         return picture;
     }},
};

} // namespace

const std::vector<GalleryEntry>& SessionEntries()
{
    return Entries;
}
