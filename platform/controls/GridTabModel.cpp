// Set-up, the owner's row methods, the buttons and the selection of the editable grid.
#include "platform/controls/GridTabModel.h"

#include "platform/ModuleState.h"
#include "platform/controls/ControlTexts.h"

using namespace GridTabRules;

void GridTabRules::Reset()
{
    // This variable is shared by all grids instead of belonging to one, so InitGrid does not clear
    // it.
    MenuGridType = 0;
}

QTA_MODULE_RESET(GridTabRules);

GridTabModel::GridTabModel(ScrollThumb& bar) : bar_(bar)
{
}

// The order of the steps matters: type_ decides the locks and the content of row 0, nItemMax_ must
// be set before refreshGrid because the button rule compares against it, and the read-only pass
// follows the column locks because it overrides them.
void GridTabModel::InitGrid(int16_t nItemMax, const QString& TitleCol1, const QString& TitleCol2,
                            const QString& TitleCol3, int16_t TypeCol1, int16_t TypeCol2, int16_t TypeCol3,
                            int16_t nbtns, double tCol1Max, double tCol1Min, double tCol2Max, double tCol2Min,
                            double tCol3Max, double tCol3Min, int16_t tGridType, const QString& tooltip1,
                            const QString& tooltip2, const QString& tooltip3, bool tEditEnable)
{
    if (nItemMax < 0)
        nItemMax = 0;
    // Rows 0 to nItemMax exist from here on; the row methods do not grow the list, and Valid
    // rejects anything beyond it.
    rows_.assign(size_t(nItemMax) + 1, GridRow{});
    face_ = Face{};
    face_.rows.assign(rows_.size(), RowFace{});
    writer_.initializing = true;

    face_.titles = {TitleCol1, TitleCol2, TitleCol3};
    face_.tooltips = {tooltip1, tooltip2, tooltip3};

    type_ = {TypeCol1, TypeCol2, TypeCol3};
    limits_ = {{{tCol1Max, tCol1Min}, {tCol2Max, tCol2Min}, {tCol3Max, tCol3Min}}};
    // A segment grid is recorded in segmentGrid_ alone and reports 0 from GridType(), so at most
    // one of the two is nonzero.
    if (tGridType == SegmentGridType) {
        segmentGrid_ = SegmentGridType;
        gridType_ = 0;
    } else {
        gridType_ = tGridType;
        segmentGrid_ = 0;
    }

    face_.buttonCaptions = {ControlTexts::Texts.AddCaption, ControlTexts::Texts.RemoveCaption, QStringLiteral("AUTO")};
    // ADD and REMOVE on every grid that asks for buttons (a result list asks for none); AUTO
    // where the page asks for three (the correction band grids, whose AUTO state the page keeps).
    face_.buttonVisible = {nbtns > 0, nbtns > 0, nbtns >= 3};

    for (auto& r : face_.rows) {
        for (size_t c = 0; c < 3; ++c) {
            // A menu column is closed to typing and skipped by the Tab key; its value comes from
            // the pop-up menu.
            r.locked[c] = type_[c] != Typed;
            r.tabStop[c] = type_[c] == Typed;
        }
    }
    nItemMax_ = nItemMax;
    bar_.InitUCvScroll(100, 0, 0, true, 200);

    const QString off = ControlTexts::Texts.OffText;
    // The third column is tested first, so a grid with menus in both the second and third columns
    // starts with the smoothing row.
    if (type_[2] == Menu) {
        // The smoothing grids store 0..24000 Hz but show the audible range.
        rows_[0] = {{QStringLiteral("0"), QStringLiteral("24000"), off}, -1, -1, -1};
        SetCellsAlways(0, QStringLiteral("20"), QStringLiteral("20000"), off);
    } else if (type_[1] == Menu) {
        rows_[0] = {{QStringLiteral("1000"), QStringLiteral("1/3"), QStringLiteral("100")}, -1, -1, -1};
        SetCellsAlways(0, rows_[0].strCol[0], rows_[0].strCol[1], rows_[0].strCol[2]);
    } else {
        // Row 0 is shown but holds no committed item, which makes the button rule offer ADD
        // without REMOVE.
        rows_[0] = {{}, -1, 0, 0};
        SetCellsAlways(0, QString(), QString(), QString());
    }
    // Menu grids start with row 0 highlighted, other grids with a plain border. SendItemSelect is
    // not raised for this first selection.
    for (size_t c = 0; c < 3; ++c)
        face_.rows[0].border[c] = rows_[0].RowSelected == -1 ? SelectedColor : BorderColor;

    editEnable_ = tEditEnable;
    if (!editEnable_) {
        for (auto& r : face_.rows) {
            r.locked = {true, true, true};
            r.tabStop = {false, false, false};
            r.enabled = false;
        }
    }
    refreshGrid();
    writer_.initializing = false;
}

