// The editable grid's rules: set-up by kind, the two-pass layout, the owner's row methods,
// the key filter, the limits and the commit of an edited row, the menus and scrolling.
#include "platform/Dialogs.h"
#include "platform/NumberText.h"
#include "platform/controls/GridTabModel.h"

#include <gtest/gtest.h>

namespace {

// Drives the editable grid as its page and its user would: Init() sets it up as one of five kinds,
// Use() and UseFirst() fill rows as the owner does, and TypeEnter() plays the user. Typed text
// first stands in face(), the shown state, and reaches Rows(), the stored state, when a commit
// succeeds; CurveChanged then reports the row. Row changes by the owner show fully at the next
// refreshGrid(), so several tests check the state before and after it. Callbacks collect in one
// Events record that Init() clears, while dialogs keeps its messages for the length of a test.
enum class Kind { Plain, Segment, Smooth, Band, Iir };

// Counts and lists of what the grid told its owner. Assigning a fresh Events{} resets them while
// the callbacks, which reach the record through the fixture, stay valid.
struct Events {
    std::vector<std::array<QString, 4>> curves;   // row, then the three texts
    std::vector<int> selected;
    int autoSize = 0, add = 0, remove = 0, autoCorr = 0;
};

class GridTabModelTest : public ::testing::Test {
protected:
    ScrollThumb bar;
    GridTabModel grid{bar};
    Events ev;
    // Messages the grid shows are recorded in dialogs.shown. Init() does not clear it, so tests
    // with several cases compare its size before and after a step.
    Dialogs::Scripted dialogs;

    void SetUp() override
    {
        grid.CurveChanged = [this](int16_t i, const QString& a, const QString& b, const QString& c) {
            ev.curves.push_back({QString::number(i), a, b, c});
        };
        grid.SendItemSelect = [this](int16_t i) { ev.selected.push_back(i); };
        grid.AutoSizeGrid = [this] { ++ev.autoSize; };
        grid.SendAddRow = [this] { ++ev.add; };
        grid.SendRemoveRow = [this] { ++ev.remove; };
        grid.SendAutoCorr = [this] { ++ev.autoCorr; };
    }
    // The decimal sign is a global flag, and one test switches it to the comma; without this reset
    // later tests in the same process would inherit it.
    void TearDown() override { NumberText::DecimalCommaFlag = 0; }

