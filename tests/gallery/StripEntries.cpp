// The gallery's entries for the channel-strip windows and fields of this part: the meter window
// with the gallery's amplifiers, lamps lit by the levels they report and a channel muted; the auto-switch
// editor for an amplifier with all sources and for one without a DANTE board; the numeric fields.
#include "GalleryEntries.h"
#include "GalleryScene.h"

#include "amp/DeviceStatusReply.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/strip/FrmEditAutoswitch.h"
#include "control/strip/FrmMonitorMeter.h"
#include "control/strip/ModMonitor.h"
#include "control/strip/UCShapeText.h"
#include "control/strip/UCTextUpDown.h"
#include "platform/widgets/ControlLook.h"
#include "tools/emulator/Amplifier.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <algorithm>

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

// Sample levels in dB for the meter window, per input and per output.
constexpr int kInputLevels[8] = {12, 6, -3, -20, -40, 0, 3, -9};
constexpr int kOutputLevels[8] = {9, -6, -12, -30, 0, -3, -18, -36};

// A status reply's level byte: the level plus 48 in the low six bits.
uint8_t LevelByte(int db) { return uint8_t(std::clamp(db + 48, 0, 63)); }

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

// The meter window dragged by its resize grip, as a user does, to the size given.
void DragGrip(FrmMonitorMeter& window, QSize size)
{
    QWindow* handle = window.windowHandle();
    const QPoint grip = window.GripRect().center();
    const QPoint to = grip + QPoint(size.width() - window.width(), size.height() - window.height());
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, to);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
}

const std::vector<GalleryEntry> Entries = {
    {"FrmMonitorMeter-levels", [](S& s) {
         // The amplifiers report levels in their status replies; the main tick lights the lamps.
         const S::Amp* amps[] = {&s.LanA(), &s.LanB(), &s.Usb()};
         std::vector<std::array<uint8_t, 100>> kept;
         for (int a = 0; a < 3; ++a) {
             Emulator::Amplifier& amp = *amps[a]->amp;
             kept.push_back(amp.With([](Emulator::AmpState& st) { return st.status; }));
             for (int c = 0; c < 8; ++c)
                 for (int tap = 0; tap < 3; ++tap) {
                     amp.SetStatus(4 + DeviceStatusReply::InputTap(c, tap), LevelByte(kInputLevels[c] - 4 * a));
                     amp.SetStatus(4 + DeviceStatusReply::OutputTap(c, tap), LevelByte(kOutputLevels[c] - 4 * a));
                 }
         }
         // The first amplifier's input A clips, its input B compresses and its output 2 limits.
         Emulator::Amplifier& first = *s.LanA().amp;
         first.SetStatus(4 + DeviceStatusReply::InputTap(0, 0), uint8_t(LevelByte(kInputLevels[0]) | 64));
         first.SetStatus(4 + DeviceStatusReply::InputTap(1, 0), uint8_t(LevelByte(kInputLevels[1]) | 128));
         first.SetStatus(4 + DeviceStatusReply::OutputLimitBits, 0x02);

         ModMonitor::ShowMeterWindow();   // as the tool bar's button opens it
         auto* window = dynamic_cast<FrmMonitorMeter*>(ModMonitor::MeterWindow.get());
         if (!window)
             throw GalleryError("the meter window did not open");
         // Muted from the window: the first amplifier's input C.
         ModMonitor::MuteClicked(ModMonitor::MuteIndex(S::SlotAt(s.LanA().address), 2));
         // Sized as a user drags it to show every listed amplifier's frame.
         QRect frames;
         for (int16_t d = 1; d <= ModMonitor::Devices; ++d)
             if (window->Frame(d)->isVisible())
                 frames |= QRect(window->Frame(d)->mapTo(window, QPoint()), window->Frame(d)->size());
         DragGrip(*window, QSize(frames.right() + 1 + FrmMonitorMeter::Px(300), frames.bottom() + 1 + FrmMonitorMeter::Px(300)));
         S::Settle(400);
         QImage picture = S::Picture(*window);
         window->close();
         ModMonitor::MuteClicked(ModMonitor::MuteIndex(S::SlotAt(s.LanA().address), 2));
         for (int a = 0; a < 3; ++a) {
             const auto& status = kept[size_t(a)];
             amps[a]->amp->With([&](Emulator::AmpState& st) { st.status = status; });
         }
         S::Settle(200);
         return picture;
     }},
    {"FrmMonitorMeter-small", [](S&) {
         // Dragged smaller than its frames: they are cut at its right edge, which the grip can
         // move as far as the screen holds them all; the frames below the screen's foot (the
         // scene lists six amplifiers down the first column) are scrolled to.
         ModMonitor::ShowMeterWindow();
         auto* window = dynamic_cast<FrmMonitorMeter*>(ModMonitor::MeterWindow.get());
         if (!window)
             throw GalleryError("the meter window did not open");
         S::Settle(100);
         DragGrip(*window, QSize(520, 420));
         S::Settle(200);
         const auto* area = window->findChild<QScrollArea*>();
         if (!area || area->horizontalScrollBar()->isVisible() || !area->verticalScrollBar()->isVisible())
             throw GalleryError("the area scrolls to other frames than those beyond the screen's foot");
         QImage picture = S::Picture(*window);
         window->close();
         S::Settle(100);
         return picture;
     }},
    {"FrmEditAutoswitch-all-sources", [](S& s) { return AutoswitchEditor(s, true); }},
    {"FrmEditAutoswitch-no-dante", [](S& s) { return AutoswitchEditor(s, false); }},
    {"UCShapeText-UCTextUpDown-states", [](S&) {
         // the fields on a panel of a window, as a channel strip holds them; the picture is the panel
         QWidget window;
         auto& panel = *new QWidget(&window);
         ControlLook::SetBackground(&panel, 0x141414);
         panel.resize(220, 64);
         window.resize(panel.size());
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
         window.show();
         S::Settle(20);
         return S::Picture(panel);
     }},
};

} // namespace

const std::vector<GalleryEntry>& StripEntries() { return Entries; }
