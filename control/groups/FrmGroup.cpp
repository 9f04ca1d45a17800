/*
 * Paints a channel group's window, turns mouse input into GroupWindowModel calls and manages such
 * windows by group number in the client area. FrmGroup keeps no group data of its own: painting
 * and hit tests read the model's current state through Model(), and the host's Changed, RowChanged
 * and MeterChanged ask for a repaint. PartRect and RowRect supply the geometry for both drawing
 * and clicking, so a part is clicked where it is drawn. The widgets work in pixels, while window
 * positions go to the model in twips, top before left.
 */
#include "control/groups/FrmGroup.h"

#include "control/groups/FrmAddGroup.h"
#include "control/groups/FrmRemoveGroup.h"
#include "control/app/OptionLists.h"
#include "control/groups/ModGroup.h"
#include "control/device/FrmDevice.h"
#include "control/device/ModVar.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/ControlPictures.h"
#include "platform/widgets/FitText.h"
#include "platform/widgets/Pictures.h"
#include "platform/widgets/Twips.h"

#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace {

namespace M = GroupWindowModel;
using Twips::ToPixels;

constexpr int TitleHeight = 29;               // 435 twips
constexpr int HeaderTop = 29;
constexpr int HeaderHeight = 20;
constexpr int ListTop = M::ListTop / 15;      // 49
constexpr int RowHeight = M::RowHeight / 15;  // 20
constexpr int ButtonSize = 20;
constexpr int ButtonGap = 3;                  // 40 twips
constexpr int EditWidth = 50;
// The bar fills the difference between the model's two window widths, so the cells keep their
// places whether it is shown or not.
constexpr int ScrollWidth = (M::WideWidth - M::NarrowWidth) / 15;

// Member row cells: left and width in twips.
struct Cell {
    int left, width;
};
// Lefts count from the window's edge, so a header caption and the cells below it line up by
// sharing one constant. At 15 twips a pixel, InterfaceCell starts at pixel 4 and is 37 wide.
constexpr Cell InterfaceCell{60, 555}, AddressCell{660, 1215}, ModelCell{1980, 1455}, LabelCell{3600, 795},
    MeterCell{4440, 765}, MuteCell{5250, 555}, SyncCell{5850, 555};

const QColor Background(20, 20, 20);
const QColor HeaderFill(44, 44, 44);
const QColor Grid(72, 72, 72);
const QColor Text(192, 192, 192);

// Only top and height come from the row. The row's own left of 2 pixels is not added, as the
// cell's left already counts from the window.
QRect CellRect(const QRect& row, Cell c) { return QRect(ToPixels(c.left), row.top(), ToPixels(c.width), row.height()); }

} // namespace

// The size comes from the model in Rebuild, which also decides whether the scroll bar is seen;
// until then the bar stays hidden.
FrmGroup::FrmGroup(int16_t group, int32_t handle, QWidget* parent)
    : QWidget(parent), group_(group), handle_(handle), scroll_(new QScrollBar(Qt::Vertical, this))
{
    setObjectName(QStringLiteral("FrmGroup"));
    // Tells Qt not to clear the background first, so paintEvent has to fill the whole rectangle or
    // old pixels would remain.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is held, and the hand cursor would not
    // follow a free pointer.
    setMouseTracking(true);
    scroll_->hide();
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
        // A value the model already holds is not sent back to it, so only a real change of
        // position is reported.
        if (value != Model().scrollValue)
            GroupWindowModel::Scrolled(group_, value);
    });
}

// Brings size, scroll bar and picture in line with the model. The size is set first because the
// bar's geometry is worked out from width() and height().
void FrmGroup::Rebuild()
{
    const M::Window& w = Model();
    const QSize size(ToPixels(w.width), ToPixels(w.height));
    if (this->size() != size) {
        setFixedSize(size);
        // The surrounding frame gets exactly the same size, as the window has no border or caption
        // outside its own area.
        if (parentWidget())
            parentWidget()->setFixedSize(size);
    }
    const bool scrollShown = w.collapsed == 0 && w.scrollShown;
    scroll_->setVisible(scrollShown);
    if (scrollShown) {
        // Setting range and value would emit valueChanged and report the model's own state back to
        // it as a scroll.
        const QSignalBlocker block(scroll_);
        // The range must come before the value, since setValue clamps to the current range: with
        // an old maximum of 0, a new value of 3 would end up as 0.
        scroll_->setRange(0, w.scrollMax);
        scroll_->setPageStep(M::VisibleRows);
        scroll_->setValue(w.scrollValue);
        scroll_->setGeometry(width() - ScrollWidth - 2, ListTop, ScrollWidth, height() - ListTop - ToPixels(120));
    }
    update();
}

