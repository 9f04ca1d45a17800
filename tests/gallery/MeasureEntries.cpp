// The impulse-response page's windows in the gallery, measuring as a user does: a private JACK
// server with a convolver as the room (tests/equalizer/measure/JackRoom.h), the equalizer's
// window on it, the IR page before and after a measurement (its three measurement plots drawn
// from the engine's results), the measurement window ready and while recording, the cut window's
// panel with a window set by hand, and the microphone test while it plays. The window has no bridge here, so a
// stand-in takes the amplifier commands the windows send.
#include "GalleryEntries.h"
#include "GalleryScene.h"

#include "tests/equalizer/measure/JackRoom.h"

#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/app/PlotView.h"
#include "equalizer/app/WindowLifecycle.h"
#include "equalizer/app/WizGeometry.h"
#include "platform/widgets/ClickArea.h"
#include "equalizer/measure/ChannelPrep.h"
#include "equalizer/measure/FrmMeasure.h"
#include "equalizer/measure/FrmTestMic.h"
#include "equalizer/measure/IrCutPanel.h"
#include "equalizer/measure/MeasurePage.h"
#include "equalizer/measure/MeasureResults.h"
#include "equalizer/measure/ModMeasure.h"
#include "equalizer/support/ModAEQAsio.h"
#include "equalizer/support/ModAEQCommon.h"
#include "platform/aeq/AeqEngine.h"
#include "platform/aeq/Sweep.h"
#include "platform/aeq/WavFile.h"
#include "platform/widgets/UCButton.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>

#include <memory>

namespace {

using S = GalleryScene;

std::unique_ptr<JackRoom> Room;
std::unique_ptr<FrmMeasure> MeasureWindow;

QImage Shot(QWidget& window) { return GalleryScene::Picture(window); }

void WaitFor(const std::function<bool()>& done, int ms, const char* what)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            throw GalleryError(std::string("timed out waiting for ") + what);
        S::Settle(50);
    }
}

// The room, the sweep files and the equalizer's window choosing the room as its sound card.
FrmWizTunora& WindowOnRoom(GalleryScene& s)
{
    if (!Room) {
        // a small room: the direct sound, an echo after 2 ms and a dip
        std::vector<double> ir(200, 0.0);
        ir[10] = 0.6;
        ir[11] = 0.2;
        ir[106] = -0.25;
        Room = std::make_unique<JackRoom>();
        QString why;
        if (!Room->Start(ir, &why))
            throw GalleryError("the JACK room did not start: " + why.toStdString());
        EqualizerWindow.reset();     // its sound-card list must see the room
        // the next window starts as the program's one window does
        PageSelection::Reset();
        WizGeometry::Reset();
        PlotView::Reset();
        WindowLifecycle::Reset();
    }
    FrmWizTunora& window = Equalizer(s);
    const QString folder = ModMain::AppRoot + QStringLiteral("/TS");
    QDir().mkpath(folder);
    WavFile::Audio sweep, inverse;
    sweep.samples = Sweep::MakeSweep();
    inverse.samples = Sweep::MakeInverse(sweep.samples);
    WavFile::WriteFloat((folder + "/SW.wav").toStdString(), sweep);
    WavFile::WriteFloat((folder + "/ISW.wav").toStdString(), inverse);
    ChannelPrep::UseRelay([](uint8_t, const std::array<uint8_t, 8>&) { return true; });
    ModAEQAsio::AsioDriverIndex = int16_t(ModAEQAsio::AsioDriverNames.indexOf(QStringLiteral("JACK Audio Connection Kit")));
    if (ModAEQAsio::AsioDriverIndex < 0)
        throw GalleryError("PortAudio does not list JACK");
    ModAEQAsio::LoadAsioInputs();
    ModAEQAsio::LoadAsioOutputs();
    ModAEQAsio::AsioInputIndex = int16_t(ModAEQAsio::AsioInputNames.indexOf(Room->Channel()));
    ModAEQAsio::AsioOutputIndex = int16_t(ModAEQAsio::AsioOutputNames.indexOf(Room->Channel()));
    ModAEQAsio::LoadAsioDrivers();     // the boxes show the choice
    return window;
}

