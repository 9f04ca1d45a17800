// The cut window's controls: typed window, dragged window and taper, each switching to the manual
// window of the current mode and handing the settings to the engine; a wrong text says so and
// puts the stored value back; the automatic button shows the engine's window again.
#include "equalizer/design/DesignEngine.h"
#include "equalizer/design/DesignPage.h"
#include "equalizer/design/SmoothingPanel.h"
#include "equalizer/measure/AeqTraceData.h"
#include "equalizer/measure/IrCutPanel.h"
#include "equalizer/measure/MeasurePage.h"
#include "platform/Dialogs.h"

#include <gtest/gtest.h>

namespace {

namespace T = AeqTraceData;
using IrCutPanel::PanelFace;

class CutWindowPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DesignEngine::Observer = [this](DesignEngine::Call c) {
            if (c == DesignEngine::Call::SetIrWindow)
                ++handedOver;
        };
        T::PeakIndex = 480;   // 10 ms
        T::IrTimeFirst = -0.25;
        T::IrTimeLast = 2;
        T::AutoIrWin = {-0.004, 0.2, -0.001, 0.008, 30};
        DesignPage::MainSettings.SetMode(0);
        DesignPage::SmoothingPanel::IrWindow.SetAutoWindow(true);
        DesignPage::SmoothingPanel::IrWindow.SetTaperPercent(25);
        IrCutPanel::RefreshIrCutWindow();
    }
    void TearDown() override { DesignEngine::Observer = nullptr; }

    Dialogs::Scripted boxes;
    int handedOver = 0;
};

} // namespace

TEST_F(CutWindowPanelTest, TypedWindowsKeepTheirLimitsAndSwitchToManual)
{
    EXPECT_EQ(PanelFace.autoStatus, 1);
    EXPECT_EQ(PanelFace.start, "-4");
    EXPECT_EQ(PanelFace.end, "200");
    EXPECT_EQ(PanelFace.taper, "30");
    const struct {
        int box;
        const char *start, *end, *shownStart, *shownEnd;
    } cases[] = {
        {0, "0", "100", "-2", "100"},        // at least 2 ms before time 0
        {1, "-5", "1", "-5", "2"},           // and 2 ms after it
        {0, "-300", "100", "-100", "100"},   // never before -100 ms (the response starts at -250)
        {1, "-5", "800", "-5", "500"},       // never after 500 ms
        {0, "-7,5", "20", "-7.5", "20"},     // either decimal sign
    };
    for (const auto& c : cases) {
        IrCutPanel::TextIrCutWin_Enter(c.box, c.start, c.end);
        EXPECT_EQ(PanelFace.start, c.shownStart) << c.start;
        EXPECT_EQ(PanelFace.end, c.shownEnd) << c.end;
        EXPECT_EQ(PanelFace.autoStatus, 0);
        EXPECT_FALSE(DesignPage::SmoothingPanel::IrWindow.AutoWindow());
    }
    EXPECT_FLOAT_EQ(float(DesignPage::SmoothingPanel::IrWindow.StartMode0()), -0.0075f);   // handed on in single precision
    EXPECT_FLOAT_EQ(float(DesignPage::SmoothingPanel::IrWindow.EndMode0()), 0.02f);
    EXPECT_EQ(PanelFace.length, "27.5");
    EXPECT_EQ(handedOver, 5);
    // the other mode keeps its own pair
    EXPECT_EQ(DesignPage::SmoothingPanel::IrWindow.StartMode1(), Aeq::IrWindowParams{}.startMode1);
    // the curve spans the window around the peak
    EXPECT_NEAR(T::IrCWinTime.front(), -0.0075 - 1.0 / 48000, 1e-9);
    EXPECT_EQ(T::IrCWin.front(), 0);

    // a text that is no number: told, the stored value back, nothing handed over
    IrCutPanel::TextIrCutWin_Enter(0, "abc", "20");
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(PanelFace.start, "-7.5");
    EXPECT_EQ(handedOver, 5);
}

TEST_F(CutWindowPanelTest, DragsTapersAndTheAutomaticButton)
{
    // a drag that changes nothing shown: marked as dragged, no switch, no hand-over
    IrCutPanel::UCPlot1_UpdateIrCutWindow(-0.004, 0.2);
    EXPECT_TRUE(T::IrWinDragged);
    EXPECT_EQ(handedOver, 0);
    EXPECT_EQ(PanelFace.autoStatus, 1);
    // a drag past time 0 snaps to 2 ms either side
    IrCutPanel::UCPlot1_UpdateIrCutWindow(0.001, 0.001);
    EXPECT_EQ(PanelFace.start, "-2");
    EXPECT_EQ(PanelFace.end, "2");
    EXPECT_EQ(handedOver, 1);

    // taper: 37 -> 35 % (up/down 7); 250 -> 100 %
    IrCutPanel::TextTaper_Enter("37");
    EXPECT_EQ(PanelFace.taper, "35");
    EXPECT_EQ(PanelFace.upDown, 7);
    EXPECT_EQ(DesignPage::SmoothingPanel::IrWindow.TaperPercent(), 35);
    IrCutPanel::TextTaper_Enter("250");
    EXPECT_EQ(DesignPage::SmoothingPanel::IrWindow.TaperPercent(), 100);
    IrCutPanel::TextTaper_Enter("x");
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(PanelFace.taper, "100");

    // the automatic window again, then a step of the up/down keeps it as the manual window
    IrCutPanel::UCLabelAutotIrCutWin_Click();
    EXPECT_EQ(PanelFace.autoStatus, 1);
    EXPECT_EQ(PanelFace.start, "-4");
    IrCutPanel::UCUpDownTaper_UpDownClick(2);
    EXPECT_EQ(PanelFace.autoStatus, 0);
    EXPECT_DOUBLE_EQ(DesignPage::SmoothingPanel::IrWindow.StartMode0(), -0.004);
    EXPECT_DOUBLE_EQ(DesignPage::SmoothingPanel::IrWindow.EndMode0(), 0.2);
    EXPECT_EQ(DesignPage::SmoothingPanel::IrWindow.TaperPercent(), 10);
    // another mode shows its own stored pair
    DesignPage::MainSettings.SetMode(1);
    IrCutPanel::RefreshIrCutWindow();
    EXPECT_EQ(PanelFace.start, QString::number(DesignPage::SmoothingPanel::IrWindow.StartMode1() * 1000));
}