// A row is either wholly inside the list or gets an empty rectangle, never a partial one. With a
// scroll value of 2, row 5 starts at 49 + 3 * 20 = 109; row 1 would start at 29, above the list,
// and is refused. Callers must check for the empty result, which also stands for a collapsed
// window or a slot that is not shown.
QRect FrmGroup::RowRect(int slot) const
{
    const M::Window& w = Model();
    const M::Row& row = w.rows[size_t(slot)];
    if (w.collapsed == 1 || !row.shown)
        return {};
    const int top = ListTop + (row.row - w.scrollValue) * RowHeight;
    const int listBottom = ListTop + std::min(w.listed, M::VisibleRows) * RowHeight;
    if (top < ListTop || top + RowHeight > listBottom)
        return {};
    // Keeps rows clear of the scroll bar and of the 2 pixel margin at the right edge.
    const int right = width() - (w.scrollShown ? ScrollWidth + 2 : 0) - 2;
    return QRect(2, top, right - 2, RowHeight);
}

void FrmGroup::UpdateRow(int slot)
{
    const QRect r = RowRect(slot);
    if (!r.isEmpty())
        update(r);
}

// Marks only the meter cell as dirty. PaintRow still runs for the whole row, but the clip set in
// paintEvent lets just the meter's pixels through.
void FrmGroup::UpdateMeter(int slot)
{
    const QRect r = RowRect(slot);
    if (!r.isEmpty())
        update(CellRect(r, MeterCell));
}

// Gives the place of a part in window coordinates. MemberMute, Sync and Row need a slot; for a
// slot without a visible row they give an empty rectangle, which contains no point.
QRect FrmGroup::PartRect(Part part, int slot) const
{
    const int y = (TitleHeight - ButtonSize) / 2;
    int right = width() - ButtonGap - 2;
    // Lays the buttons out from right to left, so the order of the calls below is their order on
    // screen. In a window W pixels wide, Close starts at W - 25, Collapse at W - 48 and Edit,
    // after four steps of 23, at W - 147.
    auto next = [&right, y](int w) {
        const QRect r(right - w, y, w, ButtonSize);
        right -= w + ButtonGap;
        return r;
    };
    const QRect close = next(ButtonSize);
    const QRect collapse = next(ButtonSize);
    const QRect mute = next(ButtonSize);
    const QRect settings = next(ButtonSize);
    const QRect edit = next(EditWidth);
    const QRect row = slot >= 0 ? RowRect(slot) : QRect();
    switch (part) {
    case Part::Title: return QRect(0, 0, width(), TitleHeight);
    case Part::Close: return close;
    case Part::Collapse: return collapse;
    case Part::GroupMute: return mute;
    case Part::Settings: return settings;
    case Part::Edit: return edit;
    case Part::MeterHeader: return QRect(ToPixels(MeterCell.left), HeaderTop, ToPixels(MeterCell.width), HeaderHeight);
    case Part::MemberMute: return row.isEmpty() ? QRect() : CellRect(row, MuteCell);
    case Part::Sync: return row.isEmpty() ? QRect() : CellRect(row, SyncCell);
    case Part::Row: return row;
    case Part::None: break;
    }
    return {};
}

// Turns a point into the slot of the member drawn there, or -1. Rows are in display order and
// slots are not bound to it, so the row number is found first and then the slot that holds it: y =
// 115 with a scroll value of 2 is 66 / 20 + 2 = row 5.
int FrmGroup::SlotAt(QPoint pos) const
{
    const M::Window& w = Model();
    if (w.collapsed == 1 || pos.y() < ListTop)
        return -1;
    const int row = (pos.y() - ListTop) / RowHeight + w.scrollValue;
    // The row number alone is not enough: RowRect also rules out points on the scroll bar, in the
    // side margins or below the last visible row.
    for (int s = 0; s < GroupRecord::ChannelSlots; ++s)
        if (w.rows[size_t(s)].shown && w.rows[size_t(s)].row == row)
            return RowRect(s).contains(pos) ? s : -1;
    return -1;
}

