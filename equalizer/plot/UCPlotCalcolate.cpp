/*
 * Draws one equalizer plot as three layers (backdrop, traces, overlay) and turns mouse and key
 * input into calls on logic_, which holds the axes, curves, marks and tool-bar state. The widget
 * registers itself as the view of that logic and, on a change, copies the new state into its child
 * widgets or marks just the layer concerned for repainting. Marks and curves are placed in picture
 * coordinates, so painting and hit-testing first shift by the top left corner of layout_.pic. A
 * press fixes the item under the pointer in grabbed_, and the moves and the release that follow go
 * to that item. The trace selector trades its rows with the trace model through exchange_.
 */
#include "equalizer/plot/UCPlotCalcolate.h"

#include "equalizer/app/ModLanguageStrings.h"
#include "equalizer/app/frmImages.h"
#include "equalizer/design/CorrectionBands.h"
#include "platform/plot/PlotTrace.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/ControlPictures.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCSelTrace.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <cmath>
#include <functional>

namespace {

// The colours are written 0x00BBGGRR, as in TraceListItem::Color, and pass through Twips::Bgr
// before they reach the painter. So 0x1CA0FA is red FA, green A0, blue 1C, an orange, and 0x00FFFF
// is yellow, not cyan.
constexpr uint32_t Background = 0x202020;
constexpr uint32_t GridColour = 0x404040;
constexpr uint32_t LabelColour = 0xC0C0C0;
constexpr uint32_t TitleColour = 0x1CA0FA;
constexpr uint32_t ReadOutColour = 0x00C000;
constexpr uint32_t CorrectionColour = 0x1CA0FA;
constexpr uint32_t SegColour = 0x00FFFF;
constexpr uint32_t WindowLineColour = 0x00FFFF;
constexpr uint32_t SmoothLineColour = 0xFFC800;
constexpr uint32_t RangeLineColour = 0x1CA0FA;

// Left edges of the tool-bar pictures (22 x 22 at the top of the control), by PlotTool.
constexpr std::array<int, size_t(PlotTool::Count)> ToolLeft{42, 66, 90, 114, 364, 162, 138, 340, 292, 316};
// The boxes fill the gap between the buttons at 162 and 292. A box starts one pixel right of its
// value and is 52 wide, so they cover 185 to 236 and 239 to 290, while the buttons end at 183 and
// begin again at 292. A wider box would overlap a button.
constexpr std::array<int, 2> BoxLeft{184, 238};

int ButtonCode(Qt::MouseButtons b)
{
    return ControlLook::MouseButtonCode(b);
}

int ShiftCode(Qt::KeyboardModifiers m)
{
    return ControlLook::ShiftCode(m);
}

// The size is in pixels, not points, so text keeps its size whatever the screen's dpi. The boxes
// and label rectangles it has to fit have fixed pixel sizes too.
QFont PixelFont(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

} // namespace

// One picture button of the tool bar: shows its picture element, reports press and release.
class UCPlotCalcolate::ToolImage : public QWidget {
public:
    ToolImage(int tool, QWidget* parent) : QWidget(parent), tool_(tool) { resize(22, 22); }
    std::function<void()> onPress, onClick, onRelease;
    // Repaints only when the element differs, so ToolbarChanged can set every button on each call
    // without needless painting.
    void SetPicture(int element)
    {
        if (element_ != element) {
            element_ = element;
            update();
        }
    }
    int Picture() const { return element_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawPixmap(0, 0, frmImages::PlotTool(tool_, element_, size()));
    }
    // The press is not handed to the base class, which would ignore it and let it travel on to the
    // plot underneath as a press there.
    void mousePressEvent(QMouseEvent*) override
    {
        if (onPress)
            onPress();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // The release is reported first, and wherever the pointer is by then, so a button that
        // acts while held gets its end even if the pointer slid off it. A click counts only when
        // the release still lies inside the button, which lets the user drag away to cancel.
        if (onRelease)
            onRelease();
        if (onClick && rect().contains(e->position().toPoint()))
            onClick();
    }

private:
    int tool_;
    int element_ = 0;
};

// The child widgets are created before SetView, because the view methods use tools_, boxes_,
// boxFrames_ and selector_ without testing them. The layout and the tool bar are then filled once
// by hand, as no resize event has come in yet.
UCPlotCalcolate::UCPlotCalcolate(QWidget* parent, PlotFamilyRules rules, std::unique_ptr<RepeatTimer> dragTimer)
    : PlotSurface(parent), logic_(rules, std::move(dragTimer))
{
    setObjectName(QStringLiteral("UCPlotCalcolate"));
    // Without tracking, Qt sends move events only while a button is down, and neither the axis
    // read-out nor the drag pointer would follow a hovering mouse.
    setMouseTracking(true);
    for (int t = 0; t < int(PlotTool::Count); ++t) {
        auto* tool = new ToolImage(t, this);
        tool->move(ToolLeft[size_t(t)] + rules.toolbarOffset, 2);
        tools_[size_t(t)] = tool;
    }
    auto& L = logic_;
    const auto tool = [this](PlotTool t) { return tools_[size_t(t)]; };
    // The first five tools act on a completed click. The zoom, adapt, undo and redo tools need
    // both the press and the release, so they are wired to a pair of handlers. The number handed
    // over tells the two tools of a pair apart: 0 for zoom out and undo, 1 for zoom in and redo.
    tool(PlotTool::Log)->onClick = [&L] { L.ImageLinLog_Click(0); };
    tool(PlotTool::Lin)->onClick = [&L] { L.ImageLinLog_Click(1); };
    tool(PlotTool::ToOriginal)->onClick = [&L] { L.ImageToOriginal_Click(); };
    tool(PlotTool::Zoom)->onClick = [&L] { L.ImageZoom_Click(); };
    tool(PlotTool::Shift)->onClick = [&L] { L.ImageShift_Click(); };
    tool(PlotTool::ZoomOut)->onPress = [&L] { L.ImageZoomX_MouseDown(0); };
    tool(PlotTool::ZoomOut)->onRelease = [&L] { L.ImageZoomX_MouseUp(0); };
    tool(PlotTool::ZoomIn)->onPress = [&L] { L.ImageZoomX_MouseDown(1); };
    tool(PlotTool::ZoomIn)->onRelease = [&L] { L.ImageZoomX_MouseUp(1); };
    tool(PlotTool::Adapt)->onPress = [&L] { L.ImageAdapt_MouseDown(); };
    tool(PlotTool::Adapt)->onRelease = [&L] { L.ImageAdapt_MouseUp(); };
    tool(PlotTool::Undo)->onPress = [&L] { L.ImageUndoRedo_MouseDown(0); };
    tool(PlotTool::Undo)->onRelease = [&L] { L.ImageUndoRedo_MouseUp(); };
    tool(PlotTool::Redo)->onPress = [&L] { L.ImageUndoRedo_MouseDown(1); };
    tool(PlotTool::Redo)->onRelease = [&L] { L.ImageUndoRedo_MouseUp(); };

    for (int i = 0; i < 2; ++i) {
        auto* box = new QLineEdit(this);
        // wide enough for seven characters ("1023.98") inside the box's border and text margins,
        // clear of the picture buttons on either side
        box->setGeometry(BoxLeft[size_t(i)] + rules.toolbarOffset + 1, 3, 52, 20);
        box->setFont(PixelFont(11));
        box->setFrame(false);
        box->setAlignment(Qt::AlignCenter);
        box->setStyleSheet(QStringLiteral("QLineEdit { background: #101010; color: #C0C0C0; border: 1px solid #646464;"
                                          " border-radius: 3px; }"));
        // Routes the key presses and the loss of focus of the box to eventFilter, which tells the
        // boxes apart by their place in boxes_.
        box->installEventFilter(this);
        boxes_[size_t(i)] = box;
        // a fixed axis reads its range in a greyed frame in the box's place
        auto* frame = new QLabel(this);
        frame->setGeometry(box->geometry());
        frame->setFont(box->font());
        frame->setAlignment(Qt::AlignCenter);
        frame->setTextFormat(Qt::PlainText);
        frame->setEnabled(false);
        frame->setStyleSheet(QStringLiteral("QLabel { background: #202020; color: #808080; border: 1px solid #505050;"
                                            " border-radius: 3px; }"));
        frame->hide();
        boxFrames_[size_t(i)] = frame;
    }

    selector_ = new UCSelTrace(this);
    // a selector that hides no row is told the time type, on which no row is hidden
    selector_->Bind(&exchange_, [this](int16_t) {
        return int16_t(logic_.Rules().selectorShowsEveryRow ? 0 : logic_.ucPlotType());
    });
    // The counterpart of FillTraceSelector: it takes the user's changes out of exchange_ and
    // writes them into the model of the current type. Rows and ranks beyond the model's own lists
    // are dropped, so the selector cannot make those lists grow.
    connect(selector_, &UCSelTrace::UpdateTraceList, this, [this](int16_t, int16_t) {
        // the selector's rows come back in its order: shown flags by slot, ranks by position
        const int type = logic_.ucPlotType();
        if (type < 0 || type >= PlotTraceModel::Types)
            return;
        PlotTraceModel& model = logic_.TraceModel();
        auto& list = model.TraceList(type);
        auto& ranks = model.TracePos(type);
        for (size_t i = 0; i < exchange_.TraceSelList.size(); ++i) {
            const TraceSelRow& row = exchange_.TraceSelList[i];
            if (row.TraceSlot >= 0 && size_t(row.TraceSlot) < list.size())
                list[size_t(row.TraceSlot)].Visible = row.TraceVisible;
            if (i < ranks.size() && i < exchange_.TraceSelOrder.size())
                ranks[i] = exchange_.TraceSelOrder[i];
        }
        // Called after the loop, so the logic sees flags and ranks that belong together and not a
        // half-copied order.
        logic_.UpdateTraceOrder();
    });
    selector_->hide();

    // The listener list is given the bare pointer to this widget, so the destructor has to take it
    // out again.
    ModAEQPlotCalcolate::AddColorListener(this);
    logic_.SetView(this);
    layout_ = LayoutCalcPlot(width(), height());
    ToolbarChanged();
}

UCPlotCalcolate::~UCPlotCalcolate()
{
    // logic_ is a member and is destroyed only after this body has run. Taking the view away first
    // keeps it from calling into a widget that is already being torn down.
    logic_.SetView(nullptr);
    ModAEQPlotCalcolate::RemoveColorListener(this);
}

QWidget* UCPlotCalcolate::ToolButton(PlotTool tool) const
{
    return tools_[size_t(tool)];
}

// Compares what the grid, labels and title were last painted for with the present mapping, type,
// enabled state and size. New curve data on unchanged axes gives an equal key, and only the traces
// are drawn again; a zoom or a change of type gives a new key and a new backdrop. If PaintBackdrop
// comes to depend on another changing value, the key needs that value too, or the old backdrop
// stays on screen.
void UCPlotCalcolate::PlotRedrawn()
{
    ShowTraceSelector();
    BackdropKey key{logic_.Mapping(), logic_.ucPlotType(), logic_.ucPlotEnabled(), size()};
    if (key == painted_) {
        InvalidateTraces();
        return;
    }
    painted_ = std::move(key);
    InvalidateBackdrop();
}

// A moved mark or line touches neither grid nor curves, so only the overlay is refreshed. The
// selector is looked at as well, because its visibility hangs on state of the logic that can
// change without a full redraw.
void UCPlotCalcolate::OverlayChanged()
{
    ShowTraceSelector();
    UpdateOverlay();
}

void UCPlotCalcolate::ShowTraceSelector()
{
    selector_->setVisible(logic_.ucPlotEnabled() && !logic_.Rules().singleTrace && logic_.Variant().TraceSelectorShown());
}

// Copies the whole tool-bar state from the logic into the widgets; nothing is read back from them
// here except the box text, for the comparison below.
void UCPlotCalcolate::ToolbarChanged()
{
    const PlotToolbar& bar = logic_.Toolbar();
    for (int t = 0; t < int(PlotTool::Count); ++t) {
        const PlotToolState& s = bar.tools[size_t(t)];
        tools_[size_t(t)]->SetPicture(s.picture);
        tools_[size_t(t)]->setEnabled(s.enabled);
        tools_[size_t(t)]->setToolTip(s.tip);
    }
    for (int i = 0; i < 2; ++i) {
        QLineEdit* box = boxes_[size_t(i)];
        // setText moves the caret to the end and clears the undo history even when the text is the
        // same. The test keeps a tool-bar update from disturbing someone who is typing in the box.
        if (box->text() != bar.boxText[size_t(i)])
            box->setText(bar.boxText[size_t(i)]);
        box->setToolTip(bar.boxTip[size_t(i)]);
        box->setVisible(bar.boxesVisible);
        // Box and frame share one place and exactly one of them is shown. The frame gets its text
        // even while hidden, so it is right as soon as the range becomes fixed.
        QLabel* frame = boxFrames_[size_t(i)];
        frame->setText(bar.boxText[size_t(i)]);
        frame->setVisible(!bar.boxesVisible);
    }
    update();
}

// Fills exchange_ with one row per trace slot of the current type, row v standing for slot v, and
// then has the selector rebuild itself. A type out of range or a single-trace plot leaves the
// selector as it was.
void UCPlotCalcolate::FillTraceSelector()
{
    const int type = logic_.ucPlotType();
    if (type < 0 || type >= PlotTraceModel::Types || logic_.Rules().singleTrace)
        return;
    const PlotTraceModel& model = logic_.TraceModel();
    const auto& list = model.TraceList(type);
    const auto& ranks = model.TracePos(type);
    exchange_.TraceSelList.clear();
    exchange_.TraceSelOrder.clear();
    for (size_t v = 0; v < list.size(); ++v) {
        // Any non-zero shown flag is handed over as -1, so a stored 1 and a stored -1 look alike
        // to the selector. The colour travels as a decimal string.
        exchange_.TraceSelList.push_back(
            {int16_t(v), int16_t(list[v].Visible != 0 ? -1 : 0), list[v].Name, QString::number(list[v].Color)});
        // A slot without a stored rank gets its own number as rank: with five slots and three
        // ranks, slots 3 and 4 get ranks 3 and 4. The slot of rank 0, the one drawn on top,
        // becomes TraceSelFirst.
        const int16_t rank = v < ranks.size() ? ranks[v] : int16_t(v);
        exchange_.TraceSelOrder.push_back(rank);
        if (rank == 0)
            exchange_.TraceSelFirst = int16_t(v);
    }
    // Comes last, since the selector was bound to exchange_ and needs both lists complete.
    selector_->InizializeTraceSelector(int16_t(logic_.ucPlotIdx()));
}

void UCPlotCalcolate::TraceFlagsRead()
{
    // only the check marks: the selector keeps its order and whether it is folded
    const int type = logic_.ucPlotType();
    if (type < 0 || type >= PlotTraceModel::Types || logic_.Rules().singleTrace)
        return;
    // One flag per slot in slot order, in the same -1 or 0 form that FillTraceSelector uses.
    std::vector<int16_t> flags;
    for (const TraceListItem& item : logic_.TraceModel().TraceList(type))
        flags.push_back(item.Visible != 0 ? int16_t(-1) : int16_t(0));
    selector_->setCheckbox(flags);
}

void UCPlotCalcolate::resizeEvent(QResizeEvent* event)
{
    PlotSurface::resizeEvent(event);
    // The layout is renewed before the logic hears of the new size: a redraw that the call sets
    // off would paint from layout_ and must not find the old rectangles.
    layout_ = LayoutCalcPlot(width(), height());
    PlaceChildren();
    logic_.SetPictureSize(layout_.pic.width(), layout_.pic.height());
}

void UCPlotCalcolate::PlaceChildren()
{
    // The selector's place is given relative to the picture and is shifted into widget coordinates
    // here. Only the position is applied; the selector keeps its own size.
    const QRect sel = layout_.selector.translated(layout_.pic.topLeft());
    selector_->move(sel.topLeft());
}

// ---- painting --------------------------------------------------------------------------------------

void UCPlotCalcolate::PaintBackdrop(QPainter& p)
{
    p.fillRect(rect(), Twips::Bgr(Background));
    const QRect pic = layout_.pic;
    p.fillRect(pic, Qt::black);

    // the title: the plot type's caption, with the picker's mark after it
    const int type = logic_.ucPlotType();
    const auto& captions = ModLanguageStrings::StrUcMenu;
    // A type outside the caption table gives an empty title instead of reading past its end.
    const QString caption = type >= 0 && type < int(captions.size()) ? captions[size_t(type)] : QString();
    const QFont titleFont = PixelFont(16, true);
    p.setFont(titleFont);
    p.setPen(Twips::Bgr(TitleColour));
    p.drawText(layout_.title, Qt::AlignHCenter | Qt::AlignVCenter, caption);
    const int captionWidth = QFontMetrics(titleFont).horizontalAdvance(caption);
    // The mark's centre lies 9 pixels behind the end of the centred caption. A caption 80 pixels
    // wide puts it 40 + 9 = 49 pixels right of the title's centre, and as the triangle reaches 4
    // pixels to each side, 5 pixels stay free between them.
    const QPointF mark(layout_.title.center().x() + captionWidth / 2.0 + 9, layout_.title.center().y() + 1);
    p.setPen(Qt::NoPen);
    p.setBrush(Twips::Bgr(TitleColour));
    p.drawPolygon(QPolygonF({mark + QPointF(-4, -2), mark + QPointF(4, -2), mark + QPointF(0, 3)}));

    // A plot that is switched off still shows its title and an empty black picture, but no grid
    // and no labels.
    if (!logic_.ucPlotEnabled())
        return;
    const CalcPlotAxes& axes = logic_.Mapping();
    const int w = pic.width(), h = pic.height();
    p.save();
    p.translate(pic.topLeft());
    p.setClipRect(QRect(0, 0, w, h));
    p.setPen(QPen(Twips::Bgr(GridColour), 1));
    for (double y : axes.rows)
        p.drawLine(QPointF(w, y), QPointF(0, y));
    for (double x : axes.columns)
        p.drawLine(QPointF(x, h - 1), QPointF(x, 0));
    // Ends the shift and the clip to the picture before the labels are drawn; they lie outside the
    // picture and would be cut away.
    p.restore();

    p.setFont(PixelFont(11));
    p.setPen(Twips::Bgr(LabelColour));
    DrawAxisLabels(p, pic, axes.xLabels,
                   {.side = LabelSide::Below, .gap = 3, .depth = 13, .length = 54, .before = 27,
                    .align = Qt::AlignHCenter | Qt::AlignTop});
    // right-aligned against the picture; a long value may reach further left
    DrawAxisLabels(p, pic, axes.yLabels,
                   {.side = LabelSide::Left, .gap = 3, .length = 13, .before = 6.5, .align = Qt::AlignRight | Qt::AlignVCenter});
}

// For each slot from back to front, picks the x and y values that suit the axis mode, narrows them
// to the part in view, maps them to points and draws them with the slot's pen. Nothing is drawn
// until the axes are complete. The x and y pointers only borrow the vectors of the curve, or
// windowDb, for one pass of the loop.
void UCPlotCalcolate::PaintTraces(QPainter& p)
{
    const CalcPlotAxes& axes = logic_.Mapping();
    if (!logic_.ucPlotEnabled() || !axes.complete)
        return;
    const int type = logic_.ucPlotType();
    if (type < 0 || type >= CalcPlotTraces::Types)
        return;
    const PlotAxisState& state = logic_.Axes();
    const QRect pic = layout_.pic;
    const int w = pic.width(), h = pic.height();
    p.save();
    p.setClipRect(pic);
    // back to front; the pen tells the trace of rank 0 from the others
    const std::vector<int> order = logic_.DrawnSlots(type);
    // The same flag means two things: on type 0 it selects the other y values (yAlt), on the other
    // types it selects the x values for a linear axis (xLinear). Where a curve lacks the
    // alternative, its normal values are used.
    const bool linear = state.LinLog[size_t(type)] == 1;
    // Kept outside the loop because y may point to it until the polyline is made; the storage is
    // also used again by later passes.
    std::vector<double> windowDb;
    // the design plots' slot 2: IR-S (no curve of its own) off the time plot, the cut window on it
    const bool design = logic_.Rules().designItems;
    for (int slot : order) {
        // The slot number indexes a fixed array below, so slots at or past MaxSlots are left out
        // first.
        if (slot >= CalcPlotTraces::MaxSlots || (design && type >= 1 && slot == 2))
            continue;
        if (!logic_.CurveReady(type, slot))
            continue;
        const CalcPlotCurve& curve = logic_.Traces().curves[size_t(type)][size_t(slot)];
        // a mapping of its own for every trace: nothing shared is changed while drawing
        TraceFrame frame = logic_.TraceFrameOf(type);
        frame.width = w;
        const std::vector<double>* x = curve.x.get();
        const std::vector<double>* y = &curve.y.Values();
        if (type == 0) {
            if (state.LinLog[0] == 1 && !curve.yAlt.empty())
                y = &curve.yAlt.Values();
            if (design && state.LinLog[0] != 1 && slot == 2) {
                // the window's weights on the dB axis (a weight of 0 at -200 dB)
                windowDb.resize(curve.y.size());
                // The sign is dropped before the logarithm. A weight of 1 gives 0 dB, 0.5 about -6
                // dB and 0.1 gives -20 dB.
                for (size_t i = 0; i < curve.y.size(); ++i)
                    windowDb[i] = 20 * Log10Safe(std::fabs(curve.y[i]));
                y = &windowDb;
            }
        }
        if (type != 0 && linear && curve.xLinear)
            x = curve.xLinear.get();
        // Takes the shorter of the two vectors, so that neither is read past its end when their
        // lengths differ.
        size_t first = 0, n = std::min(x->size(), y->size());
        if (type != 0) {
            size_t last = 0;
            // Yields the index range in view, with last one past the final point; false means that
            // there is nothing to draw for this curve. With 1000 points, first 200 and last 900,
            // the spans below start at point 200 and hold 700 points, and xMin becomes the x value
            // of point 200. When the range covers the whole curve, the frame keeps the xMin it
            // came with.
            if (!logic_.CurveWindow(type, curve, first, last))
                continue;
            if (first != 0 || last != n) {
                // a windowed trace starts at the picture's left edge
                frame.xMin = (*x)[first];
                n = last;
            }
        }
        const std::vector<PlotPoint> points = PlotTrace::Polyline(std::span<const double>(x->data() + first, n - first),
                                                                  std::span<const double>(y->data() + first, n - first), frame);
        const CalcPlotControl::TracePen pen = logic_.PenOf(type, slot);
        DrawPolyline(p, points, Twips::Bgr(pen.colour), pen.width, pic.topLeft());
    }
    // the correction curve over its plots, on its own scale: 0 at three quarters, 1 at a quarter
    const bool correction = logic_.Rules().designItems && logic_.Variant().ScaleCurveDrawn() &&
                            (type == 1 ? DesignPage::CorrectionBands::ShowMagnBands : type >= 2 && DesignPage::CorrectionBands::ShowPhaseBands);
    const CalcPlotCurve& curve = logic_.CorrectionCurve(type);
    if (correction && curve.Present()) {
        // In a picture 400 pixels high, the value 0 lies at 400 * 9 / 12 = 300 and one unit spans
        // 200 pixels, so 1 lies at 100. The curve is drawn after the loop and therefore lies over
        // all traces.
        TraceFrame frame{axes.XScale, axes.XOrigin, w, h / 2.0, h * 9.0 / 12, 0};
        const std::vector<double>* x = linear && curve.xLinear ? curve.xLinear.get() : curve.x.get();
        const size_t n = std::min(x->size(), curve.y.size());
        const std::vector<PlotPoint> points =
            PlotTrace::Polyline(std::span<const double>(x->data(), n), std::span<const double>(curve.y.data(), n), frame);
        DrawPolyline(p, points, Twips::Bgr(CorrectionColour), 2, pic.topLeft());
    }
    p.restore();
}

namespace {

// Places everything in twelfths of the frame's height, so the scale grows with the picture. At a
// height of 120 the captions are centred at 15, 60 and 105, the ticks lie at 30, 45, 75 and 90,
// and the upright line runs from 9 to 111, 6 pixels past the outer captions. The captions are
// given from top to bottom.
void DrawScaleFrame(QPainter& p, double left, const CalcPlotLayout& l, const QColor& colour, const std::array<const char*, 3>& captions)
{
    const double fh = l.frameHeight;
    const QRectF frame(left, l.frameInternal.top(), 26, fh);
    p.setPen(QPen(QColor(0x64, 0x64, 0x64), 1));
    p.setBrush(Qt::black);
    // Moving the edges in by half a pixel puts the one-pixel outline on pixel centres and inside
    // the frame.
    p.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(QPen(colour, 1));
    const double x = frame.left() + 14;
    p.drawLine(QPointF(x, frame.top() + fh * 1.5 / 12 - 6), QPointF(x, frame.top() + fh * 10.5 / 12 + 6));
    for (double f : {3.0, 4.5, 7.5, 9.0})
        p.drawLine(QPointF(frame.left() + 6, frame.top() + fh * f / 12), QPointF(frame.left() + 22, frame.top() + fh * f / 12));
    p.setFont(PixelFont(9));
    const QFontMetrics m(p.font());
    const double at[] = {1.5 / 12, 0.5, 10.5 / 12};
    for (int i = 0; i < 3; ++i) {
        const QString text = QString::fromLatin1(captions[size_t(i)]);
        const double tw = m.horizontalAdvance(text) + 2;
        const QRectF r(x - tw / 2, frame.top() + fh * at[i] - 6, tw, 12);
        // Blanks the upright line behind the caption, which would otherwise run through the text.
        p.fillRect(r, Qt::black);
        p.drawText(r, Qt::AlignCenter, text);
    }
}

void DrawLine(QPainter& p, const PlotMark& m, double top, double height, const QColor& colour)
{
    if (!m.Visible)
        return;
    // Left is the left edge of the draggable item, and the visible line runs LineHalfWidth further
    // right. Rounding down and adding a half centres the pen on a single pixel column. HitTest
    // measures from the same line, so a change of this offset has to be made in both.
    const double x = std::floor(m.Left + CalcPlotControl::LineHalfWidth) + 0.5;
    p.setPen(QPen(colour, 1));
    p.drawLine(QPointF(x, top), QPointF(x, top + height));
    p.drawPixmap(QRectF(m.Left, height * 0.1, 16, 8), ControlPictures::MarkerHandle(), QRectF(0, 0, 16, 8));
}

} // namespace

// Draws the movable items straight from the public state of the logic, in picture coordinates and
// clipped to the picture. Later items cover earlier ones: scales, lines, selection, then the
// markers.
void UCPlotCalcolate::PaintOverlay(QPainter& p)
{
    const CalcPlotControl& L = logic_;
    const QRect pic = layout_.pic;
    const double h = pic.height();
    p.save();
    p.translate(pic.topLeft());
    p.setClipRect(QRect(0, 0, pic.width(), pic.height()));
    // Upright and level lines stay crisp without smoothing. It is switched on again further down
    // for the round and slanted markers.
    p.setRenderHint(QPainter::Antialiasing, false);

    if (L.FrameScaleInternalVisible)
        DrawScaleFrame(p, 2, layout_, Twips::Bgr(L.ScaleColor), {"+15", "0", "-15"});
    if (L.FrameScaleAEQVisible)
        DrawScaleFrame(p, L.FrameScaleAEQLeft, layout_, Twips::Bgr(CorrectionColour), {"100", "50", "0"});

    for (const PlotMark& m : L.UCLabelDragWindow)
        DrawLine(p, m, 0, h, Twips::Bgr(WindowLineColour));
    for (const auto* lines : {&L.UCLabelSmooth, &L.UCLabelSmoothPhase})
        for (const PlotMark& m : *lines)
            DrawLine(p, m, 1, h, Twips::Bgr(SmoothLineColour));
    for (const auto* lines : {&L.UCLabelCorrMagn, &L.UCLabelCorrPhase})
        for (const PlotMark& m : *lines)
            DrawLine(p, m, 1, h, Twips::Bgr(RangeLineColour));

    if (L.LineAreaSelectVisible) {
        p.setPen(QPen(Qt::white, 1, Qt::DotLine));
        // The values are x positions when the selection is vertical and y positions otherwise;
        // each line spans the full picture in the other direction.
        for (double v : L.LineAreaSelect) {
            if (L.LineAreaSelectVertical)
                p.drawLine(QPointF(v + 0.5, 0), QPointF(v + 0.5, h));
            else
                p.drawLine(QPointF(0, v + 0.5), QPointF(pic.width(), v + 0.5));
        }
    }

    p.setRenderHint(QPainter::Antialiasing, true);
    const double r = CalcPlotControl::MarkerHalfSize;
    if (L.LabelSeg[0].Visible || L.LabelSeg[1].Visible) {
        const QColor yellow = Twips::Bgr(SegColour);
        p.setPen(QPen(yellow, 1));
        // The joining line comes before the two discs, which then cover its ends.
        p.drawLine(QPointF(L.LabelSeg[0].Left + r, L.LabelSeg[0].Top + r), QPointF(L.LabelSeg[1].Left + r, L.LabelSeg[1].Top + r));
        p.setBrush(yellow);
        for (const PlotMark& m : L.LabelSeg)
            if (m.Visible)
                p.drawEllipse(QRectF(m.Left, m.Top, 2 * r, 2 * r));
    }
    // The outlines take their colours from the shared trace table, entry 8 for the first set of
    // targets and 9 for the post set, so they follow a change of that table. The shape tells the
    // sets apart as well: circles for the first, rounded squares for the second.
    const auto& colours = ModAEQPlotCalcolate::TraceColors;
    for (int i = 0; i < 10; ++i) {
        const PlotMark& m = L.LabelTarget[size_t(i)];
        if (!m.Visible)
            continue;
        p.setPen(QPen(Twips::Bgr(colours[8]), 1.5));
        p.setBrush(Twips::Bgr(L.TargetFill[size_t(i)]));
        p.drawEllipse(QRectF(m.Left, m.Top, 2 * r, 2 * r));
    }
    for (int i = 0; i < 10; ++i) {
        const PlotMark& m = L.LabelTargetPost[size_t(i)];
        if (!m.Visible)
            continue;
        p.setPen(QPen(Twips::Bgr(colours[9]), 1.5));
        p.setBrush(Twips::Bgr(L.TargetPostFill[size_t(i)]));
        p.drawRoundedRect(QRectF(m.Left, m.Top, 2 * r, 2 * r), 2, 2);
    }
    const double o = CalcPlotControl::CorrCurOffset;
    for (int phase = 0; phase < 2; ++phase) {
        const auto& cursors = phase ? L.UCLabelCorrCurPhase : L.UCLabelCorrCur;
        const auto& fill = phase ? L.CorrCurPhaseFill : L.CorrCurFill;
        for (int i = 0; i < 10; ++i) {
            const PlotMark& m = cursors[size_t(i)];
            if (!m.Visible)
                continue;
            const QPointF c(m.Left + o, m.Top + o);
            p.setPen(QPen(Twips::Bgr(CorrectionColour), 1.5));
            // A set fill flag gives a solid diamond; otherwise the inside is black, which hides
            // the curves behind it and leaves only the outline.
            p.setBrush(fill[size_t(i)] ? QBrush(Twips::Bgr(CorrectionColour)) : QBrush(Qt::black));
            p.drawPolygon(QPolygonF({c + QPointF(0, -5), c + QPointF(5, 0), c + QPointF(0, 5), c + QPointF(-5, 0)}));
        }
    }
    p.restore();

    // Drawn after the restore, so it is placed in widget coordinates and free of the picture's
    // clip. The box ends at the picture's right edge: with the picture from 40 to 640 and a text
    // 96 pixels wide, tw is 100 and the box starts at 540. Its background is filled first, to
    // cover what lies beneath.
    if (L.LabelShowAxisVisible && !L.LabelShowAxisCaption.isEmpty()) {
        const QFont font = PixelFont(16, true);
        p.setFont(font);
        const int tw = QFontMetrics(font).horizontalAdvance(L.LabelShowAxisCaption) + 4;
        const QRect label(pic.left() + pic.width() - tw, 4, tw, 19);
        p.fillRect(label, Twips::Bgr(Background));
        p.setPen(Twips::Bgr(ReadOutColour));
        p.drawText(label, Qt::AlignRight | Qt::AlignVCenter, L.LabelShowAxisCaption);
    }
}

// ---- mouse -------------------------------------------------------------------------------------------

UCPlotCalcolate::Hit UCPlotCalcolate::HitTest(QPointF at) const
{
    const CalcPlotControl& L = logic_;
    const double r = CalcPlotControl::MarkerHalfSize;
    // The margin makes small items easier to catch: an item at Left 100 of size 10 with margin 2
    // is hit from x 98 to 112. Hidden items are never hit.
    const auto inBox = [&](const PlotMark& m, double size, double margin) {
        return m.Visible && at.x() >= m.Left - margin && at.x() <= m.Left + size + margin && at.y() >= m.Top - margin &&
               at.y() <= m.Top + size + margin;
    };
    // the small items first, then the lines, then the picture itself
    for (int i = 0; i < 2; ++i)
        if (inBox(L.LabelSeg[size_t(i)], 2 * r, 2))
            return {Grab::Seg, i};
    // The first match wins, so where markers overlap the lower index comes first, and within one
    // index the order of the tests below decides.
    for (int i = 0; i < 10; ++i) {
        if (inBox(L.LabelTarget[size_t(i)], 2 * r, 2))
            return {Grab::Target, i};
        if (inBox(L.LabelTargetPost[size_t(i)], 2 * r, 2))
            return {Grab::TargetPost, i};
        if (inBox(L.UCLabelCorrCur[size_t(i)], 2 * CalcPlotControl::CorrCurOffset, 2))
            return {Grab::CorrCur, i};
        if (inBox(L.UCLabelCorrCurPhase[size_t(i)], 2 * CalcPlotControl::CorrCurOffset, 2))
            return {Grab::CorrCurPhase, i};
    }
    // Only the horizontal distance counts, so a line can be taken at any height, within 4 pixels
    // to either side of where it is drawn.
    const auto onLine = [&](const PlotMark& m) {
        return m.Visible && std::fabs(at.x() - (m.Left + CalcPlotControl::LineHalfWidth)) <= 4;
    };
    const std::pair<Grab, const std::array<PlotMark, 2>*> lines[] = {
        {Grab::Window, &L.UCLabelDragWindow}, {Grab::Smooth, &L.UCLabelSmooth}, {Grab::SmoothPhase, &L.UCLabelSmoothPhase},
        {Grab::CorrMagn, &L.UCLabelCorrMagn}, {Grab::CorrPhase, &L.UCLabelCorrPhase}};
    for (const auto& [grab, marks] : lines)
        for (int i = 0; i < 2; ++i)
            if (onLine((*marks)[size_t(i)]))
                return {grab, i};
    const QRectF picture(0, 0, layout_.pic.width(), layout_.pic.height());
    // The picture is the fallback when no item lies under the pointer. Outside it the result is an
    // empty hit, whose kind mousePressEvent compares with None.
    if (picture.contains(at))
        return {Grab::Picture, 0};
    return {};
}

// Gives the mark behind a hit, or null for the picture and for no hit, which have no position of
// their own. A new kind of item needs a case here as well as in HitTest and Mouse; without one its
// handler would get picture coordinates instead of local ones.
const PlotMark* UCPlotCalcolate::MarkOf(const Hit& hit) const
{
    const CalcPlotControl& L = logic_;
    const size_t i = size_t(hit.index);
    switch (hit.what) {
    case Grab::Window:
        return &L.UCLabelDragWindow[i];
    case Grab::Smooth:
        return &L.UCLabelSmooth[i];
    case Grab::SmoothPhase:
        return &L.UCLabelSmoothPhase[i];
    case Grab::Seg:
        return &L.LabelSeg[i];
    case Grab::Target:
        return &L.LabelTarget[i];
    case Grab::TargetPost:
        return &L.LabelTargetPost[i];
    case Grab::CorrMagn:
        return &L.UCLabelCorrMagn[i];
    case Grab::CorrPhase:
        return &L.UCLabelCorrPhase[i];
    case Grab::CorrCur:
        return &L.UCLabelCorrCur[i];
    case Grab::CorrCurPhase:
        return &L.UCLabelCorrCurPhase[i];
    default:
        return nullptr;
    }
}

// The logic names a handler for each step of a stroke on each kind of item; items of one kind
// differ by the flag their handlers take first (the phase curve, the post marker).
void UCPlotCalcolate::Mouse(Stroke step, const Hit& h, int b, int s, QPointF at)
{
    using C = CalcPlotControl;
    using Plain = void (C::*)(int, int, double, double);
    using Indexed = void (C::*)(int, int, int, double, double);
    using Flagged = void (C::*)(bool, int, int, int, double, double);
    CalcPlotControl& L = logic_;
    // The step is used as an index into the handler triples, which are listed as down, move, up.
    // The Stroke values therefore have to stay 0, 1 and 2 in the order press, move, release.
    const size_t k = size_t(step);
    const double x = at.x(), y = at.y();
    const auto indexed = [&](const std::array<Indexed, 3>& handler) { (L.*handler[k])(h.index, b, s, x, y); };
    const auto flagged = [&](const std::array<Flagged, 3>& handler, bool flag) { (L.*handler[k])(flag, h.index, b, s, x, y); };
    switch (h.what) {
    case Grab::Picture: {
        const std::array<Plain, 3> handler{&C::Pic_MouseDown, &C::Pic_MouseMove, &C::Pic_MouseUp};
        return (L.*handler[k])(b, s, x, y);
    }
    case Grab::Window:
        return indexed({&C::UCLabelDragWindow_mMouseDown, &C::UCLabelDragWindow_mMouseMove, &C::UCLabelDragWindow_mMouseUp});
    case Grab::Smooth:
    case Grab::SmoothPhase:
        return flagged({&C::SmoothLine_mMouseDown, &C::SmoothLine_mMouseMove, &C::SmoothLine_mMouseUp},
                       h.what == Grab::SmoothPhase);
    case Grab::Seg:
        return indexed({&C::LabelSeg_MouseDown, &C::LabelSeg_MouseMove, &C::LabelSeg_MouseUp});
    case Grab::Target:
    case Grab::TargetPost:
        return flagged({&C::Marker_MouseDown, &C::Marker_MouseMove, &C::Marker_MouseUp}, h.what == Grab::TargetPost);
    case Grab::CorrMagn:
    case Grab::CorrPhase:
        return flagged({&C::CorrLine_mMouseDown, &C::CorrLine_mMouseMove, &C::CorrLine_mMouseUp}, h.what == Grab::CorrPhase);
    case Grab::CorrCur:
    case Grab::CorrCurPhase:
        return flagged({&C::CorrCur_CursorDown, &C::CorrCur_CursorMove, &C::CorrCur_CursorUp}, h.what == Grab::CorrCurPhase);
    case Grab::None:
        return;
    }
}

namespace {

// The mouse relative to an item, as the item reports it about itself.
QPointF Local(QPointF pic, const PlotMark* m)
{
    // Handlers get the pointer relative to the item's present place. With an item at Left 100 and
    // the pointer at 103 the handler sees 3; once the item has moved to 110, a pointer at 113
    // gives 3 again. The callers look the mark up anew for each event so that this holds during a
    // drag.
    return m ? pic - QPointF(m->Left, m->Top) : pic;
}

} // namespace

void UCPlotCalcolate::mousePressEvent(QMouseEvent* event)
{
    const QPointF pic = event->position() - QPointF(layout_.pic.topLeft());
    const Hit hit = HitTest(pic);
    // The type picker lies in widget coordinates, so it is tested with the unshifted position, and
    // only when no item and no part of the picture was hit.
    if (hit.what == Grab::None) {
        if (layout_.typePicker.contains(event->position().toPoint()))
            OpenPlotTypeMenu();
        return;
    }
    // Remembered until the release, so the item keeps getting the moves even when the pointer runs
    // ahead of it or leaves the widget.
    grabbed_ = hit;
    Mouse(Stroke::Press, hit, ButtonCode(event->button()), ShiftCode(event->modifiers()), Local(pic, MarkOf(hit)));
}

void UCPlotCalcolate::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pic = event->position() - QPointF(layout_.pic.topLeft());
    // A move reports all buttons held down, while a press or a release reports the single button
    // that changed.
    const int buttons = ButtonCode(event->buttons());
    // During a drag there is no new hit test; otherwise a stroke could jump to another item that
    // it passes over.
    if (grabbed_.what != Grab::None) {
        Mouse(Stroke::Move, grabbed_, buttons, ShiftCode(event->modifiers()), Local(pic, MarkOf(grabbed_)));
        return;
    }
    // the items that can be dragged carry the drag pointer
    const Grab over = HitTest(pic).what;
    const int pointer = over != Grab::None && over != Grab::Picture ? ControlLook::PointerOwn : ControlLook::PointerDefault;
    // Sets the pointer shape only when it changes, not on every move.
    if (pointer != pointer_) {
        pointer_ = pointer;
        ControlLook::SetPointer(this, pointer);
    }
    // Without a drag the move goes to the picture's handler even when the pointer is over a marker
    // or line, with picture coordinates rather than local ones. Outside the picture the axis
    // read-out is hidden.
    if (QRectF(0, 0, layout_.pic.width(), layout_.pic.height()).contains(pic))
        logic_.Pic_MouseMove(buttons, ShiftCode(event->modifiers()), pic.x(), pic.y());
    else
        logic_.hideLabelShowAxis();
}

