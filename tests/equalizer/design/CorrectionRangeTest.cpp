// The correction range of the design page as the user sets it, typed into the boxes or dragged on
// a plot: an end typed or dragged past the other meets it (a range of one frequency, taken without
// a word), the typed end is held to its bound after that, and a kind whose range holds no
// frequency corrects nothing: its weight is nought and it gets no band, in the design shown.
#include "equalizer/app/ControlSetup.h"
#include "equalizer/design/CorrectionBands.h"
#include "equalizer/design/CorrectionOptions.h"
#include "equalizer/design/DesignWindowFixture.h"
#include "equalizer/measure/AeqTraceData.h"
#include "equalizer/plot/UCPlotCalcolate.h"
#include "platform/widgets/ClickArea.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/UCButton.h"
#include "support/ResponseFiles.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>

#include <algorithm>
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
    // Types a range with width (the low end first only when it stays below the high end).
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
    void Click(SetupControl control) const
    {
        auto* button = qobject_cast<UCButton*>(window->SetupWidget(control));
        ASSERT_TRUE(button && button->isVisible());
        QTest::mouseClick(button->Overlay(), Qt::LeftButton);
    }
    // What the design shown does with a kind: its weight over the grid and the bands proposed.
    static bool Weighted(int kind)
    {
        const auto& w = kind == 0 ? AeqTraceData::AeqScaleMagn : AeqTraceData::AeqScalePhase;
        return std::any_of(w.begin(), w.end(), [](double v) { return v != 0; });
    }
    static bool NoBandProposed(int kind)
    {
        const CorrectionSettings proposed = kind == 0 ? DesignEngine::Engine().MagnCorrectionResult()
                                                      : DesignEngine::Engine().PhaseCorrectionResult();
        return proposed.BandLast() == 0 && proposed.Band(0).Amount() == 1;
    }
};

