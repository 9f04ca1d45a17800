// The verify plots inside the main window: placed on the LISTEN page, emptied with the listen
// traces, given "Before", "After" and "Equalized" by a verify computation and shown in the
// listen plots' stead by the verify-plot button; a failed computation leaves them drawing. Their
// tool bar's undo, redo and time zoom and the pen of the front trace, as the user drives them.
#include "equalizer/app/EqorraFixture.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/app/WizGeometry.h"
#include "equalizer/listen_plot/ListenTraceData.h"
#include "equalizer/measure/AeqTraceData.h"
#include "equalizer/measure/MeasurePage.h"
#include "equalizer/measure/ModMeasure.h"
#include "equalizer/measure/PlotRangeChecks.h"
#include "equalizer/measure/VerifyTraces.h"
#include "equalizer/sessions/ListenPage.h"
#include "equalizer/sessions/StoredAeq.h"
#include "equalizer/support/ModAEQAsio.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "equalizer/support/ModAEQProject.h"
#include "equalizer/verify_plot/UCPlotVerify.h"
#include "platform/widgets/ClickArea.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCSelTrace.h"

#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

// The design's responses as the engine hands them over: a room with a bass bump, and the
// corrected result nearly flat.
void DesignResponses()
{
    namespace T = AeqTraceData;
    const size_t nf = 4097, nt = 4800;
    auto curve = [&](double bump) {
        std::vector<double> v(nf);
        for (size_t i = 0; i < nf; ++i) {
            const double oct = std::log2(std::max(24000.0 * double(i) / double(nf - 1), 1.0) / 1000);
            v[i] = bump * std::exp(-std::pow(oct + 3.6, 2) / 0.4);
        }
        return v;
    };
    T::IrCMagn = T::IrCsMagn = curve(7);
    T::AeqMagn = curve(-7);
    T::IrCEqMagn = T::IrCsEqMagn = curve(0.5);
    T::TargetMagn = T::PostEqMagn = std::vector<double>(nf, 0.0);
    for (T::Trace* p : {&T::IrCPhaseRad, &T::IrCsPhaseRad, &T::AeqPhaseRad, &T::IrCEqPhaseRad, &T::IrCsEqPhaseRad})
        p->assign(nf, 0.1);
    T::IrCEqGroupDly = T::IrCsEqGroupDly = std::vector<double>(nf, 0.4);
    for (auto [lin, axis] : {std::pair{&T::IrCTimeLin, &T::IrCTime}, std::pair{&T::AeqTimeLin, &T::AeqTime},
                             std::pair{&T::IrCEqTimeLin, &T::IrCEqTime}}) {
        lin->assign(nt, 0.0);
        (*lin)[960] = 1.0;
        axis->resize(nt);
        for (size_t i = 0; i < nt; ++i)
            (*axis)[i] = -0.02 + double(i) / 48000.0;
    }
}

class VerifyWindowTest : public EqorraWindowFixture {
protected:
    UCPlotVerify* Verify(int k) const
    {
        return dynamic_cast<UCPlotVerify*>(window->Item(FirstPlot(PlotFamily::Verify) + k));
    }
    QWidget* Listen(int k) const { return window->Item(FirstPlot(PlotFamily::Listen) + k); }
    // A capture verified and its plots shown in the listen plots' places, as the entry shown is
    // the one in the amplifier.
    void ShowVerifyPlots()
    {
        QDir().mkpath(ModAEQProject::TmpPath(QString()));
        ASSERT_TRUE(ModAEQProject::SaveIrTmp("Room", {100, 200, 300}, {-3, -4, -5}, {10, 20, 30}));
        DesignResponses();
        PageSelection::SelectPage(3);
        ModAEQPlotCalcolate::SetLoadedAeq(ListenPage::ListenSelection.session, ListenPage::ListenSelection.entry);
        ListenPage::UpdateListenControls();
        ModMeasure::VerifyRawIr.assign(9600, 0.0);
        ModMeasure::VerifyRawIr[1000] = 1.0;
        ASSERT_TRUE(VerifyTraces::ComputeVerifyTraces());
        ModAEQAsio::VerifyDataReady = true;
        MeasurePage::UCBtnAsio_Click(3);
        ASSERT_EQ(ModMeasure::VerifyPlotShown, 1);
    }
    // Slots of plot type `type` that hold a curve (two points or more).
    std::vector<int> Drawn(int k, int type) const
    {
        std::vector<int> drawn;
        const auto& curves = Verify(k)->Logic().Traces().curves[size_t(type)];
        for (int s = 0; s < int(curves.size()); ++s)
            if (curves[size_t(s)].x && curves[size_t(s)].y.size() > 1)
                drawn.push_back(s);
        return drawn;
    }
};

