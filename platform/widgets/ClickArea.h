// A transparent area that takes the mouse for the picture or text under it, as the custom
// controls' click overlays do: it reports press, move and release (with the button and
// modifier state, in its own pixels), a click on a release inside it, and a double click.
// The release that ends a double click is no second click.
#pragma once

#include <QWidget>

class ClickArea : public QWidget {
    Q_OBJECT
public:
    explicit ClickArea(QWidget* parent = nullptr);

signals:
    void clicked();
    void doubleClicked();
    void pressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF pos);
    void moved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPointF pos);
    void released(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool afterDouble_ = false;
};
