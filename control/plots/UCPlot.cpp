/*
 * Turns the shared curves and import records of one device into a painted plot, and mouse input
 * into range changes, cursor moves and signals. The device is remembered, but its channel is
 * looked up when curves, read-outs or switch clicks need it, so a changed selection shows at the
 * next curve redraw. Changes of range, type or size go through RedrawPlot, new curve data through
 * RedrawCurves, and header, cursor or read-out changes through UpdateOverlay. A press sets one of
 * three states, a held button, a dragged cursor or a held pointer, and the move and release
 * handlers act on whichever is set.
 */
#include "control/plots/UCPlot.h"

#include "control/app/ModMainMenus.h"
#include "control/app/FlagScope.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/plots/FrmImportFdt.h"
#include "control/plots/ModImportFdt.h"
#include "control/response/ModGraph.h"
#include "control/response/ResponseCurves.h"
#include "control/response/ResponseGrid.h"
#include "platform/plot/PlotScale.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/DibImage.h"
#include "platform/widgets/PopupMenuBuilder.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"

#include <algorithm>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <vector>

namespace {

constexpr uint32_t kBackground = 0x141414;
constexpr uint32_t kLabelText = 0xC0C0C0;
constexpr uint32_t kUnitText = 0x808080;
constexpr uint32_t kExtIrCurve = 0xC0C0C0;
constexpr uint32_t kLoudnessCurve = 0x00FF00;
constexpr int kHeaderTop = 2, kHeaderHeight = 19;
// Together these give a button pitch of 22 pixels, which ItemRect uses to place the row.
constexpr int kButtonSize = 19, kButtonGap = 3;
constexpr int kValueLabelHeight = 13, kFreqLabelWidth = 54, kFreqLabelHeight = 13;

// Painter calls need a QColor, so the numeric colours pass through here;
// ControlLook::PaintRoundedBody takes the plain number instead.
QColor Bgr(uint32_t colour) { return Twips::Bgr(colour); }

QFont LabelFont() { return ControlLook::SansFont(7); }

// Gives the channel selected for a device, or -1 when the slot is invalid or the stored channel
// lies outside 0 to Channels - 1. Callers test for a negative result before they index the
// response and import arrays, which have no other range check here.
int16_t ChannelOf(int16_t device)
{
    if (!ModVar::ValidSlot(device))
        return -1;
    const int16_t ch = ModDevice::EditorChannel[size_t(device)];
    return ch >= 0 && ch < ResponseCurves::Channels ? ch : -1;
}

// Empty until the response grid is ready, which DrawCurves takes as a reason to draw nothing.
std::span<const float> GridX()
{
    return ResponseGrid::Ready() ? std::span<const float>(ResponseGrid::GridLogFrequency) : std::span<const float>();
}

std::span<const float> CurveSpan(const Curve& curve) { return {curve.Data(), size_t(Curve::Size())}; }

// The value-axis button pictures: a rounded key with a sign on it.
void PaintAxisButton(QPainter& p, const QRect& r, UCPlot::Item item, bool pressed)
{
    ControlLook::PaintRoundedBody(p, r, pressed ? 0x1CA0FA : 0x3C3C3C, pressed ? 0x1CA0FA : 0x808080);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Bgr(pressed ? 0x141414 : 0xE0E0E0), 1.6));
    p.setBrush(Bgr(pressed ? 0x141414 : 0xE0E0E0));
    const QPointF c = QRectF(r).center();
    // The sign scales with the key: at 19 pixels wide, s is about 4.9, so a bar spans nearly 10
    // pixels.
    const double s = r.width() * 0.26;
    switch (item) {
    case UCPlot::Item::ZoomIn:
        p.drawLine(QPointF(c.x() - s, c.y()), QPointF(c.x() + s, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - s), QPointF(c.x(), c.y() + s));
        break;
    case UCPlot::Item::ZoomOut:
        p.drawLine(QPointF(c.x() - s, c.y()), QPointF(c.x() + s, c.y()));
        break;
    case UCPlot::Item::ShiftUp:
    case UCPlot::Item::ShiftDown: {
        // Widget y grows downwards, so -1 points up: the base then lies 0.6 s below the centre and
        // the tip 0.8 s above it. With +1 the same three points are mirrored.
        const double dir = item == UCPlot::Item::ShiftUp ? -1 : 1;
        const QPointF tri[3] = {{c.x() - s, c.y() - dir * s * 0.6}, {c.x() + s, c.y() - dir * s * 0.6}, {c.x(), c.y() + dir * s * 0.8}};
        p.drawPolygon(tri, 3);
        break;
    }
    default: {   // back to the default range: two arrows meeting on a line
        p.drawLine(QPointF(c.x() - s, c.y()), QPointF(c.x() + s, c.y()));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(c.x(), c.y() - s * 1.1), QPointF(c.x(), c.y() - s * 0.3));
        p.drawLine(QPointF(c.x(), c.y() + s * 1.1), QPointF(c.x(), c.y() + s * 0.3));
        break;
    }
    }
    p.restore();
}