void UCPlotCalcolate::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF pic = event->position() - QPointF(layout_.pic.topLeft());
    const Hit hit = grabbed_;
    // Cleared before the handler runs, so mouse events that the handler may set off do not find
    // the finished drag still active. A release without a grabbed item, such as after a press on
    // the type picker, does nothing.
    grabbed_ = {};
    if (hit.what != Grab::None)
        Mouse(Stroke::Release, hit, ButtonCode(event->button()), ShiftCode(event->modifiers()), Local(pic, MarkOf(hit)));
}

void UCPlotCalcolate::leaveEvent(QEvent* event)
{
    PlotSurface::leaveEvent(event);
    // While an item is held the read-out stays, because the drag goes on outside the widget.
    if (grabbed_.what == Grab::None)
        logic_.hideLabelShowAxis();
}

// Asks the logic for the type now shown, offers the types that the variant allows and hands the
// choice back. Closing the menu without a choice gives a null action and changes nothing.
void UCPlotCalcolate::OpenPlotTypeMenu()
{
    const int shown = logic_.LabelPlotType_Click();
    if (shown < 0)
        return;   // this plot's type is fixed in this build
    QMenu menu(this);
    for (int t = 0; t < 5; ++t) {
        if (!logic_.Variant().MenuOffers(t))
            continue;
        const QString name = logic_.Variant().MenuName(t);
        QAction* item = menu.addAction(name.isEmpty() ? ModLanguageStrings::StrUcMenu[size_t(t)] : name);
        item->setCheckable(logic_.Rules().menuChecksShown);
        item->setChecked(logic_.Rules().menuChecksShown && t == shown);
        // The entry carries its type number because its row may differ from it: if type 1 is not
        // offered, the second row stands for type 2.
        item->setData(t);
    }
    if (QAction* chosen = menu.exec(mapToGlobal(layout_.typePicker.bottomLeft())))
        logic_.MenuPlotType(chosen->data().toInt());
}

