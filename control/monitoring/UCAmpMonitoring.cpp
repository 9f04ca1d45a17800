/*
 * Shows a scrolling list of devices, one row each with name, address, connection state, unique id
 * and a tick box, and reports row clicks and ticks by signals. Inizialize builds a fixed number of
 * hidden row panels and has to come before rows are filled. addList and changeListItem write to a
 * row's Item and its widgets, and RefreshList then shows the used rows, packed without gaps.
 * Scrolling moves mobile_, which holds the panels, inside fix_. Rows are numbered from 1, and 0
 * stands for no selection.
 */
#include "control/monitoring/UCAmpMonitoring.h"

#include "platform/widgets/ClickArea.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/FitText.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCvScroll.h"

#include <QCheckBox>
#include <QLabel>

namespace {

constexpr int RowPitch = 315;                 // twips, also the unit of scrolling
constexpr uint32_t Unselected = 0x202020;
constexpr uint32_t Selected = 0x505050;
constexpr uint32_t CheckBack = 0x202020;

int Px(double twips)
{
    return Twips::ToPixels(twips);
}

// The label belongs to parent, so it goes when a row's panel is deleted. Plain text format keeps a
// name that looks like markup from being rendered as such.
QLabel* Cell(QWidget* parent, int left, int width)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(ControlLook::SansFont(8.25));
    label->setGeometry(Twips::Rect(left, 60, width, 195));
    return label;
}

} // namespace

UCAmpMonitoring::UCAmpMonitoring(QWidget* parent)
    : QFrame(parent), fix_(new QFrame(this)), mobile_(new QFrame(fix_)), scroll_(new UCvScroll(fix_))
{
    fix_->setGeometry(Twips::Rect(0, 0, 6345, 2640));
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(fix_), static_cast<QWidget*>(mobile_)})
        ControlLook::SetBackground(w, Unselected);
    mobile_->setGeometry(0, 0, fix_->width(), Px(RowPitch));
    scroll_->setGeometry(Twips::Rect(6120, 0, 210, 2640 - RowPitch - 150));
    scroll_->hide();
    connect(scroll_, &UCvScroll::ValueChanged, this, [this](int32_t v) {
        top_ = int16_t(v);
        PlaceRows();
    });
    connect(scroll_, &UCvScroll::ValueScrollChanged, this, [this] {
        top_ = int16_t(scroll_->ucmValue());
        PlaceRows();
    });
    resize(Px(6345), Px(2190));
}

// Rebuilds the list with capacity empty rows, or none when it is negative. Deleting an old panel
// also deletes its labels, click area and tick box.
void UCAmpMonitoring::Inizialize(int16_t capacity)
{
    internalChange_ = true;
    for (Item& item : items_)
        delete item.panel;
    items_.assign(size_t(std::max<int16_t>(capacity, 0)), Item{});
    for (size_t r = 0; r < items_.size(); ++r) {
        Item& item = items_[r];
        const auto row = int16_t(r + 1);
        item.panel = new QFrame(mobile_);
        item.panel->setGeometry(0, 0, mobile_->width(), Px(RowPitch));
        ControlLook::SetBackground(item.panel, Unselected);
        item.device = Cell(item.panel, 30, 1785);
        item.address = Cell(item.panel, 1860, 1305);
        item.connect = Cell(item.panel, 3240, 765);
        item.uniqueIdLabel = Cell(item.panel, 4110, 1365);
        auto* select = new ClickArea(item.panel);
        // The click area covers the whole panel, above the labels made before it. The tick box is
        // raised over it further down, or it would get no clicks.
        select->setGeometry(item.panel->rect());
        ControlLook::SetPointer(select, ControlLook::PointerOwn);
        ControlLook::SetPlainToolTip(select, QStringLiteral("Select device"));
        connect(select, &ClickArea::clicked, this, [this, row] { Clicked(row); });
        item.check = new QCheckBox(item.panel);
        item.check->setGeometry(Twips::Rect(5730, 60, 210, 210));
        ControlLook::SetBackground(item.check, CheckBack);
        item.check->raise();
        connect(item.check, &QCheckBox::toggled, this, [this, row](bool ticked) {
            // Ticks set by code arrive here too and must not be reported as the user's.
            if (internalChange_)
                return;
            At(row).enable = ticked;
            emit ChangedEnabled(row, ticked);
        });
        item.panel->hide();
    }
    selected_ = 0;
    scroll_->InitUCvScroll(1, 0, 0, true, 200);
    AdjustWidths();
    internalChange_ = false;
}

// setChecked emits toggled before it returns, while the flag is still set, so ChangedEnabled does
// not go out.
void UCAmpMonitoring::SetCheck(Item& item, bool ticked)
{
    internalChange_ = true;
    item.check->setChecked(ticked);
    internalChange_ = false;
}

