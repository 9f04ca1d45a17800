// The measurement windows' logic against a scripted engine and a recording relay: what is sent
// to the amplifier before and after a run on every way out, what the user sees, and the rules
// of the options panel and of the level read-out.
#include "equalizer/app/EqorraFixture.h"
#include "equalizer/app/ModLanguageStrings.h"
#include "equalizer/measure/ChannelPrep.h"
#include "equalizer/measure/ScriptedEngine.h"
#include "equalizer/measure/MeasurePage.h"
#include "equalizer/measure/MeasureRun.h"
#include "equalizer/measure/ModMeasure.h"
#include "equalizer/support/ModAEQAsio.h"
#include "platform/aeq/AeqEngine.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// One relayed frame: command code plus eight payload bytes. A short initialiser such as Sent{8,
// {1, 1, 1}} fills the remaining five bytes with zeros, and the defaulted comparison checks those
// as well.
struct Sent {
    uint8_t command;
    std::array<uint8_t, 8> p;
    bool operator==(const Sent&) const = default;
};

// Keeps only the latest value of what each call shows, so a test reads the window's present state
// and not its history; closed is the exception and counts. One object serves both the measuring
// window and the microphone test, which is why ShowStartButton and ShowButtons write the same
// field.
class View : public MicTestRun::View {
public:
    void ShowOptions(const ChannelPrep::Options& o) override { options = o; }
    void ShowStartButton(int status, bool enabled) override { start = {status, enabled}; }
    // Hidden and empty look the same here: text handed over with visible false is dropped, so an
    // empty peak or message means that nothing is on show.
    void ShowPeak(bool visible, const QString& text) override { peak = visible ? text : QString(); }
    void ShowMessage(bool visible, const QString& text) override { message = visible ? text : QString(); }
    void ShowProgress(bool, int value) override { progress = value; }
    void ShowWait(bool) override {}
    void RunTimers(bool on) override { timers = on; }
    void CloseWindow() override { ++closed; }
    void ShowButtons(bool enabled, const QString&, int status) override { start = {status, enabled}; }
    void ShowLevel(bool barVisible, int twips, const QString& text) override
    {
        // -1 stands for a hidden bar, which keeps it apart from a visible bar of width 0.
        bar = barVisible ? twips : -1;
        level = text;
    }
    void ShowLevelText(bool visible) override { levelShown = visible; }

    ChannelPrep::Options options;
    // Status and enabled flag of the start button: {0, true} when idle, {1, false} while a run is
    // under way.
    std::pair<int, bool> start{0, true};
    QString peak, message, level;
    int progress = 0, closed = 0, bar = -1;
    bool timers = false, levelShown = true;
};

class MeasureRunTest : public EqorraFixture {
protected:
    void SetUp() override
    {
        EqorraFixture::SetUp();
        ModMain::AeqChannel = 9;                 // output 2
        ModMain::AeqConnRecord.Model = 32;       // 2 inputs, 2 outputs
        ModMain::AeqParamImage.fill(0);
        ModMain::AeqParamImage[1637] = 1;        // output 2 has a FIR
        // Channel 9 is the output with zero-based index 1, so its flag is bit 1, mask 0x02. The
        // tests expect these values to come back, so a change here changes the expected
        // putting-back frames.
        ModMain::AeqParamImage[969] = 0x02;      // its EQ was bypassed
        ModMain::AeqParamImage[1410] = 0x00;     // its FIR was on (off bit clear)
        // 77 differs from the 133 sent while measuring, so the two limiter frames of a run cannot
        // be mistaken for each other.
        ModMain::AeqParamImage[1354 + 1] = 77;   // its limiter byte
        ModAEQAsio::AsioDriverIndex = ModAEQAsio::AsioInputIndex = ModAEQAsio::AsioOutputIndex = 0;
        ModMeasure::UseMeasure(&engine);
        QDir(root.path()).mkpath("AEQ/Tmp");
    }
    void TearDown() override
    {
        // The engine is a member of this fixture, so it is withdrawn here, before the fixture and
        // the engine with it are destroyed.
        ModMeasure::UseMeasure(nullptr);
        EqorraFixture::TearDown();
    }
    // Builds the relay that stands in for the amplifier. It records the frame before it answers,
    // so frames refused with accept false are counted too. The lambda holds this, so it must not
    // outlive the fixture.
    ChannelPrep::Relay Recorder(bool accept = true)
    {
        return [this, accept](uint8_t command, const std::array<uint8_t, 8>& p) {
            sent.push_back({command, p});
            return accept;
        };
    }
    // the frames of one preparation (or putting back) of this 2 x 2 amplifier, all options on
    size_t OneWay() const { return 2 * 3 + 2 * 2 + 2; }

