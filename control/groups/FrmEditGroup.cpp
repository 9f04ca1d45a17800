/*
 * Paints the group editor window by hand and turns mouse and keyboard input into calls on
 * GroupEditor. Only the plot and the text boxes are child widgets; knobs and most buttons are
 * parts whose rectangles PartRect computes for painting and hit testing alike. The values shown
 * live outside the window, in Editors and ModGroup::Groups under the group's index. A handler lets
 * GroupEditor change them, and Refresh then copies the texts into the boxes, lays the window out
 * and repaints it. GroupEditors keeps at most one editor per group in the MDI area and passes
 * changes on to it.
 */
#include "control/groups/FrmEditGroup.h"

#include "control/app/OptionLists.h"
#include "control/groups/ModGroup.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/ControlPictures.h"
#include "platform/widgets/FitText.h"
#include "platform/widgets/Pictures.h"
#include "platform/widgets/Twips.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <vector>

namespace {

using Twips::ToPixels;
using ModEditGroup::Editors;

// Geometry here is in twips unless a line says otherwise; T and ToPixels convert it, 15 twips to a
// pixel, so the title bar is 29 pixels high.
constexpr int TitleHeight = 435;
// Frames (twips): the plot with its buttons on the right, then gain, delay, mute and the filters.
constexpr int PlotLeft = 90, PlotTop = 480, PlotFrameWidth = 9765, PlotFrameHeight = 2820;
constexpr int PictureLeft = 480, PictureTop = 120;        // inside the plot frame
constexpr int ButtonsLeft = 9900;
constexpr int GainWidth = 1100, DelayWidth = 1250, FrameHeight = 3500, MuteHeight = 600;
constexpr int EqLeft = 2580, EqWidth = 8055, CaptionColumn = 870;
// Twelve columns stand whole inside the frame's line, the last as far from it as from its neighbour.
constexpr int ColumnWidth = 590;
// Worked out: 870 + 12 * 590 + 60 = 8010, which is below 8055 - 15 = 8040. A wider column or
// caption column needs a wider frame too.
static_assert(CaptionColumn + 12 * ColumnWidth + 60 < EqWidth - 15, "the twelfth filter column runs into the frame's edge");
// In the wide layout the frames start under the plot, which ends at 480 + 2820 = 3300. The narrow
// layout has no plot, so they move up to its top.
constexpr int WideFramesTop = 3480, NarrowFramesTop = 480;

const QColor Background(20, 20, 20);
const QColor FrameBorder(90, 90, 90);
const QColor Text(192, 192, 192);
const QColor Orange(250, 160, 28);
// These colours are in blue-green-red order: 0x1CA0FA is the same orange as QColor(250, 160, 28),
// whose bytes are FA A0 1C.
constexpr uint32_t RestFill = 0x646464, RestBorder = 0x836352, Chosen = 0x1CA0FA;

// Takes twips and gives pixels. A rectangle of no size is used in many places just to convert a
// point.
QRect T(int left, int top, int width, int height) { return Twips::Rect(left, top, width, height); }

// Fill and border both 0 mean "the usual look", chosen or at rest. As soon as one of them is
// given, both are taken as they are and chosen has no effect. The caption turns black on the
// orange and on the mixed fill and is light on others. The caller sets the font.
void Button(QPainter& p, const QRect& r, const QString& caption, bool chosen, uint32_t fill = 0, uint32_t border = 0)
{
    if (fill == 0 && border == 0) {
        fill = chosen ? Chosen : RestFill;
        border = chosen ? Chosen : RestBorder;
    }
    ControlLook::PaintRoundedBody(p, r, fill, border);
    p.setPen(fill == Chosen || fill == ModEditGroup::MixedColour ? Qt::black : Text);
    p.drawText(r, Qt::AlignCenter, caption);
}

// Room a button Button paints leaves its caption: its body stands half a pixel in from each side,
// and inside the body's border a caption keeps a margin of two pixels from it.
constexpr int CaptionMargin = 2;
// A button 540 twips wide is 36 pixels, which leaves a caption 36 - 1 - 2 * 3 = 29 pixels. The
// height is not reduced.
QSize CaptionRoom(const QRect& button) { return {button.width() - 1 - 2 * (1 + CaptionMargin), button.height()}; }

// The rectangle is drawn one pixel smaller because drawRect's line falls just outside the given
// width and height. The pen stays changed, so callers set their own before the next text.
void FrameBox(QPainter& p, const QRect& r, const QString& caption, Qt::Alignment across = Qt::AlignHCenter)
{
    p.setPen(FrameBorder);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    if (!caption.isEmpty()) {
        p.setPen(Orange);
        p.drawText(r.adjusted(4, 2, -4, 0), Qt::AlignTop | across, caption);
    }
}

// The parent owns the box and the box its validator. With a validator set, QLineEdit raises
// returnPressed only for text that matches the pattern, so the handlers do not see letters.
QLineEdit* Box(QWidget* parent, const QString& pattern)
{
    auto* box = new QLineEdit(parent);
    box->setAlignment(Qt::AlignCenter);
    box->setFont(ControlLook::SansFont(8));
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
    box->setStyleSheet(QStringLiteral("QLineEdit { background: #000000; color: #FAA01C; border: 1px solid #505050; }"));
    return box;
}

// Each piece is optional, so an empty text, a lone "-" or a lone "." also matches and reaches the
// GroupEditor::Type... calls. Point and comma both count as decimal sign.
const QString Decimal = QStringLiteral("-?[0-9]*[.,]?[0-9]*");
const QString Whole = QStringLiteral("[0-9]*");

} // namespace

// ---- The plot picture ----------------------------------------------------------------------------

