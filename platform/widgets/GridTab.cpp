/*
 * Runs a three-column table of text cells, its scroll bar and its button row around one shared
 * state, the model's face. Input comes in through the cells' event filter, the scroll bar's
 * signals and the button row's callback, and each calls a rule of the model. ApplyFace then writes
 * the face back to the child widgets, and events the model raises become the grid's signals. The
 * row frames and the button row read the same face whenever they paint. The constructor builds no
 * rows; they appear with the first ApplyFace that finds some in the face.
 */
#include "platform/widgets/GridTab.h"

#include "platform/controls/ControlTexts.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/PopupMenuBuilder.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCvScroll.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace {

QRect TwipRect(double left, double top, double width, double height)
{
    return Twips::Rect(left, top, width, height);
}

// Focus moves that count as leaving a cell; a message box or a menu taking the focus for a
// moment does not.
bool LeavesCell(const QFocusEvent* focus)
{
    return focus->reason() != Qt::ActiveWindowFocusReason && focus->reason() != Qt::PopupFocusReason;
}

} // namespace

// One row: its frame with the three cell borders drawn on it.
class GridRowFrame : public QWidget {
public:
    GridRowFrame(QWidget* parent, const GridTabModel& model, size_t row) : QWidget(parent), model_(model), row_(row)
    {
        ControlLook::SetBackground(this, 0x141414);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The row is looked up at each paint, so a changed border colour needs only a repaint. The
        // index must still exist in the face, which is why ApplyFace rebuilds the frames when the
        // number of rows changes.
        const auto& f = model_.face().rows[row_];
        for (size_t c = 0; c < 3; ++c) {
            const QRect r = TwipRect(f.borderLeft[c], 0, f.borderWidth[c], GridTabModel::BorderHeight);
            p.fillRect(r, Qt::black);
            p.setPen(Twips::Bgr(f.border[c]));
            // A one-pixel outline is drawn one pixel beyond a rectangle's width and height: a
            // 20-pixel box would get a 21-pixel frame. Taking one off keeps the border on the
            // filled area.
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }

private:
    const GridTabModel& model_;
    size_t row_;
};

// The button row: AUTO, ADD and REMOVE drawn as rounded faces with their captions.
class GridButtonRow : public QWidget {
public:
    GridButtonRow(QWidget* parent, const GridTabModel& model, std::function<void(int)> click)
        : QWidget(parent), model_(model), click_(std::move(click))
    {
        ControlLook::SetBackground(this, 0x202020);
        ControlLook::SetPointer(this, ControlLook::PointerOwn);
    }

    // Faces and captions of the buttons 0 ADD, 1 REMOVE, 2 AUTO (twips in the row).
    static QRect Face(int index)
    {
        // Each pair is left edge and width. AUTO has the last index but stands leftmost: it covers
        // 15 to 1020, ADD 1050 to 2070 and REMOVE 2100 to 3195, with 30 twips between neighbours.
        static constexpr std::array<std::array<int, 2>, 3> faces = {{{1050, 1020}, {2100, 1095}, {15, 1005}}};
        return TwipRect(faces[size_t(index)][0], 0, faces[size_t(index)][1], 285);
    }
    static QRect Caption(int index)
    {
        // The captions share their faces' left edge and width except REMOVE, whose caption sits 30
        // twips to the right of its face.
        static constexpr std::array<std::array<int, 2>, 3> captions = {{{1050, 1020}, {2130, 1095}, {15, 1005}}};
        return TwipRect(captions[size_t(index)][0], 45, captions[size_t(index)][1], 195);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const auto& f = model_.face();
        p.setFont(ControlLook::SansFont(8.25, true));
        for (int i = 0; i < 3; ++i) {
            if (!f.buttonVisible[size_t(i)])
                continue;
            const bool autoButton = i == 2;
            // Only AUTO takes its colours from the face, so the model can recolour it; the other
            // two use fixed ones.
            ControlLook::PaintRoundedBody(p, Face(i), autoButton ? f.autoFill : GridTabRules::ButtonFace,
                                          autoButton ? f.autoBorder : GridTabRules::ButtonBorder);
            // A disabled caption is drawn dimmed; the face keeps its colours.
            p.setPen(f.buttonEnabled[size_t(i)] ? QColor(Qt::black) : QColor(150, 150, 150));
            p.drawText(Caption(i), Qt::AlignCenter | Qt::TextSingleLine, f.buttonCaptions[size_t(i)]);
        }
    }
    void mousePressEvent(QMouseEvent* event) override { pressed_ = Hit(event->position().toPoint()); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const int hit = Hit(event->position().toPoint());
        // A click counts only when press and release hit the same button. The test for hit >= 0 is
        // needed because a press and a release that both miss are also equal, at -1.
        if (hit >= 0 && hit == pressed_)
            click_(hit);
        pressed_ = -1;
    }

private:
    // Gives the index of the visible button under the point, or -1. Only visibility is asked here,
    // so a click on a dimmed button is also passed to the model.
    int Hit(QPoint pos) const
    {
        const auto& f = model_.face();
        for (int i = 0; i < 3; ++i)
            if (f.buttonVisible[size_t(i)] && Face(i).contains(pos))
                return i;
        return -1;
    }

