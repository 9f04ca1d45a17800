// Looking at an amplifier's pages: the channel window opened from the device window and every
// input's and output's page clicked, on every model, with the factory contents and with values
// the controls and the firmware cannot all take (below a slider's base, above its top, release
// codes the strips do not name). The pages store their corrections in the program's copy, byte
// for byte as listed below, and send nothing but the device page's corrected input thresholds;
// the rest reaches the amplifier when its block is next sent. Each page shows its own channel's
// values, whatever the page before it showed or the user typed there.
#include "ChannelWindowFlow.h"

#include "control/app/ModMainTick.h"
#include "control/channel_window/ChannelEditor.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ParamDeps.h"
#include "control/plots/UCPlot.h"
#include "control/settings/FrmSettings.h"
#include "control/settings/ModSettings.h"
#include "control/settings/SettingsEditor.h"
#include "control/settings/UCOptionItem.h"
#include "control/strip/PageSelector.h"
#include "control/strip/UCBlockOutput.h"
#include "control/strip/UCDLF.h"
#include "control/strip/UCHLimiter.h"
#include "amp/DeviceCommand.h"
#include "amp/ModelTable.h"
#include "amp/ParamFields.h"
#include "platform/widgets/ClickArea.h"
#include "platform/widgets/UCButton.h"
#include "support/ModalWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <set>
#include <tuple>

