#include "ResponseFixture.h"

#include "control/groups/ModEditGroup.h"
#include "control/groups/ModGroup.h"
#include "control/response/CurveKernels.h"

#include <map>

using namespace ResponseTest;
using namespace ResponseCurves;

namespace {

class RecordingSurface : public GroupPlotSurface {
public:
    struct Segment {
        float x1, y1, x2, y2;
        uint32_t colour;
    };
    double width = 8865;
    double height = 2340;
    std::vector<Segment> lines;
    std::vector<std::string> calls;
    uint32_t colour = 0;
    int labelWrites = 0;
    std::map<std::pair<int, int>, QString> captions;
    std::map<std::pair<int, int>, double> lefts, tops;

    void Cls() override
    {
        lines.clear();
        calls.push_back("Cls");
    }
    void SetDrawWidth(int w) override { calls.push_back("DrawWidth " + std::to_string(w)); }
    void SetForeColor(uint32_t c) override { colour = c; }
    double Width() const override { return width; }
    double Height() const override { return height; }
    void Line(float x1, float y1, float x2, float y2) override { lines.push_back({x1, y1, x2, y2, colour}); }
    void Refresh() override { calls.push_back("Refresh"); }

    static std::pair<int, int> Key(Label l, int i) { return {static_cast<int>(l), i}; }
    QString LabelCaption(Label l, int i) const override
    {
        auto it = captions.find(Key(l, i));
        return it == captions.end() ? QString() : it->second;
    }
    void SetLabelCaption(Label l, int i, const QString& c) override
    {
        captions[Key(l, i)] = c;
        ++labelWrites;
    }
    double LabelLeft(Label l, int i) const override { return lefts.count(Key(l, i)) ? lefts.at(Key(l, i)) : 0; }
    void SetLabelLeft(Label l, int i, double v) override
    {
        lefts[Key(l, i)] = v;
        ++labelWrites;
    }
    double LabelTop(Label l, int i) const override { return tops.count(Key(l, i)) ? tops.at(Key(l, i)) : 0; }
    void SetLabelTop(Label l, int i, double v) override
    {
        tops[Key(l, i)] = v;
        ++labelWrites;
    }

    QStringList AmpCaptions(int column) const
    {
        QStringList out;
        for (int k = 0; k < 7; ++k)
            out.push_back(LabelCaption(Label::Amp, column + k));
        return out;
    }
    std::vector<Segment> Traces() const
    {
        std::vector<Segment> out;
        for (const Segment& s : lines)
            if (s.colour == ModGraph::GroupTraceColour)
                out.push_back(s);
        return out;
    }
};

class GroupTest : public ResponseFixture {
protected:
    RecordingSurface surface;
    // The group editor window, whose picture the plot is drawn on.
    struct Editor : ModEditGroup::EditorView {
        GroupPlotSurface* surface = nullptr;
        GroupPlotSurface* PlotSurface(int16_t) override { return surface; }
    } editor;
    ViewRegistration<ModEditGroup::EditorView> editorShown{ModEditGroup::EditorWindows, &editor};

    void SetUp() override
    {
        ResponseFixture::SetUp();
        editor.surface = &surface;
        ModGraph::GroupPlotView.fill(0);
        ModGraph::GroupPlotZoom = 1;
        ModGraph::GroupPlotShiftIndex = 0;
        ModGraph::GroupPlotShift = 0;
    }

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
        ModGroup::Groups[size_t(g)].PeqCount = count;
    }

