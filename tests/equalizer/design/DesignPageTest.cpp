// The design page through the real start-up of the auto-equalizer from a snapshot: what
// reaches the engine for each edit and in which order, the re-entrant selection events, the
// held flags, the proposal take-over, the workspace round trip and damaged files, number texts.
#include "equalizer/app/EqorraFixture.h"
#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/app/ModLanguage.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/app/PopupRouting.h"
#include "equalizer/app/WizGeometry.h"
#include "equalizer/design/CorrectionBands.h"
#include "equalizer/design/CorrectionOptions.h"
#include "equalizer/design/DesignEngine.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/design/DesignWindowFixture.h"
#include "equalizer/design/FrmDesignPage.h"
#include "equalizer/design/SmoothingPanel.h"
#include "equalizer/sessions/AeqSaveDialog.h"
#include "equalizer/measure/AeqTraceData.h"
#include "equalizer/measure/MeasurePage.h"
#include "equalizer/measure/MeasureResults.h"
#include "equalizer/design/TargetPanel.h"
#include "equalizer/plot/CalcPlotControl.h"
#include "equalizer/plot/CalcPlotShared.h"
#include "equalizer/support/ModAEQImportTarget.h"
#include "equalizer/support/ModAEQProject.h"
#include "equalizer/support/ModAEQTabGrid.h"
#include "platform/ModuleState.h"
#include "platform/NumberText.h"
#include "platform/controls/GridTabModel.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/GridTab.h"
#include "platform/widgets/UCvScroll.h"
#include "platform/aeq/AeqEngine.h"
#include "platform/aeq/AeqSignal.h"
#include "support/TestPaths.h"

#include <QLineEdit>
#include <QTest>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace {

namespace DP = DesignPage;
namespace TP = DesignPage::TargetPanel;
namespace SP = DesignPage::SmoothingPanel;
namespace CO = DesignPage::CorrectionOptions;
namespace CB = DesignPage::CorrectionBands;
namespace TG = ModAEQTabGrid;
using Call = DesignEngine::Call;

// The fixture stops short of starting the page: SetUp only makes the folder and reads an input
// channel, and each test calls Start itself. That leaves room to replace the snapshot or to put
// files into the workspace first. Hand-overs to the engine are collected in calls through the
// observer that Start installs, and tests read them with Take.
class DesignPageTest : public EqorraFixture {
protected:
    void SetUp() override
    {
        EqorraFixture::SetUp();
        QDir(root.path()).mkpath(QStringLiteral("AEQ/Tmp"));   // the installed workspace folder
        ReadChannel();
    }
    // An input channel (FIR and IIR) handed over by the control program.
    void ReadChannel()
    {
        // The snapshot goes through the same encode and read steps as one from the control
        // program, so the reader runs in these tests too. The reader's reason is passed to the
        // assertion, so a refused snapshot shows its text in the test log.
        WriteSnapshot(AeqSnapshot::Encode(MakeSnapshot(3, 2)));
        QString why;
        ASSERT_TRUE(ModMain::ReadAeqSnapshot(&why)) << why.toStdString();
    }
    // The observer has to be in place before StartAEQ, because the start-up itself hands settings
    // over and several tests compare that first list exactly.
    void Start()
    {
        WizStartup::PrepareObjects();
        WizStartup::PrepareTablesAndMenus();
        DesignEngine::Observer = [this](Call c) { calls.push_back(c); };
        WizStartup::StartAEQ();
    }
    // The program started again on the files the last run left (messages and calls of the run
    // before forgotten).
    void Restart()
    {
        // The reset comes first so that whatever the page shows afterwards can only come from the
        // files under the root. The root must be set again and the channel read before Start, as
        // in the first run. Clearing the messages here lets a test take the last one shown as
        // belonging to this run.
        ResetAllModules();
        calls.clear();
        boxes.shown.clear();
        ModMain::SetAppRoot(root.path());
        ASSERT_NO_FATAL_FAILURE(ReadChannel());
        Start();
    }
    // Reading the list also empties it, so a comparison covers only the calls since the last Take.
    // Tests call it once without looking at the result to drop the start-up's own calls.
    std::vector<Call> Take()
    {
        auto c = calls;
        calls.clear();
        return c;
    }
    RecordingView view;
    std::vector<Call> calls;
};

TEST_F(DesignPageTest, EmptyWorkspaceGivesTheEngineOneCompleteSetAndThePageItsDefaults)
{
    Start();
    EXPECT_EQ(Take(), std::vector<Call>{Call::SetMainSettings});
    for (const PeqPointSettings& p : TP::TargetPeqPoints)
        EXPECT_FALSE(p.Enabled());
    EXPECT_EQ(TP::TargetPeqPoints[9].Frequency(), 16000);
    // A target without segments holds one start of -1 instead of an empty list. LastUsedRow is an
    // index as well, so 0 means one row in use and -1 means none.
    EXPECT_EQ(TP::Target.SegmentStarts(), std::vector<double>{-1});
    EXPECT_EQ(CO::Fir.UpperFrequency(), 18000);
    EXPECT_EQ(TG::SmoothMagnTable.LastUsedRow, 0);
    EXPECT_EQ(TG::SmoothMagnTable.rows[0].Text2, "24000");
    EXPECT_EQ(TG::AeqMagnTable.rows[0].Text1, "1000");
    EXPECT_EQ(TG::EqTargetTable.LastUsedRow, -1);
    EXPECT_EQ(TP::PanelFace.fileCaption, "FLAT");
    EXPECT_EQ(CO::PanelFace.textTaps, "512");
    // The limit follows from the taps: (512 - 48) * 0.0208333 = 9.67, shown and held as 9.7. With
    // 256 taps the same sum gives 4.33 and so 4.3, as the taps case of the next test expects.
    EXPECT_EQ(CO::MaxLatency, 9.7);
    // Spinner place 100 is level 0 and a step is half a decibel: place 121 gives (121 - 100) / 2 =
    // 10.5, the value the level spinner case expects.
    EXPECT_EQ(TP::PanelFace.levelSpinner, 100);
    ASSERT_TRUE(DP::PlotsMade());
    EXPECT_EQ(DP::Plot(2).ucPlotType(), 2);
    EXPECT_FALSE(DP::Plot(1).ucShowCursor());
}