namespace {

using ChannelWindow::Ctl;

// Where an image holds one value of a two-dimensional field (a PEQ band, a routing cell).
int At(ParamField field, int entry, int element) { return ParamBlock::Field(field).imagePos(entry, element); }

// A command as the amplifier receives it after its address byte: code, p1..p8.
using Frame = std::vector<int>;
Frame Command(int code, std::initializer_list<int> params)
{
    Frame f{code};
    f.insert(f.end(), params.begin(), params.end());
    f.resize(9, 0);
    return f;
}

int Word(const uint8_t* image, int high, int low) { return image[high] * 256 + image[low]; }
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

// What the amplifier's firmware takes, as the program learnt it when it connected.
struct Firmware {
    bool longAttack;         // compressor attacks past index 50
    bool independentBands;   // a dual band's low threshold below its high one
    bool twoOhm;             // the 2 ohm speaker drive
};

struct Images {
    ParamBlock::Image p{};
    InfoBlock::Image i{};
};

// The top code of the output compressor's and the limiter's threshold sliders.
int ThresholdTop(int model) { return model == 33 || (model >= 35 && model <= 37) ? 170 : 165; }
int HfBase(int model) { return model == 33 || model == 37 ? 8 : model == 36 ? 4 : 20; }

// The program's copy after the window showed the device page and the channel pages of
// `pages`: every value those pages load held to what its control and the firmware take, the way
// the pages store it; nothing else. The device page takes every channel's gain, the routing
// cells, the noise level, the input thresholds, the speaker drives and the MIR corner
// frequencies; a channel page its own channel's blocks.
Images Corrected(Images read, uint8_t model, const Firmware& fw, const std::set<int>& pages)
{
    uint8_t* p = read.p.data();
    const int n = ModelTable::ModelChannelCount(model);
    const auto atMost = [](uint8_t& v, int top) { v = uint8_t(std::min<int>(v, top)); };
    const auto within = [](uint8_t& v, int low, int top) { v = uint8_t(std::clamp<int>(v, low, top)); };
    const auto index = [](uint8_t& v, int top) { v = uint8_t((v & 128) | std::min(v & 127, top)); };   // bit 7 kept
    const auto word = [&](int high, int low, int least, int top, int zero) {
        const int f = Word(p, high, low);
        PutWord(p, high, low, f == 0 && zero ? zero : std::clamp(f, least, top));
    };

    for (int ch = 0; ch < 8; ++ch) {
        atMost(p[PF::InputGain + ch], 240);
        atMost(p[PF::OutputGain + ch], 240);
    }
    atMost(p[PF::InputMasterGain], 240);
    atMost(p[PF::OutputMasterGain], 100);
    const BlockField& routing = ParamBlock::Field(ParamField::Routing);
    for (int e = 0; e < routing.count; ++e)
        for (int j = 0; j < routing.width; ++j)
            index(p[At(ParamField::Routing, e, j)], 30);
    atMost(read.i[PF::NoiseLevel], 40);
    if (model != 35)
        for (int ch = 0; ch < n; ++ch)
            within(p[PF::InputCmpThreshold + ch], 15, 195);
    const bool bridgeable = model == 35 || model == 37;
    for (int o = 0; o < n; ++o) {
        if (bridgeable && o % 2 == 1 && (p[PF::BridgeBits] >> (o / 2) & 1))
            continue;   // drawn with the first of its pair
        uint8_t& drive = p[PF::SpeakerDrive + o / 2];
        const int shift = o % 2 == 1 ? 4 : 0;
        if (!fw.twoOhm && (drive >> shift & 15) == 4)
            drive = uint8_t(drive & ~(15 << shift));
    }
    for (int o = 0; o < n; ++o)
        if (p[PF::XoverMode + o] == 2)
            for (const auto& [high, low] : {std::pair{PF::HpFreqHigh, PF::HpFreqLow}, std::pair{PF::LpFreqHigh, PF::LpFreqLow}})
                if (Word(p, high + o, low + o) > 40000)
                    PutWord(p, high + o, low + o, 20000);

    const auto bands = [&](const std::array<ParamField, 4>& f, int ch, int top) {
        for (int b = 0; b < ParamBlock::Field(f[0]).width; ++b) {
            word(At(f[0], ch, b), At(f[1], ch, b), 20, top, 0);
            atMost(p[At(f[2], ch, b)], 100);
            index(p[At(f[3], ch, b)], 60);
        }
    };
    const bool gain = (p[PF::AmpGain] & 1) != 0;
    for (int ch = 0; ch < n; ++ch) {
        if (!pages.count(ch))
            continue;
        int a = std::min(Word(p, PF::InputDelayHigh + ch, PF::InputDelayLow + ch), 300);
        int s = std::min<int>(p[PF::InputDelaySteps + ch], 95);
        const int g = Word(read.i.data(), PF::GroupDelayHigh + ch, PF::GroupDelayLow + ch) * 96 + read.i[PF::GroupDelaySteps + ch];
        if (a * 96 + s + g > 28895) {
            const double x = (28895 - g) * 0.01041666;
            a = int(x);
            s = int(std::nearbyint((x - a) / 0.01041666));
        }
        PutWord(p, PF::InputDelayHigh + ch, PF::InputDelayLow + ch, a);
        p[PF::InputDelaySteps + ch] = uint8_t(s);
        atMost(p[PF::GateThreshold + ch], 6);
        atMost(p[PF::GateAttack + ch], 28);
        index(p[PF::GateRelease + ch], 28);
        uint8_t& threshold = p[PF::InputCmpThreshold + ch];
        threshold = uint8_t(std::max<int>(threshold, 15));
        // Above +14 dBu on the low input range the threshold reads as off: it and the release stay.
        if (gain || threshold <= 165) {
            atMost(threshold, 195);
            index(p[PF::InputCmpRelease + ch], 29);
        }
        atMost(p[PF::InputCmpAttack + ch], fw.longAttack ? 66 : 50);
        atMost(p[PF::InputCmpRatio + ch], 30);
        atMost(p[PF::InputCmpKnee + ch], 100);
        atMost(p[PF::InputCmpMakeup + ch], 120);
        bands({ParamField::InputPeqFreqHigh, ParamField::InputPeqFreqLow, ParamField::InputPeqQ, ParamField::InputPeqGain}, ch, 24000);
    }
    const int top = ThresholdTop(model);
    for (int o = 0; o < n; ++o) {
        if (!pages.count(8 + o))
            continue;
        PutWord(p, PF::OutputDelayHigh + o, PF::OutputDelayLow + o, std::min(Word(p, PF::OutputDelayHigh + o, PF::OutputDelayLow + o), 169));
        atMost(p[PF::OutputDelaySteps + o], 95);
        within(p[PF::OutputCmpThreshold + o], 15, top);
        atMost(p[PF::OutputCmpAttack + o], fw.longAttack ? 66 : 50);
        atMost(p[PF::OutputCmpRatio + o], 30);
        atMost(p[PF::OutputCmpKnee + o], 100);
        atMost(p[PF::OutputCmpMakeup + o], 120);
        index(p[PF::OutputCmpRelease + o], 29);
        index(p[PF::LimRelease + o], 20);
        atMost(p[PF::LimAttack + o], 28);
        atMost(p[PF::LimThreshold + o], top);
        if (o < PF::DualBandOutputs) {
            uint8_t& low = p[PF::LowBandThreshold + o];
            atMost(low, top);
            if ((p[PF::DualBandBits] >> o & 1) && !fw.independentBands && low < p[PF::LimThreshold + o])
                low = p[PF::LimThreshold + o];
            within(low, 15, top);
            word(PF::SplitFreqHigh + o, PF::SplitFreqLow + o, 20, 20000, 1000);
        }
        within(p[PF::LimThreshold + o], 15, top);
        if (p[PF::HfThresholdHigh + o] == 0)
            p[PF::HfThresholdLow + o] = uint8_t(std::max(int(p[PF::HfThresholdLow + o]), HfBase(model)));
        if (p[PF::HfRelease + o] == 0)
            p[PF::HfRelease + o] = 15;
        bands({ParamField::OutputPeqFreqHigh, ParamField::OutputPeqFreqLow, ParamField::OutputPeqQ, ParamField::OutputPeqGain}, o, 20000);
    }
    return read;
}

class ShownPages : public ChannelWindowFlow {
protected:
    // The amplifier in slot 1 of the model, its memory changed by make (image order), listed,
    // connected, out of standby and its channel window opened from its device window; what the
    // program read is kept and what it sends is counted from the window's opening on.
    FrmQTA8* Open(uint8_t model, const std::function<void(uint8_t*, uint8_t*)>& make = {})
    {
        model_ = model;
        auto& device = ListLan(1, model);
        if (make) {
            ParamBlock::Image params{};
            InfoBlock::Image info{};
            ParamBlock::Decode(reinterpret_cast<const uint8_t*>(ParamBlockOf(*device.amp).constData()), params.data(), true);
            InfoBlock::Decode(reinterpret_cast<const uint8_t*>(InfoBlockOf(*device.amp).constData()), info.data());
            make(params.data(), info.data());
            QByteArray block(ParamBlock::Size, '\0');
            ParamBlock::Encode(params.data(), reinterpret_cast<uint8_t*>(block.data()));
            device.amp->WriteMemory(PF::ParamBase, block);
            QByteArray infoBlock(InfoBlock::Size, '\0');
            InfoBlock::Encode(info.data(), reinterpret_cast<uint8_t*>(infoBlock.data()));
            device.amp->WriteMemory(0, infoBlock);
        }
        FrmQTA8* window = OpenListed([this] {
            PowerOn();
            read_ = {ModVar::ParamImages[1], ModVar::InfoImages[1]};
            firmware_ = {ParamDeps::LongAttackAvailable(1), ParamDeps::IndependentBandThresholds(1), ParamDeps::FirmwareFeature(1)};
            Received();
        });
        if (window)
            shown_.insert(ModDevice::EditorPage[1]);
        return window;
    }
    FrmQTA8* Open(uint8_t model, Contents contents)
    {
        if (contents == Contents::Factory)
            return Open(model);
        return Open(model, contents == Contents::Odd ? MakeOdd : MakeOddModes);
    }