// Sets slot to -1 unless the point lies on a member row, so callers can use slot >= 0 as the test
// for a row.
FrmGroup::Part FrmGroup::PartAt(QPoint pos, int& slot) const
{
    slot = -1;
    // The buttons lie inside the title's rectangle, so they have to be tried before Title or it
    // would take their clicks.
    for (Part part : {Part::Close, Part::Collapse, Part::GroupMute, Part::Settings, Part::Edit})
        if (PartRect(part).contains(pos))
            return part;
    if (PartRect(Part::Title).contains(pos))
        return Part::Title;
    // A collapsed window still has the header's coordinates, so the state is tested as well as the
    // place.
    if (Model().collapsed == 0 && PartRect(Part::MeterHeader).contains(pos))
        return Part::MeterHeader;
    slot = SlotAt(pos);
    if (slot < 0)
        return Part::None;
    const M::Row& row = Model().rows[size_t(slot)];
    // A held member's row is covered whole: its mute and sync take no clicks.
    if (!row.hatched && PartRect(Part::MemberMute, slot).contains(pos))
        return Part::MemberMute;
    if (!row.hatched && PartRect(Part::Sync, slot).contains(pos))
        return Part::Sync;
    return Part::Row;
}

// ---- Painting ----------------------------------------------------------------------------------

void FrmGroup::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // Limits drawing to the changed region, which lets the code below paint whole parts after a
    // small update.
    p.setClipRegion(event->region());
    p.fillRect(rect(), Background);
    PaintTitle(p);
    const M::Window& w = Model();
    if (w.collapsed == 1)
        return;
    PaintHeaders(p);
    p.save();
    // Intersecting keeps the update region in force; replacing the clip would let rows draw
    // outside it.
    p.setClipRect(QRect(0, ListTop, width(), std::min(w.listed, M::VisibleRows) * RowHeight + 1), Qt::IntersectClip);
    const QRect dirty = event->rect();
    for (int s = 0; s < GroupRecord::ChannelSlots; ++s) {
        const QRect r = RowRect(s);
        // This rectangle bounds the whole region, so rows lying between two changed ones are drawn
        // too, though the clip hides their output.
        if (!r.isEmpty() && r.intersects(dirty))
            PaintRow(p, s);
    }
    // Lifts the list clip, which would otherwise cut off the border drawn next.
    p.restore();
    p.setPen(QColor(128, 128, 128));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void FrmGroup::PaintTitle(QPainter& p)
{
    const QRect title = PartRect(Part::Title);
    p.drawPixmap(title.topLeft(), Pictures::TitleBar(title.size()));
    p.setFont(ControlLook::SansFont(8.25, true));
    p.setPen(Qt::white);
    const QRect edit = PartRect(Part::Edit);
    // Ends 6 pixels left of the EDIT button: 8 + (left - 14) = left - 6.
    const QRect text(8, 0, edit.left() - 14, TitleHeight);
    // a long name runs on to the title's edge, left of the EDIT button, which cuts it
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, Model().title);

    ControlLook::PaintRoundedBody(p, edit, 0x646464, 0x836352);
    p.setFont(ControlLook::SansFont(8, true));
    p.setPen(Text);
    p.drawText(edit, Qt::AlignCenter, QStringLiteral("EDIT"));
    p.drawPixmap(PartRect(Part::Settings), Pictures::ToolIcon(Pictures::Icon::EditDevice, QSize(ButtonSize, ButtonSize)));
    p.drawPixmap(PartRect(Part::GroupMute), Pictures::MuteState(Model().mutePicture, QSize(ButtonSize, ButtonSize)));
    const QRect collapse = PartRect(Part::Collapse);
    const QPixmap toggle = ControlPictures::EditToggle(Model().collapsed == 1);
    p.drawPixmap(collapse.center() - QPoint(toggle.width() / 2, toggle.height() / 2), toggle);
    p.drawPixmap(PartRect(Part::Close), Pictures::ToolIcon(Pictures::Icon::RemoveDevice, QSize(ButtonSize, ButtonSize)));
}

