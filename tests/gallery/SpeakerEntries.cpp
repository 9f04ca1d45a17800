// The gallery's entries for the speaker library and channel preset windows, on the first LAN
// amplifier (model 33) with a small library read from its emulated memory.
#include "GalleryEntries.h"
#include "GalleryScene.h"

#include "control/app/MDIFrmMain.h"

#include "control/device/ModVar.h"
#include "amp/ParamFields.h"
#include "control/programs/ModPrograms.h"
#include "control/speakers/FrmInfoPresetChn.h"
#include "control/speakers/FrmSaveSpeakerName.h"
#include "control/speakers/FrmSpeakerPreset.h"
#include "control/speakers/ModCalibrate.h"
#include "control/speakers/ModPresetChannel.h"
#include "control/device/ModDevice.h"
#include "platform/widgets/QtDialogs.h"
#include "tools/emulator/SpeakerMemory.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QMessageBox>

namespace {

using S = GalleryScene;

// The slot is looked up from the amplifier's address on each call, so no entry depends on a fixed
// slot number.
int16_t Device(S& s) { return S::SlotAt(s.LanA().address); }

// Five speakers in the amplifier's library, read as the connect reads them; output 2 plays the
// second one.
int16_t WithLibrary(S& s)
{
    const int16_t d = Device(s);
    // The library has to be in the emulated memory before ReadSpeakerLibrary runs below, or the
    // read would not find these five speakers.
    s.LanA().amp->With([](Emulator::AmpState& a) {
        Emulator::SpeakerMemory::PutDemoLibrary(a, 5);
        return 0;
    });
    ModVar::ParamByte(d, ParamField::SpeakerIndex, 2) = 2;
    ModCalibrate::ReadSpeakerLibrary(d);
    // Speaker numbers start at 1 here, and all 64 are read although only five were put in.
    for (int16_t n = 1; n <= 64; ++n)
        ModCalibrate::ReadSpeakerDelay(d, n);
    ModCalibrate::LibraryOutput = 2;
    return d;
}

// The caller keeps ownership of the window. The picture is taken after Settle and before close,
// while the window is still on screen.
template <typename Window>
QImage Shown(Window& window)
{
    window.show();
    S::Settle();
    const QImage picture = S::Picture(window);
    window.close();
    return picture;
}

const std::vector<GalleryEntry> Entries = {
    {"FrmQTA8-preset-name", [](S&) {
         // Output 2 carries a preset that was changed since: the name under the preset buttons.
         ChannelWindowPage(9);
         const int16_t d = ModDevice::EditorDevice;
         // Padded to exactly 16 characters because the loop below reads 16; a shorter name would
         // be read past its end. They fill bytes 1 to 16, after byte 0.
         const QByteArray name("STAGE LEFT MAIN ");
         ModVar::ParamByte(d, ParamField::OutputPresetInfo, 1, 0) = 0x03;
         for (int k = 0; k < 16; ++k)
             ModVar::ParamByte(d, ParamField::OutputPresetInfo, 1, k + 1) = uint8_t(name[k]);
         // Channel 8 stands for output 1, so output 2 is 9 here, while the same output is index 1
         // in OutputPresetInfo.
         ModPresetChannel::ShowChannelPresetName(d, 9);
         const QImage picture = ChannelWindowPage(9);
         // The parameter bytes outlive this entry, so byte 0 is cleared and the name shown again
         // once the picture is taken.
         ModVar::ParamByte(d, ParamField::OutputPresetInfo, 1, 0) = 0;
         ModPresetChannel::ShowChannelPresetName(d, 9);
         return picture;
     }},
    {"FrmSpeakerPreset", [](S& s) {
         FrmSpeakerPreset window(WithLibrary(s), &s.Main());
         window.RefreshList();
         // Rows count from zero, so this is the fifth. Tick comes after the choice so that it acts
         // on this row.
         window.list()->setCurrentRow(4);   // another speaker: ASSIGN offered and blinking
         window.Tick();
         return Shown(window);
     }},
    {"FrmSaveSpeakerName", [](S& s) {
         // The constructor is given only the device and the parent, so the mode and slot go
         // through these globals and must be set first.
         ModCalibrate::SharedDialogMode = 0;
         ModCalibrate::CalibrationSpeakerSlot = 2;
         FrmSaveSpeakerName window(WithLibrary(s), &s.Main());
         return Shown(window);
     }},
    {"FrmInfoPresetChn", [](S& s) {
         const int16_t d = WithLibrary(s);
         // A preset of model 32 from output 1 with a speaker of its own and 2 ohm, for output 3.
         auto& staged = ModCalibrate::SpeakerStaging[2];
         const QByteArray name("MONITOR 12      ");
         // Byte 0 of the staged speaker is left as it was; the 16 name characters go to bytes 1 to
         // 16.
         std::copy_n(name.constData(), 16, staged.begin() + 1);
         ModPrograms::ParamLoadCopy[size_t(PF::Speaker)] = 7;
         ModPrograms::ParamLoadCopy[size_t(PF::SpeakerDrive)] = 0x04;
         // Source 8 is output 1 and target 10 is output 3, whose staging index above is 10 - 8 =
         // 2. This must be filled before the window is built, which receives only its parent.
         PresetLoadDialog::Current = {8, 10, d, 32, 0, 0, 0};
         FrmInfoPresetChn window(&s.Main());
         return Shown(window);
     }},
    {"CustomMsgBox-delete", [](S& s) {
         const Dialogs::CustomRequest request{
             QStringLiteral("The speaker SPEAKER 2 is used in the following program(s):\r\nCurrent Program, P03:SHOW A, \r\n\r\n"
                            "Click DELETE to remove the selected speaker from the library. The GENERIC speaker will be "
                            "assigned to the listed program(s) channel(s) using SPEAKER 2.\r\n\r\nClick FACTORY to remove "
                            "the selected speaker and overwrite the listed program(s) with a factory settings.\r\n\r\n"
                            "Click CANCEL to abort"),
             QStringLiteral("DELETE SPEAKER"), {QStringLiteral("CANCEL"), QStringLiteral("FACTORY"), QStringLiteral("DELETE")}};
         std::vector<QAbstractButton*> buttons;
         // The unique_ptr may own the box although the main window is passed as parent: a Qt child
         // deleted first leaves its parent's list. Shown calls show, not exec, so nothing waits
         // for a click.
         std::unique_ptr<QMessageBox> box(Dialogs::QtDialogs::MakeCustomBox(request, &s.Main(), buttons));
         return Shown(*box);
     }},
};

} // namespace

// The table is built during static initialization, so another file's static initializer must not
// rely on it being filled.
const std::vector<GalleryEntry>& SpeakerEntries() { return Entries; }
