// The file list's rules: layout and scrolling by rows in use, the choice of one checked row
// with its events in order, double clicks, and a list longer than any 16-bit layout allows.
#include "platform/controls/GridTabFileModel.h"

#include <gtest/gtest.h>

namespace {

// Drives the file list without any window: a fixture joins the model to a ScrollThumb and turns
// its callbacks into a list of strings, so a test can compare both which events were sent and
// their order. Fill() rebuilds the list and drops the events this causes; the tests then click,
// scroll or move the focus and read the outcome from face(), Rows(), the bar and the event list.
// The bar and the model are separate objects, so a test that moves the bar by hand also has to
// pass the new value to ScrollValueChanged().
class GridTabFileModelTest : public ::testing::Test {
protected:
    ScrollThumb bar;
    GridTabFileModel list{bar};
    std::vector<std::string> events;
    int autoSize = 0;

    void SetUp() override
    {
        list.AutoSizeGrid = [this] { ++autoSize; };
        list.SendItemSelect = [this](int k) { events.push_back("select " + std::to_string(k)); };
        list.SendCheckFile = [this](int k, bool f) { events.push_back("check " + std::to_string(k) + (f ? "+" : "-")); };
        list.SendStoreFile = [this](int k) { events.push_back("store " + std::to_string(k)); };
        list.InitGrid(0, true);
    }
    // Rows are cleared, added and then laid out once by FinishAdd(). Clearing the events last
    // leaves a test with what its own calls send; autoSize is not reset here.
    void Fill(int n)
    {
        list.RemoveAllRow();
        for (int k = 0; k < n; ++k)
            list.AddAllRowUsed(k, QStringLiteral("Entry %1").arg(k), 0, -1, 0);
        list.FinishAdd();
        events.clear();
    }
};

TEST_F(GridTabFileModelTest, LayoutByRowsInUse)
{
    struct Case {
        int rows;
        int baseHeight, height, width, scrollLeft, labelWidth, borderWidth;
        int32_t barMax;
    };
    // Five rows of 330 twips fit, so the frame stops growing at 1650. A sixth row brings the bar
    // in from 12730 to 3030, narrows the labels and sets the maximum to 6 - 5 = 1. The cases share
    // one bar: with 0 and 5 rows it still holds 100, so they must run before the case that sets a
    // maximum.
    const Case cases[] = {
        {0, 1, 61, 3255, 12730, 2865, 3225, 100},
        {5, 1650, 1710, 3255, 12730, 2865, 3225, 100},
        {6, 1650, 1710, 3255, 3030, 2610, 2985, 1},
    };
    for (const Case& c : cases) {
        autoSize = 0;
        Fill(c.rows);
        EXPECT_EQ(autoSize, 1) << c.rows;
        const auto& f = list.face();
        EXPECT_EQ(f.baseHeight, c.baseHeight) << c.rows;
        EXPECT_EQ(f.height, c.height) << c.rows;
        EXPECT_EQ(f.width, c.width) << c.rows;
        EXPECT_EQ(f.scrollLeft, c.scrollLeft) << c.rows;
        EXPECT_EQ(bar.ucmMax(), c.barMax) << c.rows;
        for (int k = 0; k < c.rows; ++k) {
            EXPECT_EQ(f.rows[size_t(k)].labelWidth, c.labelWidth);
            EXPECT_EQ(f.rows[size_t(k)].borderWidth, c.borderWidth);
            EXPECT_EQ(f.rows[size_t(k)].top, 330 * k);
            EXPECT_TRUE(f.rows[size_t(k)].visible);
            EXPECT_EQ(f.rows[size_t(k)].tooltip, "Double Click to Store AEQ");
        }
    }
}

TEST_F(GridTabFileModelTest, ShrinkingScrolledListAndWheel)
{
    Fill(7);
    bar.SetValue(2);
    list.ScrollValueChanged(2);
    EXPECT_EQ(list.face().slidingTop, -660);
    // Seven rows scrolled to 2 become six, whose maximum is 1: the value is pulled back to 1 and
    // the rows move to -330.
    Fill(6);
    EXPECT_EQ(bar.ucmMax(), 1);
    EXPECT_EQ(bar.ucmValue(), 1);
    EXPECT_EQ(list.face().slidingTop, -330);

    Fill(10);
    // Ten steps are more than the list can take; the value stops at 10 - 5 = 5.
    for (int i = 0; i < 10; ++i)
        list.ChangeVScroll(1);
    EXPECT_EQ(bar.ucmValue(), 5);
    EXPECT_EQ(list.face().slidingTop, -1650);
    // Only the sign of the step counts: -3 moves one row back, from 5 to 4.
    list.ChangeVScroll(-3);
    EXPECT_EQ(bar.ucmValue(), 4);

    Fill(5);
    list.ChangeVScroll(1);
    EXPECT_EQ(bar.ucmValue(), 0);
    EXPECT_EQ(list.face().slidingTop, 0);
}

TEST_F(GridTabFileModelTest, ChoosingARowChecksOnlyIt)
{
    Fill(3);
    list.NameClick(1);
    // Each row is unchecked first, even those that were not checked, then the chosen one is
    // checked, and the selection is sent last.
    EXPECT_EQ(events, (std::vector<std::string>{"check 0-", "check 1-", "check 2-", "check 1+", "select 1"}));
    EXPECT_EQ(list.Rows()[1].fCheck, -1);
    EXPECT_TRUE(list.face().rows[1].checked);
    EXPECT_EQ(list.face().rows[1].border, 0x1CA0FAu);

    events.clear();
    list.CheckClick(1);   // already checked: nothing
    EXPECT_TRUE(events.empty());
    list.CheckClick(2);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "select 2");
    EXPECT_FALSE(list.face().rows[1].checked);