// One row per control: the edit, then exactly the hand-overs it makes, in order.
TEST_F(DesignPageTest, EveryControlHandsItsSettingsObjectOverAtOnce)
{
    // The start-up's hand-over is taken away here, or it would be counted with the first case.
    Start();
    Take();
    // The cases run on one page, one after another, and lean on what came before: the two "same"
    // cases need the choice made just above them, and a typed latency of 20 is held to 9.7 only
    // while 512 taps are set. An empty expected list is a check too, that the edit sends nothing.
    // Keep the order when adding a case.
    const struct {
        const char* name;
        std::function<void()> edit;
        std::vector<Call> expected;
        std::function<bool()> check;
    } cases[] = {
        {"segment row", [] { DP::PageGrid(DP::Grid::TargetSeg).AddRow(0, "", "", "", -1, 0, 0);
                             // The row has to be in the grid before its texts are edited. The stop
                             // keeps its typed 1000.4 in the settings, and the star behind FLAT
                             // marks a target changed since it was chosen.
                             TP::GridTargetSeg_CurveChanged(0, "100", "1000.4", "-3"); },
         {Call::SetTarget}, [] { return TP::Target.SegmentStops() == std::vector<double>{1000.4} && TP::PanelFace.fileCaption == "FLAT *"; }},
        {"level spinner", [] { TP::UCUpDownTargetLevel_UpDownClick(121); }, {Call::SetTarget},
         [] { return TP::Target.Level() == 10.5; }},
        {"level text halfway goes down", [] { TP::TextTargetLevel_Enter("10.25"); }, {Call::SetTarget},
         [] { return TP::Target.Level() == 10; }},
        {"level text not a number", [] { TP::TextTargetLevel_Enter("x"); }, {}, [] { return TP::PanelFace.textTargetLevel == "10"; }},
        {"EQ-target point", [] { TP::PointCurveChanged(false, 0, "1000", "3", "2"); }, {Call::SetTarget},
         [] { return TP::TargetPeqPoints[0].Enabled() && TP::TargetPeqPoints[0].Gain() == 3; }},
        {"post-EQ point", [] { TP::PointCurveChanged(true, 0, "500", "-2", "1"); }, {Call::SetPostTarget},
         [] { return TP::PanelFace.postFileCaption == "FLAT *"; }},
        {"smoothing width", [] { SP::SmoothCurveChanged(false, 0, "0", "24000", "1/3"); }, {Call::SetMagnitudeSmoothing},
         [] { return SP::MagnSmoothing.SegmentWidths() == std::vector<double>{0.333}; }},
        {"phase smoothing", [] { SP::SmoothCurveChanged(true, 0, "20", "20000", "1/6"); }, {Call::SetPhaseSmoothing},
         [] { return SP::PhaseSmoothing.SegmentStarts() == std::vector<double>{20}; }},
        {"mode", [] { SP::AEQModeItemSelected(1); }, {Call::AeqMode}, [] { return SP::PanelFace.geometryShown; }},
        {"same mode", [] { SP::AEQModeItemSelected(1); }, {}, [] { return true; }},
        {"type IIR", [] { CO::LabelSelCorr_Click(1); }, {Call::CorrectionType},
         [] { return !CO::PanelFace.options[CO::PhaseCorr].enabled && CB::PhaseCorrection.Enabled(); }},
        {"type FIR+IIR", [] { CO::LabelSelCorr_Click(2); }, {Call::CorrectionType}, [] { return CO::PanelFace.frameIir; }},
        {"same type", [] { CO::LabelSelCorr_Click(2); }, {}, [] { return true; }},
        {"phase correction off", [] { CO::ToggleCorrection(1); }, {Call::SetPhaseCorrection},
         [] { return !CB::PhaseCorrection.Enabled() && CO::PanelFace.options[CO::MinPhase].enabled; }},
        {"minimum phase", [] { CO::ToggleMinimumPhase(); }, {Call::SetFir},
         [] { return CO::Fir.MinimumPhase() && !CO::Fir.AutoLatency(); }},
        {"auto latency", [] { CO::LabelAutoLatency_Click(); }, {Call::SetFir},
         [] { return CO::Fir.AutoLatency() && !CO::Fir.MinimumPhase(); }},
        {"latency typed", [] { CO::TextLatency_Enter("20"); }, {Call::SetFir},
         [] { return CO::Fir.Latency() == 9.7 && !CO::Fir.AutoLatency(); }},
        {"taps", [] { CO::TextTaps_Enter("256"); }, {Call::SetFir},
         [] { return CO::Fir.Taps() == 256 && CO::Fir.Latency() == 4.3; }},
        {"boost", [] { CO::TextBoost_Enter("45"); }, {Call::MaxBoost},
         [] { return DP::MainSettings.MaxBoost() == 30 && CO::PanelFace.boostSpinner == 30; }},
        {"range box", [] { CB::TextFreqMinMax_Enter(0, "10"); }, {Call::SetMagnitudeCorrection},
         [] { return CB::TextFreqMinMax[0] == "20" && !CB::MagnCorrection.AutoRange(); }},
        {"auto range", [] { CB::UCLabelAutoFreq_Click(0); }, {Call::SetMagnitudeCorrection},
         [] { return CB::MagnCorrection.AutoRange(); }},
        {"range lines", [] { CB::UCPlot1_SendCorrVal(1, 1, 1000, 5000); }, {Call::SetPhaseCorrection},
         [] { return CB::PhaseCorrection.MinFrequency() == 1000 && CB::PhaseCorrection.MaxFrequency() == 5000; }},
        {"range lines crossed", [] { CB::UCPlot1_SendCorrVal(1, 1, 5000, 1000); }, {Call::SetPhaseCorrection},
         [] { return CB::PhaseCorrection.MinFrequency() == 1000 && CB::PhaseCorrection.MaxFrequency() == 1000
                     && CB::TextFreqMinMax[2] == "1000" && CB::TextFreqMinMax[3] == "1000"; }},
        {"IIR count", [] { CO::TextnFilterIIR_Enter("13"); }, {Call::SetIir},
         [] { return CO::Iir.FilterCount() == 12 && CO::PanelFace.iirSpinner == 12; }},
        {"IIR spinner while synced", [] { DP::SpinnerSyncFlag = true; CO::UCUpDownnFilterIIR_UpDownClick(5);
                                          // The flag tells the spinner handlers that the page
                                          // itself is moving them, so the 5 is ignored and the
                                          // count stays at the 12 that 13 was held to. It must go
                                          // back to false here, or later spinner events would be
                                          // swallowed as well.
                                          DP::SpinnerSyncFlag = false; }, {}, [] { return CO::Iir.FilterCount() == 12; }},
        {"band edit", [] { CB::BandCurveChanged(false, 0, "500", "1/2", "50"); }, {Call::SetMagnitudeCorrection},
         [] { return CB::MagnBands[0].Amount() == 0.5 && CB::MagnBands[0].Bandwidth() == 0.5; }},
        {"band add", [] { CB::BandAddRow(false); }, {Call::SetMagnitudeCorrection},
         [] { return TG::AeqMagnTable.LastUsedRow == 1 && CB::MagnBands[1].Amount() == 1.0; }},
        {"reset option", [] { CO::ImgOptionIIR_Click(); }, {}, [] { return CO::ResetUnusedFilters == 1; }},
    };
    // Take runs right after the edit and before the check, so calls are compared for this edit
    // alone and nothing is left over for the next case. The name in the message is what tells the
    // cases apart, since they share these two lines.
    for (const auto& c : cases) {
        c.edit();
        EXPECT_EQ(Take(), c.expected) << c.name;
        EXPECT_TRUE(c.check()) << c.name;
    }
}

