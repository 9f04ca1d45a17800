// The equalizer window's calibration build: the verification files it reads (the recording,
// the sweep in its place, damaged headers), the window loaded on them with traces on its plots
// or refused with its message, and the 48 kHz verification axes and trace window of its plots.
#include "control/speakers/FrmWizTunoraCal.h"
#include "control/speakers/CalibrationRun.h"
#include "control/speakers/ModCalibrate.h"
#include "control/speakers/UCPlotCalcolate48k.h"
#include "control/speakers/VerifyRecording.h"
#include "equalizer/app/ChannelStages.h"
#include "equalizer/app/ModLanguage.h"
#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/app/WizBuild.h"
#include "equalizer/design/CorrectionBands.h"
#include "equalizer/design/CorrectionOptions.h"
#include "equalizer/design/DesignEngine.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/plot/CalcPlotAxes.h"
#include "equalizer/plot/CalcPlotControl.h"
#include "equalizer/plot/UCPlotCalcolate.h"
#include "equalizer/app/WizGeometry.h"
#include "platform/widgets/UCSelTrace.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/aeq/AeqEngine.h"
#include "platform/aeq/Sweep.h"
#include "platform/widgets/UCCombo.h"
#include "tests/support/ModalWindow.h"
#include "tests/support/VerificationFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <cmath>

namespace {

namespace MC = ModCalibrate;

using VerificationFiles::SweepBytes;

// Tests the verification window from its input files up to the traces on its plots. This fixture
// points the application folder at a temporary directory and collects message boxes, and
// VerifyWindow builds on it: it writes a set of sweep files, sets the CalibrationRun values the
// loader works from, opens the window and pumps events until the engine's results have arrived.
// The order matters, since files and CalibrationRun values must be in place before the window is
// loaded. The later tests need no window; they drive axis layout, plot control and trace window
// directly, steered by the same CalibrationRun values, which are global and outlive a test.
class VerifyFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application folder is a process-wide setting, so the old value is kept for TearDown
        // to put back.
        previous_ = AppPaths::AppFolder();
        AppPaths::SetAppFolder(root.path());
        QDir(root.path()).mkpath(QStringLiteral("Sweep"));
    }
    void TearDown() override
    {
        // The view is unloaded while the application folder still points at the temporary
        // directory. The directory itself goes later, when the fixture's members are destroyed.
        CalibrationView::Unload();
        AppPaths::SetAppFolder(previous_);
    }
    QString Path(const QString& name) const { return root.path() + QStringLiteral("/Sweep/") + name; }
    // A failed ASSERT_TRUE leaves this helper but not the calling test, which would go on without
    // the file. The file closes on return, so its bytes are written out before the test reads
    // them.
    void Write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Each file is a readable sweep of one sample. That is enough here, because the test that uses
    // them compares the chosen paths and not the contents.
    void Touch(std::initializer_list<const char*> names) const
    {
        for (const char* name : names)
            Write(QString::fromLatin1(name), SweepBytes({0.5}));
    }

    QTemporaryDir root;
    Dialogs::Scripted boxes;

private:
    QString previous_;
};

TEST_F(VerifyFiles, SamplesAreBigEndianAndDamagedFilesAreRefused)
{
    // The header is two big-endian 32-bit numbers, the rate (0xbb80 = 48000) and the length in
    // bytes, not samples: 6 bytes make the three 16-bit samples. They are divided by 32767, so
    // 0x7fff is exactly 1.0 and 0x8000 falls slightly below -1 without being clamped.
    Write(QStringLiteral("a.bin"), QByteArray::fromHex("0000bb80" "00000006" "7fff" "8000" "ffff"));
    const auto samples = VerifyRecording::ReadSweepFile(Path(QStringLiteral("a.bin")));
    ASSERT_TRUE(samples);
    ASSERT_EQ(samples->size(), 3u);
    EXPECT_DOUBLE_EQ((*samples)[0], 1.0);
    EXPECT_DOUBLE_EQ((*samples)[1], -32768 / 32767.0);
    EXPECT_DOUBLE_EQ((*samples)[2], -1 / 32767.0);

    // Each entry breaks one thing. The third promises 8 bytes and has 4; the last has a length
    // that matches its data, so the rate alone must cause the refusal. 2^31 is the first value
    // that turns negative in a signed 32-bit number.
    const struct {
        const char* what;
        QByteArray bytes;
    } damaged[] = {
        {"empty", QByteArray()},
        {"short header", QByteArray::fromHex("0000bb8000")},
        {"count beyond the end", QByteArray::fromHex("0000bb80" "00000008" "00010002")},
        {"count of 2^31", QByteArray::fromHex("0000bb80" "80000000" "0001")},
        {"rate of 2^31", QByteArray::fromHex("80000000" "00000002" "0001")},
    };
    for (const auto& d : damaged) {
        Write(QStringLiteral("d.bin"), d.bytes);
        EXPECT_FALSE(VerifyRecording::ReadSweepFile(Path(QStringLiteral("d.bin")))) << d.what;
    }
    EXPECT_FALSE(VerifyRecording::ReadSweepFile(Path(QStringLiteral("missing.bin"))));
}

