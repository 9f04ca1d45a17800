// The plot settings window's rules: the working copy of the trace colours, the blink tick that
// decides whether Apply and Cancel act, the questions, the colour file, and the trace reset of
// the six plots.
#include "equalizer/app/ModMain.h"
#include "equalizer/plot/PlotTraceModel.h"
#include "equalizer/sessions/PlotSettings.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "equalizer/support/ModAEQProject.h"
#include "platform/Dialogs.h"
#include "support/TempAppFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

namespace MP = ModAEQPlotCalcolate;

// Counts how often the plots were asked to take their lists and colours again.
struct Plot : MP::ColorListener {
    int refreshes = 0;
    Plot() { MP::AddColorListener(this); }
    ~Plot() override { MP::RemoveColorListener(this); }
    void RefreshColorCurve() override { ++refreshes; }
};

class PlotSettingsTest : public ::testing::Test {
protected:
    TempAppFolder folder;
    Dialogs::Scripted dialogs;
    Plot plot;

    void SetUp() override
    {
        MP::InitTraceTables();
        ModMain::SetAppRoot(folder.path());
        QDir().mkpath(ModAEQProject::TmpPath(QString()));
    }
    QString ColourFile() const { return ModAEQProject::TmpPath(QStringLiteral("TraceColor.tmp")); }
};

TEST_F(PlotSettingsTest, ApplyAndCancelActOnTheChangeSeenAtTheLastTick)
{
    PlotSettings s;
    s.ChooseTraceColour(3, 0x123456);
    // no tick yet: the change is not seen, so neither button asks or acts
    EXPECT_FALSE(s.UCButtonApply_Click());
    EXPECT_FALSE(s.UCButtonCancel_Click());
    EXPECT_TRUE(dialogs.shown.empty());

    s.TimerBlink_Timer();
    EXPECT_TRUE(s.Changed());
    EXPECT_EQ(s.ApplyStatus(), 1);
    s.TimerBlink_Timer();
    EXPECT_EQ(s.ApplyStatus(), 0);   // blinks
    s.TimerBlink_Timer();

    // No keeps the copy and the blinking; the colours in use stay
    dialogs.answers = {Dialogs::No};
    EXPECT_FALSE(s.UCButtonApply_Click());
    EXPECT_EQ(MP::TraceColors[3], MP::DefaultTraceColors[3]);
    EXPECT_EQ(s.Working()[3], 0x123456u);
    EXPECT_FALSE(QFile::exists(ColourFile()));

    dialogs.answers = {Dialogs::Yes};
    EXPECT_TRUE(s.UCButtonApply_Click());
    EXPECT_EQ(MP::TraceColors[3], 0x123456u);
    EXPECT_EQ(MP::TracesOf(MP::Family::Listen).Colors(0)[1], 0x123456u);   // AEQ takes slot 3
    EXPECT_EQ(plot.refreshes, 1);
    ASSERT_TRUE(QFile::exists(ColourFile()));
    MP::TraceColors = MP::DefaultTraceColors;
    ASSERT_TRUE(ModAEQProject::LoadTraceColors(ColourFile()));
    EXPECT_EQ(MP::TraceColors[3], 0x123456u);

    // the titles of the two questions
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].style, Dialogs::YesNo);

    s.TimerBlink_Timer();
    EXPECT_FALSE(s.Changed());
    EXPECT_EQ(s.ApplyStatus(), 0);
}

TEST_F(PlotSettingsTest, CancelReturnsToTheColoursInUse)
{
    PlotSettings s;
    s.ChooseTraceColour(0, 0x010203);
    s.TimerBlink_Timer();
    dialogs.answers = {Dialogs::Yes};
    EXPECT_TRUE(s.UCButtonCancel_Click());
    EXPECT_EQ(s.Working(), MP::TraceColors);
    EXPECT_EQ(plot.refreshes, 0);
}

TEST_F(PlotSettingsTest, SameColourOrResetToDefaultsInUseIsNoChange)
{
    PlotSettings s;
    s.ChooseTraceColour(5, MP::TraceColors[5]);
    s.ResetColours();
    s.TimerBlink_Timer();
    EXPECT_FALSE(s.Changed());
    EXPECT_EQ(s.ApplyStatus(), 0);
    EXPECT_FALSE(s.UCButtonApply_Click());
}

TEST_F(PlotSettingsTest, TraceResetAsksThenRestoresAndStoresAllSixPlots)
{
    for (PlotTraceModel* m : {&PlotTraceLists::Design[1], &PlotTraceLists::Listen[2]}) {
        m->TraceList(1)[0].Visible = -1;
        m->TracePos(1)[0] = 0;
    }
    dialogs.answers = {Dialogs::No};
    PlotSettings s;
    EXPECT_FALSE(s.UCButtonResetTraces_Click());
    EXPECT_EQ(PlotTraceLists::Listen[2].TraceList(1)[0].Visible, -1);
    EXPECT_FALSE(QFile::exists(PlotTraceLists::Listen[0].TracesPath(0)));

    dialogs.answers = {Dialogs::Yes};
    EXPECT_TRUE(s.UCButtonResetTraces_Click());
    EXPECT_EQ(PlotTraceLists::Design[1].TraceList(1)[0].Visible, 0);
    EXPECT_EQ(PlotTraceLists::Listen[2].TraceList(1)[0].Visible, 0);
    EXPECT_EQ(PlotTraceLists::Listen[2].TracePos(1)[0], 3);
    EXPECT_EQ(plot.refreshes, 1);
    for (int i = 0; i < 3; ++i)
        for (const PlotTraceModel* m : {&PlotTraceLists::Design[size_t(i)], &PlotTraceLists::Listen[size_t(i)]}) {
            EXPECT_TRUE(QFile::exists(m->TracesPath(i)));
            EXPECT_TRUE(QFile::exists(m->PosTracesPath(i)));
        }
}

} // namespace