    // A page chosen on its button, kept among those shown.
    bool Show(FrmQTA8* window, int page)
    {
        shown_.insert(page);
        return Choose(window, page);
    }

    // Where the program's copy differs from what the pages shown make of what it read, with
    // both values. A FIR or MIR output's latency and mode bit are its design's, made again each
    // time it is shown.
    std::string Unexpected()
    {
        Images want = Corrected(read_, model_, firmware_, shown_);
        const auto& p = ModVar::ParamImages[1];
        for (int o = 0; o < ModelTable::ModelChannelCount(model_); ++o) {
            if (p[PF::XoverMode + o] != 1 && p[PF::XoverMode + o] != 2)
                continue;
            for (int at : {PF::LatencyHigh + o, PF::LatencyLow + o})
                want.p[size_t(at)] = p[size_t(at)];
            want.p[PF::FirFlag] = uint8_t((want.p[PF::FirFlag] & ~(1 << o)) | (p[PF::FirFlag] & (1 << o)));
        }
        std::string out;
        const auto compare = [&out](const char* name, const auto& copy, const auto& expected) {
            for (size_t k = 0; k < copy.size(); ++k)
                if (copy[k] != expected[k])
                    out += std::string(name) + " " + std::to_string(k) + ": " + std::to_string(copy[k]) + " for " +
                           std::to_string(expected[k]) + "\n";
        };
        compare("parameter", p, want.p);
        compare("information", ModVar::InfoImages[1], want.i);
        return out;
    }

    // The input thresholds the device page corrects, as it sends them: each input's compressor
    // as read with its threshold held to 15..195.
    std::vector<Frame> ThresholdCorrections() const
    {
        std::vector<Frame> frames;
        const uint8_t* p = read_.p.data();
        for (int ch = 0; ch < ModelTable::ModelChannelCount(model_) && model_ != 35; ++ch) {
            const int t = p[PF::InputCmpThreshold + ch];
            if (t < 15 || t > 195)
                frames.push_back(Command(10, {0, ch, p[PF::InputCmpAttack + ch], p[PF::InputCmpRelease + ch], std::clamp(t, 15, 195),
                                          p[PF::InputCmpRatio + ch], p[PF::InputCmpKnee + ch], p[PF::InputCmpMakeup + ch]}));
        }
        return frames;
    }

    // The frames since the last call that could change the amplifier (its polls and reads left out).
    std::vector<Frame> Received()
    {
        std::vector<Frame> frames;
        for (const QByteArray& raw : h[1].amp->Frames()) {
            Frame f;
            for (int k = 3; k < raw.size() - 1; ++k)
                f.push_back(uint8_t(raw[k]));
            if (!f.empty() && f[0] != CmdStatus && f[0] != CmdReadBlock && f[0] != CmdReadLanParams &&
                f[0] != CmdDownloadData && f[0] != CmdMonitoringPage)
                frames.push_back(f);
        }
        h[1].amp->Recorder().Clear();
        return frames;
    }

    // The amplifier's parameter block in the program's image order.
    ParamBlock::Image AmpParams()
    {
        ParamBlock::Image image{};
        ParamBlock::Decode(reinterpret_cast<const uint8_t*>(ParamBlockOf(*h[1].amp).constData()), image.data(), true);
        return image;
    }

    uint8_t model_ = 0;
    Images read_;
    Firmware firmware_{};
    std::set<int> shown_;
};

class ShownValues : public ShownPages, public ::testing::WithParamInterface<Case> {};

TEST_P(ShownValues, EveryPageStoresItsCorrectionsAndOnlyTheThresholdsAreSent)
{
    FrmQTA8* window = Open(GetParam().model, GetParam().contents);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Received(), ThresholdCorrections());
    const int channels = ModelTable::ModelChannelCount(GetParam().model);
    for (int side = 0; side < 2; ++side) {
        for (int k = 0; k < channels; ++k) {
            const int page = side * 8 + k;
            if (!ChannelEditor::Selector().ButtonAt(page).visible)
                continue;   // the second output of a bridged pair
            ASSERT_TRUE(Show(window, page)) << page;
        }
    }
    for (int page : {PageSelector::LevelPage, PageSelector::RoutingPage})
        ASSERT_TRUE(Show(window, page)) << page;
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(Received(), std::vector<Frame>{});
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Models, ShownValues, ::testing::ValuesIn(AllCases()), CaseName);

