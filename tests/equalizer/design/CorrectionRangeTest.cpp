// The correction range boxes of the design page as the user types into them: a range left empty
// (the low end at or above the high end, in either box, magnitude or phase) is refused with the
// boxes' "Wrong value", and the boxes, the automatic switch and the design keep the range in use.
#include "equalizer/design/CorrectionBands.h"
#include "equalizer/design/CorrectionOptions.h"
#include "equalizer/design/DesignWindowFixture.h"
#include "support/ResponseFiles.h"

#include <cmath>

namespace {

namespace CB = DesignPage::CorrectionBands;

class CorrectionRangeTest : public DesignPageWindowTest {
protected:
    void SetUp() override
    {
        DesignPageWindowTest::SetUp();
        Load(AeqSignal::ImpulseToSpectrum(SmallRoomSamples()));
    }
    QLineEdit* RangeBox(int box) const { return page->Box(QStringLiteral("TextFreqMinMax(%1)").arg(box)); }
    void Type(int box, const QString& text) { DesignPageWindowTest::Type(QStringLiteral("TextFreqMinMax(%1)").arg(box), text); }
    // Types a range the design takes (low end first only when it stays below the high end).
    void TypeRange(int kind, const char* low, const char* high)
    {
        const int before = results;
        Type(kind * 2 + 1, QStringLiteral("20000"));
        Type(kind * 2, QString::fromLatin1(low));
        Type(kind * 2 + 1, QString::fromLatin1(high));
        ASSERT_TRUE(Await(before));
        ASSERT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
    }
    QStringList Shown(int kind) const { return {RangeBox(kind * 2)->text(), RangeBox(kind * 2 + 1)->text()}; }
};

TEST_F(CorrectionRangeTest, ARangeLeftEmptyIsRefusedAndTheRangeInUseStays)
{
    TypeRange(0, "200", "2000");
    TypeRange(1, "100", "1000");
    // the bands the engine proposes lie in the range typed (the automatic one is 41 .. 244 Hz)
    const auto proposed = [] {
        std::vector<double> hz;
        const CorrectionSettings result = DesignEngine::Engine().MagnCorrectionResult();
        for (int i = 0; i <= result.BandLast(); ++i)
            hz.push_back(result.Band(i).Frequency());
        return hz;
    };
    const std::vector<double> bands = proposed();
    const std::vector<double> taps = DesignPage::CorrectionOptions::AeqFirTaps;
    ASSERT_FALSE(bands.empty());
    for (double hz : bands) {
        EXPECT_GE(hz, 200);
        EXPECT_LE(hz, 2000);
    }
    const struct {
        int box;
        const char* typed;
    } cases[] = {
        {0, "25000"},   // the low end above the high end (shown 20000 - 20000 before)
        {0, "2000"},    // on it
        {1, "100"},     // the high end below the low end
        {1, "200"},     // on it
        {1, "10"},
        {2, "5000"},    // the phase range likewise
        {3, "100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.box) + ": " + c.typed);
        const int kind = c.box / 2;
        const QStringList shown = Shown(kind);
        const CorrectionSettings& s = kind == 0 ? CB::MagnCorrection : CB::PhaseCorrection;
        const double min = s.MinFrequency(), max = s.MaxFrequency();
        const int before = results;
        boxes.shown.clear();
        Type(c.box, QString::fromLatin1(c.typed));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "Wrong value");
        EXPECT_EQ(boxes.shown[0].title, "Frequency");
        EXPECT_EQ(Shown(kind), shown);
        EXPECT_EQ(s.MinFrequency(), min);
        EXPECT_EQ(s.MaxFrequency(), max);
        EXPECT_FALSE(s.AutoRange());
        // nothing went to the engine: the design stays the one of the range shown
        EXPECT_FALSE(DesignEngine::Engine().Busy());
        QCoreApplication::processEvents();
        EXPECT_EQ(results, before);
        EXPECT_EQ(proposed(), bands);
        EXPECT_EQ(DesignPage::CorrectionOptions::AeqFirTaps, taps);
    }

    // with the automatic range on, the boxes show it, and a refused entry leaves it on
    const int before = results;
    CB::UCLabelAutoFreq_Click(0);
    ASSERT_TRUE(Await(before));
    ASSERT_TRUE(CB::MagnCorrection.AutoRange());
    const QStringList automatic = Shown(0);
    ASSERT_EQ(automatic[1].toDouble(), std::nearbyint(CB::MagnCorrection.AutoMaxFrequency()));
    boxes.shown.clear();
    Type(0, QString::number(automatic[1].toInt() + 1));
    EXPECT_EQ(boxes.texts(), QStringList{"Wrong value"});
    EXPECT_TRUE(CB::MagnCorrection.AutoRange());
    EXPECT_TRUE(CB::PanelFace.autoRangePressed[0]);
    EXPECT_EQ(Shown(0), automatic);
    EXPECT_FALSE(DesignEngine::Engine().Busy());

    // a range with width is taken from either box and ends the automatic range
    boxes.shown.clear();
    Type(1, QStringLiteral("20000"));
    EXPECT_FALSE(CB::MagnCorrection.AutoRange());
    Type(0, QStringLiteral("19999"));
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(Shown(0), (QStringList{"19999", "20000"}));
    EXPECT_EQ(CB::MagnCorrection.MinFrequency(), 19999);
}

} // namespace
