/*
 * Draws the plot of a monitoring log and turns mouse and tool bar input into calls on model_,
 * which holds the scales, the selected trace and the undo history. A change to the view ends in
 * RedrawPlot or RedrawTraces, which map bands and lines to pixels once; the paint methods then
 * only draw those stored results. The backdrop, the traces and the overlay are painted apart, so
 * moving the cursor line needs no new mapping. Initialize must run before anything is mapped,
 * because layout skips the redraw until ready_ is set.
 */
#include "control/monitoring/UCPlotMonitoring.h"

#include "control/monitoring/ModFileLog.h"
#include "control/monitoring/MonitoringLogCommands.h"
#include "control/monitoring/UCSelectCurve.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/Twips.h"

#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace MonitoringPlot;

// A picture button of the tool bar, drawn as a small glyph: normal, pressed or armed (state 1),
// or disabled (undo and redo at the ends of the history).
class PlotToolImage : public PaintedControl {
public:
    PlotToolImage(UCPlotMonitoring* parent, UCPlotMonitoring::Button glyph, const QString& tip)
        : PaintedControl(parent), glyph_(glyph)
    {
        // The glyph coordinates in Render are fixed numbers for this 26 by 26 pixel square, so
        // another size means redrawing the glyphs too.
        resize(26, 26);
        ControlLook::SetPlainToolTip(this, tip);
        ControlLook::SetPointer(this, ControlLook::PointerOwn);
    }
    void SetState(int state)
    {
        // RefreshToolImages runs on every cursor tick, so an unchanged state must not cause a
        // repaint.
        if (state != state_) {
            state_ = state;
            Invalidate();
        }
    }
    // Changes the look only. A press still reaches onPress, and for undo and redo it is the model
    // that refuses it at the end of the history.
    void SetDisabledLook(bool disabled)
    {
        if (disabled != disabled_) {
            disabled_ = disabled;
            Invalidate();
        }
    }
    // Both handlers may stay empty and are tested before the call. Every button gets onPress, but
    // only the four step-zoom buttons get onRelease.
    std::function<void()> onPress;
    std::function<void()> onRelease;

protected:
    // The action starts on the press, not on a completed click, and the event is not examined, so
    // any mouse button triggers it.
    void mousePressEvent(QMouseEvent*) override
    {
        if (onPress)
            onPress();
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (onRelease)
            onRelease();
    }
    void Render(QPainter& p) override
    {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.fillRect(rect(), state_ == 1 ? QColor(250, 160, 28) : QColor(60, 60, 60));
        p.setPen(QColor(150, 150, 150));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        // The disabled ink wins over the armed one, so a button that is both keeps the orange
        // ground but has a grey glyph.
        const QColor ink = disabled_ ? QColor(110, 110, 110) : (state_ == 1 ? Qt::black : QColor(230, 230, 230));
        p.setPen(QPen(ink, 2));
        p.setBrush(Qt::NoBrush);
        p.setFont(ControlLook::Font(QStringLiteral("Arial"), 7.5, true));
        const QRectF r = QRectF(rect()).adjusted(5, 5, -5, -5);
        auto text = [&](const QString& t) { p.drawText(rect(), Qt::AlignCenter, t); };
        // Leaves the smaller font set on the painter, which does no harm because each glyph case
        // draws at most one text.
        auto magnifier = [&](const QString& t) {
            p.drawEllipse(QRectF(4, 4, 12, 12));
            p.drawLine(QPointF(15, 15), QPointF(21, 21));
            p.setFont(ControlLook::Font(QStringLiteral("Arial"), 5.5, true));
            p.drawText(QRectF(4, 4, 12, 12), Qt::AlignCenter, t);
        };
        auto arrow = [&](QPointF a, QPointF b) {
            p.drawLine(a, b);
            // d is the arrow's direction scaled to 4 pixels and n is d turned by a right angle.
            // From (13,13) to (4,13), d is (-4,0) and n is (0,-4), so the head's strokes end at
            // (8,9) and (8,17). The two points must differ, or the length divided by is zero.
            const QPointF d = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y()) * 4;
            const QPointF n(-d.y(), d.x());
            p.drawLine(b, b - d + n);
            p.drawLine(b, b - d - n);
        };
        switch (glyph_) {
        case UCPlotMonitoring::BtnLoad:
            p.drawRect(QRectF(4, 9, 18, 11));
            p.drawLine(QPointF(4, 9), QPointF(9, 6));
            p.drawLine(QPointF(9, 6), QPointF(13, 9));
            break;
        case UCPlotMonitoring::BtnReload:
            // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock:
            // this starts at 30 degrees and sweeps 280, leaving a gap for the arrow head.
            p.drawArc(r, 30 * 16, 280 * 16);
            arrow(QPointF(19, 13), QPointF(20, 7));
            break;
        case UCPlotMonitoring::BtnDelete:
            p.drawLine(r.topLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomLeft());
            break;
        case UCPlotMonitoring::BtnTime:
            p.drawEllipse(r);
            p.drawLine(QPointF(13, 13), QPointF(13, 8));
            p.drawLine(QPointF(13, 13), QPointF(17, 15));
            break;
        case UCPlotMonitoring::BtnZoomArea: magnifier(QString()); p.drawRect(QRectF(7, 7, 6, 6)); break;
        case UCPlotMonitoring::BtnZoomAreaX: magnifier(QStringLiteral("X")); break;
        case UCPlotMonitoring::BtnZoomAreaY: magnifier(QStringLiteral("Y")); break;
        case UCPlotMonitoring::BtnZoomXOut: text(QStringLiteral("X-")); break;
        case UCPlotMonitoring::BtnZoomXIn: text(QStringLiteral("X+")); break;
        case UCPlotMonitoring::BtnZoomYOut: text(QStringLiteral("Y-")); break;
        case UCPlotMonitoring::BtnZoomYIn: text(QStringLiteral("Y+")); break;
        case UCPlotMonitoring::BtnShiftX:
            arrow(QPointF(13, 13), QPointF(4, 13));
            arrow(QPointF(13, 13), QPointF(22, 13));
            break;
        case UCPlotMonitoring::BtnShiftY:
            arrow(QPointF(13, 13), QPointF(13, 4));
            arrow(QPointF(13, 13), QPointF(13, 22));
            break;
        case UCPlotMonitoring::BtnUndo: arrow(QPointF(20, 13), QPointF(5, 13)); break;
        case UCPlotMonitoring::BtnRedo: arrow(QPointF(6, 13), QPointF(21, 13)); break;
        case UCPlotMonitoring::BtnAdapt: text(QStringLiteral("A")); break;
        case UCPlotMonitoring::BtnAutoscaleY: text(QStringLiteral("AY")); break;
        case UCPlotMonitoring::BtnOriginal: text(QStringLiteral("1:1")); break;
        default: break;
        }
    }