TEST_F(VerifyWindowTest, AVerifyShowsBeforeAfterAndEqualizedInPlaceOfTheListenPlots)
{
    // entering the LISTEN page stores and reads the design as the auto-saved entry; the verify
    // plots stand hidden with no trace
    QDir().mkpath(ModAEQProject::TmpPath(QString()));
    ASSERT_TRUE(ModAEQProject::SaveIrTmp("Room", {100, 200, 300}, {-3, -4, -5}, {10, 20, 30}));
    DesignResponses();
    PageSelection::SelectPage(3);
    ASSERT_TRUE(StoredAeq::Valid);
    for (int k = 0; k < 3; ++k) {
        ASSERT_NE(Verify(k), nullptr);
        EXPECT_EQ(Verify(k)->ucPlotType(), k);
        EXPECT_TRUE(Drawn(k, 1).empty());
        EXPECT_FALSE(Verify(k)->isVisible());
    }
    EXPECT_TRUE(Listen(0)->isVisible());
    // the computation works with the entry's settings
    EXPECT_EQ(VerifyTraces::Listen.correctionType, StoredAeq::Listen.correctionType);
    EXPECT_EQ(VerifyTraces::Listen.irCTime, ListenTraceData.TimeAxis[0]);

    // a capture: the click, a little later than the design's
    ModMeasure::VerifyRawIr.assign(9600, 0.0);
    ModMeasure::VerifyRawIr[1000] = 1.0;
    ASSERT_TRUE(VerifyTraces::ComputeVerifyTraces());
    ModAEQAsio::VerifyDataReady = true;
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(Verify(k)->ucPlotEnabled());
    EXPECT_EQ(Drawn(1, 1), (std::vector<int>{0, 1, 2, 3, 4, 5}));   // Before, After, Equalized (IR-C, IR-CS)
    EXPECT_EQ(Drawn(0, 0), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Drawn(2, 2), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    // the verify-plot button shows them in the listen plots' places, and back
    MeasurePage::UCBtnAsio_Click(3);
    EXPECT_EQ(ModMeasure::VerifyPlotShown, 1);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(Verify(k)->isVisible()) << k;
        EXPECT_FALSE(Listen(k)->isVisible()) << k;
        EXPECT_EQ(Verify(k)->geometry(), Listen(k)->geometry()) << k;
    }

    // a failed computation says so and leaves the plots drawing the traces they had
    const auto after = Verify(1)->Logic().Traces().curves[1][1].y;
    ModMeasure::VerifyRawIr.clear();
    EXPECT_FALSE(VerifyTraces::ComputeVerifyTraces());
    EXPECT_EQ(boxes.texts().size(), 1);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(Verify(k)->ucPlotEnabled());
    EXPECT_EQ(Verify(1)->Logic().Traces().curves[1][1].y, after);

    // the status run finds the entry is not the one in the amplifier: the listen plots come back
    ListenPage::ShowListenStatus();
    EXPECT_EQ(ModMeasure::VerifyPlotShown, 0);
    EXPECT_FALSE(Verify(0)->isVisible());
    EXPECT_TRUE(Listen(0)->isVisible());
}

