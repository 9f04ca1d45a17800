// The window shell's rules without the window: layout, panels, pages, tracking and wheel,
// menus, timer, channel capabilities, notices and the warning's choice.
#include "EqorraFixture.h"

#include "equalizer/app/BridgeLink.h"
#include "equalizer/app/ChannelStages.h"
#include "equalizer/app/ModAEQHook.h"
#include "equalizer/app/ModLanguage.h"
#include "equalizer/app/ModLanguageStrings.h"
#include "equalizer/app/MouseTracking.h"
#include "equalizer/app/PageSelection.h"
#include "equalizer/app/PlotView.h"
#include "equalizer/app/PopupRouting.h"
#include "equalizer/app/WarningDialog.h"
#include "equalizer/app/WindowLifecycle.h"
#include "equalizer/design/CorrectionOptions.h"
#include "equalizer/design/SmoothingPanel.h"
#include "equalizer/sessions/ModAEQSession.h"
#include "equalizer/support/ModAEQCommon.h"
#include "equalizer/support/ModAEQPlotCalcolate.h"
#include "equalizer/support/ModAEQProject.h"

#include <QFileInfo>

namespace {

using I = WizItem;

// Exercises the shell's rules with no window on screen: a test calls the modules' functions
// directly, then reads the outcome from the shared box geometry or from what the recording view
// noted. Lengths are twips, while the view's cursor is in pixels of 15 twips.
class ShellLogicTest : public EqorraFixture {
protected:
    void SetUp() override
    {
        EqorraFixture::SetUp();
        ModAEQPlotCalcolate::InitTraceTables();
        SetWindow(21000, 12600);
        ModAEQCommon::RegisterStartupPanels();     // as the start-up does
    }
    // Records the size but lays nothing out: the boxes follow once a layout step such as
    // LoadnPlot, plotResize or Form_Resize has run. The view gets a copy of the whole frame, so
    // that both report the same size.
    void SetWindow(double width, double height)
    {
        Geometry().frame.outerWidth = float(width);
        Geometry().frame.outerHeight = float(height);
        Geometry().frame.clientWidth = float(width);
        view.frame = Geometry().frame;
    }
    const WizBox& Box(WizItem item) { return Geometry()[item]; }

    RecordingView view;
};

// The layout of the window's example: 21000 x 12600 twips, the AEQ page, plot tops at 810.
TEST_F(ShellLogicTest, PlotStackFillsTheWindowAtTwoSizes)
{
    PageSelection::SelectPage(2);
    const double pageWidth = Box(I::FramePages2).width;
    EXPECT_EQ(Box(I::UCPlot1_0).left, float(pageWidth + 60));
    // The plots take what the page leaves, from 60 right of it to 240 short of the window's edge.
    // With the narrow page of 3915 that is 21000 - 3975 - 240 = 16785.
    const double width = 21000 - (pageWidth + 60) - 240;
    struct Case {
        int mode;
        std::vector<float> tops;
        float height;
    };
    // Mode is the number of plots less one. The figures follow one rule: 12600 - 810 - 540 leaves
    // 11250, shared out in equal pitches, and 60 of each pitch stays empty. Two plots have a pitch
    // of 5625, so the second top is 810 + 5625 = 6435 and the height 5565; three have 3750 and
    // 3690.
    for (const Case& c : std::vector<Case>{{0, {810}, 11190}, {1, {810, 6435}, 5565}, {2, {810, 4560, 8310}, 3690}}) {
        PlotView::LoadnPlot(c.mode);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(Box(I::UCPlot1_0 + k).visible, k <= c.mode) << c.mode;
            if (k > c.mode)
                continue;
            EXPECT_EQ(Box(I::UCPlot1_0 + k).top, c.tops[size_t(k)]) << c.mode << " plot " << k;
            EXPECT_EQ(Box(I::UCPlot1_0 + k).height, c.height) << c.mode;
            EXPECT_EQ(Box(I::UCPlot1_0 + k).width, float(width)) << c.mode;
        }
        // The page does not depend on the plot count: it is 12600 - 810 - 600 = 11190 high, with
        // FrameParamFix 75 less and UCvScroll1 60 less.
        EXPECT_EQ(Box(I::FramePages2).height, 11190);
        EXPECT_EQ(Box(I::FrameParamFix).height, 11115);
        EXPECT_EQ(Box(I::UCvScroll1).height, 11130);
        // the other families keep the same tops, hidden
        EXPECT_EQ(Box(I::UCPlotMis0 + c.mode).top, c.tops.back());
        EXPECT_FALSE(Box(I::UCPlotListen1_0).visible);
    }