private:
    UCPlotMonitoring::Button glyph_;
    int state_ = 0;
    bool disabled_ = false;
};

namespace {

// The selectors' width: the name, the unit and three read-outs such as "9999.99" fit side by
// side.
constexpr int SelectorWidthTwips = 5160;
// These positions build on each other from left to right. The info column is 5160 / 15 + 12 = 356
// pixels wide, so PlotLeft is 368 and PicLeft 468; widening the selectors moves the plot along
// with them.
constexpr int InfoLeft = 6;
constexpr int InfoWidth = SelectorWidthTwips / 15 + 12;
constexpr int PlotLeft = InfoLeft + InfoWidth + 6;
constexpr int ToolTop = 6;
constexpr int ToolHeight = 34;
constexpr int PicLeft = PlotLeft + 100;
constexpr int PicTop = ToolTop + ToolHeight + 24;
constexpr int SelectorLeft = InfoLeft + 6;
constexpr int SelectorTop = 102;
constexpr int SelectorPitch = 26;
constexpr int LabelWidth = 70;        // the value labels' width
constexpr int RightAxisWidth = 50;    // one value axis right of the plot, its labels included

QColor Colour(uint32_t bgr)
{
    return Twips::Bgr(bgr);
}

// Layout and painting both measure with this font, so the room LayoutPlot keeps under the plot
// matches the height of the labels drawn there.
QFont LabelFont()
{
    return ControlLook::SansFont(8.25);
}

} // namespace

UCPlotMonitoring::UCPlotMonitoring(QWidget* parent) : PlotSurface(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and the read-out under a
    // free cursor would never update.
    setMouseTracking(true);
    for (QLabel*& l : header_) {
        l = new QLabel(this);
        l->setTextFormat(Qt::PlainText);
        l->setFont(ControlLook::SansFont(8.25, true));
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, QColor(220, 220, 220));
        l->setPalette(pal);
    }
    showAxis_ = new QLabel(this);
    showAxis_->setTextFormat(Qt::PlainText);
    showAxis_->setFont(LabelFont());
    QPalette pal = showAxis_->palette();
    pal.setColor(QPalette::WindowText, QColor(230, 230, 230));
    showAxis_->setPalette(pal);
    showAxis_->hide();

    // Indexed by Button value, so the order here must follow that enumeration. A missing text
    // would leave a null pointer at the end of the array.
    const std::array<const char*, Buttons> tips = {"Load log file", "Reload selected device log files", "Delete log file",
                                                   "Zoom presets", "Zoom", "Zoom X", "Zoom Y", "Zoom X -", "Zoom X +",
                                                   "Zoom Y -", "Zoom Y +", "Shift X", "Shift Y", "Undo", "Redo",
                                                   "Autoscale", "Original", "Autoscale Y"};
    for (int b = 0; b < Buttons; ++b) {
        auto* image = new PlotToolImage(this, Button(b), QLatin1String(tips[size_t(b)]));
        image->onPress = [this, b] { Press(Button(b)); };
        buttons_[size_t(b)] = image;
    }
    // Step-zoom buttons show their pressed picture until released.
    for (Button b : {BtnZoomXOut, BtnZoomXIn, BtnZoomYOut, BtnZoomYIn})
        buttons_[b]->onRelease = [this, b] { buttons_[b]->SetState(0); };

    for (int k = 0; k < Traces; ++k) {
        auto* s = new UCSelectCurve(this);
        selectors_[size_t(k)] = s;
        connect(s, &UCSelectCurve::SelectClick, this, [this, k] {
            // A refused selection changes nothing on screen. An accepted one needs the full
            // redraw, because the grid and the left value axis belong to the selected trace.
            if (model_.SelectTrace(k)) {
                ArrangeTraceSelectors();
                RedrawPlot();
            }
        });
        // Ticking a trace normally touches only the trace layer. RedrawTraces itself falls back to
        // the full redraw when the tick adds or removes a value axis.
        connect(s, &UCSelectCurve::CheckClick, this, [this, k](bool checked) {
            model_.CheckTrace(k, checked);
            RedrawTraces();
        });
    }
    standby_ = new UCSelectCurve(this);
    // A click on the selector's body flips the state in the model, so the check box has to be
    // brought in line afterwards. A click on the box itself already carries the new state. Both
    // redraw the whole plot because the bands are part of the backdrop.
    connect(standby_, &UCSelectCurve::SelectClick, this, [this] {
        model_.ToggleStandby();
        standby_->setCheckBox(model_.StandbyVisible);
        RedrawPlot();
    });
    connect(standby_, &UCSelectCurve::CheckClick, this, [this](bool checked) {
        model_.CheckStandby(checked);
        RedrawPlot();
    });
    for (int c = 0; c < Channels; ++c) {
        auto* s = new UCSelectCurve(this);
        protection_[size_t(c)] = s;
        connect(s, &UCSelectCurve::SelectClick, this, [this, c] {
            model_.ToggleProtection(c);
            protection_[size_t(c)]->setCheckBox(model_.ProtectionVisible[size_t(c)]);
            RedrawPlot();
        });
        connect(s, &UCSelectCurve::CheckClick, this, [this, c](bool checked) {
            model_.CheckProtection(c, checked);
            RedrawPlot();
        });
    }
    zoomMenu_ = new QMenu(this);
    for (int i = 0; i < ZoomPresets; ++i) {
        QAction* a = zoomMenu_->addAction(QLatin1String(ZoomTimeCaptions[size_t(i)]));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, i] { MenuZoomTimeItem_click(i); });
    }
    connect(&cursorTimer_, &QTimer::timeout, this, &UCPlotMonitoring::CursorTick);
}

