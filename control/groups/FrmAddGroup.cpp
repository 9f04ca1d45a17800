/*
 * Shows the add / edit group dialog around its model and keeps no grouping rules itself. Two
 * hand-painted lists read the model afresh at every paint and turn a mouse press into a channel
 * slot, which they hand to the dialog. The dialog calls the model, then refills the scroll ranges
 * and the filter choice and repaints the lists. The model is opened before the widgets are built,
 * because the name, title and confirm caption come from it. A model that has closed itself ends
 * the dialog: through exec when it did so while opening, otherwise through the tick and confirm
 * handlers.
 */
#include "control/groups/FrmAddGroup.h"

#include "control/app/OptionLists.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/ControlPictures.h"
#include "platform/widgets/UCButton.h"
#include "platform/widgets/WindowTitle.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

constexpr int RowHeight = 20;                 // 300 twips
// Rows visible without scrolling. With the header row and one pixel for the bottom line the lists
// stand 20 * 16 + 1 = 321 and 20 * 14 + 1 = 281 pixels high.
constexpr int DeviceRows = 15;
constexpr int GroupRows = 13;
// Width of one input column: a 14 pixel check box with 4 pixels free on each side.
constexpr int CheckPitch = 22;
const QColor Background(20, 20, 20);
const QColor Grid(72, 72, 72);
const QColor Text(192, 192, 192);
const QColor Selected(255, 128, 0);

// Plain text format keeps Qt from reading markup into a caption; the parent owns the label.
QLabel* Caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: #FAA01C; font-weight: bold;"));
    return label;
}

// Interface, address and model of a device, as both lists show them.
struct DeviceTexts {
    QString interfaceName, address, model;
};

// d must be a listed slot, as it indexes DeviceConn unchecked. The link kind is clamped, so a
// value of 5 shows the name of kind 2 instead of reading past the names used here.
DeviceTexts TextsOf(int16_t d)
{
    const DeviceConnRecord& conn = ModVar::DeviceConn[size_t(d)];
    return {OptionLists::InterfaceNames[size_t(std::clamp<int>(conn.LinkKind, 0, 2))], conn.IpAddress,
            OptionLists::ModelName(conn.Model)};
}

// A painted list with a header line, fixed row height and a first row given by a scroll bar.
class PaintedList : public QWidget {
public:
    // The height is fixed from the row count, so the scroll bars can copy it once and the row
    // arithmetic needs no resize handling.
    PaintedList(int rows, QWidget* parent) : QWidget(parent), rows_(rows)
    {
        setFixedHeight(RowHeight * (rows + 1) + 1);
        setMouseTracking(true);
    }
    // Reached through the scroll bar's valueChanged, whose range bounds the value; the list itself
    // does not check it.
    void SetFirst(int first)
    {
        first_ = first;
        update();
    }
    int First() const { return first_; }

protected:
    // Always paints rows_ rows, so PaintRow is also called with indexes past the end of a short
    // list.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Background);
        p.fillRect(QRect(0, 0, width(), RowHeight), QColor(44, 44, 44));
        p.setFont(ControlLook::SansFont(8, true));
        p.setPen(Text);
        PaintHeader(p);
        p.setFont(ControlLook::SansFont(8));
        // Rows are clipped to the area under the header, so no row text can run into it. The outer
        // border comes last and unclipped, over the edges of the rows.
        p.setClipRect(QRect(0, RowHeight, width(), RowHeight * rows_ + 1));
        for (int i = 0; i < rows_; ++i)
            PaintRow(p, first_ + i, QRect(0, RowHeight * (i + 1), width() - 1, RowHeight));
        p.setClipping(false);
        p.setPen(Grid);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // One row per wheel event, however large its delta.
    void wheelEvent(QWheelEvent* event) override { emit_(event->angleDelta().y() > 0 ? -1 : 1); }
    // The row index under a point, -1 for the header.
    int RowAt(QPoint pos) const { return pos.y() < RowHeight ? -1 : first_ + (pos.y() - RowHeight) / RowHeight; }

    virtual void PaintHeader(QPainter& p) = 0;
    // Implementations must accept an index beyond their data and draw just the empty grid row for
    // it.
    virtual void PaintRow(QPainter& p, int index, const QRect& r) = 0;

public:
    // Set by the dialog to move the scroll bar; the empty default lets a wheel event pass without
    // effect until then.
    std::function<void(int step)> emit_ = [](int) {};

private:
    int rows_;
    int first_ = 0;
};

} // namespace

// ---- The device list: one row per offered device, a check box per input ------------------------