    events.clear();
    // A double click makes the whole choice first and asks for the store at the end, so the owner
    // has the row selected by then.
    list.NameDoubleClick(0);
    EXPECT_EQ(events, (std::vector<std::string>{"check 0-", "check 1-", "check 2-", "check 0+", "select 0", "store 0"}));

    events.clear();
    // Focus set by the owner checks the row but sends no select event, unlike a click.
    list.SettaItemFocus(2);
    EXPECT_EQ(events, (std::vector<std::string>{"check 0-", "check 1-", "check 2-", "check 2+"}));
    events.clear();
    list.setRemoveFocus();
    EXPECT_EQ(events, (std::vector<std::string>{"check 0-", "check 1-", "check 2-"}));
}

TEST_F(GridTabFileModelTest, ReadOnlyListTakesNoChoice)
{
    list.InitGrid(0, false);
    Fill(3);
    list.NameClick(1);
    list.NameDoubleClick(1);
    list.CheckClick(1);
    EXPECT_TRUE(events.empty());
    // The owner's call still unchecks the rows of a read-only list, but the check that would
    // follow is left out.
    list.SettaItemFocus(1);
    EXPECT_EQ(events, (std::vector<std::string>{"check 0-", "check 1-", "check 2-"}));
}

TEST_F(GridTabFileModelTest, AddedAsSelectedIsNotHighlighted)
{
    list.RemoveAllRow();
    // The row comes in checked, yet keeps the plain border; the highlight 0x1CA0FA belongs to a
    // row chosen by a click.
    list.AddAllRowUsed(0, "A", -1, -1, -1);
    list.FinishAdd();
    EXPECT_EQ(list.face().rows[0].border, 0x848182u);
    EXPECT_TRUE(list.face().rows[0].checked);
    list.RefreshName(0, "B");
    EXPECT_EQ(list.Rows()[0].strName, "B");
    EXPECT_EQ(list.face().rows[0].name, "B");
}

// A session may hold any number of entries: the list has no row limit.
TEST_F(GridTabFileModelTest, LongListsAreListedWhole)
{
    // 150 rows of 330 make 49500, above the 32767 a signed 16-bit number can hold.
    Fill(150);
    EXPECT_EQ(list.InUse(), 150);
    EXPECT_EQ(list.face().slidingHeight, 150 * 330);
    EXPECT_EQ(list.face().rows[149].top, 149 * 330);
    EXPECT_EQ(bar.ucmMax(), 145);
    bar.SetValue(145);
    list.ScrollValueChanged(145);
    EXPECT_EQ(list.face().slidingTop, -145 * 330);
    list.NameClick(149);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "select 149");

    // Indexes may jump: the rows between stay unused.
    list.RemoveAllRow();
    list.AddAllRowUsed(0, "first", 0, -1, 0);
    list.AddAllRowUsed(4, "fifth", 0, -1, 0);
    list.FinishAdd();
    // nItemMax() is the highest index, InUse() the number of rows, so they differ when indexes
    // jump. Row 4 is the second one shown and stands at 330.
    EXPECT_EQ(list.nItemMax(), 4);
    EXPECT_EQ(list.InUse(), 2);
    EXPECT_EQ(list.face().rows[4].top, 330);
}

TEST_F(GridTabFileModelTest, EmptiedListShowsNothing)
{
    Fill(3);
    list.RemoveAllRow();
    // Zero here does not mean one row: nItemMax() is 0 both for an empty list and for one with
    // only row 0, so InUse() has to tell them apart.
    EXPECT_EQ(list.nItemMax(), 0);
    EXPECT_EQ(list.InUse(), 0);
    list.FinishAdd();
    EXPECT_FALSE(list.face().rows[0].visible);
    EXPECT_EQ(list.face().baseHeight, 1);
}

} // namespace
