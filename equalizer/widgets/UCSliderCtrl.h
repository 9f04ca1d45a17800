// The equalizer's vertical fader for a whole-number value (rules in SliderModel): a value
// field on top, a painted track with eleven ticks on each side, a thumb the user drags, and
// an LED the host lights. The control takes the keyboard focus and moves by the arrow and
// paging keys. Every change made by the user raises SliderValueChanged; keys typed into the
// value field are passed on by TextKeyPress.
#pragma once

#include "equalizer/widgets/DibDrawings.h"
#include "equalizer/widgets/SliderModel.h"
#include "platform/widgets/ControlLook.h"

class QLabel;
class UCShapeText;

class UCSliderCtrl : public PaintedControl {
    Q_OBJECT
public:
    explicit UCSliderCtrl(QWidget* parent = nullptr);

    int16_t SlVal = 0;
    bool eEnabled = true;
    QString valueText;

    // Sizes in twips.
    void Inizialize(int16_t tSlMax, int16_t tSlMin, int16_t tSlVal, bool tEnabled, double tHeight, double tWidth,
                    int16_t tFontSize, const QString& tText, bool tDecimal, bool ftDoubleClick,
                    int16_t tValDoubleClick);
    void LedVisible(bool tvisible);
    void LedColor(int16_t nled);
    void Enabled(bool tEnable);
    void Text(const QString& tText);
    void Value(int16_t fValue, const QString& tText);

    const SliderModel& Model() const { return model_; }
    const DibBitmap& Bitmap() const { return bitmap_; }
    QLabel* Thumb() const { return thumb_; }
    QLabel* Led() const { return led_; }
    UCShapeText* ValueField() const { return field_; }
    int ThumbPicture() const { return thumbPicture_; }
    double TrackTop() const { return trackTop_; }
    double TrackLeft() const { return trackLeft_; }

signals:
    void TextKeyPress(const QString& Value);
    void SliderValueChanged(int16_t Valore);

protected:
    void Render(QPainter& p) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refresh();
    void PlaceThumb();
    void ShowThumb(int index);
    void UserMoved();

    SliderModel model_;
    UCShapeText* field_;
    QLabel* thumb_;
    QLabel* led_;
    DibBitmap bitmap_;
    double trackTop_ = 0;
    double trackLeft_ = 0;
    double thumbTop_ = 0;
    int thumbPicture_ = 0;
    bool dblClickReset_ = false;
    int16_t dblClickValue_ = 0;
    bool sizing_ = false;
    bool dragging_ = false;
    double grabY_ = 0;
};