// What the pointer resting on a selector row's name shows: the tooltip of the widget under it in
// the window, raised as a hover raises it.
QString HoverTip(QWidget* window, QWidget* target)
{
    const QPoint at = target->mapTo(window, target->rect().center());
    QWidget* under = window->childAt(at);
    if (under != target)
        return QStringLiteral("(covered by %1)").arg(under ? under->objectName() : QStringLiteral("nothing"));
    const QPoint local = under->mapFrom(window, at);
    QHelpEvent hover(QEvent::ToolTip, local, under->mapToGlobal(local));
    // the tip of the row before goes first (it fades out)
    QToolTip::hideText();
    for (int i = 0; i < 100 && QToolTip::isVisible(); ++i)
        QTest::qWait(10);
    QCoreApplication::sendEvent(under, &hover);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST_F(VerifyWindowTest, EverySelectorRowNamesItsTraceInFullOnHover)
{
    ShowVerifyPlots();
    const std::map<QString, QString> longNames = {
        {"IR-C Before", "IR Cut Before"},   {"IR-C After", "IR Cut After"},
        {"IR-CS Before", "IR Cut Smooth Before"}, {"IR-CS After", "IR Cut Smooth After"},
        {"IR-C Equalized", "IR Cut Equalized"}, {"IR-CS Equalized", "IR Cut Smooth Equalized"},
    };
    for (int k : {0, 1}) {   // the time plot's three rows, the magnitude plot's six
        UCSelTrace* selector = Verify(k)->TraceSelector();
        ASSERT_TRUE(selector->isVisible()) << k;
        const auto& rows = selector->Selection().face().rows;
        int hovered = 0;
        for (int i = 0; i < int(rows.size()); ++i) {
            if (!rows[size_t(i)].visible)
                continue;
            const QString name = rows[size_t(i)].name;
            SCOPED_TRACE(name.toStdString());
            ASSERT_EQ(longNames.count(name), 1u);
            EXPECT_EQ(HoverTip(window.get(), selector->NameArea(i)), longNames.at(name));
            ++hovered;
        }
        EXPECT_EQ(hovered, k == 0 ? 3 : 6);
    }
}

// The verify plots' tool bar as the user drives it: limits typed into the magnitude plot's maximum
// box and its undo and redo buttons, where a zoom after an undo is appended behind the views
// undone; the time plot's zoom-out button past 10 s, and its zoom-in button down to 0.1 ms.
TEST_F(VerifyWindowTest, ToolBarUndoRedoAndTimeZoomAsTheUserDrivesThem)
{
    ShowVerifyPlots();
    UCPlotVerify* magnitude = Verify(1);
    ASSERT_EQ(magnitude->ucPlotType(), 1);
    QLineEdit* box = magnitude->RangeBox(1);
    ASSERT_TRUE(box->isVisible());
    // zoom to A, to B, undo (A), zoom to C: undo shows A, redo B, redo C, and no further
    const struct {
        const char* step;   // a maximum typed, "u" the undo button, "r" the redo button
        const char* shown;
    } script[] = {{"9", "9"}, {"8", "8"}, {"u", "9"}, {"6", "6"}, {"u", "9"}, {"r", "8"}, {"r", "6"}, {"r", "6"}};
    for (const auto& s : script) {
        const QString step = QString::fromLatin1(s.step);
        if (step == "u" || step == "r") {
            QWidget* button = magnitude->ToolButton(step == "u" ? PlotTool::Undo : PlotTool::Redo);
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, step);
            QTest::keyClick(box, Qt::Key_Return);
        }
        EXPECT_EQ(box->text(), QString::fromLatin1(s.shown)) << "after " << s.step;
    }
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();

    UCPlotVerify* time = Verify(0);
    ASSERT_EQ(time->ucPlotType(), 0);
    const auto span = [&] {
        const auto [min, max] = time->Logic().Axes().ShownRange(0);
        return max - min;
    };
    QWidget* zoomOut = time->ToolButton(PlotTool::ZoomOut);
    for (int i = 0; i < 8 && span() <= 10; ++i)
        QTest::mouseClick(zoomOut, Qt::LeftButton);
    const double wide = span();
    EXPECT_GT(wide, 10) << "no upper bound on the time axis";
    QTest::mouseClick(zoomOut, Qt::LeftButton);
    EXPECT_EQ(span(), 2 * wide);
    EXPECT_NEAR(time->RangeBox(1)->text().toDouble(), time->Logic().Axes().ShownRange(0).second * 1000, 0.01)
        << "the box reads the new limit";
    QWidget* zoomIn = time->ToolButton(PlotTool::ZoomIn);
    for (int i = 0; i < 40; ++i)
        QTest::mouseClick(zoomIn, Qt::LeftButton);
    EXPECT_GE(span(), 0.0001);
    EXPECT_LT(span(), 0.0002) << "zoom in stops once the next span would be below 0.1 ms";
}

