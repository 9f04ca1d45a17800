// The measurement window's logic through the real bridge: the equalizer's blocking bridge
// client on a thread of its own, the control program's bridge server and an emulated amplifier
// on the test's thread. Every way out of a run (time-out, engine failure, close button) puts the
// channel back: the amplifier receives every preparation frame and then every putting-back
// frame, byte for byte as the parameter image gives them, and a link that stops answering
// during the putting back is told in one warning. The bytes are named by the parameter
// layout's fields; the command table's golden test pins where those fields lie.
#include "amp/DeviceMemoryMap.h"
#include "control/channel_window/FirEditors.h"
#include "control/channel_window/PeqEditor.h"
#include "control/device/ModConnect.h"
#include "control/device/ModDevice.h"
#include "equalizer/app/EqorraOnBridge.h"
#include "equalizer/measure/MeasureRun.h"
#include "equalizer/measure/QuietMeasureView.h"
#include "equalizer/measure/ScriptedEngine.h"
#include "equalizer/measure/ModMeasure.h"
#include "equalizer/support/ModAEQAsio.h"
#include "platform/TcpTransport.h"

#include <QDir>

namespace {


// One relayed device command as the amplifier receives it: code and its eight payload bytes.
struct Wire {
    int code;
    std::vector<int> p;
    bool operator==(const Wire&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Wire& w)
{
    os << w.code << ":";
    for (int v : w.p)
        os << ' ' << v;
    return os;
}

constexpr uint8_t MeasuringDynamics = 133;   // dynamics byte while measuring

using F = ParamField;
// Every byte of the dynamics blocks, told apart in the image.
constexpr F InputDynamics[] = {F::InputGateA, F::InputGateB, F::InputGateC, F::InputCompA, F::InputCompB,
                               F::InputCompC, F::InputCompD, F::InputCompE, F::InputCompF};
constexpr F OutputDynamics[] = {F::OutputCompA, F::OutputCompB, F::OutputCompC, F::OutputCompD, F::OutputCompE,
                                F::OutputCompF, F::OutputLimiterA, F::OutputLimiterB, F::OutputLimiterC};

size_t At(F field, int entry = 0) { return size_t(ParamBlock::Field(field).imagePos(entry)); }

class MeasureWireTest : public EqorraOnBridge {
protected:
    void SetUp() override
    {
        EqorraOnBridge::SetUp();
        current_ = QDir::currentPath();
        auto& P = ModVar::ParamImages[Dev];
        // output 2 runs a FIR; its EQ was bypassed and its FIR on (off bit clear); every dynamics
        // byte told apart
        P[At(F::OutputXoverMode, 1)] = 1;
        P[At(F::OutputEqBypassBits)] = 0x02;
        P[At(F::OutputFirEnableBits)] = 0x00;
        int value = 10;
        for (int i = 0; i < 8; ++i) {
            for (F field : InputDynamics)
                P[At(field, i)] = uint8_t(value++);
            for (F field : OutputDynamics)
                P[At(field, i)] = uint8_t(value++);
            P[At(F::OutputLimiterC, i)] = uint8_t(128 + 10 + i);   // off, a release code a block read keeps
            if (i >= 4)
                continue;
            P[At(F::InputDlfA, i)] = uint8_t(200 + i), P[At(F::InputDlfB, i)] = uint8_t(210 + i);
            // the loudness filter's other bytes (a time code other than 0, which a block read
            // would replace with working defaults)
            for (F field : {F::DlfExtA, F::DlfExtB, F::DlfExtC, F::DlfExtD, F::DlfExtE})
                P[At(field, i)] = uint8_t(value++);
        }
        image_ = P;
        LaunchAndConnect();
    }
    void TearDown() override
    {
        eq.Run([] { ModMeasure::UseMeasure(nullptr); });
        QDir::setCurrent(current_);
        EqorraOnBridge::TearDown();
    }
    void LaunchAndConnect()
    {
        const QString folder = harness.AppFolder();
        EqorraOnBridge::LaunchAndConnect(OutputChannel, [this, folder] {
            ModMeasure::UseMeasure(&engine);
            ModAEQAsio::AsioDriverIndex = ModAEQAsio::AsioInputIndex = ModAEQAsio::AsioOutputIndex = 0;
            QDir(folder).mkpath("AEQ/Tmp");
        });
    }