    ScriptedEngine engine;
    View view;
    std::vector<Sent> sent;
};

// Each way runs the same sequence: load, start, check the 12 preparation frames, act, check that
// 12 more have followed. The table gives only what differs: the action, the message box expected
// and the final MeasureOk.
TEST_F(MeasureRunTest, EveryWayOutOfAMeasurementStopsTheEngineAndPutsTheChannelBack)
{
    const struct {
        const char* way;
        std::function<void(MeasureRun&, ScriptedEngine&)> act;
        QString box;
        bool ok;
    } ways[] = {
        {"result", [](MeasureRun& r, ScriptedEngine& e) { e.state = 3; e.result = {0, 1, 0.5}; r.MeasureTimer_Timer(); }, {}, true},
        {"time-out", [](MeasureRun& r, ScriptedEngine&) { r.TimerTimeOut_Timer(); }, "timeout", false},
        {"empty result", [](MeasureRun& r, ScriptedEngine& e) { e.state = 3; e.result = {0}; r.MeasureTimer_Timer(); },
         "timeout, error:3", false},
        {"engine gave up", [](MeasureRun& r, ScriptedEngine& e) { e.state = 0; e.running = false; r.MeasureTimer_Timer(); },
         "timeout, error:0", false},
        {"close button", [](MeasureRun& r, ScriptedEngine&) { r.Form_QueryUnload(); }, {}, false},
    };
    AeqEngine aeq;
    ModMeasure::UseAeq(&aeq);
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        sent.clear();
        boxes.shown.clear();
        // A fresh engine also resets the abort count and the scripted state, so one way out cannot
        // satisfy the checks of the next.
        engine = ScriptedEngine{};
        view = View{};
        ModMeasure::MeasureMode = 0;
        // Starts from the opposite of the expected outcome, so the check below passes only if the
        // run itself has written the flag.
        ModMeasure::MeasureOk = !way.ok;
        MeasureRun run(view, Recorder());
        run.Form_Load();
        run.UCBtnStart_Click();
        ASSERT_EQ(sent.size(), OneWay());
        EXPECT_TRUE(view.timers);
        EXPECT_EQ(view.start, std::make_pair(1, false));
        way.act(run, engine);
        EXPECT_FALSE(view.timers);
        // At least one abort is asked for, not exactly one, since a way out may stop the engine
        // more than once.
        EXPECT_GE(engine.aborts, 1);
        EXPECT_EQ(ModMeasure::MeasureOk, way.ok);
        EXPECT_EQ(boxes.texts(), way.box.isEmpty() ? QStringList() : QStringList{way.box});
        ASSERT_EQ(sent.size(), 2 * OneWay());
        // the same blocks back, with the image's values: limiter byte, EQ bypass bit, FIR off bit
        for (size_t i = 0; i < OneWay(); ++i)
            EXPECT_EQ(sent[i].command, sent[OneWay() + i].command);
        // Six input frames come first, then two for output 1, so index 8 is the limiter frame of
        // output 2; its counterpart in the putting back is at 12 + 8 = 20.
        const Sent prepLimiter = sent[6 + 2], backLimiter = sent[OneWay() + 6 + 2];
        EXPECT_EQ(prepLimiter.command, 11);
        EXPECT_EQ(prepLimiter.p[2], 133);
        EXPECT_EQ(backLimiter.p[2], 77);
        EXPECT_EQ(sent[OneWay() - 2], (Sent{8, {1, 1, 1}}));       // EQ bypassed
        EXPECT_EQ(sent[OneWay() - 1], (Sent{33, {1, 1, 1}}));      // FIR off
        // The same frame as in the preparation, because the image already had this EQ bypassed.
        // Putting back restores the earlier state and does not simply invert what the preparation
        // sent.
        EXPECT_EQ(sent[2 * OneWay() - 2], (Sent{8, {1, 1, 1}}));
        EXPECT_EQ(sent[2 * OneWay() - 1], (Sent{33, {1, 1, 0}}));  // FIR on again
        // once back, nothing more is sent when the window goes
        run.Form_QueryUnload();
        EXPECT_EQ(sent.size(), 2 * OneWay());
    }
    EXPECT_EQ(ModMeasure::CurrentIrName, "tmpIRMis");
}

