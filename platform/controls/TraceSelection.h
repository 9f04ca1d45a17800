// The rules of a plot's trace selector: one row per trace of the plot type on display, in
// draw order. A name click makes that trace the chosen one (draw position 0, the traces that
// stood in front of it move back one place); a check-box click shows or hides a trace. The
// plot hands its list over in a TraceSelExchange and reads it back after UpdateTraceList.
#pragma once

#include "platform/controls/FaceWriter.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct TraceSelRow {
    int16_t TraceSlot = 0;      // index of the trace in the plot's own table
    int16_t TraceVisible = 0;   // -1 drawn, 0 hidden
    QString TraceName;          // short name, e.g. "IR-C"
    QString TraceColor;         // decimal text of a 0xBBGGRR colour
};

// The tables a plot and its selector share.
struct TraceSelExchange {
    std::vector<TraceSelRow> TraceSelList;
    std::vector<int16_t> TraceSelOrder;   // draw position of each row; 0 is the chosen trace
    int16_t TraceSelFirst = 0;            // row at draw position 0
};

// The tooltip of a short trace name; empty for names the table does not know.
QString TraceLongName(const QString& name);

class TraceSelection {
public:
    static constexpr int MaxRows = 12;
    static constexpr int RowsTop = 225;
    static constexpr int RowPitch = 220;
    static constexpr int RowLeft = 60;
    static constexpr int RowWidth = 1920;
    static constexpr int RowHeight = 255;
    static constexpr int CollapsedHeight = 210;

    struct RowFace {
        bool visible = false;
        int top = 0;
        QString name;
        QString tooltip;
        uint32_t color = 0;
        bool checked = false;
    };
    struct Face {
        int width = 1965;
        int height = 3165;
        bool expanded = true;
        std::array<RowFace, MaxRows> rows;
    };

    // plotType is the type the plot shows: 0 the impulse response over time; on the other
    // types row 2 (the smoothed impulse response) has no meaning and is hidden.
    void InizializeTraceSelector(int16_t idPlot, int16_t plotType, const TraceSelExchange& exchange);
    void setCheckbox(const std::vector<int16_t>& valCheckbox, TraceSelExchange& exchange);
    void NameClick(int i, TraceSelExchange& exchange);
    void CheckClick(int i, TraceSelExchange& exchange);
    void ToggleExpand();
    void SelectTrace(int a);

    const Face& face() const { return face_; }
    const std::vector<TraceSelRow>& SelRows() const { return selRows_; }
    const std::vector<int16_t>& SelOrder() const { return selOrder_; }
    int16_t FirstTrace() const { return firstTrace_; }
    int16_t SelPlot() const { return selPlot_; }
    int Writes() const { return writer_.writes; }

    std::function<void(int16_t tplot, int16_t tsel)> UpdateTraceList;

private:
    void WriteBack(TraceSelExchange& exchange) const;
    int Slot(int i) const;

    FaceWriter writer_;
    Face face_;
    int16_t selPlot_ = 0;
    int16_t lastRow_ = -1;
    std::vector<TraceSelRow> selRows_;
    std::vector<int16_t> selOrder_;
    int16_t firstTrace_ = 0;
    int expandedHeight_ = 0;
    int hiddenRow_ = -1;
};