    const GridTabModel& model_;
    std::function<void(int)> click_;
    // The button under the last press, or -1 when none is held.
    int pressed_ = -1;
};

// The model is built from the scroll bar's thumb, so vScroll1_ must stay declared before model_ in
// the class: members are initialised in the order of their declaration.
GridTab::GridTab(QWidget* parent)
    : QWidget(parent), vScroll1_(new UCvScroll(this)), model_(vScroll1_->Thumb())
{
    ControlLook::SetBackground(this, 0x202020);
    frameTitle_ = new QWidget(this);
    ControlLook::SetBackground(frameTitle_, 0x202020);
    for (auto& caption : captions_) {
        caption = new QLabel(frameTitle_);
        caption->setTextFormat(Qt::PlainText);
        caption->setAlignment(Qt::AlignCenter);
        caption->setFont(ControlLook::SansFont(9.75, true));
        QPalette pal = caption->palette();
        pal.setColor(QPalette::Window, Twips::Bgr(0x646464));
        pal.setColor(QPalette::WindowText, palette().color(QPalette::ButtonText));
        caption->setPalette(pal);
        // A label does not paint its Window colour by itself; without this the grey behind the
        // titles would be missing.
        caption->setAutoFillBackground(true);
    }
    frameBase_ = new QWidget(this);
    ControlLook::SetBackground(frameBase_, 0x202020);
    // The rows sit on frameMobile_, a child of frameBase_. The base clips what lies outside it, so
    // scrolling means moving one widget up or down.
    frameMobile_ = new QWidget(frameBase_);
    ControlLook::SetBackground(frameMobile_, 0x202020);
    frameBtn_ = new GridButtonRow(this, model_, [this](int i) { model_.ButtonClick(i); });
    // The scroll bar was created first and would lie beneath its later siblings.
    vScroll1_->raise();

    // The face is shown before the signal goes out, so a listener that looks at the cells finds
    // the new state.
    model_.CurveChanged = [this](int16_t item, const QString& a, const QString& b, const QString& c) {
        ApplyFace();
        emit CurveChanged(item, a, b, c);
    };
    model_.AutoSizeGrid = [this] {
        ApplyFace();
        emit AutoSizeGrid();
    };
    // The three button requests are only passed on. The grid redraws when the owner answers with a
    // call such as AddRow or RemoveRow.
    model_.SendAutoCorr = [this] { emit SendAutoCorr(); };
    model_.SendAddRow = [this] { emit SendAddRow(); };
    model_.SendRemoveRow = [this] { emit SendRemoveRow(); };
    model_.SendItemSelect = [this](int16_t item) {
        ApplyFace();
        emit SendItemSelect(item);
    };
    // The model waits for the answer: the menu's choice is this call's return value.
    model_.PopupMenu = [this](int c, double x, double y) { return ShowMenu(c, x, y); };
    connect(vScroll1_, &UCvScroll::ValueChanged, this, [this](int32_t v) {
        model_.ScrollValueChanged(v);
        ApplyFace();
    });
    connect(vScroll1_, &UCvScroll::ValueScrollChanged, this, [this] {
        model_.ScrollDragged();
        ApplyFace();
    });
    // The default presenter opens a real pop-up menu at the given place; SetMenuPresenter replaces
    // it.
    presenter_ = [this](const PopupMenuItems& items, QPoint pos) { return PopupMenuBuilder::Exec(items, pos, this); };
    resize(Twips::ToPixels(GridTabModel::ControlWidth), Twips::ToPixels(1185));
}

GridTab::~GridTab()
{
    // The model's events must not reach a half-destroyed widget.
    model_.CurveChanged = nullptr;
    model_.AutoSizeGrid = nullptr;
    model_.SendItemSelect = nullptr;
}

// Throws away all rows and makes a frame with three cells for each row of the face. Deleting a
// frame deletes its cells with it, so both lists are cleared together. The new cells have no text,
// place or visibility yet; ApplyFace, the only caller, sets these straight afterwards.
void GridTab::BuildRows()
{
    for (GridRowFrame* r : rows_)
        delete r;
    rows_.clear();
    cells_.clear();
    const size_t count = model_.face().rows.size();
    for (size_t k = 0; k < count; ++k) {
        auto* frame = new GridRowFrame(frameMobile_, model_, k);
        std::array<QLineEdit*, 3> cells{};
        for (size_t c = 0; c < 3; ++c) {
            auto* cell = new QLineEdit(frame);
            cell->setFrame(false);
            cell->setAlignment(Qt::AlignCenter);
            cell->setFont(ControlLook::SansFont(9.75));
            cell->setContextMenuPolicy(Qt::NoContextMenu);
            // The same look in a read-only list, whose rows are disabled.
            QPalette pal = cell->palette();
            for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                pal.setColor(group, QPalette::Base, Qt::black);
                pal.setColor(group, QPalette::Text, Twips::Bgr(0xC0C0C0));
            }
            cell->setPalette(pal);
            cell->setTextMargins(0, 0, 0, 0);
            ControlLook::SetPointer(cell, ControlLook::PointerOwn);
            cell->installEventFilter(this);
            // textEdited fires for the user's typing but not for setText, so ApplyFace can write
            // to a cell without the text coming back to the model as an edit. Row and column are
            // captured by value and stay right because rows are replaced only all at once.
            connect(cell, &QLineEdit::textEdited, this, [this, k, c](const QString& text) {
                model_.CellEdited(int16_t(k), int(c), text);
            });
            cells[c] = cell;
        }
        rows_.push_back(frame);
        cells_.push_back(cells);
    }
}