// Counts the rows in use and subtracts one, so the result is the index of the last one only while
// they are contiguous from row 0. With rows 0, 1 and 3 in use it returns 2; with none it returns
// -1.
int16_t GridTabModel::LastUsedRow() const
{
    int16_t n = 0;
    for (const GridRow& r : rows_)
        if (r.RowAdded == -1)
            ++n;
    return int16_t(n - 1);
}

void GridTabModel::SetCells(int16_t row, const QString& a, const QString& b, const QString& c)
{
    RowFace& f = face_.rows[size_t(row)];
    writer_.Set(f.text[0], a);
    writer_.Set(f.text[1], b);
    writer_.Set(f.text[2], c);
}

void GridTabModel::SetCellsAlways(int16_t row, const QString& a, const QString& b, const QString& c)
{
    RowFace& f = face_.rows[size_t(row)];
    f.text = {a, b, c};
    // The direct assignment bypasses FaceWriter, so its counter is raised by hand, once per cell.
    writer_.writes += 3;
}

void GridTabModel::SetButtons(bool addEnabled, bool removeEnabled, bool always)
{
    if (always) {
        face_.buttonEnabled[0] = addEnabled;
        face_.buttonEnabled[1] = removeEnabled;
        writer_.writes += 2;
    } else {
        writer_.Set(face_.buttonEnabled[0], addEnabled);
        writer_.Set(face_.buttonEnabled[1], removeEnabled);
    }
}

void GridTabModel::ButtonsByRule(bool always)
{
    const int16_t m = LastUsedRow();
    // Tested before the full-grid case, so a grid whose maximum is 0 still offers ADD while its
    // only row is blank. With a maximum of 9, the tenth row in use (m = 9) leaves only REMOVE. Row
    // 0 is read unchecked, so InitGrid must have run.
    if (m < 1 && rows_[0].RowEnabled == 0)
        SetButtons(true, false, always);
    else if (m >= nItemMax_)
        SetButtons(false, true, always);
    else
        SetButtons(true, true, always);
}

void GridTabModel::RefreshRow(int16_t Item, const QString& strCol1, const QString& strCol2, const QString& strCol3)
{
    if (!Valid(Item))
        return;
    // Shown and stored texts change together, so anything typed but not committed in the row is
    // replaced. The flags stay and no event is raised.
    SetCells(Item, strCol1, strCol2, strCol3);
    rows_[size_t(Item)].strCol = {strCol1, strCol2, strCol3};
}

void GridTabModel::AddAllRowUsed(int16_t Item, const QString& strCol1, const QString& strCol2,
                                 const QString& strCol3, int16_t RowAdded, int16_t RowEnabled, int16_t RowSelected)
{
    if (!Valid(Item))
        return;
    SetCells(Item, strCol1, strCol2, strCol3);
    GridRow& r = rows_[size_t(Item)];
    r.strCol = {strCol1, strCol2, strCol3};
    // The flags are stored as given, without layout or highlight, so an owner can fill many rows
    // and then call refreshGrid once.
    r.RowAdded = RowAdded;
    r.RowEnabled = RowEnabled;
    r.RowSelected = RowSelected;
}

void GridTabModel::AddRow(int16_t Item, const QString& strCol1, const QString& strCol2, const QString& strCol3,
                          int16_t RowAdded, int16_t RowEnabled, int16_t RowSelected)
{
    if (!Valid(Item))
        return;
    RefreshRow(Item, strCol1, strCol2, strCol3);
    GridRow& r = rows_[size_t(Item)];
    r.RowAdded = RowAdded;
    r.RowEnabled = RowEnabled;
    r.RowSelected = RowSelected;
    refreshGrid();
    // REMOVE is enabled even for a lone blank row: the owner just asked for it.
    const int16_t m = LastUsedRow();
    // Comes after refreshGrid, whose own button rule would otherwise have the last word.
    SetButtons(m < nItemMax_, true, true);
    if (m > 4 && m < nItemMax_) {
        // The bar moves on at once; the rows follow at the next layout.
        bar_.SetValue(bar_.ucmValue() + 1);
        ++writer_.writes;
    }
}