    // a window below the minimum: the plots run past its edges
    SetWindow(12000, 6000);
    // Minimum sizes replace the real ones here. Beside the page 12000 - 3975 = 8025 would be left,
    // but 14040 is used; below the tool bar 6000 - 810 = 5190, but 9390 is used. Three plots then
    // get 9390 / 3 - 240 = 2890 each.
    PlotView::LoadnPlot(2);
    EXPECT_EQ(Box(I::UCPlot1_0).width, float(14040 - 240));
    EXPECT_EQ(Box(I::UCPlot1_0).height, float(9390 / 3.0 - 240));
    EXPECT_EQ(Box(I::FramePages2).height, float(9390 - 600));

    // three plots then one: plots 1 and 2 keep their last size, hidden
    const WizBox before = Box(I::UCPlot1_2);
    // Box returns a reference into the live geometry, but the variable before is a copy, so it
    // still holds the three-plot height after this call.
    PlotView::LoadnPlot(0);
    EXPECT_FALSE(Box(I::UCPlot1_2).visible);
    EXPECT_EQ(Box(I::UCPlot1_2).height, before.height);
}

TEST_F(ShellLogicTest, InfoPageHidesEveryPlotAndPlacesItsNote)
{
    PageSelection::SelectPage(0);
    // Relies on the plot items standing together in the enumeration; one declared outside this
    // range would not be looked at.
    for (int i = int(I::UCPlotMis0); i <= int(I::UCPlotVerify1_2); ++i)
        EXPECT_FALSE(Box(WizItem(i)).visible) << WizGeometry::Name(WizItem(i));
    EXPECT_EQ(Box(I::FramePages0).width, Box(I::FrameToolBar).width);
    EXPECT_EQ(Box(I::FramePages0).height, float(12600 - 810));
    EXPECT_EQ(Box(I::Label2_3).top, float(12600 - 810 - 300 - 600));
    // With AeqMode at 1 the page has a minimum height: 10000 - 810 would give 9190, but the note
    // is placed from 10400, at 9500.
    DesignPage::SmoothingPanel::AeqMode = 1;
    SetWindow(21000, 10000);
    PlotView::plotResize();
    EXPECT_EQ(Box(I::Label2_3).top, float(10400 - 300 - 600));

    // the tool bar's right-hand group, right to left
    const float toolbar = Box(I::FrameToolBar).width;
    // The positions chain leftwards, so a change to one moves the next. Counted from the tool
    // bar's right edge, Image3 starts at 1935, ImageProcessing at 1935 + 660 = 2595 and
    // ImagePlotView2 at 2595 + 755 = 3350.
    EXPECT_EQ(Box(I::Image3).left, toolbar - 1695 - 240);
    EXPECT_EQ(Box(I::ImageProcessing).left, Box(I::Image3).left - 480 - 180);
    EXPECT_EQ(Box(I::ImagePlotView2).left, Box(I::ImageProcessing).left - 495 - 260);
    EXPECT_EQ(Box(I::FrameSession).left, Box(I::ImageBtn2).left - 4245 - 60);
}