    // The page's grids: PEQ points (10 rows), target segments (40), smoothing (31),
    // correction bands (10) and the read-only IIR list (50).
    void Init(Kind kind)
    {
        // The first number is the highest row index, one less than the number of rows. The three
        // flags after the titles mark menu columns: Band has one in its second column, Smooth in
        // its third. A 3 after them shows the AUTO button. Then come the limits, maximum before
        // minimum for each column, and a number that sets GridType() for Smooth and SegmentGrid()
        // for Segment. The last argument says whether the grid can be edited.
        switch (kind) {
        case Kind::Plain:
            grid.InitGrid(9, "FREQ", "GAIN", "Q", 0, 0, 0, 2, 20000, 20, 15, -15, 50, 0.1, 0, "", "", "", true);
            break;
        case Kind::Segment:
            grid.InitGrid(39, "START", "STOP", "dB/Oct", 0, 0, 0, 2, 24000, 0, 24000, 0, 100, -100, 255, "", "", "",
                          true);
            break;
        case Kind::Smooth:
            grid.InitGrid(30, "START", "STOP", "OCT", 0, 0, 1, 2, 24000, 0, 24000, 0, 7, 0, 1, "", "", "", true);
            break;
        case Kind::Band:
            grid.InitGrid(9, "FREQ", "BW", "AEQ%", 0, 1, 0, 3, 20000, 20, 3, 0, 100, 0, 0, "", "", "", true);
            break;
        case Kind::Iir:
            grid.InitGrid(49, "FREQ", "GAIN", "Q", 0, 0, 0, 0, 20000, 20, 15, -15, 120, 0.4, 0, "", "", "", false);
            break;
        }
        // Set-up may call the owner back as well; clearing here lets a test count from zero.
        ev = Events{};
    }
    // Rows in use as the owner fills them, committed, then one layout.
    void Use(const std::vector<int>& rows)
    {
        // Set-up leaves row 0 in use, so the rows are all taken out first; otherwise Use({}) could
        // not show an empty grid.
        for (int k = 0; k <= grid.nItemMax(); ++k)
            grid.RemoveRowNotUsed(int16_t(k));
        // The texts follow from the index: row 2 gets "300", "0", "1". The -1 flags mark the row
        // as in use and committed, the last 0 as not selected.
        for (int k : rows)
            grid.AddAllRowUsed(int16_t(k), QString::number(100 * (k + 1)), "0", "1", -1, -1, 0);
        grid.refreshGrid();
    }
    void UseFirst(int n)
    {
        // The removal and the refill are followed by a single refreshGrid(). The layout therefore
        // sees the list go from its old length to n, not through zero, and that is what lets the
        // scroll position survive in the tests that shrink the list.
        for (int k = 0; k <= grid.nItemMax(); ++k)
            grid.RemoveRowNotUsed(int16_t(k));
        for (int k = 0; k < n; ++k)
            grid.AddAllRowUsed(int16_t(k), QString::number(100 * (k + 1)), "0", "1", -1, -1, 0);
        grid.refreshGrid();
    }
    // The user types a whole text into a cell and presses Enter.
    void TypeEnter(int row, int c, const QString& text)
    {
        // CellEdited() puts the whole text in the cell, past the key filter; character 13 is Enter
        // and starts the check and commit. This way a test can enter texts such as "1-2" that need
        // no key-by-key typing.
        grid.CellEdited(int16_t(row), c, text);
        grid.KeyPress(int16_t(row), c, QChar(13));
    }
    // The text on show, which may be typed but not yet committed; Stored() gives the committed
    // one. A test of a refused or waiting edit has to look at both.
    const QString& Cell(int row, int c) const { return grid.face().rows[size_t(row)].text[size_t(c)]; }
    const QString& Stored(int row, int c) const { return grid.Rows()[size_t(row)].strCol[size_t(c)]; }
};

TEST_F(GridTabModelTest, SetUpGivesEachKindItsFirstRow)
{
    struct Case {
        Kind kind;
        std::array<const char*, 3> shown, stored;
        int16_t enabled, selected;
        uint32_t border;
    };
    // Plain starts with a blank row that is in use but neither committed nor selected. Smooth and
    // Band start with a ready row, committed and highlighted. For Smooth the shown and stored
    // texts differ: 0 to 24000 is stored while the cells read 20 to 20000, so the shown text must
    // not be taken for the stored value.
    const Case cases[] = {
        {Kind::Plain, {"", "", ""}, {"", "", ""}, 0, 0, GridTabRules::BorderColor},
        {Kind::Smooth, {"20", "20000", "OFF"}, {"0", "24000", "OFF"}, -1, -1, GridTabRules::SelectedColor},
        {Kind::Band, {"1000", "1/3", "100"}, {"1000", "1/3", "100"}, -1, -1, GridTabRules::SelectedColor},
    };
    for (const Case& c : cases) {
        Init(c.kind);
        // One row is in use after set-up, and LastUsedRow() gives 0 for it.
        EXPECT_EQ(grid.LastUsedRow(), 0);
        for (int col = 0; col < 3; ++col) {
            EXPECT_EQ(Cell(0, col), c.shown[size_t(col)]);
            EXPECT_EQ(Stored(0, col), c.stored[size_t(col)]);
            EXPECT_EQ(grid.face().rows[0].border[size_t(col)], c.border);
        }
        EXPECT_EQ(grid.Rows()[0].RowAdded, -1);
        EXPECT_EQ(grid.Rows()[0].RowEnabled, c.enabled);
        EXPECT_EQ(grid.Rows()[0].RowSelected, c.selected);
        EXPECT_TRUE(grid.face().rows[0].visible);
    }
    Init(Kind::Band);
    EXPECT_TRUE(grid.face().rows[0].locked[1]);        // the menu column is locked
    EXPECT_FALSE(grid.face().rows[0].tabStop[1]);
    EXPECT_TRUE(grid.face().buttonVisible[2]);         // AUTO where the page asks for it
    Init(Kind::Segment);
    EXPECT_EQ(grid.GridType(), 0);
    EXPECT_EQ(grid.SegmentGrid(), 255);
    EXPECT_FALSE(grid.face().buttonVisible[2]);
    Init(Kind::Smooth);
    EXPECT_EQ(grid.GridType(), 1);
    EXPECT_EQ(grid.SegmentGrid(), 0);
    Init(Kind::Iir);
    // Read-only holds for each row the grid has, including those not in use, so a row added later
    // needs no locking of its own.
    for (const auto& r : grid.face().rows) {
        EXPECT_FALSE(r.enabled);
        EXPECT_EQ(r.locked, (std::array<bool, 3>{true, true, true}));
    }
}

TEST_F(GridTabModelTest, LayoutByRowsInUse)
{
    struct Case {
        const char* name;
        std::vector<int> rows;
        int baseHeight, buttonsTop, height, scrollLeft, baseWidth, text3, border3;
        bool add, remove;
        int32_t barMax, barValue;
    };
    // The frame is 330 per row, at least one row and at most five, so "none" is as high as "one"
    // while its sliding height is 0. The buttons stand 420 below the frame's height and the
    // control ends at 855: 1650 gives 2070 and 2505. From six rows on the bar comes in, the frame
    // loses 240 and the third column is narrowed; the maximum is the rows less five. Add goes off
    // when all ten rows are taken, Remove when none is.
    const Case cases[] = {
        {"none", {}, 330, 750, 1185, 12730, 3225, 1035, 1095, true, false, 100, 0},
        {"one", {0}, 330, 750, 1185, 12730, 3225, 1035, 1095, true, true, 100, 0},
        {"five", {0, 1, 2, 3, 4}, 1650, 2070, 2505, 12730, 3225, 1035, 1095, true, true, 100, 0},
        {"six", {0, 1, 2, 3, 4, 5}, 1650, 2070, 2505, 3030, 2985, 840, 880, true, true, 1, 0},
        {"all ten", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1650, 2070, 2505, 3030, 2985, 840, 880, false, true, 5, 0},
    };
    for (const Case& c : cases) {
        Init(Kind::Plain);
        Use(c.rows);
        const auto& f = grid.face();
        EXPECT_EQ(f.baseHeight, c.baseHeight) << c.name;
        EXPECT_EQ(f.slidingHeight, int(c.rows.size()) * 330) << c.name;
        EXPECT_EQ(f.buttonsTop, c.buttonsTop) << c.name;
        EXPECT_EQ(f.height, c.height) << c.name;
        EXPECT_EQ(f.width, 3225) << c.name;
        EXPECT_EQ(f.scrollLeft, c.scrollLeft) << c.name;
        EXPECT_EQ(f.baseWidth, c.baseWidth) << c.name;
        EXPECT_EQ(f.slidingWidth, c.baseWidth) << c.name;
        // Rows not in use get the narrowed column too, so they fit at once when they are added.
        for (const auto& r : f.rows) {
            EXPECT_EQ(r.textWidth[2], c.text3) << c.name;
            EXPECT_EQ(r.borderWidth[2], c.border3) << c.name;
        }
        EXPECT_EQ(f.buttonEnabled[0], c.add) << c.name;
        EXPECT_EQ(f.buttonEnabled[1], c.remove) << c.name;
        EXPECT_EQ(bar.ucmMax(), c.barMax) << c.name;
        EXPECT_EQ(bar.ucmValue(), c.barValue) << c.name;
    }
}

TEST_F(GridTabModelTest, RowsInUseStackWithoutGaps)
{
    Init(Kind::Plain);
    Use({0, 7});
    EXPECT_EQ(grid.LastUsedRow(), 1);   // a count, not a row index
    EXPECT_TRUE(grid.face().rows[0].visible);
    EXPECT_EQ(grid.face().rows[0].top, 0);
    EXPECT_TRUE(grid.face().rows[7].visible);
    EXPECT_EQ(grid.face().rows[7].top, 330);
    EXPECT_FALSE(grid.face().rows[3].visible);
}

TEST_F(GridTabModelTest, LayoutWritesOnlyWhatChanges)
{
    Init(Kind::Plain);
    UseFirst(3);
    // Writes() counts the changes made to the shown state. An equal count before and after a call
    // proves that nothing was written, even where the values alone would look the same.
    const int writes = grid.Writes();
    const int autoSize = ev.autoSize;
    grid.refreshGrid();
    EXPECT_EQ(grid.Writes(), writes);            // nothing to change: nothing written
    EXPECT_EQ(ev.autoSize, autoSize + 1);        // the owner is still told

    // A sixth row changes the column layout of every row: widths and lefts of the third
    // column only, plus the row itself and the window.
    grid.AddAllRowUsed(3, "1", "2", "3", -1, -1, 0);
    grid.AddAllRowUsed(4, "1", "2", "3", -1, -1, 0);
    grid.AddAllRowUsed(5, "1", "2", "3", -1, -1, 0);
    // Taken after the rows are added and before the layout, so that the difference holds the
    // layout's own writes and not those of the texts.
    const int beforeSix = grid.Writes();
    grid.refreshGrid();
    const int rowsCount = grid.nItemMax() + 1;
    const int rowWrites = 3 * 2;                   // visible and top of rows 3, 4, 5
    const int columnWrites = rowsCount * 2;        // third text box and border width of every row
    // Window and sliding frame heights, the button row, both widths, the bar's place, top,
    // height and maximum, and the control's height.
    const int windowWrites = 10;
    // With ten rows this is 6 + 20 + 10 = 36. The bar's value stays 0 and the sliding frame stays
    // at the top, so neither adds a write. A change to what the layout sets has to be counted here
    // as well.
    EXPECT_EQ(grid.Writes() - beforeSix, rowWrites + columnWrites + windowWrites);
}

TEST_F(GridTabModelTest, ScrollValueFollowsAShrinkingList)
{
    struct Case {
        int from, value, to;
        int32_t max, valueAfter;
        int top;
    };
    const Case cases[] = {
        {8, 3, 7, 2, 2, -660},   // scrolled to the end: the last rows stay in view
        {8, 1, 7, 2, 1, -330},   // otherwise the position is kept
        {8, 3, 4, 3, 0, 0},      // no bar any more: back to the top (the maximum stays)
    };
    for (const Case& c : cases) {
        Init(Kind::Plain);
        UseFirst(c.from);
        EXPECT_EQ(bar.ucmMax(), 3);
        bar.SetValue(c.value);
        // The bar does not move the rows by itself in these tests; the value is handed to the grid
        // as the owner would do it.
        grid.ScrollValueChanged(c.value);
        UseFirst(c.to);
        EXPECT_EQ(bar.ucmMax(), c.max);
        EXPECT_EQ(bar.ucmValue(), c.valueAfter);
        EXPECT_EQ(grid.face().slidingTop, c.top);
    }
}

TEST_F(GridTabModelTest, WheelAndBarMoveTheRows)
{
    struct Case {
        int rows, value, step;
        int32_t valueAfter;
        int top;
    };
    // With eight rows the range is 0 to 3. A step that would leave it changes nothing, and the top
    // is always -330 times the value: 2 gives -660.
    const Case cases[] = {
        {8, 3, 1, 3, -990},   // at the end
        {8, 0, -1, 0, 0},     // at the start
        {8, 1, 1, 2, -660},
        {8, 1, 0, 1, -330},
        {5, 0, 1, 0, 0},      // no bar: no scrolling, whatever maximum the bar holds
    };
    for (const Case& c : cases) {
        Init(Kind::Plain);
        UseFirst(c.rows);
        bar.SetValue(c.value);
        grid.ScrollValueChanged(c.value);
        grid.ChangeVScroll(int16_t(c.step));
        EXPECT_EQ(bar.ucmValue(), c.valueAfter) << c.rows << "/" << c.value << "/" << c.step;
        EXPECT_EQ(grid.face().slidingTop, c.top) << c.rows << "/" << c.value << "/" << c.step;
    }
    Init(Kind::Plain);
    UseFirst(8);
    bar.SetValue(2);
    // A drag takes the position from the bar itself, so it must be set beforehand. The change
    // event for the same value, sent afterwards, then finds the rows in place and writes nothing.
    grid.ScrollDragged();
    EXPECT_EQ(grid.face().slidingTop, -660);
    const int writes = grid.Writes();
    grid.ScrollValueChanged(2);
    EXPECT_EQ(grid.Writes(), writes);
}

TEST_F(GridTabModelTest, ButtonsOfTheOnlyRow)
{
    Init(Kind::Plain);
    EXPECT_FALSE(grid.face().buttonEnabled[1]);   // a lone blank row cannot be removed
    EXPECT_TRUE(grid.face().buttonEnabled[0]);
    // The same row 0 is filled and flagged as committed; that, not the number of rows, is what
    // makes it removable.
    grid.AddAllRowUsed(0, "1000", "0", "1", -1, -1, 0);
    grid.refreshGrid();
    EXPECT_TRUE(grid.face().buttonEnabled[1]);
}

TEST_F(GridTabModelTest, AddRowSetsButtonsAndMovesTheBarOn)
{
    Init(Kind::Plain);
    // Remove comes on at once, although the row is blank. The next refreshGrid() would turn it off
    // again for a lone row that is not committed.
    grid.AddRow(0, "", "", "", -1, 0, 0);   // the owner's blank row
    EXPECT_TRUE(grid.face().buttonEnabled[1]);
    EXPECT_TRUE(grid.face().buttonEnabled[0]);

    UseFirst(5);
    // The bar moves on right away so that the new row will be in view, but the rows themselves
    // stay until the layout has made room for the bar.
    grid.AddRow(5, "600", "0", "1", -1, 0, 0);   // a sixth row
    EXPECT_EQ(bar.ucmValue(), 1);
    EXPECT_EQ(grid.face().slidingTop, 0);        // the rows follow at the next layout
    grid.refreshGrid();
    EXPECT_EQ(grid.face().slidingTop, -330);

    UseFirst(9);
    const int32_t value = bar.ucmValue();
    // The tenth row uses up the grid, so Add goes off without waiting for a layout. The bar is
    // left where it was in this case.
    grid.AddRow(9, "1000", "0", "1", -1, 0, 0);   // the last free row
    EXPECT_FALSE(grid.face().buttonEnabled[0]);
    EXPECT_TRUE(grid.face().buttonEnabled[1]);
    EXPECT_EQ(bar.ucmValue(), value);
}

TEST_F(GridTabModelTest, RemovingEverythingPutsBackTheKindsFirstRow)
{
    struct Case {
        Kind kind;
        std::array<const char*, 3> texts;
        int16_t flags;
        bool shown;
    };
    // The flags are those of set-up: -1 for the ready rows of Smooth and Band, 0 for the blank
    // one. The cells now show the stored texts, so Smooth reads 0 and 24000 here and not 20 and
    // 20000. Remove stays off in each case, also for the kinds whose new row counts as committed.
    const Case cases[] = {
        {Kind::Smooth, {"0", "24000", "OFF"}, -1, false},   // shown at the owner's next layout
        {Kind::Band, {"1000", "1/3", "100"}, -1, false},
        {Kind::Plain, {"", "", ""}, 0, true},
    };
    for (const Case& c : cases) {
        Init(c.kind);
        UseFirst(3);
        grid.RemoveRow(true, 0);
        for (int col = 0; col < 3; ++col) {
            EXPECT_EQ(Stored(0, col), c.texts[size_t(col)]);
            EXPECT_EQ(Cell(0, col), c.texts[size_t(col)]);
        }
        EXPECT_EQ(grid.Rows()[0].RowAdded, -1);
        EXPECT_EQ(grid.Rows()[0].RowEnabled, c.flags);
        EXPECT_EQ(grid.face().rows[0].visible, c.shown);
        EXPECT_FALSE(grid.face().buttonEnabled[1]);
        EXPECT_TRUE(grid.face().buttonEnabled[0]);
        EXPECT_EQ(grid.LastUsedRow(), 0);
    }
}

TEST_F(GridTabModelTest, RefreshRowChangesTextsOnly)
{
    Init(Kind::Plain);
    UseFirst(2);
    grid.setSelection(1);
    const int writes = grid.Writes();
    // Equal texts cause no write. With new texts both the cell and the stored text change, while
    // the selection and the committed flag stay as they were, so the owner can refresh a row the
    // user is working on.
    grid.RefreshRow(1, "200", "0", "1");   // what the cells show already
    EXPECT_EQ(grid.Writes(), writes);
    grid.RefreshRow(1, "250", "-3", "2");
    EXPECT_EQ(Cell(1, 0), "250");
    EXPECT_EQ(Stored(1, 1), "-3");
    EXPECT_EQ(grid.Rows()[1].RowSelected, -1);
    EXPECT_EQ(grid.Rows()[1].RowEnabled, -1);
}

TEST_F(GridTabModelTest, ButtonClicksOnlyOnEditableGrids)
{
    Init(Kind::Band);
    UseFirst(2);
    grid.ButtonClick(0);
    grid.ButtonClick(1);
    grid.ButtonClick(2);
    EXPECT_EQ(ev.add + ev.remove + ev.autoCorr, 3);
    // Init() also clears the counts, so the zero below stands for the read-only grid alone. Mouse
    // and owner selection send nothing there either.
    Init(Kind::Iir);
    UseFirst(2);
    grid.ButtonClick(0);
    grid.ButtonClick(1);
    grid.ButtonClick(2);
    EXPECT_EQ(ev.add + ev.remove + ev.autoCorr, 0);
    grid.CellMouseDown(0, 0);
    grid.setSelection(1);
    EXPECT_TRUE(ev.selected.empty());

    // The state of the AUTO button is set by the owner and works on a read-only grid too, where a
    // click on it is ignored.
    grid.BtnAutoCorr(true);
    EXPECT_EQ(grid.face().autoFill, GridTabRules::SelectedColor);
    grid.BtnAutoCorr(false);
    EXPECT_EQ(grid.face().autoFill, GridTabRules::ButtonFace);
    EXPECT_EQ(grid.face().autoBorder, GridTabRules::ButtonBorder);
}

TEST_F(GridTabModelTest, SelectionByMouseAndByTheOwner)
{
    Init(Kind::Plain);
    UseFirst(3);
    grid.CellMouseDown(1, 0);
    grid.CellMouseUp(1, 0);
    EXPECT_EQ(ev.selected, (std::vector<int>{1, 1}));   // a click in column 1 selects twice
    EXPECT_EQ(grid.face().rows[1].border[2], GridTabRules::SelectedColor);
    // -1 takes the selection away without telling the owner: the count of select events stays at
    // two.
    grid.setSelection(-1);
    EXPECT_EQ(ev.selected.size(), 2u);
    EXPECT_EQ(grid.face().rows[1].border[0], GridTabRules::BorderColor);
    grid.setSelection(2);
    // Taking the focus off clears the flag and the highlight of the row and leaves its texts
    // alone.
    grid.setRemoveFocus(2);
    EXPECT_EQ(grid.Rows()[2].RowSelected, 0);
    EXPECT_EQ(grid.face().rows[2].border[1], GridTabRules::BorderColor);
}

TEST_F(GridTabModelTest, KeyFilterOfTypedCells)
{
    using A = GridTabRules::KeyAction;
    struct Case {
        Kind kind;
        int column;
        char key;
        A action;
        bool refused;
    };
    // Where the minus passes, the column's minimum is below zero: -15 for the Plain gain, -100 for
    // the Segment slope. It is refused for FREQ (20) and Q (0.1). Either decimal sign is replaced
    // by the one in use, and backspace passes so that text can be deleted.
    const Case cases[] = {
        {Kind::Plain, 0, '7', A::Pass, false},    {Kind::Plain, 0, '-', A::Discard, true},
        {Kind::Plain, 1, '-', A::Pass, false},    {Kind::Plain, 2, '-', A::Discard, true},
        {Kind::Segment, 2, '-', A::Pass, false},  {Kind::Plain, 0, 'a', A::Discard, true},
        {Kind::Plain, 2, '.', A::Replace, false}, {Kind::Plain, 2, ',', A::Replace, false},
        {Kind::Plain, 1, '\b', A::Pass, false},   {Kind::Plain, 1, 22, A::Discard, true},   // Ctrl+V
    };
    for (const Case& c : cases) {
        Init(c.kind);
        grid.AddAllRowUsed(0, "1000", "2", "3", -1, -1, 0);
        // Typed but not committed, so that the cell differs from the stored text; a refused key
        // must bring the stored one back.
        grid.CellEdited(0, c.column, "12");
        const size_t shownBefore = dialogs.shown.size();
        const auto r = grid.KeyPress(0, c.column, QChar(c.key));
        EXPECT_EQ(r.action, c.action) << int(c.key) << " col " << c.column;
        EXPECT_EQ(dialogs.shown.size() - shownBefore, c.refused ? 1u : 0u) << int(c.key);
        if (c.refused) {
            EXPECT_EQ(dialogs.shown.back().text, "Wrong value");
            EXPECT_EQ(dialogs.shown.back().title, "");
            EXPECT_EQ(dialogs.shown.back().style, Dialogs::OkOnly);
            EXPECT_EQ(Cell(0, c.column), Stored(0, c.column));   // typed digits dropped
        }
        if (c.action == A::Replace) {
            EXPECT_EQ(r.key, QChar('.'));
        }
    }
    NumberText::DecimalCommaFlag = 1;
    Init(Kind::Plain);
    // With the flag set the replacement works the other way round: a typed point becomes a comma.
    EXPECT_EQ(grid.KeyPress(0, 1, QChar('.')).key, QChar(','));
}

TEST_F(GridTabModelTest, EnterClampsAndCommits)
{
    struct Case {
        Kind kind;
        int column;
        const char* typed;
        std::array<const char*, 3> after;   // the cells after Enter
        bool committed;
        bool refused;
    };
    // A number outside the limits is moved to the nearest one and committed: 30000 becomes 20000,
    // and "0,05" is read as 0.05 and raised to 0.1. "1-2" holds only keys that the filter lets
    // through in that column, yet is no number, so it takes this later check to refuse it. Refused
    // texts give one message and the old cell back. Retyping the stored text sends no event.
    const Case cases[] = {
        {Kind::Plain, 0, "30000", {"20000", "0", "1"}, true, false},
        {Kind::Plain, 0, "5", {"20", "0", "1"}, true, false},
        {Kind::Plain, 0, "1000", {"1000", "0", "1"}, false, false},   // the stored text again
        {Kind::Plain, 2, "0,05", {"1000", "0", "0.1"}, true, false},
        {Kind::Plain, 1, "-20", {"1000", "-15", "1"}, true, false},
        {Kind::Plain, 1, "1-2", {"1000", "0", "1"}, false, true},
        {Kind::Plain, 0, "", {"1000", "0", "1"}, false, true},
        {Kind::Segment, 1, "500", {"500", "500", "1"}, true, false},    // start lowered to the stop
    };
    for (const Case& c : cases) {
        Init(c.kind);
        grid.AddAllRowUsed(0, "1000", "0", "1", -1, -1, 0);
        ev = Events{};
        // Messages from earlier cases are still in the list, so only the growth counts.
        const size_t shownBefore = dialogs.shown.size();
        TypeEnter(0, c.column, c.typed);
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(Cell(0, col), c.after[size_t(col)]) << c.typed;
        EXPECT_EQ(ev.curves.size(), c.committed ? 1u : 0u) << c.typed;
        if (c.committed) {
            EXPECT_EQ(ev.curves[0], (std::array<QString, 4>{"0", c.after[0], c.after[1], c.after[2]}));
            for (int col = 0; col < 3; ++col)
                EXPECT_EQ(Stored(0, col), c.after[size_t(col)]);
        }
        EXPECT_EQ(dialogs.shown.size() - shownBefore, c.refused ? 1u : 0u) << c.typed;
    }
}

TEST_F(GridTabModelTest, LeavingACell)
{
    Init(Kind::Plain);
    grid.AddAllRowUsed(0, "1000", "0", "1", -1, -1, 0);
    grid.CellEdited(0, 0, "");
    // Leaving a cell checks it as Enter does, except that a text that is no number is put back
    // silently. A number is still clamped and committed: 99 becomes 50.
    grid.CellLostFocus(0, 0);
    EXPECT_EQ(Cell(0, 0), "1000");   // a non-number is put back without a message
    EXPECT_TRUE(dialogs.shown.empty());
    grid.CellEdited(0, 2, "99");
    grid.CellLostFocus(0, 2);
    EXPECT_EQ(Cell(0, 2), "50");
    ASSERT_EQ(ev.curves.size(), 1u);
    EXPECT_EQ(ev.curves[0][3], "50");

    // The smoothing grids wait until the whole row is filled.
    Init(Kind::Smooth);
    // The row is in use but blank and not committed. The typed start stays in its cell and no
    // event is sent until the other two cells are filled.
    grid.AddRow(1, "", "", "", -1, 0, 0);
    grid.CellEdited(1, 0, "100");
    grid.CellLostFocus(1, 0);
    EXPECT_TRUE(ev.curves.empty());
    EXPECT_EQ(Cell(1, 0), "100");
}

TEST_F(GridTabModelTest, StartNeverAboveStop)
{
    for (auto [kind, third] : {std::pair{Kind::Smooth, "1/3"}, {Kind::Segment, "-6"}}) {
        Init(kind);
        grid.AddAllRowUsed(0, "5000", "20000", third, -1, -1, 0);
        ev = Events{};
        // A stop of 1000 under a start of 5000 pulls the start down to 1000. Both go out in a
        // single event, so the owner never receives the crossed pair; the third text passes
        // through unchanged, also when it is a menu text such as "1/3".
        TypeEnter(0, 1, "1000");
        ASSERT_EQ(ev.curves.size(), 1u);
        EXPECT_EQ(ev.curves[0], (std::array<QString, 4>{"0", "1000", "1000", third}));
    }
}

// A row that cannot be committed keeps every cell as it stood: no start lowered to a stop
// that is never stored.
TEST_F(GridTabModelTest, AnIncompleteRowCommitsNothingAndChangesNothing)
{
    Init(Kind::Smooth);
    grid.AddRow(1, "5000", "", "", -1, 0, 0);
    // In a full row this stop would lower the start to 1000. The third cell is empty, so the check
    // for a complete row has to come before any cell is adjusted.
    TypeEnter(1, 1, "1000");
    EXPECT_EQ(Cell(1, 0), "5000");
    EXPECT_EQ(Cell(1, 1), "1000");   // the typed stop waits for the rest of the row
    EXPECT_EQ(Stored(1, 1), "");
    EXPECT_TRUE(ev.curves.empty());
    EXPECT_TRUE(dialogs.shown.empty());

    // Filled from left to right with Enter, a blank row commits at its last cell.
    Init(Kind::Plain);
    grid.AddRow(1, "", "", "", -1, 0, 0);
    TypeEnter(1, 0, "1000");
    TypeEnter(1, 1, "-3");
    // Two of three cells are filled, so Enter has committed nothing yet.
    EXPECT_TRUE(ev.curves.empty());
    TypeEnter(1, 2, "2");
    ASSERT_EQ(ev.curves.size(), 1u);
    EXPECT_EQ(ev.curves[0], (std::array<QString, 4>{"1", "1000", "-3", "2"}));
    EXPECT_EQ(grid.Rows()[1].RowEnabled, -1);
    EXPECT_TRUE(grid.face().buttonEnabled[1]);
}

TEST_F(GridTabModelTest, MenuChoices)
{
    Init(Kind::Band);
    UseFirst(3);
    std::vector<std::array<double, 3>> asked;
    int answer = 2;
    // Stands in for the menu: it notes the column and the point it was opened at and returns the
    // chosen entry, counted from 0, or -1 when dismissed. It reads answer by reference, so the
    // test can change the choice between clicks.
    grid.PopupMenu = [&](int c, double x, double y) {
        asked.push_back({double(c), x, y});
        return answer;
    };
    grid.CellMouseDown(2, 1);
    // MenuGridType is shared by the grids and set when a menu opens, so it tells which kind of
    // menu was asked for last: 0 here, 1 for the smoothing grid below.
    EXPECT_EQ(GridTabRules::MenuGridType, 0);
    EXPECT_EQ(grid.MenuRow(), 2);
    ASSERT_EQ(asked.size(), 1u);
    // The row's place enters the height as 2 * 330 = 660, giving 1245 in all.
    EXPECT_EQ(asked[0], (std::array<double, 3>{1, 1080, 45 + 240 + 660 + 300}));
    EXPECT_EQ(Cell(2, 1), "1/3");
    ASSERT_EQ(ev.curves.size(), 1u);
    // A menu choice commits the row at once, without Enter. Entry 2 is "1/3"; the other two texts
    // are the ones UseFirst() gave row 2.
    EXPECT_EQ(ev.curves[0], (std::array<QString, 4>{"2", "300", "1/3", "1"}));
    grid.CellMouseDown(2, 1);   // the value the row holds already
    EXPECT_EQ(ev.curves.size(), 1u);
    answer = -1;                // dismissed
    // Another row is used because row 2 already holds "1/3"; row 1 still has its "0", so a change
    // would be seen.
    grid.CellMouseDown(1, 1);
    EXPECT_EQ(Cell(1, 1), "0");

    Init(Kind::Smooth);
    grid.PopupMenu = [&](int, double, double) { return 5; };
    grid.CellMouseDown(0, 2);
    EXPECT_EQ(GridTabRules::MenuGridType, 1);
    EXPECT_EQ(Cell(0, 2), "1/12");
    ASSERT_EQ(ev.curves.size(), 1u);
    EXPECT_EQ(ev.curves[0][3], "1/12");
}

// The menu opens under the cell as the cell stands unscrolled: three rows scrolled (990 twips)
// leave the point where it was.
TEST_F(GridTabModelTest, MenuOpensBelowTheUnscrolledCell)
{
    Init(Kind::Band);
    UseFirst(8);
    // Both rounds expect the same points. Row 5 gives 45 + 240 + 1650 + 300 = 2235 with the bar at
    // 0 and at 3.
    for (int v : {0, 3}) {
        SCOPED_TRACE(v);
        bar.SetValue(v);
        grid.ScrollValueChanged(v);
        double x = 0, y = 0;
        grid.MenuPoint(5, 1, x, y);
        EXPECT_EQ(x, 1080);
        EXPECT_EQ(y, 45 + 240 + 5 * 330 + 300);
        grid.MenuPoint(6, 2, x, y);
        EXPECT_EQ(x, 2130);   // the narrowed third column
        EXPECT_EQ(y, 30 + 240 + 6 * 330 + 300);
    }
    // Proves that the second round did scroll the rows, without which the equal points would say
    // nothing.
    EXPECT_EQ(grid.face().slidingTop, -990);
}

TEST_F(GridTabModelTest, CommitSetsTheButtons)
{
    Init(Kind::Plain);
    grid.AddRow(0, "", "", "", -1, 0, 0);
    grid.refreshGrid();
    // AddRow() had turned Remove on; the layout turns it off, since the only row is blank and not
    // committed.
    EXPECT_FALSE(grid.face().buttonEnabled[1]);
    TypeEnter(0, 0, "1000");
    TypeEnter(0, 1, "1");
    TypeEnter(0, 2, "1");
    EXPECT_TRUE(grid.face().buttonEnabled[1]);   // the only row is now committed

    Init(Kind::Plain);
    // Nine rows leave index 9 as the last free one; taking it turns Add off even though the new
    // row is blank.
    UseFirst(9);
    grid.AddRow(9, "", "", "", -1, 0, 0);
    EXPECT_FALSE(grid.face().buttonEnabled[0]);
}

} // namespace
