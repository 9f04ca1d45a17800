// Trace names and colours, the target level's index, the loaded-correction marker, the grid
// tables' row operations, the sound-card lists and the numeric helpers.
#include "equalizer/app/EqorraFixture.h"
#include "equalizer/app/ModLanguageStrings.h"
#include "equalizer/plot/PlotTraceModel.h"
#include "equalizer/support/ModAEQAsio.h"
#include "equalizer/support/ModAEQCommon.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "equalizer/support/ModAEQTabGrid.h"
#include "support/TempAppFolder.h"

namespace {

namespace MP = ModAEQPlotCalcolate;
namespace TG = ModAEQTabGrid;

TEST(TraceTables, LevelIndexRoundsToTheNearerStepAndTiesGoDown)
{
    // The expected index is 100 + 2 * level, held to 0..200. Level 0.3 gives 100.6 and rounds to
    // 101; 0.25 gives 100.5 and goes down to 100; -0.25 gives 99.5 and goes down to 99, so a tie
    // moves towards the lower index and not towards zero. The levels -60 and 60 stop at the ends.
    const std::pair<double, int> cases[] = {{0, 100},   {-50, 0},    {50, 200},  {-60, 0},  {60, 200},
                                            {0.25, 100}, {0.3, 101}, {-0.3, 99}, {-0.25, 99}, {12.5, 125}};
    for (const auto& [level, index] : cases)
        EXPECT_EQ(MP::LevelToIndex(level), index) << level;
}

TEST(TraceTables, NamesColoursAndMenuValues)
{
    MP::InitTraceTables();
    const MP::FamilyTraces& design = MP::TracesOf(MP::Family::Design);
    EXPECT_EQ(design.names[1].size(), 10);
    EXPECT_EQ(design.names[1][9], "IR-CS Equalized");
    EXPECT_EQ(design.timeColors.size(), 5u);
    EXPECT_EQ(design.names[0].size(), 6);                 // one name more than colours
    // The families hold colours picked from TraceColors by their own order, so position 2 here is
    // entry 6 there.
    EXPECT_EQ(design.magnitudeColors[2], MP::TraceColors[6]);
    EXPECT_EQ(MP::QValueTable[16], 1.0);
    EXPECT_EQ(MP::QValueTable[100], 128);
    EXPECT_EQ(MP::SmoothWidthCaptions[3], "1/3");
    EXPECT_EQ(MP::SmoothWidthValues[3], 0.333);           // handed on as written, not 1/3
    EXPECT_EQ(MP::ChannelLabels[8], "1");
    EXPECT_EQ(MP::ChannelLabels[17], "G");

    // a new colour 3 reaches the AEQ trace of the design plots and IR-C After of the verify plots
    struct Plot : MP::ColorListener {
        int refreshed = 0;
        void RefreshColorCurve() override { ++refreshed; }
    } plot;
    // The list is handed the address of a local object, so the listener has to be removed before
    // this test returns.
    MP::AddColorListener(&plot);
    // Writing the entry is only half of a colour change: ApplyTraceColors must follow, which calls
    // the listener once and brings the new value into the three families checked below.
    MP::TraceColors[3] = 0x010203;
    MP::ApplyTraceColors();
    MP::RemoveColorListener(&plot);
    EXPECT_EQ(plot.refreshed, 1);
    EXPECT_EQ(MP::TracesOf(MP::Family::Design).magnitudeColors[5], 0x010203u);
    EXPECT_EQ(MP::TracesOf(MP::Family::Verify).phaseColors[1], 0x010203u);
    EXPECT_EQ(MP::TracesOf(MP::Family::Listen).timeColors[1], 0x010203u);
}

TEST(TraceTables, LoadedMarkerComparesExactly)
{
    // A pair of null names is a valid marker and matches itself; once real names are set, the same
    // null pair no longer matches.
    MP::SetLoadedAeq(QString(), QString());
    EXPECT_TRUE(MP::IsLoadedAeq(QString(), QString()));
    MP::SetLoadedAeq("Session1", "Live");
    EXPECT_TRUE(MP::IsLoadedAeq("Session1", "Live"));
    EXPECT_FALSE(MP::IsLoadedAeq("session1", "Live"));
    EXPECT_FALSE(MP::IsLoadedAeq(QString(), QString()));
}

// A table of five used PEQ rows with point values 100 * (row + 1).
struct PeqFixture {
    TG::GridRowTable table;
    TG::PeqPoints points;
    PeqFixture()
    {
        // Dimension takes the highest row index, so 9 gives the ten rows 0 to 9.
        table.Dimension(9);
        for (int i = 0; i < 5; ++i) {
            // The three numbers are the Used, Enabled and Selected flags, with -1 for true and 0
            // for false.
            table.rows[size_t(i)] = {QString::number(i), "g", "q", -1, -1, 0};
            points[size_t(i)].SetFrequency(100 * (i + 1));
            points[size_t(i)].SetGain(i + 1);
            // The points start disabled although their rows are enabled, so a point found enabled
            // after a refill was set by the refill and is no leftover.
            points[size_t(i)].SetEnabled(false);
        }
        // The rows were written directly, so the last used index has to be set by hand; refill and
        // append work from it.
        table.LastUsedRow = 4;
    }
};

TEST(GridFilling, DeletingARowClosesTheGapAndMovesThePointsAlong)
{
    PeqFixture f;
    // Deleting row 2 moves old rows 3 and 4 to 2 and 3 and frees row 4. The points must move in
    // step: points[2] then holds 100 * (3 + 1) = 400 and points[3] the gain 4 + 1 = 5.
    TG::RefillEQTarget(f.table, 2, f.points);
    EXPECT_EQ(f.table.rows[1].Text1, "1");
    EXPECT_EQ(f.table.rows[2].Text1, "3");
    EXPECT_EQ(f.table.rows[3].Text1, "4");
    EXPECT_EQ(f.table.rows[4].Used, 0);
    EXPECT_EQ(f.points[2].Frequency(), 400);
    EXPECT_EQ(f.points[3].Gain(), 5);
    EXPECT_EQ(f.points[9].Gain(), 0);
    // The points behind unused rows are checked too: a refill leaves all ten enabled.
    for (const PeqPointSettings& p : f.points)
        EXPECT_TRUE(p.Enabled());
    EXPECT_EQ(f.table.LastUsedRow, 3);
    EXPECT_EQ(f.table.SelectedRow, -1);
    EXPECT_TRUE(TG::AddRowEQTarget(f.table));
    EXPECT_EQ(f.table.LastUsedRow, 4);
    // An appended row is in use but not yet enabled.
    EXPECT_EQ(f.table.rows[4].Used, -1);
    EXPECT_EQ(f.table.rows[4].Enabled, 0);
}

TEST(GridFilling, EmptiedTablesGetTheirDefaultRowOrNoneAndAppendsStayInside)
{
    // The default smoothing row takes its third text from this table, so the texts must be set
    // before the refill.
    ModLanguageStrings::OnOffTexts = {"OFF", "ON"};
    TG::GridRowTable smooth;
    smooth.Dimension(30);
    smooth.rows[0] = {"20", "200", "1/3", -1, -1, 0};
    smooth.LastUsedRow = 0;
    TG::RefillSmoothMagn(smooth, 0);
    // The default smoothing row comes back selected as well as used and enabled, while the default
    // phase band below is not selected.
    EXPECT_EQ(smooth.rows[0], (TG::GridRow{"20", "20000", "OFF", -1, -1, -1}));

    TG::GridRowTable bands;
    bands.Dimension(9);
    bands.rows[0].Used = -1;
    TG::RefillAEQPhase(bands, 0);
    EXPECT_EQ(bands.rows[0], (TG::GridRow{"1000", "1/3", "100", -1, -1, 0}));

    // the only segment deleted: nothing is used, and the next append starts at row 0
    TG::GridRowTable segments;
    segments.Dimension(39);
    segments.rows[0].Used = -1;
    segments.LastUsedRow = 0;
    TG::RefillTargetSeg(segments, 0);
    // -1 stands for no used row, which lets the next append arrive at index 0 by adding one.
    EXPECT_EQ(segments.LastUsedRow, -1);
    EXPECT_TRUE(TG::AddRowTargetSeg(segments));
    EXPECT_EQ(segments.LastUsedRow, 0);

    // a full table takes no more rows
    PeqFixture f;
    // The fixture ends at row 4, so five appends reach row 9, the last one, and the sixth must
    // return false without moving LastUsedRow.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(TG::AddRowEQpostTarget(f.table));
    EXPECT_FALSE(TG::AddRowEQpostTarget(f.table));
    EXPECT_EQ(f.table.LastUsedRow, 9);
    TG::ClearRowsUsed(f.table);
    // Row 0 keeps both its text and its Used flag through ClearRowsUsed.
    EXPECT_EQ(f.table.rows[0].Text1, "0");
    EXPECT_EQ(f.table.rows[0].Used, -1);
}

// Two drivers with unequal lists: driver 0 has four inputs and two outputs, driver 1 no input and
// one output. An index outside the lists yields an empty list, because QList::value returns a
// default value there.
class FakeSoundCards : public ModAEQAsio::SoundCardList {
public:
    QStringList drivers{"ALSA", "JACK"};
    QList<QStringList> inputs{{"in 1", "in 2", "in 3", "in 4"}, {}};
    QList<QStringList> outputs{{"out 1", "out 2"}, {"out A"}};
    // One switch for both drivers: when false, OpenDriver fails whatever index it is given.
    bool opens = true;
    QStringList DriverNames() const override { return drivers; }
    bool OpenDriver(int) override { return opens; }
    QStringList ChannelNamesA(int d) const override { return inputs.value(d); }
    QStringList ChannelNamesB(int d) const override { return outputs.value(d); }
    int ShowControlPanel(int) override { return 0; }
};

TEST(SoundCardLists, RememberedChoiceIsCheckedAgainstTheLists)
{
    namespace A = ModAEQAsio;
    // This text is the caption of a list that has entries but no valid choice; a list without
    // entries shows an empty caption instead.
    ModLanguageStrings::StrMainBtn_4 = "Select ...";
    FakeSoundCards cards;
    // The module is given a pointer to a local object, so the last line of the test has to take it
    // away again.
    A::UseDeviceList(&cards);
    A::AsioDriverIndex = 0;
    A::AsioInputIndex = 4;    // beyond the four inputs
    A::AsioOutputIndex = 1;
    A::LoadAsioDrivers();
    // The checks find the three lists twice in Combos: driver at 0 and 3, input at 1 and 4, output
    // at 2 and 5.
    EXPECT_EQ(A::Combos[0].caption, "ALSA");
    EXPECT_EQ(A::AsioInputIndex, -1);
    EXPECT_EQ(A::Combos[1].caption, "Select ...");
    EXPECT_TRUE(A::Combos[4].enabled);
    EXPECT_EQ(A::Combos[5].caption, "out 2");
    // An input index out of range resets the input alone; the valid output choice survives.
    EXPECT_EQ(A::AsioOutputIndex, 1);

    // a driver without inputs: that list is disabled and empty, the other filled
    A::AsioDriverIndex = 1;
    A::AsioInputIndex = 0;
    A::AsioOutputIndex = 0;
    A::LoadAsioDrivers();
    EXPECT_FALSE(A::Combos[1].enabled);
    EXPECT_EQ(A::Combos[1].caption, QString());
    EXPECT_EQ(A::AsioInputIndex, -1);
    EXPECT_EQ(A::Combos[2].caption, "out A");

    // a driver index equal to the count, or one that does not open, clears the whole choice
    for (int driver : {2, 0}) {
        // Each pass breaks one thing only: index 2 equals the driver count while opening would
        // work, and index 0 is valid while opening fails.
        cards.opens = driver != 0;
        A::AsioDriverIndex = int16_t(driver);
        // The output index is made valid again in each pass, so the -1 below can only come from
        // this load.
        A::AsioOutputIndex = 0;
        A::LoadAsioDrivers();
        EXPECT_EQ(A::AsioDriverIndex, -1) << driver;
        EXPECT_EQ(A::AsioOutputIndex, -1) << driver;
        EXPECT_EQ(A::Combos[3].caption, "Select ...") << driver;
        EXPECT_EQ(A::Combos[5].caption, QString()) << driver;
    }
    A::UseDeviceList(nullptr);
}

TEST(TraceFiles, DefaultsFilesAndDrawingOrder)
{
    TempAppFolder root;
    // The save calls further down write into this folder, so it is made before them.
    QDir(root.path()).mkpath("AEQ/Tmp");
    ModMain::SetAppRoot(root.path());
    MP::InitTraceTables();
    PlotTraceModel plot;
    // With no file the load returns false, and the default visibility and ranks are what
    // BuildTraceList and DrawOrder then work with.
    EXPECT_FALSE(plot.LoaPlotTraces(1));
    plot.BuildTraceList(1);
    // no files: IR, IR-C and IR-C Win in time, IR-C Win on top; IR-CS and IR-CS Equalized elsewhere
    EXPECT_EQ(plot.DrawOrder(0), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(plot.TopTrace(0), 2);
    EXPECT_EQ(plot.DrawOrder(1), (std::vector<int>{3, 9}));
    // IR-S keeps its rank 9 among seven traces and is still drawn when shown, at the back
    plot.TraceList(3)[2].Visible = -1;
    EXPECT_EQ(plot.DrawOrder(3), (std::vector<int>{2, 3, 6}));

    ASSERT_TRUE(plot.SavePlotTraces(1));
    ASSERT_TRUE(plot.SavePlotPosTraces(1));
    EXPECT_EQ(QFileInfo(root.path() + "/AEQ/Tmp/PlotTraces1.tmp").size(), 72);
    // A second model has none of the changes made above, so the -1 it shows for trace 2 must come
    // from the file.
    PlotTraceModel again;
    EXPECT_TRUE(again.LoaPlotTraces(1));
    EXPECT_EQ(again.TraceList(3)[2].Visible, -1);
    EXPECT_TRUE(again.LoaPlotPosTraces(1));

    // 72 zero bytes hide every trace; a shorter file is a missing one
    QFile zeros(plot.TracesPath(2));
    ASSERT_TRUE(zeros.open(QIODevice::WriteOnly));
    zeros.write(QByteArray(72, '\0'));
    zeros.close();
    EXPECT_TRUE(again.LoaPlotTraces(2));
    for (int t = 0; t < 5; ++t)
        EXPECT_TRUE(again.DrawOrder(t).empty()) << t;
    ASSERT_TRUE(zeros.open(QIODevice::WriteOnly));
    // Two bytes short of 72. The refused load must also undo the all-hidden state of the load
    // before it, which is why the default order 3, 9 is expected again.
    zeros.write(QByteArray(70, '\0'));
    zeros.close();
    EXPECT_FALSE(again.LoaPlotTraces(2));
    EXPECT_EQ(again.DrawOrder(1), (std::vector<int>{3, 9}));

    again.ReInitPosTrace(PlotTraceModel::DesignCounts);
    EXPECT_EQ(again.TracePos(1), PlotTraceModel::DefaultRanks(1, 9));
    EXPECT_EQ(again.DrawOrder(0), (std::vector<int>{0, 1, 2}));
}

TEST(NumericHelpers, Log2AndResize)
{
    EXPECT_EQ(ModAEQCommon::Log2(8), 3);
    EXPECT_EQ(ModAEQCommon::Log2(1), 0);
    // Zero and negative arguments give the fixed value -33 instead of the minus infinity or NaN of
    // the standard logarithm.
    EXPECT_EQ(ModAEQCommon::Log2(0), -33);
    EXPECT_EQ(ModAEQCommon::Log2(-1), -33);
    // ResizeArray takes the highest index, not the count: 10 means eleven elements, which these
    // already are, so the values stay. Asking for 20 gives 21 elements, all zero, with the old
    // values dropped.
    std::vector<double> values(11, 2.0);
    ModAEQCommon::ResizeArray(values, 10);
    EXPECT_EQ(values, std::vector<double>(11, 2.0));
    ModAEQCommon::ResizeArray(values, 20);
    EXPECT_EQ(values, std::vector<double>(21, 0.0));
}

} // namespace
