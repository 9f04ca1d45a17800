/*
 * Lays out the page selector for a device model placed in the global ModVar arrays, then checks
 * which buttons show, how wide they are and which page is selected. Laid stores the model and the
 * bridge byte before it runs Inizialize and Upload, and the tests question the selector it
 * returns. Button numbers double as page numbers: 0 to 7 form the first group, 8 to 15 the second,
 * and 16 and 17 lie outside both.
 */
#include "control/device/ModVar.h"
#include "control/strip/PageSelector.h"

#include <gtest/gtest.h>

namespace {

constexpr int16_t PageDev = 2;

// Both globals are written on each call because they outlive a test; a bridge byte left by an
// earlier layout would merge buttons in the next one.
PageSelector Laid(int model, uint8_t bridgeBits = 0, int16_t page = 0)
{
    ModVar::DeviceConn[PageDev].Model = int16_t(model);
    ModVar::ParamImages[PageDev][1766] = bridgeBits;
    PageSelector s;
    s.Inizialize(0, PageDev);
    s.Upload(PageDev, page);
    return s;
}

} // namespace

TEST(PageSelectorTest, GroupsAndControlWidthFollowTheChannelCount)
{
    struct Case {
        int model, groupWidth, width, lastVisible;
    };
    for (const Case c : {Case{41, 615, 2925, 1}, Case{33, 1275, 3675, 3}, Case{35, 2595, 6315, 7}}) {
        SCOPED_TRACE(c.model);
        const PageSelector s = Laid(c.model);
        // The widths fit buttons of 285 at a pitch of 330: two channels need 330 + 285 = 615,
        // eight need 7 * 330 + 285 = 2595.
        EXPECT_EQ(s.GroupAt(0).width, c.groupWidth);
        EXPECT_EQ(s.GroupAt(1).width, c.groupWidth);
        EXPECT_EQ(s.Width(), c.width);
        EXPECT_EQ(s.GroupAt(0).left, 975);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(s.ButtonAt(i).visible, i <= c.lastVisible);
            EXPECT_EQ(s.ButtonAt(8 + i).visible, i <= c.lastVisible);
        }
    }
}

TEST(PageSelectorTest, BridgedPairsShareOneButtonOnTheBridgeableModelsOnly)
{
    PageSelector s = Laid(35, 0x01);
    EXPECT_EQ(s.ButtonAt(8).caption, "1 / 2");
    // The merged button covers both places and the gap between them: 285 + 45 + 285.
    EXPECT_EQ(s.ButtonAt(8).width, 615);
    EXPECT_FALSE(s.ButtonAt(9).visible);
    EXPECT_EQ(s.ButtonAt(10).caption, "3");

    ModVar::ParamImages[PageDev][1766] = 0;
    s.Upload(PageDev, 0);
    EXPECT_EQ(s.ButtonAt(8).caption, "1");
    EXPECT_EQ(s.ButtonAt(8).width, 285);
    EXPECT_TRUE(s.ButtonAt(9).visible);

    // A four-channel model other than 37 ignores the bridge bits.
    const PageSelector four = Laid(33, 0x03);
    EXPECT_EQ(four.ButtonAt(8).caption, "1");
    EXPECT_TRUE(four.ButtonAt(9).visible);
    EXPECT_EQ(Laid(37, 0x02).ButtonAt(10).caption, "3 / 4");
}

TEST(PageSelectorTest, ClicksChangeThePageOnceAndSetPageRaisesNothing)
{
    PageSelector s = Laid(35);
    EXPECT_FALSE(s.Click(0));   // the selected page
    EXPECT_TRUE(s.Click(12));
    EXPECT_EQ(s.SelectedPage(), 12);
    EXPECT_EQ(s.ButtonColor(12), PageSelector::SelectedColor);
    EXPECT_EQ(s.ButtonColor(0), PageSelector::IdleColor);
    s.SetPage(PageDev, 16);
    EXPECT_EQ(s.SelectedPage(), 16);
    s.LockedOut(false, true);
    EXPECT_FALSE(s.GroupAt(1).visible);
    EXPECT_TRUE(s.Click(3));
    s.eEnabled(false);
    // Page 5 is not the selected one, so this refusal comes from the disabled state alone.
    EXPECT_FALSE(s.Click(5));
    EXPECT_EQ(s.Tip(0), "View CH-A");
    EXPECT_EQ(s.Tip(15), "View CH-8");
    EXPECT_EQ(s.Tip(17), "View Routing/Mute");
}

TEST(PageSelectorTest, UploadKeepsAHiddenPageSelected)
{
    const PageSelector s = Laid(35, 0x01, 9);
    EXPECT_EQ(s.SelectedPage(), 9);
    EXPECT_FALSE(s.ButtonAt(9).visible);
}
