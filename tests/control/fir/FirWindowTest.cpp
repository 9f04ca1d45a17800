// The FIR windows' logic: opening on the channel's stored FIR, importing a file through the
// dialog, the Store button's blink and the close question, and the output window's design panel.
#include "FirFixture.h"

#include "control/device/ModCommon.h"
#include "control/fir/ModWizardFIR.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>

namespace {

using namespace FirWindow;

// Drives the FIR windows through their free functions, with scripted dialog answers and files
// written to a temporary folder. Each side has its own FirWindowState with caption, curves,
// pending flag and design panel, while the coefficients and their count are globals of
// ModWizardFIR. The import and design tests open a window, queue the files or answers it will ask
// for, run the action and then check both places. FirNotStored marks a FIR that still waits for
// storing; the Store button's blink and the close question follow from it.
class FirWindowTest : public FirFixture {
public:
    // The QFile closes and flushes when it goes out of scope at the return, so the content is on
    // disk before an import opens the path.
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Queues the answer for one file dialog. Answers are used in the order they were pushed, so
    // the pushes must match the later imports one for one.
    void ChooseFile(const QString& path) { boxes.files.push_back(Dialogs::FileChoice{path, QFileInfo(path).fileName()}); }

    QTemporaryDir dir;
};

TEST_F(FirWindowTest, OpensOnTheChannelsStoredFirAndModeBit)
{
    State().FirNames[3] = QStringLiteral("Stored");
    // With the other taps at zero, the two set below are the sole candidates for the peak.
    for (int t = 0; t < 512; ++t)
        State().Tap(3, t) = 0;
    // Taps are 24-bit two's complement with 21 fraction bits, so 0x800000 is -2^23 / 2^21 = -4.
    // The peak search has to compare magnitudes after sign extension: read as unsigned numbers,
    // 0xFFFFFF would win and the peak would be tap 20.
    State().Tap(3, 20) = 0xFFFFFF;          // -1 / 2^21
    State().Tap(3, 40) = 0x800000;          // -4: the largest
    // The mode byte has one bit per channel; 0x08 is bit 3, for input channel 3.
    P(1692) = 0x08;
    Open(Side::Input, Dev, 3);
    FirWindowState& s = Of(Side::Input);
    EXPECT_EQ(s.Caption, "Current FIR - Stored");
    EXPECT_EQ(s.PeakTapIndex, 40);
    EXPECT_EQ(s.FirModeBit, 1);
    EXPECT_EQ(s.GraphView, Magnitude);
    EXPECT_FALSE(s.StoreShown);
    ASSERT_EQ(s.MagnitudeDb.size(), size_t(GridPoints));
    ASSERT_EQ(s.PhaseUnwrappedAlignedDeg.size(), size_t(GridPoints));

    // Output channels count from 8, so the bit is the channel less 8: 0x80 is bit 7 and belongs to
    // channel 15, while channel 8 reads bit 0, which is clear.
    P(1693) = 0x80;
    Open(Side::Output, Dev, 15);
    EXPECT_EQ(Of(Side::Output).FirModeBit, 1);
    Open(Side::Output, Dev, 8);
    EXPECT_EQ(Of(Side::Output).FirModeBit, 0);
}

TEST_F(FirWindowTest, PhaseCurvesRemoveTheLatency)
{
    FirWindowState& s = Of(Side::Input);
    // Two taps make one sample at 48 kHz, which turns peak tap 20 into 10 samples. The raw phase
    // is zero throughout, so whatever the aligned curves show is the correction alone.
    ComputePhaseCurves(s, std::vector<double>(GridPoints, 0.0), 20);   // a delay of 10 samples
    const int k = 1000;
    // Bin 1000 lies at 2929.6875 Hz, where 10 samples are worth 219.73 degrees; wrapped into half
    // a turn either way that is -140.27.
    const double f = k * 48000.0 / 16384;
    EXPECT_EQ(s.PhaseUnwrappedDeg[k], 0);
    EXPECT_NEAR(s.PhaseUnwrappedAlignedDeg[k], 360 * 10 * f / 48000, 1e-3);
    EXPECT_NEAR(s.PhaseWrappedAlignedDeg[k], std::remainder(360 * 10 * f / 48000, 360), 1e-3);
    s.PhaseUnwrapped = 1;
    s.PhaseLatencyRemoved = 1;
    // Comparing addresses tells which curve was chosen even if two curves held equal values.
    EXPECT_EQ(&ShownPhase(s), &s.PhaseUnwrappedAlignedDeg);
}

TEST_F(FirWindowTest, ImportsAFileAndNamesItOrKeepsEverythingOnARefusal)
{
    Open(Side::Input, Dev, 0);
    FirWindowState& s = Of(Side::Input);

    // Refusals leave the window's FIR as it was.
    ModWizardFIR::FirTapCount = 3;
    // The name and the tap count of 3 are markers: a refusal that touched either one would show in
    // the checks below.
    s.ImportedFirName = QStringLiteral("before");
    // Cancelling shows no message, which is why four refused imports leave three texts.
    boxes.files.push_back(std::nullopt);                              // cancelled
    ChooseFile(WriteFile("coef.dat", "0.5\r\n"));                     // no FIR extension
    ChooseFile(WriteFile("big.txt", "5\r\n"));                        // out of range
    ChooseFile(WriteFile(QString::fromUtf8("Fil\u00e9.txt"), "0.5\r\n"));   // a name the amplifier cannot hold
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(ImportFile(s));
    ASSERT_EQ(boxes.texts(), (QStringList{"Wrong File\r\n\r\ncoef.dat", "Wrong File, coefficients out of range (<=-4 or >=+4)\r\n\r\nbig.txt",
                                          QString::fromUtf8("Didn\u2019t support the character of the file name.\r\nPlease change the file name.")}));
    EXPECT_EQ(boxes.shown[0].title, "Load");
    EXPECT_EQ(boxes.shown[2].title, "Can't load the file.");
    EXPECT_EQ(ModWizardFIR::FirTapCount, 3);
    EXPECT_EQ(s.ImportedFirName, "before");
    EXPECT_FALSE(s.FirNotStored);
    EXPECT_EQ(s.FirFileType, ModWizardFIR::FileKind::Text);   // the kind stays once recognised

    // A long title keeps 13 characters and three spaces.
    ChooseFile(WriteFile("ABCDEFGHIJKLMNOPQRST.csv", "0.5;0.25;0.125;1"));
    ASSERT_TRUE(ImportFile(s));
    // 13 characters and three spaces make a name of 16. The caption adds its own space before the
    // dash, hence the four spaces there.
    EXPECT_EQ(s.ImportedFirName, "ABCDEFGHIJKLM   ");
    EXPECT_EQ(s.Caption, "Imported FIR - ABCDEFGHIJKLM    - Taps = 4");
    EXPECT_EQ(s.FirFileType, ModWizardFIR::FileKind::Csv);
    // The open dialog offers first the kind chosen last: none, then ".txt" after the text files.
    ASSERT_EQ(boxes.fileRequests.size(), 5u);
    EXPECT_EQ(boxes.fileRequests[0].filterIndex, 0);
    EXPECT_EQ(boxes.fileRequests[4].filterIndex, 1);
    EXPECT_EQ(ModCommon::LastFolder, dir.path());
    EXPECT_TRUE(s.FirNotStored);
    EXPECT_TRUE(s.StoreShown);
    // Of 0.5, 0.25, 0.125 and 1 the last is the largest, at index 3.
    EXPECT_EQ(s.PeakTapIndex, 3);
}

TEST_F(FirWindowTest, StoreButtonBlinksWhilePendingAndCloseAsks)
{
    FirWindowState& s = Of(Side::Output);
    Open(Side::Output, Dev, 8);
    // Nothing is pending yet, so the window may close without an answer being queued.
    EXPECT_TRUE(QueryClose(s));
    s.FirNotStored = true;
    std::vector<bool> lit;
    // Each tick while a FIR is pending flips the light, starting from dark.
    for (int i = 0; i < 3; ++i) {
        TimerTick(s);
        lit.push_back(s.StoreLit);
    }
    EXPECT_EQ(lit, (std::vector<bool>{true, false, true}));
    s.FirNotStored = false;
    TimerTick(s);
    EXPECT_FALSE(s.StoreLit);

    s.FirNotStored = true;
    // The first close gets No and is held back, the second gets Yes and goes through.
    boxes.answers = {Dialogs::No, Dialogs::Yes};
    EXPECT_FALSE(QueryClose(s));
    EXPECT_TRUE(QueryClose(s));
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown[0].text, "               Are you sure ? ");
    EXPECT_EQ(boxes.shown[0].title, "Exit - FIR not imported");
    EXPECT_EQ(boxes.shown[0].style, Dialogs::YesNo);
}

