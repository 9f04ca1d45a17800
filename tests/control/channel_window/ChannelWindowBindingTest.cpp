// The channel window over an emulated amplifier, as a user meets it: every name the logic
// writes into the store has a control that shows it, the output side has its polarity switch,
// the limiter stands in its mode's layout with the output unit, a two-channel side links only as
// a pair, and the caption reads the same after every change.
#include "control/app/ModMainTick.h"
#include "control/channel_window/BlockEditors.h"
#include "control/channel_window/ChannelEditor.h"
#include "control/channel_window/FrmQTA8.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncPages.h"
#include "control/params/ModFuncSpeaker.h"
#include "control/speakers/ModCalibrateSweep.h"
#include "control/strip/MeterLamps.h"
#include "control/strip/UCBtnPage.h"
#include "control/strip/UCMeterLabel.h"
#include "control/strip/UCLink.h"
#include "platform/widgets/UCButton.h"
#include "platform/widgets/UCCombo.h"
#include "platform/Dialogs.h"
#include "support/EmulatorHarness.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QPointer>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <tuple>

namespace CW = ChannelWindow;
using CW::Ctl;
using CW::Prop;

namespace {

constexpr int16_t Dev = 1;

class ChannelWindowBinding : public ::testing::Test {
public:
    // The window on the amplifier's page; prepare writes into the amplifier's memory first.
    void Open(uint8_t model, int16_t page, const std::function<void(Emulator::Amplifier&)>& prepare = {})
    {
        amp = harness.AddLan(Dev, model).amp;
        if (prepare)
            prepare(*amp);
        ModVar::ReadInfoBlock(Dev, 0);
        ModVar::ReadParamBlock(Dev, 0);
        ModDevice::EditorPage[Dev] = page;
        ModDevice::EditorDeviceToOpen = Dev;
        window = new FrmQTA8;
        window->resize(window->size());
        window->show();
        amp->Recorder().Clear();
    }
    void TearDown() override
    {
        if (window)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete window.data();
    }
    std::vector<QByteArray> Commands(int code)
    {
        std::vector<QByteArray> out;
        for (const QByteArray& f : amp->Frames())
            if (uint8_t(f[3]) == code)
                out.push_back(f.mid(4, 8));
        return out;
    }
    // The bound widget's left edge in window pixels.
    int LeftOf(Ctl c, int i) { return window->Control(c, i)->mapTo(window, QPoint(0, 0)).x(); }

    EmulatorHarness harness;
    std::shared_ptr<Emulator::Amplifier> amp;
    QPointer<FrmQTA8> window;
};

} // namespace

