// A correction that Eqorra sends for one output while the channel window shows another: the page
// shown keeps its own output's bands, EQ switch and FIR name, so that what the user types there
// goes to that output as it stands; a page of an output linked with the corrected one shows the
// bands it took, and after a correction the amplifier did not take, the bands it had again.
// Through the program's windows and the real bridge, against the emulator.
#include "ChannelWindowFlow.h"

#include "amp/BridgeFrame.h"
#include "amp/ParamBlockLayout.h"
#include "control/app/ModInterproc.h"
#include "control/channel_window/FrmQTA8.h"
#include "control/params/ChannelWindow.h"
#include "control/plots/UCPlot.h"
#include "platform/widgets/UCButton.h"
#include "support/TestBridgeClient.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace {

using ChannelWindow::Ctl;

constexpr int Output1 = 8, Output2 = 9;
constexpr int FirstOutputBand = 12;

class CorrectionOnAnotherPage : public ChannelWindowFlow {
protected:
    // The program with an amplifier whose output 2 runs a FIR, its channel window open and on.
    FrmQTA8* Open()
    {
        auto& dev = ListLan(1, 37);
        dev.amp->WriteMemory(192 + 1637, Bytes({1}));    // output 2's crossover in FIR mode
        FrmQTA8* window = OpenListed();
        if (window)
            PowerOn();
        return window;
    }

    // Enter typed into a band field of the page shown.
    void Type(FrmQTA8* window, Ctl field, int band, const QString& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(window->Control(field, band));
        ASSERT_TRUE(edit && edit->isVisible()) << ChannelWindow::Name(field) << band;
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    static std::string Shown(FrmQTA8* window, Ctl field, int band)
    {
        auto* edit = qobject_cast<QLineEdit*>(window->Control(field, band));
        return edit ? edit->text().toStdString() : std::string();
    }
    static std::string Caption(FrmQTA8* window, Ctl control, int index)
    {
        auto* button = qobject_cast<UCButton*>(window->Control(control, index));
        return button ? button->CaptionText().toStdString() : std::string();
    }
    static std::string FirName() { return ChannelWindow::Get(Ctl::LblBtn, 30, ChannelWindow::Prop::Caption).toString().toStdString(); }
    // Where the plot's marker of a band stands, and whether it shows.
    static std::tuple<float, float, bool> Marker(FrmQTA8* window, int band)
    {
        auto* plot = qobject_cast<UCPlot*>(window->Control(Ctl::UCPlot1));
        if (!plot)
            return {};
        const auto& c = plot->Cursors().At(band);
        return {c.Left, c.Top, c.Visible};
    }

    // The AEQ button on output 2's page: Eqorra is started for it (the launch only recorded); the
    // user turns to output 1's page while it starts, then its bridge client connects. The program
    // keeps its windows from taking changes while Eqorra is open.
    void StartEqorraForOutput2(FrmQTA8* window)
    {
        QDir(h.AppFolder()).mkpath("Bin");
        QFile program(h.AppFolder() + "/Bin/Eqorra");
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.close();
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ModInterproc::SetLauncher([](const QString&, const QStringList&, const QString&) { return true; });
        ASSERT_TRUE(Choose(window, Output2));
        auto* aeq = qobject_cast<UCButton*>(window->Control(Ctl::UCBtnAEQ));
        ASSERT_TRUE(aeq);
        emit aeq->Click();
        ASSERT_TRUE(Choose(window, Output1));
        ASSERT_EQ(client.Connect(ModInterproc::BridgePort, 1, QByteArray()), 0);
        ASSERT_TRUE(PumpUntil([] { return ModInterproc::EqualizerConnectedFor(1); }, 2000));
        ASSERT_TRUE(PumpUntil([&] { return !window->isEnabled(); }, 5000));
    }
    // Eqorra closed: the channel window takes changes again.
    void CloseEqorra(FrmQTA8* window)
    {
        client.Disconnect();
        ASSERT_TRUE(PumpUntil([&] { return window->isEnabled(); }, 5000));
    }
    void TearDown() override
    {
        client.Disconnect();
        ModInterproc::SetLauncher({});
    }

    // A request of Eqorra's, answered as carried out.
    void Send(BridgeCommand command, const QByteArray& payload)
    {
        const QByteArray frame = payload.isEmpty() ? Bytes({1, 0x60, int(command), 0, 0, 0})
                                                   : BridgeFrame::Build(1, command, uint16_t(payload.size()), 0, payload);
        const auto answer = client.Request(frame, 6, 5000);
        ASSERT_EQ(answer.result, 0) << int(command);
        ASSERT_EQ(answer.reply.size(), 6) << int(command);
    }
    void SendEqOn() { Send(BridgeCommand::IirEnable, {}); }

    // Band b of an output as the amplifier holds it: frequency in Hz and gain byte.
    int AmpFreq(int output, int b)
    {
        const auto byte = [&](ParamField f) {
            return uint8_t(h[1].amp->ReadMemory(192 + ParamBlock::Field(f).blockPos(output, b), 1)[0]);
        };
        return byte(ParamField::OutputPeqFreqHigh) * 256 + byte(ParamField::OutputPeqFreqLow);
    }
    int AmpGain(int output, int b)
    {
        return uint8_t(h[1].amp->ReadMemory(192 + ParamBlock::Field(ParamField::OutputPeqGain).blockPos(output, b), 1)[0]);
    }

    int PeqFrames()
    {
        int n = 0;
        for (const QByteArray& frame : h[1].amp->Frames())
            n += frame.size() > 3 && uint8_t(frame[3]) == 9;
        return n;
    }

    TestBridgeClient client;
};

// Two bands: 100 Hz and 200 Hz, Q code 20, -3 dB.
const QByteArray Correction = Bytes({0, 0, 100, 20, 24, 0, 0, 200, 20, 24});

TEST_F(CorrectionOnAnotherPage, TheShownOutputKeepsItsOwnBandsAndWhatIsTypedThereGoesToIt)
{
    FrmQTA8* window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Choose(window, Output1));
    Type(window, Ctl::TxtEqFreq, FirstOutputBand, "8000");
    ASSERT_EQ(AmpFreq(0, 0), 8000);
    const std::string eqButton = Caption(window, Ctl::UCBtnEqByp, 1);
    const std::string firName = FirName();
    StartEqorraForOutput2(window);
    const auto marker = Marker(window, FirstOutputBand);