GroupPlotView::GroupPlotView(int16_t group, QWidget* parent) : PlotSurface(parent), group_(group)
{
    setFixedSize(ToPixels(PlotFrameWidth), ToPixels(PlotFrameHeight));
    // Without tracking, move events arrive only while a button is held, which is all that dragging
    // a point needs.
    setMouseTracking(false);
}

// The curve's area inside the view; the margin around it holds the frequency and level texts.
QRect GroupPlotView::Picture() const
{
    return T(PictureLeft, PictureTop, GroupEditor::PlotWidth, GroupEditor::PlotHeight);
}

// The grid and its texts depend only on view, zoom and shift. They are compared with the values
// the backdrop was last painted with, so a gain or filter change costs just a new curve.
void GroupPlotView::Redraw()
{
    const GroupPlot::View view = GroupPlot::ViewOf(group_);
    if (view.view != shown_.view || view.zoom != shown_.zoom || view.shift != shown_.shift)
        InvalidateBackdrop();
    else
        InvalidateTraces();
}

// Point positions are kept in twips from the picture's corner. The square is 120 twips, or 8
// pixels, and serves both painting and grabbing.
QRect GroupPlotView::PointRect(int k) const
{
    const ModEditGroup::FilterColumn& f = Editors[size_t(group_)].filters[size_t(k)];
    const QRect picture = Picture();
    return QRect(picture.left() + ToPixels(f.pointLeft), picture.top() + ToPixels(f.pointTop), ToPixels(120), ToPixels(120));
}

void GroupPlotView::PaintBackdrop(QPainter& p)
{
    // Remembers the view this backdrop shows. Redraw compares against it, and PaintTraces draws
    // the curve with it, so curve and grid share the same axes.
    shown_ = GroupPlot::ViewOf(group_);
    p.fillRect(rect(), Background);
    const QRect picture = Picture();
    p.fillRect(picture, Qt::black);
    const GroupPlot::Grid grid = GroupPlot::GridOf(shown_, picture.width(), picture.height());
    // The grid lines are in picture coordinates and must stay inside the picture. The clip and
    // shift are undone before the texts, which stand outside it.
    p.save();
    p.setClipRect(picture);
    p.translate(picture.topLeft());
    p.setPen(QPen(Twips::Bgr(GroupPlot::GridColour), 1));
    for (const GroupPlot::Line& l : grid.lines)
        p.drawLine(QLineF(l.x1, l.y1, l.x2, l.y2));
    p.restore();
    // Frequency texts under the picture, level texts on both sides, at their lines.
    p.setFont(ControlLook::SansFont(7));
    p.setPen(Text);
    std::vector<AxisLabel> frequencies, levels;
    for (size_t i = 0; i < grid.frequencyColumns.size(); ++i) {
        // the last text stays clear of the picture's right edge
        const int x = std::min(int(grid.frequencyColumns[i]), picture.width() - 9);
        frequencies.push_back({int(i), QString::fromLatin1(GroupPlot::FrequencyTexts[i]), double(x)});
    }
    // The row is cut to a whole pixel before it becomes the label's position.
    for (size_t k = 0; k < grid.levelTexts.size(); ++k)
        levels.push_back({int(k), grid.levelTexts[k], double(int(grid.levelRows[k]))});
    // In these three calls before is half of length, which centres each text on its grid line.
    DrawAxisLabels(p, picture, frequencies, {.side = LabelSide::Below, .gap = 2, .depth = 14, .length = 44, .before = 22});
    DrawAxisLabels(p, picture, levels,
                   {.side = LabelSide::Left, .gap = 4, .depth = double(picture.left() - 6), .length = 14, .before = 7,
                    .align = Qt::AlignRight | Qt::AlignVCenter});
    DrawAxisLabels(p, picture, levels,
                   {.side = LabelSide::Right, .gap = 3, .depth = double(width() - picture.right() - 5), .length = 14,
                    .before = 7, .align = Qt::AlignLeft | Qt::AlignVCenter});
}

void GroupPlotView::PaintTraces(QPainter& p)
{
    const QRect picture = Picture();
    // Uses the view stored by the backdrop, not a fresh one, so that the curve cannot be scaled
    // for a grid that is not on screen yet.
    const std::vector<PlotPoint> curve = GroupPlot::CurveOf(group_, shown_, picture.width(), picture.height());
    p.save();
    p.setClipRect(picture);
    DrawPolyline(p, curve, Twips::Bgr(GroupPlot::TraceColour), 1, picture.topLeft());
    p.restore();
}

void GroupPlotView::PaintOverlay(QPainter& p)
{
    const QRect picture = Picture();
    p.setFont(ControlLook::SansFont(6.5, true));
    // Painted from the last filter to the first, so where points overlap the lowest filter lies on
    // top. mousePressEvent searches from the first filter and therefore grabs the point that is
    // seen.
    for (int k = GroupRecord::Filters - 1; k >= 0; --k) {
        if (!GroupEditor::PointShown(group_, k))
            continue;
        const QRect r = PointRect(k);
        p.fillRect(r, QColor(255, 128, 0));
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignCenter, QString::number(k < 10 ? k + 1 : k - 9));
    }
    const QString readout = GroupEditor::Readout(group_);
    if (!readout.isEmpty()) {
        p.setPen(QColor(255, 128, 0));
        p.setFont(ControlLook::SansFont(8, true));
        p.drawText(QRect(picture.left() + ToPixels(6540) - ToPixels(2295) / 2, picture.top() + ToPixels(2040), ToPixels(2295), 16),
                   Qt::AlignLeft, readout);
    }
}

void GroupPlotView::mousePressEvent(QMouseEvent* event)
{
    for (int k = 0; k < GroupRecord::Filters; ++k) {
        if (GroupEditor::PointShown(group_, k) && PointRect(k).contains(event->position().toPoint())) {
            held_ = k;
            // Where inside the point it was grabbed; without this the point would jump its corner
            // to the pointer on the first move.
            grab_ = event->position() - QPointF(PointRect(k).topLeft());
            GroupEditor::PointPressed(group_, k);
            return;
        }
    }
}