TEST_F(MeasureRunTest, RefusedStartAndFailedRelaysAreToldOnce)
{
    engine.refuse = "No such card.";
    MeasureRun refused(view, Recorder());
    refused.Form_Load();
    refused.UCBtnStart_Click();
    EXPECT_EQ(boxes.texts(), QStringList{"No such card."});
    // The preparation goes out before the engine is asked to start, so a refused start still has
    // to be undone: 12 frames there and 12 back.
    EXPECT_EQ(sent.size(), 2 * OneWay());
    EXPECT_EQ(view.closed, 1);
    EXPECT_FALSE(ModMeasure::MeasureOk);

    // an amplifier that takes nothing: one warning before the run, one after, each naming the blocks
    boxes.shown.clear();
    sent.clear();
    // Replaces the engine to clear the refusal, so the second half fails only at the relay.
    engine = ScriptedEngine{};
    MeasureRun deaf(view, Recorder(false));
    deaf.Form_Load();
    deaf.UCBtnStart_Click();
    deaf.TimerTimeOut_Timer();
    // A failed preparation does not end the run: it goes on until the time-out. The warning about
    // the putting back then comes before the time-out box, so the order of the three boxes is
    // fixed.
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_TRUE(boxes.shown[0].text.contains("did not take these measuring settings"));
    EXPECT_TRUE(boxes.shown[0].text.contains("noise gate of input A"));
    EXPECT_TRUE(boxes.shown[1].text.contains("did not take back these settings"));
    EXPECT_TRUE(boxes.shown[1].text.contains("FIR switch of the channel"));
    // One line break for each block not taken back, 12 here. All the failures are gathered into
    // one box instead of one box per frame.
    EXPECT_EQ(boxes.shown[1].text.count('\n'), int(OneWay()));
    EXPECT_EQ(boxes.shown[2].text, "timeout");
}

