/*
 * Keeps a draggable thumb, the number in SlVal and the position held by model_ in step over a
 * painted track. A value from the host goes through Inizialize or Value into model_, and
 * PlaceThumb then moves the thumb without a signal. Input from the user goes the other way:
 * keyPressEvent or eventFilter changes model_, and the new value goes out as SliderValueChanged.
 * Refresh must have run before PlaceThumb, because it hands model_ the limits of the thumb's
 * travel.
 */
#include "equalizer/widgets/UCSliderCtrl.h"

#include "equalizer/support/ModAEQDesign.h"
#include "equalizer/widgets/UCShapeText.h"
#include "platform/widgets/ControlPictures.h"
#include "platform/widgets/DibImage.h"
#include "platform/widgets/Twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

constexpr int ThumbWidth = 15;
constexpr int ThumbHeight = 28;

} // namespace

UCSliderCtrl::UCSliderCtrl(QWidget* parent)
    : PaintedControl(parent), field_(new UCShapeText(this)), thumb_(new QLabel(this)), led_(new QLabel(this))
{
    setFocusPolicy(Qt::StrongFocus);
    field_->setGeometry(Twips::Rect(0, 0, 675, 300));
    connect(field_, &UCShapeText::KeyPress, this, &UCSliderCtrl::TextKeyPress);
    thumb_->resize(ThumbWidth, ThumbHeight);
    thumb_->setPixmap(ControlPictures::SliderThumb(0));
    ControlLook::SetPointer(thumb_, ControlLook::PointerOwn);
    // The thumb is a child widget, so its mouse events go to it first; the filter brings them to
    // eventFilter, where dragging is handled.
    thumb_->installEventFilter(this);
    led_->resize(6, 6);
    led_->setPixmap(ControlPictures::Led(0));
    led_->hide();
    resize(Twips::ToPixels(690), Twips::ToPixels(2925));
}

void UCSliderCtrl::Inizialize(int16_t tSlMax, int16_t tSlMin, int16_t tSlVal, bool tEnabled, double tHeight,
                              double tWidth, int16_t tFontSize, const QString& tText, bool tDecimal,
                              bool ftDoubleClick, int16_t tValDoubleClick)
{
    field_->Inizialize(tFontSize, tText, tDecimal, 255, tWidth);
    eEnabled = tEnabled;
    model_.SetRange(tSlMin, tSlMax);
    SlVal = tSlVal;
    model_.SetValue(SlVal);
    dblClickValue_ = tValDoubleClick;
    dblClickReset_ = ftDoubleClick;
    // Holds back the Refresh in resizeEvent while resizing. The explicit call below is needed
    // anyway, since Qt sends no resize event when the size stays the same.
    sizing_ = true;
    resize(Twips::ToPixels(tWidth), Twips::ToPixels(tHeight));
    sizing_ = false;
    Refresh();
    PlaceThumb();
    field_->Enabled(eEnabled);
    led_->move(35, 24);
    led_->hide();
    setEnabled(eEnabled);
}

void UCSliderCtrl::resizeEvent(QResizeEvent* event)
{
    PaintedControl::resizeEvent(event);
    if (!sizing_)
        Refresh();
}

void UCSliderCtrl::Refresh()
{
    if (width() <= 0 || height() <= 0)
        return;
    field_->move(field_->x(), 0);
    trackTop_ = field_->height() + 10;
    const int32_t nRows = EvenRows(int32_t(height() - trackTop_));
    const int32_t lastCol = LastColumn(width());
    if (nRows <= 0 || lastCol <= 0)
        return;
    // Centres the bitmap in the control: with a width of 45 and a lastCol of 40 this gives 22.5 -
    // 20 = 2.5. The field is then set to the same left edge and width as the track.
    trackLeft_ = width() / 2.0 - lastCol / 2.0;
    field_->setGeometry(RoundEven(trackLeft_), 0, lastCol, field_->height());
    ModAEQDesign::InitDibPalette(lastCol, nRows);
    bitmap_.Make(lastCol, nRows);
    const SliderTrackLayout track = DrawSliderTrack(bitmap_, ThumbWidth, ThumbHeight);
    // The lower limit comes out of drawing the track, so this has to follow DrawSliderTrack.
    model_.SetThumbLimits(RoundEven(trackTop_), track.ThumbBottomLimit);
    // Only the horizontal place is set here; the vertical one belongs to PlaceThumb and the drag.
    thumb_->move(RoundEven(width() / 2.0 - ThumbWidth / 2.0), thumb_->y());
    thumb_->raise();
    Invalidate();
}