// The one correction the window sends of its own: input thresholds outside 15..195, once each,
// as the window opens (not on model 35, whose thresholds the device page leaves alone).
struct ThresholdCase {
    const char* name;
    uint8_t model;
    std::array<uint8_t, 2> codes;   // inputs A and B
    std::array<uint8_t, 2> held;    // after the window opened, in the copy and the amplifier
    size_t frames;
};

class ThresholdCorrection : public ShownPages, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(ThresholdCorrection, IsSentOncePerInputAsTheWindowOpens)
{
    const ThresholdCase& c = GetParam();
    FrmQTA8* window = Open(c.model, [&c](uint8_t* p, uint8_t*) {
        p[PF::InputCmpThreshold] = c.codes[0];
        p[PF::InputCmpThreshold + 1] = c.codes[1];
    });
    ASSERT_NE(window, nullptr);
    const std::vector<Frame> sent = Received();
    EXPECT_EQ(sent, ThresholdCorrections());
    EXPECT_EQ(sent.size(), c.frames);
    ASSERT_TRUE(Show(window, 1));
    EXPECT_EQ(Received(), std::vector<Frame>{});
    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_EQ(AmpParams()[PF::InputCmpThreshold + ch], c.held[size_t(ch)]) << ch;
        EXPECT_EQ(ModVar::ParamImages[1][PF::InputCmpThreshold + ch], c.held[size_t(ch)]) << ch;
    }
}

const ThresholdCase ThresholdCases[] = {
    {"Model34BelowAndAbove", 34, {10, 200}, {15, 195}, 2},
    {"Model34Within", 34, {15, 195}, {15, 195}, 0},
    {"Model35Above", 35, {100, 200}, {100, 200}, 0},
};

INSTANTIATE_TEST_SUITE_P(Inputs, ThresholdCorrection, ::testing::ValuesIn(ThresholdCases),
                         [](const ::testing::TestParamInfo<ThresholdCase>& info) { return std::string(info.param.name); });

// An output in FIR mode whose crossover fields no design can make (a designed type with a tap
// count below the design's least, as another program may leave it) is redesigned each time its
// page is shown, and each time the refused design is told; the page stores only its corrections
// and sends nothing.
TEST_F(ShownPages, AFirPageThatCannotBeDesignedTellsItEachTimeItIsShown)
{
    FrmQTA8* window = Open(37, [](uint8_t* p, uint8_t*) {
        p[PF::XoverMode] = 1;
        p[PF::FirType] = 3;   // Bypass
        p[PF::FirTapsHigh] = 0;
        p[PF::FirTapsLow] = 1;
    });
    ASSERT_NE(window, nullptr);
    for (int shown = 1; shown <= 2; ++shown) {
        ASSERT_TRUE(Show(window, 8));
        EXPECT_EQ(dialogs.texts(), QStringList(shown, QStringLiteral("Wrong XOver paramaters")));
        ASSERT_TRUE(Show(window, 0));
    }
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(Received(), std::vector<Frame>{});
}

// The HF limiter strip keeps what it shows itself: typed on one output's page, the level must
// not stay on the next output's page, where a step then starts from that output's own level.
struct HfCase {
    const char* name;
    uint8_t model;
    int first, second;   // outputs 0..7
};

class HfLevelOfEachOutput : public ShownPages, public ::testing::WithParamInterface<HfCase> {};