UCPlotMonitoring::~UCPlotMonitoring() = default;

// Sets up the tool bar, the selectors and the model, then makes the first full layout. The model
// comes before ArrangeTraceSelectors, which reads its trace order, and ready_ comes before
// LayoutPlot, which would otherwise set the geometry without mapping any lines.
void UCPlotMonitoring::Initialize()
{
    // Hidden before PlaceToolButtons runs, which leaves no slot for a hidden button. The area zoom
    // code stays reachable through the model's armed tool.
    buttons_[BtnZoomArea]->hide();
    buttons_[BtnReload]->setVisible(ModFileLog::PlotSourceLive != 0);
    PlaceToolButtons();
    for (int k = 0; k < Traces; ++k) {
        const TraceInfo& t = TraceTable[size_t(k)];
        selectors_[size_t(k)]->Inizialize(QLatin1String(t.name), QLatin1String(t.unit), t.colour, 0, false,
                                          SelectorWidthTwips);
    }
    standby_->Inizialize(QStringLiteral("Standby"), QString(), StandbyColour, 0, false, SelectorWidthTwips);
    // Standby and protection are on or off and have no values to read out, so their three value
    // fields are blanked.
    standby_->ShowValue({}, {}, {});
    for (int c = 0; c < Channels; ++c) {
        protection_[size_t(c)]->Inizialize(QStringLiteral("Protection CH%1").arg(c + 1), QString(),
                                           ProtectionColors[size_t(c)], 0, false,
                                           SelectorWidthTwips);
        protection_[size_t(c)]->ShowValue({}, {}, {});
    }
    model_.Initialize();
    ArrangeTraceSelectors();
    ready_ = true;
    LayoutPlot();
    PrintInfoPlot();
    RefreshToolImages();
    // Only the first wait is a full second; CursorTick then shortens the interval to 500 ms.
    cursorTimer_.start(1000);
}

// Takes the model's initial choice of traces over into the selectors. The plot is not redrawn
// here.
void UCPlotMonitoring::setInitTraces()
{
    model_.SetInitTraces();
    RefreshSelectors();
    ArrangeTraceSelectors();
}

void UCPlotMonitoring::ShowUCSelectTraces()
{
    model_.ShowUCSelectTraces();
    RefreshSelectors();
    ArrangeTraceSelectors();
}

// Copies the ticks and the shown or hidden state from the model, which is the authority for both.
// Run it after any model call that may change them without a click on a selector.
void UCPlotMonitoring::RefreshSelectors()
{
    for (int k = 0; k < Traces; ++k) {
        selectors_[size_t(k)]->setCheckBox(model_.TraceVisible[size_t(k)]);
        selectors_[size_t(k)]->setVisible(model_.SelectorShown[size_t(k)]);
    }
    standby_->setCheckBox(model_.StandbyVisible);
    for (int c = 0; c < Channels; ++c) {
        protection_[size_t(c)]->setCheckBox(model_.ProtectionVisible[size_t(c)]);
        protection_[size_t(c)]->setVisible(model_.ProtectionSelectorShown[size_t(c)]);
    }
}

void UCPlotMonitoring::ArrangeTraceSelectors()
{
    // TraceOrder gives the row, not the trace, at index k: a trace with order 3 sits at y = 102 +
    // 26 * 3 = 180 whatever its own number is.
    for (int k = 0; k < Traces; ++k)
        selectors_[size_t(k)]->move(SelectorLeft, SelectorTop + SelectorPitch * model_.TraceOrder[size_t(k)]);
    model_.ArrangeTraceSelectors();
}

void UCPlotMonitoring::PrintInfoPlot()
{
    const ModFileLog::LogFileInfo& info = ModFileLog::CurrentLogInfo;
    header_[0]->setText(info.ModelName);
    header_[1]->setText(QStringLiteral("UDID:") + info.UniqueId);
    // The prefix is dropped with the name, so no bare "File:" is left when no log is loaded.
    header_[2]->setText(info.Name.isEmpty() ? QString() : QStringLiteral("File:") + info.Name);
}

void UCPlotMonitoring::resizeEvent(QResizeEvent* event)
{
    PlotSurface::resizeEvent(event);
    LayoutPlot();
}

// Computes every rectangle from the widget's size and hands the plot's size to the model before
// redrawing. The order matters: the axes decide the plot's width, and the width decides how times
// map to pixels.
void UCPlotMonitoring::LayoutPlot()
{
    // Below 768 by 600 pixels the layout stops shrinking and the widget's edge cuts it off, which
    // keeps the plot's width and height positive.
    const int w = std::max(width(), PicLeft + 300);
    const int h = std::max(height(), 600);
    const int dateHeight = QFontMetrics(LabelFont()).height();
    // Each trace read against a range other than the selected trace's has its axis right of the
    // plot, which gives up the room.
    axes_ = model_.AxisTraces();
    // The first entry stands for the selected trace, whose axis is on the left, so only the others
    // take room on the right. The list must therefore hold at least that one entry.
    const int rightAxes = RightAxisWidth * int(axes_.size() - 1);
    // Halving and doubling rounds the sides down to even numbers. A widget 1201 wide with one
    // extra axis leaves 1201 - 50 - 468 - 50 = 633, so the plot becomes 632 wide; it never gets
    // narrower than 100.
    pic_ = QRect(PicLeft, PicTop, 2 * (std::max(w - 50 - PicLeft - rightAxes, 100) / 2),
                 2 * ((h - 2 * dateHeight - 60 - PicTop) / 2));
    model_.PlotWidth = float(pic_.width());
    model_.PlotHeight = float(pic_.height());
    yTitle_ = QRect(PlotLeft + 4, pic_.top(), 22, pic_.height());
    infoFrame_ = QRect(InfoLeft, ToolTop, InfoWidth, h - ToolTop - 38 + 30);
    toolFrame_ = QRect(PlotLeft, ToolTop, w - PlotLeft - 10, ToolHeight);
    plotFrame_ = QRect(PlotLeft, ToolTop + ToolHeight + 4, w - PlotLeft - 10, infoFrame_.bottom() - ToolTop - ToolHeight - 4);
    for (int i = 0; i < 3; ++i)
        header_[size_t(i)]->setGeometry(InfoLeft + 8, ToolTop + 6 + 18 * i, InfoWidth - 16, 16);
    PlaceToolButtons();
    // The standby row and then the protection rows follow the room for all traces, 8 pixels lower.
    // They keep their places even when some trace selectors are hidden.
    standby_->move(SelectorLeft, SelectorTop + SelectorPitch * Traces + 8);
    for (int c = 0; c < Channels; ++c)
        protection_[size_t(c)]->move(SelectorLeft, SelectorTop + SelectorPitch * (Traces + 1) + 8 + SelectorPitch * c);
    PlaceShowAxisLabel();
    // A resize can arrive before Initialize. The geometry is then set, but nothing is mapped from
    // a model that is not set up yet.
    if (ready_)
        RedrawPlot();
}