TEST_F(ShellLogicTest, OverflowingColumnShowsItsScrollBarAndWidensThePage)
{
    PageSelection::SelectPage(2);
    auto& column = ModAEQCommon::Column(2);
    EXPECT_FALSE(column.scrollActive);
    EXPECT_EQ(Box(I::UCPlot1_0).left, 3915 + 60);
    EXPECT_EQ(Box(I::FramePages2).width, 3765 + 60 + 90);
    const float leadBefore = Box(I::UCPlot1_0).left;

    // The pair holds the closed and the open height, and the 1 marks the panel open. These two
    // alone need 4845 + 9705 = 14550, more than the 11115 in view, which forces the scroll bar.
    column.panels[3] = {0, {240, 4845}, 0, 1, true, "TARGET"};
    column.panels[4] = {0, {240, 9705}, 0, 1, true, "AEQ"};
    ModAEQCommon::ArrangeParamPanels();
    EXPECT_TRUE(column.scrollActive);
    EXPECT_TRUE(Box(I::UCvScroll1).visible);
    EXPECT_TRUE(Box(I::FrameVertical).visible);
    EXPECT_EQ(Box(I::FramePages2).width, 165 + 3765 + 100 + 240);
    EXPECT_EQ(Box(I::UCPlot1_0).left, 4270 + 60);     // the page grew; the plots follow
    const float columnHeight = Box(I::FrameParamMobile).height;
    EXPECT_EQ(columnHeight, 15690);
    // 4575 / 135 is 33.9. Rounded down, 33 steps would stop at 4455 and leave 120 of the column
    // out of reach; 34 steps go 15 past its foot.
    EXPECT_EQ(column.max, 34);     // ceil((15690 - 11115) / 135): the foot can be scrolled into view

    // opening the open panel 4 scrolls it into view: the largest step with 135 x v <= its top,
    // here the last step, which shows the column's foot
    EXPECT_TRUE(MouseTracking::ToggleParamPanel(4));
    EXPECT_EQ(column.value, 34);
    EXPECT_EQ(Box(I::FrameParamMobile).top, -135 * 34);
    EXPECT_FALSE(MouseTracking::ToggleParamPanel(6));

    // closing again: back to the top, no bar, the page narrow again
    column.panels[3].isOpen = column.panels[4].isOpen = 0;
    // The flags lay nothing out by themselves; this call recomputes the column and also takes back
    // the scroll offset of 4590.
    ModAEQCommon::ArrangeParamPanels();
    EXPECT_FALSE(column.scrollActive);
    EXPECT_EQ(column.value, 0);
    EXPECT_EQ(Box(I::FrameParamMobile).top, 0);
    EXPECT_EQ(Box(I::UCPlot1_0).left, leadBefore);
}

TEST_F(ShellLogicTest, TheHighlightedTabFollowsThePanelInViewAfterAnArrowOpensAnother)
{
    PageSelection::SelectPage(2);
    auto& column = ModAEQCommon::Column(2);
    column.panels[0].isOpen = 1;     // DEVICE
    column.panels[2] = {0, {240, 4845}, 0, 1, true, "FILTERS"};
    column.panels[3] = {0, {240, 9705}, 0, 1, true, "TARGET"};
    column.panels[4] = {0, {240, 4845}, 0, 0, true, "AEQ"};
    ModAEQCommon::ArrangeParamPanels();
    ASSERT_TRUE(column.scrollActive);
    EXPECT_TRUE(view.strips[2][0]);

    // the arrow of the closed panel 4 opens it and scrolls DEVICE out of view
    PageSelection::PanelImageClicked(2, 4);
    ASSERT_GT(column.value, 0);
    // The panel's top is measured inside the column, whose own top is negative once scrolled. A
    // value below the scrolled distance therefore means that the panel starts above the visible
    // edge.
    EXPECT_LT(Box(I::FrameParam0).top, -Box(I::FrameParamMobile).top);
    EXPECT_EQ(view.strips[2], (std::array<bool, 6>{false, false, false, false, true, false}));

    // scrolling back to the top brings DEVICE's tab back
    PlotView::PanelScroll_ValueChanged(2, 0);
    EXPECT_EQ(view.strips[2], (std::array<bool, 6>{true, false, false, false, false, false}));
}