TEST_P(HfLevelOfEachOutput, ShowsOnItsOwnPage)
{
    const HfCase& c = GetParam();
    // Both outputs at the strip's top level, code 270.
    FrmQTA8* window = Open(c.model, [&c](uint8_t* p, uint8_t*) {
        for (int o : {c.first, c.second}) {
            PutWord(p, PF::HfThresholdHigh + o, PF::HfThresholdLow + o, 270);
            p[PF::HfRelease + o] = 15;
        }
    });
    ASSERT_NE(window, nullptr);
    auto* strip = qobject_cast<UCHLimiter*>(window->Control(Ctl::UCHLim, 0));
    ASSERT_NE(strip, nullptr);
    auto* field = strip->findChild<QLineEdit*>();
    auto* fader = strip->findChild<QSlider*>();
    ASSERT_TRUE(field && fader);
    const auto& image = ModVar::ParamImages[1];

    ASSERT_TRUE(Show(window, 8 + c.first));
    const QString top = field->text();
    const int topPosition = fader->value();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("40"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_NE(Word(image.data(), PF::HfThresholdHigh + c.first, PF::HfThresholdLow + c.first), 270);
    EXPECT_NE(field->text(), top);

    ASSERT_TRUE(Show(window, 8 + c.second));
    EXPECT_EQ(field->text(), top);
    EXPECT_EQ(fader->value(), topPosition);
    Received();
    fader->setFocus();
    QTest::keyClick(fader, fader->value() < fader->maximum() ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(Word(image.data(), PF::HfThresholdHigh + c.second, PF::HfThresholdLow + c.second), 269);
    const std::vector<Frame> sent = Received();
    EXPECT_NE(std::find(sent.begin(), sent.end(), Command(55, {c.second, 1, 13, 15})), sent.end());
}

const HfCase HfCases[] = {
    {"Model40Outputs3And4", 40, 2, 3},
    {"Model35Outputs7And8", 35, 6, 7},
};

INSTANTIATE_TEST_SUITE_P(Outputs, HfLevelOfEachOutput, ::testing::ValuesIn(HfCases),
                         [](const ::testing::TestParamInfo<HfCase>& info) { return std::string(info.param.name); });

using TestSupport::ChooseFromMenu;

// The HF strip shows its level in its own output's unit, which follows the output's load and
// the unit chosen in the main window. Its code alone does not say what it shows: after an output
// with the same code and release but another load, after the unit is chosen anew while the
// window is open, and after the load of the output shown is changed, the strip is drawn anew.
// Nothing of it is sent.
TEST_F(ShownPages, TheHfStripShowsTheLevelInItsOwnOutputsUnit)
{
    // Model 40: output 3 drives 8 ohm, output 4 a 100 V line; both at code 270 (21 dBu).
    FrmQTA8* window = Open(40, [](uint8_t* p, uint8_t*) {
        for (int o : {2, 3}) {
            PutWord(p, PF::HfThresholdHigh + o, PF::HfThresholdLow + o, 270);
            p[PF::HfRelease + o] = 15;
        }
        p[PF::SpeakerDrive + 1] = 0x10;
    });
    ASSERT_NE(window, nullptr);
    auto* strip = qobject_cast<UCHLimiter*>(window->Control(Ctl::UCHLim, 0));
    ASSERT_NE(strip, nullptr);
    auto* field = strip->findChild<QLineEdit*>();
    QLabel* unit = nullptr;   // the lowest caption, under the level's
    for (QLabel* label : strip->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (!unit || label->y() > unit->y())
            unit = label;
    QWidget* unitButton = main->findChild<QWidget*>("ImageBtnUnit");
    ASSERT_TRUE(field && unit && unitButton);
    const auto shown = [&] { return (unit->text() + " " + field->text()).toStdString(); };
    const auto chooseUnit = [&](const char* caption) {
        return ChooseFromMenu(unitButton, unitButton->rect().center(), QString::fromLatin1(caption));
    };
    const auto& image = ModVar::ParamImages[1];
    const auto drive = [&image](int o) { return image[PF::SpeakerDrive + o / 2] >> (o % 2 * 4) & 15; };

    ASSERT_TRUE(chooseUnit("Output units: dBu"));
    ASSERT_TRUE(Show(window, 11));
    EXPECT_EQ(shown(), "[Vrms] 8.69");
    const QImage line = strip->grab().toImage();
    ASSERT_TRUE(Show(window, 10));
    EXPECT_EQ(shown(), "[dBu] 21");
    EXPECT_NE(strip->grab().toImage(), line);
    ASSERT_TRUE(Show(window, 11));
    EXPECT_EQ(shown(), "[Vrms] 8.69");
    EXPECT_EQ(strip->grab().toImage(), line);

    ASSERT_TRUE(chooseUnit("Output units: Watt"));
    EXPECT_EQ(shown(), "[Vrms] 8.69");
    ASSERT_TRUE(Show(window, 10));
    EXPECT_EQ(shown(), "[W@8] 9.44");
    ASSERT_TRUE(chooseUnit("Output units: Volt rms"));
    EXPECT_EQ(shown(), "[Vrms] 8.69");
    ASSERT_TRUE(chooseUnit("Output units: Watt"));
    EXPECT_EQ(shown(), "[W@8] 9.44");
    ASSERT_TRUE(Show(window, 11));
    EXPECT_EQ(shown(), "[Vrms] 8.69");
    EXPECT_EQ(strip->grab().toImage(), line);

    // Output 3 put on a 4 ohm load on the routing page's strip, then its page shown again.
    ASSERT_TRUE(Show(window, 10));
    const QImage eightOhm = strip->grab().toImage();
    ASSERT_TRUE(Show(window, PageSelector::RoutingPage));
    auto* block = qobject_cast<UCBlockOutput*>(window->Control(Ctl::UCBlockOut, 2));
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(ChooseFromMenu(block, block->BoxRect(UCBlockOutput::DriveBox).center(), QStringLiteral("4 Ohm")));
    ASSERT_EQ(drive(2), 3);
    ASSERT_TRUE(Show(window, 10));
    EXPECT_EQ(shown(), "[W@4] 18.9");
    EXPECT_NE(strip->grab().toImage(), eightOhm);

    const std::vector<Frame> sent = Received();
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const Frame& f) { return f[0] == 55; }), 0);
}

// An output threshold typed into the compressor's or the limiter's field goes onto the model's
// one scale (0.2 dB steps from its base) and comes back as typed: in the field as Enter is
// pressed, in the frame the amplifier receives and in its memory, and on the page shown again.
struct TypedThresholdCase {
    uint8_t model;
    int base;   // dBu of code 0
};

class TypedThreshold : public ShownPages, public ::testing::WithParamInterface<TypedThresholdCase> {};