// The tool bar closes up over hidden buttons (reload without a device, the area zoom).
void UCPlotMonitoring::PlaceToolButtons()
{
    int x = PlotLeft + 4;
    for (int b = 0; b < Buttons; ++b) {
        // isHidden tests the button's own flag. isVisible would be false for every button until
        // the window is shown, and the first layout would then stack them all in one spot.
        if (!buttons_[size_t(b)]->isHidden()) {
            buttons_[size_t(b)]->move(x, ToolTop + 4);
            x += 28;
        }
        // The group gap is added even when the button before it is hidden, so the groups stay
        // apart.
        x += b == BtnTime || b == BtnZoomAreaY || b == BtnZoomYIn || b == BtnShiftY || b == BtnRedo ? 8 : 0;
    }
}

void UCPlotMonitoring::PlaceShowAxisLabel()
{
    // The width has to follow the new text before it is used for right alignment below.
    showAxis_->adjustSize();
    // Right-aligned in the tool bar while it fits beside the buttons; a longer read-out (a zoom
    // range with two dates) moves to the strip just above the plot, still right-aligned.
    int right = 0;
    for (const PlotToolImage* b : buttons_)
        if (!b->isHidden())
            right = std::max(right, b->geometry().right());
    const int left = toolFrame_.right() - showAxis_->width() - 6;
    if (left > right + 8)
        showAxis_->move(left, ToolTop + 10);
    else
        showAxis_->move(pic_.right() + 1 - showAxis_->width(), plotFrame_.top() + 3);
}

// The lines are mapped here, once per change, never while painting.
void UCPlotMonitoring::RedrawPlot()
{
    // A value axis more or less: the plot is laid out again (which redraws it once ready).
    if (model_.AxisTraces() != axes_) {
        // LayoutPlot stores the new axis list and calls back here when ready. The lists are then
        // equal, so the second call maps the lines and the recursion ends; this outer call has
        // nothing left to do and returns.
        LayoutPlot();
        if (ready_)
            return;
    }
    // The scales must be applied first, since the bands and lines are turned into pixels with
    // them.
    model_.ApplyScales();
    bands_ = model_.DrawBands();
    traces_ = model_.DrawTraces();
    InvalidateBackdrop();
}

// The cheaper redraw for changes that leave grid, bands and labels alone. A changed set of axes
// alters the plot's width, so that case goes through RedrawPlot.
void UCPlotMonitoring::RedrawTraces()
{
    if (model_.AxisTraces() != axes_) {
        RedrawPlot();
        return;
    }
    model_.ApplyScales();
    traces_ = model_.DrawTraces();
    InvalidateTraces();
}