void UCSliderCtrl::Render(QPainter& p)
{
    p.fillRect(rect(), Twips::Bgr(0x141414));
    p.drawImage(RoundEven(trackLeft_), RoundEven(trackTop_),
                DibImage(bitmap_, ModAEQDesign::DibInfo.palette));
}

void UCSliderCtrl::PlaceThumb()
{
    thumbTop_ = model_.ThumbTop();
    // The label stands on whole pixels, while thumbTop_ keeps the fraction so that a later drag
    // starts from the exact position.
    thumb_->move(thumb_->x(), int(std::floor(thumbTop_)));
}

void UCSliderCtrl::ShowThumb(int index)
{
    if (thumbPicture_ == index)
        return;
    thumbPicture_ = index;
    thumb_->setPixmap(ControlPictures::SliderThumb(index));
}

void UCSliderCtrl::LedVisible(bool tvisible)
{
    led_->setVisible(tvisible);
}

void UCSliderCtrl::LedColor(int16_t nled)
{
    led_->setPixmap(ControlPictures::Led(nled));
}

void UCSliderCtrl::Enabled(bool tEnable)
{
    // Set before setEnabled, because disabling a focused widget makes Qt take its focus away, and
    // focusOutEvent reads eEnabled to choose the picture.
    eEnabled = tEnable;
    setEnabled(tEnable);
    field_->Enabled(tEnable);
    ShowThumb(tEnable ? 0 : 5);
}

void UCSliderCtrl::Text(const QString& tText)
{
    field_->Text(tText);
    valueText = field_->valText;
}

void UCSliderCtrl::Value(int16_t fValue, const QString& tText)
{
    SlVal = fValue;
    model_.SetValue(SlVal);
    PlaceThumb();
    field_->Text(tText);
    valueText = tText;
}

void UCSliderCtrl::UserMoved()
{
    // Reads the value back from model_, so the model must have been moved before this is called.
    SlVal = model_.SlVal();
    emit SliderValueChanged(SlVal);
}

void UCSliderCtrl::keyPressEvent(QKeyEvent* event)
{
    SliderModel::Key key;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left: key = SliderModel::Key::LineUp; break;
    case Qt::Key_Down:
    case Qt::Key_Right: key = SliderModel::Key::LineDown; break;
    case Qt::Key_PageUp: key = SliderModel::Key::PageUp; break;
    case Qt::Key_PageDown: key = SliderModel::Key::PageDown; break;
    case Qt::Key_Home: key = SliderModel::Key::Home; break;
    case Qt::Key_End: key = SliderModel::Key::End; break;
    default:
        PaintedControl::keyPressEvent(event);
        return;
    }
    // When MoveBy returns false the thumb stays put and the host hears nothing.
    if (model_.MoveBy(key)) {
        PlaceThumb();
        UserMoved();
    }
}

void UCSliderCtrl::focusInEvent(QFocusEvent* event)
{
    PaintedControl::focusInEvent(event);
    ShowThumb(eEnabled ? 4 : 5);
}

void UCSliderCtrl::focusOutEvent(QFocusEvent* event)
{
    PaintedControl::focusOutEvent(event);
    ShowThumb(eEnabled ? 0 : 5);
}

bool UCSliderCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != thumb_)
        return PaintedControl::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        dragging_ = true;
        // Measured within the thumb, not the control, so it marks the point of the thumb that was
        // grabbed.
        grabY_ = mouse->position().y() * Twips::PerPixel;
        setFocus(Qt::MouseFocusReason);
        return true;
    }
    case QEvent::MouseMove: {
        if (!dragging_)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The thumb follows the pointer; the value comes from where it stands.
        const double pointer = mouse->position().y() * Twips::PerPixel;
        // The pointer is read relative to the thumb, so the difference is how far the thumb lags
        // behind. Grabbed at 10 and now at 13, a thumb at 50 asks for 53; once it stands there the
        // pointer reads 10 again and the difference is 0. DragTo has the last word on the
        // position.
        thumbTop_ = model_.DragTo(thumbTop_ + (pointer - grabY_) / Twips::PerPixel);
        thumb_->move(thumb_->x(), int(std::floor(thumbTop_)));
        // Runs for each move event of a drag, even if SlVal comes out the same.
        UserMoved();
        return true;
    }
    case QEvent::MouseButtonRelease:
        dragging_ = false;
        return true;
    // Qt sends this in place of the second press, so dragging_ stays false and holding the button
    // after a double click doesn't drag.
    case QEvent::MouseButtonDblClick:
        if (dblClickReset_) {
            SlVal = dblClickValue_;
            model_.SetValue(SlVal);
            PlaceThumb();
            emit SliderValueChanged(SlVal);
        }
        return true;
    default:
        return false;
    }
}
