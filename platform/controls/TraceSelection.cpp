/*
 * Keeps a plot's trace rows with a draw position for each and turns them into the places, names,
 * colours and check marks of a list. InizializeTraceSelector has to run first: it copies the
 * exchange tables and settles the row count, the hidden row and the height. Clicks change those
 * copies, lay the rows out again through SelectTrace, write the tables back and only then raise
 * UpdateTraceList, so the plot reads current tables. setCheckbox writes visibility back without
 * raising the event.
 */
#include "platform/controls/TraceSelection.h"

#include "platform/controls/ControlTexts.h"

QString TraceLongName(const QString& name)
{
    // one table for every plot family's selector: the verify plots' names are their own
    static const std::array<std::pair<const char*, const char*>, 13> names = {{
        {"IR", "IR"},
        {"IR-C", "IR Cut"},
        {"AEQ", "AEQ"},
        {"IR-C Equalized", "IR Cut Equalized"},
        {"IR-CS Equalized", "IR Cut Smooth Equalized"},
        {"IR-CS", "IR Cut Smooth"},
        {"Target", "Target"},
        {"PostEQ", "PostEQ"},
        {"Target + PostEQ", "Target + PostEQ"},
        {"IR-C Before", "IR Cut Before"},
        {"IR-C After", "IR Cut After"},
        {"IR-CS Before", "IR Cut Smooth Before"},
        {"IR-CS After", "IR Cut Smooth After"},
    }};
    // This name takes its text from ControlTexts, so it is answered before the fixed table. Both
    // comparisons are exact and case-sensitive.
    if (name == QLatin1String("IR-C Win"))
        return ControlTexts::Texts.IrCutWindow;
    for (const auto& [shortName, longName] : names)
        if (name == QLatin1String(shortName))
            return QString::fromLatin1(longName);
    return QString();
}

void TraceSelection::InizializeTraceSelector(int16_t idPlot, int16_t plotType, const TraceSelExchange& exchange)
{
    selPlot_ = idPlot;
    selRows_ = exchange.TraceSelList;
    // An empty list gives -1, which keeps the row loops from running and makes the click handlers
    // refuse any index.
    lastRow_ = int16_t(int(selRows_.size()) - 1);
    selOrder_ = exchange.TraceSelOrder;
    // Rows without a draw position get 0, so selOrder_ can be indexed by any row.
    selOrder_.resize(selRows_.size(), 0);
    firstTrace_ = exchange.TraceSelFirst;
    hiddenRow_ = plotType != 0 ? 2 : -1;
    for (int i = 0; i < MaxRows; ++i)
        writer_.Set(face_.rows[size_t(i)].visible, i <= lastRow_ && i != hiddenRow_);
    // The hidden row takes no height: five rows need 540 + 220 x 4 = 1420, or 1200 with one
    // hidden.
    expandedHeight_ = plotType != 0 ? 540 + RowPitch * (lastRow_ - 1) : 540 + RowPitch * lastRow_;
    writer_.Set(face_.height, expandedHeight_);
    writer_.Set(face_.width, RowWidth + 120);
    face_.expanded = true;
    SelectTrace(firstTrace_);
}

// An index outside the list changes no order but still refreshes the rows.
void TraceSelection::SelectTrace(int a)
{
    if (a >= 0 && a <= lastRow_) {
        // Each pass swaps row a with the row one place ahead until a stands at 0, so the others
        // keep their relative order. Positions 0, 1, 2 with a = 2 become 0, 2, 1 and then 1, 2, 0.
        while (selOrder_[size_t(a)] >= 1) {
            const int16_t p = selOrder_[size_t(a)];
            selOrder_[size_t(a)] = int16_t(p - 1);
            for (int i = 0; i <= lastRow_; ++i)
                if (i != a && selOrder_[size_t(i)] == p - 1)
                    selOrder_[size_t(i)] = p;
        }
        firstTrace_ = int16_t(a);
    }
    for (int i = 0; i <= lastRow_ && i < MaxRows; ++i) {
        RowFace& f = face_.rows[size_t(i)];
        const TraceSelRow& r = selRows_[size_t(i)];
        writer_.Set(f.top, RowsTop + RowPitch * Slot(i));
        writer_.Set(f.name, r.TraceName);
        writer_.Set(f.tooltip, TraceLongName(r.TraceName));
        // Text that is not a number converts to 0, black; the mask keeps the 24 colour bits.
        writer_.Set(f.color, uint32_t(r.TraceColor.trimmed().toLongLong()) & 0xFFFFFFu);
        writer_.Set(f.checked, r.TraceVisible != 0);
    }
}

int TraceSelection::Slot(int i) const
{
    // Rows stand in draw order; a hidden row leaves no gap, so the list fits its height.
    int slot = 0;
    // Counts the visible rows ahead of i. With positions 0, 3, 1, 2 and row 2 hidden, row 3 has
    // only row 0 ahead and takes slot 1.
    for (int j = 0; j <= lastRow_; ++j)
        if (j != hiddenRow_ && j != i && selOrder_[size_t(j)] < selOrder_[size_t(i)])
            ++slot;
    return slot;
}

void TraceSelection::WriteBack(TraceSelExchange& exchange) const
{
    // TraceSelFirst is not written; the chosen row goes out as the second argument of
    // UpdateTraceList.
    exchange.TraceSelList = selRows_;
    exchange.TraceSelOrder = selOrder_;
}

void TraceSelection::NameClick(int i, TraceSelExchange& exchange)
{
    if (i < 0 || i > lastRow_)
        return;
    SelectTrace(i);
    WriteBack(exchange);
    if (UpdateTraceList)
        UpdateTraceList(selPlot_, firstTrace_);
}

void TraceSelection::CheckClick(int i, TraceSelExchange& exchange)
{
    if (i < 0 || i > lastRow_)
        return;
    TraceSelRow& r = selRows_[size_t(i)];
    r.TraceVisible = r.TraceVisible != 0 ? 0 : -1;
    // The chosen trace already stands at 0, so this moves nothing and only refreshes the rows.
    SelectTrace(firstTrace_);
    WriteBack(exchange);
    if (UpdateTraceList)
        UpdateTraceList(selPlot_, firstTrace_);
}

void TraceSelection::setCheckbox(const std::vector<int16_t>& valCheckbox, TraceSelExchange& exchange)
{
    // Surplus entries are ignored, and rows beyond a short list keep their state.
    for (size_t i = 0; i < valCheckbox.size() && int(i) <= lastRow_; ++i) {
        selRows_[i].TraceVisible = valCheckbox[i];
        if (i < size_t(MaxRows))
            writer_.Set(face_.rows[i].checked, valCheckbox[i] != 0);
    }
    exchange.TraceSelList = selRows_;
}

void TraceSelection::ToggleExpand()
{
    face_.expanded = !face_.expanded;
    writer_.Set(face_.height, face_.expanded ? expandedHeight_ : CollapsedHeight);
}
