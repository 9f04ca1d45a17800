/*
 * Follows an equaliser group from its record bytes to the drawn plot. A filter is decoded and
 * computed into its own magnitude and phase curves, SumGroupCurves adds the filters in use into
 * the group's totals, and GroupPlot turns a total into pixel points for a view, zoom and shift.
 * Group phase is kept in degrees and unfolded until it is drawn. The steps don't run each other in
 * general, so a test that changes a record or a band curve must compute or sum again before it
 * reads the result; DrawGroupPlot does the summing itself.
 */
#include "ResponseFixture.h"

#include "control/groups/GroupPlot.h"
#include "control/groups/GroupPlotScale.h"
#include "control/groups/ModEditGroup.h"
#include "control/groups/ModGroup.h"
#include "control/response/CurveKernels.h"

#include <QStringList>


using namespace ResponseTest;
using namespace ResponseCurves;

namespace {

class GroupTest : public ResponseFixture {
protected:
    // The group's editor, told when its plot must be drawn again.
    struct Editor : ModEditGroup::EditorView {
        std::vector<int16_t> redrawn;
        bool plotShown = false;
        // False until a test sets plotShown, so by default the editor counts as having no plot.
        bool HasPlot(int16_t) override { return plotShown; }
        void PlotChanged(int16_t group) override { redrawn.push_back(group); }
    } editor;
    // Declared after editor, whose address it takes: members are destroyed in reverse order, so
    // the registration goes before the object it points to.
    ViewRegistration<ModEditGroup::EditorView> editorShown{ModEditGroup::EditorWindows, &editor};

    // Stores a filter as the record keeps it. The frequency is split into two bytes, so 1500
    // becomes 5 and 220. The gain byte counts half decibels from 30, so 44 is +7 dB, and adding
    // 128 marks the filter as bypassed.
    void SetFilter(int g, int f, uint8_t type, int frequency, uint8_t qCode, uint8_t gainByte)
    {
        GroupRecord& group = ModGroup::Groups[size_t(g)];
        group.FilterType[size_t(f)] = type;
        group.FilterFreqHigh[size_t(f)] = static_cast<uint8_t>(frequency >> 8);
        group.FilterFreqLow[size_t(f)] = static_cast<uint8_t>(frequency & 0xff);
        group.FilterQ[size_t(f)] = qCode;
        group.FilterGain[size_t(f)] = gainByte;
    }

    void SetCount(int g, int16_t count)
    {
        // Takes any value, also negative or too large, so that tests can show how the sum limits
        // it.
        ModGroup::Groups[size_t(g)].PeqCount = count;
    }

    static bool Flat(const Curve& c)
    {
        // Compares with exact zero. A curve never written reads as zeros and so counts as flat
        // too.
        for (int k = 0; k <= 8192; ++k)
            if (c[k] != 0.0f)
                return false;
        return true;
    }
};

} // namespace

TEST_F(GroupTest, DecodingFollowsTheChannelRules)
{
    SetFilter(2, 4, 13, 1000, 6, 30 + 128);
    const FilterSettings s = ModGraph::DecodeGroupPeqBand(2, 4);
    EXPECT_EQ(s.Frequency, 1000.0);
    EXPECT_EQ(s.Q, 10.0);
    EXPECT_EQ(s.Gain, 0.0);
    EXPECT_EQ(s.Bypass, 1);
    EXPECT_EQ(s.FilterType, 13);
    EXPECT_EQ(ModGraph::DecodeGroupPeqBand(2, 12).Frequency, 0.0);
    EXPECT_EQ(ModGraph::DecodeGroupPeqBand(16, 4).Frequency, 0.0);   // no such group
}