// Copies the whole face to the widgets, from the grid's own size down to each cell. It may run at
// any time after a model call, and repeating it with an unchanged face leaves the cells' text and
// cursor alone.
void GridTab::ApplyFace()
{
    const auto& f = model_.face();
    // Rebuilding only on a changed count keeps the existing cells, and with them the focus and the
    // cursor, through ordinary updates.
    if (rows_.size() != f.rows.size())
        BuildRows();
    setFixedSize(Twips::ToPixels(f.width), Twips::ToPixels(f.height));
    frameTitle_->setGeometry(TwipRect(0, 0, 3250, GridTabModel::TitleHeight));
    static constexpr std::array<int, 3> captionLeft = {15, 1045, 2100};
    static constexpr std::array<int, 3> captionWidth = {1005, 1020, 1095};
    for (size_t c = 0; c < 3; ++c) {
        captions_[c]->setGeometry(TwipRect(captionLeft[c], 30, captionWidth[c], 225));
        captions_[c]->setText(f.titles[c]);
        ControlLook::SetPlainToolTip(captions_[c], f.tooltips[c]);
    }
    frameBase_->setGeometry(TwipRect(0, GridTabModel::BaseTop, f.baseWidth, f.baseHeight));
    // Row positions are relative to this frame: with a sliding top of -330, a row whose top is 330
    // shows at the upper edge of the window of rows.
    frameMobile_->setGeometry(TwipRect(0, f.slidingTop, f.slidingWidth, f.slidingHeight));
    for (size_t k = 0; k < rows_.size(); ++k) {
        const auto& r = f.rows[k];
        GridRowFrame* frame = rows_[k];
        frame->setGeometry(TwipRect(0, r.top, GridTabModel::RowWidth, 330));
        frame->setVisible(r.visible);
        frame->setEnabled(r.enabled);
        for (size_t c = 0; c < 3; ++c) {
            QLineEdit* cell = cells_[k][c];
            cell->setGeometry(TwipRect(r.textLeft[c], GridTabModel::TextTop[c], r.textWidth[c], GridTabModel::TextHeight));
            // setText moves the cursor to the end and drops the selection, so writing an equal
            // text would disturb someone typing in the middle of a cell.
            if (cell->text() != r.text[c])
                cell->setText(r.text[c]);
            cell->setReadOnly(r.locked[c]);
            // A tab stop is reached by Tab and by mouse, another cell of an enabled row by mouse
            // only, and a cell of a disabled row by neither.
            cell->setFocusPolicy(r.tabStop[c] ? Qt::StrongFocus : r.enabled ? Qt::ClickFocus : Qt::NoFocus);
        }
        // A change of border colour alone moves nothing, so the repaint has to be asked for.
        frame->update();
    }
    // The face has no flag for the bar: a left edge at or beyond the grid's width means hidden.
    // With a width of 3250, a bar at 3250 is not shown.
    const bool scrollShown = f.scrollLeft < f.width;
    vScroll1_->setGeometry(TwipRect(f.scrollLeft, f.scrollTop, GridTabModel::ScrollWidth, f.scrollHeight));
    vScroll1_->setVisible(scrollShown);
    frameBtn_->setGeometry(TwipRect(0, f.buttonsTop, GridTabModel::ButtonsWidth, GridTabModel::ButtonsHeight));
    frameBtn_->update();
}