TEST_F(VerifyFiles, TheRecordingOrTheKindsSweepWithItsInverse)
{
    using VerifyRecording::ChooseFiles;
    const QString folder = root.path();
    Touch({"Rec.bin", "InvSweep.isw", "InvSweepFr.isw"});
    // Both kinds share one inverse sweep, and the recording is taken whatever the kind. Kinds 0
    // and 1 use the "Fr" files instead.
    for (int kind : {2, 3}) {
        const auto files = ChooseFiles(folder, kind);
        ASSERT_TRUE(files);
        EXPECT_EQ(files->first, Path(QStringLiteral("Rec.bin")));
        EXPECT_EQ(files->inverse, Path(QStringLiteral("InvSweep.isw")));
    }
    EXPECT_EQ(ChooseFiles(folder, 1)->inverse, Path(QStringLiteral("InvSweepFr.isw")));

    // without the recording the kind's ".bin" decides and its ".swp" is read
    QFile::remove(Path(QStringLiteral("Rec.bin")));
    Touch({"SweepFr.swp", "Sweep.swp"});
    EXPECT_FALSE(ChooseFiles(folder, 0)) << "no SweepFr.bin";
    Touch({"SweepFr.bin"});
    ASSERT_TRUE(ChooseFiles(folder, 0));
    EXPECT_EQ(ChooseFiles(folder, 0)->first, Path(QStringLiteral("SweepFr.swp")));
    // Sweep.swp is there, but for kind 2 the missing Sweep.bin still means no result.
    EXPECT_FALSE(ChooseFiles(folder, 2)) << "no Sweep.bin";

    // The first file and its inverse are returned as a pair, so a missing inverse leaves no result
    // even though the sweep was found.
    QFile::remove(Path(QStringLiteral("InvSweepFr.isw")));
    EXPECT_FALSE(ChooseFiles(folder, 0)) << "no inverse sweep";
}