TEST_F(MeasureRunTest, SilenceAtTheStartShowsNoLevelAndPollingGoesOn)
{
    MeasureRun run(view, Recorder());
    run.Form_Load();
    run.UCBtnStart_Click();
    const QString peak = ModLanguageStrings::strMisWin[3];
    engine.state = 1;
    // The text is 20 * log10(level) rounded to the nearest whole dB: 0.5 gives -6.02 and shows -6,
    // 0.8 gives -1.94 and shows -2, where cutting off the fraction would show -1. Zero and
    // negative levels have no logarithm and show dashes.
    const struct {
        float level;
        QString shown;
    } levels[] = {{0.0f, " = --"}, {-1.0f, " = --"}, {1.0f, " = 0 dB"}, {0.5f, " = -6 dB"}, {0.8f, " = -2 dB"},
                  {0.1f, " = -20 dB"}};
    for (const auto& l : levels) {
        engine.peak = l.level;
        run.MeasureTimer_Timer();
        EXPECT_EQ(view.peak, peak + l.shown);
        EXPECT_TRUE(view.timers);
    }
    // On leaving state 1 for state 2 the level disappears and a message takes its place, without a
    // box and without waiting for the result.
    engine.state = 2;
    run.MeasureTimer_Timer();
    EXPECT_EQ(view.peak, QString());
    EXPECT_EQ(view.message, ModLanguageStrings::strMisWin[6]);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MeasureRunTest, VerifyCaptureKeepsItsSamplesAndSwitchesTheCorrectionOn)
{
    AeqEngine aeq;
    ModMeasure::UseAeq(&aeq);
    ModMeasure::MeasureMode = 1;
    MeasureRun run(view, Recorder());
    run.Form_Load();
    EXPECT_FALSE(view.options.on[ChannelPrep::Iir]);
    EXPECT_FALSE(view.options.shown[ChannelPrep::Fir]);
    run.Option_Click(ChannelPrep::Iir);     // ticked by the user: the EQ is switched on (0 = not bypassed)
    run.UCBtnStart_Click();
    ASSERT_FALSE(sent.empty());
    // In this mode the FIR row is not offered and no FIR frame follows, so the EQ switch is the
    // last frame sent. Its value is 0 although the image has the bypass bit set: the tick decides,
    // not the earlier state.
    EXPECT_EQ(sent.back(), (Sent{8, {1, 1, 0}}));
    engine.state = 3;
    engine.result = {0.1, 1, 0.2};
    run.MeasureTimer_Timer();
    EXPECT_TRUE(ModMeasure::MeasureOk);
    // The samples must arrive unaltered, so the comparison is exact and not within a tolerance.
    EXPECT_EQ(ModMeasure::VerifyRawIr, engine.result);
    EXPECT_TRUE(QFile::exists(root.path() + "/AEQ/Tmp/IrVerify.tmp"));
}

TEST_F(MeasureRunTest, OptionsFollowTheChannelAndTheMode)
{
    // A copy, so that the cases can change bytes without touching the image set up for the
    // fixture.
    auto image = ModMain::AeqParamImage;
    const struct {
        int mode, channel, outputMode;
        // Both arrays are in the order dynamics, EQ, FIR. A row can be shown without being ticked,
        // as in the last case.
        std::array<bool, 3> on, shown;
    } cases[] = {
        {0, 2, 0, {true, true, true}, {true, true, true}},     // an input
        {1, 2, 0, {true, false, false}, {true, true, false}},
        {0, 9, 1, {true, true, true}, {true, true, true}},     // an output with a FIR
        {0, 9, 0, {true, true, false}, {true, true, false}},   // without
        {0, 9, 2, {true, true, false}, {true, true, false}},
        {0, 9, 3, {true, true, false}, {true, true, true}},    // another mode: row kept, never sent
    };
    for (const auto& c : cases) {
        image[1636 + 1] = uint8_t(c.outputMode);
        const auto o = ChannelPrep::SetupOptions(c.mode, c.channel, image);
        EXPECT_EQ(o.on, c.on) << c.mode << " " << c.channel << " " << c.outputMode;
        EXPECT_EQ(o.shown, c.shown) << c.mode << " " << c.channel << " " << c.outputMode;
    }
    // a ticked FIR row on an output whose mode is not 1 sends no FIR switch
    image[1636 + 1] = 3;
    ChannelPrep::Options all;
    all.on = {false, false, true};
    // The empty result says that no block failed, which would also hold if a frame had been sent
    // and accepted; the check on sent below rules that out.
    EXPECT_TRUE(ChannelPrep::Prepare(all, 9, 0, false, image, {.model = 32}, Recorder()).isEmpty());
    EXPECT_TRUE(sent.empty());
    // an input: its own bits in bytes 132 and 677
    image[132] = 0x04;
    image[677] = 0x04;
    all.on = {false, true, true};
    // The fourth argument true asks for the putting back, so the values come from the image: 0x04
    // has bit 2 set, which is channel 2, and both frames carry 1. The leading 0 marks an input,
    // where outputs have 1.
    ChannelPrep::Prepare(all, 2, 0, true, image, {.model = 32}, Recorder());
    EXPECT_EQ(sent, (std::vector<Sent>{{8, {0, 2, 1}}, {33, {0, 2, 1}}}));
    // the dynamics of an unknown model: nothing
    sent.clear();
    all.on = {true, false, false};
    ChannelPrep::Prepare(all, 2, 0, false, image, {.model = 99}, Recorder());
    EXPECT_TRUE(sent.empty());
}