void PaintLamp(QPainter& p, const QRect& r, bool on, uint32_t onColour, uint32_t offFill, uint32_t offBorder)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Bgr(on ? onColour : offBorder), 1));
    p.setBrush(Bgr(on ? onColour : offFill));
    // The half-pixel inset puts the one-pixel outline on pixel centres, so antialiasing does not
    // smear it over two pixels.
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    p.restore();
}

} // namespace

// Builds the full channel plot on top of the variant constructor. SetFeatures comes last because
// it also creates the menu target, which the variant constructor does not do.
UCPlot::UCPlot(QWidget* parent) : UCPlot(ResponsePlot::Variant::Channel, parent)
{
    viewButton_ = new UCButton(this);
    viewButton_->Initialize(QStringLiteral("VIEW"), 8, QStringLiteral("View all channels"), 0, kBackground, 0, true, 285, 615);
    connect(viewButton_, &UCButton::Click, this, [this] {
        // The button holds status 1 while directly connected ClickView slots run, and goes back to
        // 0 when they return.
        viewButton_->eStatus(1, QStringLiteral("VIEW"));
        emit ClickView();
        viewButton_->eStatus(0, QStringLiteral("VIEW"));
    });
    SetFeatures(Features{});
}

// Derived plots start here: there is no VIEW button, and no menu target exists until they call
// SetFeatures.
UCPlot::UCPlot(ResponsePlot::Variant variant, QWidget* parent) : PlotSurface(parent), plot_(variant)
{
    // Without tracking, move events arrive only while a mouse button is held, so mouseMoveEvent
    // never sees plain hovering.
    setMouseTracking(false);
    // The initial size leaves the same margin on opposite sides of the picture: PicLeft at left
    // and right, PicTop above and below.
    resize(plot_.GridWidth() + 2 * ResponsePlot::PicLeft, plot_.GridHeight() + 2 * ResponsePlot::PicTop);
}

// Defined here because the header only forward-declares MenuTarget, and unique_ptr needs the
// complete type to delete it.
UCPlot::~UCPlot() = default;

// Can be called again to change the set. A VIEW button once removed is not created again, even if
// a later call asks for it.
void UCPlot::SetFeatures(const Features& features)
{
    features_ = features;
    if (!features_.viewButton && viewButton_) {
        delete viewButton_;
        viewButton_ = nullptr;
    }
    // The main window hands plot-menu choices to owners 0 and 2 only.
    menuTarget_.reset();
    // The old target was reset first, so two targets of this plot never exist at once; a plain
    // assignment would build the new one before destroying the old. The callback captures this,
    // which holds because the plot owns the target.
    if (features_.popupOwner == 0 || features_.popupOwner == 2)
        menuTarget_ = std::make_unique<ModMainMenus::MenuTarget>(
            ModMainMenus::Menu::Plot, features_.popupOwner, [this](int index) { PlotMenuItemSelected(int16_t(index)); });
}

// Puts the plot back to magnitude over -30 to 30 for the given device. The range and type are set
// before LayoutPlot, which builds the axes from them.
void UCPlot::Inizialize(int16_t device)
{
    plotDevice_ = device;
    // The cursors keep their own copy of the device; RefreshPlot and this method set both, and
    // they must stay equal.
    cursors_.PlotDevice = device;
    plot_.GridEnabled = false;
    plot_.YMin() = -30;
    plot_.YMax() = 30;
    HideReadout();
    plot_.PlotType = ResponsePlot::Magnitude;
    plot_.GridEnabled = true;
    plot_.AxesDirty = true;
    LayoutPlot();
    // Placed after LayoutPlot so that the cursor code is handed a plot whose size and axes are up
    // to date.
    if (features_.cursors)
        cursors_.PositionCursorLabel(plot_, 0, 10, 1000);
}

