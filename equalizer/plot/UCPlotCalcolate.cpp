#include "equalizer/plot/UCPlotCalcolate.h"

#include "equalizer/app/ModLanguageStrings.h"
#include "platform/plot/PlotTrace.h"
#include "platform/widgets/Twips.h"

#include <QPainter>
#include <QResizeEvent>

namespace {

constexpr int LeftMargin = 46;     // the Y labels
constexpr int TopMargin = 20;      // the plot type caption
constexpr int RightMargin = 14;
constexpr int BottomMargin = 20;   // the X labels
constexpr uint32_t GridColour = 0x404040;
constexpr uint32_t LabelColour = 0xC0C0C0;
constexpr uint32_t FrameBack = 0x202020;

} // namespace

UCPlotCalcolate::UCPlotCalcolate(QWidget* parent, PlotRangeTables tables) : PlotSurface(parent), state_(tables)
{
    setObjectName(QStringLiteral("UCPlotCalcolate"));
    ModAEQPlotCalcolate::AddColorListener(this);
}

UCPlotCalcolate::~UCPlotCalcolate()
{
    ModAEQPlotCalcolate::RemoveColorListener(this);
}

PlotTraceModel& UCPlotCalcolate::TraceModel()
{
    const int i = state_.ucPlotIdx;
    return i >= 0 && i < 3 ? PlotTraceLists::Design[size_t(i)] : ownModel_;
}

void UCPlotCalcolate::InitPlot(int plotIdx, int plotType, bool enabled)
{
    state_.SetFreqRange(10, 22000);
    state_.ucPlotIdx = plotIdx;
    state_.ucPlotType = plotType;
    state_.LinLog.fill(0);
    state_.ZoomMode = state_.ShiftMode = false;
    enabled_ = enabled;
    RedrawPlot();
}

void UCPlotCalcolate::InitCurve(const PlotTraceModel::Counts& counts)
{
    TraceModel().SetDefaultTraceOrder(counts);
    TraceModel().BuildTraceList(state_.ucPlotIdx);
    state_.SetFreqRange(10, 22000);
    RedrawPlot();
}

void UCPlotCalcolate::setUcPlotType(int type)
{
    state_.ucPlotType = type;
    RedrawPlot();
}

void UCPlotCalcolate::setUcPlotEnabled(bool enabled)
{
    enabled_ = enabled;
    RedrawPlot();
}

void UCPlotCalcolate::SetTraces(CalcPlotTraces traces)
{
    traces_ = std::move(traces);
    InvalidateTraces();
}

void UCPlotCalcolate::RedrawPlot()
{
    LayoutAxes();
    InvalidateBackdrop();
}

void UCPlotCalcolate::RefreshColorCurve()
{
    TraceModel().RefreshColors();
    InvalidateTraces();
}

void UCPlotCalcolate::UndoStep()
{
    if (state_.UndoStep())
        RedrawPlot();
}

void UCPlotCalcolate::RedoStep()
{
    if (state_.RedoStep())
        RedrawPlot();
}

bool UCPlotCalcolate::LoaPlotTraces(int index)
{
    const bool read = TraceModel().LoaPlotTraces(index);
    InvalidateTraces();
    return read;
}

QRect UCPlotCalcolate::PictureRect() const
{
    return QRect(LeftMargin, TopMargin, std::max(1, width() - LeftMargin - RightMargin),
                 std::max(1, height() - TopMargin - BottomMargin));
}

void UCPlotCalcolate::LayoutAxes()
{
    const QRect pic = PictureRect();
    axes_ = LayoutCalcPlotAxes(state_, pic.width(), pic.height());
}

void UCPlotCalcolate::resizeEvent(QResizeEvent* event)
{
    PlotSurface::resizeEvent(event);
    LayoutAxes();
}