    static bool Flat(const Curve& c)
    {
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
    SetFilter(0, 0, 0, 1500, 20, 89);
    ModGraph::ComputeGroupPeqBandCurve(0, 0);
    EXPECT_NEAR(GroupBandMagnitude[0][0][IndexOf(1500)], 29.5, 1e-3);
    SetFilter(0, 0, 0, 1500, 20, 30);  // 0 dB: the unity section, evaluated
    ModGraph::ComputeGroupPeqBandCurve(0, 0);
    EXPECT_EQ(GroupBandMagnitude[0][0][0], static_cast<float>(CurveKernels::LinTodBFloor));
    EXPECT_EQ(GroupBandMagnitude[0][0][1], 0.0f);

    SetFilter(0, 1, 16, 1500, 20, 30);  // AP-2: 0 dB, phase in degrees within one turn
    ModGraph::ComputeGroupPeqBandCurve(0, 1);
    EXPECT_TRUE(Flat(GroupBandMagnitude[0][1]));
    bool turned = false;
    for (int k = 0; k <= 8192; ++k) {
        ASSERT_LE(std::fabs(GroupBandPhase[0][1][k]), 180.0f) << k;
        turned = turned || std::fabs(GroupBandPhase[0][1][k]) > 90;
    }
    EXPECT_TRUE(turned);

    SetFilter(0, 2, 8, 1500, 77, 30);  // LP-2 ignores the Q code
    ModGraph::ComputeGroupPeqBandCurve(0, 2);
    EXPECT_NEAR(GroupBandMagnitude[0][2][IndexOf(1500)], 20 * std::log10(0.707), 1e-4);

    SetFilter(0, 3, 17, 1500, 20, 50);  // Custom: flat, not the section computed before
    ModGraph::ComputeGroupPeqBandCurve(0, 3);
    EXPECT_TRUE(Flat(GroupBandMagnitude[0][3]));
    EXPECT_TRUE(Flat(GroupBandPhase[0][3]));
}

TEST_F(GroupTest, GroupFilterMatchesTheChannelBandInMagnitude)
{
    SetFilter(3, 0, 4, 700, 33, 44);
    SetBand(1, 9, 12, 4, 700, 33, 44);
    ModGraph::ComputeGroupPeqBandCurve(3, 0);
    ModGraph::ComputePeqBandCurve(1, 12, 9);
    for (int k = 0; k <= 8192; ++k)
        ASSERT_EQ(GroupBandMagnitude[3][0][k], BandMagnitude[1][104][k]) << k;
    const int k = IndexOf(3000);
    EXPECT_NEAR(std::remainder(GroupBandPhase[3][0][k] / 57.2957795130823 - BandPhase[1][104][k], 2 * M_PI), 0, 1e-5);
}

TEST_F(GroupTest, TotalsCountFiltersInUseWithoutWrapping)
{
    for (int f = 0; f < 5; ++f) {
        std::fill(GroupBandMagnitude[1][f].Write(), GroupBandMagnitude[1][f].Write() + 8193, 1.0f);
        std::fill(GroupBandPhase[1][f].Write(), GroupBandPhase[1][f].Write() + 8193, -100.0f);
    }
    struct Case {
        int16_t count;
        uint8_t bypass;
        float magnitude, phase;
    };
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
    EXPECT_EQ(WrapPhaseForPlot(200, 0), 200);
    EXPECT_EQ(WrapPhaseForPlot(190, 1), -170);
    EXPECT_EQ(WrapPhaseForPlot(190, 2), -170);
    EXPECT_EQ(WrapPhaseForPlot(100, 3), 100);
    EXPECT_EQ(WrapPhaseForPlot(0, 0), 0);
    EXPECT_EQ(WrapPhaseForPlot(600, 1), 240);  // folded once only
    EXPECT_EQ(WrapPhaseForPlot(180, 0), 180);
    EXPECT_EQ(WrapPhaseForPlot(-180, 1), -180);  // a step of -360 lands exactly on the edge
}

TEST_F(GroupTest, MagnitudePlotGridLabelsAndTrace)
{
    SetCount(0, 0);  // flat 0 dB group
    ModGraph::DrawGroupPlot(0);
    const double w = surface.width;
    const double h = surface.height;
    EXPECT_EQ(surface.calls.front(), "Cls");
    EXPECT_EQ(surface.calls.back(), "Refresh");
    EXPECT_EQ(surface.AmpCaptions(0), (QStringList{"+30", "+20", "+10", " 0", "-10", "-20", "-30"}));
    EXPECT_EQ(surface.AmpCaptions(10), surface.AmpCaptions(0));
    EXPECT_EQ(surface.LabelTop(GroupPlotSurface::Label::Amp, 16), 2460);
    EXPECT_EQ(surface.LabelLeft(GroupPlotSurface::Label::Freq, 3), 8200);

    // 13 horizontal and 28 vertical grid lines in the grid colour
    ASSERT_GE(surface.lines.size(), 41u);
    EXPECT_EQ(surface.lines[0].colour, ModGraph::GroupGridColour);
    EXPECT_FLOAT_EQ(surface.lines[0].y1, static_cast<float>(h * 299 / 300));
    EXPECT_FLOAT_EQ(surface.lines[12].y1, 0.0f);
    EXPECT_FLOAT_EQ(surface.lines[13].x1, 0.0f);  // 20 Hz
    EXPECT_FLOAT_EQ(surface.lines[40].x1, static_cast<float>(w * std::log10(994.0) / 3));

    const auto traces = surface.Traces();
    ASSERT_EQ(traces.size(), 8193u - 7u);  // points 7 to 8192, each joined to the one before
    EXPECT_LT(traces.front().x2, 0.0f);   // from point 7 back to point 6, left of the picture
    for (const auto& s : traces) {
        ASSERT_EQ(s.y1, std::nearbyint(h / 2));
        ASSERT_EQ(s.x1, std::nearbyint(s.x1));
    }
    EXPECT_DOUBLE_EQ(ModGraph::PlotGeometry.DbScale, h / 60);
    EXPECT_DOUBLE_EQ(ModGraph::PlotGeometry.CursorDecadeWidth, w / 3);
    EXPECT_EQ(ModGraph::PlotGeometry.MarkerHalfSize, 60);

    // the same plot again writes no label property
    surface.labelWrites = 0;
    ModGraph::DrawGroupPlot(0);
    EXPECT_EQ(surface.labelWrites, 0);

    // zoom 0, shift 5: a 0 dB curve lies above the top edge
    ModGraph::GroupPlotZoom = 0;
    ModGraph::GroupPlotShiftIndex = 5;
    ModGraph::GroupPlotShift = 5;
    ModGraph::DrawGroupPlot(0);
    EXPECT_EQ(surface.AmpCaptions(10), (QStringList{"-10", "-15", "-20", "-25", "-30", "-35", "-40"}));
    EXPECT_LT(surface.Traces().front().y1, 0.0f);
}

TEST_F(GroupTest, PhasePlotFoldsTheSummedPhase)
{
    ModGraph::GroupPlotView[2] = 1;
    ModGraph::GroupPlotZoom = 3;
    SetCount(2, 1);
    float* p = GroupBandPhase[2][0].Write();
    for (int k = 0; k <= 8192; ++k)
        p[k] = static_cast<float>(-0.03 * k);  // runs past -180 degrees at point 6000
    ModGraph::DrawGroupPlot(2);
    EXPECT_EQ(surface.AmpCaptions(0), (QStringList{"+180", "+120", "+60", " 0", "-60", "-120", "-180"}));
    EXPECT_FLOAT_EQ(surface.lines[0].y1, static_cast<float>(surface.height * 179 / 180));
    int fullHeight = 0;
    for (const auto& s : surface.Traces())
        if (std::fabs(s.y1 - s.y2) > 0.9 * surface.height)
            ++fullHeight;
    EXPECT_EQ(fullHeight, 1);
    for (int k = 0; k <= 8192; ++k)
        ASSERT_LE(std::fabs(GroupPhase[2][k]), 180.0f) << k;

    // back to magnitude: the folded values are summed afresh first
    ModGraph::GroupPlotView[2] = 0;
    ModGraph::DrawGroupPlot(2);
    EXPECT_FLOAT_EQ(GroupPhase[2][8192], p[8192]);
}

TEST_F(GroupTest, NoEditorWindowMeansNothingDrawnButTotalsKept)
{
    editor.surface = nullptr;
    SetCount(4, 1);
    std::fill(GroupBandMagnitude[4][0].Write(), GroupBandMagnitude[4][0].Write() + 8193, 2.0f);
    ModGraph::DrawGroupPlot(4);
    EXPECT_EQ(GroupMagnitude[4][100], 2.0f);
    EXPECT_TRUE(surface.lines.empty());
}