TEST_F(ShellLogicTest, PageSelectionShowsTheToolsOfThePage)
{
    struct Case {
        int page;
        bool tools, upload;
    };
    // Page 3 has to come last: the click at the end of the test counts on it being the page shown.
    for (const Case& c : std::vector<Case>{{1, true, false}, {2, true, true}, {0, false, false}, {3, true, false}}) {
        PageSelection::SelectPage(c.page);
        EXPECT_EQ(PageSelection::CurrentPage, c.page);
        EXPECT_EQ(Box(I::ImageProcessing).visible, c.tools) << c.page;
        EXPECT_EQ(Box(I::ImagePlotView1).visible, c.tools) << c.page;
        EXPECT_EQ(Box(I::ImageBtn2).visible, c.upload) << c.page;
        EXPECT_EQ(Box(I::FrameSession).visible, c.upload) << c.page;
        EXPECT_TRUE(Box(I::ImageBtn7).visible);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(Box(I::FramePages0 + k).visible, k == c.page) << c.page;
            EXPECT_EQ(view.pageButtons[size_t(k)].second, k == c.page ? 1 : 0) << c.page;
        }
    }
    view.pageButtons.clear();
    // The button handler ignores the page already shown, but SelectPage does not: the LISTEN test
    // calls SelectPage(3) twice in a row and the second call writes its entry.
    PageSelection::UCBtnSelPage_Click(3);     // the page shown: nothing
    EXPECT_TRUE(view.pageButtons.empty());
}

// After a LISTEN entry the whole session tree holds exactly one automatic entry, in the current
// session; with no workspace response to store with it the entry cannot be written, and says so.
TEST_F(ShellLogicTest, ListenEntryKeepsOneAutomaticEntryAndMakesASession)
{
    // Reads the disk anew at each call and covers the whole tree, whichever session is current.
    // entryList sorts by name, which keeps the comparisons stable.
    const auto automaticEntries = [] {
        QStringList found;
        for (const QString& session : QDir(ModMain::AeqFolder + "/Sessions").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (QFile::exists(ModMain::AeqFolder + "/Sessions/" + session + "/0_AutoSavedAeq.aeq"))
                found << session;
        return found;
    };
    PageSelection::SelectPage(3);    // no session yet, and no workspace response
    EXPECT_TRUE(QDir(ModMain::AeqFolder + "/Sessions/Session1").exists());
    EXPECT_EQ(ModAEQSession::SessionNames, QStringList{"Session1"});
    EXPECT_EQ(view.sessionName, "Session1");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("The automatic entry ")) << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(boxes.shown[0].text.endsWith("There is no impulse response to store with the correction."))
        << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(automaticEntries().isEmpty());
    boxes.shown.clear();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ModAEQProject::TmpPath("Ir.tmp")).path()));
    ASSERT_TRUE(ModAEQProject::SaveIrTmp("Default", {10, 20, 30}, {0, 0, 0}, {0, 0, 0}));
    PageSelection::SelectPage(3);
    EXPECT_EQ(automaticEntries(), QStringList{"Session1"});
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();

    // Two more sessions get an empty file under the automatic entry's name. With Session1's that
    // makes three, of which the next LISTEN entry may leave one.
    for (const char* name : {"A", "B"}) {
        QDir().mkpath(ModMain::AeqFolder + "/Sessions/" + name);
        QFile entry(ModMain::AeqFolder + "/Sessions/" + name + "/0_AutoSavedAeq.aeq");
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    }
    ModAEQSession::LoadSessionList();
    // Index 1 is B in the list A, B, Session1, and the failed lookup by name must leave it
    // selected.
    ModAEQSession::SelectSession(1);
    EXPECT_FALSE(ModAEQSession::SelectSessionNamed("Missing"));   // nothing changes
    ModMain::AeqChannel = 3;
    PageSelection::SelectPage(3);
    EXPECT_EQ(automaticEntries(), QStringList{"B"});
    EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(ModAEQSession::CurrentSession, 1);
    EXPECT_EQ(ModAEQSession::CurrentSessionName(), "B");
    EXPECT_EQ(ChannelStages::ChannelTapLimit, 512);
    EXPECT_EQ(ChannelStages::ChannelPeqLimit, 12);
}