TEST_F(GroupTest, FilterCurvesByTypeAndGain)
{
    SetFilter(0, 0, 0, 1500, 20, 30 + 128);  // bypassed
    ModGraph::ComputeGroupPeqBandCurve(0, 0);
    EXPECT_TRUE(Flat(GroupBandMagnitude[0][0]));
    EXPECT_TRUE(Flat(GroupBandPhase[0][0]));

    SetFilter(0, 0, 0, 1500, 20, 90);  // +30.0 dB
    ModGraph::ComputeGroupPeqBandCurve(0, 0);
    EXPECT_TRUE(Flat(GroupBandMagnitude[0][0]));
    // One step below the byte 90 that was left flat: (89 - 30) / 2 = 29.5 dB is computed as usual,
    // while +30.0 dB is treated as no filter.
    SetFilter(0, 0, 0, 1500, 20, 89);
    ModGraph::ComputeGroupPeqBandCurve(0, 0);
    EXPECT_NEAR(GroupBandMagnitude[0][0][IndexOf(1500)], 29.5, 1e-3);
    SetFilter(0, 0, 0, 1500, 20, 30);  // 0 dB: the unity section, evaluated
    ModGraph::ComputeGroupPeqBandCurve(0, 0);
    // Tells an evaluated section from a skipped one: point 0, at 0 Hz, holds the floor value of
    // the decibel conversion instead of the zero of an unwritten curve.
    EXPECT_EQ(GroupBandMagnitude[0][0][0], static_cast<float>(CurveKernels::LinTodBFloor));
    EXPECT_EQ(GroupBandMagnitude[0][0][1], 0.0f);

    SetFilter(0, 1, 16, 1500, 20, 30);  // AP-2: 0 dB, phase in degrees within one turn
    ModGraph::ComputeGroupPeqBandCurve(0, 1);
    EXPECT_TRUE(Flat(GroupBandMagnitude[0][1]));
    // Guards the range check in the loop, which a phase curve of plain zeros would pass as well.
    bool turned = false;
    for (int k = 0; k <= 8192; ++k) {
        ASSERT_LE(std::fabs(GroupBandPhase[0][1][k]), 180.0f) << k;
        turned = turned || std::fabs(GroupBandPhase[0][1][k]) > 90;
    }
    EXPECT_TRUE(turned);

    SetFilter(0, 2, 8, 1500, 77, 30);  // LP-2 ignores the Q code
    ModGraph::ComputeGroupPeqBandCurve(0, 2);
    // The corner lies at 20 * log10(0.707) = -3.01 dB, the level for a Q of 0.707, although code
    // 77 was stored.
    EXPECT_NEAR(GroupBandMagnitude[0][2][IndexOf(1500)], 20 * std::log10(0.707), 1e-4);

    SetFilter(0, 3, 17, 1500, 20, 50);  // Custom: flat, not the section computed before
    ModGraph::ComputeGroupPeqBandCurve(0, 3);
    EXPECT_TRUE(Flat(GroupBandMagnitude[0][3]));
    EXPECT_TRUE(Flat(GroupBandPhase[0][3]));
}

TEST_F(GroupTest, GroupFilterMatchesTheChannelBandInMagnitude)
{
    SetFilter(3, 0, 4, 700, 33, 44);
    // Channel 9 is the second output and band 12 its first band, which puts the curve in slot 8 *
    // 12 + 8 = 104. SetBand takes the channel before the band, ComputePeqBandCurve the band before
    // the channel.
    SetBand(1, 9, 12, 4, 700, 33, 44);
    ModGraph::ComputeGroupPeqBandCurve(3, 0);
    ModGraph::ComputePeqBandCurve(1, 12, 9);
    for (int k = 0; k <= 8192; ++k)
        ASSERT_EQ(GroupBandMagnitude[3][0][k], BandMagnitude[1][104][k]) << k;
    const int k = IndexOf(3000);
    // The group curve is in degrees and the channel curve in radians, hence the division by 180 /
    // pi. The remainder drops whole turns, by which the two may differ.
    EXPECT_NEAR(std::remainder(GroupBandPhase[3][0][k] / 57.2957795130823 - BandPhase[1][104][k], 2 * M_PI), 0, 1e-5);
}

