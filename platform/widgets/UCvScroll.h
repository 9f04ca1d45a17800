// The programs' own vertical scroll bar (rules in ScrollThumb): arrow buttons with
// press-and-hold repeat at each end and a draggable thumb between them.
#pragma once

#include "platform/controls/ScrollThumb.h"
#include "platform/widgets/ControlLook.h"

class UCvScroll : public PaintedControl {
    Q_OBJECT
public:
    // timer: the repeat timer (tests pass a fake one).
    explicit UCvScroll(QWidget* parent = nullptr, std::unique_ptr<RepeatTimer> timer = {});

    int32_t ucmMax() const { return thumb_.ucmMax(); }
    int32_t ucmMin() const { return thumb_.ucmMin(); }
    int32_t ucmValue() const { return thumb_.ucmValue(); }
    bool ucmEnabled() const { return thumb_.ucmEnabled(); }
    void setUcmMax(int32_t v) { thumb_.SetMax(v); }
    void setUcmMin(int32_t v) { thumb_.SetMin(v); }
    void setUcmValue(int32_t v) { thumb_.SetValue(v); }
    void setUcmEnabled(bool v) { thumb_.SetEnabled(v); }
    void InitUCvScroll(int32_t tMax, int32_t tMin, int32_t tValue, bool tEnabled, int32_t tTimerStep)
    {
        thumb_.InitUCvScroll(tMax, tMin, tValue, tEnabled, tTimerStep);
    }

    ScrollThumb& Thumb() { return thumb_; }
    QRectF ThumbRect() const;   // pixels

signals:
    void ValueChanged(int32_t Value);
    void ValueScrollChanged();

protected:
    void Render(QPainter& p) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Held { None, Up, Down, Thumb };
    double TwipsY(const QMouseEvent* event) const;

    ScrollThumb thumb_;
    Held held_ = Held::None;
};