// Every key the block procedures, the page refreshes, the lock and standby procedures and the
// main tick write must reach a control of the window: a name written and shown nowhere is a
// state the user never sees. A new name the logic writes fails here until the window binds it
// (or it is listed below with the reason it needs no control).
TEST_F(ChannelWindowBinding, EveryNameTheLogicWritesHasAControl)
{
    Open(35, 0);
    for (int16_t page : {0, 8, 9, 16, 17, 3, 12})
        ChannelEditor::SetPageTab(Dev, page);
    ModMainTick::TimerVuMeterTimer();
    ModVar::DeviceConn[Dev].OnLine = 0;
    ModMainTick::TimerVuMeterTimer();
    ModVar::DeviceConn[Dev].OnLine = -1;
    ModFunc::ShowLockState(Dev);
    ModFunc::ShowParamPageLocks(Dev);
    ModFunc::ShowGainPageLocks(Dev);

    // Names the logic keeps for itself (read back by the procedures, never drawn).
    const std::set<Ctl> ownUse = {
        Ctl::FramePage,   // the page in front: the window shows it through its page frames
        Ctl::TextFocus,   // where the keyboard focus goes: no control of its own
        Ctl::LimSl,       // knob positions of the sliders the window draws itself
        Ctl::CmpSl, Ctl::GainSl, Ctl::NGSl, Ctl::SlNoiseLev,
        // Drawn by another control of the window.
        Ctl::SliderMix,   // a mix cell's level: its text field (TextMix)
        Ctl::Slider2,     // a PEQ band's gain: its knob (ImgEQGain)
        Ctl::Line2, Ctl::Line3, Ctl::LineRt, Ctl::LineChnOut,   // the routing lines (PicRout)
    };
    // Known gaps: written by the logic, drawn by no control of the window yet: the external pots'
    // lamps, the progress bar, and frames and captions whose contents
    // the pages lay out their own way (the noise generator's, the HF limiter's, the load check's). Each is a state the user does not see;
    // bind it and strike it here.
    const std::set<Ctl> notShownYet = {
        Ctl::ShapePot, Ctl::ProgressBar1, Ctl::FrameHLim, Ctl::FrameImpedence,
        Ctl::FrameNGen, Ctl::Label9,      Ctl::Label11, Ctl::Label13,
    };
    const std::set<std::pair<Ctl, int>> notShownYetItems = {
        {Ctl::FrameParam, 0}, {Ctl::FrameParam, 1}, {Ctl::FrameParam, 2}, {Ctl::FrameParam, 3}, {Ctl::FrameParam, 4},
        {Ctl::FrameParam, 5}, {Ctl::FrameParam, 6}, {Ctl::FrameParam, 7}, {Ctl::FrameParam, 9},
        {Ctl::FrameParam, 61}, {Ctl::LblBtn, 9},
    };
    std::set<std::string> unbound;
    for (const auto& [control, index, property] : CW::Keys()) {
        if (ownUse.count(control) || notShownYet.count(control) || notShownYetItems.count({control, index}) ||
            (control == Ctl::FrameParam && index >= 150 && index <= 165) || window->Control(control, index))
            continue;
        unbound.insert(std::string(CW::Name(control)) + "(" + std::to_string(index) + ")." + CW::Name(property));
    }
    std::string list;
    for (const std::string& k : unbound)
        list += k + "\n";
    EXPECT_TRUE(unbound.empty()) << "written by the logic, shown by no control:\n" << list;
}

// Outputs have polarity too: the output page's INV switch inverts the shown output.
TEST_F(ChannelWindowBinding, TheOutputPageHasItsPolaritySwitch)
{
    Open(35, 9);   // output 2
    UCButton* inv = nullptr;
    for (auto* b : window->Control(Ctl::FrameOut)->findChildren<UCButton*>())
        if (b->CaptionText() == QLatin1String("INV"))
            inv = b;
    ASSERT_NE(inv, nullptr);
    EXPECT_TRUE(inv->isVisible());
    const uint8_t before = ModVar::ParamImages[Dev][968];
    emit inv->Click();
    EXPECT_EQ(ModVar::ParamImages[Dev][968] ^ before, 0x02);
    const auto sent = Commands(5);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(uint8_t(sent[0][0]), 1);   // the output side
    EXPECT_EQ(uint8_t(sent[0][1]), 1);   // output 2
    EXPECT_EQ(inv->myStatus, (ModVar::ParamImages[Dev][968] >> 1) & 1);
}

