// The trace list inside a plot (rules in TraceSelection): one row per trace with its colour,
// short name and check box. A name click makes the trace the chosen one, a check box shows
// or hides it, and the title line collapses the list and opens it again. The plot binds its
// exchange tables and tells its plot type; after each change the selector raises
// UpdateTraceList and the plot redraws.
#pragma once

#include "platform/controls/TraceSelection.h"

#include <QWidget>
#include <array>
#include <functional>

class ClickArea;
class TraceRowFrame;

class UCSelTrace : public QWidget {
    Q_OBJECT
public:
    explicit UCSelTrace(QWidget* parent = nullptr);

    // The plot's exchange tables, and where the selector reads the plot type of a plot index.
    void Bind(TraceSelExchange* exchange, std::function<int16_t(int16_t idPlot)> plotType);

    void InizializeTraceSelector(int16_t idPlot);
    void setCheckbox(const std::vector<int16_t>& valCheckbox);

    const TraceSelection& Selection() const { return selection_; }
    ClickArea* NameArea(int row) const;
    ClickArea* CheckArea(int row) const;
    ClickArea* ExpandButton() const { return expand_; }

signals:
    void UpdateTraceList(int16_t tplot, int16_t tsel);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ApplyFace();

    TraceSelection selection_;
    TraceSelExchange* exchange_ = nullptr;
    TraceSelExchange own_;   // until a plot binds its tables
    std::function<int16_t(int16_t)> plotType_;
    std::array<TraceRowFrame*, TraceSelection::MaxRows> rows_{};
    ClickArea* expand_;
    ClickArea* title_;
};
