/*
 * Simple painted or Qt-backed controls for the main window. The button, combo and strip keep their
 * state in members, repaint through update() and report a click when the mouse is released inside
 * them. The up/down field, scroll bar and file list each wrap a Qt widget. In the field and the
 * scroll bar, values set by the program raise no signal, so the window hears only of the user's
 * changes.
 */
#include "equalizer/app/UCShellStandIns.h"

#include "platform/widgets/Twips.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Active fills buttons with status 1 and selected strips; Idle fills enabled buttons with any
// other status.
const QColor Active = Twips::Bgr(0x1CA0FA);
const QColor Idle = Twips::Bgr(0x646464);
const QColor Caption = Twips::Bgr(0xC0C0C0);

// Scales the nominal size by 0.85, so 10 becomes 8.5 points. It changes a copy, and the widget's
// own font stays as it was.
QFont SizedFont(const QWidget* widget, int pointSize)
{
    QFont font = widget->font();
    font.setPointSizeF(pointSize * 0.85);
    return font;
}

} // namespace

StandInButton::StandInButton(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

// The two unnamed colours are ignored, as painting uses fixed ones. Height comes before width
// here, the reverse of StandInUpDown::Inizialize.
void StandInButton::Initialize(const QString& caption, int fontSize, const QString& toolTip, int status, unsigned,
                               unsigned, bool enabled, int heightTwips, int widthTwips)
{
    caption_ = caption;
    fontSize_ = fontSize;
    status_ = status;
    setToolTip(toolTip);
    eEnabled(enabled);
    resize(Twips::ToPixels(widthTwips), Twips::ToPixels(heightTwips));
    update();
}

void StandInButton::eStatus(int status, const QString& caption)
{
    status_ = status;
    caption_ = caption;
    update();
}

// Keeps myEnable, which painting and clicks read, in step with Qt's own enabled state. Writing
// myEnable directly would change neither Qt's state nor the picture.
void StandInButton::eEnabled(bool enabled)
{
    myEnable = enabled;
    setEnabled(enabled);
    update();
}

void StandInButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Being disabled wins over the status: a disabled button looks the same with status 1 or 0.
    const QColor body = !myEnable ? Twips::Bgr(0x3C3C3C) : status_ == 1 ? Active : Idle;
    p.setPen(Twips::Bgr(0x836352));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.setFont(SizedFont(this, fontSize_));
    p.setPen(myEnable ? QColor(Qt::black) : Twips::Bgr(0x808080));
    p.drawText(rect(), Qt::AlignCenter, caption_);
}

void StandInButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the button and released outside gives no click.
    if (myEnable && rect().contains(event->position().toPoint()))
        emit Click();
}

StandInCombo::StandInCombo(bool withArrow, QWidget* parent) : QWidget(parent), arrow_(withArrow) {}

void StandInCombo::Initialize(const QString& caption, int fontSize, const QString& toolTip, unsigned back,
                              unsigned text, bool enabled, int heightTwips, int widthTwips)
{
    caption_ = caption;
    fontSize_ = fontSize;
    back_ = back;
    text_ = text;
    setToolTip(toolTip);
    setEnabled(enabled);
    resize(Twips::ToPixels(widthTwips), Twips::ToPixels(heightTwips));
    update();
}

void StandInCombo::cCaption(const QString& caption)
{
    caption_ = caption;
    update();
}

void StandInCombo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Twips::Bgr(0x505050));
    // A back colour of 0 is not drawn as black but as 0x101010.
    p.setBrush(Twips::Bgr(back_ == 0 ? 0x101010 : back_));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    // The wider right margin keeps the caption off the arrow: in a field 100 pixels wide the text
    // ends at 82 and the arrow spans 86 to 94.
    QRect text = rect().adjusted(6, 0, arrow_ ? -18 : -6, 0);
    p.setFont(SizedFont(this, fontSize_));
    p.setPen(isEnabled() ? Twips::Bgr(text_) : Twips::Bgr(0x909090));
    // Without an arrow the caption is centred whatever center_ says.
    p.drawText(text, (center_ == 1 || !arrow_ ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, caption_);
    if (arrow_) {
        const QPointF c(width() - 10, height() / 2.0);
        p.setBrush(Caption);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({c + QPointF(-4, -2), c + QPointF(4, -2), c + QPointF(0, 3)}));
    }
}

void StandInCombo::mouseReleaseEvent(QMouseEvent* event)
{
    if (isEnabled() && rect().contains(event->position().toPoint()))
        emit Click();
}