// Full band: three columns threshold, attack, release, no split frequency; dual band: the other
// band's threshold in front, the split frequency under them. The thresholds carry the unit the
// Output Units menu chose, in the compressor as in the limiter.
TEST_F(ChannelWindowBinding, TheLimiterStandsInItsModesLayoutWithTheOutputUnit)
{
    ModDevice::OutputUnit = ModCommon::UnitVolt;
    Open(35, 8);
    ModDevice::FwDualBandLimiter[Dev] = -1;
    ModVar::ParamImages[Dev][1988] = 0;
    ChannelEditor::SetPageTab(Dev, 9);
    ChannelEditor::SetPageTab(Dev, 8);
    auto shown = [&](Ctl c, int i) { return window->Control(c, i)->isVisible(); };
    auto text = [&](Ctl c, int i) { return qobject_cast<QLabel*>(window->Control(c, i))->text().remove('\n'); };
    EXPECT_FALSE(shown(Ctl::FrameCmpPar, 16));
    EXPECT_FALSE(shown(Ctl::UCTextSplitFreq, 0));
    EXPECT_FALSE(shown(Ctl::LabelCmpPar, 20));
    EXPECT_LT(LeftOf(Ctl::SliderLim, 0), LeftOf(Ctl::SliderLim, 2));   // threshold, attack, release
    EXPECT_LT(LeftOf(Ctl::SliderLim, 2), LeftOf(Ctl::SliderLim, 1));
    EXPECT_EQ(text(Ctl::LabelCmpPar, 6), "Thr");
    EXPECT_EQ(text(Ctl::LabelCmpPar, 17), "[Vrms]");
    EXPECT_EQ(text(Ctl::LabelCmpPar, 16), "[Vrms]");   // the compressor's threshold
    EXPECT_EQ(window->Control(Ctl::FrameLim)->objectName(), "PEAK LIMITER");

    BlockEditors::LimiterModeClicked(1);
    EXPECT_TRUE(shown(Ctl::FrameCmpPar, 16));
    EXPECT_TRUE(shown(Ctl::UCTextSplitFreq, 0));
    EXPECT_TRUE(shown(Ctl::LabelCmpPar, 20));
    EXPECT_LT(LeftOf(Ctl::SliderLim, 3), LeftOf(Ctl::SliderLim, 0));
    EXPECT_LT(LeftOf(Ctl::SliderLim, 0), LeftOf(Ctl::SliderLim, 2));
    EXPECT_EQ(text(Ctl::LabelCmpPar, 6), "Thr H");
    EXPECT_EQ(text(Ctl::LabelCmpPar, 19), "Thr L");
    // The split frequency's caption stands beside its field, on its line.
    const QRect field = window->Control(Ctl::UCTextSplitFreq)->geometry();
    const QRect caption = window->Control(Ctl::LabelCmpPar, 20)->geometry();
    EXPECT_LE(std::abs(field.center().y() - caption.center().y()), 2);
    EXPECT_LT(caption.left(), field.left());

    BlockEditors::LimiterModeClicked(0);
    EXPECT_FALSE(shown(Ctl::FrameCmpPar, 16));
    EXPECT_FALSE(shown(Ctl::UCTextSplitFreq, 0));
}

// A two-channel side links only as a pair: no channel buttons, and a channel click (were one to
// come) puts nothing into the link group.
TEST_F(ChannelWindowBinding, ATwoChannelSideLinksOnlyAsAPair)
{
    Open(32, 17);
    for (Ctl side : {Ctl::UCLinkInp, Ctl::UCLinkOut}) {
        auto* link = dynamic_cast<UCLink*>(window->Control(side));
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->Count(), 2);
        EXPECT_FALSE(link->MonoShown());
        int clicks = 0;
        QObject::connect(link, &UCLink::ClickMn, link, [&] { ++clicks; });
        QTest::mouseClick(link, Qt::LeftButton, {}, link->MonoRect(0).center());
        EXPECT_EQ(clicks, 0);
    }
    const QByteArray links(reinterpret_cast<const char*>(&ModVar::ParamImages[Dev][1762]), 4);
    BlockEditors::LinkMonoClicked(1, 0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&ModVar::ParamImages[Dev][1762]), 4), links);
    EXPECT_TRUE(amp->Frames().empty());
    // The pair button links both outputs.
    auto* out = dynamic_cast<UCLink*>(window->Control(Ctl::UCLinkOut));
    QTest::mouseClick(out, Qt::LeftButton, {}, out->StereoRect(0).center());
    EXPECT_FALSE(amp->Frames().empty());
}