void GridTabModel::RemoveRowNotUsed(int16_t RemoveItem)
{
    if (!Valid(RemoveItem))
        return;
    // Later rows are not moved up: they keep their indices, and the gap closes on screen when
    // refreshGrid stacks the rows in use.
    rows_[size_t(RemoveItem)] = GridRow{};
    SetCellsAlways(RemoveItem, QString(), QString(), QString());
}

void GridTabModel::PutBackFirstRow(const std::array<QString, 3>& texts, bool enabled)
{
    // One flag serves as both committed and selected. The border is not repainted here.
    const int16_t flag = enabled ? -1 : 0;
    rows_[0] = {texts, -1, flag, flag};
    SetCellsAlways(0, texts[0], texts[1], texts[2]);
}

void GridTabModel::RemoveRow(bool fRemoveAll, int16_t RemoveItem)
{
    if (fRemoveAll) {
        for (int16_t k = 0; k <= nItemMax_; ++k)
            RemoveRowNotUsed(k);
    } else {
        if (!Valid(RemoveItem))
            return;
        RemoveRowNotUsed(RemoveItem);
    }
    refreshGrid();
    // Read after the removal, so -1 means that no row is left and a menu grid needs its default
    // row back.
    const int16_t m = LastUsedRow();
    if (type_[2] == Menu) {
        if (m < 0) {
            // Put back but not laid out: shown at the owner's next layout.
            PutBackFirstRow({QStringLiteral("0"), QStringLiteral("24000"), ControlTexts::Texts.OffText}, true);
            SetButtons(true, false, true);
        } else {
            SetButtons(true, true, true);
        }
    } else if (type_[1] == Menu) {
        if (m < 0) {
            PutBackFirstRow({QStringLiteral("1000"), QStringLiteral("1/3"), QStringLiteral("100")}, true);
            SetButtons(true, false, true);
        } else {
            SetButtons(true, true, true);
        }
    } else if (m < 1 && rows_[0].RowEnabled == 0) {
        SetButtons(true, false, true);
        PutBackFirstRow({}, false);
        // The first layout hid row 0 as unused; putting it back makes a second pass necessary to
        // show it.
        refreshGrid();
    } else {
        SetButtons(true, true, true);
    }
}

void GridTabModel::BtnAutoCorr(bool flag)
{
    // Only the colours change; the on or off state itself is not stored in the grid.
    face_.autoFill = flag ? SelectedColor : ButtonFace;
    face_.autoBorder = flag ? SelectedColor : ButtonBorder;
    writer_.writes += 2;
}

void GridTabModel::ButtonClick(int index)
{
    // SetButtons never touches entry 2, so the number of rows does not decide whether AUTO
    // responds.
    if (!editEnable_ || index < 0 || index > 2 || !face_.buttonEnabled[size_t(index)])
        return;
    const auto& event = index == 0 ? SendAddRow : index == 1 ? SendRemoveRow : SendAutoCorr;
    // The grid only reports the click. Rows change when the owner answers with AddRow or
    // RemoveRow.
    if (event)
        event();
}

void GridTabModel::SelectRow(int16_t Item)
{
    // Every row is cleared before the index is checked, so setSelection(-1) removes the selection,
    // even in a read-only grid.
    for (size_t k = 0; k < rows_.size(); ++k) {
        rows_[k].RowSelected = 0;
        for (uint32_t& b : face_.rows[k].border)
            writer_.Set(b, BorderColor);
    }
    if (!editEnable_ || Item < 0 || !Valid(Item))
        return;
    rows_[size_t(Item)].RowSelected = -1;
    for (uint32_t& b : face_.rows[size_t(Item)].border)
        writer_.Set(b, SelectedColor);
    // Raised last, so a handler that reads Rows() or face() already finds the new selection.
    if (SendItemSelect)
        SendItemSelect(Item);
}

void GridTabModel::setRemoveFocus(int16_t Index)
{
    if (!Valid(Index))
        return;
    // Clears this one row and raises no event; a selection on another row stays.
    rows_[size_t(Index)].RowSelected = 0;
    for (uint32_t& b : face_.rows[size_t(Index)].border)
        writer_.Set(b, BorderColor);
}