void FrmGroup::PaintHeaders(QPainter& p)
{
    const QRect header(2, HeaderTop, width() - 4, HeaderHeight);
    p.fillRect(header, HeaderFill);
    p.setFont(ControlLook::SansFont(8, true));
    p.setPen(Text);
    auto caption = [&](Cell c, const QString& text) {
        p.drawText(QRect(ToPixels(c.left), HeaderTop, ToPixels(c.width), HeaderHeight), Qt::AlignCenter, text);
    };
    // One caption spans the interface, address and model cells: 1980 + 1455 - 60 = 3375 twips, or
    // 225 pixels.
    p.drawText(QRect(ToPixels(InterfaceCell.left), HeaderTop, ToPixels(ModelCell.left + ModelCell.width - InterfaceCell.left),
                     HeaderHeight),
               Qt::AlignCenter, QStringLiteral("Device"));
    caption(LabelCell, QStringLiteral("Channel"));
    caption(MeterCell, QStringLiteral("Meter"));
    caption(MuteCell, QStringLiteral("Mute"));
    caption(SyncCell, QStringLiteral("Sync"));
}

// Draws one member from back to front: fill, grid, hatching, then texts, lamps, mute picture and
// sync caption, so the contents stay readable over the hatching of a held member.
void FrmGroup::PaintRow(QPainter& p, int slot)
{
    const M::Row& row = Model().rows[size_t(slot)];
    const QRect r = RowRect(slot);
    p.fillRect(r, Background);
    p.setPen(Grid);
    for (Cell c : {InterfaceCell, AddressCell, ModelCell, LabelCell, MeterCell, MuteCell, SyncCell})
        p.drawRect(CellRect(r, c).adjusted(0, 0, -1, -1));
    if (row.hatched) {
        QBrush hatch(QColor(110, 110, 110), Qt::FDiagPattern);
        for (Cell c : {InterfaceCell, AddressCell, ModelCell, LabelCell, MeterCell, MuteCell, SyncCell})
            p.fillRect(CellRect(r, c).adjusted(1, 1, -1, -1), hatch);
    }

    p.setPen(Text);
    const QFont base = ControlLook::SansFont(8);
    auto text = [&](int index, Cell c, const QString& s) {
        const QRect cell = CellRect(r, c).adjusted(2, 0, -2, 0);
        // Cached by slot and text index, so each text() call below needs its own index under
        // TextCells.
        const FittedText& fitted = Fitted(slot, index, s, base, cell.width());
        p.setFont(fitted.font);
        p.drawText(cell, Qt::AlignVCenter | Qt::AlignLeft, s);
    };
    text(0, InterfaceCell, row.interfaceName);
    text(1, AddressCell, row.address);
    text(2, ModelCell, row.model);
    text(3, LabelCell, row.label);

    const QRect meter = CellRect(r, MeterCell);
    // The meter cell is 51 pixels wide, so 15 lamps get 47 / 15, about 3.1 pixels each. The
    // fraction is kept in QRectF so that rounding does not add up along the row.
    const double pitch = (meter.width() - 4) / double(M::Lamps);
    for (int j = 0; j < M::Lamps; ++j) {
        // Lamps from LevelLamps on move one pixel right to stand apart. The last one still ends 2
        // pixels before the cell's edge, because each lamp is one pixel narrower than the pitch.
        const QRectF lamp(meter.left() + 2 + j * pitch + (j >= M::LevelLamps ? 1 : 0), meter.top() + 5, pitch - 1, meter.height() - 10);
        p.fillRect(lamp, Twips::Bgr(row.lamps[size_t(j)]));
    }

    const QRect mute = CellRect(r, MuteCell);
    const QPixmap picture = Pictures::MuteState(row.mutePicture, QSize(16, 16));
    // Centres 16 pixels in a row of 20: center() is 9 below the top, and 9 - 7 leaves 2 pixels
    // above and below.
    p.drawPixmap(mute.center() - QPoint(7, 7), picture);

    p.setFont(ControlLook::SansFont(8, true));
    p.setPen(Twips::Bgr(row.syncColour));
    p.drawText(CellRect(r, SyncCell), Qt::AlignCenter, row.sync);
}

// A text a little too long for its cell (a whole IP address) is set smaller rather than cut;
// only what would still not fit is elided.
const FrmGroup::FittedText& FrmGroup::Fitted(int slot, int cell, const QString& text, const QFont& base, int width)
{
    // Sized once on first use and not resized afterwards, so the references handed out stay valid.
    if (fitted_.empty())
        fitted_.resize(GroupRecord::ChannelSlots);
    FittedText& f = fitted_[size_t(slot)][size_t(cell)];
    // A new entry has width -1, which no cell has, so the first request always computes a font,
    // even for an empty text.
    if (f.width == width && f.text == text && f.base == base)
        return f;
    f.text = text;
    f.width = width;
    f.base = base;
    f.font = FitText::FontFor(base, text, width);
    return f;
}