TEST_P(TypedThreshold, ComesBackAsTyped)
{
    const TypedThresholdCase& c = GetParam();
    FrmQTA8* window = Open(c.model, [](uint8_t* p, uint8_t*) { p[PF::SpeakerDrive] &= 0xF0; });   // output 1: 8 ohm
    ASSERT_NE(window, nullptr);
    QWidget* unitButton = main->findChild<QWidget*>("ImageBtnUnit");
    auto* cmp = qobject_cast<QLineEdit*>(window->Control(Ctl::CmpText, 6));
    auto* lim = qobject_cast<QLineEdit*>(window->Control(Ctl::LimText, 0));
    ASSERT_TRUE(unitButton && cmp && lim);
    const struct {
        const char* unit;
        const char* typed;
        double dbu;
    } values[] = {
        {"Output units: dBu", "30", 30}, {"Output units: dBu", "20", 20}, {"Output units: Volt rms", "8.69", 21},
    };
    for (const auto& v : values) {
        ASSERT_TRUE(ChooseFromMenu(unitButton, unitButton->rect().center(), QString::fromLatin1(v.unit)));
        ASSERT_TRUE(Show(window, 8));
        const int code = int(std::lround((v.dbu - c.base) * 5)) + 15;
        const std::string name = std::string(v.typed) + " " + v.unit;
        for (auto [field, command, at, offset] : {std::tuple{cmp, int(CmdCompressor), 5, int(PF::OutputCmpThreshold)},
                                                  std::tuple{lim, int(CmdLimiter), 4, int(PF::LimThreshold)}}) {
            Received();
            field->setFocus();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, QString::fromLatin1(v.typed));
            QTest::keyClick(field, Qt::Key_Return);
            EXPECT_EQ(field->text().toStdString(), v.typed) << name;
            const std::vector<Frame> sent = Received();
            const auto frame = std::find_if(sent.begin(), sent.end(), [&](const Frame& f) { return f[0] == command; });
            ASSERT_NE(frame, sent.end()) << name;
            EXPECT_EQ((*frame)[size_t(at)], code) << name;
            EXPECT_EQ(AmpParams()[size_t(offset)], code) << name;
        }
        ASSERT_TRUE(Show(window, 9));
        ASSERT_TRUE(Show(window, 8));
        EXPECT_EQ(cmp->text().toStdString(), v.typed) << name;
        EXPECT_EQ(lim->text().toStdString(), v.typed) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Models, TypedThreshold,
                         ::testing::Values(TypedThresholdCase{32, 16}, TypedThresholdCase{33, 9}, TypedThresholdCase{34, 14},
                                           TypedThresholdCase{35, 11}, TypedThresholdCase{36, 11}, TypedThresholdCase{37, 11},
                                           TypedThresholdCase{38, 16}, TypedThresholdCase{39, 16}, TypedThresholdCase{40, 16},
                                           TypedThresholdCase{41, 16}),
                         [](const ::testing::TestParamInfo<TypedThresholdCase>& info) {
                             return "Model" + std::to_string(info.param.model);
                         });

// The loudness strip likewise: a boost stepped on input A's page is not what input B's shows,
// and a step on B starts from B's own boost.
TEST_F(ShownPages, TheLoudnessStripShowsEachInputsOwnBoost)
{
    FrmQTA8* window = Open(34);
    ASSERT_NE(window, nullptr);
    auto* strip = qobject_cast<UCDLF*>(window->Control(Ctl::UCInpDLF, 0));
    ASSERT_NE(strip, nullptr);
    QSlider* fader = strip->findChild<QSlider*>();
    ASSERT_NE(fader, nullptr);
    const auto& image = ModVar::ParamImages[1];
    ASSERT_EQ(image[PF::DlfLowBoost], image[PF::DlfLowBoost + 1]);
    const auto step = [fader] {
        fader->setFocus();
        QTest::keyClick(fader, fader->value() < fader->maximum() ? Qt::Key_Down : Qt::Key_Up);
    };

    ASSERT_TRUE(Show(window, 0));
    const int shown = fader->value();
    step();
    ASSERT_NE(image[PF::DlfLowBoost], image[PF::DlfLowBoost + 1]);
    ASSERT_TRUE(Show(window, 1));
    EXPECT_EQ(fader->value(), shown);
    step();
    EXPECT_EQ(image[PF::DlfLowBoost + 1], image[PF::DlfLowBoost]);
}