// Gives null for a row or column outside the built cells, and so for every row before the first
// ones are built.
QLineEdit* GridTab::Cell(int row, int column) const
{
    if (row < 0 || size_t(row) >= cells_.size() || column < 0 || column > 2)
        return nullptr;
    return cells_[size_t(row)][size_t(column)];
}

QRect GridTab::ButtonRect(int index) const
{
    // Face counts from the button row's corner; adding the row's position turns that into the
    // grid's coordinates.
    return GridButtonRow::Face(index).translated(frameBtn_->pos());
}

// Finds a cell's place by comparing pointers. When the object is no cell, row and column keep the
// values they had.
bool GridTab::CellAt(QObject* object, int& row, int& column) const
{
    for (size_t k = 0; k < cells_.size(); ++k)
        for (size_t c = 0; c < 3; ++c)
            if (cells_[k][c] == object) {
                row = int(k);
                column = int(c);
                return true;
            }
    return false;
}

// Lets the model judge a typed character before the text box sees it. Returning true swallows the
// key, false leaves it to the text box.
bool GridTab::FilterKey(QLineEdit* cell, int row, int column, QKeyEvent* key)
{
    const QChar typed = ControlLook::TypedKey(key);
    if (typed.isNull())
        return false;   // arrows, Delete, Tab: the text box's own handling
    // The model gets the cell's present text first, so that KeyPress judges the key against what
    // is on screen.
    model_.CellEdited(int16_t(row), column, cell->text());
    const GridTabRules::KeyResult result = model_.KeyPress(int16_t(row), column, typed);
    // KeyPress may have changed the face, so it is shown before the key itself is dealt with.
    ApplyFace();
    switch (result.action) {
    case GridTabRules::KeyAction::Pass:
        // The text box now inserts the character, and textEdited reports the result to the model.
        return false;
    case GridTabRules::KeyAction::Replace:
        // insert() called from code is not stopped by the read-only flag, so the flag is tested
        // here. The replacement goes in at the cursor, over any selection, and the new text is
        // handed to the model.
        if (!cell->isReadOnly()) {
            cell->insert(QString(result.key));
            model_.CellEdited(int16_t(row), column, cell->text());
        }
        return true;
    case GridTabRules::KeyAction::Discard:
        return true;
    }
    return true;
}

// Watches the cells only; other objects go to the base class. Keys may be swallowed by FilterKey,
// while mouse and focus events are reported to the model and still reach the text box.
bool GridTab::eventFilter(QObject* watched, QEvent* event)
{
    int row = 0, column = 0;
    if (!CellAt(watched, row, column))
        return QWidget::eventFilter(watched, event);
    auto* cell = static_cast<QLineEdit*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
        return FilterKey(cell, row, column, static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
        model_.CellMouseDown(int16_t(row), column);
        ApplyFace();
        break;
    case QEvent::MouseButtonRelease:
        model_.CellMouseUp(int16_t(row), column);
        ApplyFace();
        break;
    case QEvent::FocusOut:
        if (LeavesCell(static_cast<QFocusEvent*>(event))) {
            // The final text goes in before the loss of focus, so that the model's rule for
            // leaving a cell works on what the user last saw.
            model_.CellEdited(int16_t(row), column, cell->text());
            model_.CellLostFocus(int16_t(row), column);
            ApplyFace();
            // Qt has already named the new focus widget when FocusOut arrives. A move from one
            // cell to another stays inside the grid and sends no LostFocus; no focus widget at all
            // counts as having left.
            const QWidget* next = QApplication::focusWidget();
            if (!next || !isAncestorOf(next))
                emit LostFocus();
        }
        break;
    default:
        break;
    }
    return false;
}