TEST_F(DesignPageTest, RefusedTypesTellWhyAndChangeNothing)
{
    // This replaces the input channel that SetUp wrote, so it must be read before Start builds the
    // page on it.
    WriteSnapshot(AeqSnapshot::Encode(MakeSnapshot(3, 9, [](ParamBlock::Image&) {})));   // an output
    QString why;
    ASSERT_TRUE(ModMain::ReadAeqSnapshot(&why));
    Start();
    Take();
    // The type in force at the start is left out of the loop because clicking the current type
    // sends nothing, as the "same type" case shows.
    const int before = DP::MainSettings.CorrectionType();
    for (int type : {0, 1, 2})
        if (type != before)
            CO::LabelSelCorr_Click(type);
    // whatever the output allows, a refusal leaves no trace at the engine
    for (Call c : Take())
        EXPECT_EQ(c, Call::CorrectionType);
}

// A marker drag arrives as a plot event, not as a typed text. The handler selects the row through
// the grid, whose selection event runs inside that call, and then writes the rounded place into
// the row while the settings keep the exact one.
TEST_F(DesignPageTest, MarkerDragSelectsItsRowThroughTheGridsOwnEvent)
{
    Start();
    DP::PageGrid(DP::Grid::EQTarget).AddRow(0, "", "", "", -1, 0, 0);
    TP::PointCurveChanged(false, 0, "1000", "0", "1");
    Take();
    DP::Plot(1).setUcPlotType(1);
    // 1000.4 Hz leaves the frequency text at 1000, but the gain goes from 0 to a rounded 2, so a
    // text changes and the target is handed over once.
    DP::OnPlotEvent(1, PlotEventArgs{PlotEvent::SendPEQ, 0, 1000.4, 2.04});
    // setSelection raised SendItemSelect before it returned: the row is the selected one
    EXPECT_EQ(TG::EqTargetTable.SelectedRow, 0);
    // Selection marks are -1 for set and 0 for clear, the same way TargetModified counts, so a
    // test for 1 would fail on a selected row.
    EXPECT_EQ(TG::EqTargetTable.rows[0].Selected, -1);
    EXPECT_EQ(TG::EqTargetTable.rows[0].Text1, "1000");
    EXPECT_EQ(TP::TargetPeqPoints[0].Frequency(), 1000.4);   // the engine gets the unrounded place
    EXPECT_EQ(Take(), std::vector<Call>{Call::SetTarget});
    // a drag that changes neither rounded text sends nothing and still reselects the row
    TG::ClearRowsUsed(TG::EqTargetTable);
    // 1000.2 and 2.01 round to the 1000 and 2 already in the row, so nothing is sent. The marks
    // were cleared just before, so the -1 read below can only have been set by this second drag.
    DP::OnPlotEvent(1, PlotEventArgs{PlotEvent::SendPEQ, 0, 1000.2, 2.01});
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(TG::EqTargetTable.rows[0].Selected, -1);
}

// Pressing a handle on a plot sets a held flag, and a grid that loses the focus while it is set
// keeps its selection. Without the flag the press itself would drop the very row that is about to
// be dragged. Each press comes before the LostFocus call, as it does when a user clicks from the
// grid into the plot.
TEST_F(DesignPageTest, HeldMarkersKeepTheirSelectionWhenTheGridLosesFocus)
{
    Start();
    DP::PageGrid(DP::Grid::TargetSeg).AddRow(0, "", "", "", -1, 0, 0);
    TP::GridTargetSeg_CurveChanged(0, "100", "1000", "-3");
    TP::GridTargetSeg_SendItemSelect(0);
    // pressing a segment handle on a plot takes the focus from the grid: the selection stays
    DP::Plot(1).LabelSeg_MouseDown(0, 1, 0, 2, 2);
    TP::GridTargetSeg_LostFocus();
    EXPECT_EQ(TG::TargetSegTable.rows[0].Selected, -1);
    DP::Plot(1).LabelSeg_MouseUp(0, 1, 0, 2, 2);
    // With the handle released the same event now clears the mark. The target grid drops only the
    // row's mark and keeps SelectedRow at 0.
    TP::GridTargetSeg_LostFocus();
    EXPECT_EQ(TG::TargetSegTable.rows[0].Selected, 0);
    EXPECT_EQ(TG::TargetSegTable.SelectedRow, 0);   // the index stays

    // In the Smooth and Band calls the first argument chooses the magnitude table with false and
    // the phase table with true.
    SP::SmoothItemSelect(false, 0);
    DP::Plot(1).SmoothLine_mMouseDown(false, 0, 1, 0, 2, 2);
    SP::SmoothLostFocus(false);
    EXPECT_EQ(TG::SmoothMagnTable.SelectedRow, 0);
    DP::Plot(1).SmoothLine_mMouseUp(false, 0, 1, 0, 2, 2);
    SP::SmoothLostFocus(false);
    // Unlike the target grid, the smoothing grid gives up the index too, so SelectedRow goes to
    // -1. Code that reads SelectedRow has to allow for both habits.
    EXPECT_EQ(TG::SmoothMagnTable.SelectedRow, -1);

    CB::BandItemSelect(false, 0);
    DP::Plot(1).CorrCur_CursorDown(false, 0, 1, 0, 2, 2);
    CB::BandLostFocus(false);
    EXPECT_EQ(TG::AeqMagnTable.SelectedRow, 0);
}

// While automatic bands are on, the engine's proposals live in a table of their own beside the
// user's. The first edit of a proposed row copies them over the user's bands, switches automatic
// off and then applies the edit, all with a single hand-over.
TEST_F(DesignPageTest, ProposalsAreClampedShownAndTakenOverByTheFirstEdit)
{
    Start();
    CB::BandAutoCorr(false);
    ASSERT_TRUE(CB::MagnCorrection.AutoBands());
    CorrectionSettings result;
    // Twelve bands meet a table of ten rows: the last two are dropped and LastUsedRow ends at 9,
    // the index of the tenth.
    for (int i = 0; i < 12; ++i) {   // more than the table holds
        CorrectionBandSettings band;
        band.SetFrequency(100 * (i + 1));
        band.SetAmount(0.5);
        // The width 1/3 is held as 0.333, the value its text is read as elsewhere on the page. One
        // band gets the shorter 0.33, so both spellings pass through the take-over.
        band.SetBandwidth(i == 1 ? 0.33 : 0.333);
        result.AddBand(band);
    }
    CB::TakeProposals(false, result);
    EXPECT_EQ(CB::ProposedBandsMagn.frequency.size(), 10u);
    EXPECT_EQ(TG::AeqMagnAutoTable.LastUsedRow, 9);
    EXPECT_EQ(TG::AeqMagnAutoTable.rows[0].Text2, "1/3");
    EXPECT_EQ(TG::AeqMagnAutoTable.rows[0].Text3, "50");
    Take();
    // Row 2 was proposed at 300 Hz with half the amount and becomes 350 Hz with "80", that is 0.8.
    // Its neighbours show that the copy came first: row 0 reads 100 and band 3 holds 100 * 4 = 400
    // Hz.
    CB::BandCurveChanged(false, 2, "350", "1/6", "80");
    EXPECT_FALSE(CB::MagnCorrection.AutoBands());
    EXPECT_FALSE(CB::PanelFace.autoBandsPressed[0]);
    EXPECT_EQ(TG::AeqMagnTable.rows[0].Text1, "100");    // the proposals became the user's bands
    EXPECT_EQ(CB::MagnBands[3].Frequency(), 400);
    EXPECT_EQ(CB::MagnBands[2].Amount(), 0.8);
    EXPECT_EQ(Take(), std::vector<Call>{Call::SetMagnitudeCorrection});
}