// Returning false lets the box handle the event itself, and true swallows it. Events of other
// watched objects go on to the base class.
bool UCPlotCalcolate::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < 2; ++i) {
        QLineEdit* box = boxes_[size_t(i)];
        if (watched != box)
            continue;
        if (event->type() == QEvent::FocusOut) {
            // The logic is told that editing has ended, and the box still gets the event, which it
            // needs to drop its caret.
            logic_.Text1_LostFocus(i);
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        // keys that type nothing (the caret's keys, Delete, Tab, select-all) are the box's own;
        // what a key types goes through the key filter
        const QChar typed = ControlLook::TypedKey(static_cast<QKeyEvent*>(event));
        if (typed.isNull())
            return false;
        const int ascii = typed.unicode();
        // The filter gets the typed character and the texts of both boxes, and answers with the
        // code to use. The same code lets the box type it, 0 drops the key, and another code is
        // inserted in its place: 46 in answer to a typed 44 puts a point where a comma was typed.
        // Enter (13) is passed to the filter like any key, but is then swallowed and never
        // inserted as a character.
        const int pass = logic_.Text1_KeyPress(i, ascii, boxes_[0]->text(), boxes_[1]->text());
        if (pass == ascii && ascii != 13)
            return false;
        if (pass != 0 && pass != 13)
            box->insert(QString(QChar(pass)));
        return true;
    }
    return PlotSurface::eventFilter(watched, event);
}
