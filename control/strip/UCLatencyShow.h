// The latency display of the routing page: per channel of the side shown a lamp (lit while the
// channel is latency-linked), its latency in milliseconds and its name. A click on a latency
// text raises LatencyClick with the cell.
#pragma once

#include "control/strip/LatencyCells.h"
#include "platform/widgets/ControlLook.h"

class UCLatencyShow : public PaintedControl {
    Q_OBJECT
public:
    explicit UCLatencyShow(QWidget* parent = nullptr);

    void Inizialize(int n, int side);
    void SetLatency(int index, const QString& text, int state);
    void showSingleLatency(int index, bool visible);

    const LatencyCells& Cells() const { return cells_; }
    QString LatencyText(int index) const { return texts_[size_t(index)]; }
    bool Lit(int index) const { return lit_[size_t(index)]; }
    QRect TextRect(int index) const;

signals:
    void LatencyClick(int index);

protected:
    void Render(QPainter& p) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    LatencyCells cells_;
    std::array<QString, LatencyCells::Cells> texts_;
    std::array<bool, LatencyCells::Cells> lit_{};
};