// Changes one field of a row along with its widget. It leaves used alone, so a row not yet added
// stays hidden.
void UCAmpMonitoring::changeListItem(int16_t row, int16_t field, const QString& text, bool value)
{
    if (!Valid(row))
        return;
    Item& item = At(row);
    switch (field) {
    case ModAmpMonitor::FieldEnable:
        item.enable = value;
        SetCheck(item, value);
        break;
    case ModAmpMonitor::FieldName:
        item.name = text;
        FitText::Show(item.device, text);
        break;
    case ModAmpMonitor::FieldIP:
        item.ip = text;
        FitText::Show(item.address, text);
        break;
    case ModAmpMonitor::FieldUniqueId:
        item.uniqueId = text;
        FitText::Show(item.uniqueIdLabel, text);
        break;
    case ModAmpMonitor::FieldStatus:
        item.status = value;
        FitText::Show(item.connect, value ? QStringLiteral("ON-LINE") : QStringLiteral("OFF-LINE"));
        break;
    default:
        break;
    }
}

// For an invalid row these getters return false or an empty string, which callers cannot tell from
// an unset field.
bool UCAmpMonitoring::getItemStatus(int16_t row) const { return Valid(row) && At(row).status; }
QString UCAmpMonitoring::getItemName(int16_t row) const { return Valid(row) ? At(row).name : QString(); }
QString UCAmpMonitoring::getItemIP(int16_t row) const { return Valid(row) ? At(row).ip : QString(); }
bool UCAmpMonitoring::getItemEnable(int16_t row) const { return Valid(row) && At(row).enable; }

ModAmpMonitor::RowState UCAmpMonitoring::Row(int16_t row) const
{
    if (!Valid(row))
        return {};
    const Item& item = At(row);
    return {item.used, item.enable, item.status, item.name, item.ip};
}

// Fills a row and marks it used; a hidden row appears only with the next RefreshList.
void UCAmpMonitoring::addList(int16_t row, bool enabled, const QString& name, const QString& ip, const QString& uniqueId,
                              bool online)
{
    if (!Valid(row))
        return;
    Item& item = At(row);
    item.used = true;
    item.enable = enabled;
    item.name = name;
    item.ip = ip;
    item.uniqueId = uniqueId;
    item.status = online;
    FitText::Show(item.device, name);
    FitText::Show(item.address, ip);
    FitText::Show(item.uniqueIdLabel, uniqueId);
    FitText::Show(item.connect, online ? QStringLiteral("ON-LINE") : QStringLiteral("OFF-LINE"));
    SetCheck(item, enabled);
}

void UCAmpMonitoring::RemoveListItem(int16_t row)
{
    if (!Valid(row))
        return;
    Item& item = At(row);
    item.used = item.enable = item.status = false;
    item.name.clear();
    item.ip.clear();
    item.uniqueId.clear();
    for (QLabel* l : {item.device, item.address, item.connect, item.uniqueIdLabel})
        l->clear();
    SetCheck(item, false);
    RefreshList();
}

void UCAmpMonitoring::RefreshList()
{
    int counter = -1;
    for (Item& item : items_) {
        item.panel->setVisible(item.used);
        if (!item.used)
            continue;
        ++counter;
        // The position is multiplied in twips and then converted, so rounding does not add up from
        // row to row.
        item.panel->setGeometry(0, Px(counter * RowPitch), mobile_->width(), Px(RowPitch));
    }
    mobile_->resize(mobile_->width(), Px(RowPitch + std::max(counter, 0) * RowPitch));
    // counter is the index of the last shown row, so up to seven rows, 7 * 315 = 2205 twips, fit
    // in the 2640 of fix_. With ten rows counter is 9 and the scroll bar is set up with 3, the
    // number of rows beyond seven.
    if (counter <= 6) {
        scroll_->hide();
        top_ = 0;
    } else {
        scroll_->show();
        scroll_->InitUCvScroll(counter - 6, 0, 0, true, 200);
        scroll_->setGeometry(Twips::Rect(6120, 0, 210, 2640 - RowPitch - 150));
        scroll_->raise();
        top_ = int16_t(scroll_->ucmValue());
    }
    AdjustWidths();
    PlaceRows();
}

// Moves the highlight without a signal; Clicked adds that for the user's clicks. Row 0 clears the
// selection, while another invalid row is ignored and leaves the old one.
void UCAmpMonitoring::SelectItem(int16_t row)
{
    if (row != 0 && !Valid(row))
        return;
    if (Valid(selected_))
        ControlLook::SetBackground(At(selected_).panel, Unselected);
    selected_ = row;
    if (Valid(row))
        ControlLook::SetBackground(At(row).panel, Selected);
}

bool UCAmpMonitoring::ScrollShown() const
{
    // isHidden reflects RefreshList's choice even while the window is not on screen, when
    // isVisible would be false.
    return !scroll_->isHidden();
}

void UCAmpMonitoring::Clicked(int16_t row)
{
    if (row == selected_)
        return;
    SelectItem(row);
    emit ChangedSelection(row);
}

void UCAmpMonitoring::PlaceRows()
{
    // top_ counts whole rows: at 3, mobile_ moves up by 945 twips and fix_ cuts off the first
    // three.
    mobile_->move(0, -Px(top_ * RowPitch));
}

void UCAmpMonitoring::AdjustWidths()
{
    mobile_->resize(fix_->width(), mobile_->height());
    for (Item& item : items_)
        item.panel->resize(mobile_->width(), item.panel->height());
}

void UCAmpMonitoring::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Only the width follows the widget; fix_ keeps its height, on which the limit of seven rows
    // rests.
    fix_->resize(width(), fix_->height());
    AdjustWidths();
}