TEST_F(GroupTest, TotalsCountFiltersInUseWithoutWrapping)
{
    for (int f = 0; f < 5; ++f) {
        // Every filter adds 1 dB and -100 degrees, so a total shows directly how many filters were
        // counted.
        std::fill(GroupBandMagnitude[1][f].Write(), GroupBandMagnitude[1][f].Write() + 8193, 1.0f);
        std::fill(GroupBandPhase[1][f].Write(), GroupBandPhase[1][f].Write() + 8193, -100.0f);
    }
    struct Case {
        int16_t count;
        uint8_t bypass;
        float magnitude, phase;
    };
    // Counts are limited to the five filters: 40 sums all five and -4 none. Only a bypass value of
    // 1 silences the group; 2 leaves it sounding. The phase of -500 shows that the sum isn't
    // folded.
    for (const Case& c : {Case{3, 0, 3, -300}, Case{2, 0, 2, -200}, Case{0, 0, 0, 0}, Case{3, 1, 0, 0},
                          Case{3, 2, 3, -300}, Case{40, 0, 5, -500}, Case{-4, 0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.count << " " << int(c.bypass));
        SetCount(1, c.count);
        ModGroup::Groups[1].EqBypass = c.bypass;
        ModGraph::SumGroupCurves(1);
        EXPECT_EQ(GroupMagnitude[1][4000], c.magnitude);
        EXPECT_EQ(GroupPhase[1][4000], c.phase);
    }
}

TEST_F(GroupTest, PhaseFoldSequences)
{
    using ModGraph::WrapPhaseForPlot;
    // At index 0 a value passes unchanged, even 200. At a later index one beyond 180 comes back a
    // turn lower, 190 as -170.
    EXPECT_EQ(WrapPhaseForPlot(200, 0), 200);
    EXPECT_EQ(WrapPhaseForPlot(190, 1), -170);
    EXPECT_EQ(WrapPhaseForPlot(190, 2), -170);
    EXPECT_EQ(WrapPhaseForPlot(100, 3), 100);
    EXPECT_EQ(WrapPhaseForPlot(0, 0), 0);
    EXPECT_EQ(WrapPhaseForPlot(600, 1), 240);  // folded once only
    EXPECT_EQ(WrapPhaseForPlot(180, 0), 180);
    EXPECT_EQ(WrapPhaseForPlot(-180, 1), -180);  // a step of -360 lands exactly on the edge
}

// The editor's plot as laid out: 8865 x 2340 twips, 591 x 156 pixels.
constexpr int W = 591, H = 156;

TEST_F(GroupTest, PlotGridAndLabelsFollowViewZoomAndShift)
{
    const GroupPlot::Grid grid = GroupPlot::GridOf({0, 1, 0}, W, H);
    ASSERT_EQ(grid.lines.size(), 13u + 28u);   // across, then up
    EXPECT_DOUBLE_EQ(grid.lines[0].y1, H * 299.0 / 300);   // the bottom line just inside
    EXPECT_DOUBLE_EQ(grid.lines[12].y1, 0.0);
    EXPECT_DOUBLE_EQ(grid.lines[13].x1, 0.0);             // 20 Hz
    // The axis covers three decades from 20 Hz, so x is W * log10(f / 20) / 3. The last upright
    // line, at 994 * 20 = 19880 Hz, stays just inside the right edge.
    EXPECT_NEAR(grid.lines[40].x1, W * std::log10(994.0) / 3, 1e-9);
    EXPECT_NEAR(grid.frequencyColumns[2], W / 3.0 * std::log10(50.0), 1e-9);   // 1 kHz
    EXPECT_DOUBLE_EQ(grid.levelRows[3], H / 2.0);

    struct Case {
        GroupPlot::View view;
        QStringList levels;
    };
    // A view is written as view, zoom, shift. The magnitude scale spans 15 * (zoom + 1) dB either
    // side of its centre, and each shift lowers the centre by 5 * (zoom + 1) dB. Zoom 3 at shift 5
    // is therefore centred on -100 and runs from -40 to -160.
    const Case cases[] = {
        {{0, 1, 0}, {"+30", "+20", "+10", " 0", "-10", "-20", "-30"}},
        {{0, 0, 5}, {"-10", "-15", "-20", "-25", "-30", "-35", "-40"}},
        {{0, 3, 5}, {"-40", "-60", "-80", "-100", "-120", "-140", "-160"}},
        {{1, 3, 5}, {"+180", "+120", "+60", " 0", "-60", "-120", "-180"}},   // phase: no zoom
    };
    for (const Case& c : cases) {
        const GroupPlot::Grid g = GroupPlot::GridOf(c.view, W, H);
        const QStringList levels(g.levelTexts.begin(), g.levelTexts.end());
        EXPECT_EQ(levels, c.levels) << c.view.view << c.view.zoom << c.view.shift;
    }
    EXPECT_DOUBLE_EQ(GroupPlot::GridOf({1, 1, 0}, W, H).lines[0].y1, H * 179.0 / 180);
}

TEST_F(GroupTest, PlotCurveLiesOnItsScaleAndTheFilterPointsScale)
{
    SetCount(0, 0);   // a flat 0 dB group
    ModGraph::SumGroupCurves(0);
    const std::vector<PlotPoint> flat = GroupPlot::CurveOf(0, {0, 1, 0}, W, H);
    ASSERT_FALSE(flat.empty());
    EXPECT_LE(flat.size(), size_t(2 * (W + 1)));   // at most two points a column
    EXPECT_LT(flat.front().x, 0);                  // the points below 20 Hz lead in from the left
    for (const PlotPoint& p : flat)
        ASSERT_EQ(p.y, H / 2) << p.x;
    // Zoom "x4" at shift 5 shows -10 .. -40 dB: 0 dB lies above the top row.
    EXPECT_LT(GroupPlot::CurveOf(0, {0, 0, 5}, W, H).front().y, 0);

    // The filter points are placed with the same scale, in twips of the laid-out picture.
    ModGroup::Groups[0].Used = -1;
    editor.plotShown = true;
    for (int16_t zoom = 0; zoom < 4; ++zoom)
        for (int16_t shift = 0; shift < 6; ++shift) {
            ModEditGroup::Editors[0].zoom = zoom;
            ModEditGroup::Editors[0].shift = shift;
            ModEditGroup::Editors[0].view = 1;   // the points keep the magnitude scale in the phase view
            const ModEditGroup::PlotScale s = ModEditGroup::GroupPlotScale(0);
            const GroupPlot::Scales scales = GroupPlot::ScalesOf({0, zoom, shift}, 8865, 2340);
            // For zoom 1 and shift 1 the range is 30 and the step 10: 2340 / 60 = 39 twips per dB,
            // and 0 dB lies at 39 * (30 - 10) = 780 from the top. A gain of 7 dB then lies at 780
            // - 273 = 507.
            const double range = 15.0 * (zoom + 1), step = 5.0 * (zoom + 1);
            EXPECT_DOUBLE_EQ(s.pixelsPerDb, 2340 / (2 * range));
            EXPECT_NEAR(s.zeroDbY, s.pixelsPerDb * (range - step * shift), 1e-9);
            EXPECT_NEAR(scales.y.ToPixel(7), s.zeroDbY - 7 * s.pixelsPerDb, 1e-9);
            EXPECT_DOUBLE_EQ(s.pixelsPerDecade, 8865 / 3.0);
        }
}

TEST_F(GroupTest, PhasePlotFoldsTheSummedPhaseAndKeepsTheTotal)
{
    SetCount(2, 1);
    float* p = GroupBandPhase[2][0].Write();
    for (int k = 0; k <= 8192; ++k)
        p[k] = static_cast<float>(-0.03 * k);   // runs past -180 degrees at point 6000
    ModGraph::SumGroupCurves(2);
    const std::vector<PlotPoint> curve = GroupPlot::CurveOf(2, {1, 3, 0}, W, H);
    int fullHeight = 0;
    for (size_t i = 0; i < curve.size(); ++i) {
        ASSERT_GE(curve[i].y, 0);
        ASSERT_LE(curve[i].y, H);
        // A fold jumps by nearly the full 360 degrees, which is the height of the plot. The curve
        // ends at -245.76 degrees and so must fold exactly once.
        if (i > 0 && std::abs(curve[i].y - curve[i - 1].y) > 0.9 * H)
            ++fullHeight;
    }
    EXPECT_EQ(fullHeight, 1);
    EXPECT_FLOAT_EQ(GroupPhase[2][8192], p[8192]) << "the total is folded for drawing only";
}

TEST_F(GroupTest, DrawingAGroupPlotSumsItsTotalAndTellsItsEditor)
{
    SetCount(4, 1);
    std::fill(GroupBandMagnitude[4][0].Write(), GroupBandMagnitude[4][0].Write() + 8193, 2.0f);
    // The test does no summing of its own, so the 2 dB total can only come from this call.
    ModGraph::DrawGroupPlot(4);
    EXPECT_EQ(GroupMagnitude[4][100], 2.0f);
    EXPECT_EQ(editor.redrawn, std::vector<int16_t>{4});
    ModGraph::DrawGroupPlot(16);   // no such group
    EXPECT_EQ(editor.redrawn.size(), 1u);
}