TEST_F(ShellLogicTest, TitleStripsHighlightOneOrNone)
{
    ModAEQCommon::Column(1).panels[2].isOpen = 0;
    PageSelection::StripClicked(1, 2);
    EXPECT_EQ(view.strips[1], (std::array<bool, 6>{false, false, true, false, false, false}));
    EXPECT_EQ(ModAEQCommon::Column(1).panels[2].isOpen, 0);     // an IR strip opens nothing
    PageSelection::LoadPictureVertical(255);
    EXPECT_EQ(view.strips[2], (std::array<bool, 6>{}));
    PageSelection::StripClicked(2, 1);
    EXPECT_EQ(ModAEQCommon::Column(2).panels[1].isOpen, 1);
    EXPECT_TRUE(view.strips[2][1]);
}

TEST_F(ShellLogicTest, HitAreasFollowTheWindowAndCountTheirBounds)
{
    PageSelection::SelectPage(2);
    Geometry().frame.clientLeft = 3000;
    Geometry().frame.clientTop = 1500;
    ModAEQHook::HookRectParamFix();
    const QRectF strip = Geometry().ScreenRect(I::FrameParamFix);
    EXPECT_EQ(ModAEQHook::ParamFixRect.left, int(strip.left()));
    EXPECT_EQ(ModAEQHook::ParamFixRect.right, int(strip.left() + strip.width() + 320));
    EXPECT_EQ(strip.top(), 1500 + 810 + 30);
    Geometry().frame.clientLeft = 4000;       // the window moved
    // ParamFixRect is a stored area that does not follow the window, so it is hooked again after a
    // move. The variable strip dates from before the move, hence the difference of 4000 - 3000.
    ModAEQHook::HookRectParamFix();
    EXPECT_EQ(ModAEQHook::ParamFixRect.left, int(strip.left()) + 1000);

    Geometry().SetBox(I::FrameMagn, 60, 600, 3600, 3000);
    Geometry().SetBox(I::GridAEQMagn, 30, 90, 3500, 2400);
    const QRectF grid = Geometry().ScreenRect(I::GridAEQMagn);
    // Not the whole grid reacts: 45 is cut from the left, 450 from the top and 150 from the
    // bottom, nothing from the right. The edges of what remains count as inside; one twip beyond
    // them does not.
    const double left = grid.left() + 45, top = grid.top() + 450, right = grid.right(), bottom = grid.bottom() - 150;
    EXPECT_TRUE(ModAEQHook::HookRectGrid(I::GridAEQMagn, left, top));
    EXPECT_TRUE(ModAEQHook::HookRectGrid(I::GridAEQMagn, right, bottom));
    EXPECT_FALSE(ModAEQHook::HookRectGrid(I::GridAEQMagn, left - 1, top));
    EXPECT_FALSE(ModAEQHook::HookRectGrid(I::GridAEQMagn, left, bottom + 1));
    // a scrolled column moves its grids up
    Geometry().SetTop(I::FrameParamMobile, -270);
    // With the column moved up by 270, two scroll steps of 135, the old bottom point falls outside
    // and the point 270 above it is the new inclusive bottom.
    EXPECT_FALSE(ModAEQHook::HookRectGrid(I::GridAEQMagn, left, bottom));
    EXPECT_TRUE(ModAEQHook::HookRectGrid(I::GridAEQMagn, left, bottom - 270));

    PlotView::LoadnPlot(0);
    ModAEQHook::HookRectPlot(0);
    // A copy, since PlotRect is shared and the next call must be shown to leave it as it was.
    const auto first = ModAEQHook::PlotRect;
    ModAEQHook::HookRectPlot(1);     // not shown: the last area stays
    EXPECT_EQ(ModAEQHook::PlotRect.top, first.top);
    EXPECT_EQ(first.top, float(1500 + 810));
}