void UCPlotMonitoring::PaintBackdrop(QPainter& p)
{
    p.fillRect(rect(), QColor(20, 20, 20));
    p.setPen(QColor(90, 90, 90));
    p.drawRect(infoFrame_.adjusted(0, 0, -1, -1));
    p.drawRect(toolFrame_.adjusted(0, 0, -1, -1));
    p.drawRect(plotFrame_.adjusted(0, 0, -1, -1));
    p.setPen(QColor(200, 200, 200));
    p.setFont(ControlLook::SansFont(8.25, true));
    p.drawText(QRect(SelectorLeft, SelectorTop - 20, 200, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Parameters"));
    p.fillRect(pic_, Qt::black);
    // Before the first layout the plot rectangle is empty, and there is nothing to scale a grid or
    // labels to.
    if (pic_.width() <= 0 || pic_.height() <= 0)
        return;

    const int s = model_.SelectedTrace;
    // The grid: a line at each time label and each value label, and the picture's edges (the
    // side edges only while a time range is shown).
    std::vector<int32_t> columns, rows;
    // With equal ends there is no time range to divide by or to label, so the vertical lines are
    // left out.
    if (ModMonitoring::ViewXMax != ModMonitoring::ViewXMin) {
        for (double t : model_.CalcoloxLabelVal())
            columns.push_back(int32_t(std::nearbyint(model_.TimeToPixel(t))));
        columns.push_back(0);
        columns.push_back(pic_.width() - 1);
    }
    for (double v : model_.CalcoloyLabelVal(s))
        rows.push_back(int32_t(std::nearbyint(pic_.height() - model_.ValueToPixel(s, v))));
    rows.push_back(0);
    rows.push_back(pic_.height() - 1);
    DrawGrid(p, pic_, columns, rows, Colour(GridColour));
    // The bands lie under the traces and under the grid, drawn again over them.
    if (!bands_.empty()) {
        p.save();
        p.setClipRect(pic_);
        for (const BandDrawing& band : bands_) {
            // Standby shares one colour over all channels and is filled. Protection takes its
            // channel's colour and is drawn only as lines, so bands of several channels stay
            // readable where they overlap.
            const QColor colour = band.standby ? Colour(StandbyBandColour) : Colour(ProtectionColors[size_t(band.channel)]);
            for (const PointList& shape : band.shapes) {
                if (!band.standby) {
                    DrawPolyline(p, shape, colour, 1, pic_.topLeft());
                    continue;
                }
                // The point buffer is a member and is emptied for each shape, so painting need not
                // build a new one every time.
                polygon_.clear();
                for (const PixelPoint& pt : shape)
                    polygon_.emplace_back(pic_.left() + pt.x, pic_.top() + pt.y);
                p.setPen(QPen(colour, 1));
                p.setBrush(colour);
                p.drawPolygon(polygon_.data(), int(polygon_.size()));
            }
        }
        p.restore();
        DrawGrid(p, pic_, columns, rows, Colour(GridColour));
    }

    // Labels: two lines under each time grid line, one value label left of each value line.
    p.setFont(LabelFont());
    const int lineHeight = QFontMetrics(LabelFont()).height();
    if (ModMonitoring::ViewXMax != ModMonitoring::ViewXMin) {
        const auto times = model_.CalcoloxLabelVal();
        // Every other tick keeps its label on a narrow plot, and as many are skipped as keep two
        // labels from touching.
        const int labelWidth = QFontMetrics(LabelFont()).horizontalAdvance(QStringLiteral("00:00:00.000")) + 4;
        // A single tick has no neighbour to collide with, so a huge spacing stands in and the loop
        // below ends at once.
        const double spacing = times.size() > 1 ? model_.TimeToPixel(times[1]) - model_.TimeToPixel(times[0]) : 1e9;
        size_t every = pic_.width() < 678 ? 2 : 1;
        // Raises the step until labels clear each other. With ticks 30 pixels apart and a label
        // width of 70, the step must reach 74 / 30, so it stops at 3. The limit by the number of
        // ticks ends the loop on a very tight scale, and at least the first label stays.
        while (spacing > 0 && every * spacing < labelWidth + 4 && every < times.size())
            ++every;
        std::vector<AxisLabel> firstLines, secondLines;
        for (size_t i = 0; i < times.size(); i += every) {
            // Rounded the same way as the grid columns above, so a label is centred on its line.
            const double x = std::nearbyint(model_.TimeToPixel(times[i]));
            firstLines.push_back({int(i), model_.FormatPlotTime(float(times[i]), 2), x});
            secondLines.push_back({int(i), model_.FormatPlotTime(float(times[i]), 1), x});
        }
        LabelBoxes boxes{.side = LabelSide::Below, .gap = 9, .depth = double(lineHeight), .length = double(labelWidth),
                         .before = double(labelWidth / 2), .align = Qt::AlignHCenter | Qt::AlignTop};
        p.setPen(QColor(200, 200, 200));
        DrawAxisLabels(p, pic_, firstLines, boxes);
        // The second line reuses the same box one text height plus 2 pixels lower. LayoutPlot
        // reserves two text heights under the plot for this pair.
        boxes.gap += lineHeight + 2;
        DrawAxisLabels(p, pic_, secondLines, boxes);
    }
    std::vector<AxisLabel> values;
    for (double v : model_.CalcoloyLabelVal(s))
        values.push_back({int(values.size()), model_.ValueLabelText(s, v), std::nearbyint(pic_.height() - model_.ValueToPixel(s, v))});
    p.setPen(Colour(TraceTable[size_t(s)].colour));
    DrawAxisLabels(p, pic_, values,
                   {.side = LabelSide::Left, .gap = 6, .depth = LabelWidth, .length = double(lineHeight),
                    .before = double(lineHeight / 2), .align = Qt::AlignRight | Qt::AlignVCenter});
    // The other ranges' axes right of the plot: a line and the labels in the trace's colour, its
    // unit over them.
    for (size_t i = 1; i < axes_.size(); ++i) {
        const int k = axes_[i];
        // Axes are numbered from 1 here because entry 0 is the left one. The first stands 4 pixels
        // beyond the plot's right edge, the next 50 pixels further.
        const int x = pic_.right() + 4 + int(i - 1) * RightAxisWidth;
        const QColor colour = Colour(TraceTable[size_t(k)].colour);
        p.setPen(colour);
        p.drawLine(x, pic_.top(), x, pic_.bottom());
        std::vector<AxisLabel> labels;
        for (double v : model_.CalcoloyLabelVal(k)) {
            const double y = std::nearbyint(pic_.height() - model_.ValueToPixel(k, v));
            p.drawLine(x, pic_.top() + int(y), x + 3, pic_.top() + int(y));
            labels.push_back({int(labels.size()), model_.ValueLabelText(k, v), y});
        }
        // The rectangle is stretched to end at this axis instead of at the plot, so that labels
        // placed to its right start 5 pixels past the axis line and clear the 3-pixel ticks.
        DrawAxisLabels(p, QRectF(pic_.left(), pic_.top(), x - pic_.left(), pic_.height()), labels,
                       {.side = LabelSide::Right, .gap = 5, .depth = double(RightAxisWidth - 7), .length = double(lineHeight),
                        .before = double(lineHeight / 2), .align = Qt::AlignLeft | Qt::AlignVCenter});
        const QString unit = QLatin1String(TraceTable[size_t(k)].suffix).trimmed();
        p.drawText(QRect(x + 3, pic_.top() - lineHeight - 3, RightAxisWidth - 5, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, unit);
    }
    // The selected trace's name and unit, reading upwards.
    p.setPen(Colour(TraceTable[size_t(s)].colour));
    p.save();
    p.setFont(ControlLook::Font(QStringLiteral("Arial"), 10, true));
    // With the origin at the strip's lower left corner and a turn of -90 degrees, x runs up the
    // screen and y runs to the right. That is why the text box swaps the strip's width and height.
    p.translate(yTitle_.left(), yTitle_.bottom());
    p.rotate(-90);
    p.drawText(QRect(0, 0, yTitle_.height(), yTitle_.width()), Qt::AlignCenter,
               QLatin1String(TraceTable[size_t(s)].name) + QLatin1Char(' ') + QLatin1String(TraceTable[size_t(s)].unit));
    p.restore();
}

// Draws the lines mapped earlier, whose points count from the plot's upper left corner. The clip
// keeps parts outside the zoomed range off the labels and axes.
void UCPlotMonitoring::PaintTraces(QPainter& p)
{
    p.save();
    p.setClipRect(pic_);
    for (const TraceDrawing& d : traces_)
        for (const PointList& line : d.lines)
            DrawPolyline(p, line, Colour(TraceTable[size_t(d.trace)].colour), d.width, pic_.topLeft());
    p.restore();
}

void UCPlotMonitoring::PaintOverlay(QPainter& p)
{
    p.save();
    // Intersecting keeps a clip the painter may already carry; replacing it would allow drawing
    // outside the area being repainted.
    p.setClipRect(pic_, Qt::IntersectClip);
    if (lineVisible_) {
        p.setPen(QPen(QColor(200, 200, 200), 1));
        p.drawLine(pic_.left() + lineX_, pic_.top(), pic_.left() + lineX_, pic_.bottom());
    }
    if (dragVisible_) {
        p.setPen(QPen(QColor(230, 230, 230), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(dragRect_.translated(pic_.topLeft()));
    }
    p.restore();
}

QString UCPlotMonitoring::ShowAxisText() const
{
    // The label keeps its old text when hidden, so the text counts only while it is visible on
    // screen.
    return showAxis_->isVisible() ? showAxis_->text() : QString();
}

void UCPlotMonitoring::SetShowAxis(bool visible, const QString& text)
{
    if (visible) {
        showAxis_->setText(text);
        showAxis_->show();
        // Placed after the text is set, since the text's width decides whether the label fits
        // beside the buttons or moves above the plot.
        PlaceShowAxisLabel();
    } else {
        showAxis_->hide();
    }
}

void UCPlotMonitoring::ShowReadouts(const std::array<Readout, Traces>& values, const std::array<bool, Traces>& has)
{
    for (int k = 0; k < Traces; ++k)
        if (has[size_t(k)])
            selectors_[size_t(k)]->ShowValue(values[size_t(k)].low, values[size_t(k)].mid, values[size_t(k)].high);
}

void UCPlotMonitoring::ClearTraceValues()
{
    for (UCSelectCurve* s : selectors_)
        s->ShowValue(QStringLiteral("--"), QStringLiteral("--"), QStringLiteral("--"));
    // The cursor line marks the spot the read-outs belong to, so it goes when they do.
    if (lineVisible_) {
        lineVisible_ = false;
        UpdatePicOverlay();
    }
}

// Mirrors the model's armed tools and history into the buttons. The step-zoom buttons are left out
// on purpose: they light on a press and go dark on release, and must not be reset by a cursor tick
// in between.
void UCPlotMonitoring::RefreshToolImages()
{
    const auto& t = model_.ToolState;
    buttons_[BtnZoomArea]->SetState(t[ToolZoomArea]);
    buttons_[BtnZoomAreaX]->SetState(t[ToolZoomAreaX]);
    buttons_[BtnZoomAreaY]->SetState(t[ToolZoomAreaY]);
    buttons_[BtnShiftX]->SetState(t[ToolShiftX]);
    buttons_[BtnShiftY]->SetState(t[ToolShiftY]);
    buttons_[BtnUndo]->SetDisabledLook(!model_.History.CanUndo());
    buttons_[BtnRedo]->SetDisabledLook(!model_.History.CanRedo());
}

// Common end of every command that changes the view. Undo and redo pass false, because recording
// the state they have just restored would add it to the history again. The buttons come last, as a
// push changes what can be undone.
void UCPlotMonitoring::ViewChanged(bool push)
{
    RedrawPlot();
    if (push)
        model_.PushUndoState();
    RefreshToolImages();
}

// The reload button stays as the opening left it: after a chosen file it is the way back to the
// selected device's logs.
void UCPlotMonitoring::AfterLoad()
{
    // The new log can change the header, the traces on offer and the scales, so all of them are
    // taken from the model again, with the selectors set before the plot is drawn.
    PrintInfoPlot();
    PlaceToolButtons();
    RefreshSelectors();
    ArrangeTraceSelectors();
    RedrawPlot();
    RefreshToolImages();
}

QWidget* UCPlotMonitoring::ToolImage(Button button) const
{
    return buttons_[size_t(button)];
}

void UCPlotMonitoring::Press(Button button)
{
    switch (button) {
    case BtnLoad:
        // A false result leaves the display as it is.
        if (MonitoringLogCommands::ImportLogFile(model_))
            AfterLoad();
        break;
    case BtnReload:
        if (MonitoringLogCommands::ReloadLogFile(model_))
            AfterLoad();
        break;
    case BtnDelete: MonitoringLogCommands::DeleteLogFile(); break;
    case BtnTime: OpenZoomMenu(); break;
    case BtnZoomArea: case BtnZoomAreaX: case BtnZoomAreaY: case BtnShiftX: case BtnShiftY: {
        const int tool = button == BtnZoomArea ? ToolZoomArea : button == BtnZoomAreaX ? ToolZoomAreaX
                       : button == BtnZoomAreaY ? ToolZoomAreaY : button == BtnShiftX ? ToolShiftX : ToolShiftY;
        // The model decides which tools are armed after the click; the refresh then shows its
        // answer on all five tool buttons.
        model_.ToolClick(tool);
        RefreshToolImages();
        break;
    }
    case BtnZoomXIn: case BtnZoomXOut: {
        // The button lights and an undo step is recorded only if the model did change the range,
        // so pressing at the limit leaves no empty steps in the history.
        if (button == BtnZoomXIn ? model_.ZoomXIn() : model_.ZoomXOut()) {
            buttons_[button]->SetState(1);
            ViewChanged(true);
        }
        break;
    }
    case BtnZoomYIn:
        if (model_.ZoomYIn()) {
            buttons_[button]->SetState(1);
            ViewChanged(true);
        }
        break;
    case BtnZoomYOut:
        // Unlike the other three steps this one reports no refusal, so each press redraws and
        // records a state.
        model_.ZoomYOut();
        buttons_[button]->SetState(1);
        ViewChanged(true);
        break;
    case BtnOriginal: case BtnAdapt: case BtnAutoscaleY:
        // The model's reset modes are 0 for the original view, 1 for autoscale and 2 for autoscale
        // of the values alone.
        model_.ResetScales(button == BtnOriginal ? 0 : button == BtnAdapt ? 1 : 2);
        for (Button b : {BtnZoomXOut, BtnZoomXIn})
            buttons_[b]->SetState(0);
        // The line stands on a pixel column of the old scale and would point at a different time
        // after the reset.
        lineVisible_ = false;
        ViewChanged(true);
        break;
    case BtnUndo:
        if (model_.Undo())
            ViewChanged(false);
        break;
    case BtnRedo:
        if (model_.Redo())
            ViewChanged(false);
        break;
    default: break;
    }
}

// A checkable action flips its own tick when picked, so the ticks and enabled states are set from
// the model each time the menu opens.
void UCPlotMonitoring::OpenZoomMenu()
{
    const auto actions = zoomMenu_->actions();
    for (int i = 0; i < ZoomPresets && i < actions.size(); ++i) {
        actions[i]->setChecked(model_.ZoomItemChecked(i));
        actions[i]->setEnabled(model_.ZoomItemEnabled[size_t(i)]);
    }
    // Depends on the same condition as the reload button: there is no session entry without a live
    // source.
    actions[ZoomLastSession]->setVisible(ModFileLog::PlotSourceLive != 0);
    const PlotToolImage* b = buttons_[BtnTime];
    // Opens just under the button and returns at once; the choice arrives later through
    // MenuZoomTimeItem_click.
    zoomMenu_->popup(mapToGlobal(QPoint(b->x(), b->y() + b->height())));
}

void UCPlotMonitoring::MenuZoomTimeItem_click(int index)
{
    model_.MenuZoomTimeItem(index);
    if (index >= 0 && index < ZoomPresets)
        ViewChanged(true);
}

// Polls the pointer because moves outside the plot are ignored when no drag runs, so no event
// would tell that the cursor has left. The first tick outside clears the read-outs and the line,
// and readoutCleared_ keeps later ticks from repeating it.
void UCPlotMonitoring::CursorTick()
{
    const QPoint at = mapFromGlobal(QCursor::pos());
    if (!pic_.contains(at)) {
        if (!readoutCleared_) {
            readoutCleared_ = true;
            ClearTraceValues();
        }
        // Reached when the line came back after the clearing, as when a drag is released outside
        // the plot. The line goes now, and resetting the flag makes the next tick clear the
        // read-outs as well.
        if (lineVisible_) {
            readoutCleared_ = false;
            lineVisible_ = false;
            UpdatePicOverlay();
        }
        if (showAxis_->isVisible())
            showAxis_->hide();
    } else {
        readoutCleared_ = false;
    }
    RefreshToolImages();
    cursorTimer_.setInterval(500);
}

// ---- Mouse -------------------------------------------------------------------------------------

void UCPlotMonitoring::PicMouseDown(int button, float x, float y)
{
    Model& m = model_;
    const int s = m.SelectedTrace;
    // Turns a row counted from the top into the height above the bottom edge that the model
    // expects.
    auto valueAt = [&](float py) { return m.PixelToValue(s, m.PlotHeight - py); };
    switch (m.ArmedTool()) {
    case ToolZoomArea:
        m.DragStartX = x, m.DragStartY = y;
        m.DragStartValue = m.DragEndValue = valueAt(y);
        m.DragStartTime = m.DragEndTime = m.PixelToTime(x);
        SetShowAxis(true, m.DragCaption(m.DragStartTime, m.DragEndTime, m.DragStartValue, m.DragEndValue));
        break;
    case ToolZoomAreaX:
        m.DragStartX = x;
        m.DragStartTime = m.DragEndTime = m.PixelToTime(x);
        SetShowAxis(true, m.DragCaption(m.DragStartTime, m.DragEndTime, m.DragStartValue, m.DragEndValue));
        break;
    case ToolZoomAreaY:
        m.DragStartY = y;
        m.DragStartValue = m.DragEndValue = valueAt(y);
        SetShowAxis(true, m.DragCaption(m.DragStartTime, m.DragEndTime, m.DragStartValue, m.DragEndValue));
        break;
    case ToolShiftX:
        SetShowAxis(false);
        m.DragStartX = x;
        break;
    case ToolShiftY:
        SetShowAxis(false);
        m.DragStartY = y;
        break;
    default:
        // With no tool armed only the left and right buttons measure an interval. Returning before
        // DragActive is set means that a middle press starts no drag.
        if (button != LeftButton && button != RightButton)
            return;
        m.DragStartX = x;
        m.DragStartTime = m.DragEndTime = m.PixelToTime(x);
        SetShowAxis(true, m.DragCaption(m.DragStartTime, m.DragEndTime, 0, 0));
        break;
    }
    dragButton_ = button;
    m.DragEndX = x;
    m.DragEndY = y;
    // Set last, once the start values are complete; from here on moves count as dragging and are
    // followed beyond the plot's edges.
    m.DragActive = true;
}

void UCPlotMonitoring::PicMouseMove(int buttons, float x, float y)
{
    Model& m = model_;
    const int s = m.SelectedTrace;
    // A drag goes on outside the plot, so the end point is held to its edges: x = -25 becomes 0.
    // The shift tools use the raw position instead and can keep moving the view past the edge.
    const float cx = std::clamp(x, 0.0f, m.PlotWidth);
    const float cy = std::clamp(y, 0.0f, m.PlotHeight);
    auto hideLine = [&] {
        if (lineVisible_) {
            lineVisible_ = false;
            UpdatePicOverlay();
        }
    };
    auto columns = [&] {
        // Taking the smaller end and the absolute distance allows dragging either way: from 300
        // back to 120 gives a left edge of 120 and a width of 180.
        return QRect(int(std::min(m.DragStartX, m.DragEndX)), 0, int(std::abs(m.DragEndX - m.DragStartX)),
                     int(m.PlotHeight) - 1);
    };
    // Without a drag the move only reads values under the cursor. An empty text means there is
    // nothing to show there, so label and line go together.
    if (!m.DragActive) {
        const auto r = m.ShowCursorValues(x);
        ShowReadouts(r.values, r.hasText);
        if (r.text.isEmpty()) {
            SetShowAxis(false);
            hideLine();
        } else {
            lineVisible_ = true;
            lineX_ = r.lineX;
            SetShowAxis(true, r.text);
            UpdatePicOverlay();
        }
        return;
    }
    switch (m.ArmedTool()) {
    case ToolZoomArea: {
        hideLine();
        m.DragEndX = cx, m.DragEndY = cy;
        // Starts from the full-height column strip and then narrows it to the dragged rows. The
        // top is set before the height, because setTop on a QRect changes the height as well.
        QRect r = columns();
        r.setTop(int(std::min(m.DragStartY, m.DragEndY)));
        r.setHeight(int(std::abs(m.DragEndY - m.DragStartY)));
        dragRect_ = r, dragVisible_ = true;
        m.DragEndTime = m.PixelToTime(m.DragEndX);
        m.DragEndValue = m.PixelToValue(s, m.PlotHeight - m.DragEndY);
        SetShowAxis(true, m.DragCaption(m.DragStartTime, m.DragEndTime, m.DragStartValue, m.DragEndValue));
        break;
    }
    case ToolZoomAreaX:
        hideLine();
        m.DragEndX = cx;
        dragRect_ = columns(), dragVisible_ = true;
        m.DragEndTime = m.PixelToTime(m.DragEndX);
        SetShowAxis(true, m.DragCaption(m.DragStartTime, m.DragEndTime, m.DragStartValue, m.DragEndValue));
        break;
    case ToolZoomAreaY:
        hideLine();
        m.DragEndY = cy;
        dragRect_ = QRect(0, int(std::min(m.DragStartY, m.DragEndY)), int(m.PlotWidth) - 1,
                          int(std::abs(m.DragEndY - m.DragStartY)));
        dragVisible_ = true;
        m.DragEndValue = m.PixelToValue(s, m.PlotHeight - m.DragEndY);
        SetShowAxis(true, m.DragCaption(m.DragStartTime, m.DragEndTime, m.DragStartValue, m.DragEndValue));
        break;
    case ToolShiftX:
        hideLine();
        SetShowAxis(false);
        // The view follows the mouse, but no undo state is recorded here; the release records one
        // for the whole drag.
        if (m.ShiftTimeTo(x))
            RedrawPlot();
        break;
    case ToolShiftY:
        hideLine();
        SetShowAxis(false);
        if (m.ShiftValuesTo(y))
            RedrawPlot();
        break;
    default: {
        // With neither button held there is no interval to measure, though the overlay is still
        // refreshed below.
        if (!(buttons & (LeftButton | RightButton)))
            break;
        hideLine();
        m.DragEndX = cx;
        const auto r = m.ShowIntervalValues(m.DragStartX, m.DragEndX);
        ShowReadouts(r.values, r.hasText);
        // If the interval holds no data, the frame and caption of the previous move stay as they
        // were.
        if (r.any) {
            dragRect_ = QRect(int(r.left), 0, int(r.width), int(m.PlotHeight) - 1);
            dragVisible_ = true;
            SetShowAxis(true, r.caption);
        }
        break;
    }
    }
    UpdatePicOverlay();
}

// Ends the drag first, whatever the tool, and takes away its frame and caption. The position of
// the release is not used: the zoom works with the end point stored by the last move.
void UCPlotMonitoring::PicMouseUp(int button, float, float)
{
    Model& m = model_;
    m.DragActive = false;
    dragVisible_ = false;
    SetShowAxis(false);
    const int tool = m.ArmedTool();
    switch (tool) {
    case ToolZoomArea: case ToolZoomAreaX: case ToolZoomAreaY:
        // The two flags choose the axes to zoom: the area tool gives true and true, the X tool
        // true and false, the Y tool false and true.
        if (m.ZoomRelease(tool != ToolZoomAreaY, tool != ToolZoomAreaX))
            ViewChanged(true);
        if (tool != ToolZoomAreaY)
            m.TimeZoomCustom = true;
        lineVisible_ = true;
        break;
    case ToolShiftX:
        // The moves have already redrawn the plot, so what remains is one undo step for the whole
        // shift and the new look of the undo button.
        m.PushUndoState();
        m.TimeZoomCustom = true;
        RefreshToolImages();
        break;
    case ToolShiftY:
        m.PushUndoState();
        RefreshToolImages();
        break;
    default:
        if (button == LeftButton || button == RightButton)
            lineVisible_ = true;
        break;
    }
    UpdatePicOverlay();
}

void UCPlotMonitoring::mousePressEvent(QMouseEvent* event)
{
    // A press outside the plot starts no drag, so the later release is ignored too.
    if (!pic_.contains(event->position().toPoint()))
        return;
    const QPointF at = event->position() - QPointF(pic_.topLeft());
    PicMouseDown(ControlLook::MouseButtonCode(event->button()), float(at.x()), float(at.y()));
}

void UCPlotMonitoring::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position() - QPointF(pic_.topLeft());
    // Outside the plot only a running drag is followed, which the position clamp in PicMouseMove
    // relies on.
    if (!model_.DragActive && !pic_.contains(event->position().toPoint()))
        return;
    // Passes the set of held buttons, since Qt reports no single button for a move event.
    PicMouseMove(ControlLook::MouseButtonCode(event->buttons()), float(at.x()), float(at.y()));
}

void UCPlotMonitoring::mouseReleaseEvent(QMouseEvent* event)
{
    // Covers releases whose press began outside the plot or was turned down; without this they
    // would switch the cursor line on or record a shift that never took place.
    if (!model_.DragActive)
        return;
    const QPointF at = event->position() - QPointF(pic_.topLeft());
    PicMouseUp(ControlLook::MouseButtonCode(event->button()), float(at.x()), float(at.y()));
}