TEST_F(CorrectionRangeTest, AnEndTypedPastTheOtherMeetsItAndThatKindCorrectsNothing)
{
    // the range typed first, the box and text typed then, the boxes after
    const struct {
        int kind;
        const char *low, *high;
        int box;
        const char* typed;
        const char* shown[2];
    } cases[] = {
        {0, "300", "1000", 0, "5000", {"1000", "1000"}},     // the low end above the high end
        {0, "5000", "8000", 1, "1000", {"5000", "5000"}},    // the high end below the low end
        {0, "300", "20000", 0, "25000", {"20000", "20000"}}, // met first, then held to 20 Hz (no effect)
        {0, "300", "8000", 0, "10", {"20", "8000"}},
        {0, "300", "8000", 1, "30000", {"300", "20000"}},
        {1, "300", "1000", 2, "5000", {"1000", "1000"}},     // the phase range likewise
        {1, "5000", "8000", 3, "1000", {"5000", "5000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.box) + ": " + c.typed);
        ASSERT_NO_FATAL_FAILURE(TypeRange(c.kind, c.low, c.high));
        ASSERT_TRUE(Weighted(c.kind));
        const int before = results;
        Type(c.box, QString::fromLatin1(c.typed));
        ASSERT_TRUE(Await(before));
        EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
        const QStringList shown{QString::fromLatin1(c.shown[0]), QString::fromLatin1(c.shown[1])};
        EXPECT_EQ(Shown(c.kind), shown);
        const CorrectionSettings& s = c.kind == 0 ? CB::MagnCorrection : CB::PhaseCorrection;
        EXPECT_EQ(s.MinFrequency(), shown[0].toDouble());
        EXPECT_EQ(s.MaxFrequency(), shown[1].toDouble());
        EXPECT_FALSE(s.AutoRange());
        // a range of one frequency corrects nothing of its kind, never another range
        const bool empty = shown[0] == shown[1];
        EXPECT_EQ(Weighted(c.kind), !empty);
        if (empty)
            EXPECT_TRUE(NoBandProposed(c.kind));
        EXPECT_TRUE(Weighted(1 - c.kind));
    }

    // both kinds so: the correction shown is flat, and the IIR list holds no band
    ASSERT_NO_FATAL_FAILURE(TypeRange(0, "1000", "1000"));
    int before = results;
    const auto types = window->findChildren<ClickLabel*>();
    const auto both = std::find_if(types.begin(), types.end(), [](const ClickLabel* l) { return l->text() == "FIR+IIR"; });
    ASSERT_NE(both, types.end());
    QTest::mouseClick(*both, Qt::LeftButton);
    ASSERT_TRUE(Await(before));
    ASSERT_EQ(DesignPage::MainSettings.CorrectionType(), 2);
    before = results;
    Type(2, QStringLiteral("1000"));
    Type(3, QStringLiteral("1000"));
    ASSERT_TRUE(Await(before));
    ASSERT_EQ(Shown(1), (QStringList{"1000", "1000"}));
    EXPECT_FALSE(Weighted(0) || Weighted(1));
    ASSERT_FALSE(AeqTraceData::AeqMagn.empty());
    for (double db : AeqTraceData::AeqMagn)
        ASSERT_NEAR(db, 0, 0.05);
    EXPECT_EQ(AeqTraceData::AeqIirGain, std::vector<int32_t>{30});
}

// A text that is no number (pasted, since the keys let only digits through) is refused, and the
// box shows the stored manual end again, also while the automatic range is on.
TEST_F(CorrectionRangeTest, ATextThatIsNoNumberShowsTheManualEndAgain)
{
    ASSERT_NO_FATAL_FAILURE(TypeRange(0, "200", "2000"));
    const int before = results;
    Click(SetupControl::UCLabelAutoFreq0);
    ASSERT_TRUE(Await(before));
    ASSERT_TRUE(CB::MagnCorrection.AutoRange());
    ASSERT_NE(Shown(0)[0], "200");
    QApplication::clipboard()->setText(QStringLiteral("1k"));
    QLineEdit* box = RangeBox(0);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(box->text(), "1k");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(boxes.texts(), QStringList{"Wrong value"});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Frequency");
    EXPECT_EQ(box->text(), "200");
    EXPECT_TRUE(CB::MagnCorrection.AutoRange());
    EXPECT_FALSE(DesignEngine::Engine().Busy());
}

// The low range line dragged with the mouse onto the high one (the plot stops it there) gives the
// range of that one frequency: the boxes and the other plots follow, and nothing of the kind is
// corrected.
TEST_F(CorrectionRangeTest, ALowLineDraggedOntoTheHighOneGivesARangeOfOneFrequency)
{
    ASSERT_NO_FATAL_FAILURE(TypeRange(0, "200", "2000"));
    Click(SetupControl::UCLabelShow0);
    ASSERT_TRUE(CB::ShowMagnBands);
    UCPlotCalcolate* plot = page->Plot(1);
    ASSERT_EQ(plot->Logic().ucPlotType(), 1);
    plot->Logic().RedrawPlot();
    const auto& lines = plot->Logic().UCLabelCorrMagn;
    ASSERT_TRUE(lines[0].Visible && lines[1].Visible);
    const QPoint from = plot->Layout().pic.topLeft()
                        + QPoint(int(std::lround(lines[0].Left + CalcPlotControl::LineHalfWidth)), plot->Layout().pic.height() / 2);
    const QPoint to = from + QPoint(int(std::lround(lines[1].Left - lines[0].Left)) + 40, 0);
    const int before = results;
    QTest::mousePress(plot, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &move);
    // held until the line has moved, as a user holds it
    QDeadlineTimer held(5000);
    while (!held.hasExpired() && lines[0].Left != lines[1].Left)
        QTest::qWait(CalcPlotControl::DragDelayMs);
    QTest::mouseRelease(plot, Qt::LeftButton, {}, to);
    ASSERT_TRUE(Await(before));
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
    const QStringList shown = Shown(0);
    EXPECT_EQ(shown[0], shown[1]);
    EXPECT_EQ(CB::MagnCorrection.MinFrequency(), CB::MagnCorrection.MaxFrequency());
    EXPECT_NEAR(CB::MagnCorrection.MaxFrequency(), 2000, 2000 * 0.02);
    EXPECT_FALSE(CB::MagnCorrection.AutoRange());
    EXPECT_EQ(lines[0].Left, lines[1].Left);
    for (int k : {0, 2})
        EXPECT_EQ(page->Plot(k)->Logic().UCLabelCorrMagn[0].Left, page->Plot(k)->Logic().UCLabelCorrMagn[1].Left) << k;
    EXPECT_FALSE(Weighted(0));
    EXPECT_TRUE(NoBandProposed(0));
}

} // namespace
