// The gallery's entries for the channel-strip windows and fields of this part: the meter window
// with the gallery's amplifiers, lamps lit from sample levels and a muted channel; the auto-switch
// editor for an amplifier with all sources and for one without a DANTE board; the numeric fields.
#include "GalleryEntries.h"
#include "GalleryScene.h"

#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/strip/FrmEditAutoswitch.h"
#include "control/strip/FrmMonitorMeter.h"
#include "control/strip/ModMonitor.h"
#include "control/strip/UCShapeText.h"
#include "control/strip/UCTextUpDown.h"
#include "platform/widgets/ControlLook.h"

#include <QApplication>

namespace {

using S = GalleryScene;

// The first listed slot with a model of `inputs` inputs, or the first listed slot.
int16_t ListedSlot()
{
    for (int16_t d = 1; d <= 32; ++d)
        if (ModVar::DeviceConn[size_t(d)].Listed != 0)
            return d;
    throw GalleryError("no listed amplifier");
}

QImage AutoswitchEditor(S& s, bool dante)
{
    const int16_t d = ListedSlot();
    const int16_t editor = ModDevice::EditorDevice;
    const uint8_t board = ModVar::InfoImages[size_t(d)][61];
    ModDevice::EditorDevice = d;
    ModVar::InfoImages[size_t(d)][61] = dante ? 1 : 0;
    QImage picture = s.InModal(
        [] {
            FrmEditAutoswitch window;
            window.exec();
        },
        [](QWidget& modal) {
            QImage shot = S::Picture(modal);
            static_cast<QDialog&>(modal).reject();
            return shot;
        });
    ModVar::InfoImages[size_t(d)][61] = board;
    ModDevice::EditorDevice = editor;
    return picture;
}

const std::vector<GalleryEntry> Entries = {
    {"FrmMonitorMeter-levels", [](S&) {
         ModMonitor::MeterWindowWidth = std::max(ModMonitor::MeterWindowWidth, 9000.0f);
         ModMonitor::MeterWindowHeight = std::max(ModMonitor::MeterWindowHeight, 5200.0f);
         ModMonitor::MeterWindowOpen = -1;
         auto* window = new FrmMonitorMeter;
         window->show();
         const int16_t levels[16] = {12, 6, -3, -20, -40, 0, 3, -9, 9, -6, -12, -30, 0, -3, -18, -36};
         for (int16_t d = 1; d <= 32; ++d)
             if (ModVar::DeviceConn[size_t(d)].Listed != 0)
                 for (int c = 0; c < 16; ++c)
                     ModMonitor::GestVuMeterLev(d, c, int16_t(levels[c] - d));
         const int16_t first = ListedSlot();
         ModMonitor::SetShapeColour(ModMonitor::LampIndex(first, 0, 13), 0x0000FF);
         ModMonitor::SetShapeColour(ModMonitor::LampIndex(first, 9, 14), 0x00FFFF);
         ModMonitor::MuteShown[size_t(ModMonitor::MuteIndex(first, 2))] = 1;
         window->LampsChanged(first);
         S::Settle(50);
         QImage picture = S::Picture(*window);
         window->close();
         S::Settle(20);
         return picture;
     }},
    {"FrmEditAutoswitch-all-sources", [](S& s) { return AutoswitchEditor(s, true); }},
    {"FrmEditAutoswitch-no-dante", [](S& s) { return AutoswitchEditor(s, false); }},
    {"UCShapeText-UCTextUpDown-states", [](S&) {
         QWidget panel;
         ControlLook::SetBackground(&panel, 0x141414);
         panel.resize(220, 64);
         auto* hp = new ChannelStrip::UCShapeText(&panel);
         hp->Initialize("20000", 0x141414, 0xFFFFFF, false, false, true, 285, 885);
         hp->move(8, 8);
         auto* off = new ChannelStrip::UCShapeText(&panel);
         off->Initialize("1000", 0x141414, 0xFFFFFF, false, false, true, 285, 825);
         off->eEnabled(false);
         off->move(8, 34);
         auto* z = new ChannelStrip::UCTextUpDown(&panel);
         z->Initialize("8.0", 0x141414, 0xFFFFFF, false, true, 2, 48, 8, 315, 810);
         z->move(110, 8);
         panel.show();
         S::Settle(20);
         return S::Picture(panel);
     }},
};

} // namespace

const std::vector<GalleryEntry>& StripEntries() { return Entries; }
