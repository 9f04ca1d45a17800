// The gallery's entries for amplifier calibration: the calibration window idle and measuring,
// the verification window idle and measuring a tweeter, on the first LAN amplifier's output 2.
#include "GalleryEntries.h"
#include "GalleryScene.h"

#include "control/app/MDIFrmMain.h"
#include "control/speakers/FrmCalibration.h"
#include "control/speakers/FrmVerify.h"
#include "platform/widgets/ClickArea.h"
#include "platform/widgets/UCButton.h"

#include <type_traits>

namespace {

using S = GalleryScene;

// Puts the choice into CalibrationRun's static members, so it has to run before the window is
// built. Outputs count from 0 here, so 1 is output 2.
void Choose(S& s, const QString& name)
{
    CalibrationRun::SelectedDevice = S::SlotAt(s.LanA().address);
    CalibrationRun::LibraryOutput = 1;
    CalibrationRun::CalibrationSpeakerSlot = 3;
    CalibrationRun::CalibrationSpeakerName = name;
}

// Builds the window over the main window, brings it to the wanted state and returns its picture;
// the window is destroyed on return. A negative kind leaves the speaker kind as the window opens
// with it.
template <class Window>
QImage Shown(S& s, bool measuring, int kind = -1)
{
    Window w(&s.Main());
    w.show();
    S::Settle();
    // Decided at compile time, because the body calls KindButton on the window and must not be
    // compiled for FrmCalibration.
    if constexpr (std::is_same_v<Window, FrmVerify>)
        if (kind >= 0)
            S::Click(*w.KindButton(kind)->Overlay());
    if (measuring) {
        // The measuring look is set by hand, with progress at 13 of 20, so no measurement has to
        // run.
        w.ShowBusy(true);
        w.ShowPhase(QStringLiteral("Playing ..."));
        w.ShowProgress(true, 13, 20);
    }
    S::Settle();
    return S::Picture(w);
}

const std::vector<GalleryEntry> Entries = {
    {"FrmCalibration-idle", [](S& s) {
         Choose(s, QStringLiteral("WOOFER 15 NEW"));
         return Shown<FrmCalibration>(s, false);
     }},
    {"FrmCalibration-measuring", [](S& s) {
         Choose(s, QStringLiteral("WOOFER 15 NEW"));
         return Shown<FrmCalibration>(s, true);
     }},
    {"FrmVerify-idle", [](S& s) {
         Choose(s, QStringLiteral("TOP 12"));
         return Shown<FrmVerify>(s, false);
     }},
    {"FrmVerify-tweeter-measuring", [](S& s) {
         Choose(s, QStringLiteral("TOP 12"));
         return Shown<FrmVerify>(s, true, 2);
     }},
};

} // namespace

const std::vector<GalleryEntry>& CalibrationEntries() { return Entries; }