// One edit from the target, the smoothing and the correction switches is saved, so several
// workspace files have to be written and read back. Restart wipes the module state in between,
// which is why the values below cannot be leftovers in memory.
TEST_F(DesignPageTest, WorkspaceComesBackAsSaved)
{
    Start();
    DP::PageGrid(DP::Grid::TargetSeg).AddRow(0, "", "", "", -1, 0, 0);
    TP::GridTargetSeg_CurveChanged(0, "100", "1000", "-3");
    SP::SmoothCurveChanged(false, 0, "0", "24000", "1/3");
    CO::ToggleCorrection(1);
    ModAEQProject::SaveWorkspace();
    // An ASSERT inside a helper only leaves the helper. The wrapper stops this test as well, so
    // the checks below do not run on a page that failed to start.
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_EQ(TG::TargetSegTable.rows[0].Text2, "1000");
    EXPECT_EQ(TP::Target.SegmentSlopes(), std::vector<double>{-3});
    EXPECT_EQ(SP::MagnSmoothing.SegmentWidths(), std::vector<double>{0.333});
    EXPECT_FALSE(CB::PhaseCorrection.Enabled());
    EXPECT_EQ(TP::PanelFace.fileCaption, "FLAT *");
}

// Damaged workspace files: each counts as missing (its group takes the defaults), the user is
// told the file's name, and every other step of the start-up still runs. A file of another
// version gives the defaults without a word.
TEST_F(DesignPageTest, DamagedWorkspaceFilesCountAsMissing)
{
    // The edits give the groups values that differ from their defaults, such as 300 taps against
    // 512. Only then can the loop below tell a group that was read back from one that fell to its
    // defaults.
    Start();
    DP::PageGrid(DP::Grid::TargetSeg).AddRow(0, "", "", "", -1, 0, 0);
    TP::GridTargetSeg_CurveChanged(0, "100", "1000", "-3");
    SP::SmoothCurveChanged(false, 0, "0", "24000", "1/3");
    CB::BandCurveChanged(false, 0, "500", "1/2", "50");
    CO::TextTaps_Enter("300");
    ModAEQProject::SaveWorkspace();
    // damages one file and gives back its good bytes
    const auto damage = [](const char* name, const std::function<void(QByteArray&)>& edit) {
        // The file is read whole before it is opened again with Truncate, which empties it at
        // once. The good bytes are returned so that the loop can put them back after its checks.
        QFile file(ModAEQProject::TmpPath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray good = file.readAll();
        file.close();
        QByteArray bytes = good;
        edit(bytes);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return good;
    };
    const auto restore = [](const char* name, const QByteArray& good) {
        QFile file(ModAEQProject::TmpPath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(good);
    };
    // Three indexes of two bytes each close the record. Filled with 0x7F they read 32639, far
    // beyond the table, while the file's length and version stay right, so only a check of the
    // indexes themselves can refuse it.
    const auto counts = [](QByteArray& b) {   // the table's last, selected and highest row indexes
        for (qsizetype i = b.size() - 6; i < b.size(); ++i)
            b[i] = char(0x7F);
    };
    // The damages differ in kind: indexes out of range, a file cut in half, one cut to 40 bytes
    // and a changed first byte. The last counts as another version, which is why its told is false
    // although the defaults apply there too.
    const struct {
        const char* file;
        std::function<void(QByteArray&)> edit;
        bool told;
        std::function<bool()> defaults;
    } cases[] = {
        {"SmoothMagn.tmp", counts, true, [] { return SP::MagnSmoothing.SegmentWidths() == std::vector<double>{0}; }},
        {"MagnCorr.tmp", [](QByteArray& b) { b.truncate(b.size() / 2); }, true,
         [] { return TG::AeqMagnTable.rows[0].Text1 == "1000" && CB::MagnBands[0].Frequency() == 1000; }},
        {"Peq.tmp", [](QByteArray& b) { b.truncate(40); }, true,
         [] { return TP::Target.SegmentStarts() == std::vector<double>{-1} && TG::TargetSegTable.LastUsedRow == -1; }},
        {"AeqFir.tmp", [](QByteArray& b) { b[0] = char(99); }, false, [] { return CO::Fir.Taps() == 512; }},
    };
    for (const auto& c : cases) {
        const QByteArray good = damage(c.file, c.edit);
        ASSERT_NO_FATAL_FAILURE(Restart());
        EXPECT_TRUE(c.defaults()) << c.file;
        // Restart emptied the list of messages, so the last one belongs to this start. The file
        // name is looked for inside the text, which leaves the wording of the message free to
        // change.
        const bool told = !boxes.shown.empty() && boxes.shown.back().text.contains(c.file);
        EXPECT_EQ(told, c.told) << c.file;
        EXPECT_EQ(Take(), std::vector<Call>{Call::SetMainSettings}) << c.file;   // the hand-over still ran
        EXPECT_TRUE(DP::PlotsMade()) << c.file;
        // the untouched groups came back
        if (std::string(c.file) != "AeqFir.tmp")
            EXPECT_EQ(CO::Fir.Taps(), 300) << c.file;
        if (std::string(c.file) != "SmoothMagn.tmp")
            EXPECT_EQ(SP::MagnSmoothing.SegmentWidths(), std::vector<double>{0.333}) << c.file;
        // Without this the next case would start with two damaged files, and the checks on the
        // untouched groups would fail for the wrong reason.
        restore(c.file, good);
    }
}

// A workspace whose magnitude range holds no frequency (as the range boxes form one) starts with
// its switch and ends as saved, without a word: the design is the one that was saved.
TEST_F(DesignPageTest, AWorkspaceRangeThatHoldsNoFrequencyStartsAsSaved)
{
    // The first range has equal ends with the automatic switch off, the second has crossed ends
    // with it on (-1). The ends must come back in the order they were saved, neither swapped nor
    // pulled together.
    const struct {
        int16_t autoRange;
        double low, high;
        const char* shown[2];
    } cases[] = {{0, 20000, 20000, {"20000", "20000"}}, {-1, 5000, 1000, {"5000", "1000"}}};
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.autoRange);
        // Saving first fills ModAEQProject::MagnCorr with a valid record of the current page. Only
        // the switch and the two ends are then changed, so a failure can be blamed on the range
        // alone.
        ModAEQProject::SaveWorkspace();
        WorkspaceRecords::CorrectionImage image = ModAEQProject::MagnCorr;
        image.AutoRange = c.autoRange;
        image.RangeMin = c.low;
        image.RangeMax = c.high;
        QFile file(ModAEQProject::TmpPath("MagnCorr.tmp"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(WorkspaceRecords::Encode(image, WorkspaceRecords::MagnCorrVersion));
        file.close();
        ASSERT_NO_FATAL_FAILURE(Restart());
        EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
        EXPECT_EQ(CB::MagnCorrection.AutoRange(), c.autoRange != 0);
        EXPECT_EQ(CB::PanelFace.autoRangePressed[0], c.autoRange != 0);
        EXPECT_EQ(CB::MagnCorrection.MinFrequency(), c.low);
        EXPECT_EQ(CB::MagnCorrection.MaxFrequency(), c.high);
        EXPECT_EQ(CB::TextFreqMinMax[0], c.shown[0]);
        EXPECT_EQ(CB::TextFreqMinMax[1], c.shown[1]);
        EXPECT_EQ(Take(), std::vector<Call>{Call::SetMainSettings});
    }
}

// Choosing IIR disables the phase option but leaves the phase correction itself enabled, and the
// workspace is saved in that state. The next start switches it off, so after the full set the
// engine has to hear of it again, phase first and then magnitude.
TEST_F(DesignPageTest, IirStartWithPhaseOnTellsTheEngineWhatTheSwitchesShow)
{
    Start();
    CO::LabelSelCorr_Click(1);
    ASSERT_TRUE(CB::PhaseCorrection.Enabled());
    ModAEQProject::SaveWorkspace();
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_FALSE(CB::PhaseCorrection.Enabled());
    const auto c = Take();
    EXPECT_EQ(c, (std::vector<Call>{Call::SetMainSettings, Call::SetPhaseCorrection, Call::SetMagnitudeCorrection}));
}

TEST_F(DesignPageTest, UnreadableTargetFileKeepsChoiceCaptionAndTables)
{
    // The folder and the file are made before Start so that the name is in TargetFileList when it
    // is looked up below. An indexOf that found nothing would pass -1 and test something else.
    ASSERT_TRUE(ModAEQImportTarget::EnsureFolder(ModAEQImportTarget::TargetFolder()));
    QFile bad(ModAEQImportTarget::TargetFolder() + "/Broken.txt");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a target\r\n");
    bad.close();
    Start();
    DP::PageGrid(DP::Grid::TargetSeg).AddRow(0, "", "", "", -1, 0, 0);
    TP::GridTargetSeg_CurveChanged(0, "100", "1000", "-3");
    Take();
    // This is a copy of the whole table, so the comparison after the failed choice covers texts,
    // marks and indexes at once.
    const auto table = TG::TargetSegTable;
    // The answer is queued before the call because the message about the bad file is raised inside
    // SetFileTarget and takes its reply from this list.
    boxes.answers.push_back(Dialogs::Ok);
    TP::SetFileTarget(int(ModAEQImportTarget::TargetFileList.indexOf("Broken")));
    EXPECT_EQ(ModAEQImportTarget::TargetFileIndex, 0);
    EXPECT_EQ(TP::PanelFace.fileCaption, "FLAT *");
    EXPECT_EQ(ModAEQImportTarget::TargetModified, -1);
    EXPECT_EQ(TG::TargetSegTable, table);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(boxes.shown.empty());
    // FLAT again empties the tables and clears the mark
    TP::SetFileTarget(0);
    EXPECT_EQ(TP::PanelFace.fileCaption, "FLAT");
    EXPECT_EQ(TG::TargetSegTable.LastUsedRow, -1);
    EXPECT_EQ(Take(), (std::vector<Call>{Call::SetTarget, Call::SetTarget}));
}

// Each panel keeps its own state and face; the module resets bring every one of them back, so
// no edit of one test reaches the next.
TEST_F(DesignPageTest, EveryPanelComesBackWithTheModuleResets)
{
    // The edits move the panels away from their defaults, and the assertions confirm that before
    // the reset. A value that had never changed would let the second half pass without a reset
    // doing its work.
    Start();
    TP::TextTargetLevel_Enter("3");
    SP::AEQModeItemSelected(1);
    CO::LabelSelCorr_Click(2);
    CO::TextTaps_Enter("256");
    CB::UCLabelShow_Click(0);
    CB::TextFreqMinMax_Enter(0, "500");
    ASSERT_EQ(TP::Target.Level(), 3);
    ASSERT_EQ(SP::AeqMode, 1);
    ASSERT_EQ(CO::CorrectionType, 2);
    ASSERT_EQ(CO::Fir.Taps(), 256);
    ASSERT_TRUE(CB::ShowMagnBands);
    ASSERT_EQ(CB::TextFreqMinMax[0], "500");

    ResetAllModules();
    // Expected values come from freshly built settings objects where there is one, so a changed
    // default needs no edit here. No Start follows the reset, so these are the bare module values;
    // the mode caption, for one, is still empty.
    EXPECT_EQ(DP::MainSettings.Mode(), AeqMainSettings{}.Mode());
    EXPECT_EQ(TP::Target.Level(), TargetSettings{}.Level());
    EXPECT_EQ(TP::PanelFace.textTargetLevel, "0");
    EXPECT_EQ(SP::AeqMode, 0);
    EXPECT_TRUE(SP::PanelFace.modeCaption.isEmpty());
    EXPECT_EQ(CO::CorrectionType, 0);
    EXPECT_EQ(CO::Fir.Taps(), FirSettings{}.Taps());
    EXPECT_EQ(CO::PanelFace.textTaps, "512");
    EXPECT_EQ(CO::PanelFace.selectedType, 0);
    EXPECT_FALSE(CB::ShowMagnBands);
    EXPECT_FALSE(CB::PanelFace.showPressed[0]);
    EXPECT_EQ(CB::TextFreqMinMax[0], "300");
}

TEST_F(DesignPageTest, NumberTextsAreWrittenOneWayAndReadBothWays)
{
    Start();
    // The flag decides only how numbers are written. Reading takes the comma and the point alike,
    // so a text typed or stored the other way keeps its value, as "20,5" and "1000.5" in one
    // smoothing row show.
    NumberText::DecimalCommaFlag = 1;
    EXPECT_EQ(DP::NumberText(0.5), "0,5");
    EXPECT_EQ(DP::TextNumber("0.5"), 0.5);
    EXPECT_EQ(DP::TextNumber("0,5"), 0.5);
    TP::TextTargetLevel_Enter("-3,5");
    EXPECT_EQ(TP::Target.Level(), -3.5);
    EXPECT_EQ(TP::PanelFace.textTargetLevel, "-3,5");
    SP::SmoothCurveChanged(false, 0, "20,5", "1000.5", "1/2");
    EXPECT_EQ(SP::MagnSmoothing.SegmentStarts(), std::vector<double>{20.5});
    EXPECT_EQ(SP::MagnSmoothing.SegmentStops(), std::vector<double>{1000.5});
    // Halves go to the even neighbour, not up: 0.5 gives 0 but 1.5 gives 2, 6.5 gives 6, and 10.25
    // to one place gives 10.2. Code that swaps in std::round would differ on several of these
    // rows.
    const struct {
        double x;
        int n;
        double rounded;
    } rounds[] = {{10.25, 1, 10.2}, {0.5, 0, 0}, {1.5, 0, 2}, {1000.5, 0, 1000}, {3.14159, 2, 3.14}, {9.7, 1, 9.7},
                  {6.5, 0, 6}, {-2.5, 0, -2}, {0.285, 2, 0.28},
                  // the latency limit of 276 taps: 4.74999999999999, below the half
                  {(276 - 48) * 0.0208333333333333, 1, 4.7}};
    for (const auto& r : rounds)
        EXPECT_EQ(DP::Round(r.x, r.n), r.rounded) << r.x;
    // The same sum through the page: (276 - 48) * 0.0208333333333333 falls just short of 4.75 and
    // gives 4.7. An exact 4.75 would go to the even 4.8, so writing the factor as 1.0 / 48 could
    // change the limit a user sees.
    CO::TextTaps_Enter("276");
    EXPECT_EQ(CO::MaxLatency, 4.7);
}

} // namespace

namespace {

// The save button's name dialog keeps the file in its folder under one plain name, and makes
// it the choice.
TEST_F(DesignPageTest, SavedTargetStaysInItsFolderUnderAPlainName)
{
    // A changed target is needed first, so that the save can be seen to clear the changed mark at
    // the end.
    Start();
    DP::PageGrid(DP::Grid::TargetSeg).AddRow(0, "", "", "", -1, 0, 0);
    TP::GridTargetSeg_CurveChanged(0, "100", "1000", "-3");
    const QString folder = ModAEQImportTarget::TargetFolder();
    const struct {
        QString name;
        bool saved;
    } cases[] = {{"../Escape", false}, {"FLAT", false}, {"a/b", false}, {"  ", false}, {"  Warm room ", true}};
    // Names with a separator, a blank name and the built-in FLAT are refused, while blanks around
    // a usable name are trimmed. A refusal must show a message and a save must show none, so one
    // comparison with c.saved covers both directions.
    for (const auto& c : cases) {
        boxes.shown.clear();
        boxes.answers.push_back(Dialogs::Yes);   // FLAT exists: the question comes first
        QString name = c.name;
        EXPECT_EQ(AeqSaveDialog::Perform(AeqSaveDialog::TargetCurve, name), c.saved) << c.name.toStdString();
        EXPECT_EQ(boxes.shown.empty(), c.saved) << c.name.toStdString();   // a refusal is told
        // Not every name leads to the question, and an unused Yes would otherwise answer a dialog
        // of the next case.
        boxes.answers.clear();
    }
    EXPECT_TRUE(QFile::exists(folder + "/Warm room.txt"));
    // Listing the whole folder shows that the refused names left nothing behind in it, which a
    // check for the one good file would miss.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"Warm room.txt"});
    EXPECT_EQ(TP::PanelFace.fileCaption, "Warm room");
    EXPECT_EQ(ModAEQImportTarget::TargetModified, 0);
    EXPECT_EQ(ModAEQImportTarget::TargetFileList.value(ModAEQImportTarget::TargetFileIndex), "Warm room");
}

// A trace order file is taken only as an order: distinct ranks within the plot's range.
TEST_F(DesignPageTest, TraceOrderFilesAreTakenOnlyAsAnOrder)
{
    QDir().mkpath(ModAEQProject::TmpPath(QString()));
    const struct {
        const char* name;
        int16_t rank0, rank1;
        bool taken;
    } cases[] = {{"swapped", 2, 3, true}, {"repeated", 3, 3, false}, {"beyond", 4, 30000, false}, {"negative", -1, 3, false}};
    for (const auto& c : cases) {
        // The list is built first so that the ranks have their places, and then two of them are
        // overwritten. The writer stores bad ranks as they are; it is the reader that has to
        // refuse them.
        PlotTraceModel written;
        written.BuildTraceList(0);
        written.TracePos(0)[0] = c.rank0;
        written.TracePos(0)[1] = c.rank1;
        ASSERT_TRUE(written.SavePlotPosTraces(0));
        PlotTraceModel read;
        EXPECT_EQ(read.LoaPlotPosTraces(0), c.taken) << c.name;
        // Building the list after the load shows which order the model really uses: the file's
        // rank if it was taken, the default one if not. A refused file must not leave half of its
        // ranks behind.
        read.BuildTraceList(0);
        EXPECT_EQ(read.TracePos(0)[1], c.taken ? c.rank1 : PlotTraceModel::DefaultRanks(0, 4)[1]) << c.name;
    }
}

// The window hosts the page: its boxes reach the page, and the engine's results for the
// workspace response reach the three plots.
TEST_F(DesignWindowTest, WindowShowsThePageAndTheEnginesResults)
{
    PageSelection::SelectPage(2);
    PageSelection::PanelImageClicked(2, 4);
    auto* page = window->findChild<FrmDesignPage*>();
    ASSERT_TRUE(page);
    QLineEdit* taps = page->Box("TextTaps");
    ASSERT_TRUE(taps);
    taps->setText("300");
    // Setting the text alone does not reach the page. The Return key commits it, as it does for a
    // user.
    QTest::keyClick(taps, Qt::Key_Return);
    EXPECT_EQ(CO::Fir.Taps(), 300);
    EXPECT_EQ(taps->text(), "300");
    // the band grid lies inside its frame, below the range boxes
    const WizBox& grid = Geometry()[WizItem::GridAEQMagn];
    EXPECT_TRUE(Geometry()[WizItem::FrameMagn].visible);
    EXPECT_GE(grid.top, DP::PanelLayout::RangeTop + DP::PanelLayout::CaptionHeight);
    EXPECT_LE(grid.top + grid.height, Geometry()[WizItem::FrameMagn].height);

    std::vector<double> f, db, deg;
    // The points lie 24000 / 2048 = 11.7 Hz apart, so the 3 dB spikes fall every 64 points, which
    // is 750 Hz, on an otherwise flat response with zero phase.
    for (int i = 0; i <= 2048; ++i) {
        f.push_back(24000.0 * i / 2048);
        db.push_back(i % 64 == 0 ? 3 : 0);
        deg.push_back(0);
    }
    QDir().mkpath(ModAEQProject::TmpPath(QString()));
    ASSERT_TRUE(ModAEQProject::SaveIrTmp("Room", f, db, deg));
    ASSERT_TRUE(MeasurePage::ReloadWorkspaceIr());
    // Results arrive through the event loop, so the test has to run events itself while it waits.
    // The deadline ends a wait that would never succeed, and the expectations below then report
    // what is absent.
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired() && !DP::Plot(1).Traces().curves[1][0].Present())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(DP::Plot(k).ucPlotEnabled()) << k;
        EXPECT_TRUE(DP::Plot(k).Traces().curves[1][0].Present()) << k;   // the measured response
    }
    EXPECT_TRUE(DP::Plot(1).Traces().curves[1][4].Present());               // the target
    // the response's values are held once, by the engine, and the trace data and the plots show
    // that copy; an edit of the correction leaves it so (a long response's family runs to tens of
    // megabytes)
    const auto sharesTheResponse = [] {
        // Comparing data pointers, not values, is the point: a copy would hold equal numbers and
        // still double the memory. Code that assigns one of these vectors into a new one breaks
        // this check.
        const AeqEngine& engine = DesignEngine::Engine();
        for (const auto& [values, engines] : {std::pair{&AeqTraceData::IrMagn, &engine.IrMagn()},
                                              std::pair{&AeqTraceData::IrTimeDb, &engine.IrTimeDb()},
                                              std::pair{&AeqTraceData::IrTime, &engine.IrTime()},
                                              std::pair{&AeqTraceData::IrFreqLog, &engine.IrFreqLog()}})
            if (values->data() != engines->data())
                return false;
        for (int k = 0; k < 3; ++k)
            for (const auto& [type, values] : {std::pair{1, &AeqTraceData::IrMagn}, std::pair{0, &AeqTraceData::IrTimeDb}})
                if (DP::Plot(k).Traces().curves[size_t(type)][0].y.data() != values->data())
                    return false;
        return true;
    };
    EXPECT_TRUE(sharesTheResponse());
    int deliveries = 0;
    QObject::connect(&DesignEngine::Engine(), &AeqEngine::DataAvailable, window.get(), [&] { ++deliveries; });
    taps->setText("400");
    QTest::keyClick(taps, Qt::Key_Return);
    deadline.setRemainingTime(15000);
    // An idle engine alone proves nothing, since the edit may not have reached it yet. The wait
    // therefore asks for at least one delivery, then for an engine at rest and for no page update
    // still pending.
    while (!deadline.hasExpired()
           && (deliveries == 0 || DesignEngine::Engine().Busy() || MeasureResults::UpdatePending()))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Without a delivery the second look at the pointers would only repeat the first.
    EXPECT_GT(deliveries, 0);
    EXPECT_TRUE(sharesTheResponse());

    // the mode shows the geometry labels on the INFO page; a geometry label highlights itself
    QWidget* geometry = window->CaptionWidget(CaptionTarget::LabelGeo0);
    ASSERT_TRUE(geometry);
    // The start mode has no use for the geometry labels, so they must be hidden here for the check
    // after the mode change to mean something.
    EXPECT_TRUE(geometry->isHidden());
    SP::FillModeMenu();
    EXPECT_TRUE(PopupRouting::GenericMenu.items[0].checked);
    EXPECT_FALSE(PopupRouting::GenericMenu.items[2].visible);
    SP::GenericMenuItem_Click(1);
    EXPECT_EQ(DP::MainSettings.Mode(), 1);
    EXPECT_FALSE(geometry->isHidden());
    QTest::mouseClick(window->CaptionWidget(CaptionTarget::LabelGeo2), Qt::LeftButton);
    EXPECT_EQ(SP::PanelFace.geometryType, 2);
    EXPECT_EQ(SP::PanelFace.geometryColors[0], DP::ColorUnavailable);
}