QImage MeasureReady(GalleryScene& s)
{
    FrmWizTunora& window = WindowOnRoom(s);
    ModMeasure::MeasureMode = 0;
    ModMeasure::MeasureOk = false;
    MeasureWindow = std::make_unique<FrmMeasure>(&window);
    MeasureWindow->show();
    S::Settle();
    return Shot(*MeasureWindow);
}

QImage MeasureRecording(GalleryScene&)
{
    if (!MeasureWindow)
        throw GalleryError("the measurement window is not open");
    FrmMeasure& w = *MeasureWindow;
    emit w.StartButton()->Click();
    WaitFor([&] { return w.PeakLabel()->isVisible() && !w.PeakLabel()->text().endsWith(QStringLiteral("--")); }, 15000,
            "the recorded level");
    S::Settle(600);
    const QImage picture = Shot(w);
    WaitFor([&] { return !w.isVisible(); }, 30000, "the end of the measurement");
    MeasureWindow.reset();
    if (!ModMeasure::MeasureOk)
        throw GalleryError("the measurement did not succeed");
    return picture;
}

// The IR page (after a measurement: the engine has taken the measured response).
QImage IrPage(GalleryScene& s)
{
    FrmWizTunora& window = WindowOnRoom(s);
    if (ModMeasure::MeasureOk) {
        MeasurePage::ReloadWorkspaceIr();
        if (AeqEngine* engine = ModMeasure::Aeq())
            WaitFor([engine] { return !engine->Busy(); }, 30000, "the engine");
    }
    window.resize(1400, 860);
    S::Settle();
    for (int page : {0, 1}) {
        auto& button = dynamic_cast<UCButton&>(S::Named(window, QStringLiteral("UCBtnSelPage(%1)").arg(page)));
        S::Click(*button.Overlay());
        S::Settle();
    }
    return Shot(window);
}

// The AEQ page after the measurement with the cut window's panel open, a window set by hand
// and its curve over the response in the time plot.
QImage CutWindow(GalleryScene& s)
{
    FrmWizTunora& window = WindowOnRoom(s);
    window.resize(1500, 1040);
    S::Settle();
    auto& button = dynamic_cast<UCButton&>(S::Named(window, QStringLiteral("UCBtnSelPage(2)")));
    S::Click(*button.Overlay());
    S::Settle();
    for (int i = 0; i < 6; ++i)
        if ((ModAEQCommon::Column(2).panels[size_t(i)].isOpen != 0) != (i == 1))
            PageSelection::PanelImageClicked(2, i);
    IrCutPanel::SetIrCutWindow(-0.003, 0.012);
    if (AeqEngine* engine = ModMeasure::Aeq())
        WaitFor([engine] { return !engine->Busy(); }, 30000, "the engine");
    WaitFor([] { return !MeasureResults::UpdatePending(); }, 5000, "the plot update");
    S::Settle(100);
    const QImage picture = Shot(window);
    // back to the IR page for the next entries
    auto& ir = dynamic_cast<UCButton&>(S::Named(window, QStringLiteral("UCBtnSelPage(1)")));
    S::Click(*ir.Overlay());
    S::Settle();
    return picture;
}

QImage MicTesting(GalleryScene& s)
{
    FrmWizTunora& window = WindowOnRoom(s);
    QImage picture;
    {
        FrmTestMic mic(&window);
        mic.show();
        S::Settle();
        emit mic.Button(1)->Click();
        WaitFor([&] { return mic.Meter()->isVisible(); }, 15000, "the microphone level");
        S::Settle(400);
        picture = Shot(mic);
        WaitFor([&] { return !mic.Logic().Running(); }, 30000, "the end of the test");
    }
    // the last of these entries: the window, the room and its server go
    EqualizerWindow.reset();
    ChannelPrep::UseRelay(nullptr);
    Room.reset();
    return picture;
}

} // namespace

const std::vector<GalleryEntry>& MeasureEntries()
{
    static const std::vector<GalleryEntry> entries = {
        {"FrmWizTunora-ir-sound-card", IrPage},
        {"FrmMeasure-ready", MeasureReady},
        {"FrmMeasure-recording", MeasureRecording},
        {"FrmWizTunora-ir-measured", IrPage},
        {"FrmWizTunora-cut-window", CutWindow},
        {"FrmTestMic-testing", MicTesting},
    };
    return entries;
}