TEST_F(MeasureRunTest, MicrophoneLevelBarAndTextFollowTheRoundedLevel)
{
    MicTestRun mic(view, Recorder());
    mic.Form_Load();
    EXPECT_EQ(ModMeasure::MeasureMode, 0);
    // The bar is 6000 + 150 * dB with the rounded level: -6 dB gives 5100, +6 dB gives 6900. The
    // lower limit is also applied after rounding: 0.0101 is -39.9 dB, rounds to -40 and counts as
    // below the range, so the bar is hidden.
    const struct {
        float peak;
        QString text;
        int bar;
    } cases[] = {{0.5f, "-6 dBfs", 5100}, {1.0f, "0 dBfs", 6000}, {2.0f, "6 dBfs", 6900}, {0.01f, "<-40 dBfs", -1},
                 {0.0101f, "<-40 dBfs", -1}, {0.0f, "<-40 dBfs", -1}};
    mic.UCBtn_Click(1);
    EXPECT_EQ(sent.size(), OneWay());
    engine.running = true;
    for (const auto& c : cases) {
        engine.peak = c.peak;
        mic.MeasureTimer_Timer();
        EXPECT_EQ(view.level, c.text) << c.peak;
        EXPECT_EQ(view.bar, c.bar) << c.peak;
    }
    // the test ends: channel back, the window stays for another test
    engine.running = false;
    mic.MeasureTimer_Timer();
    EXPECT_EQ(sent.size(), 2 * OneWay());
    EXPECT_TRUE(ModMeasure::MeasureOk);
    EXPECT_EQ(view.closed, 0);
    EXPECT_EQ(view.start, std::make_pair(0, true));
    // a test whose sound card goes away: told, channel back, ready for another try
    mic.UCBtn_Click(1);
    engine.running = false;
    engine.error = "The sound card stopped.";
    mic.MeasureTimer_Timer();
    EXPECT_EQ(boxes.texts(), QStringList{"timeout\nThe sound card stopped."});
    EXPECT_FALSE(ModMeasure::MeasureOk);
    // Two complete tests, each with 12 frames out and 12 back: 48.
    EXPECT_EQ(sent.size(), 4 * OneWay());
    EXPECT_EQ(view.closed, 0);
    // the close button while idle sends nothing
    sent.resize(2 * OneWay());
    mic.UCBtn_Click(0);
    EXPECT_EQ(view.closed, 1);
    EXPECT_EQ(sent.size(), 2 * OneWay());
}

} // namespace