// The loudness strip's threshold range follows the amplifier's gain: raised in the settings
// window while input A's page is open, the range is drawn anew for the same threshold code.
TEST_F(ShownPages, TheLoudnessRangeFollowsTheAmpGainChosenWhileThePageIsOpen)
{
    FrmQTA8* window = Open(34, [](uint8_t* p, uint8_t*) {
        p[PF::DlfThreshold] = 16;
        p[PF::AmpGain] &= 0xFE;
    });
    ASSERT_NE(window, nullptr);
    auto* strip = qobject_cast<UCDLF*>(window->Control(Ctl::UCInpDLF, 0));
    ASSERT_NE(strip, nullptr);
    const auto range = [strip] {
        std::string out;
        for (QLabel* label : strip->findChildren<QLabel*>())
            if (label->text().endsWith(QLatin1String(" dBu")))
                out += label->text().toStdString() + ";";
        return out;
    };
    ASSERT_TRUE(Show(window, 0));
    EXPECT_EQ(range(), "14 dBu;-2 dBu;");

    const bool opened = TestSupport::WithModal<FrmSettings>(
        [&] { QTest::mouseClick(window->Control(Ctl::ImageBtn, 13), Qt::LeftButton); },
        [](FrmSettings& settings) {
            QTest::mouseClick(settings.PageButton(SettingsPage::AmpGain)->Overlay(), Qt::LeftButton);
            for (UCOptionItem* item : settings.findChildren<UCOptionItem*>())
                if (item->isVisible() && item->text() == QLatin1String("21dBu"))
                    QTest::mouseClick(item, Qt::LeftButton);
            // APPLY takes the page once the window's timer has seen it changed.
            EXPECT_TRUE(QTest::qWaitFor([] { return ModSettings::Editor.S().pageChanged[SettingsPage::AmpGain] != 0; }, 3000));
            QTest::mouseClick(settings.findChild<UCButton*>("UCBtnApply")->Overlay(), Qt::LeftButton);
            settings.close();
        });
    ASSERT_TRUE(opened);
    ASSERT_EQ(AmpParams()[PF::AmpGain] & 1, 1);
    EXPECT_EQ(range(), "18 dBu;2 dBu;");
}

// A value typed into a field and not entered is not taken, and the next channel's page shows its
// own value there, not the typed one.
TEST_F(ShownPages, TextTypedWithoutEnterStaysOnItsOwnPage)
{
    FrmQTA8* window = Open(34);
    ASSERT_NE(window, nullptr);
    auto* field = qobject_cast<QLineEdit*>(window->Control(Ctl::TxtEqFreq, 12));
    ASSERT_NE(field, nullptr);
    const auto& image = ModVar::ParamImages[1];
    const auto freq = [&image](int o) {
        return Word(image.data(), At(ParamField::OutputPeqFreqHigh, o, 0), At(ParamField::OutputPeqFreqLow, o, 0));
    };
    ASSERT_EQ(freq(0), freq(1));
    const int stored = freq(0);

    ASSERT_TRUE(Show(window, 8));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QString::number(stored == 5000 ? 6000 : 5000));
    ASSERT_TRUE(Show(window, 9));
    EXPECT_EQ(field->text(), QString::number(stored));
    EXPECT_EQ(freq(0), stored);
    EXPECT_EQ(Received(), std::vector<Frame>{});
}

// The channel plot's CURSOR lamp, as painted, says whether the channel shown has its PEQ cursors
// on: switched on for output 3, the pages of outputs 4 and 1 (never switched) show it unlit and
// one click lights it there; output 3's page shows it lit again. The same on two inputs.
TEST_F(ShownPages, TheCursorLampShowsItsOwnChannelsSwitch)
{
    FrmQTA8* window = Open(35);
    ASSERT_NE(window, nullptr);
    UCPlot* plot = window->Plot();
    ASSERT_NE(plot, nullptr);
    const QRect item = plot->ItemRect(UCPlot::Item::CursorSwitch);
    ASSERT_FALSE(item.isEmpty());
    // The lamp's middle, where it is filled lit or unlit.
    const QPoint lamp(item.left() + 7, item.center().y());
    const auto lit = [&] {
        const QColor c = plot->grab().toImage().pixelColor(lamp);
        EXPECT_TRUE(c == QColor(0xFA, 0xA0, 0x1C) || c == QColor(0x64, 0x64, 0x64)) << c.name().toStdString();
        return c == QColor(0xFA, 0xA0, 0x1C);
    };
    const auto click = [&] { QTest::mouseClick(plot, Qt::LeftButton, {}, item.center()); };
    const auto& shown = ModVar::DeviceStates[1].PeqCursorShown;

    for (const auto& [first, second, third] : {std::tuple{10, 11, 8}, std::tuple{2, 3, 0}}) {
        SCOPED_TRACE(first);
        ASSERT_TRUE(Show(window, first));
        EXPECT_FALSE(lit());
        click();
        EXPECT_TRUE(lit());
        EXPECT_EQ(shown[size_t(first)], 1);
        ASSERT_TRUE(Show(window, second));
        EXPECT_FALSE(lit());
        ASSERT_TRUE(Show(window, third));
        EXPECT_FALSE(lit());
        ASSERT_TRUE(Show(window, first));
        EXPECT_TRUE(lit());
        ASSERT_TRUE(Show(window, second));
        click();
        EXPECT_TRUE(lit());
        EXPECT_EQ(shown[size_t(second)], 1);
        EXPECT_EQ(shown[size_t(third)], 0);
        ASSERT_TRUE(Show(window, third));
        EXPECT_FALSE(lit());
    }
}