void GroupPlotView::mouseMoveEvent(QMouseEvent* event)
{
    if (held_ < 0)
        return;
    // Gives the point's new corner relative to the picture, the same origin pointLeft and pointTop
    // use, and hands it over in twips.
    const QPointF topLeft = event->position() - grab_ - QPointF(Picture().topLeft());
    GroupEditor::PointDragged(group_, held_, Twips::FromPixels(int(topLeft.x())), Twips::FromPixels(int(topLeft.y())));
}

// PointReleased pairs with PointPressed, so it is called only when a point was really held; a
// release after a press beside the points does nothing.
void GroupPlotView::mouseReleaseEvent(QMouseEvent*)
{
    if (held_ >= 0)
        GroupEditor::PointReleased(group_);
    held_ = -1;
}

// ---- The editor ----------------------------------------------------------------------------------

FrmEditGroup::FrmEditGroup(int16_t group, int32_t handle, QWidget* parent)
    : QWidget(parent), group_(group), handle_(handle), plot_(new GroupPlotView(group, this)),
      gainText_(Box(this, Decimal)), delayText_(Box(this, Decimal))
{
    setObjectName(QStringLiteral("FrmEditGroup"));
    // paintEvent fills the whole widget itself, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The arrow keys work on a fader only while the window itself has the focus, which a click
    // must therefore be able to give.
    setFocusPolicy(Qt::ClickFocus);
    connect(gainText_, &QLineEdit::returnPressed, this, [this] {
        ModGroup::EditorEventFrom(group_);
        GroupEditor::TypeGain(group_, gainText_->text());
        // Writes back what the state now holds, so a typed value that was limited or not taken
        // over is replaced in the box.
        Refresh();
    });
    connect(delayText_, &QLineEdit::returnPressed, this, [this] {
        ModGroup::EditorEventFrom(group_);
        GroupEditor::TypeDelay(group_, delayText_->text());
        Refresh();
    });
    // Boxes for all filter columns are made once; Layout later shows as many as the group uses.
    // The handlers capture k by value because they outlive the loop.
    for (int k = 0; k < GroupRecord::Filters; ++k) {
        filterGain_[size_t(k)] = Box(this, Decimal);
        filterFreq_[size_t(k)] = Box(this, Whole);
        filterQ_[size_t(k)] = Box(this, Decimal);
        // The filters' captions' size: five digits ("20000", "-14.5") show whole in a column.
        for (QLineEdit* box : {filterGain_[size_t(k)], filterFreq_[size_t(k)], filterQ_[size_t(k)]})
            box->setFont(ControlLook::SansFont(7));
        connect(filterGain_[size_t(k)], &QLineEdit::returnPressed, this, [this, k] {
            GroupEditor::TypeFilterGain(group_, k, filterGain_[size_t(k)]->text());
            Refresh();
        });
        connect(filterFreq_[size_t(k)], &QLineEdit::returnPressed, this, [this, k] {
            GroupEditor::TypeFilterFreq(group_, k, filterFreq_[size_t(k)]->text());
            Refresh();
        });
        connect(filterQ_[size_t(k)], &QLineEdit::returnPressed, this, [this, k] {
            GroupEditor::TypeFilterQ(group_, k, filterQ_[size_t(k)]->text());
            Refresh();
        });
    }
}

// The frame around this widget in the MDI area is what gets moved, shown, raised and closed, not
// the widget itself.
QWidget* FrmEditGroup::Outer() const { return MdiFrame(this); }

// Origin of a frame in window pixels. A frame is named by one part standing in it: GainKnob for
// gain, DelayUnit for delay, Mute for mute, Type for the filters. Any other part, such as the None
// that Layout passes, gives the plot frame.
QPoint FrmEditGroup::Frame(Part frame) const
{
    const bool wide = GroupEditor::Wide(group_);
    const int top = wide ? WideFramesTop : NarrowFramesTop;
    switch (frame) {
    case Part::GainKnob: return T(90, top, 0, 0).topLeft();
    case Part::DelayUnit: return T(1250, top, 0, 0).topLeft();
    // In the narrow layout mute sits 40 twips under the delay frame, at 480 + 3500 + 40 = 4020. In
    // the wide one it stands at 7050, below the frames that end at 6980.
    case Part::Mute: return T(1250, wide ? 7050 : top + FrameHeight + 40, 0, 0).topLeft();
    case Part::Type: return T(EqLeft, WideFramesTop, 0, 0).topLeft();
    default: return T(PlotLeft, PlotTop, 0, 0).topLeft();
    }
}