class FrmAddGroup::DeviceList : public PaintedList {
public:
    DeviceList(FrmAddGroup& owner, QWidget* parent) : PaintedList(DeviceRows, parent), owner_(owner)
    {
        setFixedWidth(ChecksLeft + 8 * CheckPitch + 6);
    }
    static constexpr int ChecksLeft = 250;

    // Maps a channel slot to its check box in widget coordinates. For the third offered device
    // with the list scrolled by one, input 3 gives row 1 and the box at x 250 + 66 + 4 = 320, y 40
    // + 3 = 43. A device that is not offered or is scrolled out gives an empty rectangle, which
    // contains no point, so the mouse handler needs no visibility test of its own.
    QRect CheckRect(int slot) const
    {
        const auto devices = owner_.model_.OfferedDevices();
        const int d = GroupRecord::DeviceOfSlot(slot);
        const auto it = std::find(devices.begin(), devices.end(), d);
        if (it == devices.end())
            return {};
        const int row = int(it - devices.begin()) - First();
        if (row < 0 || row >= DeviceRows)
            return {};
        return QRect(ChecksLeft + GroupRecord::InputOfSlot(slot) * CheckPitch + 4, RowHeight * (row + 1) + 3, 14, 14);
    }

protected:
    void PaintHeader(QPainter& p) override
    {
        p.drawText(QRect(0, 0, ChecksLeft, RowHeight), Qt::AlignCenter, QStringLiteral("Device"));
        for (int k = 0; k < 8; ++k)
            p.drawText(QRect(ChecksLeft + k * CheckPitch, 0, CheckPitch, RowHeight), Qt::AlignCenter, QString(QChar('A' + k)));
    }
    void PaintRow(QPainter& p, int index, const QRect& r) override
    {
        const auto devices = owner_.model_.OfferedDevices();
        p.setPen(Grid);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        if (index >= int(devices.size()))
            return;
        const int16_t d = devices[size_t(index)];
        const DeviceTexts t = TextsOf(d);
        p.setPen(Text);
        // each text in its cell, which cuts a long one at its edge
        p.drawText(QRect(4, r.top(), 40, r.height()), Qt::AlignVCenter, t.interfaceName);
        p.drawText(QRect(46, r.top(), 96, r.height()), Qt::AlignVCenter, t.address);
        p.drawText(QRect(146, r.top(), ChecksLeft - 150, r.height()), Qt::AlignVCenter, t.model);
        const int inputs = ModDevice::InputCount(d);
        for (int k = 0; k < inputs && k < 8; ++k) {
            const int slot = GroupRecord::ChannelSlot(d, k);
            const int16_t state = owner_.model_.State(slot);
            QPixmap box = ControlPictures::CheckBox(state == AddGroupModel::Picked);
            if (state == AddGroupModel::Taken) {
                // This painter must end before the box is drawn into the list; the block's closing
                // brace does that.
                QPainter grey(&box);
                grey.fillRect(box.rect().adjusted(2, 2, -2, -2), QColor(70, 70, 70));
            }
            // Must stay at the place CheckRect computes, or clicks miss the box that is seen.
            p.drawPixmap(ChecksLeft + k * CheckPitch + 4, r.top() + 3, box);
        }
    }
    // Tries each box of the offered devices. The loop walks its own copy of the device list, so a
    // tick that changes the model does not disturb it, and inputs the device does not have are
    // passed over.
    void mousePressEvent(QMouseEvent* event) override
    {
        for (int16_t d : owner_.model_.OfferedDevices())
            for (int k = 0; k < 8; ++k) {
                const int slot = GroupRecord::ChannelSlot(d, k);
                if (CheckRect(slot).contains(event->position().toPoint()) && k < ModDevice::InputCount(d))
                    owner_.TickChannel(slot);
            }
    }

private:
    FrmAddGroup& owner_;
};

// ---- The group list: the picked channels in their order -----------------------------------------

