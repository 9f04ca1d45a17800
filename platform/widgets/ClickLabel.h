// A label (text or picture) that acts as a button: it reports clicks, double-clicks and the
// mouse's press, move and release in its own coordinates, as the programs' picture buttons do.
#pragma once

#include <QLabel>

class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget* parent = nullptr) : QLabel(parent) {}
    ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

signals:
    void clicked();
    void doubleClicked();
    void pressed(QPoint pos);
    void moved(QPoint pos);
    void released(QPoint pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