void UCPlotCalcolate::PaintBackdrop(QPainter& p)
{
    p.fillRect(rect(), Twips::Bgr(FrameBack));
    const QRect pic = PictureRect();
    p.fillRect(pic, Qt::black);
    if (!enabled_)
        return;
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(Twips::Bgr(LabelColour));
    const int type = state_.ucPlotType;
    const auto& captions = ModLanguageStrings::StrUcMenu;
    if (type >= 0 && type < int(captions.size()))
        p.drawText(QRect(pic.left(), 0, pic.width(), TopMargin), Qt::AlignLeft | Qt::AlignVCenter, captions[size_t(type)]);

    p.setPen(QPen(Twips::Bgr(GridColour), 1));
    const int w = pic.width(), h = pic.height();
    p.save();
    p.translate(pic.topLeft());
    p.setClipRect(QRect(0, 0, w, h));
    for (double y : axes_.rows)
        p.drawLine(QPointF(w, y), QPointF(0, y));
    for (double x : axes_.columns)
        p.drawLine(QPointF(x, h - 1), QPointF(x, 0));
    p.restore();

    p.setPen(Twips::Bgr(LabelColour));
    const QFontMetrics metrics(font);
    for (const AxisLabel& l : axes_.xLabels) {
        if (l.position < -1 || l.position > w + 1)
            continue;
        const int textWidth = metrics.horizontalAdvance(l.text);
        const int left = std::clamp(int(pic.left() + l.position - textWidth / 2.0), 0, width() - textWidth);
        p.drawText(QPoint(left, pic.bottom() + 3 + metrics.ascent()), l.text);
    }
    for (const AxisLabel& l : axes_.yLabels) {
        if (l.position < -1 || l.position > h + 1)
            continue;
        const int baseline = std::clamp(int(pic.top() + l.position + metrics.ascent() / 2.0 - 1), metrics.ascent(), height() - 2);
        p.drawText(QRect(0, baseline - metrics.ascent(), LeftMargin - 4, metrics.height()), Qt::AlignRight | Qt::AlignTop,
                   l.text);
    }
}

void UCPlotCalcolate::PaintTraces(QPainter& p)
{
    if (!enabled_ || !axes_.complete)
        return;
    const int type = state_.ucPlotType;
    if (type < 0 || type >= CalcPlotTraces::Types)
        return;
    const QRect pic = PictureRect();
    p.save();
    p.setClipRect(pic);
    const PlotTraceModel& model = TraceModel();
    const std::vector<int> order = model.DrawOrder(type);
    const int top = order.empty() ? -1 : order.back();
    const bool linearFrequency = state_.LinLog[size_t(type)] == 1;
    for (int slot : order) {
        if (slot >= CalcPlotTraces::MaxSlots)
            continue;
        const CalcPlotCurve& curve = traces_.curves[size_t(type)][size_t(slot)];
        if (!curve.Present())
            continue;
        // a mapping of its own for every trace: nothing shared is changed while drawing
        TraceFrame frame;
        frame.width = pic.width();
        frame.yScale = axes_.YScale;
        frame.yZero = axes_.YZero;
        frame.yShift = axes_.YShift;
        const std::vector<double>* x = curve.x.get();
        const std::vector<double>* y = &curve.y;
        if (type == 0) {
            frame.xScale = axes_.XScale * 1000;
            frame.xMin = axes_.XOrigin - state_.ShiftTime * 0.001;
            if (state_.LinLog[0] == 1 && !curve.yAlt.empty())
                y = &curve.yAlt;
        } else {
            frame.xScale = axes_.XScale;
            frame.xMin = axes_.XOrigin;
            if (linearFrequency && curve.xLinear)
                x = curve.xLinear.get();
        }
        const size_t n = std::min(x->size(), y->size());
        const std::vector<PlotPoint> points =
            PlotTrace::Polyline(std::span<const double>(x->data(), n), std::span<const double>(y->data(), n), frame);
        const auto& list = model.TraceList(type);
        const uint32_t colour = size_t(slot) < list.size() ? list[size_t(slot)].Color : 0xFFFFFF;
        DrawPolyline(p, points, Twips::Bgr(colour), slot == top ? 2 : 1, pic.topLeft());
    }
    p.restore();
}