// The one source of part positions, used by painting, hit testing and the menus, so a part moved
// here moves in all of them. What index means depends on the part: a button's number or a filter
// column. Single parts ignore it. For FilterKnob it must be a valid column, as it indexes the
// filter state.
QRect FrmEditGroup::PartRect(Part part, int index) const
{
    const QPoint gain = Frame(Part::GainKnob), delay = Frame(Part::DelayUnit), mute = Frame(Part::Mute), eq = Frame(Part::Type);
    const ModEditGroup::EditorState& e = Editors[size_t(group_)];
    // Converts twips measured inside a frame and shifts them by that frame's origin, which is in
    // pixels already.
    auto in = [](QPoint origin, int l, int t, int w, int h) { return T(l, t, w, h).translated(origin); };
    const int column = CaptionColumn + index * ColumnWidth;
    switch (part) {
    case Part::Title: return QRect(0, 0, width(), ToPixels(TitleHeight));
    case Part::Close: return QRect(width() - ToPixels(405), 5, 20, 20);
    case Part::GainKnob: return in(gain, 250, e.gainKnobTop, 600, 240);
    case Part::Mute: return in(mute, 700, 120, 400, 360);
    case Part::DelayUnit: return in(delay, 60, 120, 1130, 255);
    // Four buttons in two rows: even indexes are minus on the left, odd ones plus on the right; 0
    // and 1 are the "Adj" row, 2 and 3 the "Fine" row. Index 3 thus lies at 800, 1260 inside the
    // delay frame.
    case Part::DelayButton: return in(delay, index % 2 == 0 ? 400 : 800, index < 2 ? 860 : 1260, 360, 300);
    // The plot's buttons stand clear of their frame's line on both sides.
    case Part::View: return T(ButtonsLeft + 15, 540 + index * 300, 690, 255);
    // Two by two: index 3 stands one step right and one down, at 9915 + 360 = 10275 and 1440 + 300
    // = 1740.
    case Part::Zoom: return T(ButtonsLeft + 15 + (index % 2) * 360, 1440 + (index / 2) * 300, 330, 255);
    case Part::Shift: return T(ButtonsLeft + 15 + index * 360, 2310, 330, 255);
    case Part::Cursor: return T(ButtonsLeft + 15, 2700, 690, 255);
    case Part::Type: return in(eq, column + 30, 300, 540, 255);
    case Part::Bypass: return in(eq, column + 30, 600, 540, 255);
    // The stored knob top counts from 180 twips below the frame's top, while the drag code works
    // on the stored value without that offset.
    case Part::FilterKnob: return in(eq, column + 120, e.filters[size_t(index)].gainKnobTop + 180, 360, 180);
    case Part::EqBypass: return in(eq, 60, 3150, 360, 255);
    case Part::Flat: return in(eq, 450, 3150, 390, 255);
    case Part::None: break;
    }
    // An empty rectangle contains no point, so None can never be hit.
    return {};
}

FrmEditGroup::Part FrmEditGroup::PartAt(QPoint pos, int& index) const
{
    const bool wide = GroupEditor::Wide(group_);
    index = 0;
    // Tested before the title, because the close image lies inside the title bar and would
    // otherwise start a drag.
    if (PartRect(Part::Close).contains(pos))
        return Part::Close;
    if (PartRect(Part::Title).contains(pos))
        return Part::Title;
    for (Part part : {Part::GainKnob, Part::Mute, Part::DelayUnit})
        if (PartRect(part).contains(pos))
            return part;
    for (int i = 0; i < 4; ++i)
        if (PartRect(Part::DelayButton, i).contains(pos)) {
            index = i;
            return Part::DelayButton;
        }
    // The remaining parts belong to the wide layout. PartRect would still give them rectangles in
    // the narrow one, so the search has to stop here.
    if (!wide)
        return Part::None;
    for (Part part : {Part::Cursor, Part::EqBypass, Part::Flat})
        if (PartRect(part).contains(pos))
            return part;
    // Goes over four indexes for the sake of the four zoom buttons; View and Shift have two each
    // and drop out from index 2 on.
    for (int i = 0; i < 4; ++i)
        for (Part part : {Part::View, Part::Zoom, Part::Shift})
            if ((part != Part::View || i < 2) && (part != Part::Shift || i < 2) && PartRect(part, i).contains(pos)) {
                index = i;
                return part;
            }
    // Only the columns in use can be hit, and the count is also held to the size of the filter
    // array.
    for (int k = 0; k < ModGroup::Groups[size_t(group_)].PeqCount && k < GroupRecord::Filters; ++k)
        for (Part part : {Part::Type, Part::Bypass, Part::FilterKnob})
            if (PartRect(part, k).contains(pos)) {
                index = k;
                return part;
            }
    // Also the answer for the Q arrows, which are not parts; mousePressEvent looks for them
    // itself.
    return Part::None;
}

// Fits window and child widgets to the narrow or wide size and to the filter count. It reads the
// state anew each time, so it can be run after any change.
void FrmEditGroup::Layout()
{
    const bool wide = GroupEditor::Wide(group_);
    const QSize size(ToPixels(wide ? GroupEditor::WideWidth : GroupEditor::NarrowWidth),
                     ToPixels(wide ? GroupEditor::WideHeight : GroupEditor::NarrowHeight));
    // The parent frame gets the same fixed size as the editor, so the two change together; when
    // the size already fits, neither is touched.
    if (this->size() != size) {
        setFixedSize(size);
        if (parentWidget())
            parentWidget()->setFixedSize(size);
    }
    plot_->setVisible(wide);
    plot_->move(Frame(Part::None));
    const QPoint gain = Frame(Part::GainKnob), delay = Frame(Part::DelayUnit), eq = Frame(Part::Type);
    gainText_->setGeometry(T(100, 3120, 900, 300).translated(gain));
    delayText_->setGeometry(T(60, 420, 1130, 300).translated(delay));
    const int count = ModGroup::Groups[size_t(group_)].PeqCount;
    for (int k = 0; k < GroupRecord::Filters; ++k) {
        const int column = CaptionColumn + k * ColumnWidth;
        // Boxes of unused columns stay in existence and are only hidden; all of them are hidden in
        // the narrow layout.
        const bool shown = wide && k < count;
        const ModEditGroup::FilterColumn& f = Editors[size_t(group_)].filters[size_t(k)];
        filterGain_[size_t(k)]->setGeometry(T(column + 15, 2130, ColumnWidth - 30, 285).translated(eq));
        filterFreq_[size_t(k)]->setGeometry(T(column + 15, 2460, ColumnWidth - 30, 285).translated(eq));
        filterQ_[size_t(k)]->setGeometry(T(column + 15, 2790, ColumnWidth - 30, 285).translated(eq));
        filterGain_[size_t(k)]->setVisible(shown);
        filterFreq_[size_t(k)]->setVisible(shown);
        filterQ_[size_t(k)]->setVisible(shown);
        // Gain and Q are locked according to the filter's state; the frequency box is not touched
        // here.
        filterGain_[size_t(k)]->setEnabled(f.gainEnabled);
        filterQ_[size_t(k)]->setEnabled(f.qEnabled);
    }
}