    // The relayed commands the amplifier received (the main tick's polls left out).
    std::vector<Wire> Relayed()
    {
        std::vector<Wire> wires;
        for (const QByteArray& f : harness[Dev].amp->Frames()) {
            const int code = f.size() > 3 ? uint8_t(f[3]) : -1;
            if (code != 8 && code != 10 && code != 11 && code != 13 && code != 33 && code != 34)
                continue;
            Wire w{code, {}};
            for (int i = 0; i < 8 && 4 + i < f.size(); ++i)
                w.p.push_back(uint8_t(f[4 + i]));
            wires.push_back(w);
        }
        return wires;
    }

    // What the channel's preparation (restore false) or putting back sends, written from the
    // amplifier's parameter layout: 4 inputs and 4 outputs, loudness on inputs A..D with all
    // its bytes, the limiter without the dual-band bytes (the firmware the slot's information
    // reports has no dual-band limiter; DualBandWireTest below has one).
    std::vector<Wire> Expected(bool restore) const
    {
        const auto P = [this](F f, int entry) { return int(image_[At(f, entry)]); };
        const auto t = [&](F f, int entry) { return restore ? P(f, entry) : int(MeasuringDynamics); };
        std::vector<Wire> w;
        for (int i = 0; i < 4; ++i) {
            w.push_back({13, {i, P(F::InputGateB, i), t(F::InputGateC, i), P(F::InputGateA, i), 0, 0, 0, 0}});
            w.push_back({34, {i, restore ? P(F::InputDlfA, i) : 228, P(F::InputDlfB, i), P(F::DlfExtA, i),
                              P(F::DlfExtB, i), P(F::DlfExtE, i), P(F::DlfExtC, i), P(F::DlfExtD, i)}});
            w.push_back({10, {0, i, P(F::InputCompB, i), t(F::InputCompC, i), P(F::InputCompA, i), P(F::InputCompD, i),
                              P(F::InputCompE, i), P(F::InputCompF, i)}});
        }
        for (int o = 0; o < 4; ++o) {
            w.push_back({11, {o, P(F::OutputLimiterB, o), t(F::OutputLimiterC, o), P(F::OutputLimiterA, o), 0, 0, 0, 0}});
            w.push_back({10, {1, o, P(F::OutputCompB, o), t(F::OutputCompC, o), P(F::OutputCompA, o),
                              P(F::OutputCompD, o), P(F::OutputCompE, o), P(F::OutputCompF, o)}});
        }
        w.push_back({8, {1, 1, restore ? 1 : 1, 0, 0, 0, 0, 0}});    // bypassed while measuring; bit 1 of 0x02 back
        w.push_back({33, {1, 1, restore ? 0 : 1, 0, 0, 0, 0, 0}});   // FIR off while measuring; its off bit (clear) back
        return w;
    }