    // Eqorra's correction for output 2: its bands, its EQ switched on, its FIR
    Send(BridgeCommand::PeqBands, Correction);
    SendEqOn();
    std::array<double, 512> taps{};
    taps[0] = 0.5;
    Send(BridgeCommand::FirTaps, BridgeFrame::EncodeFirTaps(taps));
    EXPECT_EQ(AmpFreq(1, 0), 100);
    EXPECT_EQ(AmpFreq(1, 1), 200);

    // output 1's page as it was
    EXPECT_EQ(Shown(window, Ctl::TxtEqFreq, FirstOutputBand), "8000");
    EXPECT_EQ(Caption(window, Ctl::UCBtnEqByp, 1), eqButton);
    EXPECT_EQ(FirName(), firName);
    EXPECT_EQ(Marker(window, FirstOutputBand), marker);

    // Eqorra closed, a gain typed there changes output 1's band 0 alone, at its own 8000 Hz
    CloseEqorra(window);
    EXPECT_EQ(Shown(window, Ctl::TxtEqFreq, FirstOutputBand), "8000");
    h[1].amp->Recorder().Clear();
    Type(window, Ctl::TxtEqGain, FirstOutputBand, "3");
    EXPECT_EQ(AmpFreq(0, 0), 8000);
    EXPECT_EQ(AmpGain(0, 0) & 127, 36);
    EXPECT_EQ(AmpFreq(1, 0), 100);
    EXPECT_EQ(PeqFrames(), 1);

    // output 2's page shows its correction
    ASSERT_TRUE(Choose(window, Output2));
    EXPECT_EQ(Shown(window, Ctl::TxtEqFreq, FirstOutputBand), "100");
    EXPECT_EQ(Shown(window, Ctl::TxtEqFreq, FirstOutputBand + 1), "200");
}

TEST_F(CorrectionOnAnotherPage, TheShownPageOfALinkedOutputShowsTheBandsItTookAndOnlyThose)
{
    FrmQTA8* window = Open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Choose(window, Output1));
    Type(window, Ctl::TxtEqFreq, FirstOutputBand, "8000");
    ModVar::DeviceStates[1].OutputLinkState[0] = 2;   // outputs 1 and 2 paired
    ModVar::DeviceStates[1].OutputLinkState[1] = 2;
    StartEqorraForOutput2(window);

    Send(BridgeCommand::PeqBands, Correction);
    EXPECT_EQ(AmpFreq(0, 0), 100);
    EXPECT_EQ(Shown(window, Ctl::TxtEqFreq, FirstOutputBand), "100");
    EXPECT_EQ(Shown(window, Ctl::TxtEqFreq, FirstOutputBand + 1), "200");
    EXPECT_EQ(Shown(window, Ctl::TxtEqGain, FirstOutputBand), "-3");

    // a correction that meets a dropped link is taken back: the page shows the bands it had
    h[1].amp->SetFaults({.dropLink = true, .onlyCode = 9, .remaining = 1, .after = 1});
    const QByteArray frame = BridgeFrame::Build(1, BridgeCommand::PeqBands, 10, 0, Bytes({0, 1, 44, 20, 40, 0, 1, 144, 20, 40}));
    EXPECT_NE(client.Request(frame, 6, 5000).result, 0);
    EXPECT_EQ(Shown(window, Ctl::TxtEqFreq, FirstOutputBand), "100");
    EXPECT_EQ(Shown(window, Ctl::TxtEqFreq, FirstOutputBand + 1), "200");
    EXPECT_EQ(Shown(window, Ctl::TxtEqGain, FirstOutputBand), "-3");
}

} // namespace