// ---- Mouse -------------------------------------------------------------------------------------

void FrmGroup::mousePressEvent(QMouseEvent* event)
{
    int slot = -1;
    // The slot is kept apart from the part because a press on a mute or sync cell does two things:
    // it marks the device and then performs the cell's own action.
    const Part part = PartAt(event->position().toPoint(), slot);
    // The row's cover takes the press under its cells too: the member's device is marked while held.
    if (slot >= 0 && (part == Part::Row || part == Part::MemberMute || part == Part::Sync)) {
        // Remembered so that the release goes to the slot that was pressed, wherever the pointer
        // is by then.
        pressedSlot_ = slot;
        GroupWindowModel::DevicePress(group_, slot);
    }
    switch (part) {
    case Part::Title:
        moving_ = true;
        dragStart_ = event->globalPosition().toPoint();
        frameStart_ = MdiFrame(this)->pos();
        break;
    case Part::Edit: GroupWindowModel::EditClick(group_); break;
    case Part::Settings: GroupWindowModel::SettingsClick(group_); break;
    case Part::GroupMute: GroupWindowModel::GroupMuteClick(group_); break;
    case Part::Collapse: GroupWindowModel::ToggleCollapsed(group_); break;
    case Part::Close: Close(); break;
    case Part::MeterHeader: GroupWindowModel::MeterHeaderClick(group_); break;
    case Part::MemberMute: GroupWindowModel::MemberMuteClick(group_, slot); break;
    case Part::Sync: GroupWindowModel::SyncClick(group_, slot); break;
    case Part::Row:
    case Part::None: break;
    }
    // A sync question takes the mouse, so its release never comes here: the mark ends with it.
    if (part == Part::Sync)
        mouseReleaseEvent(event);
}