// The link strips of the eight-channel model stand side by side without covering each other.
TEST_F(ChannelWindowBinding, TheEightChannelLinkStripsDoNotOverlap)
{
    Open(35, 17);
    auto* in = dynamic_cast<UCLink*>(window->Control(Ctl::UCLinkInp));
    auto* out = dynamic_cast<UCLink*>(window->Control(Ctl::UCLinkOut));
    const QRect a(in->mapTo(window, QPoint(0, 0)), in->size());
    const QRect b(out->mapTo(window, QPoint(0, 0)), out->size());
    EXPECT_EQ(in->Count(), 8);
    EXPECT_FALSE(a.intersects(b));
    EXPECT_TRUE(window->rect().contains(b));
    // Input H is reachable: a click on it reaches the link procedure.
    int clicked = -1;
    QObject::connect(in, &UCLink::ClickMn, in, [&](int k) { clicked = k; });
    QTest::mouseClick(in, Qt::LeftButton, {}, in->MonoRect(7).center());
    EXPECT_EQ(clicked, 7);
}

// The caption reads "<name> - <link> - P<n>: <program>" after every change: the name set on the
// settings window's label page included.
TEST_F(ChannelWindowBinding, TheCaptionKeepsItsSeparatorsAfterARename)
{
    Open(33, 0);
    ChannelEditor::ShowCaption(Dev);
    const QString link = ModCommon::CaptionLinkText[Dev];
    ASSERT_TRUE(link.startsWith("IP:"));
    ModVar::DeviceConn[Dev].DeviceName = QStringLiteral("HALL-X");
    CW::ShowWindowCaption(Dev);
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("HALL-X - ") + link + QStringLiteral(" - P")))
        << window->windowTitle().toStdString();
}