class FrmAddGroup::GroupList : public PaintedList {
public:
    GroupList(FrmAddGroup& owner, QWidget* parent) : PaintedList(GroupRows, parent), owner_(owner) { setFixedWidth(390); }

protected:
    void PaintHeader(QPainter& p) override
    {
        p.drawText(QRect(0, 0, 300, RowHeight), Qt::AlignCenter, QStringLiteral("Device"));
        p.drawText(QRect(300, 0, width() - 300, RowHeight), Qt::AlignCenter, QStringLiteral("Channel"));
    }
    void PaintRow(QPainter& p, int index, const QRect& r) override
    {
        const auto listed = owner_.model_.ListedSlots();
        p.setPen(Grid);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        if (index >= int(listed.size()))
            return;
        const int slot = listed[size_t(index)];
        const int16_t d = GroupRecord::DeviceOfSlot(slot);
        // The model keeps the selection as a slot, not a row, so the frame stays with the channel
        // when it is moved or the list is scrolled.
        if (slot == owner_.model_.Selected()) {
            p.setPen(Selected);
            p.drawRect(r.adjusted(1, 0, -1, -1));
        }
        const DeviceTexts t = TextsOf(d);
        p.setPen(Text);
        p.drawText(QRect(4, r.top(), 40, r.height()), Qt::AlignVCenter, t.interfaceName);
        p.drawText(QRect(46, r.top(), 96, r.height()), Qt::AlignVCenter, t.address);
        p.drawText(QRect(146, r.top(), 150, r.height()), Qt::AlignVCenter, t.model);
        p.drawText(QRect(304, r.top(), width() - 308, r.height()), Qt::AlignVCenter,
                   ModVar::ChannelLabel(d, GroupRecord::InputOfSlot(slot)));
    }
    // A press on the header (index -1) or on an empty row below the last channel leaves the
    // selection as it is.
    void mousePressEvent(QMouseEvent* event) override
    {
        const auto listed = owner_.model_.ListedSlots();
        const int index = RowAt(event->position().toPoint());
        if (index >= 0 && index < int(listed.size()))
            owner_.SelectRow(listed[size_t(index)]);
    }

private:
    FrmAddGroup& owner_;
};

// ---- The dialog --------------------------------------------------------------------------------