void FrmGroup::mouseMoveEvent(QMouseEvent* event)
{
    if (moving_) {
        // Global positions are used because local ones shift as the window moves under the
        // pointer. A frame at (100, 80), pressed at (500, 300) and dragged to (530, 310), goes to
        // (130, 90).
        const QPoint to = frameStart_ + event->globalPosition().toPoint() - dragStart_;
        MdiFrame(this)->move(to);
        GroupWindowModel::Moved(group_, float(Twips::FromPixels(to.y())), float(Twips::FromPixels(to.x())));
        return;
    }
    int slot = -1;
    const Part part = PartAt(event->position().toPoint(), slot);
    // The hand marks what can be clicked; a sync cell already showing "Yes" keeps the arrow.
    const bool hand = part == Part::Sync ? Model().rows[size_t(slot)].sync != QLatin1String("Yes")
                                         : part != Part::None && part != Part::Title && part != Part::Row;
    setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Ends both a drag and a held row. The slot is reset to -1, so a second call, as after a press on
// a sync cell, sends no second release.
void FrmGroup::mouseReleaseEvent(QMouseEvent*)
{
    moving_ = false;
    if (pressedSlot_ >= 0) {
        GroupWindowModel::DeviceRelease(group_, pressedSlot_);
        pressedSlot_ = -1;
    }
}

// The base class would treat the second press as an ordinary one. Here it counts only on the
// title, where it opens the same editing as the EDIT button.
void FrmGroup::mouseDoubleClickEvent(QMouseEvent* event)
{
    int slot = -1;
    if (PartAt(event->position().toPoint(), slot) == Part::Title)
        GroupWindowModel::EditClick(group_);
}

bool FrmGroup::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        int slot = -1;
        // Escaped so that angle brackets in the text are shown instead of being read as markup.
        if (PartAt(help->pos(), slot) == Part::MeterHeader)
            QToolTip::showText(help->globalPos(), Model().meterTooltip.toHtmlEscaped(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

// The model decides first; the frame stays open when CloseClick returns false.
void FrmGroup::Close()
{
    if (GroupWindowModel::CloseClick(group_))
        MdiFrame(this)->close();
}

// Blocks until the menu is closed. Each item carries its index as data, so the result does not
// depend on its caption; a value of checked outside 0 to 2 marks no item.
int FrmGroup::PopMeterMenu(int checked)
{
    QMenu menu(this);
    for (int i = 0; i < 3; ++i) {
        QAction* item = menu.addAction(OptionLists::InputMeterTapNames[size_t(i)]);
        item->setCheckable(true);
        item->setChecked(i == checked);
        item->setData(i);
    }
    const QRect header = PartRect(Part::MeterHeader);
    QAction* chosen = menu.exec(mapToGlobal(QPoint(header.left() + 4, header.bottom())));
    return chosen ? chosen->data().toInt() : -1;
}

// ---- The host ----------------------------------------------------------------------------------

GroupWindows::GroupWindows(QMdiArea* area) : QObject(area), windows_(area, 3000, ModGroup::NoWindow) {}

// Members go in reverse order of declaration, so registration_ is destroyed before windows_.
GroupWindows::~GroupWindows() = default;

FrmGroup* GroupWindows::Find(int16_t group) const { return windows_.Find(group); }

// A group has at most one window here: a second request shows the existing one and returns its
// handle, without using up a new one.
int32_t GroupWindows::OpenWindow(int16_t group)
{
    if (FrmGroup* w = Find(group)) {
        MdiFrame(w)->show();
        return w->Handle();
    }
    auto* window = new FrmGroup(group, windows_.NextHandle());
    windows_.Place(group, window);
    MdiFrame(window)->show();
    return window->Handle();
}

bool GroupWindows::HasWindow(int16_t group) const { return Find(group) != nullptr; }

void GroupWindows::CloseWindow(int16_t group) { windows_.Close(group); }

void GroupWindows::MoveWindow(int16_t group, float top, float left)
{
    // A restored place the client area does not show is brought into view, and kept as the
    // window's place from then on.
    const QPoint at = windows_.MoveIntoView(group, left, top);
    // Compared in whole pixels, so a fraction lost in rounding twips does not count as a move.
    if (at != QPoint(Twips::ToPixels(left), Twips::ToPixels(top)))
        GroupWindowModel::Moved(group, float(Twips::FromPixels(at.y())), float(Twips::FromPixels(at.x())));
}

// Uses the stored place if there is one; a top and left of 0 both mean there is none, and a place
// clear of the device windows is looked for instead.
void GroupWindows::PlaceNewWindow(int16_t group)
{
    FrmGroup* window = Find(group);
    if (!window)
        return;
    const float top = ModGroup::GroupWindowTop[size_t(group)], left = ModGroup::GroupWindowLeft[size_t(group)];
    if (top != 0 || left != 0)
        return MoveWindow(group, top, left);
    std::vector<QRect> devices;
    // Devices for which MdiFrame returns the device itself have no frame in the client area to
    // avoid, and are left out.
    for (int16_t slot = 1; slot < int16_t(ModVar::DeviceConn.size()); ++slot)
        if (const FrmDevice* device = FrmDevice::WindowOf(slot); device && MdiFrame(device) != device)
            devices.push_back(MdiFrame(device)->geometry());
    // Without a clear place the window stays where it is and the model is told nothing.
    if (const auto at = windows_.ClearPlace(group, devices)) {
        MdiFrame(window)->move(*at);
        GroupWindowModel::Moved(group, float(Twips::FromPixels(at->y())), float(Twips::FromPixels(at->x())));
    }
}

void GroupWindows::SetWindowEnabled(int16_t group, bool enabled) { windows_.SetEnabled(group, enabled); }

// Like RowChanged and MeterChanged, does nothing for a group without a window, so the model may
// report changes regardless.
void GroupWindows::Changed(int16_t group)
{
    if (FrmGroup* w = Find(group))
        w->Rebuild();
}

void GroupWindows::RowChanged(int16_t group, int slot)
{
    if (FrmGroup* w = Find(group))
        w->UpdateRow(slot);
}

void GroupWindows::MeterChanged(int16_t group, int slot)
{
    if (FrmGroup* w = Find(group))
        w->UpdateMeter(slot);
}

// Returns only after the dialog is closed; without a client area the dialog has no parent.
void GroupWindows::ShowAddGroup(int16_t settingsGroup)
{
    FrmAddGroup dialog(settingsGroup, windows_.Area() ? windows_.Area()->window() : nullptr);
    dialog.exec();
}

int GroupWindows::AskRemoveGroup(int16_t group)
{
    FrmRemoveGroup dialog(group, Find(group));
    return dialog.Ask();
}

// A missing window gives -1, the same answer as a menu closed without a choice.
int GroupWindows::ShowMeterMenu(int16_t group, int checked)
{
    FrmGroup* w = Find(group);
    return w ? w->PopMeterMenu(checked) : -1;
}