StandInUpDown::StandInUpDown(QWidget* parent) : QWidget(parent), spin_(new QSpinBox(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(spin_);
    // The first argument is 0 for steps up and down alike, so a receiver must go by the value.
    connect(spin_, &QSpinBox::valueChanged, this, [this](int value) { emit UpDownClick(0, value); });
}

// The range is set before the value, since QSpinBox clamps to the range in force: with its default
// 0 to 99, a value of 150 would end as 99. The blocker covers both calls because setRange can
// change the value too.
void StandInUpDown::Inizialize(int minimum, int maximum, int value, bool enabled, int widthTwips, int heightTwips)
{
    const QSignalBlocker block(spin_);
    spin_->setRange(minimum, maximum);
    spin_->setValue(value);
    setEnabled(enabled);
    resize(Twips::ToPixels(widthTwips) + 40, Twips::ToPixels(heightTwips) + 6);
}

// Sends no UpDownClick, so a receiver may write a corrected value back without starting a loop. A
// value outside the range is clamped.
void StandInUpDown::SetValues(int value)
{
    const QSignalBlocker block(spin_);
    spin_->setValue(value);
}

int StandInUpDown::UpDownVal() const
{
    return spin_->value();
}

int StandInUpDown::minimum() const
{
    return spin_->minimum();
}

int StandInUpDown::maximum() const
{
    return spin_->maximum();
}

StandInScroll::StandInScroll(QWidget* parent) : QWidget(parent), bar_(new QScrollBar(Qt::Vertical, this))
{
    bar_->setRange(0, 0);
    connect(bar_, &QScrollBar::valueChanged, this, [this](int value) {
        if (!setting_)
            emit ValueChanged(value);
    });
}

// The flag silences ValueChanged during both calls, since a smaller range can move the value by
// itself. A negative maximum becomes 0, and the value is clamped: 500 with a maximum of 300 is
// read back as 300.
void StandInScroll::SetRange(int value, int maximum)
{
    setting_ = true;
    bar_->setRange(0, std::max(0, maximum));
    bar_->setValue(value);
    setting_ = false;
}

int StandInScroll::ucmValue() const
{
    return bar_->value();
}

int StandInScroll::ucmMax() const
{
    return bar_->maximum();
}

void StandInScroll::resizeEvent(QResizeEvent*)
{
    // The bar is in no layout, so it must be fitted to the widget here.
    bar_->setGeometry(rect());
}

StandInVerticalPic::StandInVerticalPic(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void StandInVerticalPic::SetCaption(const QString& caption)
{
    caption_ = caption;
    update();
}

// Sets the highlight without sending SelectedPic, so code that clears or sets strips is not taken
// for a click.
void StandInVerticalPic::SelectPic(bool selected)
{
    selected_ = selected;
    update();
}

void StandInVerticalPic::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect().adjusted(1, 1, -1, -1), selected_ ? Active : Twips::Bgr(0x303030));
    p.translate(0, height());
    // After the move to the bottom left corner and the turn, x runs upwards and y to the right.
    // The text rectangle therefore swaps its sides: a strip 20 wide and 200 high gives 200 by 20.
    p.rotate(-90);
    QFont font = SizedFont(this, 8);
    font.setBold(true);
    p.setFont(font);
    p.setPen(selected_ ? QColor(Qt::black) : Caption);
    p.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, caption_);
}

void StandInVerticalPic::mouseReleaseEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint())) {
        // A click flips the state before reporting it, so clicking a highlighted strip sends 0.
        selected_ = !selected_;
        emit SelectedPic(selected_ ? 1 : 0);
    }
}

StandInFileList::StandInFileList(QWidget* parent) : QWidget(parent), list_(new QListWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    list_->setStyleSheet(QStringLiteral("QListWidget { background: #141414; color: #c0c0c0; border: 1px solid #505050; }"));
}

// Both arguments are ignored; the list grows as rows are added.
void StandInFileList::InitGrid(int, bool)
{
    list_->clear();
}

void StandInFileList::AddAllRowUsed(int row, const QString& name, bool checked, bool, bool selected)
{
    // Adds blank rows until the wanted one exists, so rows may arrive in any order: row 3 in an
    // empty list makes four rows. The row must not be negative.
    while (list_->count() <= row)
        list_->addItem(QString());
    QListWidgetItem* item = list_->item(row);
    item->setText(name);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    item->setSelected(selected);
}

void StandInFileList::FinishAdd() {}

void StandInFileList::ChangeVScroll(int step)
{
    QScrollBar* bar = list_->verticalScrollBar();
    // QScrollBar clamps the sum, so a step past either end stops there.
    bar->setValue(bar->value() + step);
}

int StandInFileList::rows() const
{
    return list_->count();
}

PlotPlace::PlotPlace(const QString& family, int index, QWidget* parent) : QFrame(parent), family_(family), index_(index) {}

// The rectangle is shrunk by one pixel because Qt would otherwise draw the right and bottom edges
// outside the widget.
void PlotPlace::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Twips::Bgr(0x0C0C0C));
    p.setPen(Twips::Bgr(0x404040));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(Twips::Bgr(0x606060));
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("%1 %2").arg(family_).arg(index_ + 1));
}