TEST_F(ShellLogicTest, TrackingHidesReadoutsAndTheWheelScrollsTheColumn)
{
    PageSelection::SelectPage(2);
    view.cursor = QPoint(5, 5);
    MouseTracking::TrackMouseOver();
    EXPECT_EQ(ModAEQHook::HookCursor, QPoint(75, 75));
    EXPECT_TRUE(view.hiddenReadouts.empty());       // nothing drawn yet: nothing hidden

    // Until this flag is set, tracking stores the cursor but hides no readout.
    ModAEQCommon::PlotsDrawn = true;
    auto& column = ModAEQCommon::Column(2);
    column.panels[3] = {0, {240, 4845}, 0, 1, true, ""};
    column.panels[4] = {0, {240, 9705}, 0, 1, true, ""};
    ModAEQCommon::ArrangeParamPanels();
    const QRectF strip = Geometry().ScreenRect(I::FrameParamFix);
    // The strip's centre is in twips and the cursor in pixels; the truncation loses less than a
    // pixel, which does not matter at the centre.
    view.cursor = QPoint(int(strip.center().x() / 15), int(strip.center().y() / 15));
    MouseTracking::TrackMouseOver();
    EXPECT_TRUE(MouseTracking::MouseOverPanel);
    EXPECT_EQ(view.hiddenReadouts.size(), 3u);      // the cursor is over no plot

    MouseTracking::MouseWheel(0, -120, 0, 0);       // down
    // One notch of 120 is two steps, so the column moves by 270 twips.
    EXPECT_EQ(column.value, 2);
    EXPECT_TRUE(MouseTracking::WheelScrolling);
    EXPECT_TRUE(MouseTracking::CheckScrollTimerActive());
    MouseTracking::MouseWheel(0, 120, 0, 0);
    MouseTracking::MouseWheel(0, 120, 0, 0);        // at the top: nothing moves
    EXPECT_EQ(column.value, 0);
    MouseTracking::TimerCheckScroll_Timer();
    EXPECT_FALSE(MouseTracking::WheelScrolling);

    PageSelection::SelectPage(1);                   // the IR page takes no wheel
    MouseTracking::MouseWheel(0, -120, 0, 0);
    EXPECT_EQ(ModAEQCommon::Column(1).value, 0);
}

TEST_F(ShellLogicTest, MenuChoicesReachTheControlThatOpenedTheMenu)
{
    ModAEQPlotCalcolate::PopupOwner = 2;
    ModAEQPlotCalcolate::PopupListenIndex = 2;
    // The handler gets just the item number; the control that opened the menu is read from
    // PopupOwner and PopupListenIndex, which must be set before the click.
    PopupRouting::MenuPopUpItem_Click(1);
    ModAEQPlotCalcolate::PopupOwner = 14;
    PopupRouting::MenuPopUpItem_Click(3);
    ASSERT_EQ(view.plotTypes.size(), 1u);
    EXPECT_EQ(view.plotTypes[0], std::make_tuple(PlotFamily::Listen, 2, 1));

    // The flag picks the phase or the magnitude grid, the menu picks the AEQ or the smoothing one.
    // The boolean in the record tells the two menus apart, and the item number arrives unchanged.
    ModAEQCommon::PopupGridPhase = true;
    PopupRouting::BWCorrMenuItem_Click(2);
    ModAEQCommon::PopupGridPhase = false;
    PopupRouting::SmothingOctMenuItem_Click(5);
    ASSERT_EQ(view.gridMenus.size(), 2u);
    EXPECT_EQ(view.gridMenus[0], std::make_tuple(I::GridAEQPhase, false, 2));
    EXPECT_EQ(view.gridMenus[1], std::make_tuple(I::GridSmoothMagn, true, 5));

    PopupRouting::PrepareMenus();
    EXPECT_EQ(PopupRouting::BWCorrMenu.items[2].caption, "1/3 Oct");
    EXPECT_EQ(PopupRouting::SmothingOctMenu.items[0].caption, "Off");
}