TEST(VerifyCapabilities, FromTheFirAndIirStates)
{
    // Channels 0 to 7 have 512 taps, 8 and 9 have 480, and channel 16 has nothing at all. A FIR
    // state of 255 takes the taps away, IIR states 8 and 12 take the bands away, and a correction
    // other than 0 appears in the two rows with IIR state 4.
    const struct {
        int channel, fir, iir;
        ChannelCaps caps;
    } cases[] = {
        {8, 0, 8, {0, 480, 0}},   {9, 0, 0, {8, 480, 0}},    {0, 0, 4, {8, 512, 2}},
        {3, 255, 4, {8, 0, 1}},   {7, 0, 12, {0, 512, 0}},  {16, 0, 0, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const ChannelCaps caps = VerifyRecording::Capabilities(c.channel, c.fir, c.iir);
        EXPECT_EQ(caps.peqBands, c.caps.peqBands) << c.channel << " " << c.iir;
        EXPECT_EQ(caps.firTaps, c.caps.firTaps) << c.channel;
        EXPECT_EQ(caps.correction, c.caps.correction) << c.channel << " " << c.fir << " " << c.iir;
    }
}

// The window on an output with a woofer: a recording through a delayed, low-passed system.
class VerifyWindow : public VerifyFiles {
protected:
    void WriteVerification(bool withRecording)
    {
        ASSERT_TRUE(VerificationFiles::WriteFullRange(root.path(), withRecording));
    }
    // Sets what the loader would otherwise get from a calibration run. Channel 8 with FIR state 0
    // and IIR state 8 is the first row of the capabilities test: 480 taps and no equalizer bands.
    void Verifying(int kind)
    {
        CalibrationRun::VerifySpeakerKind = int16_t(kind);
        CalibrationRun::CalibrationVerifyFlag = -1;
        CalibrationRun::CalibrationSpeakerName = QStringLiteral("SUB-18");
        CalibrationRun::AeqChannelIndex = 8;
        CalibrationRun::AeqFirState = 0;
        CalibrationRun::AeqIirState = 8;
    }
    // The window on the recording of a woofer, shown and with the engine's results in its plots.
    std::unique_ptr<FrmWizTunora> ShownWithRecording()
    {
        WriteVerification(true);
        Verifying(1);
        // A refused load gives a null window, which is passed on. ASSERT macros can't be used in a
        // function that returns a value, so the calling test has to check the pointer.
        auto window = CalibrationView::LoadVerificationWindow(QStringLiteral("SUB L"));
        if (window) {
            window->resize(1280, 900);
            window->show();
            AwaitEngine();
        }
        return window;
    }
    static void AwaitEngine()
    {
        // On a timeout the wait simply ends without a failure of its own; the caller's checks on
        // the plots then have to fail.
        QDeadlineTimer deadline(20000);
        // Events are handled once before the engine is asked whether it is busy, so work that
        // starts from the event loop gets a chance to begin. The short sleep keeps the loop from
        // spinning while the engine calculates.
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        } while (DesignEngine::Exists() && DesignEngine::Engine().Busy() && !deadline.hasExpired());
        // the results reach the plots on the page's deferred update, a moment later
        QDeadlineTimer settle(300);
        while (!settle.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

TEST_F(VerifyWindow, LoadsTheRecordingAndShowsItsTraces)
{
    WriteVerification(true);
    Verifying(1);
    auto window = CalibrationView::LoadVerificationWindow(QStringLiteral("SUB L"));
    ASSERT_TRUE(window);
    EXPECT_TRUE(boxes.shown.empty());
    // The title is put together from three sources: the speaker name and the kind set by
    // Verifying, and the output name passed to the loader.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("VERIFY AMP CALIBRATION FOR SPEAKER SUB-18 - WOOFER : OUT SUB L"));
    EXPECT_TRUE(WizBuild::Reduced());
    EXPECT_EQ(WizBuild::Current.caps.firTaps, 480);
    AwaitEngine();
    // Addresses are compared, so the three plots must refer to the one shared verification variant
    // and not to an equal copy.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(&DesignPage::Plot(k).Variant(), &Plot48k::Verification());
    int shown = 0;
    // Looks for the plot that shows type 1, the magnitude. The loop stops at plot 2 without
    // testing it, so the ASSERT after it is what confirms the find.
    while (shown < 2 && DesignPage::Plot(shown).ucPlotType() != 1)
        ++shown;
    CalcPlotControl& magnitude = DesignPage::Plot(shown);
    ASSERT_EQ(magnitude.ucPlotType(), 1);
    bool traced = false;
    for (int slot = 0; slot < CalcPlotTraces::MaxSlots; ++slot)
        traced = traced || magnitude.CurveReady(1, slot);
    EXPECT_TRUE(traced) << "no magnitude trace reached the plot";
    // the magnitude axis follows the drawn band of a woofer: from 20 Hz to 40 kHz
    const PlotAxisRanges* row = magnitude.Axes().Record(1);
    ASSERT_TRUE(row);
    // The limits are those of the first and last grid points inside the band, not the band edges
    // themselves, so each end is checked as a range. The extra 0.01 Hz at the top allows for
    // rounding.
    EXPECT_GE(row->XMin, 20.0);
    EXPECT_LT(row->XMin, 25.0);
    EXPECT_LE(row->XMax, 40000.01);
    EXPECT_GT(row->XMax, 39000.0);
}

// The window's plots draw several traces but show no trace list: not when the window opens, nor
// after a new layout or any redraw the user's tools make.
TEST_F(VerifyWindow, NoPlotShowsATraceListAfterLayoutOrRedraw)
{
    auto window = ShownWithRecording();
    ASSERT_TRUE(window);
    for (int k = 0; k < 3; ++k) {
        auto* plot = dynamic_cast<UCPlotCalcolate*>(window->Item(FirstPlot(PlotFamily::Design) + k));
        ASSERT_TRUE(plot) << k;
        const CalcPlotControl& logic = plot->Logic();
        ASSERT_TRUE(logic.ucPlotEnabled()) << k;
        const int type = logic.ucPlotType();
        int drawn = 0;
        for (int slot : logic.DrawnSlots(type))
            drawn += logic.CurveReady(type, slot) ? 1 : 0;
        // Without at least two drawn traces a hidden list would prove nothing, since there would
        // be nothing to choose from.
        EXPECT_GE(drawn, 2) << k << ": the plot draws more than one trace";
        const auto hidden = [&](const char* after) {
            EXPECT_FALSE(plot->TraceSelector()->isVisible()) << k << " after " << after;
        };
        hidden("opening");
        const struct {
            const char* name;
            PlotTool tool;
        } clicks[] = {{"zoom in", PlotTool::ZoomIn}, {"lin", PlotTool::Lin}, {"log", PlotTool::Log},
                      {"undo", PlotTool::Undo},      {"zoom all", PlotTool::Adapt}, {"to original", PlotTool::ToOriginal}};
        const int redraws = logic.Redraws();
        for (const auto& c : clicks) {
            QTest::mouseClick(plot->ToolButton(c.tool), Qt::LeftButton);
            hidden(c.name);
        }
        // Shows that the clicks really had an effect: over the six of them the redraw counter must
        // rise by at least 3, or by 2 on a plot of type 2. Otherwise the hidden checks could pass
        // on a plot that never changed.
        EXPECT_GE(logic.Redraws(), redraws + (type == 2 ? 2 : 3)) << k;
    }
    window->resize(1100, 800);
    // The new size reaches the plots through the event loop, so pending events are handled before
    // the lists are looked at again.
    QCoreApplication::processEvents();
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE(dynamic_cast<UCPlotCalcolate*>(window->Item(FirstPlot(PlotFamily::Design) + k))->TraceSelector()->isVisible())
            << k << " after a new layout";
}

// The middle plot's type menu, clicked on its caption: the two phase plots by their English
// names whatever the language file calls them, neither checked whichever is shown.
TEST_F(VerifyWindow, TheTypeMenuNamesTheTwoPhasePlotsAndChecksNone)
{
    auto window = ShownWithRecording();
    ASSERT_TRUE(window);
    auto* plot = dynamic_cast<UCPlotCalcolate*>(window->Item(FirstPlot(PlotFamily::Design) + 1));
    ASSERT_TRUE(plot);
    using TestSupport::MenuItem;
    // The second value is the check mark. It is expected to be false for both items, even for the
    // type that is set just before the menu is opened.
    const std::vector<MenuItem> expected{{"PHASE", false}, {"PHASE UNWRAP", false}};
    for (int type : {2, 3}) {
        plot->MenuPlotType(type);
        ASSERT_EQ(plot->Logic().ucPlotType(), type);
        EXPECT_EQ(TestSupport::PoppedUpItems(*plot, plot->Layout().typePicker.center()), expected) << type;
    }
}

TEST_F(VerifyWindow, AnOutputTakesNoCorrectionTypeAndItsFullTaps)
{
    WriteVerification(true);
    Verifying(1);
    auto window = CalibrationView::LoadVerificationWindow(QStringLiteral("SUB L"));
    ASSERT_TRUE(window);
    // The captions read below are filled from the channel's capabilities, so this call has to come
    // before them.
    ChannelStages::ShowChannelCapabilities(CalibrationRun::AeqDeviceIndex, CalibrationRun::AeqChannelIndex);
    const auto caption = [&](SetupControl c) { return qobject_cast<ComboFieldBase*>(window->SetupWidget(c))->CaptionText(); };
    EXPECT_EQ(caption(SetupControl::UCComboLabelChannel), QStringLiteral("Out CH-SUB L"));
    EXPECT_EQ(caption(SetupControl::UCComboLabelIIRMax), QStringLiteral("Not Available"));
    EXPECT_EQ(caption(SetupControl::UCComboLabelFIRMax), QStringLiteral("Max 480 Taps"));
    // Each click is refused with a box of its own. The texts are compared as one list, which fixes
    // their order and also shows that loading the window raised no message.
    DesignPage::CorrectionOptions::LabelSelCorr_Click(1);
    DesignPage::CorrectionOptions::LabelSelCorr_Click(2);
    EXPECT_EQ(boxes.texts(), QStringList({"Can't select IIR or FIR+IIR option, the device has no IIR filters",
                                          "Can't select FIR+IIR option, the device has no FIR or IIR filters"}));
    // no lower bound of 256: the taps box takes the channel's 480 whatever is typed
    DesignPage::CorrectionOptions::TextTaps_Enter(QStringLiteral("300"));
    EXPECT_EQ(DesignPage::CorrectionOptions::PanelFace.textTaps, QStringLiteral("480"));
    // no upper bound of 20 kHz on the correction range
    DesignPage::CorrectionBands::TextFreqMinMax_Enter(1, QStringLiteral("30000"));
    EXPECT_EQ(DesignPage::CorrectionBands::TextFreqMinMax[1], QStringLiteral("30000"));
}

TEST_F(VerifyWindow, WithoutTheRecordingTheSweepTakesItsPlace)
{
    WriteVerification(false);
    Verifying(0);
    // The returned window lives only until the end of this statement; the test asks whether it
    // loads, not what it shows.
    EXPECT_TRUE(CalibrationView::LoadVerificationWindow(QStringLiteral("OUT 1")));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(VerifyWindow, MissingOrDamagedFilesAreToldAndNoWindowOpens)
{
    WriteVerification(true);
    // Replaces the good recording with one that announces 16 bytes and holds 2, the same damage
    // the file reader refuses in its own test. The user gets the text for a file that was not
    // found.
    Write(QStringLiteral("Rec.bin"), QByteArray::fromHex("0000bb80" "00000010" "0001"));
    Verifying(1);
    // Verifying has just set the flag to -1, so it is cleared here; otherwise the check at the end
    // could not show that the loader sets it.
    CalibrationRun::CalibrationVerifyFlag = 0;
    EXPECT_FALSE(CalibrationView::LoadVerificationWindow(QStringLiteral("OUT 1")));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Sweep or Rec file not found"));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Close AEQ Cal"));
    EXPECT_EQ(boxes.shown[0].style, Dialogs::Exclamation);
    EXPECT_EQ(CalibrationRun::CalibrationVerifyFlag, -1) << "set whatever the outcome";
    EXPECT_FALSE(WizBuild::Reduced()) << "the refused window leaves no reduced build behind";
}

// ---- the 48 kHz verification axes -------------------------------------------------------------

QStringList Labels(bool verifying, int kind, int plotType, bool linear, double* lastColumn = nullptr)
{
    CalibrationRun::CalibrationVerifyFlag = int16_t(verifying ? -1 : 0);
    CalibrationRun::VerifySpeakerKind = int16_t(kind);
    PlotRangeTable time{}, mod{}, unwr{}, gd{};
    // All rows of the four tables get the same ranges, so differences between the label lists come
    // from the speaker kind, the plot type and the scale, not from the table a plot type reads.
    for (auto* t : {&time, &mod, &unwr, &gd})
        for (auto& r : *t)
            r = {10, 48000, -20, 20, -20, 20, 0};
    PlotAxisState s(PlotRangeTables{&time, &mod, &unwr, &gd});
    s.ucPlotType = plotType;
    s.LinLog[size_t(plotType)] = linear ? 1 : 0;
    s.SetFreqRange(10, 48000);
    // The plot is 1000 pixels wide and its axis runs from 10 to 48000 Hz; the expected column
    // positions in the test of the last line are worked out from these numbers.
    const CalcPlotAxes a = LayoutCalcPlotAxes(s, 1000, 300, FrequencyAxisOptions{.variant = &Plot48k::Verification()});
    QStringList texts;
    for (const AxisLabel& l : a.xLabels)
        texts << l.text;
    // -1 stands for a layout without columns, which can't be mistaken for a position on the plot.
    if (lastColumn)
        *lastColumn = a.columns.empty() ? -1 : a.columns.back();
    return texts;
}

TEST(Verify48kAxes, TheTickSetFollowsTheVerifiedSpeaker)
{
    const QStringList highBand{"1K", "2K", "3K", "4K", "5K", "6K", "7K", "8K", "9K", "10K", "20K", "30K", "40K"};
    // The kind counts only while verifying: kind 2 starts at 1K with the flag set and at 10
    // without it. Type 4 has sets of its own for the full range, ending at 48K normally and at 40K
    // during verification, but shares the high-band set with the other plots.
    const struct {
        bool verifying;
        int kind, type;
        bool linear;
        QStringList labels;
    } cases[] = {
        {true, 2, 1, false, highBand},
        {true, 3, 4, true, highBand},
        {true, 1, 1, false, {"20", "100", "1K", "10K", "20K", "30K", "40K"}},
        {true, 0, 1, true, {"20", "1K", "10K", "20K", "30K", "40K"}},
        {false, 2, 1, false, {"10", "90", "900", "9K", "10K", "20K", "30K"}},
        {false, 0, 3, true, {"10", "900", "9K", "10K", "20K", "30K"}},
        {false, 0, 4, false, {"20", "100", "1K", "10K", "20K", "30K", "48K"}},
        {true, 0, 4, false, {"30", "200", "2K", "20K", "30K", "40K"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Labels(c.verifying, c.kind, c.type, c.linear), c.labels)
            << c.verifying << " kind " << c.kind << " type " << c.type << " linear " << c.linear;
    MC::Reset();
}

TEST(Verify48kAxes, TheLastLineStandsOnePixelLeftButPastTheTableEnd)
{
    double last = 0;
    // 40 kHz of the high band, one pixel left of its column
    Labels(true, 2, 1, true, &last);
    // (40000 - 10) * 1000 / 47990 is about 833.3, rounded to 833, so the line stands at 832.
    EXPECT_EQ(last, std::nearbyint((40000 - 10) * 1000 / (48000.0 - 10)) - 1);
    // the group delay's 48 kHz line on the full-range table is drawn unshifted: the pass ends
    // at the table's end before its last tick
    Labels(true, 0, 4, true, &last);
    // Here the quotient is exactly 1000, the right edge of the plot, and no pixel is taken off.
    EXPECT_EQ(last, std::nearbyint((48000 - 10) * 1000 / (48000.0 - 10)));
    MC::Reset();
}

TEST(Verify48kPlot, PhaseMenuOnTheMiddlePlotAndTwentyDecibelsBack)
{
    CalcPlotControl plot(Plot48k::Rules());
    plot.InitPlot(0, 1, true);
    EXPECT_EQ(plot.LabelPlotType_Click(), -1) << "no type menu on plot 0";
    plot.setUcPlotIdx(1);
    EXPECT_EQ(plot.LabelPlotType_Click(), 1);
    // A type that is not offered is ignored without a message, and the plot keeps the type it had;
    // this holds for 4 here and for 1 below.
    plot.MenuPlotType(4);
    EXPECT_EQ(plot.ucPlotType(), 1) << "group delay is not offered";
    plot.MenuPlotType(3);
    EXPECT_EQ(plot.ucPlotType(), 3);
    plot.MenuPlotType(1);
    EXPECT_EQ(plot.ucPlotType(), 3) << "magnitude is not offered either";

    CalcPlotControl magnitude(Plot48k::Rules());
    magnitude.InitPlot(1, 1, true);
    magnitude.ImageToOriginal_Click();
    EXPECT_EQ(magnitude.Axes().ShownRange(1), (std::pair<double, double>{-20, 20}));
    // The drawn band is state of the Plot48k module and not of a single plot, so a phase plot
    // created afterwards starts at 20.5 Hz. Reset at the end keeps these values from reaching
    // other tests.
    Plot48k::PlotFreqMin = 20.5;
    Plot48k::PlotFreqMax = 39999.02;
    CalcPlotControl phase(Plot48k::Rules());   // (the magnitude axis takes its row's range)
    phase.InitPlot(1, 2, true);
    EXPECT_DOUBLE_EQ(phase.Axes().FreqLinMin, 20.5);
    Plot48k::Reset();
}

// The control program's build speaks English whatever the equalizer's language file says: a
// refused range entry and the tool-bar tips, with the Chinese texts loaded and chosen.
TEST(Verify48kPlot, RefusalAndTipsInFixedEnglish)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(ModLanguage::FileName);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The Chinese texts are written as UTF-8 byte escapes, so the encoding of this source does not
    // matter. The file's English texts also differ from the expected ones, "Wrong value!" against
    // "Wrong Value" and "Plot" against "PLOT", which shows that neither section of the file is
    // used.
    file.write("[StringEN]\nStrWrongValue = Wrong value!\nStrPLOT = Plot\n"
               "[StringCN]\nStrWrongValue = \xe9\x94\x99\xe8\xaf\xaf\nStrPLOT = \xe5\x9b\xbe\n");
    // Closing writes the buffered text out; the loader opens the file by its path and would
    // otherwise find it empty or cut short.
    file.close();
    ASSERT_TRUE(ModLanguage::LoadLanguageFile(path));
    ModLanguage::LanguageFlag = 1;
    Dialogs::Scripted boxes;
    CalcPlotControl plot(Plot48k::Rules());
    plot.InitPlot(1, 1, true);
    EXPECT_EQ(plot.Text1_KeyPress(1, 'a', "-15", "1"), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Wrong Value"));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("PLOT"));
    EXPECT_EQ(boxes.shown[0].style, Dialogs::Exclamation);
    EXPECT_EQ(plot.Toolbar()[PlotTool::Zoom].tip, QStringLiteral("Y Zoom"));
    EXPECT_EQ(plot.Toolbar()[PlotTool::Undo].tip, QStringLiteral("Undo"));
}

TEST(Verify48kTraces, TheDrawnBandOfTheVerifiedSpeaker)
{
    std::vector<double> logGrid;
    // Neighbouring points are 10 percent apart, from 10 Hz to about 43.9 kHz. The grid thus
    // reaches past both ends of each band tested, so the points just outside, first - 1 and last +
    // 1, exist.
    for (double f = 10; f <= 48000; f *= 1.1)
        logGrid.push_back(std::log10(f));
    const auto window = [&](bool verifying, int kind, bool hertz, const std::vector<double>& x) {
        CalibrationRun::CalibrationVerifyFlag = int16_t(verifying ? -1 : 0);
        CalibrationRun::VerifySpeakerKind = int16_t(kind);
        size_t first = 0, last = 0;
        Plot48k::Verification().TraceWindow(x, hertz, first, last);
        return std::pair{first, last};
    };
    const auto hz = [&](size_t i) { return std::pow(10.0, logGrid[i]); };
    // Kind 3 raises the lower edge to 1000 Hz during verification, and without the flag the same
    // kind is back at 20 Hz.
    for (auto [verifying, kind, lower] : {std::tuple{true, 1, 20.0}, std::tuple{true, 3, 1000.0}, std::tuple{false, 3, 20.0}}) {
        const auto [first, last] = window(verifying, kind, false, logGrid);
        // Both indexes belong to the band, and their outer neighbours must lie beyond it. For the
        // 20 Hz edge the points are 19.5 and 21.4 Hz, so first is 8.
        EXPECT_GE(hz(first), lower);
        EXPECT_LT(hz(first - 1), lower);
        EXPECT_LE(hz(last), 40000.01);
        EXPECT_GT(hz(last + 1), 40000.01);
    }
    std::vector<double> linear{10, 20, 30, 40001};
    // With the hertz argument true the values are taken as they are and not as logarithms. A point
    // exactly on 20 Hz is included, and 40001 lies above the upper edge, which leaves indexes 1
    // and 2.
    EXPECT_EQ(window(true, 0, true, linear), (std::pair<size_t, size_t>{1, 2}));
    // no point at or below the upper edge: nothing to draw
    EXPECT_EQ(window(true, 0, true, {50000, 60000}).second, 0u);
    MC::Reset();
}

} // namespace
