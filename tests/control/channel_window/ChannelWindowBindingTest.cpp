// The channel window over an emulated amplifier, as a user meets it: every name the logic
// writes into the store has a control that shows it, the output side has its polarity switch,
// the limiter stands in its mode's layout with the output unit, a two-channel side links only as
// a pair, and the caption reads the same after every change.
#include "control/app/ModMainTick.h"
#include "control/channel_window/BlockEditors.h"
#include "control/channel_window/ChannelEditor.h"
#include "control/channel_window/FirEditors.h"
#include "control/channel_window/FrmQTA8.h"
#include "control/channel_window/RoutingEditors.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncPages.h"
#include "amp/ParamFields.h"
#include "amp/ModCountry.h"
#include "control/params/ParamLists.h"
#include "control/params/ParamDeps.h"
#include "control/params/ModFuncSpeaker.h"
#include "control/speakers/ModCalibrateSweep.h"
#include "control/strip/MeterLamps.h"
#include "control/strip/UCBtnPage.h"
#include "control/strip/UCMeterLabel.h"
#include "control/strip/UCLink.h"
#include "platform/widgets/UCButton.h"
#include "platform/widgets/UCCombo.h"
#include "platform/Dialogs.h"
#include "control/app/MDIFrmMain.h"
#include "control/settings/FrmSettings.h"
#include "control/settings/ModSettings.h"
#include "control/settings/SettingsEditor.h"
#include "control/settings/UCOptionItem.h"
#include "support/ControlProgram.h"
#include "support/EmulatorHarness.h"
#include "support/ModalWindow.h"
#include "tools/emulator/ChangeReports.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTimer>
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
    // Clicks a page's button on the page selector; false when the selector shows none for it.
    bool ClickPage(int16_t page)
    {
        UCBtnPage& selector = *window->PageButtons();
        if (!selector.isVisible())
            return false;
        for (int y = 0; y < selector.height(); ++y)
            for (int x = 0; x < selector.width(); ++x)
                if (selector.PageAt(QPointF(x, y)) == page) {
                    QTest::mouseClick(&selector, Qt::LeftButton, {}, QPoint(x, y));
                    return ModDevice::EditorPage[Dev] == page;
                }
        return false;
    }
    // The bound widget's left edge in window pixels.
    int LeftOf(Ctl c, int i) { return window->Control(c, i)->mapTo(window, QPoint(0, 0)).x(); }

    EmulatorHarness harness;
    std::shared_ptr<Emulator::Amplifier> amp;
    QPointer<FrmQTA8> window;
};

} // namespace

// What the logic writes into the store and no widget shows, each with the reason it needs none.
// Everything else it writes, and everything it reads, must be a control of the window or a value
// something keeps.
struct Unshown {
    Ctl control;
    int first, last;   // indexes
    const char* reason;
};
constexpr Unshown UnshownKeys[] = {
    {Ctl::FramePage, 0, 0, "the page in front: the window shows it by its page frames"},
    {Ctl::TextFocus, 0, 17, "where a page puts the keyboard focus: no control of its own"},
    {Ctl::LimSl, 0, 3, "the limiter's knob pictures: its sliders show the positions"},
    {Ctl::CmpSl, 0, 11, "the compressors' knob pictures: their sliders"},
    {Ctl::GainSl, 0, 18, "the gain knob pictures: the gain sliders"},
    {Ctl::NGSl, 0, 2, "the gate's knob pictures: its sliders"},
    {Ctl::SlNoiseLev, 0, 0, "the noise level's knob picture: its slider"},
    {Ctl::SliderMix, 0, 63, "a mix cell's level: its text field (TextMix)"},
    {Ctl::Slider2, 0, 19, "a PEQ band's gain: its knob (ImgEQGain)"},
    {Ctl::FrameParam, 150, 165, "the level page's column panels: the columns (FrameGain) they stand in"},
    {Ctl::FrameParam, 0, 7, "the external pots' panels: always hidden"},
    {Ctl::ShapePot, 0, 7, "the external pots' lamps: in their panels, always hidden"},
    {Ctl::FrameHLim, 0, 0, "the HF limiter's service frame: always hidden"},
    {Ctl::FrameImpedence, 0, 0, "the impedance frame: always hidden"},
    {Ctl::ProgressBar1, 0, 0, "the progress bar: always hidden"},
    {Ctl::FrameNGen, 0, 0, "the noise generator's inner panel: its controls stand in its frame (FrameParam 14) as laid out"},
    {Ctl::Label13, 39, 39, "the limiter mode's caption: the FULL BAND / DUAL BAND switches name it and come and go with it"},
    {Ctl::Label11, 13, 13, "the auto switch's caption: \"AUTO SWITCH\" (Label7 0) beside its lamps, shown and hidden with it"},
    {Ctl::LblBtn, 30, 30, "an output's FIR name: the FIR panel's Name row (LabelInfoFir 0), in the one mode that runs it"},
};