// Adds the output window's design panel. Expected coefficients come from a separate FilterMath run
// with the settings the panel should have used, so a wrong setting shows up as different taps.
class FirDesignTest : public FirWindowTest {
public:
    FirWindowState& OpenOutput()
    {
        Open(Side::Output, Dev, 9);
        return Of(Side::Output);
    }
    // Copies just the first FirTapCount entries, since the count says how much of the coefficient
    // store belongs to the current FIR.
    std::vector<double> Held() const
    {
        return std::vector<double>(ModWizardFIR::FirCoefficients.begin(), ModWizardFIR::FirCoefficients.begin() + ModWizardFIR::FirTapCount);
    }
    // Type 0 is the low pass and 1 the high pass; both take their corner as f1, with 20000 as f2.
    // A return of 0 means the design was accepted.
    static std::vector<double> Designed(int taps, int type, double f1, double f2, int window, double att)
    {
        FilterMath math;
        EXPECT_EQ(math.DesignFir(taps, type, f1, f2, window, att, false), 0);
        return math.GetCoefficients();
    }
};

TEST_F(FirDesignTest, AFreshOutputDesignsALowPassFromItsFactorySettings)
{
    FirWindowState& s = OpenOutput();
    EXPECT_EQ(s.design.FirType, Imported);
    EXPECT_FALSE(s.design.ListsShown);
    EXPECT_EQ(s.design.FreqShown, (std::array<bool, 2>{false, false}));

    SelectType(s, LowPass);
    // Field 0 is the lower edge and field 1 the upper one. A low pass needs just the upper, a high
    // pass the lower.
    EXPECT_EQ(s.design.FreqShown, (std::array<bool, 2>{false, true}));
    EXPECT_EQ(s.design.FreqText[1], "3000");
    EXPECT_TRUE(s.design.ListsShown);
    EXPECT_EQ(s.design.WinTypeIndex, 1);
    // Attenuation index 59 stands for 80 dB, as the expected design in the next check shows.
    EXPECT_EQ(s.design.AttIndex, 59);
    EXPECT_EQ(Held(), Designed(512, 0, 3000, 20000, 1, 80));   // a stored length of 1 chooses 512
    EXPECT_EQ(s.ImportedFirName, "Low Pass");
    EXPECT_TRUE(s.FirNotStored);
    EXPECT_TRUE(s.StoreShown);

    // The type already chosen designs nothing.
    s.FirNotStored = false;
    // The pending flag was cleared first, so a repeated design would set it again and be noticed.
    SelectType(s, LowPass);
    EXPECT_FALSE(s.FirNotStored);

    // A list design sets the FIR pending too.
    ChooseTaps(s, 1);
    EXPECT_EQ(Held(), Designed(288, 0, 3000, 20000, 1, 80));
    EXPECT_TRUE(s.FirNotStored);
}