// Brings the window in line with the state after any change. It calls no GroupEditor setter, so it
// cannot start a new change.
void FrmEditGroup::Refresh()
{
    const ModEditGroup::EditorState& e = Editors[size_t(group_)];
    // setText moves the cursor to the end and drops the selection and undo steps even for an equal
    // text, so a box is written only when its text differs.
    auto set = [](QLineEdit* box, const QString& text) {
        if (box->text() != text)
            box->setText(text);
    };
    set(gainText_, e.gainText);
    set(delayText_, e.delayText);
    for (int k = 0; k < GroupRecord::Filters; ++k) {
        const ModEditGroup::FilterColumn& f = e.filters[size_t(k)];
        set(filterGain_[size_t(k)], f.gainText);
        set(filterFreq_[size_t(k)], f.freqText);
        set(filterQ_[size_t(k)], f.qText);
    }
    // Precedes the repaint, since the size and the boxes may have changed with the layout or the
    // filter count.
    Layout();
    update();
    // The filter points are read from the state at each paint, so they follow here. A new curve is
    // asked for through Redraw, which GroupEditors::PlotChanged calls.
    plot_->update();
}

// ---- Painting ------------------------------------------------------------------------------------

void FrmEditGroup::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Background);
    const ModEditGroup::EditorState& e = Editors[size_t(group_)];
    const QRect title = PartRect(Part::Title);
    p.drawPixmap(title.topLeft(), Pictures::TitleBar(title.size()));
    p.setFont(ControlLook::SansFont(8.25, true));
    p.setPen(Qt::white);
    // Starts at 8 and ends 6 pixels before the close image: 8 + left - 14 = left - 6.
    const QRect titleText(8, 0, PartRect(Part::Close).left() - 14, title.height());
    // a long name runs on to the title's edge, left of the close image, which cuts it
    p.drawText(titleText, Qt::AlignVCenter, GroupEditor::Title(group_));
    p.drawPixmap(PartRect(Part::Close), Pictures::ToolIcon(Pictures::Icon::RemoveDevice, QSize(20, 20)));

    p.setFont(ControlLook::SansFont(7.5, true));
    // Gain: fader track, knob.
    const QPoint gain = Frame(Part::GainKnob);
    FrameBox(p, T(0, 0, GainWidth, FrameHeight).translated(gain), QStringLiteral("GAIN [dB]"));
    p.setPen(QPen(QColor(110, 110, 110), 3));
    p.drawLine(T(550, 480, 0, 0).translated(gain).topLeft(), T(550, 2930, 0, 0).translated(gain).topLeft());
    ControlLook::PaintRoundedBody(p, PartRect(Part::GainKnob), 0x808080, 0xC0C0C0);
    // Red marks the fader that the keys move at the moment; keyPressEvent goes by the same
    // focusedFader_.
    p.setPen(Focused(GainFader) ? QColor(230, 0, 0) : QColor(40, 40, 200));
    const QRect knob = PartRect(Part::GainKnob);
    p.drawLine(knob.left() + 3, knob.center().y(), knob.right() - 3, knob.center().y());

    // Delay.
    const QPoint delay = Frame(Part::DelayUnit);
    FrameBox(p, T(0, 0, DelayWidth, FrameHeight).translated(delay), QString());
    Button(p, PartRect(Part::DelayUnit), GroupEditor::DelayUnitCaption(group_), false);
    p.setPen(Text);
    for (const auto& [top, caption] : {std::pair{860, QStringLiteral("Adj")}, std::pair{1260, QStringLiteral("Fine")}}) {
        const QRect box = T(60, top, 320, 300).translated(delay);
        // Kept and put back, because a caption too wide for its box gets a smaller font that must
        // not carry over to the next one.
        const QFont font = p.font();
        p.setFont(FitText::FontFor(font, caption, box.width()));
        p.drawText(box, Qt::AlignVCenter, caption);
        p.setFont(font);
    }
    for (int i = 0; i < 4; ++i)
        Button(p, PartRect(Part::DelayButton, i), i % 2 == 0 ? QStringLiteral("-") : QStringLiteral("+"), stepper_.Lit() == i);
    p.setPen(Text);
    // The caption is wider than the frame: two lines.
    p.drawText(T(60, 1590, 1130, 480).translated(delay), Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Max Delay admitted"));
    p.setPen(Orange);
    p.drawText(T(60, 2080, 1130, 255).translated(delay), Qt::AlignCenter, e.maxDelayText);
    const QPoint barStart = T(60, 2650, 0, 0).translated(delay).topLeft();
    const QPoint barEnd = T(1185, 2650, 0, 0).translated(delay).topLeft();
    // The bar runs from 60 to 1185 twips and the marker stands at headroomPosition + 30, so a
    // position of 30 is its left end and 1155 its right end. Green is drawn up to the marker and
    // red from there on.
    const QPoint marker = T(e.headroomPosition + 30, 2650, 0, 0).translated(delay).topLeft();
    p.setPen(QPen(QColor(0, 200, 0), 3));
    p.drawLine(barStart, marker);
    p.setPen(QPen(QColor(200, 0, 0), 3));
    p.drawLine(marker, barEnd);
    p.setBrush(Orange);
    p.setPen(Qt::NoPen);
    // A small triangle pointing down at the bar, from 9 to 3 pixels above its line.
    p.drawPolygon(QPolygon({marker + QPoint(0, -3), marker + QPoint(-4, -9), marker + QPoint(4, -9)}));
    // Must be reset, or the next frame's drawRect would be filled with orange.
    p.setBrush(Qt::NoBrush);
    p.setPen(Text);
    p.drawText(T(0, 2760, 300, 255).translated(delay), Qt::AlignCenter, QStringLiteral("0"));
    p.drawText(T(1000, 2760, 300, 255).translated(delay), Qt::AlignCenter, QStringLiteral("301"));

    // Mute.
    const QPoint mute = Frame(Part::Mute);
    FrameBox(p, T(0, 0, DelayWidth, MuteHeight).translated(mute), QString());
    p.setPen(Orange);
    p.drawText(T(60, 120, 600, 360).translated(mute), Qt::AlignVCenter, QStringLiteral("MUTE"));
    const QRect muteImage = PartRect(Part::Mute);
    p.drawPixmap(muteImage.center() - QPoint(10, 10), Pictures::MuteState(e.mutePicture, QSize(20, 20)));

    // The narrow layout ends here; PartAt stops at the same point, so painting and hit testing
    // cover the same parts.
    if (!GroupEditor::Wide(group_))
        return;

    // Plot buttons.
    p.setFont(ControlLook::SansFont(7.5, true));
    FrameBox(p, T(ButtonsLeft - 30, PlotTop, 780, PlotFrameHeight), QString());
    Button(p, PartRect(Part::View, 0), QStringLiteral("Magn"), e.view == 0);
    Button(p, PartRect(Part::View, 1), QStringLiteral("Phase"), e.view == 1);
    // Zoom and shift concern the level scale in dB, so their buttons are painted for the magnitude
    // view alone.
    if (e.view == 0) {
        p.setPen(Text);
        p.drawText(T(ButtonsLeft, 1180, 720, 255), Qt::AlignCenter, QStringLiteral("Zoom dB"));
        for (int i = 0; i < 4; ++i)
            Button(p, PartRect(Part::Zoom, i), GroupEditor::ZoomCaption(i), e.zoom == i);
        p.setPen(Text);
        p.drawText(T(ButtonsLeft, 2050, 720, 255), Qt::AlignCenter, QStringLiteral("Shift dB"));
        Button(p, PartRect(Part::Shift, 0), QStringLiteral("\u25B2"), false);
        Button(p, PartRect(Part::Shift, 1), QStringLiteral("\u25BC"), false);
    }
    Button(p, PartRect(Part::Cursor), QStringLiteral("Cursor"), e.cursorOn != 0);

    // Filters.
    const QPoint eq = Frame(Part::Type);
    // Over the row captions: twelve columns fill the frame, and their numbers its middle.
    FrameBox(p, T(0, 0, EqWidth, FrameHeight).translated(eq), QStringLiteral("EQ Filters"), Qt::AlignLeft);
    p.setFont(ControlLook::SansFont(7));
    p.setPen(Text);
    // One size for every row caption; a caption wider than its column takes two lines of its row's
    // height rather than a smaller font. The filters' ON / OFF row has no caption: ON means the
    // filter is active, which a "Bypass" heading would say the other way round.
    const std::pair<int, const char*> captions[] = {{300, "Shape"}, {1300, "Gain"}, {2130, "Gain [dB]"},
                                                    {2460, "Frequency [Hz]"}, {2790, "Q Factor"}};
    for (const auto& [top, text] : captions) {
        const QRect box = T(40, top - 22, CaptionColumn - 60, 330).translated(eq);
        p.drawText(box, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, QString::fromLatin1(text));
    }
    const QFont buttons = ControlLook::SansFont(7, true);
    // The group EQ's two buttons in one font, the largest at which either caption of the bypass
    // and "FLAT" keep their margin.
    const QRect bypass = PartRect(Part::EqBypass), flat = PartRect(Part::Flat);
    p.setFont(FitText::FontForAll(buttons, {{QStringLiteral("ON"), CaptionRoom(bypass)},
                                            {QStringLiteral("OFF"), CaptionRoom(bypass)},
                                            {QStringLiteral("FLAT"), CaptionRoom(flat)}}));
    // Caption and colours come from the state. While both colours are 0, Button falls back to the
    // look at rest.
    Button(p, bypass, e.eqBypassCaption, false, e.eqBypassFill, e.eqBypassBorder);
    Button(p, flat, QStringLiteral("FLAT"), false);
    // The filters' types in one font, the largest at which every type shown keeps its margin: a
    // "Notch" narrows the whole row, a "Custom" takes it a pixel smaller too.
    const int count = std::min<int>(ModGroup::Groups[size_t(group_)].PeqCount, GroupRecord::Filters);
    // The remainder keeps the index below 18: type 17 reads entry 17 and type 18 reads entry 0.
    const auto typeName = [this](int k) {
        return OptionLists::PeqTypeShortNames[size_t(ModGroup::Groups[size_t(group_)].FilterType[size_t(k)] % 18)];
    };
    // Only the columns in use are measured, so the font is fitted again whenever a type or the
    // filter count changes.
    std::vector<std::pair<QString, QSize>> types;
    for (int k = 0; k < count; ++k)
        types.emplace_back(typeName(k), CaptionRoom(PartRect(Part::Type, k)));
    const QFont typeFont = FitText::FontForAll(buttons, types, FitText::SmallestPixels - 1);
    p.setFont(buttons);
    for (int k = 0; k < count; ++k) {
        const ModEditGroup::FilterColumn& f = e.filters[size_t(k)];
        const int column = CaptionColumn + k * ColumnWidth;
        p.setPen(Text);
        p.drawText(T(column, 60, ColumnWidth, 240).translated(eq), Qt::AlignCenter, QString::number(k + 1));
        // The fitted font is for the type caption alone; the common button font is restored right
        // after it for the bypass, the Q arrows and the next column's number.
        p.setFont(typeFont);
        Button(p, PartRect(Part::Type, k), typeName(k), false);
        p.setFont(buttons);
        Button(p, PartRect(Part::Bypass, k), f.bypassCaption, false, f.bypassFill, f.bypassBorder);
        p.setPen(QPen(QColor(110, 110, 110), 2));
        p.drawLine(T(column + 300, 960, 0, 0).translated(eq).topLeft(), T(column + 300, 2010, 0, 0).translated(eq).topLeft());
        // A filter whose gain is locked keeps its track but shows no knob.
        if (f.gainEnabled) {
            const QRect fk = PartRect(Part::FilterKnob, k);
            ControlLook::PaintRoundedBody(p, fk, 0x808080, 0xC0C0C0);
            p.setPen(Focused(k) ? QColor(230, 0, 0) : QColor(40, 40, 200));
            p.drawLine(fk.left() + 3, fk.center().y(), fk.right() - 3, fk.center().y());
        }
        // The Q code's up / down arrows.
        Button(p, T(column + 30, 3120, 255, 240).translated(eq), QStringLiteral("-"), false);
        // The two arrow rectangles are written out again in mousePressEvent; a change to the
        // numbers here has to be made there as well.
        Button(p, T(column + 315, 3120, 255, 240).translated(eq), QStringLiteral("+"), false);
    }
}