TEST_F(ShellLogicTest, ChannelCapabilitiesByChannelAndMode)
{
    struct Case {
        int16_t channel;
        uint8_t mode;
        QString caption, peq;
        bool taps;
        int16_t savedType, typeAfter;
        bool firControls;
    };
    // Outputs start at channel 8, so 12 is 12 - 8 + 1 = CH-5, while input 2 is the third letter,
    // C. Saved type 2 survives where there are taps; without them the type becomes 1 if PEQs are
    // left and 0 if there are none.
    const std::vector<Case> cases = {
        {2, 0, "Inp CH-C", "Max 12 PEQ", true, 2, 2, true},
        {12, 0, "Out CH-5", "Max 8 PEQ", false, 0, 1, false},
        {12, 1, "Out CH-5", "Max 8 PEQ", true, 2, 2, true},
        {12, 3, "Out CH-5", "Max 0 PEQ", false, 2, 0, false},
    };
    for (const Case& c : cases) {
        ModMain::AeqChannel = c.channel;
        // The image is shared by the cases, so it is zeroed before the one mode byte is set. The
        // offset 4 is the output's index, 12 - 8.
        ModMain::AeqParamImage.fill(0);
        ModMain::AeqParamImage[size_t(1636 + 4)] = c.mode;
        DesignPage::CorrectionOptions::CorrectionType = c.savedType;
        ChannelStages::ShowChannelCapabilities(0, c.channel);
        EXPECT_EQ(view.channelCaptions[0], c.caption);
        EXPECT_EQ(view.channelCaptions[1], c.peq);
        EXPECT_EQ(view.channelCaptions[2] == "Max 512 Taps", c.taps) << c.caption.toStdString();
        ChannelStages::LoadInfoDevice();
        EXPECT_EQ(DesignPage::CorrectionOptions::CorrectionType, c.typeAfter) << c.channel << " mode " << int(c.mode);
        ChannelStages::RefreshEnableButtons();
        EXPECT_EQ(view.firControls, c.firControls) << c.channel << " mode " << int(c.mode);
    }
    // an input's FIR bit set: the FIR button shows the inactive look
    ModMain::AeqChannel = 2;
    // The bit's position is the input's number: 1 << 2 = 0x04 for channel 2.
    ModMain::AeqParamImage[677] = 0x04;
    view.stages.clear();
    ChannelStages::RefreshEnableButtons();
    ASSERT_EQ(view.stages.size(), 2u);
    EXPECT_EQ(view.stages[1].index, 1);
    EXPECT_EQ(view.stages[1].status, 0);
}

TEST_F(ShellLogicTest, NoticeIsHandledByTheTimerOnTheAeqAndListenPagesOnly)
{
    ModMain::AeqDeviceIndex = 3;
    ModMain::AeqChannel = 9;
    const QByteArray snapshot = AeqSnapshot::Encode(MakeSnapshot(3, 9));
    struct Case {
        int page, bits;
        size_t boxes;
    };
    // A box takes both the AEQ or LISTEN page and the bit of value 2. Bits 3 and 2 contain it,
    // bits 1 does not, and page 0 shows none even with bits 3.
    for (const Case& c : std::vector<Case>{{0, 3, 0}, {2, 1, 0}, {2, 3, 1}, {3, 2, 1}}) {
        PageSelection::SelectPage(c.page);
        boxes.shown.clear();   // the notice's boxes only (here LISTEN has no response to store)
        // Written again for each case, because a successful read deletes the file.
        WriteSnapshot(snapshot);
        // Byte 0 is the device, byte 1 its id byte, byte 2 the command 0x23 and byte 5 the bits of
        // the case.
        QByteArray notice = QByteArray::fromHex("036023000000");
        notice[5] = char(c.bits);
        BridgeLink::RequestReplay(notice);
        ASSERT_TRUE(BridgeLink::ChangeNotice);
        // The message just raises the flag; the timer's tick handles it and lowers the flag, even
        // on a page where no box follows.
        WindowLifecycle::TimerMouseDisplay_Timer();
        EXPECT_FALSE(BridgeLink::ChangeNotice);
        EXPECT_EQ(boxes.shown.size(), c.boxes) << "page " << c.page << " bits " << c.bits;
    }
    // a notice whose snapshot cannot be read is retried and then reported, never taken as read
    boxes.shown.clear();
    QFile::remove(SnapshotFile());
    BridgeLink::RequestReplay(QByteArray::fromHex("036023000003"));
    EXPECT_FALSE(BridgeLink::ChangeNotice);
    for (int tick = 0; tick < BridgeLink::RereadRetries; ++tick)
        WindowLifecycle::TimerMouseDisplay_Timer();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains("could not be read"));
    EXPECT_FALSE(BridgeLink::RereadPending);
    // messages for another device, another command or an older id are dropped
    BridgeLink::Client_ServerCommandReceived(1, QByteArray::fromHex("046023000003"));
    BridgeLink::Client_ServerCommandReceived(2, QByteArray::fromHex("036024000003"));
    BridgeLink::Client_ServerCommandReceived(0.5, QByteArray::fromHex("036023000003"));
    EXPECT_FALSE(BridgeLink::RereadPending);
}