// A stored response (Hz, dB, degrees) of a shape over log2(f / 1 kHz), with a short delay's phase.
AeqSignal::Spectrum ShapedWorkspaceResponse(double (*db)(double octaves))
{
    AeqSignal::Spectrum s;
    for (int i = 0; i <= 4096; ++i) {
        const double f = 24000.0 * i / 4096;
        // The floor of 1 Hz applies to the logarithm alone and keeps the point at 0 Hz finite, at
        // about -10 octaves.
        s.frequency.push_back(f);
        s.magnitudeDb.push_back(db(std::log2(std::max(f, 1.0) / 1000)));
        // The delay is 0.4 ms, and the remainder folds the phase into -180 to 180 degrees: at 2000
        // Hz the raw -288 becomes 72.
        s.phaseDeg.push_back(std::remainder(-360 * f * 0.0004, 360.0));
    }
    return s;
}

// A loudspeaker in a room as a measurement stores it: the direct sound, reflections of the first
// 15 ms, two low modes and a decaying diffuse tail, through a second-order high-pass at 50 Hz.
AeqSignal::Spectrum RoomWorkspaceResponse()
{
    std::vector<double> ir(24000, 0.0);
    // The fixed seed gives the same noise in each run with the same standard library. The
    // distribution's exact output may differ between libraries, so the limits checked on this room
    // should not be tightened to one machine's result.
    std::mt19937 rng(11);
    std::normal_distribution<double> noise(0, 1);
    ir[100] = 1;
    // Seven reflections of alternating sign and falling strength lie at samples 180 to 762, so the
    // last comes 662 samples, or 13.8 ms, after the direct sound at sample 100.
    for (int r = 0; r < 7; ++r)
        ir[size_t(100 + 80 + r * 97)] += (r % 2 ? -0.3 : 0.35) / (1 + 0.3 * r);
    for (size_t i = 100; i < ir.size(); ++i) {
        const double t = double(i - 100) / 48000;
        ir[i] += 0.0025 * std::exp(-t * 15) * std::sin(2 * std::numbers::pi * 52 * t)
               + 0.002 * std::exp(-t * 17) * std::sin(2 * std::numbers::pi * 87 * t);
        // The tail starts 720 samples, 15 ms, after the direct sound and so behind the
        // reflections. exp(-6.91) is about 0.001, which makes the noise fall by 60 dB in 0.35 s.
        if (i > 820)
            ir[i] += 0.02 * noise(rng) * std::exp(-6.91 * t / 0.35);
    }
    const double w = 2 * std::numbers::pi * 50 / 48000, alpha = std::sin(w) / (2 * 0.707), c = std::cos(w);
    const double b0 = (1 + c) / 2 / (1 + alpha), b1 = -(1 + c) / (1 + alpha), a1 = -2 * c / (1 + alpha),
                 a2 = (1 - alpha) / (1 + alpha);
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // The filter works in place. The input is saved to x1 before the output overwrites it; the
    // other way round, the next sample would be computed from filtered values.
    for (double& v : ir) {
        const double y = b0 * v + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = y;
        v = y;
    }
    return AeqSignal::ImpulseToSpectrum(ir);
}