// ---- Mouse ---------------------------------------------------------------------------------------

void FrmEditGroup::mousePressEvent(QMouseEvent* event)
{
    ModGroup::EditorEventFrom(group_);
    const QPoint pos = event->position().toPoint();
    int index = 0;
    const Part part = PartAt(pos, index);
    // The Q code's arrows under each filter column.
    if (part == Part::None && GroupEditor::Wide(group_)) {
        const QPoint eq = Frame(Part::Type);
        for (int k = 0; k < ModGroup::Groups[size_t(group_)].PeqCount && k < GroupRecord::Filters; ++k) {
            const int column = CaptionColumn + k * ColumnWidth;
            const int q = Editors[size_t(group_)].filters[size_t(k)].q;
            // The arrows are painted for each column, but a press on them counts only where the Q
            // can be set.
            if (!Editors[size_t(group_)].filters[size_t(k)].qEnabled)
                continue;
            if (T(column + 30, 3120, 255, 240).translated(eq).contains(pos))
                GroupEditor::QChanged(group_, k, q - 1);
            else if (T(column + 315, 3120, 255, 240).translated(eq).contains(pos))
                GroupEditor::QChanged(group_, k, q + 1);
        }
        Refresh();
        // In the wide layout a press that hits no part ends here, whether or not it met an arrow.
        return;
    }
    switch (part) {
    case Part::Title:
        dragging_ = Part::Title;
        // The title drag uses screen coordinates, because the window moves under the pointer and
        // positions inside it would shift along.
        dragStart_ = event->globalPosition().toPoint();
        frameStart_ = Outer()->pos();
        break;
    // Leaves without the Refresh below, as the window is going away.
    case Part::Close: Outer()->close(); return;
    case Part::GainKnob:
        dragging_ = part;
        dragStart_ = pos;
        // The drag is worked out from the knob's place at the press, not step by step, so rounding
        // and limits do not add up along the way.
        knobStart_ = Editors[size_t(group_)].gainKnobTop;
        focusedFader_ = GainFader;
        // Takes the focus from a text box, so that the keys then move this fader; keyPressEvent
        // asks for hasFocus.
        setFocus(Qt::MouseFocusReason);
        break;
    case Part::FilterKnob:
        dragging_ = part;
        dragIndex_ = index;
        dragStart_ = pos;
        knobStart_ = Editors[size_t(group_)].filters[size_t(index)].gainKnobTop;
        // Filters are numbered by their column in focusedFader_; GainFader and NoFader are the
        // special values beside them.
        focusedFader_ = index;
        setFocus(Qt::MouseFocusReason);
        break;
    case Part::Mute: GroupEditor::MuteClick(group_); break;
    // The menu runs until it is closed, so the Refresh at the end already shows the new unit.
    case Part::DelayUnit: PopUnitMenu(); break;
    // Starts the stepper, which mouseReleaseEvent must stop again; the button appears lit while
    // Lit gives its index.
    case Part::DelayButton: stepper_.Press(group_, index); break;
    case Part::View: GroupEditor::View(group_, index); break;
    case Part::Zoom: GroupEditor::Zoom(group_, index); break;
    case Part::Shift: GroupEditor::Shift(group_, index == 0 ? 0 : 1); break;
    case Part::Cursor: GroupEditor::ToggleCursor(group_); break;
    case Part::Type: PopTypeMenu(index); break;
    case Part::Bypass: GroupEditor::ToggleFilterBypass(group_, index); break;
    case Part::EqBypass: GroupEditor::ToggleEqBypass(group_); break;
    case Part::Flat: GroupEditor::EqFlat(group_); break;
    case Part::None: break;
    }
    Refresh();
}