TEST_F(FirDesignTest, WindowsFixOrFreeTheAttenuation)
{
    FirWindowState& s = OpenOutput();
    SelectType(s, HighPass);
    struct Step {
        int window;     // -1: the user picks attenuation index 74 (95 dB)
        int att;
        bool enabled;
    };
    // The steps run in sequence, each from the state the one before left. Windows 3 and 4 force
    // their own attenuation and lock the list; window 2 keeps the 95 dB picked by the user; window
    // 10, coming after a locked one, starts again at index 59 and not at the earlier pick.
    const Step steps[] = {{3, 22, false}, {1, 59, true}, {-1, 74, true}, {2, 74, true}, {4, 32, false}, {10, 59, true}};
    for (const Step& step : steps) {
        if (step.window < 0)
            ChooseAttenuation(s, 74);
        else
            ChooseWindow(s, step.window);
        EXPECT_EQ(s.design.AttIndex, step.att) << step.window;
        EXPECT_EQ(s.design.AttEnabled, step.enabled) << step.window;
    }
    EXPECT_EQ(Held(), Designed(512, 1, 1000, 20000, 10, 80));
}

TEST_F(FirDesignTest, FrequencyFieldsClampAndKeepTheBandEdgesApart)
{
    FirWindowState& s = OpenOutput();
    SelectType(s, HighPass);
    struct Entry {
        int field;
        const char* typed;
        const char* shown;
    };
    // Entries are held within 250 to 20000 Hz, and a negative number goes to the lower limit
    // instead of being refused.
    for (const Entry& e : {Entry{0, "100", "250"}, Entry{0, "25000", "20000"}, Entry{0, "-300", "250"}, Entry{0, "1200", "1200"}}) {
        s.design.FreqText[size_t(e.field)] = e.typed;
        FrequencyEnter(s, e.field);
        EXPECT_EQ(s.design.FreqText[size_t(e.field)], e.shown) << e.typed;
    }
    EXPECT_EQ(s.design.LowFreq, 1200);
    EXPECT_EQ(Held(), Designed(512, 1, 1200, 20000, 1, 80));

    SelectType(s, BandPass);
    // Enter on the upper field moves that field: 4000 lies below the lower edge of 5000 and
    // becomes 5001.
    s.design.FreqText = {"5000", "4000"};
    FrequencyEnter(s, 1);
    EXPECT_EQ(s.design.FreqText[1], "5001");
    // Edges pushed onto each other: the design refuses them and the panel goes back to the FIR it holds.
    const std::vector<double> held = Held();
    // An upper edge at the 250 Hz limit leaves no room for a lower edge beneath it.
    s.design.FreqText = {"4000", "250"};
    boxes.shown.clear();
    FrequencyEnter(s, 0);
    EXPECT_EQ(boxes.texts(), QStringList{"Wrong XOver paramaters"});
    EXPECT_EQ(s.design.FreqText, (std::array<QString, 2>{"5000", "5001"}));
    EXPECT_EQ(Held(), held);

    // Not a number: "Wrong value", the field back to its value, no design.
    s.design.FreqText[1] = "-";
    boxes.shown.clear();
    FrequencyEnter(s, 1);
    ASSERT_EQ(boxes.texts(), QStringList{"Wrong value"});
    EXPECT_EQ(boxes.shown[0].title, "Freq");
    EXPECT_EQ(s.design.FreqText[1], "5001");
    EXPECT_EQ(Held(), held);
}