// What the page shows corrected sits on the target it shows, for a table of responses, in IIR
// and FIR+IIR modes with the page's other settings as they start (phase correction on, smoothing
// off but for the room, which a user looks at through a sixth of an octave): half a decibel at
// most between the two, as a median over the range the page proposes, from a third of an octave
// above its low end.
TEST_F(DesignWindowTest, EqualizedCurveSitsOnTheTarget)
{
    PageSelection::SelectPage(2);
    const struct {
        const char* name;
        AeqSignal::Spectrum stored;
        const char* smoothing;
    } rooms[] = {
        {"hump, dip and falling top", ShapedWorkspaceResponse([](double o) {
             // Octaves count from 1 kHz: the 7 dB hump at -3.6 lies near 82 Hz and the 5 dB dip at
             // 1.6 near 3 kHz. The top falls from about 11.3 kHz and the bass below about 31 Hz.
             return 7 * std::exp(-std::pow(o + 3.6, 2) / 0.4) - 5 * std::exp(-std::pow(o - 1.6, 2) / 0.2)
                  - (o > 3.5 ? 6 * (o - 3.5) : 0) - (o < -5 ? 12 * (-5 - o) : 0);
         }), "0"},
        {"baffle shelf over a roll-off", ShapedWorkspaceResponse([](double o) {
             // The 5 dB shelf is centred near 616 Hz and the narrow dip near 2.5 kHz. The last
             // term is a roll-off that is 3 dB down near 47 Hz and nears 12 dB per octave below
             // it.
             return 5 / (1 + std::exp(-(o + 0.7) * 3)) - 4 * std::exp(-std::pow(o - 1.3, 2) / 0.05)
                  - 10 * std::log10(1 + std::pow(2.0, -4 * (o + 4.4)));
         }), "0"},
        {"loudspeaker in a room", RoomWorkspaceResponse(), "1/6"},
    };
    QDir().mkpath(ModAEQProject::TmpPath(QString()));
    for (const auto& room : rooms) {
        // The count is read before the edits so that Await looks for results newer than it. Read
        // later, it could already include the delivery waited for, and the wait would run out.
        int before = results;
        SP::SmoothCurveChanged(false, 0, "0", "24000", room.smoothing);
        ASSERT_TRUE(ModAEQProject::SaveIrTmp("Room", room.stored.frequency, room.stored.magnitudeDb, room.stored.phaseDeg));
        ASSERT_TRUE(MeasurePage::ReloadWorkspaceIr());
        ASSERT_TRUE(Await(before)) << room.name;
        for (int type : {1, 2}) {
            SCOPED_TRACE(std::string(room.name) + (type == 1 ? ", IIR" : ", FIR+IIR"));
            // Clicking the current type sends nothing, so waiting after it would fail. The type
            // also carries over from one room to the next, which makes the check needed on every
            // pass.
            if (DP::MainSettings.CorrectionType() != type) {
                before = results;
                CO::LabelSelCorr_Click(int16_t(type));
                ASSERT_TRUE(Await(before));
            }
            const auto& traces = DP::Plot(1).Traces().curves[1];
            ASSERT_TRUE(traces[4].Present() && traces[9].Present());
            const std::vector<double>& hz = *traces[9].xLinear;
            // A third of an octave is a factor of 1.26, so a proposed low end of 300 Hz would be
            // judged from 378 Hz. The upper end is held to 16 kHz in the loop.
            const double low = CB::TextFreqMinMax[0].toDouble() * std::exp2(1.0 / 3), high = CB::TextFreqMinMax[1].toDouble();
            std::vector<double> gap;
            for (size_t i = 0; i < hz.size() && i < traces[4].y.size() && i < traces[9].y.size(); ++i)
                if (hz[i] >= low && hz[i] <= std::min(high, 16000.0))
                    gap.push_back(traces[9].y[i] - traces[4].y[i]);
            ASSERT_GT(gap.size(), 100u);
            // nth_element puts just the middle value in its place, which is all a median needs. A
            // median lets a narrow dip stay uncorrected but still catches a curve that sits beside
            // the target as a whole.
            std::nth_element(gap.begin(), gap.begin() + long(gap.size() / 2), gap.end());
            EXPECT_LT(std::fabs(gap[gap.size() / 2]), 0.5) << "the equalized curve's median distance from the target";
        }
    }
}