void FrmEditGroup::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_ == Part::Title) {
        Outer()->move(frameStart_ + event->globalPosition().toPoint() - dragStart_);
        return;
    }
    // Distance from the press in twips, the unit of the knob positions: 10 pixels down adds 150 to
    // the starting top.
    const double dy = Twips::FromPixels(event->position().toPoint().y() - dragStart_.y());
    if (dragging_ == Part::GainKnob)
        GroupEditor::DragGain(group_, knobStart_ + dy);
    else if (dragging_ == Part::FilterKnob)
        GroupEditor::DragFilterGain(group_, dragIndex_, knobStart_ + dy);
    else
        return;
    Refresh();
}

void FrmEditGroup::mouseReleaseEvent(QMouseEvent*)
{
    dragging_ = Part::None;
    // Lit is below 0 when no delay button is held, and then there is nothing to release.
    if (stepper_.Lit() >= 0)
        stepper_.Release();
    update();
}

// Sets the gain under a double-clicked knob to zero. Qt sends this event in place of the second
// press, so for other parts it is passed on as a press; otherwise quick clicks on a stepper or a
// bypass would lose every second one.
void FrmEditGroup::mouseDoubleClickEvent(QMouseEvent* event)
{
    int index = 0;
    const Part part = PartAt(event->position().toPoint(), index);
    if (part == Part::GainKnob)
        GroupEditor::GainToZero(group_);
    else if (part == Part::FilterKnob)
        GroupEditor::FilterGainToZero(group_, index);
    else
        return mousePressEvent(event);
    Refresh();
}