TEST_F(ShellLogicTest, TimerStartsSlowThenTicksAndResizeKeepsTheToolbarWide)
{
    WindowLifecycle::StartMouseTimer();
    EXPECT_EQ(WindowLifecycle::MouseTimerInterval(), 1500);
    WindowLifecycle::TimerMouseDisplay_Timer();
    EXPECT_EQ(WindowLifecycle::MouseTimerInterval(), 150);

    SetWindow(15000, 9000);
    WindowLifecycle::Form_Resize();
    EXPECT_EQ(Box(I::FrameToolBar).width, 18390);
    SetWindow(24000, 9000);
    WindowLifecycle::Form_Resize();
    EXPECT_EQ(Box(I::FrameToolBar).width, 24000);
    Geometry().frame.minimized = true;
    // 20000 is above the minimum of 18390, so a resize that was carried out would show as 20000.
    // The unchanged 24000 proves that a minimized window is skipped.
    Geometry().frame.outerWidth = 20000;
    WindowLifecycle::Form_Resize();
    EXPECT_EQ(Box(I::FrameToolBar).width, 24000);
}

TEST_F(ShellLogicTest, TitleNamesDeviceLinkAndChannel)
{
    ModMain::AeqConnRecord.DeviceName = "AMP1";
    ModMain::AeqConnRecord.IpAddress = "192.168.0.100";
    ModMain::AeqChannel = 9;
    // Channel 9 is the second output, 9 - 8 + 1 = 2. Link kind 2 puts the address into the title;
    // kind 0 says USB although the address is still stored.
    ModMain::AeqConnRecord.LinkKind = 2;
    EXPECT_EQ(WizStartup::TitleCaption(), "AEQ: AMP1 - IP:192.168.0.100 - CH-2");
    ModMain::AeqConnRecord.LinkKind = 0;
    EXPECT_EQ(WizStartup::TitleCaption(), "AEQ: AMP1 - USB - CH-2");
}

TEST_F(ShellLogicTest, WarningChoiceHoldsForTheRun)
{
    EXPECT_EQ(WarningDialog::ButtonCaption(0), "YES");
    ModLanguage::LanguageFlag = 2;
    EXPECT_EQ(WarningDialog::ButtonCaption(1), QString::fromUtf8("取消"));
    WarningDialog::CaptionClicked();
    WarningDialog::CaptionClicked();
    EXPECT_EQ(WarningDialog::WarningDontAsk, 0);
    EXPECT_EQ(WarningDialog::CheckCaptionColour(), 0xC0C0C0u);
    // The tick and the answer are kept separately, and both can still be read after the button,
    // here No, was pressed.
    WarningDialog::CheckClicked(1);
    WarningDialog::ButtonClicked(1);
    EXPECT_EQ(WarningDialog::WarningAnswer, WarningDialog::No);
    EXPECT_EQ(WarningDialog::WarningDontAsk, 1);
    EXPECT_EQ(WarningDialog::CheckCaptionColour(), 0x1CA0FAu);
}

} // namespace