// Offers the band widths for column 1 and the smoothing texts for any other column. The place
// comes in twips within the grid and is turned into a global pixel position. The result is an
// index in the order of the items, or -1.
int GridTab::ShowMenu(int column, double x, double y)
{
    PopupMenuItems items;
    if (column == 1) {
        for (const QString& t : ControlTexts::BandWidthTexts)
            items.items.push_back({t + QStringLiteral(" Oct"), true, false, true});
    } else {
        for (const QString& t : ControlTexts::SmoothingTexts)
            items.items.push_back({t, true, false, true});
    }
    const QPoint pos = mapToGlobal(QPoint(Twips::ToPixels(x), Twips::ToPixels(y)));
    // Without a presenter the answer is the same as for a menu closed without a choice.
    return presenter_ ? presenter_(items, pos) : -1;
}

// The public members: each runs its rule, then shows the result.
void GridTab::InitGrid(int16_t nItemMax, const QString& TitleCol1, const QString& TitleCol2, const QString& TitleCol3,
                       int16_t TypeCol1, int16_t TypeCol2, int16_t TypeCol3, int16_t nbtns, double tCol1Max,
                       double tCol1Min, double tCol2Max, double tCol2Min, double tCol3Max, double tCol3Min,
                       int16_t tGridType, const QString& tooltip1, const QString& tooltip2, const QString& tooltip3,
                       bool tEditEnable)
{
    model_.InitGrid(nItemMax, TitleCol1, TitleCol2, TitleCol3, TypeCol1, TypeCol2, TypeCol3, nbtns, tCol1Max, tCol1Min,
                    tCol2Max, tCol2Min, tCol3Max, tCol3Min, tGridType, tooltip1, tooltip2, tooltip3, tEditEnable);
    ApplyFace();
}

void GridTab::setSelection(int16_t Index)
{
    model_.setSelection(Index);
    // An event raised inside the model call may already have shown the face; this call covers
    // changes that raise none. The same holds for the members below that end this way.
    ApplyFace();
}

void GridTab::setRemoveFocus(int16_t Index)
{
    model_.setRemoveFocus(Index);
    ApplyFace();
}

void GridTab::refreshGrid()
{
    model_.refreshGrid();
    ApplyFace();
}

void GridTab::SettaFocus(int16_t Item)
{
    // Focus goes to the row's first cell, and a row that does not exist is passed over. The reason
    // given is one that LeavesCell accepts, so a cell losing the focus to this call is reported to
    // the model as left.
    if (QLineEdit* cell = Cell(Item, 0))
        cell->setFocus(Qt::OtherFocusReason);
}

void GridTab::RefreshRow(int16_t Item, const QString& strCol1, const QString& strCol2, const QString& strCol3)
{
    model_.RefreshRow(Item, strCol1, strCol2, strCol3);
    ApplyFace();
}

void GridTab::AddAllRowUsed(int16_t Item, const QString& strCol1, const QString& strCol2, const QString& strCol3,
                            int16_t RowAdded, int16_t RowEnabled, int16_t RowSelected)
{
    model_.AddAllRowUsed(Item, strCol1, strCol2, strCol3, RowAdded, RowEnabled, RowSelected);
    ApplyFace();
}

void GridTab::AddRow(int16_t Item, const QString& strCol1, const QString& strCol2, const QString& strCol3,
                     int16_t RowAdded, int16_t RowEnabled, int16_t RowSelected)
{
    model_.AddRow(Item, strCol1, strCol2, strCol3, RowAdded, RowEnabled, RowSelected);
    ApplyFace();
}

void GridTab::RemoveRowNotUsed(int16_t RemoveItem)
{
    model_.RemoveRowNotUsed(RemoveItem);
    ApplyFace();
}

void GridTab::RemoveRow(bool fRemoveAll, int16_t RemoveItem)
{
    model_.RemoveRow(fRemoveAll, RemoveItem);
    // If the number of rows in the face has changed, every cell is rebuilt, and pointers taken
    // from Cell before the call must not be used again. A row the face merely hides keeps its
    // widgets.
    ApplyFace();
}

void GridTab::BtnAutoCorr(bool flag)
{
    model_.BtnAutoCorr(flag);
    ApplyFace();
}

void GridTab::BWCorrMenuItemSelected(int16_t Index)
{
    model_.BWCorrMenuItemSelected(Index);
    ApplyFace();
}

void GridTab::SmothingOctMenuItemSelected(int16_t Index)
{
    model_.SmothingOctMenuItemSelected(Index);
    ApplyFace();
}

void GridTab::ChangeVScroll(int16_t IncDecr)
{
    model_.ChangeVScroll(IncDecr);
    // The rows slide only when ApplyFace moves frameMobile_ to the face's sliding top.
    ApplyFace();
}
