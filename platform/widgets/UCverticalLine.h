// The plot overlays that the user drags: UCverticalLine, a vertical marker line with a grab
// handle, and UCCursor, a diamond-shaped point. Neither moves itself: each reports the mouse
// on its grab element (twips, relative to that element) and the plot moves it.
#pragma once

#include <QPointF>
#include <QWidget>
#include <cstdint>

class ClickArea;

// The press, move and release reports shared by both overlays.
class DragOverlay : public QWidget {
    Q_OBJECT
public:
    explicit DragOverlay(QWidget* parent = nullptr);
    bool Dragging() const { return dragging_; }
    ClickArea* GrabArea() const { return grab_; }

signals:
    void mMouseDown(int16_t mButton, int16_t mShift, float mX, float mY);
    void mMouseMove(int16_t mButton, int16_t mShift, float mX, float mY);
    void mMouseUp(int16_t mButton, int16_t mShift, float mX, float mY);

protected:
    virtual void Pressed() {}
    ClickArea* grab_;

private:
    bool dragging_ = false;
};

class UCverticalLine : public DragOverlay {
    Q_OBJECT
public:
    explicit UCverticalLine(QWidget* parent = nullptr);
    QRectF HandleRect() const;   // pixels

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
