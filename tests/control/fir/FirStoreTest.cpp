// Preparing a FIR in a window and storing it into the channel and its linked channels, against
// the emulated amplifier: the exact frames, the taps in the amplifier's memory, the refusals.
#include "FirFixture.h"

#include "control/device/ModCommon.h"
#include "control/fir/ModFirMir.h"
#include "control/fir/ModWizardFIR.h"

#include <algorithm>
#include <functional>

namespace {

using namespace FirWindow;

// The FIR window as the logic sees it: notes the progress, answers the XOVER-FIR question.
class SeenFirWindow : public View {
public:
    explicit SeenFirWindow(Side side) : registration_(WindowOf(side), this) {}
    void ShowProgress(bool visible, int value, int maximum) override
    {
        if (onProgress)
            onProgress(visible, value, maximum);
    }
    void ShowXoverFirWarning() override
    {
        ++warnings;
        if (answer)
            ModCommon::WarningAnswer = answer;
    }
    void CloseWindow() override { ++closed; }

    int answer = 0;      // 0: the dialog closed without a button
    int warnings = 0;
    int closed = 0;
    std::function<void(bool, int, int)> onProgress;

private:
    ViewRegistration<View> registration_;
};

class FirStoreTest : public FirFixture {
public:
    // A prepared FIR of count taps: 1.0 at tap 5, -0.25 at tap 7.
    FirWindowState& Prepared(Side side, int16_t channel, int count = 300)
    {
        Open(side, Dev, channel);
        ModWizardFIR::FirCoefficients.fill(0);
        ModWizardFIR::FirCoefficients[5] = 1.0;
        ModWizardFIR::FirCoefficients[7] = -0.25;
        ModWizardFIR::FirTapCount = int16_t(count);
        FirWindowState& s = Of(side);
        EXPECT_TRUE(Prepare(s));
        s.ImportedFirName = QStringLiteral("MyFir");
        s.FirNotStored = true;
        amp->Recorder().Clear();
        return s;
    }

    // The frames one channel's FIR write sends: 1536 bytes in pieces of 384.
    std::vector<Bytes> TapFrames(int channel, const std::array<uint8_t, TapBytesSize>& bytes)
    {
        std::vector<Bytes> out;
        for (int piece = 0; piece < 4; ++piece)
            out.push_back(Write(DeviceMemoryMap::FirAddress(channel) + 384 * piece,
                                Bytes(bytes.begin() + 384 * piece, bytes.begin() + 384 * (piece + 1))));
        return out;
    }

    static Bytes Name(const char* text)
    {
        Bytes b(16, ' ');
        for (int i = 0; text[i]; ++i)
            b[size_t(i)] = uint8_t(text[i]);
        return b;
    }

