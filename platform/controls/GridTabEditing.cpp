// Cell editing of the editable grid: row selection by mouse, the band-width and smoothing
// menus, the key filter of typed cells, the limits at Enter and on leaving a cell, and the
// commit of an edited row. The grid checks form and range only; the owner converts the texts.
#include "platform/controls/GridTabModel.h"

#include "platform/Dialogs.h"
#include "platform/NumberText.h"
#include "platform/controls/ControlTexts.h"

using namespace GridTabRules;

namespace {

constexpr QChar Backspace(8);
constexpr QChar Enter(13);

} // namespace

bool GridTabModel::MinusAllowed(int c) const
{
    // Gains (column 2) may be negative, and the slopes of the target segment grid.
    return c == 1 || (c == 2 && segmentGrid_ == SegmentGridType);
}

bool GridTabModel::GuardApplies(int c) const
{
    // Grids with a menu column commit a left cell only once the whole row is filled.
    return c == 1 ? type_[1] == Menu : type_[2] == Menu;
}

void GridTabModel::CellEdited(int16_t row, int c, const QString& text)
{
    if (Valid(row) && c >= 0 && c < 3)
        face_.rows[size_t(row)].text[size_t(c)] = text;
}

GridTabRules::KeyResult GridTabModel::KeyPress(int16_t row, int c, QChar key)
{
    if (!Valid(row) || c < 0 || c > 2 || type_[size_t(c)] != Typed)
        return {KeyAction::Pass, key};
    if (key.isDigit() && key.unicode() < 128)
        return {KeyAction::Pass, key};
    if (key == Backspace)
        return {KeyAction::Pass, key};
    if (key == QLatin1Char('-') && MinusAllowed(c))
        return {KeyAction::Pass, key};
    if (key == QLatin1Char('.') || key == QLatin1Char(','))
        return {KeyAction::Replace, NumberText::Separator()};
    if (key == Enter) {
        EnterPressed(row, c);
        return {KeyAction::Discard, key};
    }
    Refuse(row, c);
    return {KeyAction::Discard, key};
}

// A refused entry: the message, then the cell shows its stored text again, dropping what was
// typed since the last commit.
void GridTabModel::Refuse(int16_t row, int c)
{
    Dialogs::MsgBox(ControlTexts::Texts.WrongValue, Dialogs::OkOnly, QString());
    writer_.Set(face_.rows[size_t(row)].text[size_t(c)], rows_[size_t(row)].strCol[size_t(c)]);
}

void GridTabModel::Clamp(int16_t row, int c)
{
    QString& text = face_.rows[size_t(row)].text[size_t(c)];
    if (NumberText::Parse(text) > Max(c))
        writer_.Set(text, NumberText::Format(Max(c)));
    if (NumberText::Parse(text) < Min(c))
        writer_.Set(text, NumberText::Format(Min(c)));
}

void GridTabModel::EnterPressed(int16_t row, int c)
{
    const QString& text = face_.rows[size_t(row)].text[size_t(c)];
    if (!NumberText::IsNumber(text)) {
        Refuse(row, c);
        return;
    }
    Clamp(row, c);
    if (text != rows_[size_t(row)].strCol[size_t(c)])
        CommitRow(row);
}

void GridTabModel::CellLostFocus(int16_t row, int c)
{
    if (!editEnable_ || !Valid(row) || c < 0 || c > 2)
        return;
    RowFace& f = face_.rows[size_t(row)];
    QString& text = f.text[size_t(c)];
    if (type_[size_t(c)] == Typed) {
        if (!NumberText::IsNumber(text)) {
            writer_.Set(text, rows_[size_t(row)].strCol[size_t(c)]);
            return;
        }
        Clamp(row, c);
    }
    if (text == rows_[size_t(row)].strCol[size_t(c)])
        return;
    if (GuardApplies(c) && (f.text[0].isEmpty() || f.text[1].isEmpty() || f.text[2].isEmpty()))
        return;
    CommitRow(row);
}

// The whole row is checked before anything changes, so a commit either stores all three
// cells (with a start above its stop lowered to the stop) or leaves the row as it stood.
bool GridTabModel::CommitRow(int16_t row)
{
    if (!editEnable_)
        return false;
    RowFace& f = face_.rows[size_t(row)];
    for (size_t c = 0; c < 3; ++c) {
        const QString& t = f.text[c];
        if (t.isEmpty() || (type_[c] == Typed && !NumberText::IsNumber(t)))
            return false;
    }
    // Smoothing and target segments: the start never lies above the stop.
    if ((type_[2] == Menu || segmentGrid_ == SegmentGridType) && type_[0] == Typed && type_[1] == Typed
        && NumberText::Parse(f.text[1]) < NumberText::Parse(f.text[0]))
        writer_.Set(f.text[0], f.text[1]);

    GridRow& r = rows_[size_t(row)];
    r.strCol = f.text;
    r.RowEnabled = -1;
    r.RowAdded = -1;
    r.RowSelected = -1;
    if (CurveChanged)
        CurveChanged(row, f.text[0], f.text[1], f.text[2]);
    ButtonsByRule(false);
    return true;
}

void GridTabModel::CellMouseDown(int16_t row, int c)
{
    if (!editEnable_ || !Valid(row))
        return;
    SelectRow(row);
    if (c > 0 && type_[size_t(c)] == Menu)
        OpenMenu(row, c);
}

void GridTabModel::CellMouseUp(int16_t row, int c)
{
    if (editEnable_ && Valid(row) && c == 0)
        SelectRow(row);
}

void GridTabModel::MenuPoint(int16_t row, int c, double& x, double& y) const
{
    // The rows frame's scrolled top is left out of the sum on purpose: in a scrolled grid the
    // menu opens lower than the cell by the distance scrolled.
    const RowFace& f = face_.rows[size_t(row)];
    x = f.textLeft[size_t(c)];
    y = TextTop[size_t(c)] + TextHeight + f.top + BaseTop;
}

void GridTabModel::OpenMenu(int16_t row, int c)
{
    GridTabRules::MenuGridType = gridType_;
    menuRow_ = row;
    if (!PopupMenu)
        return;
    double x = 0, y = 0;
    MenuPoint(row, c, x, y);
    const int chosen = PopupMenu(c, x, y);
    if (chosen < 0)
        return;
    if (c == 1)
        BWCorrMenuItemSelected(int16_t(chosen));
    else
        SmothingOctMenuItemSelected(int16_t(chosen));
}

// A menu's choice for the cell of the row that opened it: the text goes in, and an edit
// commits the row.
void GridTabModel::MenuChoice(int c, const QString& text)
{
    if (!Valid(menuRow_))
        return;
    QString& cell = face_.rows[size_t(menuRow_)].text[size_t(c)];
    writer_.Set(cell, text);
    if (cell != rows_[size_t(menuRow_)].strCol[size_t(c)])
        CommitRow(menuRow_);
}

void GridTabModel::BWCorrMenuItemSelected(int16_t Index)
{
    if (Index >= 0 && size_t(Index) < ControlTexts::BandWidthTexts.size())
        MenuChoice(1, ControlTexts::BandWidthTexts[size_t(Index)]);
}

void GridTabModel::SmothingOctMenuItemSelected(int16_t Index)
{
    if (Index >= 0 && size_t(Index) < ControlTexts::SmoothingTexts.size())
        MenuChoice(2, ControlTexts::SmoothingTexts[size_t(Index)]);
}