    RecordingView view;
    ScriptedEngine engine;
    ParamBlock::Image image_{};

private:
    QString current_;
};

} // namespace

TEST_F(MeasureWireTest, EveryWayOutPutsTheChannelBackFrameByFrame)
{
    ASSERT_EQ(ModDevice::ModelChannelCount(37), 4);
    const struct {
        const char* way;
        std::function<void(MeasureRun&, ScriptedEngine&)> act;
        QString box;
    } ways[] = {
        {"time-out", [](MeasureRun& r, ScriptedEngine&) { r.TimerTimeOut_Timer(); }, "timeout"},
        {"engine failure", [](MeasureRun& r, ScriptedEngine& e) { e.state = 0; e.running = false; r.MeasureTimer_Timer(); },
         "timeout, error:0"},
        {"close button", [](MeasureRun& r, ScriptedEngine&) { r.Form_QueryUnload(); }, {}},
    };
    std::vector<Wire> both = Expected(false);
    const std::vector<Wire> back = Expected(true);
    both.insert(both.end(), back.begin(), back.end());
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        harness[Dev].amp->Recorder().Clear();
        boxes.shown.clear();
        QuietMeasureView quiet;
        std::unique_ptr<MeasureRun> run;
        int aborts = 0;
        eq.Run([&] {
            engine = ScriptedEngine{};
            engine.state = 1;   // measuring
            engine.peak = 0.5f;
            engine.result = {0};
            ModMeasure::MeasureMode = 0;
            run = std::make_unique<MeasureRun>(quiet);
            run->Form_Load();
            run->UCBtnStart_Click();
        });
        EXPECT_EQ(Relayed(), Expected(false));
        eq.Run([&] {
            way.act(*run, engine);
            aborts = engine.aborts;
            run->Form_QueryUnload();   // once back, the window's going sends nothing more
            run.reset();
        });
        EXPECT_GE(aborts, 1);
        EXPECT_EQ(Relayed(), both);
        EXPECT_EQ(boxes.texts(), way.box.isEmpty() ? QStringList() : QStringList{way.box});
    }
}

// The EQ bypass and the FIR switch of a measurement mean what the channel window's own buttons
// mean: an IR measurement sends the frames with which the output's EQ and FIR buttons switch
// them off, a verify capture the frame with which the EQ button switches the EQ on (its FIR row
// is not offered), and the putting back the frames of the state the output had.
TEST_F(MeasureWireTest, TheMeasurementSwitchesTheEqAndTheFirAsTheChannelWindowsButtonsDo)
{
    // output 2 in the channel window, its EQ bypassed and its FIR on: each button pressed twice
    ModDevice::EditorDevice = Dev;
    ModDevice::EditorChannel[Dev] = OutputChannel;
    harness[Dev].amp->Recorder().Clear();
    FirEditors::FirEnableClicked(1);
    FirEditors::FirEnableClicked(1);
    PeqEditor::EqBypassClicked(1);
    PeqEditor::EqBypassClicked(1);
    const std::vector<Wire> pressed = Relayed();
    ASSERT_EQ(pressed.size(), 4u);
    const Wire firOff = pressed[0], firOn = pressed[1], eqOn = pressed[2], eqBypassed = pressed[3];
    ASSERT_EQ(ModVar::ParamImages[Dev], image_);   // back as the equalizer's snapshot has it

    const struct {
        const char* run;
        int mode;
        bool tickIir;
        std::vector<Wire> switches;   // prepared, then put back
    } runs[] = {
        {"IR measurement", 0, false, {eqBypassed, firOff, eqBypassed, firOn}},
        {"verify capture with IIR ticked", 1, true, {eqOn, eqBypassed}},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.run);
        harness[Dev].amp->Recorder().Clear();
        QuietMeasureView quiet;
        eq.Run([&] {
            engine = ScriptedEngine{};
            ModMeasure::MeasureMode = int16_t(r.mode);
            MeasureRun run(quiet);
            run.Form_Load();
            if (r.tickIir)
                run.Option_Click(ChannelPrep::Iir);
            run.UCBtnStart_Click();
            run.Form_QueryUnload();
        });
        std::vector<Wire> switches;
        for (const Wire& w : Relayed())
            if (w.code == 8 || w.code == 33)
                switches.push_back(w);
        EXPECT_EQ(switches, r.switches);
    }
}

TEST_F(MeasureWireTest, AnAmplifierThatStopsAnsweringIsToldInOneWarning)
{
    QuietMeasureView quiet;
    std::unique_ptr<MeasureRun> run;
    eq.Run([&] {
        run = std::make_unique<MeasureRun>(quiet);
        run->Form_Load();
        run->UCBtnStart_Click();
    });
    ASSERT_EQ(Relayed().size(), Expected(false).size());
    harness[Dev].amp->SetFaults({.silent = true});
    eq.Run([&] {
        run->Form_QueryUnload();
        run.reset();
    }, 60000);
    // the control program tells of the lost amplifier in its own box; the equalizer says once
    // what was not put back
    const QStringList texts = boxes.texts();
    ASSERT_EQ(texts.filter("did not take").size(), 1) << texts.join(" || ").toStdString();
    const QString warning = texts.filter("did not take").front();
    EXPECT_TRUE(warning.contains("did not take back these settings"));
    EXPECT_TRUE(warning.contains("FIR switch of the channel"));
}

