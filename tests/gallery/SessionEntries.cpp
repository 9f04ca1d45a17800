// The LISTEN page with a session and its entries (the auto-saved one shown), the same page with
// its verify plots after a verification, and the name dialog in its store mode.
#include "GalleryEntries.h"
#include "GalleryScene.h"

#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/app/PlotView.h"
#include "equalizer/app/WindowLifecycle.h"
#include "equalizer/app/WizGeometry.h"
#include "equalizer/design/DesignEngine.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/measure/MeasurePage.h"
#include "equalizer/measure/AeqTraceData.h"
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
#include <cmath>
#include <tuple>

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

// The design's responses as the engine hands them over (a room with a bass bump and a presence
// dip, its correction and the corrected result), for the entries the page stores.
void DesignResponses()
{
    namespace T = AeqTraceData;
    const size_t nf = 4097, nt = 4800;
    auto curve = [&](double bump, double dip, double tilt) {
        std::vector<double> v(nf);
        for (size_t i = 0; i < nf; ++i) {
            const double oct = std::log2(std::max(24000.0 * double(i) / double(nf - 1), 1.0) / 1000);
            v[i] = bump * std::exp(-std::pow(oct + 3.6, 2) / 0.4) - dip * std::exp(-std::pow(oct - 1.6, 2) / 0.2) + tilt * oct;
        }
        return v;
    };
    T::IrCMagn = curve(7, 5, -0.8);
    T::IrCsMagn = curve(6, 4, -0.8);
    T::TargetMagn = curve(0, 0, -0.5);
    T::PostEqMagn = std::vector<double>(nf, 0.0);
    T::AeqMagn = curve(-7, -5, 0.3);
    T::IrCEqMagn = curve(0.8, 0.6, -0.5);
    T::IrCsEqMagn = curve(0.5, 0.4, -0.5);
    for (T::Trace* p : {&T::IrCPhaseRad, &T::IrCsPhaseRad, &T::AeqPhaseRad, &T::IrCEqPhaseRad, &T::IrCsEqPhaseRad}) {
        p->resize(nf);
        for (size_t i = 0; i < nf; ++i)
            (*p)[i] = std::remainder(-2 * M_PI * 24000.0 * double(i) / double(nf - 1) * 0.0004, 2 * M_PI);
    }
    T::IrCEqGroupDly = T::IrCsEqGroupDly = std::vector<double>(nf, 0.4);
    for (auto [lin, axis, decay] : {std::tuple{&T::IrCTimeLin, &T::IrCTime, 600.0}, std::tuple{&T::AeqTimeLin, &T::AeqTime, 200.0},
                                    std::tuple{&T::IrCEqTimeLin, &T::IrCEqTime, 300.0}}) {
        lin->resize(nt);
        axis->resize(nt);
        for (size_t i = 0; i < nt; ++i) {
            (*axis)[i] = -0.02 + double(i) / 48000.0;
            const double t = double(i) - 960;
            (*lin)[i] = t < 0 ? 0.0 : std::exp(-t / decay) * std::cos(t * 0.21);
        }
    }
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
    DesignPage::LabelSelCorr_Click(2);
    S::Settle(300);
    AwaitEngine();
    DesignResponses();
    for (const char* name : {"Sofa 12 dB", "Desk near field"})
        ModAEQSession::BuildAeqRecord(ModAEQSession::EntryPath(QStringLiteral("Living room"), QString::fromLatin1(name)));
    PageSelection::SelectPage(3);
    AwaitEngine();
    return window;
}

// A verify capture of the corrected room: the click 10 ms in with a faint echo 1 ms later, a
// ripple of about one decibel where the design's room had its bump and dip.
std::vector<double> VerifyCapture()
{
    std::vector<double> samples(9600, 0.0);
    samples[480] = 1.0;
    samples[528] = 0.12;
    samples[560] = -0.05;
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