// An input's delay stays within what its group delay leaves of the 28,895 steps an input may
// have in all, in the spinners, the copy and the amplifier alike: beside 28,000 steps of group
// delay, 300 ms typed is 9 ms and 31 steps, and a step up of the milliseconds comes back to them.
TEST_F(ShownPages, AnInputsDelayStaysWithinWhatItsGroupDelayLeaves)
{
    FrmQTA8* window = Open(34, [](uint8_t*, uint8_t* info) {
        PutWord(info, PF::GroupDelayHigh, PF::GroupDelayLow, 291);   // and 64 steps: 28,000 steps
        info[PF::GroupDelaySteps] = 64;
    });
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Show(window, 0));
    auto* field = qobject_cast<QLineEdit*>(window->Control(Ctl::TextDly, 0));
    auto* ms = qobject_cast<QSpinBox*>(window->Control(Ctl::UpDownDlyA, 0));
    auto* steps = qobject_cast<QSpinBox*>(window->Control(Ctl::UpDownDlyF, 0));
    ASSERT_TRUE(field && ms && steps);
    const auto& image = ModVar::ParamImages[1];
    const auto held = [&] {
        EXPECT_EQ(ms->value(), 9);
        EXPECT_EQ(steps->value(), 31);
        EXPECT_EQ(Word(image.data(), PF::InputDelayHigh, PF::InputDelayLow), 9);
        EXPECT_EQ(image[PF::InputDelaySteps], 31);
        EXPECT_EQ(Received(), std::vector<Frame>{Command(6, {0, 0, 0, 9, 31})});
    };
    Received();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("300"));
    QTest::keyClick(field, Qt::Key_Return);
    held();
    ms->setFocus();
    QTest::keyClick(ms, Qt::Key_Up);
    held();
}

// One thing the user does on a page, and the bytes it leaves in the copy; those marked sent the
// amplifier holds too (the moved block's, with the corrections its page made), the others wait
// for their own block's next send.
struct Byte {
    int offset;
    int value;
    bool sent = true;
};

struct Move {
    int page;
    Ctl control;
    int index;
    const char* typed;   // typed and entered; nullptr: the slider one key step (down, from its top)
    std::vector<Byte> bytes;
};

struct Moves {
    const char* name;
    uint8_t model;
    Contents contents;
    std::vector<Move> moves;
};

class MovedControls : public ShownPages, public ::testing::WithParamInterface<Moves> {};

// A control the user moves or types into stores what it then shows, and its block goes to the
// amplifier as the page holds it: the values the page corrected travel with it.
TEST_P(MovedControls, StoreWhatTheyShowAndSendTheirBlock)
{
    FrmQTA8* window = Open(GetParam().model, GetParam().contents);
    ASSERT_NE(window, nullptr);
    const auto& image = ModVar::ParamImages[1];
    for (const Move& m : GetParam().moves) {
        ASSERT_TRUE(Show(window, m.page)) << m.page;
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
        EXPECT_FALSE(Received().empty()) << what << ": nothing sent";
        const ParamBlock::Image amp = AmpParams();
        for (const Byte& b : m.bytes) {
            EXPECT_EQ(image[size_t(b.offset)], b.value) << what << ", byte " << b.offset;
            if (b.sent)
                EXPECT_EQ(amp[size_t(b.offset)], b.value) << what << ", the amplifier's byte " << b.offset;
        }
    }
}

const Moves MoveCases[] = {
    // Model 32's limiter slider tops out at 165: the factory's 170 becomes 165 as output 1's page
    // shows, and goes out with the limiter; output 2's waits for its limiter.
    {"Model32Limiter", 32, Contents::Factory,
     {{8, Ctl::SliderLim, 2, nullptr, {{PF::LimThreshold, 165}}},
      {8, Ctl::SliderLim, 0, nullptr, {{PF::LimThreshold, 164}}},
      {9, Ctl::SliderCmp, 7, nullptr, {{PF::OutputCmpRatio + 1, 29}, {PF::LimThreshold + 1, 165, false}}}}},
    // A fresh HF limiter of output 6 holds 0 / 0 / 0: its page makes it the base and release
    // 15, and a level step sends base + 1 with them.
    {"Model35HfLimiter", 35, Contents::Factory,
     {{13, Ctl::UCHLim, 0, nullptr, {{PF::HfThresholdHigh + 5, 0}, {PF::HfThresholdLow + 5, 21}, {PF::HfRelease + 5, 15}}},
      {13, Ctl::SliderLim, 2, nullptr, {{PF::HfRelease + 5, 15}, {PF::HfThresholdLow + 5, 21}}}}},
    // Codes above the controls' tops on output 2 and input B: each block goes out held to its
    // controls' ranges.
    {"Model35AboveTheTop", 35, Contents::Odd,
     {{9, Ctl::GainText, 18, "12", {{PF::OutputGain + 1, 240}}},
      {9, Ctl::SliderCmp, 7, nullptr,
       {{PF::OutputCmpRatio + 1, 29}, {PF::OutputCmpThreshold + 1, 170}, {PF::OutputCmpKnee + 1, 100},
        {PF::OutputCmpRelease + 1, 29}, {PF::OutputCmpAttack + 1, 66}, {PF::OutputCmpMakeup + 1, 120}}},
      {1, Ctl::SliderNG, 1, nullptr, {{PF::GateRelease + 1, 0x80 | 27}, {PF::GateThreshold + 1, 6}, {PF::GateAttack + 1, 28}}},
      {1, Ctl::TxtEqGain, 0, "15",
       {{At(ParamField::InputPeqGain, 1, 0), 60}, {At(ParamField::InputPeqQ, 1, 0), 100},
        {At(ParamField::InputPeqFreqHigh, 1, 0), 24000 >> 8}, {At(ParamField::InputPeqFreqLow, 1, 0), 24000 & 255}}},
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