void UCPlot::RefreshPlot(int16_t device, int16_t)
{
    plotDevice_ = device;
    cursors_.PlotDevice = device;
    RedrawCurves();
}

void UCPlot::InizializeGrigliaPlot()
{
    plot_.BuildAxes();
}

// Menu indexes are used directly as plot types. The current type and unknown indexes are ignored,
// so choosing the same entry twice costs no redraw.
void UCPlot::PlotMenuItemSelected(int16_t index)
{
    if (index == plot_.PlotType || (index != ResponsePlot::Magnitude && index != ResponsePlot::Phase))
        return;
    plot_.PlotType = index;
    const auto& items = ModMainMenus::PlotMenu.items;
    // The caption comes from the menu entry itself; the fixed words are used only when the menu
    // has no entry at this index.
    plotTypeCaption_ = size_t(index) < items.size() ? items[size_t(index)].caption
                                                    : (index == 0 ? QStringLiteral("MAGNITUDE") : QStringLiteral("PHASE"));
    plot_.AxesDirty = true;
    RedrawPlot();
    // Cursor places depend on the axes, so they are recomputed after RedrawPlot has rebuilt them.
    RepositionCursors();
}

// Copies the on state and file name of the selected channel into the header's lamp and tool tip.
// These are copies, so it must be called again after the import record changes. The second
// argument is not used, and without a valid channel the previous lamp and tip stay.
void UCPlot::PrintExtIR(int16_t device, int16_t)
{
    const int16_t ch = ChannelOf(device);
    if (ch < 0)
        return;
    const auto& record = ModImportFdt::ImportedResponses[size_t(device)];
    extIrOn_ = record.Shown[size_t(ch)] == 1;
    const QString name = record.FileName[size_t(ch)];
    extIrTip_ = QStringLiteral("IR = ") + (name.isEmpty() ? QStringLiteral("Flat") : name);
    UpdateOverlay();
}

QRect UCPlot::PicRect() const
{
    return QRect(ResponsePlot::PicLeft, ResponsePlot::PicTop, plot_.GridWidth(), plot_.GridHeight());
}

void UCPlot::LayoutPlot()
{
    // The new size goes in first, because ItemRect centres the plot-type box on the grid width.
    plot_.Layout(width(), height());
    if (viewButton_) {
        const QRect unit = ItemRect(Item::PlotType);
        // QRect::right() is the last pixel inside, hence the + 1. The 70 pixels clear the unit
        // caption, which starts 5 pixels after the box and is 60 wide, and leave 5 pixels of
        // space.
        viewButton_->move(unit.right() + 1 + 70, kHeaderTop);
    }
    RedrawPlot();
}

void UCPlot::RedrawPlot()
{
    // The axes are rebuilt before the layer is invalidated, since PaintBackdrop reads its labels
    // from plot_.
    plot_.BuildAxes();
    InvalidateBackdrop();
}

void UCPlot::RedrawCurves()
{
    plot_.BuildAxes();
    InvalidateTraces();
}

void UCPlot::resizeEvent(QResizeEvent* event)
{
    PlotSurface::resizeEvent(event);
    LayoutPlot();
}

// ----- header -----