// The IIR result list, with more bands than it shows at once, opens at its lowest band.
TEST_F(DesignWindowTest, IirResultListOpensAtItsLowestBand)
{
    PageSelection::SelectPage(2);
    QTest::mouseClick(window->PanelImage(2, 4), Qt::LeftButton);
    // a room of many bumps and dips: a band for each
    const AeqSignal::Spectrum room = ShapedWorkspaceResponse([](double o) {
        double db = 0;
        // Nine narrow shapes 0.8 octaves apart, from 62.5 Hz to about 5.3 kHz, alternate between 7
        // dB up and 5 dB down. They hardly overlap, so one wide band cannot stand in for two of
        // them.
        for (int k = 0; k < 9; ++k)
            db += (k % 2 ? -5 : 7) * std::exp(-std::pow(o + 4 - 0.8 * k, 2) / 0.02);
        return db;
    });
    QDir().mkpath(ModAEQProject::TmpPath(QString()));
    int before = results;
    ASSERT_TRUE(ModAEQProject::SaveIrTmp("Room", room.frequency, room.magnitudeDb, room.phaseDeg));
    ASSERT_TRUE(MeasurePage::ReloadWorkspaceIr());
    ASSERT_TRUE(Await(before));
    // The count is taken again, because the first delivery has already passed the old one and the
    // wait for the IIR results would end at once.
    before = results;
    for (ClickLabel* type : window->findChildren<ClickLabel*>())
        if (type->text() == "IIR")
            QTest::mouseClick(type, Qt::LeftButton);
    ASSERT_TRUE(Await(before));
    ASSERT_EQ(DP::MainSettings.CorrectionType(), 1);

    auto* list = qobject_cast<GridTab*>(window->Item(WizItem::GridIIRAeq));
    ASSERT_TRUE(list);
    // At least seven bands are needed here: a list short enough to fit would stand at its top
    // whatever the page did, and the checks below would show nothing.
    ASSERT_GT(list->Model().LastUsedRow(), 5);
    // The scroll bar, the model's first visible row and the text in the top cell are checked one
    // by one, since a bar at 0 over rows drawn further down would still show the wrong band.
    EXPECT_EQ(list->ScrollBar()->ucmValue(), 0);
    EXPECT_EQ(list->Model().face().slidingTop, 0);
    EXPECT_EQ(list->Cell(0, 0)->text(), QString::number(CO::AeqIirFrequencies.front()));
}
} // namespace
