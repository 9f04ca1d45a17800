// A PEQ band edited through its block procedure, in the program as it starts, shows in the
// channel's curve at the band's frequency: the procedures that store a band and the response
// math that reads it agree on where the image keeps it.
#include "support/ControlProgram.h"
#include "control/app/MDIFrmMain.h"
#include "support/EmulatorHarness.h"

#include "amp/DeviceCommand.h"
#include "control/device/ModVar.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncPeq.h"
#include "control/params/ParamDeps.h"
#include "control/response/ModGraph.h"
#include "control/response/ResponseCurves.h"
#include "control/response/ResponseGrid.h"
#include "platform/Dialogs.h"

#include <gtest/gtest.h>

namespace {

using ChannelWindow::Ctl;
using PF::PeqField;

TEST(PeqCurveThroughStartup, ABandOfInput3EditedByItsProcedureShowsInTheChannelCurveAtItsFrequency)
{
    EmulatorHarness h;
    Dialogs::Scripted boxes;
    ControlProgram program(h);
    ASSERT_NE(program.Start(), nullptr);
    auto& dev = h.AddLan(1, 37);   // four inputs
    const int16_t input = 3, band = 5;
    const auto at = [&](PeqField f, int b) { return ParamDeps::PeqOffset(f, 0, input, b); };

    // A flat channel: 0 dB gain, EQ on, every band a bypassed bell.
    auto& image = ModVar::ParamImages[1];
    image[size_t(PF::InputGain + input)] = 120;
    image[size_t(PF::InputEqBypass)] = 0;
    for (int b = 0; b < PF::InputBands; ++b) {
        image[size_t(at(PeqField::Type, b))] = 0;
        image[size_t(at(PeqField::Gain, b))] = 128 + 30;
        ModGraph::ComputePeqBandCurve(1, int16_t(b), input);
    }
    image[size_t(at(PeqField::Gain, band))] = 30;   // band 5 switched on

    // The window's controls as the user leaves them: 1500 Hz (a grid point), Q code 16 (1.0),
    // the gain slider at +6 dB; then the window's band load: procedure, curve, plot.
    ChannelWindow::SetText(Ctl::TxtEqFreq, band, QStringLiteral("1500"));
    ChannelWindow::SetValue(Ctl::UDEqQ, band, 16);
    ChannelWindow::SetValue(Ctl::Slider2, band, 61 - 42);
    dev.amp->Recorder().Clear();
    ModFunc::SendPeqBand(1, band, input);
    ModFunc::SendPeqBandLinked(1, band, input);
    ModGraph::ComputePeqBandCurve(1, band, input);
    ModGraph::RefreshChannelPlot(1, input);

    // The amplifier got the band (command 9: side, input, band, type, frequency, Q, gain).
    ASSERT_EQ(dev.amp->Frames().size(), 1u);
    EXPECT_EQ(dev.amp->Frames()[0].mid(3, 9), QByteArray("\x09\x00\x03\x05\x00\x05\xDC\x10\x2A", 9));

    const int k = int(std::lround(1500 / (ResponseGrid::GridFrequency[1] - ResponseGrid::GridFrequency[0])));
    ASSERT_FLOAT_EQ(ResponseGrid::GridFrequency[size_t(k)], 1500.0f);
    const Curve& total = ResponseCurves::ChannelMagnitude[1][input];
    EXPECT_NEAR(total[k], 6.0, 0.01);
    EXPECT_NEAR(total[k / 8], 0.0, 0.2);    // two octaves and more below: nearly flat
    // The other inputs' curves kept nothing of it.
    ModGraph::UpdateChannelCurve(1, 1);
    EXPECT_NEAR(ResponseCurves::ChannelMagnitude[1][1][k], image[size_t(PF::InputGain + 1)] * 0.1 - 12, 0.01);
}

} // namespace
