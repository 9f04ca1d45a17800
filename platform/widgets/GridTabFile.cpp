/*
 * Shows the rows that GridTabFileModel computes as Qt widgets and hands mouse and scroll input
 * back to it. Input and the public methods change the model first; ApplyFace then copies the
 * model's face() onto the widgets, so no row state is decided here. SyncRows keeps rows_ in step
 * with the model's row count, and row k of the model is shown by rows_[k]. The model reports back
 * through callbacks set in the constructor, which pass its news on as this widget's signals.
 */
#include "platform/widgets/GridTabFile.h"

#include "platform/widgets/ClickArea.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/ControlPictures.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCvScroll.h"

#include <QLabel>
#include <QPainter>

namespace {

// A row's frame with its border rectangle drawn on it.
class FileRowFrame : public QWidget {
public:
    explicit FileRowFrame(QWidget* parent) : QWidget(parent) { ControlLook::SetBackground(this, 0x141414); }
    uint32_t border = 0x848182;
    // ApplyFace sets this and border as plain fields, so a change shows only after update() on the
    // frame.
    int borderWidth = 0;   // pixels

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRect r(0, 0, borderWidth, height());
        p.fillRect(r, Qt::black);
        p.setPen(Twips::Bgr(border));
        // A one-pixel pen draws a QRect's outline one pixel past its width and height, hence the
        // shrinking: with borderWidth 200 and height 21 the line runs along columns 0 and 199 and
        // rows 0 and 20.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
};

} // namespace

// Holds pointers only. The frame is the parent of the other four widgets and frameMobile_ is the
// parent of the frame, so deleting a RowWidgets frees no widget.
struct GridTabFile::RowWidgets {
    FileRowFrame* frame;
    QLabel* check;
    QLabel* name;
    ClickArea* checkArea;
    ClickArea* nameArea;
};

// vScroll1_ is declared before model_ and so is already built when the model is given its Thumb();
// the order of those two members must stay.
GridTabFile::GridTabFile(QWidget* parent) : QWidget(parent), vScroll1_(new UCvScroll(this)), model_(vScroll1_->Thumb())
{
    ControlLook::SetBackground(this, 0x202020);
    frameBase_ = new QWidget(this);
    ControlLook::SetBackground(frameBase_, 0x202020);
    frameMobile_ = new QWidget(frameBase_);
    ControlLook::SetBackground(frameMobile_, 0x202020);
    // frameBase_ was created after the scroll bar and would otherwise be stacked over it.
    vScroll1_->raise();

    // The widgets are brought up to date before the signal goes out, so a slot that reads this
    // widget's size gets the new one.
    model_.AutoSizeGrid = [this] {
        ApplyFace();
        emit AutoSizeGrid();
    };
    model_.SendItemSelect = [this](int item) {
        ApplyFace();
        emit SendItemSelect(item);
    };
    model_.SendCheckFile = [this](int item, bool fval) {
        ApplyFace();
        emit SendCheckFile(item, fval);
    };
    model_.SendStoreFile = [this](int item) { emit SendStoreFile(item); };
    model_.RowsChanged = [this] { SyncRows(); };
    connect(vScroll1_, &UCvScroll::ValueChanged, this, [this](int32_t v) {
        model_.ScrollValueChanged(v);
        ApplyFace();
    });
    connect(vScroll1_, &UCvScroll::ValueScrollChanged, this, [this] {
        model_.ScrollDragged();
        ApplyFace();
    });
    resize(Twips::ToPixels(3255), Twips::ToPixels(61));
}

GridTabFile::~GridTabFile()
{
    model_.AutoSizeGrid = nullptr;
    model_.SendItemSelect = nullptr;
    model_.SendCheckFile = nullptr;
    // Cut off before the rows are freed, so that the model can no longer reach SyncRows.
    model_.RowsChanged = nullptr;
    for (RowWidgets* r : rows_)
        delete r;
}

// Row controls follow the model's table: made as it grows, destroyed as it empties (row 0's
// always stay).
void GridTabFile::SyncRows()
{
    const size_t count = model_.face().rows.size();
    // Rows leave from the end, so each remaining row keeps the index its click handlers captured.
    // From five rows, a count of 2 removes rows 4, 3 and 2; a count of 0 leaves row 0.
    while (rows_.size() > std::max<size_t>(count, 1)) {
        RowWidgets* r = rows_.back();
        // Later: the row may be the one whose click is being handled.
        r->frame->hide();
        r->frame->deleteLater();
        // Only the struct goes now; its widgets live on, hidden, until the deferred deletion runs.
        delete r;
        rows_.pop_back();
    }
    while (rows_.size() < count) {
        const int k = int(rows_.size());
        auto* r = new RowWidgets;
        r->frame = new FileRowFrame(frameMobile_);
        r->check = new QLabel(r->frame);
        r->check->setScaledContents(true);
        r->check->setGeometry(Twips::Rect(90, 60, 195, 195));
        r->name = new QLabel(r->frame);
        r->name->setTextFormat(Qt::PlainText);
        r->name->setFont(ControlLook::SansFont(8.25));
        QPalette pal = r->name->palette();
        pal.setColor(QPalette::WindowText, Twips::Bgr(0xC0C0C0));
        r->name->setPalette(pal);
        // Created after the picture and laid over it, so this area, not the label, receives the
        // mouse.
        r->checkArea = new ClickArea(r->frame);
        r->checkArea->setGeometry(r->check->geometry());
        ControlLook::SetPointer(r->checkArea, ControlLook::PointerOwn);
        r->nameArea = new ClickArea(r->frame);
        // k is captured by value. The closing ApplyFace shows changes for which the model raised
        // no callback.
        connect(r->nameArea, &ClickArea::clicked, this, [this, k] { model_.NameClick(k); ApplyFace(); });
        connect(r->nameArea, &ClickArea::doubleClicked, this, [this, k] { model_.NameDoubleClick(k); ApplyFace(); });
        connect(r->checkArea, &ClickArea::clicked, this, [this, k] { model_.CheckClick(k); ApplyFace(); });
        r->frame->show();
        rows_.push_back(r);
    }
}

