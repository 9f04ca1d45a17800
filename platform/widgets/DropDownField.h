// A field that looks like a drop-down list (its text and an arrow in one box) and opens its list
// on a click anywhere on it, or on Space, F4 or Alt+Down. The list itself is the owner's: the
// field only says that it was asked for (clicked), so a shared pop-up menu can serve as its list.
#pragma once

#include <QWidget>

class DropDownField : public QWidget {
    Q_OBJECT
public:
    explicit DropDownField(QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString text_;
    bool hovered_ = false;
};