QRect UCPlot::ItemRect(Item item) const
{
    const int left = ResponsePlot::PicLeft;
    auto button = [&](int i) { return QRect(left + i * (kButtonSize + kButtonGap), kHeaderTop, kButtonSize, kButtonSize); };
    // Five buttons of 22 pixels plus 6 put this at left + 110 + 6 = left + 116.
    const int afterButtons = left + 5 * (kButtonSize + kButtonGap) + 6;
    const int cursorWidth = features_.cursors ? 62 : 0;
    const int extIrLeft = afterButtons + cursorWidth;
    // With cursors and external IR the header ends at left + 116 + 62 + 150 = left + 328; with
    // neither it ends at left + 116.
    const int headerEnd = features_.extIr ? extIrLeft + 150 : extIrLeft;
    switch (item) {
    case Item::ToOriginal: return button(0);
    case Item::ZoomOut: return button(1);
    case Item::ZoomIn: return button(2);
    case Item::ShiftDown: return button(3);
    case Item::ShiftUp: return button(4);
    case Item::CursorSwitch: return features_.cursors ? QRect(afterButtons, kHeaderTop, 57, kHeaderHeight) : QRect();
    case Item::ExtIrSwitch: return features_.extIr ? QRect(extIrLeft, kHeaderTop, 86, kHeaderHeight) : QRect();
    case Item::ExtIrImport: return features_.extIr ? QRect(extIrLeft + 90, kHeaderTop, 56, kHeaderHeight) : QRect();
    case Item::PlotType: {
        // Centred over the plot, unless the items on its left need the room.
        const int w = 104;
        const int centred = left + plot_.GridWidth() / 2 - w / 2;
        // With all items present the box starts no further left than left + 336. A grid 600 wide
        // would centre it at left + 248, so it is pushed to left + 336; a grid 1000 wide centres
        // it at left + 448.
        return QRect(std::max(centred, headerEnd + 8), kHeaderTop, w, kHeaderHeight);
    }
    default: return {};
    }
}

QString UCPlot::ItemToolTip(Item item) const
{
    if (!YAxisButtonsShown() && (item == Item::ToOriginal || item == Item::ZoomIn || item == Item::ZoomOut
                                 || item == Item::ShiftDown || item == Item::ShiftUp))
        return {};
    switch (item) {
    case Item::ToOriginal: return QStringLiteral("Y to original");
    case Item::ZoomOut: return QStringLiteral("Y Zoom -");
    case Item::ZoomIn: return QStringLiteral("Y Zoom +");
    case Item::ShiftDown: return features_.shiftDownTip;
    case Item::ShiftUp: return QStringLiteral("Y Shift Up");
    case Item::ExtIrSwitch: return QStringLiteral("Enable/Disable External IR");
    case Item::ExtIrImport: return extIrTip_;
    default: return {};
    }
}

// The axis buttons are tested only in magnitude view, when they are drawn, so their empty places
// do not react in phase view.
UCPlot::Item UCPlot::ItemAt(QPoint at) const
{
    for (Item item : {Item::ToOriginal, Item::ZoomOut, Item::ZoomIn, Item::ShiftDown, Item::ShiftUp}) {
        if (YAxisButtonsShown() && ItemRect(item).contains(at))
            return item;
    }
    for (Item item : {Item::PlotType, Item::CursorSwitch, Item::ExtIrSwitch, Item::ExtIrImport})
        if (ItemRect(item).contains(at))
            return item;
    return Item::None;
}