// The standby switch is drawn as the device strips draw it; standby on puts the panel over the
// pages and takes the tool bar's buttons away, and its click reaches the amplifier.
TEST_F(ChannelWindowBinding, StandbyShowsItsPictureAndPanel)
{
    Open(33, 0);   // the emulated amplifier starts in standby
    auto* standby = qobject_cast<QLabel*>(window->Control(Ctl::ImageStandBy));
    QWidget* panel = window->Control(Ctl::FrameStandByON);
    ASSERT_NE(standby, nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(standby->pixmap().isNull());
    const auto expectStandby = [&](bool on) {
        EXPECT_EQ(standby->toolTip(), on ? QStringLiteral("Standby=ON") : QStringLiteral("Standby=OFF"));
        EXPECT_EQ(panel->isVisible(), on);
        EXPECT_EQ(window->Control(Ctl::ImageBtn, 0)->isVisible(), !on);
        EXPECT_EQ(window->PageButtons()->isVisible(), !on);
    };
    expectStandby(true);
    QTest::mouseClick(standby, Qt::LeftButton);
    EXPECT_FALSE(Commands(1).empty());
    expectStandby(false);
    QTest::mouseClick(standby, Qt::LeftButton);
    expectStandby(true);
}

// The level page's lamps as the user sees them: the speaker drive of each output lit in its row
// (orange on the bridgeable models), the bridge lamps of a bridged pair green.
TEST_F(ChannelWindowBinding, SpeakerDriveAndBridgeLampsLight)
{
    const auto centre = [this](Ctl c, int i) {
        QWidget* lamp = window->Control(c, i);
        return lamp ? lamp->grab().toImage().pixelColor(lamp->width() / 2, lamp->height() / 2).name().toStdString() : std::string();
    };
    const std::string orange = "#ff8000", green = "#00ff00", dark = "#404040";
    Open(35, 16, [](Emulator::Amplifier& a) {
        a.WriteMemory(192 + 1766, QByteArray(1, '\x01'));   // outputs 1 and 2 bridged
        a.WriteMemory(192 + 1768, QByteArray(1, '\x03'));   // output 3 at 4 ohm
    });
    EXPECT_EQ(centre(Ctl::ShapeSpeakerDrive8Ohm, 0), orange);
    EXPECT_EQ(centre(Ctl::ShapeSpeakerDrive8Ohm, 1), orange);   // the pair shows as one
    EXPECT_EQ(centre(Ctl::ShapeSpeakerDrive4Ohm, 0), dark);
    EXPECT_EQ(centre(Ctl::ShapeSpeakerDrive4Ohm, 2), orange);
    EXPECT_EQ(centre(Ctl::ShapeSpeakerDrive8Ohm, 2), dark);
    for (int o : {0, 1})
        EXPECT_EQ(centre(Ctl::ShapeBridge, o), green) << o;
    for (int o : {2, 3})
        EXPECT_EQ(centre(Ctl::ShapeBridge, o), dark) << o;

    // A change of drive lights the new row at once.
    ModFunc::SetSpeakerDrive(Dev, 3, 1);   // a 100 V line, shown as 8 ohm while not bridged
    ModFunc::ShowSpeakerDrive(Dev, 3);
    EXPECT_EQ(centre(Ctl::ShapeSpeakerDrive8Ohm, 3), orange);
    EXPECT_EQ(centre(Ctl::ShapeSpeakerDrive100, 3), dark);
}

// The tool bar's captions read as one row: every caption whole, in its button, at one size (a
// caption too wide for its narrow button is set narrower, not smaller).
TEST_F(ChannelWindowBinding, ToolBarCaptionsAreWholeAndOfOneSize)
{
    Open(35, 12);
    std::set<int> sizes;
    std::vector<QLabel*> captions;
    for (int index : {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 15, 16, 17, 18})
        captions.push_back(qobject_cast<QLabel*>(window->Control(Ctl::LblBtn, index)));
    captions.push_back(qobject_cast<QLabel*>(window->Control(Ctl::LblButtonIdentify, 0)));
    for (QLabel* caption : captions) {
        ASSERT_NE(caption, nullptr);
        const QString text = caption->text();
        EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
        const QFontMetrics metrics(caption->font());
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            EXPECT_LE(metrics.horizontalAdvance(word), caption->contentsRect().width()) << word.toStdString();
        EXPECT_LE(metrics.boundingRect(caption->contentsRect(), Qt::TextWordWrap, text).height(),
                  caption->contentsRect().height())
            << text.toStdString();
        sizes.insert(caption->font().pixelSize());
    }
    EXPECT_EQ(sizes.size(), 1u) << "caption sizes: " << testing::PrintToString(sizes);
}

// A bridged pair is driven as one output: on the level page the second output of the pair has no
// fader, value or mute of its own (both bridgeable models), and gets them back with the bridge off.
TEST_F(ChannelWindowBinding, ABridgedPairsSecondOutputHasNoFaderOnTheLevelPage)
{
    for (uint8_t model : {35, 37}) {
        SCOPED_TRACE(model);
        Open(model, 16, [](Emulator::Amplifier& a) { a.WriteMemory(192 + 1766, QByteArray(1, '\x01')); });
        const auto shown = [this](Ctl c, int ch) {
            QWidget* w = window->Control(c, ch);
            return w && w->isVisibleTo(window);
        };
        for (Ctl c : {Ctl::Slider1, Ctl::GainText, Ctl::ImgMuteG}) {
            EXPECT_TRUE(shown(c, 8)) << CW::Name(c) << " of output 1";
            EXPECT_FALSE(shown(c, 9)) << CW::Name(c) << " of output 2";
            EXPECT_TRUE(shown(c, 10)) << CW::Name(c) << " of output 3";
        }
        ModVar::ParamImages[Dev][1766] = 0;
        ModFunc::ShowBridgeMode(Dev);
        for (Ctl c : {Ctl::Slider1, Ctl::GainText, Ctl::ImgMuteG})
            EXPECT_TRUE(shown(c, 9)) << CW::Name(c) << " of output 2, bridge off";
        TearDown();
    }
}

// An amplifier that goes off-line shows no gain reduction: every bar of the output page hidden
// with the caption 0, also output 5's compressor, whose place in the off-line table the loudness
// readings of input A share.
TEST_F(ChannelWindowBinding, AnOffLineAmplifierShowsNoGainReduction)
{
    harness.SetTimeoutScale(0.01);
    Dialogs::Scripted boxes;
    Open(35, 12);
    amp->SetStatus(4 + 56 + 4, 40);   // output 5's compressor at -10 dB
    amp->SetStatus(4 + 64 + 4, 50);   // its limiter at -5 dB
    ModMainTick::TimerVuMeterTimer();
    QWidget* compressor = window->Control(Ctl::LabelCmpMeter, 1);
    QWidget* limiter = window->Control(Ctl::LabelCmpMeter, 2);
    ASSERT_TRUE(compressor && limiter);
    EXPECT_TRUE(compressor->isVisible());
    EXPECT_TRUE(limiter->isVisible());

    amp->SetFaults(Emulator::Faults{.dropLink = true});
    for (int k = 0; k < 3 && ModVar::DeviceConn[Dev].OnLine != 0; ++k)
        ModMainTick::TimerVuMeterTimer();
    ASSERT_EQ(ModVar::DeviceConn[Dev].OnLine, 0);
    ModMainTick::TimerVuMeterTimer();
    for (int i = 1; i <= 2; ++i) {
        EXPECT_FALSE(window->Control(Ctl::LabelCmpMeter, i)->isVisible()) << i;
        EXPECT_EQ(qobject_cast<QLabel*>(window->Control(Ctl::LabelActivity, i))->text(), QStringLiteral("0")) << i;
    }
}

// While the calibration measures, the amplifier's meters show it idle, not its last poll.
TEST_F(ChannelWindowBinding, TheCalibrationsIdleMetersShowNoSignal)
{
    Open(33, 16);
    amp->SetStatus(4 + 0, 63);   // input A at +15 dB
    ModMainTick::TimerVuMeterTimer();
    auto* meter = dynamic_cast<UCMeterLabel*>(window->Control(Ctl::UCMeterLevel, 0));
    ASSERT_NE(meter, nullptr);
    EXPECT_NE(meter->LampColour(UCMeterLabel::FirstLevelLamp), MeterLamps::Off);
    ModCalibrate::ShowIdleMeters(Dev);
    EXPECT_EQ(meter->LampColour(UCMeterLabel::FirstLevelLamp), MeterLamps::Off);
}

// A locked block is out of reach and looks it: its push buttons (the HF limiter strip's too) grey
// their captions on the body colours of their status, the band switches and gain knobs of the PEQ
// and the crossover's drop-down fields sink to a dim look with their block; all come back with it.
TEST_F(ChannelWindowBinding, LockedBlocksLookOutOfReach)
{
    Open(35, 12);
    auto* hf = window->Control(Ctl::UCHLim);
    ASSERT_NE(hf, nullptr);
    const auto arrow = [](QWidget* w) {
        auto* field = qobject_cast<ComboFieldBase*>(w);
        return field ? field->ArrowRect().center().toPoint() : QPoint();
    };
    // Widgets and the point of each where its state's colour shows (a knob's mark, a switch's
    // body, a drop-down's arrow); no point: the brightest pixel (a drop-down's caption).
    const std::vector<std::pair<QWidget*, std::optional<QPoint>>> probes = {
        {window->Control(Ctl::ShapeEQSByps, 12), QPoint(3, 7)},
        {window->Control(Ctl::ImgEQGain, 12), QPoint(6, -1)},
        {window->Control(Ctl::UCComboXoverMode, 0), arrow(window->Control(Ctl::UCComboXoverMode, 0))},
        {window->Control(Ctl::UCComboXoverMode, 0), std::nullopt},
        {window->Control(Ctl::UCComboHpLpS, 0), arrow(window->Control(Ctl::UCComboHpLpS, 0))},
        {window->Control(Ctl::UCComboHpLpS, 1), std::nullopt},
    };
    // The push buttons keep the body colours of their status and grey only their captions.
    const std::vector<QWidget*> buttons = {window->Control(Ctl::UCBtnCmpEn, 1), window->Control(Ctl::UCBtnLimEn, 0),
                                           window->Control(Ctl::UCBtnLimMode, 0), hf->findChild<UCButton*>()};
    const auto lightness = [&] {
        std::vector<int> out;
        for (const auto& [w, at] : probes) {
            const QImage picture = w->grab().toImage();
            int seen = 0;
            if (at)
                seen = picture.pixelColor(at->x(), at->y() < 0 ? picture.height() / 2 : at->y()).lightness();
            else
                for (int y = 0; y < picture.height(); ++y)
                    for (int x = 0; x < picture.width(); ++x)
                        seen = std::max(seen, picture.pixelColor(x, y).lightness());
            out.push_back(seen);
        }
        return out;
    };
    // A button's body edge, and its caption's colour: the darkest pixel inside the rim.
    const auto bodies = [&] {
        std::vector<std::pair<QRgb, QRgb>> out;
        for (QWidget* b : buttons) {
            const QImage picture = b->grab().toImage();
            QColor darkest = Qt::white;
            for (int y = 4; y < picture.height() - 4; ++y)
                for (int x = 6; x < picture.width() - 6; ++x)
                    if (picture.pixelColor(x, y).lightness() < darkest.lightness())
                        darkest = picture.pixelColor(x, y);
            out.push_back({picture.pixel(4, 8), darkest.rgb()});
        }
        return out;
    };
    for (const auto& [w, at] : probes)
        ASSERT_NE(w, nullptr);
    for (QWidget* b : buttons)
        ASSERT_NE(b, nullptr);
    const std::vector<int> free = lightness();
    const auto freeButtons = bodies();

    ModVar::InfoImages[Dev][47] |= 0x0F;   // output limiter, compressor, crossover and PEQ locked
    ModFunc::ShowLockState(Dev);
    const std::vector<int> locked = lightness();
    for (size_t k = 0; k < probes.size(); ++k)
        EXPECT_LT(locked[k], free[k] - 25) << k;
    const auto lockedButtons = bodies();
    for (size_t k = 0; k < buttons.size(); ++k) {
        EXPECT_EQ(lockedButtons[k].first, freeButtons[k].first) << "button " << k << ": the body keeps its colours";
        EXPECT_EQ(freeButtons[k].second, QColor(Qt::black).rgb()) << k;
        EXPECT_EQ(lockedButtons[k].second, QColor(0x40, 0x40, 0x40).rgb()) << "button " << k << ": the caption greys";
    }
    EXPECT_FALSE(hf->isEnabled());

    ModVar::InfoImages[Dev][47] &= uint8_t(~0x0F);
    ModFunc::ShowLockState(Dev);
    EXPECT_EQ(lightness(), free);
    EXPECT_EQ(bodies(), freeButtons);
}

// In a main window narrower than the channel window, the window's left side stays in view
// (the rest is reached with the scroll bars), unless the user has scrolled.
TEST_F(ChannelWindowBinding, TheWindowsLeftSideStaysInViewInANarrowArea)
{
    QMdiArea area;
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area.resize(1200, 700);
    area.show();
    amp = harness.AddLan(Dev, 33).amp;
    ModVar::ReadInfoBlock(Dev, 0);
    ModVar::ReadParamBlock(Dev, 0);
    ModDevice::EditorDeviceToOpen = Dev;
    window = new FrmQTA8;
    QMdiSubWindow* sub = area.addSubWindow(window);
    sub->show();
    QCoreApplication::processEvents();
    sub->move(-65, 0);
    area.resize(1180, 700);   // the main window narrowed
    QTest::qWait(20);
    EXPECT_GE(sub->x(), 0);
    EXPECT_GT(area.horizontalScrollBar()->maximum(), 0);   // the right side through the scroll bar
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
