// The gallery's entries for the channel window's states on the eight-channel models (35 and 37,
// added and connected here as a user adds them), and the states every model shares: standby,
// off-line, lock covers, the dual-band limiter, the low-latency crossover and the pop-up menus.
#include "GalleryEntries.h"
#include "GalleryScene.h"

#include "control/app/FlagScope.h"
#include "control/app/MDIFrmMain.h"
#include "amp/DeviceStatusReply.h"
#include "control/app/ModLevelMeters.h"
#include "control/app/ModMainTick.h"
#include "control/device/ModRxTx.h"
#include "control/channel_window/BlockEditors.h"
#include "control/channel_window/FrmQTA8.h"
#include "control/device/FrmDevice.h"
#include "control/device/FrmSearch.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/device/UCAddressBoxes.h"
#include "control/params/ModFuncPages.h"
#include "control/plots/PeqCursors.h"
#include "control/strip/UCBlockOutput.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"
#include "platform/widgets/UCCombo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QScrollBar>
#include <QTest>

namespace {

using S = GalleryScene;
namespace CW = ChannelWindow;
using CW::Ctl;

S::Amp Model35, Model37;

FrmQTA8& Window()
{
    if (!FrmQTA8::Instance())
        throw GalleryError("the channel window is not open");
    return *FrmQTA8::Instance();
}

QWidget& Bound(Ctl control, int index = 0)
{
    QWidget* w = Window().Control(control, index);
    if (!w)
        throw GalleryError(std::string("the channel window has no ") + CW::Name(control));
    return *w;
}

UCButton& ButtonCaptioned(QWidget& root, const QString& caption)
{
    for (auto* b : root.findChildren<UCButton*>())
        if (b->CaptionText() == caption && b->isVisible())
            return *b;
    throw GalleryError("no button " + caption.toStdString());
}

// Lists the amplifiers at the addresses first..last with the search window, as a user finds
// models the add window does not offer.
void Search(S& s, const QString& first, const QString& last)
{
    s.InModal([&] { S::Click(S::Named(s.Main(), QStringLiteral("ImgSearchDev"))); }, [&](QWidget& modal) {
        auto& window = dynamic_cast<FrmSearch&>(modal);
        S::Type(*window.Range()->Box(7), last.section(QLatin1Char('.'), 3));
        const QStringList octets = first.split(QLatin1Char('.'));
        for (int i = 0; i < 4; ++i)
            S::Type(*window.Range()->Box(i), octets[i]);
        S::Click(S::Button(window, QStringLiteral("OK")));
        QElapsedTimer clock;
        clock.start();
        while (window.isVisible() && clock.elapsed() < 30000)
            S::Settle(20);
        return QImage();
    });
}

// Connects the listed amplifier from its device window, as a user does; then opens its
// channel window.
void ConnectAndEdit(S& s, const S::Amp& amp)
{
    if (S::SlotAt(amp.address) == 0)
        throw GalleryError("the search did not list " + amp.address.toStdString());
    const int16_t slot = S::SlotAt(amp.address);
    if (ModVar::DeviceConn[size_t(slot)].OnLine == 0)
        s.InModal([&] { S::Click(S::Named(s.DeviceWindow(amp.address), QStringLiteral("LabelStatus"))); },
                  [](QWidget& window) {
                      S::Click(S::Button(window, QStringLiteral("OK")));
                      return QImage();
                  });
    QElapsedTimer clock;
    clock.start();
    while (ModVar::DeviceConn[size_t(slot)].OnLine == 0 && clock.elapsed() < 20000)
        S::Settle(20);
    if (ModVar::DeviceConn[size_t(slot)].OnLine == 0)
        throw GalleryError(amp.address.toStdString() + " did not come on-line");
    S::Click(S::Named(s.DeviceWindow(amp.address), QStringLiteral("ImageEditDev")));
    S::Settle();
    if (ModDevice::EditorDevice != slot)
        throw GalleryError("the channel window does not show " + amp.address.toStdString());
}

// The window with a pop-up that open() opens over it.
QImage WithMenu(S& s, int page, const std::function<void()>& open)
{
    ChannelWindowPage(page);
    return s.WithPopup(Window(), open);
}

// Limiter, compressor, crossover and PEQ locked on the amplifier, no administrator logged in;
// hidden as well (function 11) when hide is set.
QImage Locked(bool hide)
{
    const FlagScope hold(ModDevice::DeviceBusy);
    const int16_t d = ModDevice::EditorDevice;
    auto& info = ModVar::InfoImages[size_t(d)];
    const uint8_t low = info[47], high = info[46];
    info[47] = uint8_t(low | 0x0F);   // functions 0 to 7
    if (hide)
        info[46] = uint8_t(high | 0x08);   // function 11
    ChannelWindowPage(13);
    ModFunc::ShowLockState(d);
    const QImage shot = ChannelWindowPage(13);
    info[47] = low;
    info[46] = high;
    ModFunc::ShowLockState(d);
    return shot;
}

// The GUI locked by the user password (information byte 54), no administrator logged in: the
// pages greyed under the tool bar, whose lock, login and panel buttons stay usable.
QImage GuiLocked()
{
    const FlagScope hold(ModDevice::DeviceBusy);
    const int16_t d = ModDevice::EditorDevice;
    uint8_t& lock = ModVar::InfoImages[size_t(d)][54];
    const uint8_t was = lock;
    lock = 1;
    ModFunc::ShowLockState(d);
    const QImage shot = ChannelWindowPage(16);
    lock = was;
    ModFunc::ShowLockState(d);
    return shot;
}

const std::vector<GalleryEntry> Entries = {
    // Model 35, outputs 1 and 2 bridged: the selector and the routing page show the bridge.
    {"FrmQTA8-8ch-35-routing", [](S& s) {
         Model35 = s.ServeMoreLan(35, "Main Hall 8ch", 0);
         Model35.amp->WriteMemory(192 + 1766, QByteArray(1, '\x01'));
         Model37 = s.ServeMoreLan(37, "Side Fill 37", 1);
         Model37.amp->WriteMemory(192 + 1766, QByteArray(1, '\x01'));
         Search(s, Model35.address, Model37.address);
         ConnectAndEdit(s, Model35);
         return ChannelWindowPage(17);
     }},
    {"FrmQTA8-8ch-35-level", [](S&) { return ChannelWindowPage(16); }},
    {"FrmQTA8-8ch-35-input", [](S&) { return ChannelWindowPage(7); }},
    {"FrmQTA8-8ch-35-output", [](S&) { return ChannelWindowPage(12); }},
    {"FrmQTA8-dual-band-limiter", [](S&) {
         const FlagScope hold(ModDevice::DeviceBusy);
         // Output 3: the dual band is for outputs 1 to 4.
         ChannelWindowPage(10);
         const Kept dualBand(ModDevice::FwDualBandLimiter[size_t(ModDevice::EditorDevice)], int16_t(-1));
         BlockEditors::LimiterModeClicked(1);
         const QImage shot = ChannelWindowPage(10);
         BlockEditors::LimiterModeClicked(0);
         return shot;
     }},
    {"FrmQTA8-low-latency", [](S&) {
         // The crossover computed by the program (MIR) with a band pass, in low latency.
         const FlagScope hold(ModDevice::DeviceBusy);
         ChannelWindowPage(13);
         BlockEditors::OutXoverModeMenuItemSelected(2);
         BlockEditors::XoverFrequencyEntered(0, QStringLiteral("80"));
         BlockEditors::LowLatencyClicked();
         const QImage shot = ChannelWindowPage(13);
         BlockEditors::LowLatencyClicked();
         BlockEditors::XoverFrequencyEntered(0, QStringLiteral("20"));
         BlockEditors::OutXoverModeMenuItemSelected(0);
         return shot;
     }},
    {"FrmQTA8-output-fir", [](S&) {
         // Output 6's crossover as a FIR: the FIR panel over the HP/LP rows ("Don't ask me again"
         // ticked in the warning, so no question stands over the pictures).
         const FlagScope hold(ModDevice::DeviceBusy);
         const Kept dontAsk(BlockEditors::XoverModeDontAsk, int16_t(1));
         ChannelWindowPage(13);
         BlockEditors::OutXoverModeMenuItemSelected(1);
         const QImage shot = ChannelWindowPage(13);
         BlockEditors::OutXoverModeMenuItemSelected(0);
         return shot;
     }},
    {"FrmQTA8-noise-generator-on", [](S&) {
         // The noise generator on: the inputs' source panel rests, its title dimmed.
         ChannelWindowPage(17);
         S::Click(Bound(Ctl::LabelNoiseGenEnable));
         S::Settle(100);
         const QImage shot = ChannelWindowPage(17);
         S::Click(Bound(Ctl::LabelNoiseGenEnable));
         S::Settle(100);
         return shot;
     }},
    {"FrmQTA8-gain-reduction", [](S&) {
         // Output 6 as the tick reports it: the compressor reducing by 6 dB, the limiter by 2.5.
         const FlagScope hold(ModDevice::DeviceBusy);
         const int16_t d = ModDevice::EditorDevice;
         ChannelWindowPage(13);
         auto& store = ModRxTx::StatusReplies[size_t(d)];
         const auto before = store;
         store[size_t(DeviceStatusReply::OutputCompressorState(5))] = uint8_t(128 + 60 - 12);
         store[size_t(DeviceStatusReply::OutputLimiterState(5))] = uint8_t(128 + 60 - 5);
         ModLevelMeters::PrintMeterOutput(d, 13);
         const QImage shot = ChannelWindowPage(13);
         store = before;
         ModLevelMeters::PrintMeterOutput(d, 13);
         return shot;
     }},
    {"FrmQTA8-lock-covers", [](S&) { return Locked(false); }},
    {"FrmQTA8-lock-covers-hidden", [](S&) { return Locked(true); }},
    {"FrmQTA8-gui-locked", [](S&) { return GuiLocked(); }},
    {"FrmQTA8-speaker-drive-menu", [](S& s) {
         return WithMenu(s, 17, [] {
             // A click on output 3's speaker-drive box (5070 twips in, 1275 wide).
             QWidget& out = Bound(Ctl::UCBlockOut, 2);
             QTest::mouseClick(&out, Qt::LeftButton, {}, QPoint(Twips::ToPixels(5070 + 1275 / 2), out.height() / 2));
         });
     }},
    // The output page's third band (its type labels follow the inputs' twelve).
    {"FrmQTA8-peq-type-menu", [](S& s) {
         return WithMenu(s, 12, [] { S::Click(Bound(Ctl::LblEQType, PeqCursors::FirstOutput + 2)); });
     }},
    {"FrmQTA8-fir-menu", [](S& s) {
         // The output's FIR menu, in its FIR panel.
         const FlagScope hold(ModDevice::DeviceBusy);
         const Kept dontAsk(BlockEditors::XoverModeDontAsk, int16_t(1));
         ChannelWindowPage(12);
         BlockEditors::OutXoverModeMenuItemSelected(1);
         const QImage shot = WithMenu(s, 12, [] { emit ButtonCaptioned(Window(), QStringLiteral("MENU")).Click(); });
         BlockEditors::OutXoverModeMenuItemSelected(0);
         return shot;
     }},
    {"FrmQTA8-hplp-menu", [](S& s) {
         return WithMenu(s, 12, [] { emit dynamic_cast<UCCombo&>(Bound(Ctl::UCComboHpLpS, 0)).Click(); });
     }},
    {"FrmQTA8-level-adjust", [](S&) {
         // The service frame the window keeps hidden, shown for its picture.
         ChannelWindowPage(16);
         CW::SetVisible(Ctl::FrameAdjust, 0, true);
         Bound(Ctl::FrameAdjust).raise();
         const QImage shot = S::Picture(Window());
         CW::SetVisible(Ctl::FrameAdjust, 0, false);
         return shot;
     }},
    {"FrmQTA8-standby", [](S&) {
         ChannelWindowPage(12);
         S::Click(Bound(Ctl::ImageStandBy));
         S::Settle(200);
         const QImage shot = S::Picture(Window());
         S::Click(Bound(Ctl::ImageStandBy));
         S::Settle(200);
         return shot;
     }},
    {"FrmQTA8-offline", [](S&) {
         const int16_t d = ModDevice::EditorDevice;
         const FlagScope hold(ModDevice::DeviceBusy);
         ModVar::DeviceConn[size_t(d)].OnLine = 0;
         ModDevice::DeviceBusy = 0;
         ModMainTick::TimerVuMeterTimer();
         ModDevice::DeviceBusy = -1;
         const QImage shot = ChannelWindowPage(12);
         ModVar::DeviceConn[size_t(d)].OnLine = -1;
         return shot;
     }},
    // Model 37: four outputs, the first pair bridged.
    {"FrmQTA8-8ch-37-routing", [](S& s) {
         ConnectAndEdit(s, Model37);
         return ChannelWindowPage(17);
     }},
    {"FrmQTA8-8ch-37-level", [](S&) { return ChannelWindowPage(16); }},
    // A main window 1,280 pixels wide, as the program opens it: unscrolled (the picture), the
    // channel window's left side is in view; scrolled to the end, its right side.
    {"MDIFrmMain-1280-channel-window", [](S& s) {
         const QSize size = s.Main().size();
         s.Main().resize(1280, 800);
         S::Settle(100);
         QWidget* sub = Window().parentWidget();
         if (sub->mapTo(&s.Main(), QPoint(0, 0)).x() < 0)
             throw GalleryError("the channel window's left side is cut off");
         // Scrolled to the end, the window's right side is in view.
         auto* area = s.Main().findChild<QMdiArea*>();
         if (!area)
             throw GalleryError("no client area");
         area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
         S::Settle(100);
         if (sub->mapTo(area->viewport(), QPoint(sub->width(), 0)).x() > area->viewport()->width())
             throw GalleryError("the channel window's right side is out of the scroll bar's reach");
         area->horizontalScrollBar()->setValue(0);
         S::Settle(100);
         const QImage shot = S::Picture(s.Main());
         s.Main().resize(size);
         S::Settle();
         return shot;
     }},
};

} // namespace

const std::vector<GalleryEntry>& ChannelWindowEntries() { return Entries; }