    static void Append(std::vector<Bytes>& to, const std::vector<Bytes>& more) { to.insert(to.end(), more.begin(), more.end()); }
};

TEST_F(FirStoreTest, PreparationQuantisesTapsAndSaturatesAtTheEdges)
{
    struct Case {
        double value;
        int32_t word;
    };
    const Case cases[] = {
        {1.0, 0x200000},
        {0.5 + 1.0 / (1 << 22), 0x100000},       // a half rounds to the even word
        {0.5 + 3.0 / (1 << 22), 0x100002},
        {-1.0 / (1 << 21), 0xFFFFFF},
        {-0.5, 0xF00000},
        {3.9999999, 0x7FFFFF},                    // saturates, never wraps to -4
        {5.0, 0x7FFFFF},
        {-4.0, 0x800000},
        {-4.5, 0x800000},
    };
    for (const Case& c : cases) {
        int32_t word = 0;
        double value = 0;
        ModFirMir::QuantiseTaps(std::span<const double>(&c.value, 1), std::span<int32_t>(&word, 1), std::span<double>(&value, 1));
        EXPECT_EQ(word, c.word) << c.value;
        EXPECT_EQ(value, FirTapWord::ToValue(c.word)) << c.value;
    }

    // A shorter FIR after a longer one leaves no old tap behind; the peak is the largest magnitude.
    FirWindowState& s = Prepared(Side::Input, 0, 512);
    ModWizardFIR::FirCoefficients.fill(0.25);
    ModWizardFIR::FirCoefficients[1] = -0.6;
    ModWizardFIR::FirCoefficients[3] = 0.5;
    ModWizardFIR::FirTapCount = 256;
    ASSERT_TRUE(Prepare(s));
    EXPECT_EQ(s.PeakTapIndex, 1);
    EXPECT_EQ(s.QuantisedTaps.size(), 256u);
    EXPECT_DOUBLE_EQ(s.QuantisedTaps[1], -1258291.0 / (1 << 21));
    for (int b = 768; b < 1536; ++b)
        ASSERT_EQ(s.TapBytes[size_t(b)], 0) << b;
    EXPECT_TRUE(s.StoreShown);
    ASSERT_EQ(s.MagnitudeDb.size(), size_t(GridPoints));
    ASSERT_EQ(s.GroupDelayMs.size(), size_t(GridPoints));

    // No tap: nothing to analyse.
    ModWizardFIR::FirTapCount = 0;
    EXPECT_FALSE(Prepare(s));
}

TEST_F(FirStoreTest, StoresALoneInputChannel)
{
    FirWindowState& s = Prepared(Side::Input, 3);
    State().InputLinkState.fill(0);
    const uint8_t modeByte = uint8_t((P(1692) & ~0x08) | (s.FirModeBit == 1 ? 0x08 : 0));
    ASSERT_EQ(Store(s), StoreResult::Stored);

    std::vector<Bytes> expected = {
        Write(192 + 694 + 16 * 3, Name("MyFir")),
        Write(192 + 678, {0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 44, 1, 1, 1, 1}),   // 300 taps; the others keep 1
        Write(192 + 1660 + 3, {0}),
        Write(192 + 1668 + 3, {5}),
        Write(192 + 1692, {modeByte}),
    };
    Append(expected, TapFrames(3, s.TapBytes));
    expected.push_back(Cmd(16, {0, 3}));
    EXPECT_EQ(Received(), expected);

    EXPECT_EQ(State().FirNames[3], "MyFir");
    EXPECT_EQ(State().Tap(3, 5), 0x200000);
    EXPECT_EQ(State().Tap(3, 7), 0xF80000);   // -0.25 as its unsigned pattern
    EXPECT_EQ(AmpTaps(3)[7], 0xF80000);
    EXPECT_FALSE(s.FirNotStored);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(FirStoreTest, CopiesToLinkedInputsAndReportsAFailingCopy)
{
    {
        SeenFirWindow window(Side::Input);
        FirWindowState& s = Prepared(Side::Input, 3);
        State().InputLinkState = {1, 0, 2, 1, 1, 0, 0, 0};   // a group 0, 3, 4; input 2 paired
        ASSERT_EQ(Store(s), StoreResult::Stored);
        EXPECT_EQ(window.closed, 1);
        std::vector<Bytes> frames = Received();
        // The store of input 3, then one copy each to 0 and 4 (not to the paired input 2); command
        // 16 names the side, then the index.
        std::vector<int> applied;
        for (const Bytes& f : frames)
            if (f[0] == 16)
                applied.push_back(8 * f[1] + f[2]);
        EXPECT_EQ(applied, (std::vector<int>{3, 0, 4}));
        for (int c : {0, 4}) {
            EXPECT_EQ(AmpTaps(c), AmpTaps(3)) << c;
            EXPECT_EQ(State().FirNames[size_t(c)], "MyFir");
            EXPECT_EQ(P(1668 + c), 5);
        }
        EXPECT_NE(AmpTaps(2), AmpTaps(3));
    }

    // Input 3 paired with input 2; the copy's first command fails.
    SeenFirWindow window(Side::Input);
    FirWindowState& s = Prepared(Side::Input, 3);
    State().InputLinkState = {0, 0, 2, 2, 0, 0, 0, 0};
    window.onProgress = [&](bool visible, int value, int maximum) {
        if (visible && value == 0 && maximum == 5)
            amp->SetFaults({.silent = true});
    };
    EXPECT_EQ(Store(s), StoreResult::LinkedFailed);
    EXPECT_EQ(window.closed, 0);
    EXPECT_TRUE(s.FirNotStored);   // a second store completes the copy
    EXPECT_TRUE(boxes.texts().contains("FIR not updated"));
}

TEST_F(FirStoreTest, AFailingWriteKeepsTheFirInTheWindow)
{
    FirWindowState& s = Prepared(Side::Input, 1);
    amp->SetFaults({.silent = true, .onlyCode = 21, .remaining = -1});
    SeenFirWindow window(Side::Input);
    EXPECT_EQ(Store(s), StoreResult::Failed);
    EXPECT_EQ(window.closed, 0);
    EXPECT_TRUE(s.FirNotStored);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().text, "FIR not updated");
    EXPECT_EQ(boxes.shown.back().title, "Store FIR to Device");
    EXPECT_EQ(boxes.shown.back().style, Dialogs::Critical);
}

TEST_F(FirStoreTest, CalibrationModeAndADeclinedXoverFirWarningStoreNothing)
{
    FirWindowState& s = Prepared(Side::Input, 0);
    ModVar::InfoImages[Dev][172] = 1;
    EXPECT_EQ(Store(s), StoreResult::Refused);
    EXPECT_EQ(boxes.texts(), QStringList{"Device in calibration mode"});
    ModVar::InfoImages[Dev][172] = 0;

    SeenFirWindow window(Side::Output);
    FirWindowState& out = Prepared(Side::Output, 9);
    P(1636 + 1) = 1;   // output 2 in XOVER-FIR
    for (int answer : {7, 0}) {   // NO, and the dialog closed without a button
        window.answer = answer;
        EXPECT_EQ(Store(out), StoreResult::Declined);
    }
    EXPECT_EQ(window.warnings, 2);
    EXPECT_TRUE(Received().empty());
    EXPECT_TRUE(out.FirNotStored);

    // Other modes store without asking.
    P(1636 + 1) = 2;
    EXPECT_EQ(Store(out), StoreResult::Stored);
    EXPECT_EQ(window.warnings, 2);
}

TEST_F(FirStoreTest, StoresAnOutputWithItsCrossoverSettingsAndCopiesThemToTheLinkedOutput)
{
    SeenFirWindow window(Side::Output);
    window.answer = 6;
    FirWindowState& s = Prepared(Side::Output, 9);
    s.design.FirType = Imported;
    s.design.HighFreq = 3000;
    s.design.LowFreq = 1000;
    s.design.AttIndex = 59;
    s.design.WinTypeIndex = 1;
    P(1636 + 0) = 1;
    P(1636 + 1) = 1;
    P(1636 + 2) = 0;
    State().OutputLinkState = {2, 2, 1, 1, 0, 0, 0, 0};
    ASSERT_EQ(Store(s), StoreResult::Stored);
    EXPECT_EQ(window.warnings, 1);

    const std::vector<Bytes> frames = Received();
    const std::vector<Bytes> settingsOf1 = {Write(192 + 1555 + 1, {4}), Write(192 + 1563 + 2, {11, 184}), Write(192 + 1579 + 2, {3, 232}),
                                            Write(192 + 1595 + 1, {59}), Write(192 + 1603 + 1, {1})};
    const std::vector<Bytes> settingsOf0 = {Write(192 + 1555, {4}), Write(192 + 1563, {11, 184}), Write(192 + 1579, {3, 232}),
                                            Write(192 + 1595, {59}), Write(192 + 1603, {1})};
    auto contains = [&](const std::vector<Bytes>& run) { return std::search(frames.begin(), frames.end(), run.begin(), run.end()) != frames.end(); };
    EXPECT_TRUE(contains(settingsOf1));
    // The linked output's image and amplifier agree: its settings are sent too.
    EXPECT_TRUE(contains(settingsOf0));
    EXPECT_EQ(AmpTaps(8), AmpTaps(9));
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), Cmd(16, {1, 0}));
    EXPECT_EQ(State().OutputPresetChanged[0], 1);
    EXPECT_EQ(State().OutputPresetChanged[1], 1);
}

TEST_F(FirStoreTest, PresetMarksOfOutputsFiveToEightStayInTheirTable)
{
    SeenFirWindow window(Side::Output);
    FirWindowState& s = Prepared(Side::Output, 14);
    State().OutputLinkState = {0, 0, 0, 0, 0, 0, 2, 2};
    const auto before = State().OutputPresetChanged;
    ASSERT_EQ(Store(s), StoreResult::Stored);
    EXPECT_EQ(State().OutputPresetChanged, before);
    EXPECT_EQ(AmpTaps(15), AmpTaps(14));
}

} // namespace