// Moves the focused fader by one key step. A step of 0 means the key is not a fader key; such
// keys, and those pressed without a focused fader, go to QWidget so that a parent can still use
// them.
void FrmEditGroup::keyPressEvent(QKeyEvent* event)
{
    const int step = GroupEditor::FaderKeyStep(event->key());
    // The filter count may have dropped since the knob was clicked, so a focused column that is no
    // longer in use does not count.
    const bool filter = focusedFader_ >= 0 && focusedFader_ < ModGroup::Groups[size_t(group_)].PeqCount;
    if (step == 0 || !hasFocus() || (focusedFader_ != GainFader && !filter))
        return QWidget::keyPressEvent(event);
    ModGroup::EditorEventFrom(group_);
    if (filter)
        GroupEditor::StepFilterGain(group_, focusedFader_, step);
    else
        GroupEditor::StepGain(group_, step);
    Refresh();
}

void FrmEditGroup::focusOutEvent(QFocusEvent* event)
{
    // Once the focus moves on, for instance to a text box, no fader is marked red and the keys
    // move none until a knob is clicked again.
    focusedFader_ = NoFader;
    update();
    QWidget::focusOutEvent(event);
}

void FrmEditGroup::PopTypeMenu(int k)
{
    QMenu menu(this);
    const int current = ModGroup::Groups[size_t(group_)].FilterType[size_t(k)];
    for (int type = 0; type < int(OptionLists::PeqTypeNames.size()); ++type) {
        QAction* item = menu.addAction(OptionLists::PeqTypeNames[size_t(type)]);
        item->setCheckable(true);
        item->setChecked(type == current);
        // The choice is read back from this number, not from the item's text.
        item->setData(type);
    }
    // The menu opens at the first column's type button whichever filter was clicked; k only
    // decides which filter gets the type. exec gives null when the menu is dismissed, and the
    // filter then stays as it is.
    if (QAction* chosen = menu.exec(mapToGlobal(PartRect(Part::Type, 0).topLeft())))
        GroupEditor::ChooseFilterType(group_, k, chosen->data().toInt());
}

void FrmEditGroup::PopUnitMenu()
{
    QMenu menu(this);
    // Any stored unit other than 1 counts as 0, so exactly one item is ticked.
    const int unit = ModEditGroup::DelayUnit[size_t(group_)] == 1 ? 1 : 0;
    const QString items[2] = {QStringLiteral("Time [ms]"), QStringLiteral("Distance [m]")};
    for (int i = 0; i < 2; ++i) {
        QAction* item = menu.addAction(items[i]);
        item->setCheckable(true);
        item->setChecked(i == unit);
        item->setData(i);
    }
    const QRect r = PartRect(Part::DelayUnit);
    if (QAction* chosen = menu.exec(mapToGlobal(r.bottomLeft())))
        GroupEditor::ChooseDelayUnit(group_, chosen->data().toInt());
}

// ---- The host ------------------------------------------------------------------------------------

GroupEditors::GroupEditors(QMdiArea* area) : QObject(area), editors_(area, 4000, ModGroup::NoWindow) {}

GroupEditors::~GroupEditors() = default;

// Gives null when the group has no open editor; the callers here test for that.
FrmEditGroup* GroupEditors::Find(int16_t group) const { return editors_.Find(group); }

// The plot view is created with the editor and merely hidden in the narrow layout, so an open
// editor counts in either size.
bool GroupEditors::HasPlot(int16_t group)
{
    FrmEditGroup* e = Find(group);
    return e && e->Plot();
}

// Without an open editor there is nothing to redraw; the next one paints its plot from the state
// when it opens.
void GroupEditors::PlotChanged(int16_t group)
{
    if (FrmEditGroup* e = Find(group))
        e->Plot()->Redraw();
}

// A group has one editor at most: a second request shows and raises the open one without loading
// it again. A new editor is placed first, then loaded and refreshed, and shown last, so that its
// first picture already has the loaded values.
void GroupEditors::OpenEditor(int16_t group)
{
    if (FrmEditGroup* e = Find(group)) {
        e->Outer()->show();
        e->Outer()->raise();
        return;
    }
    auto* editor = new FrmEditGroup(group, editors_.NextHandle());
    // Runs whichever way the editor goes, be it the close image or CloseEditor. The handler
    // captures just the group number, because the editor is already being torn down by then.
    QObject::connect(editor, &QObject::destroyed, [group] { GroupEditor::Closed(group); });
    editors_.Place(group, editor);
    GroupEditor::Loaded(group, editor->Handle());
    editor->Refresh();
    editor->Outer()->show();
}

void GroupEditors::CloseEditor(int16_t group) { editors_.Close(group); }

void GroupEditors::SetEditorEnabled(int16_t group, bool enabled) { editors_.SetEnabled(group, enabled); }

// For changes made outside the window; a group without an open editor is passed over.
void GroupEditors::Changed(int16_t group)
{
    if (FrmEditGroup* e = Find(group))
        e->Refresh();
}