void UCPlot::PaintHeader(QPainter& p)
{
    p.setFont(LabelFont());
    if (YAxisButtonsShown())
        for (Item item : {Item::ToOriginal, Item::ZoomOut, Item::ZoomIn, Item::ShiftDown, Item::ShiftUp})
            PaintAxisButton(p, ItemRect(item), item, pressedItem_ == item);

    const QRect type = ItemRect(Item::PlotType);
    ControlLook::PaintRoundedBody(p, type, 0x282828, 0x606060);
    p.setPen(Bgr(kLabelText));
    // The text keeps 16 pixels free at the right for the arrow, whose centre is 9 pixels from the
    // edge and which is 8 wide.
    p.drawText(type.adjusted(6, 0, -16, 0), Qt::AlignLeft | Qt::AlignVCenter, plotTypeCaption_);
    {
        const QPointF c(type.right() - 9, type.center().y() + 1);
        const QPointF arrow[3] = {{c.x() - 4, c.y() - 2}, {c.x() + 4, c.y() - 2}, {c.x(), c.y() + 3}};
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Bgr(kLabelText));
        p.drawPolygon(arrow, 3);
        p.restore();
    }
    p.setPen(Bgr(kUnitText));
    p.drawText(QRect(type.right() + 5, type.top(), 60, type.height()), Qt::AlignLeft | Qt::AlignVCenter, plot_.UnitCaption());

    if (features_.cursors) {
        const QRect r = ItemRect(Item::CursorSwitch);
        // The lamp fills x offsets 2 to 11 and the text starts at 16, which leaves a gap of 4
        // pixels.
        PaintLamp(p, QRect(r.left() + 2, r.center().y() - 5, 10, 10), cursors_.CursorsShown != 0, 0x1CA0FA, 0x646464, 0x836352);
        p.setPen(Bgr(kLabelText));
        p.drawText(r.adjusted(16, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("CURSOR"));
    }
    if (features_.extIr) {
        const QRect r = ItemRect(Item::ExtIrSwitch);
        PaintLamp(p, QRect(r.left() + 2, r.center().y() - 5, 10, 10), extIrOn_, 0x1CA0FA, 0x646464, 0x836352);
        p.setPen(Bgr(kLabelText));
        p.drawText(r.adjusted(16, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("EXT IR"));
        p.drawText(r.adjusted(60, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, extIrOn_ ? QStringLiteral("ON") : QStringLiteral("OFF"));
        const QRect imp = ItemRect(Item::ExtIrImport);
        ControlLook::PaintRoundedBody(p, imp, pressedItem_ == Item::ExtIrImport ? 0x1CA0FA : 0x3C3C3C, 0x808080);
        p.setPen(Bgr(0xE0E0E0));
        p.drawText(imp, Qt::AlignCenter, QStringLiteral("IMPORT"));
    }
}

// ----- painting -----

void UCPlot::PaintBackdrop(QPainter& p)
{
    p.fillRect(rect(), Bgr(kBackground));
    const QRect pic = PicRect();
    DibBitmap bits;
    plot_.FillGridBits(bits);
    if (plot_.GridEnabled)
        p.drawImage(pic.topLeft(), DibImage(bits, plot_.GridPalette()));
    else
        p.fillRect(pic, Qt::black);

    p.setFont(LabelFont());
    p.setPen(Bgr(kLabelText));
    // Value labels on both sides of the picture, at every other value line from the bottom.
    std::vector<AxisLabel> values;
    const int h = plot_.GridHeight();
    for (int i = 0; i < ResponsePlot::ValueLines; ++i)
        if (ResponsePlot::ValueLabelShown(i))
            values.push_back({i, plot_.ValueLabels()[size_t(i)], double(h * (12 - i) / 12)});
    // Starting each box half its height before the line centres the label on it; the right-hand
    // boxes below copy this and change only side, distance, depth and alignment.
    const LabelBoxes valueBoxes{.side = LabelSide::Left, .gap = 3, .length = kValueLabelHeight,
                                .before = kValueLabelHeight / 2, .align = Qt::AlignRight | Qt::AlignVCenter};
    DrawAxisLabels(p, pic, values, valueBoxes);
    LabelBoxes rightBoxes = valueBoxes;
    rightBoxes.side = LabelSide::Right;
    rightBoxes.gap = 2;
    rightBoxes.depth = 60;
    rightBoxes.align = Qt::AlignLeft | Qt::AlignVCenter;
    DrawAxisLabels(p, pic, values, rightBoxes);

    std::vector<AxisLabel> frequencies;
    const auto freqs = plot_.AxisFreqs();
    for (size_t i = 0; i < freqs.size(); ++i) {
        // The wide plot's 30 kHz label would crowd 20 and 40 kHz: it stays hidden.
        if (plot_.Kind() == ResponsePlot::Variant::Wide && freqs[i] == 30000)
            continue;
        // The entry keeps the index of its frequency in the axis list, so skipping one does not
        // renumber those after it.
        frequencies.push_back({int(i), plot_.AxisFreqLabels()[i], double(PlotScale::PixelRound(plot_.FreqToX(freqs[i])))});
    }
    DrawAxisLabels(p, pic, frequencies,
                   {.side = LabelSide::Below, .gap = 2, .depth = kFreqLabelHeight, .length = kFreqLabelWidth,
                    .before = kFreqLabelWidth / 2});
}

void UCPlot::PaintTraces(QPainter& p)
{
    if (!plot_.GridEnabled)
        return;
    p.save();
    // The clip is set in widget coordinates and must come before the translation, which would
    // otherwise shift it. After it, DrawCurves works with the picture's corner as origin.
    p.setClipRect(PicRect());
    p.translate(PicRect().topLeft());
    DrawCurves(p);
    p.restore();
}

// Draws from back to front: imported response, channel total, then loudness. Nothing is drawn
// without a valid channel and a ready grid.
void UCPlot::DrawCurves(QPainter& p)
{
    const int16_t d = plotDevice_;
    const int16_t ch = ChannelOf(d);
    const auto x = GridX();
    if (ch < 0 || x.empty())
        return;
    const bool magnitude = plot_.PlotType == ResponsePlot::Magnitude;
    if (plot_.PlotType != ResponsePlot::Magnitude && plot_.PlotType != ResponsePlot::Phase)
        return;
    const auto c = size_t(ch);
    if (ModImportFdt::ImportedResponses[size_t(d)].Shown[c] == 1) {
        const auto& imported = ModImportFdt::ImportedMagnitude[size_t(d)][c];
        // The imported magnitude is stored per device and channel, while the wrapped phase is a
        // single shared curve.
        std::span<const float> values = magnitude ? std::span<const float>(imported)
                                                  : CurveSpan(ResponseCurves::ExternalIrPhaseWrapped);
        // An imported curve is drawn only if it has one value for each grid point, since the
        // points pair x and value by position.
        if (values.size() == x.size())
            DrawPolyline(p, plot_.CurvePoints(x, values), Bgr(kExtIrCurve), 2);
    }
    const Curve& total = magnitude ? ResponseCurves::ChannelMagnitude[size_t(d)][c] : ResponseCurves::ChannelPhase[size_t(d)][c];
    DrawPolyline(p, plot_.CurvePoints(x, CurveSpan(total)), Bgr(plot_.TraceColors()[c]), 2);
    // Loudness exists only for the first LoudnessInputs channels and only as a magnitude; the
    // channel test also comes before LoudnessCurveShown is indexed.
    if (magnitude && ch < ResponseCurves::LoudnessInputs && ResponseCurves::LoudnessCurveShown[size_t(d)][c] == 1
        && ResponseCurves::LoudnessCurve.Allocated())
        DrawPolyline(p, plot_.CurvePoints(x, CurveSpan(ResponseCurves::LoudnessCurve)), Bgr(kLoudnessCurve), 1);
}

void UCPlot::PaintOverlay(QPainter& p)
{
    PaintHeader(p);
    const QRect pic = PicRect();
    if (features_.cursors) {
        p.save();
        // Clipping cuts off a cursor square that reaches over the picture's edge, so it cannot
        // cover the axis labels.
        p.setClipRect(pic);
        p.translate(pic.topLeft());
        PaintCursors(p);
        p.restore();
    }
    if (lineShown_) {
        p.setPen(QPen(ReadoutLineColour(), 1));
        const int x = pic.left() + int(lineX_);
        p.drawLine(x, pic.top(), x, pic.bottom());
    }
    if (readoutShown_ && !readout_.isEmpty()) {
        p.setFont(LabelFont());
        const QFontMetrics metrics(p.font());
        const int w = metrics.horizontalAdvance(readout_) + 10;
        // Aligned to the picture's right edge and as wide as the text plus 10 pixels. It is filled
        // after the header is painted, so the read-out covers whatever header item lies under it.
        const QRect r(pic.right() + 1 - w, kHeaderTop, w, kHeaderHeight);
        p.fillRect(r, Bgr(kBackground));
        p.setPen(Bgr(0xE0E0E0));
        p.drawText(r, Qt::AlignCenter, readout_);
    }
}

// ----- cursors -----

void UCPlot::SetLabelCursor(int16_t state)
{
    cursors_.CursorsShown = state;
    UpdateOverlay();
}

void UCPlot::SetPosCursor(int16_t device, int16_t index)
{
    cursors_.SetPosCursor(plot_, device, index);
    UpdateOverlay();
}

void UCPlot::SetAllPosCursor(int16_t device, int16_t channel)
{
    cursors_.SetAllPosCursor(plot_, device, channel);
    UpdateOverlay();
}

void UCPlot::RepositionCursors()
{
    if (!features_.cursors)
        return;
    cursors_.RepositionCursors(plot_);
    UpdateOverlay();
}

void UCPlot::PaintCursors(QPainter& p)
{
    const float side = 2 * cursors_.CursorHalfSize;
    p.setFont(ControlLook::SansFont(6.5, true));
    // Later entries are painted over earlier ones, so Order decides which of two overlapping
    // cursors is on top.
    for (int8_t index : cursors_.Order()) {
        const PeqCursors::Cursor& c = cursors_.At(index);
        if (!c.Visible)
            continue;
        const QRectF r(c.Left, c.Top, side, side);
        p.fillRect(r, c.Enabled ? QColor(255, 128, 0) : QColor(150, 110, 70));
        p.setPen(QColor(20, 20, 20));
        // Input and output bands are each numbered from 1: index 0 shows 1, and the first output
        // index, 12, shows 1 again.
        const int band = index < PeqCursors::FirstOutput ? index + 1 : index - PeqCursors::FirstOutput + 1;
        p.drawText(r, Qt::AlignCenter, QString::number(band));
    }
}

void UCPlot::ImportClicked()
{
    // The main tick's poll rests while the import window is open.
    {
        // Declared before the window, so the flag is held until the window has been destroyed, and
        // it is released before PrintExtIR runs.
        const FlagScope modal(ModCommon::ModalBusy);
        FrmImportFdt window(this);
        window.exec();
    }
    // Runs however the window was closed, as the result of exec() is not looked at.
    PrintExtIR(plotDevice_, 0);
}

// ----- read-out -----

QString UCPlot::Readout(double x, double)
{
    const int16_t ch = ChannelOf(plotDevice_);
    if (ch < 0 || !ResponseGrid::Ready())
        return {};
    const auto d = size_t(plotDevice_);
    const auto c = size_t(ch);
    const auto& imported = ModImportFdt::ImportedMagnitude[d][c];
    const bool external = ModImportFdt::ImportedResponses[d].Shown[c] == 1;
    std::span<const float> curve = external ? std::span<const float>(imported)
                                            : CurveSpan(ResponseCurves::ChannelMagnitude[d][c]);
    return plot_.CurveReadout(x, ResponseGrid::GridFrequency, curve);
}

// Makes the same choice as Readout: grey while the imported curve is being read, otherwise the
// channel's trace colour.
QColor UCPlot::ReadoutLineColour() const
{
    const int16_t ch = ChannelOf(plotDevice_);
    if (ch < 0)
        return Bgr(kLabelText);
    if (ModImportFdt::ImportedResponses[size_t(plotDevice_)].Shown[size_t(ch)] == 1)
        return QColor(160, 160, 160);
    return Bgr(plot_.TraceColors()[size_t(ch) % plot_.TraceColors().size()]);
}

// An empty text may be passed: PaintOverlay then paints no box, although ReadoutShown() reports
// true.
void UCPlot::ShowReadout(const QString& text, bool line, double lineX)
{
    readout_ = text;
    readoutShown_ = true;
    lineShown_ = line;
    lineX_ = lineX;
    UpdateOverlay();
}

void UCPlot::HideReadout()
{
    readoutShown_ = false;
    lineShown_ = false;
    readout_.clear();
    UpdateOverlay();
}

// ----- mouse -----

void UCPlot::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const Item item = ItemAt(at);
    switch (item) {
    case Item::ZoomOut:
    case Item::ZoomIn:
    case Item::ShiftDown:
    case Item::ShiftUp: {
        pressedItem_ = item;
        const bool zoom = item == Item::ZoomOut || item == Item::ZoomIn;
        const int button = item == Item::ZoomIn || item == Item::ShiftUp ? 1 : 0;
        // The first step is taken at the press itself, and RepeatStep takes the following ones.
        // Button 1 means in or up, 0 means out or down.
        plot_.Press(zoom ? ResponsePlot::Repeat::Zoom : ResponsePlot::Repeat::Shift, button);
        if (plot_.AxesDirty) {
            RedrawPlot();
            RepositionCursors();
        }
        // Held: the first repeat after 300 ms, then every 100 ms.
        repeat_.Start(300, 100);
        UpdateOverlay();
        return;
    }
    case Item::ToOriginal:
    case Item::ExtIrImport:
        // Only marked as pressed here; the action waits for the release, so sliding off the button
        // cancels it.
        pressedItem_ = item;
        UpdateOverlay();
        return;
    case Item::PlotType:
        ShowPlotTypeMenu();
        return;
    case Item::CursorSwitch:
        cursors_.ToggleSwitch(plot_);
        UpdateOverlay();
        emit CursorSwitchToggled();
        return;
    case Item::ExtIrSwitch: {
        const int16_t ch = ChannelOf(plotDevice_);
        if (ch < 0)
            return;
        auto& shown = ModImportFdt::ImportedResponses[size_t(plotDevice_)].Shown[size_t(ch)];
        // Swaps 0 and 1. The flag is written first because the lamp, the recomputed channel curve
        // and the redraw that follow all depend on it.
        shown = int16_t(1 - shown);
        PrintExtIR(plotDevice_, ch);
        ModGraph::UpdateChannelCurve(plotDevice_, ch);
        RefreshPlot(plotDevice_, ch);
        return;
    }
    default:
        break;
    }
    const QRect pic = PicRect();
    if (features_.cursors) {
        const QPointF local = event->position() - pic.topLeft();
        const int index = cursors_.CursorAt(local);
        if (index >= 0) {
            cursors_.Press(plot_, index, local);
            ShowReadout(cursors_.ReadoutText(), false, 0);
            return;
        }
    }
    if (plot_.PlotType != ResponsePlot::Magnitude || !pic.contains(at))
        return;
    pointerDown_ = true;
    setCursor(Qt::CrossCursor);
    const QPointF local = event->position() - pic.topLeft();
    const QString text = Readout(local.x(), local.y());
    ShowReadout(text, features_.readoutLine && !text.isEmpty(), local.x());
}

void UCPlot::mouseMoveEvent(QMouseEvent* event)
{
    // While a header button is held, movement neither drags a cursor nor changes the read-out.
    if (pressedItem_ != Item::None)
        return;
    const QPointF local = event->position() - PicRect().topLeft();
    if (cursors_.Dragging()) {
        const auto step = cursors_.Move(plot_, local);
        // The read-out is painted before the host hears of the step.
        ShowReadout(cursors_.ReadoutText(), false, 0);
        // repaint() paints before it returns, so a slow slot on the signal below cannot hold back
        // the display.
        repaint();
        if (step)
            emit ReceivePEQFromPlot(step->index, step->freq, step->gainCode);
        return;
    }
    if (!pointerDown_)
        return;
    const QString text = Readout(local.x(), local.y());
    // The line is kept inside the picture when the pointer leaves it: at x = -15 it stays at 0.
    // The text is still asked for at the unclamped position.
    ShowReadout(text, features_.readoutLine && !text.isEmpty(), std::clamp(local.x(), 0.0, double(plot_.GridWidth())));
}

void UCPlot::mouseReleaseEvent(QMouseEvent* event)
{
    const Item pressed = pressedItem_;
    if (pressed != Item::None) {
        // Cleared before any action, because ImportClicked runs a modal window with its own event
        // loop; the button would otherwise stay drawn as pressed and block mouse moves meanwhile.
        pressedItem_ = Item::None;
        repeat_.Stop();
        plot_.Release();
        UpdateOverlay();
        // The repeat has been stopped by now wherever the pointer is. Zoom and shift have nothing
        // left to do, as they acted during the press.
        if (!ItemRect(pressed).contains(event->position().toPoint()))
            return;
        if (pressed == Item::ToOriginal) {
            plot_.ToOriginal();
            RedrawPlot();
            RepositionCursors();
        } else if (pressed == Item::ExtIrImport) {
            ImportClicked();
        }
        return;
    }
    if (pointerDown_) {
        pointerDown_ = false;
        unsetCursor();
        HideReadout();
        return;
    }
    if (cursors_.Dragging()) {
        HideReadout();
        const auto last = cursors_.Release();
        if (last)
            emit ReceivePEQFromPlot(last->index, last->freq, last->gainCode);
    }
}

void UCPlot::RepeatStep()
{
    plot_.RepeatTick();
    // A tick that leaves the axes clean costs no redraw.
    if (plot_.AxesDirty) {
        RedrawPlot();
        RepositionCursors();
    }
}

void UCPlot::ShowPlotTypeMenu()
{
    ModMainMenus::PlotMenuOwner = features_.popupOwner;
    ModMainMenus::PlotMenu.checkOnly(plot_.PlotType);
    const QRect r = ItemRect(Item::PlotType);
    const int index = PopupMenuBuilder::Exec(ModMainMenus::PlotMenu, mapToGlobal(r.bottomLeft()), this);
    // The choice is not applied here: ItemClick gets it, and PlotMenuItemSelected is reached
    // through the menu target registered in SetFeatures. A negative index means nothing was
    // chosen.
    if (index >= 0)
        ModMainMenus::ItemClick(ModMainMenus::Menu::Plot, index);
}

bool UCPlot::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = ItemToolTip(ItemAt(help->pos()));
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip.toHtmlEscaped(), this);
        return true;
    }
    return PlotSurface::event(event);
}
