// Looking at an amplifier changes nothing: the channel window opened from the device window and
// every input's and output's page clicked leave the program's copy of the amplifier byte for byte
// as the amplifier holds it, and send nothing, on every model, with the factory contents and with
// values the controls cannot all show (below a slider's base, above its top, release codes the
// strips do not name). A control the user then moves stores what it shows, and only that.
#include "ChannelWindowFlow.h"

#include "control/app/ModMainTick.h"
#include "control/channel_window/ChannelEditor.h"
#include "control/params/ChannelWindow.h"
#include "control/strip/PageSelector.h"
#include "amp/DeviceCommand.h"
#include "amp/ModelTable.h"
#include "amp/ParamFields.h"

#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <sstream>

namespace {

using ChannelWindow::Ctl;

// Where an image holds one value of a two-dimensional field (a PEQ band, a routing cell).
int At(ParamField field, int entry, int element) { return ParamBlock::Field(field).imagePos(entry, element); }

void PutWord(uint8_t* image, int high, int low, int value)
{
    image[high] = uint8_t(value >> 8);
    image[low] = uint8_t(value & 255);
}

// A channel's PEQ bands (fields: frequency high and low byte, Q, gain): frequencies below 20 Hz,
// or above the band's range with Q and gain codes past their tables.
void PutOddBands(uint8_t* p, const std::array<ParamField, 4>& fields, int ch, bool below)
{
    for (int b = 0; b < ParamBlock::Field(fields[0]).width; ++b) {
        PutWord(p, At(fields[0], ch, b), At(fields[1], ch, b), below ? 5 : 30000);
        if (!below) {
            p[At(fields[2], ch, b)] = 120;
            p[At(fields[3], ch, b)] = 70;
        }
    }
}

// A channel's compressor ratio, knee, release, attack and make-up above their sliders' tops.
void PutOddCompressor(uint8_t* p, const std::array<int, 5>& offsets, int ch)
{
    constexpr std::array<uint8_t, 5> Above{40, 120, 45, 70, 130};
    for (size_t k = 0; k < offsets.size(); ++k)
        p[offsets[k] + ch] = Above[k];
}

// An image an amplifier may hold that the window's controls cannot all show: on even channels
// codes below a control's base, on odd ones above its top, and release codes the HF strip does
// not name.
void MakeOdd(uint8_t* p, uint8_t* info)
{
    for (int ch = 0; ch < 8; ++ch) {
        const bool below = ch % 2 == 0;
        // Inputs.
        if (!below) {
            p[PF::InputGain + ch] = 250;
            p[PF::InputDelaySteps + ch] = 120;
            p[PF::GateThreshold + ch] = 9;
            p[PF::GateAttack + ch] = 40;
            p[PF::GateRelease + ch] = 0x80 | 45;
            PutOddCompressor(p, {PF::InputCmpRatio, PF::InputCmpKnee, PF::InputCmpRelease, PF::InputCmpAttack, PF::InputCmpMakeup}, ch);
        }
        p[PF::InputCmpThreshold + ch] = below ? 10 : 200;
        if (ch < PF::DlfChannels && !below) {
            p[PF::DlfLowBoost + ch] = 110;
            p[PF::DlfHighBoost + ch] = 110;
            p[PF::DlfTime + ch] = 9;
            p[PF::DlfTimeCopy + ch] = 9;
            p[PF::DlfThreshold + ch] = 200;
            p[PF::DlfLowFreq + ch] = 40;
            p[PF::DlfHighFreq + ch] = 40;
        }
        if (ch == 3) {
            // 150 ms of its own and 200 ms of group delay: more than an input may have.
            PutWord(p, PF::InputDelayHigh + ch, PF::InputDelayLow + ch, 150);
            info[PF::GroupDelayLow + ch] = 200;
        }
        PutOddBands(p, {ParamField::InputPeqFreqHigh, ParamField::InputPeqFreqLow, ParamField::InputPeqQ, ParamField::InputPeqGain}, ch,
                    below);
        for (int i = 0; i < 8 && !below; ++i)
            p[At(ParamField::Routing, ch, i)] = 45;
        // Outputs.
        const int o = ch;
        if (!below) {
            p[PF::OutputGain + o] = 250;
            PutWord(p, PF::OutputDelayHigh + o, PF::OutputDelayLow + o, 200);
            p[PF::OutputDelaySteps + o] = 99;
            PutOddCompressor(p, {PF::OutputCmpRatio, PF::OutputCmpKnee, PF::OutputCmpRelease, PF::OutputCmpAttack, PF::OutputCmpMakeup}, o);
            p[PF::LimAttack + o] = 40;
        }
        p[PF::OutputCmpThreshold + o] = below ? 5 : 200;
        p[PF::LimThreshold + o] = below ? 5 : 200;
        PutWord(p, PF::HfThresholdHigh + o, PF::HfThresholdLow + o, below ? 0 : 320);
        p[PF::HfRelease + o] = below ? 0 : 3;
        if (o < PF::DualBandOutputs) {
            p[PF::LowBandThreshold + o] = below ? 5 : 200;
            PutWord(p, PF::SplitFreqHigh + o, PF::SplitFreqLow + o, below ? 0 : 30000);
        }
        if (o == 2 || o == 3) {
            // Dual band with the high band's threshold below the low band's.
            p[PF::DualBandBits] |= uint8_t(1 << o);
            p[PF::LimThreshold + o] = 100;
            p[PF::LowBandThreshold + o] = 40;
        }
        p[PF::HpSlope + o] = p[PF::LpSlope + o] = below ? 0 : 30;
        PutWord(p, PF::HpFreqHigh + o, PF::HpFreqLow + o, below ? 5 : 30000);
        PutWord(p, PF::LpFreqHigh + o, PF::LpFreqLow + o, below ? 5 : 45000);
        PutOddBands(p, {ParamField::OutputPeqFreqHigh, ParamField::OutputPeqFreqLow, ParamField::OutputPeqQ, ParamField::OutputPeqGain},
                    o, below);
    }
    p[PF::InputMasterGain] = 250;
    p[PF::OutputMasterGain] = 120;
    info[PF::NoiseLevel] = 50;
}

// The odd image with the amplifier's high input range, outputs 1 and 2 bridged, 2 ohm and line
// loads, and the crossover modes other than IIR: FIR on output 2, MIR on output 3 and up.
void MakeOddModes(uint8_t* p, uint8_t* info)
{
    MakeOdd(p, info);
    p[PF::AmpGain] |= 1;
    p[PF::BridgeBits] = 0x01;
    p[PF::SpeakerDrive] = 0x44;
    p[PF::SpeakerDrive + 1] = 0x21;
    for (int o = 1; o < 8; ++o)
        p[PF::XoverMode + o] = o == 1 ? 1 : 2;
}

enum class Contents { Factory, Odd, OddModes };

struct Case {
    uint8_t model;
    Contents contents;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    static const char* Names[] = {"Factory", "Odd", "OddModes"};
    return "Model" + std::to_string(info.param.model) + Names[int(info.param.contents)];
}

std::vector<Case> AllCases()
{
    std::vector<Case> cases;
    for (int model = 32; model <= ModelTable::LastModelCode; ++model)
        for (Contents contents : {Contents::Factory, Contents::Odd, Contents::OddModes})
            cases.push_back({uint8_t(model), contents});
    return cases;
}

class ShownPages : public ChannelWindowFlow {
protected:
    // The amplifier in slot 1 of the model with the contents (program image order), listed,
    // connected, out of standby and its channel window opened from its device window.
    FrmQTA8* Open(uint8_t model, Contents contents)
    {
        auto& device = ListLan(1, model);
        if (contents != Contents::Factory) {
            ParamBlock::Image params{};
            std::array<uint8_t, InfoBlock::Size> info{};
            ParamBlock::Decode(reinterpret_cast<const uint8_t*>(ParamBlockOf(*device.amp).constData()), params.data(), true);
            InfoBlock::Decode(reinterpret_cast<const uint8_t*>(InfoBlockOf(*device.amp).constData()), info.data());
            (contents == Contents::Odd ? MakeOdd : MakeOddModes)(params.data(), info.data());
            QByteArray block(ParamBlock::Size, '\0');
            ParamBlock::Encode(params.data(), reinterpret_cast<uint8_t*>(block.data()));
            device.amp->WriteMemory(PF::ParamBase, block);
            QByteArray infoBlock(InfoBlock::Size, '\0');
            InfoBlock::Encode(info.data(), reinterpret_cast<uint8_t*>(infoBlock.data()));
            device.amp->WriteMemory(0, infoBlock);
        }
        // What the window sends is counted from its opening on.
        return OpenListed([this] {
            PowerOn();
            Received();
        });
    }