bool Exempt(Ctl control, int index)
{
    return std::any_of(std::begin(UnshownKeys), std::end(UnshownKeys),
                       [&](const Unshown& u) { return u.control == control && index >= u.first && index <= u.last; });
}

std::string KeyName(Ctl control, int index, const char* property)
{
    return std::string(CW::Name(control)) + "(" + std::to_string(index) + ")." + property;
}

// The keys the logic wrote (properties and method calls) that no control of the window shows,
// outside the list above, and the properties it read that nothing keeps: no control of the
// window, and no value written by the logic or by a control's own event (listed or not).
std::set<std::string> UnboundKeys(const FrmQTA8& window)
{
    std::set<std::string> out;
    for (const auto& [control, index, property] : CW::Keys())
        if (!window.Control(control, index) && !Exempt(control, index))
            out.insert("written, shown by no control: " + KeyName(control, index, CW::Name(property)));
    for (const CW::Call& call : CW::Calls())
        if (!window.Control(call.control, call.index) && !Exempt(call.control, call.index))
            out.insert("called, shown by no control: " + KeyName(call.control, call.index, CW::Name(call.method)));
    for (const auto& [control, index, property] : CW::Reads())
        if (!CW::Has(control, index, property) && !window.Control(control, index))
            out.insert("read, kept by nothing: " + KeyName(control, index, CW::Name(property)));
    return out;
}