FrmAddGroup::FrmAddGroup(int16_t settingsGroup, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAddGroup"));
    ControlLook::SetBackground(this, 0x141414);
    // A constructor cannot refuse to open, so the result is kept for exec.
    opened_ = model_.Open(settingsGroup);

    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(16);
    name_ = new QLineEdit(model_.name, this);
    name_->setMaxLength(255);
    // textEdited comes only from the user's typing, not from setText, so text set by the program
    // is not written back here.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { model_.name = text; });

    devices_ = new DeviceList(*this, this);
    devicesScroll_ = new QScrollBar(Qt::Vertical, this);
    devicesScroll_->setFixedHeight(devices_->height());
    groupList_ = new GroupList(*this, this);
    groupScroll_ = new QScrollBar(Qt::Vertical, this);
    groupScroll_->setFixedHeight(groupList_->height());
    // The wheel moves the scroll bar, not the list: the bar limits the value to its range, and its
    // valueChanged then moves the list, so the two cannot drift apart.
    devices_->emit_ = [this](int step) { devicesScroll_->setValue(devicesScroll_->value() + step); };
    groupList_->emit_ = [this](int step) { groupScroll_->setValue(groupScroll_->value() + step); };
    connect(devicesScroll_, &QScrollBar::valueChanged, devices_, [this](int v) { devices_->SetFirst(v); });
    connect(groupScroll_, &QScrollBar::valueChanged, groupList_, [this](int v) { groupList_->SetFirst(v); });

    auto* up = new UCButton(this);
    up->Initialize(QStringLiteral("Up"), 9, QString(), 0, 0x141414, 0, true, 300, 900);
    auto* down = new UCButton(this);
    down->Initialize(QStringLiteral("Down"), 9, QString(), 0, 0x141414, 0, true, 300, 900);
    connect(up, &UCButton::Click, this, [this] { MoveSelected(true); });
    connect(down, &UCButton::Click, this, [this] { MoveSelected(false); });
    filterCount_ = new QComboBox(this);
    // activated is raised by the user's choice only, so the refill in Refresh does not come back
    // as a choice.
    connect(filterCount_, &QComboBox::activated, this, [this](int index) { ChooseFilterCount(index); });
    confirm_ = new UCButton(this);
    confirm_->Initialize(model_.ConfirmCaption(), 10, QString(), 0, 0x141414, 0, true, 375, 945);
    cancel_ = new UCButton(this);
    cancel_->Initialize(QStringLiteral("Cancel"), 10, QString(), 0, 0x141414, 0, true, 375, 945);
    // The buttons keep the size Initialize gives them: they have no size hint of their own.
    for (UCButton* button : {up, down, confirm_, cancel_})
        button->setFixedSize(button->size());
    connect(confirm_, &UCButton::Click, this, &FrmAddGroup::ConfirmClicked);
    // Cancel goes through the overridden reject, as Escape and the close image do in QDialog, so
    // the model is asked in one place whether it may close.
    connect(cancel_, &UCButton::Click, this, &FrmAddGroup::reject);

    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    nameRow->addWidget(Caption(QStringLiteral("GROUP NAME"), this));
    nameRow->addWidget(name_, 1);
    grid->addLayout(nameRow, 0, 0, 1, 2);
    auto* deviceBox = new QHBoxLayout;
    deviceBox->setSpacing(0);
    deviceBox->addWidget(devices_);
    deviceBox->addWidget(devicesScroll_);
    // Spans three grid rows, beside the group list, the move buttons and the filter choice.
    grid->addLayout(deviceBox, 1, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(Caption(QStringLiteral("GROUP LIST VIEW"), this), 0, 2);
    auto* groupBox = new QHBoxLayout;
    groupBox->setSpacing(0);
    groupBox->addWidget(groupList_);
    groupBox->addWidget(groupScroll_);
    grid->addLayout(groupBox, 1, 2, Qt::AlignTop);
    auto* moveRow = new QHBoxLayout;
    moveRow->setSpacing(8);
    moveRow->addWidget(Caption(QStringLiteral("MOVE SELECTED ITEM"), this));
    moveRow->addWidget(up);
    moveRow->addWidget(down);
    moveRow->addStretch();
    grid->addLayout(moveRow, 2, 2);
    auto* filterRow = new QHBoxLayout;
    filterRow->setSpacing(8);
    filterRow->addWidget(Caption(QStringLiteral("GROUP PEQ FILTERS"), this));
    filterRow->addWidget(filterCount_);
    filterRow->addStretch();
    grid->addLayout(filterRow, 3, 2, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancel_);
    buttons->addStretch();
    buttons->addWidget(confirm_);
    grid->addLayout(buttons, 4, 0, 1, 3);

    setWindowTitle(model_.Title());
    WindowTitle::KeepWhole(this);
    // Must follow the creation of every control, since it touches both scroll bars, both lists and
    // the filter choice.
    Refresh();
}

void FrmAddGroup::Refresh()
{
    const int devices = int(model_.OfferedDevices().size());
    devicesScroll_->setVisible(devices > DeviceRows);
    // With 18 devices the first row can go from 0 to 3. When the list shrinks, the bar pulls its
    // value into the new range and the list follows; a list that fits has the range 0 to 0.
    devicesScroll_->setRange(0, std::max(0, devices - DeviceRows));
    const int listed = int(model_.ListedSlots().size());
    const bool groupScroll = listed > GroupRows;
    groupScroll_->setVisible(groupScroll);
    groupScroll_->setRange(0, std::max(0, listed - GroupRows));
    {
        // Clearing and refilling changes the current index several times; blocked signals keep a
        // half-filled box from reporting that.
        const QSignalBlocker block(filterCount_);
        filterCount_->clear();
        // The limit is included, so a limit of 12 gives 13 entries and each entry's index equals
        // its filter count.
        for (int n = 0; n <= model_.FilterLimit(); ++n)
            filterCount_->addItem(QString::number(n));
        filterCount_->setCurrentIndex(model_.FilterIndex());
    }
    devices_->update();
    groupList_->update();
}

void FrmAddGroup::TickChannel(int slot)
{
    // Counted before the tick to see afterwards whether the number of picked channels changed. If
    // it did not, the scroll position stays.
    const int before = int(model_.ListedSlots().size());
    model_.Tick(slot);
    if (model_.Closed()) {
        // Goes straight to done, past reject and its MayClose question, as the model has already
        // decided.
        done(QDialog::Rejected);
        return;
    }
    Refresh();
    // A list that grew shows its top again, as a refill of the list does.
    if (int(model_.ListedSlots().size()) != before)
        groupScroll_->setValue(0);
}

void FrmAddGroup::SelectRow(int slot)
{
    model_.Select(slot);
    // A selection changes no count, range or filter limit, so a repaint of this list is enough.
    groupList_->update();
}

void FrmAddGroup::MoveSelected(bool up)
{
    if (up)
        model_.MoveUp();
    else
        model_.MoveDown();
    Refresh();
}

void FrmAddGroup::ChooseFilterCount(int index)
{
    model_.ChooseFilterCount(index);
    const QSignalBlocker block(filterCount_);
    // The model may keep another index than the one chosen, so the box is set back to the model's.
    filterCount_->setCurrentIndex(model_.FilterIndex());
}

void FrmAddGroup::ConfirmClicked()
{
    // Read once more from the box, because text put there with setText never reaches the
    // textEdited handler.
    model_.name = name_->text();
    // When the model neither stored the group nor closed itself, the dialog stays open with the
    // user's entries.
    if (model_.Confirm() || model_.Closed())
        done(QDialog::Accepted);
}

int FrmAddGroup::exec()
{
    // The model closed the dialog while it was filled (the user kept the filter count).
    if (!opened_)
        return QDialog::Rejected;
    return QDialog::exec();
}

void FrmAddGroup::reject()
{
    // When the model declines, nothing further happens and the dialog stays on screen.
    if (model_.MayClose())
        QDialog::reject();
}