// The trace of rank 0 is drawn last in its own colour and 2 pixels wide, every other one dimmed
// and 1 pixel wide; with the trace of rank 0 hidden in the selector no trace is drawn in front, and
// a name clicked brings its trace to the front again.
TEST_F(VerifyWindowTest, WithTheFrontTraceHiddenEveryTraceIsDimmed)
{
    ShowVerifyPlots();
    UCPlotVerify* plot = Verify(1);
    const CalcPlotControl& logic = plot->Logic();
    UCSelTrace* selector = plot->TraceSelector();
    ASSERT_TRUE(selector->isVisible());
    const auto rowOf = [&](const char* name) {
        const auto& rows = selector->Selection().face().rows;
        for (int i = 0; i < int(rows.size()); ++i)
            if (rows[size_t(i)].visible && rows[size_t(i)].name == QLatin1String(name))
                return i;
        return -1;
    };
    // the traces drawn and the colours the picture holds
    const auto drawn = [&] {
        std::vector<int> ready;
        for (int slot : logic.DrawnSlots(1))
            if (logic.CurveReady(1, slot))
                ready.push_back(slot);
        return ready;
    };
    const auto painted = [&](uint32_t bgr) {
        const QImage picture = plot->Snapshot();
        const QRect pic = plot->Layout().pic;
        for (int y = pic.top(); y <= pic.bottom(); ++y)
            for (int x = pic.left(); x <= pic.right(); ++x)
                if ((picture.pixel(x, y) & 0xFFFFFF) == (Twips::Bgr(bgr).rgb() & 0xFFFFFF))
                    return true;
        return false;
    };
    const auto colour = [&](int slot) { return logic.TraceCurves[1][size_t(slot)].Color; };
    ASSERT_GE(drawn().size(), 3u);
    EXPECT_EQ(logic.PenOf(1, 0), (CalcPlotControl::TracePen{colour(0), 2})) << "IR-C Before in front";
    EXPECT_TRUE(painted(colour(0)));

    const int before = rowOf("IR-C Before");
    ASSERT_GE(before, 0);
    QTest::mouseClick(selector->CheckArea(before), Qt::LeftButton);
    const std::vector<int> behind = drawn();
    ASSERT_FALSE(behind.empty());
    EXPECT_EQ(std::count(behind.begin(), behind.end(), 0), 0) << "hidden";
    for (int slot : behind) {
        EXPECT_EQ(logic.PenOf(1, slot), (CalcPlotControl::TracePen{CalcPlotControl::DimColor(colour(slot)), 1})) << slot;
        EXPECT_FALSE(painted(colour(slot))) << slot << " is drawn only dimmed";
    }

    const int after = rowOf("IR-C After");
    ASSERT_GE(after, 0);
    QTest::mouseClick(selector->NameArea(after), Qt::LeftButton);
    EXPECT_EQ(logic.PenOf(1, 1), (CalcPlotControl::TracePen{colour(1), 2}));
    EXPECT_TRUE(painted(colour(1)));
}

TEST_F(VerifyWindowTest, VerifyRangesStartAsTheListenPlots)
{
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(VerifyPlotRanges::RangeTime[size_t(k)].XMin, -0.1);
        EXPECT_EQ(VerifyPlotRanges::RangeTime[size_t(k)].XMax, 0.1);
        EXPECT_EQ(VerifyPlotRanges::RangeMod[size_t(k)].YMin, -15);
        EXPECT_EQ(VerifyPlotRanges::RangeGroupDly[size_t(k)].YAutoMax, 180);
        EXPECT_EQ(VerifyPlotRanges::RangePhaseUnWr[size_t(k)].YMin, -180);
    }
}

} // namespace