    // The offsets (block order) where the program's copy differs from the amplifier's memory,
    // with both values.
    std::string Differences()
    {
        std::string out;
        const auto compare = [&out](const char* name, const QByteArray& copy, const QByteArray& amp) {
            for (int i = 0; i < copy.size() && i < amp.size(); ++i)
                if (copy[i] != amp[i])
                    out += std::string(name) + " " + std::to_string(i) + ": " + std::to_string(uint8_t(copy[i])) +
                           " for " + std::to_string(uint8_t(amp[i])) + "\n";
        };
        compare("parameter", EncodedParams(1), ParamBlockOf(*h[1].amp));
        compare("information", EncodedInfo(1), InfoBlockOf(*h[1].amp));
        return out;
    }

    // Codes of the frames since the last call that could change the amplifier (its polls and
    // reads left out).
    std::vector<int> Received()
    {
        std::vector<int> codes;
        for (int code : Codes(*h[1].amp))
            if (code != CmdStatus && code != CmdReadBlock && code != CmdReadLanParams && code != CmdDownloadData &&
                code != CmdMonitoringPage)
                codes.push_back(code);
        h[1].amp->Recorder().Clear();
        return codes;
    }

};

class ShownValues : public ShownPages, public ::testing::WithParamInterface<Case> {};

TEST_P(ShownValues, OpeningEveryPageChangesNothingAndSendsNothing)
{
    FrmQTA8* window = Open(GetParam().model, GetParam().contents);
    ASSERT_NE(window, nullptr);
    // Each difference is told once, with the step that made it.
    std::string told;
    std::string report;
    const auto look = [&](const std::string& step) {
        const std::string now = Differences();
        std::istringstream lines(now);
        for (std::string line; std::getline(lines, line);)
            if (told.find(line + "\n") == std::string::npos)
                report += step + ": " + line + "\n";
        told = now;
    };
    look("window opened");
    const int channels = ModelTable::ModelChannelCount(GetParam().model);
    for (int side = 0; side < 2; ++side) {
        for (int k = 0; k < channels; ++k) {
            const int page = side * 8 + k;
            if (!ChannelEditor::Selector().ButtonAt(page).visible)
                continue;   // the second output of a bridged pair
            ASSERT_TRUE(Choose(window, page)) << page;
            look("page " + std::to_string(page));
        }
    }
    for (int page : {PageSelector::LevelPage, PageSelector::RoutingPage}) {
        ASSERT_TRUE(Choose(window, page)) << page;
        look("page " + std::to_string(page));
    }
    EXPECT_EQ(report, "");
    EXPECT_EQ(Received(), std::vector<int>{});
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(" | ").toStdString();
}

// An output in FIR mode whose crossover fields no design can make (a designed type with a tap
// count below the design's least, as another program may leave it) is redesigned each time its
// page is shown, and each time the refused design is told; the page stores and sends nothing.
TEST_F(ShownPages, AFirPageThatCannotBeDesignedTellsItEachTimeItIsShown)
{
    auto& device = ListLan(1, 37);
    const auto param = [&](ParamField field, int j, uint8_t value) {
        device.amp->WriteMemory(PF::ParamBase + ParamBlock::Field(field).blockPos(0, j), QByteArray(1, char(value)));
    };
    param(ParamField::OutputXoverMode, 0, 1);
    param(ParamField::OutputFirType, 0, 3);   // Bypass
    param(ParamField::OutputFirTapsHigh, 0, 0);
    param(ParamField::OutputFirTapsLow, 0, 1);
    FrmQTA8* window = OpenListed([this] {
        PowerOn();
        Received();
    });
    ASSERT_NE(window, nullptr);
    for (int shown = 1; shown <= 2; ++shown) {
        ASSERT_TRUE(Choose(window, 8));
        EXPECT_EQ(dialogs.texts(), QStringList(shown, QStringLiteral("Wrong XOver paramaters")));
        ASSERT_TRUE(Choose(window, 0));
    }
    EXPECT_EQ(Differences(), "");
    EXPECT_EQ(Received(), std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(Models, ShownValues, ::testing::ValuesIn(AllCases()), CaseName);

} // namespace

namespace {

// One thing the user does on a page, and the image bytes (offset, value) it leaves.
struct Move {
    int page;
    Ctl control;
    int index;
    const char* typed;   // typed and entered; nullptr: the slider one key step (down, from its top)
    std::vector<std::pair<int, int>> bytes;
};

struct Moves {
    const char* name;
    uint8_t model;
    Contents contents;
    std::vector<Move> moves;
};

class MovedControls : public ShownPages, public ::testing::WithParamInterface<Moves> {};

// A control the user moves stores what it then shows, and only that: the block's other values,
// shown held to their controls' ranges, go back to the amplifier as they are stored (the
// factory's limiter threshold of 170 above a slider's top included), and a typed value is stored
// even where the control already stood. Every step is sent, so the copy stays the amplifier's.
TEST_P(MovedControls, StoreWhatTheyShowAndNothingElse)
{
    FrmQTA8* window = Open(GetParam().model, GetParam().contents);
    ASSERT_NE(window, nullptr);
    const auto& image = ModVar::ParamImages[1];
    for (const Move& m : GetParam().moves) {
        ASSERT_TRUE(Choose(window, m.page)) << m.page;
        const std::string what = std::string(ChannelWindow::Name(m.control)) + " " + std::to_string(m.index) +
                                 (m.typed ? std::string(" typed ") + m.typed : std::string(" moved"));
        QWidget* control = window->Control(m.control, m.index);
        ASSERT_NE(control, nullptr) << what;
        Received();
        if (m.typed) {
            auto* field = qobject_cast<QLineEdit*>(control);
            ASSERT_NE(field, nullptr) << what;
            field->setFocus();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, QString::fromLatin1(m.typed));
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            auto* slider = qobject_cast<QSlider*>(control);
            if (!slider)
                slider = control->findChild<QSlider*>();
            ASSERT_NE(slider, nullptr) << what;
            const int before = slider->value();
            QTest::keyClick(slider, before < slider->maximum() ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_EQ(std::abs(slider->value() - before), 1) << what;
        }
        const std::vector<int> sent = Received();
        EXPECT_FALSE(sent.empty()) << what << ": nothing sent";
        for (const auto& [offset, value] : m.bytes)
            EXPECT_EQ(image[size_t(offset)], value) << what << ", byte " << offset;
        EXPECT_EQ(Differences(), "") << what;
    }
}

const Moves MoveCases[] = {
    // Model 32's limiter slider tops out at 165: the factory's 170 stays until the threshold moves.
    {"Model32Limiter", 32, Contents::Factory,
     {{8, Ctl::SliderLim, 2, nullptr, {{PF::LimThreshold, 170}}},
      {8, Ctl::SliderLim, 0, nullptr, {{PF::LimThreshold, 164}}},
      {9, Ctl::SliderCmp, 7, nullptr, {{PF::OutputCmpRatio + 1, 29}, {PF::LimThreshold + 1, 170}}}}},
    // A fresh HF limiter of output 6 holds 0 / 0 / 0: a level step stores base + 1 and no release.
    {"Model35HfLimiter", 35, Contents::Factory,
     {{13, Ctl::UCHLim, 0, nullptr, {{PF::HfThresholdHigh + 5, 0}, {PF::HfThresholdLow + 5, 21}, {PF::HfRelease + 5, 0}}},
      {13, Ctl::SliderLim, 2, nullptr, {{PF::HfRelease + 5, 0}, {PF::HfThresholdLow + 5, 21}}}}},
    // Codes above the controls' tops on output 2 and input B.
    {"Model35AboveTheTop", 35, Contents::Odd,
     {{9, Ctl::GainText, 18, "12", {{PF::OutputGain + 1, 240}}},
      {9, Ctl::SliderCmp, 7, nullptr,
       {{PF::OutputCmpRatio + 1, 29}, {PF::OutputCmpThreshold + 1, 200}, {PF::OutputCmpKnee + 1, 120},
        {PF::OutputCmpRelease + 1, 45}, {PF::OutputCmpAttack + 1, 70}, {PF::OutputCmpMakeup + 1, 130}}},
      {1, Ctl::SliderNG, 1, nullptr, {{PF::GateRelease + 1, 0x80 | 27}, {PF::GateThreshold + 1, 9}, {PF::GateAttack + 1, 40}}},
      {1, Ctl::TxtEqGain, 0, "15",
       {{At(ParamField::InputPeqGain, 1, 0), 60}, {At(ParamField::InputPeqQ, 1, 0), 100},
        {At(ParamField::InputPeqFreqHigh, 1, 0), 30000 >> 8}, {At(ParamField::InputPeqFreqLow, 1, 0), 30000 & 255}}},
      {PageSelector::LevelPage, Ctl::GainText, 1, "12", {{PF::InputGain + 1, 240}}}}},
    // The device-wide values and the commands the procedures build themselves: the amplifier
    // keeps each where its block holds it.
    {"Model37DeviceWide", 37, Contents::Factory,
     {{PageSelector::LevelPage, Ctl::Slider1, 16, nullptr, {{PF::InputMasterGain, 119}}},
      {PageSelector::LevelPage, Ctl::Slider1, 17, nullptr, {{PF::OutputMasterGain, 99}}},
      {PageSelector::RoutingPage, Ctl::TextMix, 9, "-10", {{At(ParamField::Routing, 1, 1), 0x80 | 20}}},
      {PageSelector::RoutingPage, Ctl::SliderNoiseLev, 0, nullptr, {}},
      {8, Ctl::UCTextHpLpF, 0, "100", {{PF::HpFreqHigh, 0}, {PF::HpFreqLow, 100}}}}},
};

INSTANTIATE_TEST_SUITE_P(Pages, MovedControls, ::testing::ValuesIn(MoveCases),
                         [](const ::testing::TestParamInfo<Moves>& info) { return std::string(info.param.name); });

// Every position of the limiter's release slider shows a release time, and the time chosen is
// the one the amplifier keeps: its block read again (a change reported on its panel) leaves the
// slider and the time where the user put them.
TEST_F(ShownPages, EveryLimiterReleasePositionShowsATimeTheAmplifierKeeps)
{
    FrmQTA8* window = Open(37, Contents::Factory);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Choose(window, 8));
    auto* slider = window->Control(Ctl::SliderLim, 1)->findChild<QSlider*>();
    if (!slider)
        slider = qobject_cast<QSlider*>(window->Control(Ctl::SliderLim, 1));
    auto* time = qobject_cast<QLineEdit*>(window->Control(Ctl::LimText, 1));
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(time, nullptr);
    Emulator::ChangeReports::ReportOnce(*h[1].amp);
    const int gainAddress = ModVar::ParamFieldAddress(ParamField::InputGain, 0);
    // From one end of the slider to the other, one key step at a time.
    QTest::keyClick(slider, Qt::Key_Home);
    const int first = slider->value();
    ASSERT_TRUE(first == slider->minimum() || first == slider->maximum());
    Qt::Key toOtherEnd = Qt::Key_Up;
    for (int step = 0; step <= slider->maximum() - slider->minimum(); ++step) {
        if (step == 1) {
            QTest::keyClick(slider, toOtherEnd);
            if (slider->value() == first)
                QTest::keyClick(slider, toOtherEnd = Qt::Key_Down);
        } else if (step > 1) {
            QTest::keyClick(slider, toOtherEnd);
        }
        const int position = slider->value();
        ASSERT_EQ(std::abs(position - first), step);
        const QString shown = time->text();
        SCOPED_TRACE(position);
        bool number = false;
        shown.toDouble(&number);
        EXPECT_TRUE(number) << shown.toStdString();
        Emulator::ChangeReports::ChangeOnPanel(*h[1].amp, gainAddress, QByteArray(1, char(100 + step)),
                                               Emulator::ChangeReports::Blocks);
        ModMainTick::TimerVuMeterTimer();
        ASSERT_EQ(ModVar::ParamByte(1, ParamField::InputGain, 0), 100 + step);   // read again
        EXPECT_EQ(slider->value(), position);
        EXPECT_EQ(time->text(), shown);
    }
}

} // namespace
