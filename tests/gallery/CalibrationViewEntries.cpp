// The control program's build of the equalizer window showing a verification: a woofer on an
// output, its recording through the amplifier turned into the response on the 48 kHz plots.
#include "GalleryEntries.h"
#include "GalleryScene.h"

#include "control/speakers/FrmWizTunoraCal.h"
#include "control/speakers/CalibrationRun.h"
#include "control/speakers/ModCalibrate.h"
#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/app/PlotView.h"
#include "equalizer/app/WindowLifecycle.h"
#include "equalizer/app/WizGeometry.h"
#include "equalizer/design/DesignEngine.h"
#include "platform/AppPaths.h"
#include "platform/aeq/AeqEngine.h"
#include "tests/support/VerificationFiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace {

using S = GalleryScene;
namespace MC = ModCalibrate;

// Prepares the files and static settings, loads the window from them, waits for the engine, takes
// the picture and clears the shared state again for the entries that follow. Any step that fails
// before the window is shown as a GalleryError ends the entry.
QImage Verification(int kind, bool withRecording, QSize size)
{
    // the equalizer program's window of the entries before goes first: one window of the
    // family at a time
    EqualizerWindow.reset();
    PageSelection::Reset();
    WizGeometry::Reset();
    PlotView::Reset();
    WindowLifecycle::Reset();
    const QString root = AppPaths::AppFolder();
    QFile::copy(QStringLiteral(QTA_SOURCE_DIR "/equalizer/app/TavoLanguagesAeq.ini"),
                root + QStringLiteral("/TavoLanguagesAeq.ini"));
    // A recording left from an earlier run would otherwise still be there when withRecording is
    // false.
    QFile::remove(root + QStringLiteral("/Sweep/Rec.bin"));
    if (!VerificationFiles::WriteFullRange(root, withRecording))
        throw GalleryError("the verification files were not written");
    // These settings are static and have to stand before LoadVerificationWindow is called.
    CalibrationRun::VerifySpeakerKind = int16_t(kind);
    CalibrationRun::CalibrationVerifyFlag = -1;
    CalibrationRun::CalibrationSpeakerName = QStringLiteral("SUB-18 V2");
    CalibrationRun::AeqChannelIndex = 8;
    CalibrationRun::AeqFirState = 0;
    CalibrationRun::AeqIirState = 8;
    std::unique_ptr<FrmWizTunora> window = CalibrationView::LoadVerificationWindow(QStringLiteral("SUB L"));
    if (!window)
        throw GalleryError("the verification window did not load");
    window->resize(size);
    window->show();
    // At most 20 seconds; after that the picture is taken of whatever the window shows.
    QDeadlineTimer deadline(20000);
    // Events are handled once before Busy is asked, so work that is started by a queued event gets
    // its chance to begin.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    } while (DesignEngine::Exists() && DesignEngine::Engine().Busy() && !deadline.hasExpired());
    S::Settle(150);
    // Taken before the close, as the window and the state behind it are gone afterwards.
    QImage picture = S::Picture(*window);
    window->close();
    // The window is destroyed before Unload and the resets, so it never sees its shared state
    // cleared.
    window.reset();
    CalibrationView::Unload();
    PageSelection::Reset();
    WizGeometry::Reset();
    PlotView::Reset();
    return picture;
}

// The kind is 1, and the recording is written, so there is a response to plot.
const std::vector<GalleryEntry> Entries = {
    {"FrmWizTunoraCal-verify-woofer", [](S&) { return Verification(1, true, QSize(1280, 900)); }},
};

} // namespace

const std::vector<GalleryEntry>& CalibrationViewEntries()
{
    return Entries;
}