// The dual-band limiter through the whole path: the amplifier holds dual-band settings, the
// control program connects to it as a user does (reading its settings), the equalizer starts on
// one of its outputs and runs a measurement. Firmware with the dual-band limiter gets its own
// dual-band bytes back with every limiter command and keeps them; firmware without it gets
// zeros there, which it ignores.
class DualBandWireTest : public EqorraOnBridge {
protected:
    // The amplifier of model at firmware major.minor, with every output's limiter in dual band
    // and its band settings told apart, connected by the control program and measured once; the
    // limiter commands it received.
    void SetUp() override
    {
        EqorraOnBridge::SetUp();
        current_ = QDir::currentPath();
    }
    void TearDown() override
    {
        eq.Run([] { ModMeasure::UseMeasure(nullptr); });
        QDir::setCurrent(current_);
        EqorraOnBridge::TearDown();
    }

    std::vector<Wire> MeasureOn(uint8_t model, uint8_t major, uint8_t minor)
    {
        harness.Tcp().Disconnect(Dev);
        amp_ = harness.AddLan(Dev, model, false).amp;
        ModVar::DeviceConn[Dev].OnLine = 0;
        ModVar::InitDeviceDefaults(Dev);
        amp_->WriteMemory(InfoBlock::Field(InfoField::FirmwareVersion).blockPos(0), QByteArray{char(major), char(minor)});
        const auto put = [this](F field, int entry, int value) {
            amp_->WriteMemory(DeviceMemoryMap::ParamAddress + ParamBlock::Field(field).blockPos(entry),
                              QByteArray(1, char(value)));
        };
        put(F::LimiterDualBandBits, 0, 0x0F);
        for (int o = 0; o < 4; ++o) {
            put(F::LimiterHighThreshold, o, 100 + o);
            put(F::LimiterSplitFreqHigh, o, 1 + o);
            put(F::LimiterSplitFreqLow, o, 200 + o);
        }
        before_ = amp_->ReadMemory(DeviceMemoryMap::ParamAddress, ModVar::ParamBlockSize);

        ModDevice::ConnectFromWindow = -1;
        ModDevice::ConnectTarget = Dev;
        ModConnect::ConnectOk(ModConnect::ReadFromDevice);
        EXPECT_EQ(ModConnect::ConnectResult, ModConnect::NothingRefused);
        EXPECT_EQ(ModVar::DeviceConn[Dev].OnLine, -1);
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" || ").toStdString();
        ModVar::DeviceConn[Dev].EditorOpen = -1;