void GridTabFile::ApplyFace()
{
    const auto& f = model_.face();
    // Compared with at least 1 because SyncRows keeps row 0 when the model's table is empty.
    if (rows_.size() != std::max<size_t>(f.rows.size(), 1))
        SyncRows();
    setFixedSize(Twips::ToPixels(f.width), Twips::ToPixels(f.height));
    // Child widgets are clipped to their parent, so frameBase_ acts as the window and frameMobile_
    // slides behind it: scrolling moves one widget, not every row.
    frameBase_->setGeometry(Twips::Rect(0, 0, f.baseWidth, f.baseHeight));
    frameMobile_->setGeometry(Twips::Rect(0, f.slidingTop, f.slidingWidth, f.slidingHeight));
    for (size_t k = 0; k < rows_.size() && k < f.rows.size(); ++k) {
        const auto& rf = f.rows[k];
        RowWidgets* r = rows_[k];
        r->frame->setGeometry(Twips::Rect(0, rf.top, 3225, 315));
        r->frame->setVisible(rf.visible);
        r->frame->border = rf.border;
        r->frame->borderWidth = Twips::ToPixels(rf.borderWidth);
        r->check->setPixmap(ControlPictures::CheckBox(rf.checked));
        r->name->setGeometry(Twips::Rect(GridTabFileModel::LabelLeft, 60, rf.labelWidth, 225));
        // a name longer than its row runs on to the label's edge, which cuts it; the tool tip
        // reads it whole
        if (r->name->text() != rf.name)
            r->name->setText(rf.name);
        r->nameArea->setGeometry(r->name->geometry());
        // A name 210 pixels long on a label of 180 gets a two-line tip, the name and then the
        // row's own tip; one of 150 pixels gets the row's tip alone.
        const bool cut = r->name->fontMetrics().horizontalAdvance(rf.name) > r->name->width();
        ControlLook::SetPlainToolTip(r->nameArea, cut ? rf.name + QLatin1Char('\n') + rf.tooltip : rf.tooltip);
        r->frame->update();
    }
    vScroll1_->setGeometry(Twips::Rect(f.scrollLeft, f.scrollTop, GridTabFileModel::ScrollWidth, f.scrollHeight));
    // A bar placed at or past the list's right edge counts as not needed and is hidden.
    vScroll1_->setVisible(f.scrollLeft < f.width);
}

ClickArea* GridTabFile::NameArea(int row) const
{
    // A negative row is rejected before the cast, which would turn it into a huge index. Row 0
    // still answers after the list has been emptied, and the pointer is good only while its row
    // exists.
    return row >= 0 && size_t(row) < rows_.size() ? rows_[size_t(row)]->nameArea : nullptr;
}

QLabel* GridTabFile::NameLabel(int row) const
{
    return row >= 0 && size_t(row) < rows_.size() ? rows_[size_t(row)]->name : nullptr;
}

ClickArea* GridTabFile::CheckArea(int row) const
{
    return row >= 0 && size_t(row) < rows_.size() ? rows_[size_t(row)]->checkArea : nullptr;
}

// Like the methods below, changes the model and then applies its face; without the second step the
// widgets would keep showing the old state.
void GridTabFile::InitGrid(int16_t nItemMax, bool tEditEnable)
{
    model_.InitGrid(nItemMax, tEditEnable);
    ApplyFace();
}

void GridTabFile::setSelection(int16_t Index)
{
    model_.setSelection(Index);
    ApplyFace();
}

void GridTabFile::setRemoveFocus()
{
    model_.setRemoveFocus();
    ApplyFace();
}

void GridTabFile::SettaItemFocus(int16_t Item)
{
    model_.SettaItemFocus(Item);
    ApplyFace();
}

void GridTabFile::refreshGrid()
{
    model_.refreshGrid();
    ApplyFace();
}

void GridTabFile::RefreshName(int16_t Item, const QString& strName)
{
    model_.RefreshName(Item, strName);
    ApplyFace();
}

void GridTabFile::AddAllRowUsed(int Item, const QString& strName, int16_t fCheck, int16_t RowEnabled, int16_t RowSelected)
{
    model_.AddAllRowUsed(Item, strName, fCheck, RowEnabled, RowSelected);
    ApplyFace();
}

void GridTabFile::FinishAdd()
{
    model_.FinishAdd();
    ApplyFace();
}

void GridTabFile::RemoveAllRow()
{
    model_.RemoveAllRow();
    ApplyFace();
}

void GridTabFile::ChangeVScroll(int16_t IncDecr)
{
    model_.ChangeVScroll(IncDecr);
    ApplyFace();
}
