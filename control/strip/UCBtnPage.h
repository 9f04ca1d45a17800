// The channel window's page selector: paints the buttons of a PageSelector (its state and
// twip layout) and reports a click on a page's button. The host decides what a click does.
#pragma once

#include "platform/widgets/ControlLook.h"

class PageSelector;

class UCBtnPage : public PaintedControl {
    Q_OBJECT
public:
    UCBtnPage(PageSelector& state, QWidget* parent = nullptr);

    // The state changed (layout, highlight, locks): size and picture follow it.
    void Refresh();
    // Page under a point (pixels), -1 for none.
    int PageAt(QPointF pos) const;

signals:
    void PageClicked(int page);

protected:
    void Render(QPainter& p) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRectF ButtonRect(int page) const;   // pixels
    PageSelector& state_;
};