        const QString folder = harness.AppFolder();
        EqorraOnBridge::LaunchAndConnect(OutputChannel, [this, folder] {
            ModMeasure::UseMeasure(&engine_);
            ModAEQAsio::AsioDriverIndex = ModAEQAsio::AsioInputIndex = ModAEQAsio::AsioOutputIndex = 0;
            QDir(folder).mkpath("AEQ/Tmp");
        });
        amp_->Recorder().Clear();
        QuietMeasureView quiet;
        eq.Run([&] {
            engine_.state = 1;   // measuring
            engine_.peak = 0.5f;
            engine_.result = {0};
            ModMeasure::MeasureMode = 0;
            MeasureRun run(quiet);
            run.Form_Load();
            run.UCBtnStart_Click();
            run.Form_QueryUnload();
        });
        std::vector<Wire> limiter;
        for (const QByteArray& f : amp_->Frames()) {
            if (f.size() < 12 || uint8_t(f[3]) != 11)
                continue;
            Wire w{11, {}};
            for (int i = 0; i < 8; ++i)
                w.p.push_back(uint8_t(f[4 + i]));
            limiter.push_back(w);
        }
        return limiter;
    }

    // Byte field[entry] of the parameter block as the amplifier held it before the run.
    int Before(F field, int entry = 0) const { return uint8_t(before_[ParamBlock::Field(field).blockPos(entry)]); }
    // The same byte as the amplifier holds it now.
    int Now(F field, int entry = 0) const
    {
        return uint8_t(amp_->ReadMemory(DeviceMemoryMap::ParamAddress + ParamBlock::Field(field).blockPos(entry), 1)[0]);
    }

    // The limiter commands of a preparation and its putting back for outputs 0..outputs-1;
    // dualBand: the amplifier's own band settings in bytes 5 to 8, else zeros.
    std::vector<Wire> Expected(int outputs, bool dualBand) const
    {
        std::vector<Wire> w;
        for (bool restore : {false, true}) {
            for (int o = 0; o < outputs; ++o) {
                const int c = restore ? Before(F::OutputLimiterC, o) : int(MeasuringDynamics);
                std::vector<int> p{o, Before(F::OutputLimiterB, o), c, Before(F::OutputLimiterA, o), 0, 0, 0, 0};
                if (dualBand)
                    p = {p[0], p[1], p[2], p[3], Before(F::LimiterHighThreshold, o), Before(F::LimiterSplitFreqHigh, o),
                         Before(F::LimiterSplitFreqLow, o), (Before(F::LimiterDualBandBits) >> o) & 1};
                w.push_back({11, p});
            }
        }
        return w;
    }

    ScriptedEngine engine_;
    std::shared_ptr<Emulator::Amplifier> amp_;
    QByteArray before_;
    QString current_;
};

TEST_F(DualBandWireTest, FirmwareWithTheDualBandLimiterKeepsItsBandsThroughAMeasurement)
{
    // model 37 has the dual-band limiter from firmware 2.8 on
    const std::vector<Wire> sent = MeasureOn(37, 4, 7);
    EXPECT_EQ(sent, Expected(4, true));
    EXPECT_EQ(Now(F::LimiterDualBandBits), 0x0F);
    for (int o = 0; o < 4; ++o) {
        SCOPED_TRACE(o);
        for (F field : {F::LimiterHighThreshold, F::LimiterSplitFreqHigh, F::LimiterSplitFreqLow, F::OutputLimiterA,
                        F::OutputLimiterB, F::OutputLimiterC})
            EXPECT_EQ(Now(field, o), Before(field, o));
    }
}

TEST_F(DualBandWireTest, FirmwareWithoutItGetsZerosAndIgnoresThem)
{
    // model 38 exchanges the block's tail from firmware 4.0 and has the dual-band limiter from 4.3
    const std::vector<Wire> sent = MeasureOn(38, 4, 2);
    EXPECT_EQ(sent, Expected(2, false));
    EXPECT_EQ(Now(F::LimiterDualBandBits), 0x0F);
    for (int o = 0; o < 2; ++o)
        EXPECT_EQ(Now(F::LimiterHighThreshold, o), Before(F::LimiterHighThreshold, o));
}

TEST(ChannelPrepLoudness, OnlyInputsAToDHaveALoudnessFilter)
{
    // an eight-input amplifier: gates and compressors on all eight, loudness on A..D only
    std::array<uint8_t, 2304> image{};
    std::vector<std::pair<int, int>> sent;   // (code, first parameter)
    const ChannelPrep::Relay record = [&](uint8_t code, const std::array<uint8_t, 8>& p) {
        sent.emplace_back(code, p[0]);
        return true;
    };
    const ChannelPrep::Options options = ChannelPrep::SetupOptions(0, 9, image);
    EXPECT_TRUE(ChannelPrep::Prepare(options, 9, 0, false, image, {.model = 35}, record).isEmpty());
    std::vector<int> loudness, gates;
    for (const auto& [code, first] : sent) {
        if (code == 34)
            loudness.push_back(first);
        if (code == 13)
            gates.push_back(first);
    }
    EXPECT_EQ(loudness, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(gates.size(), 8u);
}