// Every key the block procedures, the page refreshes, the lock and standby procedures and the
// main tick write must reach a control of the window, by control and index: a key written and
// shown nowhere is a state the user never sees. Walked on every model family as a user walks
// it: every page, the three crossover modes, the dual band, a bridged pair, the noise
// generator, the locks, standby and off-line.
TEST_F(ChannelWindowBinding, EveryNameTheLogicWritesHasAControl)
{
    std::set<std::string> unbound;
    for (uint8_t model : {35, 33, 32, 40, 37}) {
        SCOPED_TRACE(int(model));
        const bool bridgeable = model == 35 || model == 37;
        Open(model, 0, [bridgeable](Emulator::Amplifier& a) {
            if (bridgeable)
                a.WriteMemory(192 + 1766, QByteArray(1, '\x01'));   // outputs 1 and 2 bridged
        });
        CW::ClearCalls();
        Emulator::ChangeReports::ReportOnce(*amp);
        // Out of standby from the tool bar's switch, where the amplifier starts in it.
        auto* standby = window->Control(Ctl::ImageStandBy);
        if (window->Control(Ctl::FrameStandByON)->isVisible())
            QTest::mouseClick(standby, Qt::LeftButton);
        const int16_t inputs = ModDevice::InputCount(Dev), outputs = ModDevice::OutputCount(Dev);
        // Every page from its button on the selector (the program's own page change where the
        // selector shows no button for it: a lock, standby).
        auto walk = [&] {
            std::vector<int16_t> pages;
            for (int16_t page = 0; page < inputs; ++page)
                pages.push_back(page);
            for (int16_t page = 8; page < 8 + outputs; ++page)
                pages.push_back(page);
            pages.insert(pages.end(), {16, 17});
            for (int16_t page : pages)
                if (!ClickPage(page))
                    ChannelEditor::SetPageTab(Dev, page);
        };
        walk();
        // The crossover's three modes on output 1, each shown again by a page change, with the
        // FIR switched on and off in FIR mode.
        BlockEditors::XoverModeDontAsk = 1;
        for (int mode : {1, 2, 0}) {
            ChannelEditor::SetPageTab(Dev, 8);
            BlockEditors::OutXoverModeMenuItemSelected(mode);
            if (mode == 1) {
                FirEditors::FirEnableClicked(1);
                FirEditors::FirEnableClicked(1);
            }
            ChannelEditor::SetPageTab(Dev, 9);
            ChannelEditor::SetPageTab(Dev, 8);
        }
        // Output 1's FIR name and output 2's crossover mode changed on the amplifier itself,
        // re-read while each output's page is shown.
        ChannelEditor::SetPageTab(Dev, 8);
        BlockEditors::OutXoverModeMenuItemSelected(1);
        Emulator::ChangeReports::ChangeOnPanel(*amp, ModVar::ParamFieldAddress(ParamField::OutputFirName, 0),
                                               QByteArray("PANEL FIR       "), Emulator::ChangeReports::Blocks, 0, 0x01);
        for (int k = 0; k < 3; ++k)
            ModMainTick::TimerVuMeterTimer();
        ChannelEditor::SetPageTab(Dev, 9);
        Emulator::ChangeReports::ChangeOnPanel(*amp, ModVar::ParamFieldAddress(ParamField::OutputXoverMode, 1),
                                               QByteArray(1, '\x01'), Emulator::ChangeReports::Blocks);
        for (int k = 0; k < 3; ++k)
            ModMainTick::TimerVuMeterTimer();
        // The settings window's amplifier gain write over an input page and an output page (the
        // handlers its clicks run).
        for (int16_t page : {int16_t(0), int16_t(8)}) {
            ChannelEditor::SetPageTab(Dev, page);
            SettingsEditor& settings = ModSettings::Editor;
            settings.FormLoad(Dev);
            settings.SelectPage(SettingsPage::AmpGain);
            settings.LabelAmpGain_Click(int16_t(1 - (ModVar::ParamImages[Dev][PF::AmpGain] & 1)));
            settings.Timer1_Timer();
            settings.UCBtnApply_Click();
            settings.Close();
        }
        // The dual-band limiter where the firmware has it.
        ModDevice::FwDualBandLimiter[Dev] = -1;
        BlockEditors::LimiterModeClicked(1);
        BlockEditors::LimiterModeClicked(0);
        // The noise generator on and off.
        ChannelEditor::SetPageTab(Dev, 17);
        RoutingEditors::NoiseEnableClicked();
        RoutingEditors::NoiseEnableClicked();
        // Every function locked, the outputs hidden, then the GUI lock.
        auto& info = ModVar::InfoImages[Dev];
        const uint8_t high = info[46], low = info[47];
        info[46] = 0xFF;
        info[47] = 0xFF;
        ModFunc::ShowLockState(Dev);
        ModFunc::ShowParamPageLocks(Dev);
        ModFunc::ShowGainPageLocks(Dev);
        walk();
        info[46] = high;
        info[47] = low;
        info[54] = 1;
        ModFunc::ShowLockState(Dev);
        info[54] = 0;
        ModFunc::ShowLockState(Dev);
        // Standby on and off, from the tool bar's switch.
        QTest::mouseClick(standby, Qt::LeftButton);
        QTest::mouseClick(standby, Qt::LeftButton);
        // The main tick on-line and off-line.
        ModMainTick::TimerVuMeterTimer();
        ModVar::DeviceConn[Dev].OnLine = 0;
        ModMainTick::TimerVuMeterTimer();
        ModVar::DeviceConn[Dev].OnLine = -1;
        walk();
        for (const std::string& key : UnboundKeys(*window))
            unbound.insert(key + " (model " + std::to_string(model) + ")");
        TearDown();
        CW::Reset();
    }
    std::string list;
    for (const std::string& k : unbound)
        list += k + "\n";
    EXPECT_TRUE(unbound.empty()) << list;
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

namespace {

// A user's click at the middle of a control: on what stands there (a painted control takes its
// clicks through an overlay child).
void ClickMiddle(QWidget* w)
{
    QWidget* target = w->childAt(w->rect().center());
    QTest::mouseClick(target ? target : w, Qt::LeftButton, {}, target ? target->rect().center() : w->rect().center());
}

// Clicks a control that pops a menu up, and chooses the menu's item index there.
void ChooseFromMenu(QWidget* opener, int index)
{
    QTimer::singleShot(0, [index] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (a->data().toInt() == index)
                menu->setActiveAction(a);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    ClickMiddle(opener);
}

// The topmost shown widget at a point of root (its coordinates), masks counted.
QWidget* TopAt(QWidget* root, QPoint at)
{
    const QObjectList& kids = root->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* w = qobject_cast<QWidget*>(*it);
        if (!w || w->isWindow() || !w->isVisible())
            continue;
        const QPoint local = w->mapFromParent(at);
        if (w->rect().contains(local) && (w->mask().isEmpty() || w->mask().contains(local)))
            return TopAt(w, local);
    }
    return root;
}

// What a user sees at a control's middle: the topmost widget of the window there.
QWidget* SeenAt(QWidget* window, QWidget* control)
{
    return TopAt(window, control->mapTo(window, control->rect().center()));
}

bool Within(const QWidget* w, const QWidget* ancestor)
{
    for (; w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

} // namespace

// The crossover block shows its mode's controls: the HP/LP rows in IIR, with the low-latency
// switch and the latency in MIR, and in FIR the output FIR panel in front of them, with the
// output's FIR switch, menu, editor and its values, each output's own. Chosen from the mode
// box as a user does and on the amplifier itself, across two outputs and a reopened window.
TEST_F(ChannelWindowBinding, TheCrossoverShowsTheOutputFirPanelInFirModeOnly)
{
    Open(35, 8);
    if (window->Control(Ctl::FrameStandByON)->isVisible())
        QTest::mouseClick(window->Control(Ctl::ImageStandBy), Qt::LeftButton);   // out of standby
    ASSERT_FALSE(window->Control(Ctl::FrameStandByON)->isVisible());
    QWidget* panel = window->Control(Ctl::FrameParam, 61);
    ASSERT_NE(panel, nullptr);
    QWidget* mode = window->Control(Ctl::UCComboXoverMode);
    QWidget* hp = window->Control(Ctl::UCTextHpLpF, 0);
    auto text = [&](Ctl c, int i) { return qobject_cast<QLabel*>(window->Control(c, i))->text(); };
    auto firSwitch = [&] { return static_cast<UCButton*>(window->Control(Ctl::UCBtnFirEn, 1)); };
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(firSwitch()->isVisible());
    EXPECT_FALSE(window->Control(Ctl::UCBtnLatency)->isVisible());
    EXPECT_EQ(SeenAt(window, hp), hp);

    ChooseFromMenu(mode, 1);   // FIR
    ASSERT_EQ(ModVar::ParamImages[Dev][PF::XoverMode], 1);
    EXPECT_EQ(Commands(38).front().left(2), QByteArray("\x00\x01", 2));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(Within(SeenAt(window, hp), panel)) << "the HP/LP rows stand behind the panel";
    EXPECT_FALSE(hp->isEnabled()) << "no key reaches a field the panel hides";
    EXPECT_FALSE(window->Control(Ctl::UCTextHpLpF, 1)->isEnabled());
    EXPECT_TRUE(Within(SeenAt(window, window->Control(Ctl::UCBtnLatency)), panel));
    EXPECT_TRUE(Within(SeenAt(window, mode), mode)) << "the mode box stays in reach";
    EXPECT_EQ(text(Ctl::LabelInfoFir, 0), ModVar::FirNameOfChannel(Dev, 8));
    EXPECT_EQ(text(Ctl::LabelInfoFir, 1), ParamLists::FirTypeName(ModVar::ParamImages[Dev][PF::FirType]));
    const int latency = ModVar::ParamImages[Dev][PF::LatencyHigh] * 256 + ModVar::ParamImages[Dev][PF::LatencyLow];
    EXPECT_EQ(text(Ctl::LabelInfoFir, 7), ModCountry::FormatNumber(ModCommon::RoundDecimals(latency * 0.0208, 2), 2));

    // The panel's FIR switch switches output 1's FIR and shows what it switched to.
    const auto firOff = [&](int o) { return (ModVar::ParamImages[Dev][PF::OutputFirOff] >> o) & 1; };
    const int before = firOff(0);
    amp->Recorder().Clear();
    ClickMiddle(firSwitch());
    ASSERT_EQ(Commands(33).size(), 1u);
    EXPECT_EQ(Commands(33)[0].left(3), QByteArray("\x01\x00", 2) + char(1 - before));
    EXPECT_EQ(firOff(0), 1 - before);
    EXPECT_EQ(firSwitch()->myStatus, before);   // 1 (ON) when the off bit is clear
    EXPECT_EQ(firSwitch()->CaptionText(), before ? QStringLiteral("ON") : QStringLiteral("OFF"));

    // Output 2 in IIR: no panel and no FIR switch; back on output 1, its own.
    ChannelEditor::SetPageTab(Dev, 9);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(firSwitch()->isVisibleTo(window));
    EXPECT_EQ(SeenAt(window, hp), hp);
    EXPECT_TRUE(hp->isEnabled());
    // Output 2 switched to FIR on the amplifier itself while its page is shown: its own panel.
    Emulator::ChangeReports::ReportOnce(*amp);
    Emulator::ChangeReports::ChangeOnPanel(*amp, ModVar::ParamFieldAddress(ParamField::OutputXoverMode, 1),
                                           QByteArray(1, '\x01'), Emulator::ChangeReports::Blocks);
    for (int k = 0; k < 3 && ModVar::ParamImages[Dev][PF::XoverMode + 1] != 1; ++k)
        ModMainTick::TimerVuMeterTimer();
    ASSERT_EQ(ModVar::ParamImages[Dev][PF::XoverMode + 1], 1);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(text(Ctl::LabelInfoFir, 0), ModVar::FirNameOfChannel(Dev, 9));
    EXPECT_EQ(firSwitch()->myStatus, 1 - firOff(1));
    ChannelEditor::SetPageTab(Dev, 8);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(firSwitch()->myStatus, 1 - firOff(0));

    // The window opened again on output 1 in FIR: the panel over the rows and the switch.
    TearDown();
    ModDevice::EditorDeviceToOpen = Dev;
    window = new FrmQTA8;
    window->show();
    panel = window->Control(Ctl::FrameParam, 61);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(Within(SeenAt(window, window->Control(Ctl::UCTextHpLpF, 0)), panel));
    EXPECT_TRUE(Within(SeenAt(window, window->Control(Ctl::UCBtnLatency)), panel));

    // MIR: the rows, the low-latency switch and the latency; no panel.
    BlockEditors::XoverModeDontAsk = 1;   // the warning's "Don't ask me again"
    ChooseFromMenu(window->Control(Ctl::UCComboXoverMode), 2);
    ASSERT_EQ(ModVar::ParamImages[Dev][PF::XoverMode], 2);
    EXPECT_FALSE(panel->isVisible());
    QWidget* lowLatency = window->Control(Ctl::UCBtnLatency);
    EXPECT_TRUE(lowLatency->isVisible());
    EXPECT_EQ(static_cast<UCButton*>(lowLatency)->CaptionText(), QStringLiteral("Low Latency"));
    EXPECT_TRUE(window->Control(Ctl::LabelLatency)->isVisible());
    EXPECT_TRUE(text(Ctl::LabelLatency, 0).startsWith(QStringLiteral("Latency = ")));
    EXPECT_EQ(SeenAt(window, window->Control(Ctl::UCTextHpLpF, 0)), window->Control(Ctl::UCTextHpLpF, 0));
}

// Each input page names the FIR its input holds, under the input's FIR switches.
TEST_F(ChannelWindowBinding, AnInputPageNamesItsFir)
{
    Open(35, 0, [](Emulator::Amplifier& a) {
        for (int ch = 0; ch < 2; ++ch)
            a.WriteMemory(PF::ParamBase + ParamBlock::Field(ParamField::InputFirName).blockPos(ch),
                          QByteArray(ch == 0 ? "ROOM A          " : "HORN B          "));
    });
    auto* name = qobject_cast<QLabel*>(window->Control(Ctl::LblBtn, 9));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->isVisible());
    EXPECT_EQ(name->text(), QStringLiteral("FIR Name = ROOM A"));
    ChannelEditor::SetPageTab(Dev, 1);
    EXPECT_EQ(name->text(), QStringLiteral("FIR Name = HORN B"));
    ChannelEditor::SetPageTab(Dev, 8);
    EXPECT_FALSE(name->isVisible());
}

// While the noise generator drives the inputs, their source panel takes no clicks and its title
// dims; switched off, both come back.
TEST_F(ChannelWindowBinding, TheSourcePanelRestsWhileTheNoiseGeneratorIsOn)
{
    Open(35, 17);
    QWidget* sources = window->Control(Ctl::FrameParam, 9);
    ASSERT_NE(sources, nullptr);
    QWidget* noise = window->Control(Ctl::LabelNoiseGenEnable);
    // The brightest pixel of the frame's title.
    const auto title = [sources] {
        const QImage picture = sources->grab(QRect(14, 2, 36, 13)).toImage();
        int seen = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                seen = std::max(seen, picture.pixelColor(x, y).lightness());
        return seen;
    };
    const int bright = title();
    EXPECT_TRUE(sources->isEnabled());
    ClickMiddle(noise);
    ASSERT_FALSE(Commands(14).empty());
    ASSERT_EQ(ModVar::InfoImages[Dev][58], 1);
    EXPECT_FALSE(sources->isEnabled());
    EXPECT_FALSE(window->Control(Ctl::LabelInSource, 0)->isEnabled());
    EXPECT_LT(title(), bright - 40) << "the title dims";
    ClickMiddle(noise);
    EXPECT_EQ(title(), bright);
    EXPECT_EQ(ModVar::InfoImages[Dev][58], 0);
    EXPECT_TRUE(sources->isEnabled());
    EXPECT_TRUE(window->Control(Ctl::LabelInSource, 0)->isEnabled());
}

// The settings window's amplifier gain write shows the open input page's gate threshold at its
// slider's position, with the new input range: the same text the page itself shows for it.
TEST_F(ChannelWindowBinding, TheAmpGainWriteKeepsTheGateThresholdShown)
{
    ControlProgram program(harness);
    ASSERT_NE(program.Start(), nullptr);
    Open(35, 0);
    auto* gate = qobject_cast<QLineEdit*>(window->Control(Ctl::NGText, 0));
    ASSERT_NE(gate, nullptr);
    gate->setFocus();
    gate->selectAll();
    QTest::keyClicks(gate, QStringLiteral("-60"));
    QTest::keyClick(gate, Qt::Key_Return);
    ASSERT_EQ(gate->text(), QStringLiteral("-60"));

    const bool seen = TestSupport::WithModal<FrmSettings>(
        [this] { ClickMiddle(window->Control(Ctl::ImageBtn, 13)); },
        [](FrmSettings& settings) {
            emit settings.PageButton(SettingsPage::AmpGain)->Click();
            UCOptionItem* wider = nullptr;
            for (auto* item : settings.findChildren<UCOptionItem*>())
                if (item->text() == QLatin1String("21dBu") && item->isVisible())
                    wider = item;
            ASSERT_NE(wider, nullptr);
            QTest::mouseClick(wider, Qt::LeftButton);
            QTest::qWait(600);   // the change tick lights APPLY
            emit settings.findChild<UCButton*>(QStringLiteral("UCBtnApply"))->Click();
            settings.reject();
        });
    ASSERT_TRUE(seen);
    ASSERT_EQ(ModVar::ParamImages[Dev][PF::AmpGain] & 1, 1);   // MAX INPUT 21dBu
    const QString shown = gate->text();
    EXPECT_NE(shown, QStringLiteral("-85"));
    ChannelEditor::SetPageTab(Dev, 1);
    ChannelEditor::SetPageTab(Dev, 0);
    EXPECT_EQ(gate->text(), shown) << "the page shows the threshold so itself";
}