TEST_F(FirDesignTest, ARefusedDesignPutsBackWhatTheWindowHeld)
{
    FirWindowState& s = OpenOutput();
    SelectType(s, LowPass);
    // A copy, not a reference, because the following calls change s.design in place.
    const DesignPanel before = s.design;

    // Band-pass edges typed equal (no Enter) and then a list choice: the design is refused.
    SelectType(s, BandPass);
    ASSERT_EQ(s.design.FirType, BandPass);
    const std::vector<double> held = Held();
    // Cleared so that the last check can prove that a refused design does not mark the FIR as
    // pending.
    s.FirNotStored = false;
    boxes.shown.clear();
    s.design.FreqText = {"5000", "5000"};
    ChooseTaps(s, 0);
    EXPECT_EQ(boxes.texts(), QStringList{"Wrong XOver paramaters"});
    EXPECT_EQ(s.design.FirType, BandPass);
    EXPECT_EQ(s.design.TapsIndex, before.TapsIndex);
    EXPECT_EQ(ModWizardFIR::FirTapCount, 512);
    EXPECT_EQ(s.ImportedFirName, "Band Pass");
    EXPECT_EQ(s.design.FreqText, (std::array<QString, 2>{"1000", "3000"}));
    EXPECT_EQ(Held(), held);
    EXPECT_FALSE(s.FirNotStored);
}

TEST_F(FirDesignTest, ImportingHidesTheDesignAndADesignTakesTheStoredLength)
{
    FirWindowState& s = OpenOutput();
    // High and low byte of the stored length for output 9, the second output: 1 * 256 + 32 = 288.
    // They are set after the window was opened, so the length must be read later than that.
    P(1411 + 1) = 1;
    P(1419 + 1) = 32;                       // the output holds 288 taps
    SelectType(s, LowPass);
    ChooseFile(WriteFile("import.txt", "0.5\r\n0.25\r\n"));
    // Choosing Imported opens the file dialog, which takes the file queued above.
    SelectType(s, Imported);
    EXPECT_EQ(s.design.FirType, Imported);
    EXPECT_FALSE(s.design.ListsShown);
    EXPECT_EQ(ModWizardFIR::FirTapCount, 2);
    // Leaving Imported goes back to the stored length of 288; the 2 taps of the imported file do
    // not carry over.
    SelectType(s, HighPass);
    EXPECT_EQ(s.design.TapsIndex, 1);
    EXPECT_EQ(ModWizardFIR::FirTapCount, 288);
}

} // namespace