namespace {

// A list of two drivers of which only index 1 has channels, one in each direction; index 0 is
// listed but offers none.
class OneCard : public ModAEQAsio::SoundCardList {
public:
    QStringList DriverNames() const override { return {"ALSA", "JACK Audio Connection Kit"}; }
    bool OpenDriver(int) override { return true; }
    QStringList ChannelNamesA(int d) const override { return d == 1 ? QStringList{"room 1"} : QStringList(); }
    QStringList ChannelNamesB(int d) const override { return d == 1 ? QStringList{"room 1"} : QStringList(); }
    int ShowControlPanel(int) override { return 0; }
};

TEST_F(MeasureRunTest, WithoutASoundServerTheCardListAndTheMeasureButtonSaySo)
{
    namespace A = ModAEQAsio;
    // Entry 0 is the prompt for a missing choice, 1 and 2 are the box titles of the microphone
    // test and the measurement. Distinct texts show which entry was used.
    ModLanguageStrings::StrMsgIRASIO = {"Choose first.", "MIC TEST", "MEASURE"};
    A::UseDeviceList(nullptr);
    A::LoadAsioDrivers();
    EXPECT_EQ(A::Combos[0].caption, A::NoSoundCardCaption());
    EXPECT_EQ(A::Combos[3].caption, A::Combos[0].caption);
    MeasurePage::UCBtnAsio_Click(0);
    MeasurePage::UCBtnAsio_Click(1);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(boxes.shown[0].text.contains("no JACK server runs")) << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(boxes.shown[0].text.contains("Start the sound server"));
    EXPECT_EQ(boxes.shown[0].title, "MEASURE");
    EXPECT_EQ(boxes.shown[1].title, "MIC TEST");
    // The message replaces the run: neither button may reach the engine when there is no sound
    // server.
    EXPECT_EQ(engine.starts, 0);

    // a server with a device: only the missing choice is asked for
    OneCard card;
    A::UseDeviceList(&card);
    A::LoadAsioDrivers();
    EXPECT_NE(A::Combos[0].caption, A::NoSoundCardCaption());
    MeasurePage::UCBtnAsio_Click(2);
    EXPECT_EQ(boxes.shown.back().text, "Choose first.");
    // The card is a local variable, so the list is withdrawn before it goes out of scope.
    A::UseDeviceList(nullptr);
}

// The control-panel button opens the chosen driver and shows its panel only when it opened;
// with no driver listed or none chosen it asks nothing of the card; it never says a word.
TEST_F(MeasureRunTest, ControlPanelButtonShowsTheChosenDriversPanelWhenItOpens)
{
    namespace A = ModAEQAsio;
    // Logs the driver index of each call in order, so the test sees which driver was addressed as
    // well as whether one was.
    struct PanelCard : OneCard {
        QStringList drivers;
        bool opens = true;
        std::vector<int> opened, panels;
        QStringList DriverNames() const override { return drivers; }
        // The comma operator logs the attempt first and then yields opens, so a failed opening is
        // recorded too.
        bool OpenDriver(int d) override { return opened.push_back(d), opens; }
        int ShowControlPanel(int d) override { return panels.push_back(d), 0; }
    };
    const struct {
        QStringList drivers;
        int chosen;
        bool opens;
        std::vector<int> opened, panels;
    } cases[] = {
        {{}, 1, true, {}, {}},
        {{"ALSA", "JACK Audio Connection Kit"}, -1, true, {}, {}},
        {{"ALSA", "JACK Audio Connection Kit"}, 1, false, {1}, {}},
        {{"ALSA", "JACK Audio Connection Kit"}, 1, true, {1}, {1}},
    };
    for (const auto& c : cases) {
        PanelCard card;
        card.drivers = c.drivers;
        card.opens = c.opens;
        A::UseDeviceList(&card);
        A::LoadAsioDrivers();
        // Set after the drivers are loaded, so that loading cannot replace the choice this case is
        // about.
        A::AsioDriverIndex = int16_t(c.chosen);
        // Both pages must behave alike for the same choice; the logs are cleared for each, so
        // neither can pass on the other's calls.
        for (int page : {0, 1}) {
            card.opened.clear();
            card.panels.clear();
            MeasurePage::UCBtnCtrlPnl_Click(page);
            EXPECT_EQ(card.opened, c.opened) << page << ": " << c.chosen << " " << c.opens;
            EXPECT_EQ(card.panels, c.panels) << page << ": " << c.chosen << " " << c.opens;
        }
    }
    A::UseDeviceList(nullptr);
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
