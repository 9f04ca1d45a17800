/*
 * Draws the level meters of all devices in a frameless window, one frame widget per device inside
 * a scroll area. Each frame keeps a finished picture and a record of the lamp colours and mute
 * states drawn into it. A report of changed lamps only marks the channel and requests a repaint;
 * the paint event then brings the picture up to date and copies it. Rebuild starts the picture
 * afresh when the frame's data, place or visibility changes. ModMonitor owns the frame positions,
 * in twips relative to the window, and takes them back after a drag.
 */
#include "control/strip/FrmMonitorMeter.h"

#include "control/app/ModMainMenus.h"
#include "control/device/ModVar.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/PopupMenuBuilder.h"
#include "platform/widgets/Twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollArea>

#include <algorithm>

namespace {

constexpr int kFrameWidth = 4035, kFrameHeight = 2025;   // twips
constexpr int kMinWidth = 3860, kMinHeight = 2760;
constexpr int kTitleHeight = 435;
const QColor kWindowBack(48, 48, 48);
const QColor kFrameBack(20, 20, 20);
const QColor kColumnBack(28, 28, 28);
const QColor kBorderGrey(128, 128, 128);
const QColor kBorderBlue(0, 0, 255);
const QColor kScaleText(160, 160, 160);

int Px(double twips) { return FrmMonitorMeter::Px(twips); }
QRect R(double left, double top, double width, double height) { return QRect(Px(left), Px(top), Px(width), Px(height)); }

// The lamp column of channel c inside its frame.
QRect ColumnRect(int c)
{
    // Channels 0 to 7 stand in the left, input half and 8 to 15 in the right, output half: channel
    // 9 starts at 2520 + 180 = 2700 twips. The pitch of 180 leaves 15 twips between columns.
    const double left = c < 8 ? 510 + 180 * c : 2520 + 180 * (c - 8);
    return R(left, 390, 165, 1605);
}

// The "M" button: red when muted, grey when not. Drawn once; the frames copy it.
const QImage& MutePicture(bool muted, QSize size)
{
    // The size of the first call fixes both pictures for good. That holds because MuteRect gives
    // every channel a square of the same size; differing sizes would need a cache for each.
    static const std::array<QImage, 2> pictures = [size] {
        std::array<QImage, 2> made;
        for (int state = 0; state < 2; ++state) {
            QImage& image = made[size_t(state)];
            image = QImage(size, QImage::Format_RGB32);
            image.fill(kColumnBack);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(state ? QColor(255, 80, 80) : QColor(150, 150, 150), 1));
            p.setBrush(state ? QColor(200, 0, 0) : QColor(70, 70, 70));
            p.drawRoundedRect(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
            p.setPen(state ? Qt::white : QColor(200, 200, 200));
            p.setFont(ControlLook::SansFont(6.5, true));
            p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("M"));
        }
        return made;
    }();
    return pictures[muted ? 1 : 0];
}

// Where each lamp of a frame lies, by channel x 15 + lamp: the same in every frame, worked out
// once (a tick fills thousands of lamps).
struct LampGeometry {
    std::array<QRect, ModMonitor::LampsPerDevice> lamps;
    QSize reach;   // a picture at least this large holds every lamp
};

const LampGeometry& Lamps()
{
    static const LampGeometry geometry = [] {
        LampGeometry g;
        QRect all;
        for (int c = 0; c < 16; ++c) {
            const QRect column = ColumnRect(c);
            for (int s = 0; s < ModMonitor::LampsPerColumn; ++s) {
                // Lamp 0 is the lowest, and each further lamp stands 90 twips higher. Starting one
                // pixel down and being one pixel shorter leaves a dark line between neighbours.
                const int top = column.top() + Px(1260 - 90 * s);
                const QRect lamp(column.left(), top + 1, Px(150), Px(90) - 1);
                g.lamps[size_t(c * ModMonitor::LampsPerColumn + s)] = lamp;
                all |= lamp;
            }
        }
        // QRect's right and bottom are the last pixels inside, hence the + 1 to turn them into a
        // width and height.
        g.reach = QSize(all.right() + 1, all.bottom() + 1);
        return g;
    }();
    return geometry;
}

// A lamp: a plain fill written straight into the picture's pixels (a QPainter per lamp costs
// more than the lamp); the lamp lies inside the picture.
void FillLamp(uchar* bits, qsizetype stride, const QRect& lamp, uint32_t bgr)
{
    // The colour holds red in its lowest byte: 0xFF8000 gives red 0, green 128 and blue 255. The
    // cast below needs a picture of 32 bits per pixel; Differing checks beforehand that the
    // picture is large enough, as nothing is clipped here.
    const QRgb colour = qRgb(int(bgr & 0xFF), int(bgr >> 8 & 0xFF), int(bgr >> 16 & 0xFF));
    for (int y = lamp.top(); y <= lamp.bottom(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(bits + y * stride) + lamp.left(), lamp.width(), colour);
}

} // namespace

int FrmMonitorMeter::Px(double twips) { return int(std::lround(twips / TwipsPerPixel)); }

// The offset between the window, in which ModMonitor counts frame positions, and the scrolled
// content, in which the frame widgets are placed. FrameChanged subtracts it and a finished drag
// adds it again.
QPoint FrmMonitorMeter::AreaOrigin() { return {2, Px(kTitleHeight)}; }

// ----- device frame -----

MeterFrameWidget::MeterFrameWidget(int16_t device, QWidget* parent) : QWidget(parent), device_(device)
{
    resize(Px(kFrameWidth), Px(kFrameHeight));
    // paintEvent copies opaque picture pixels over the exposed area, so Qt need not clear the
    // background first. This relies on Rebuild having run before the frame is shown, as
    // FrameChanged ensures before control returns to the event loop.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

QRect MeterFrameWidget::LampRect(int c, int lamp) const
{
    return Lamps().lamps[size_t(c * ModMonitor::LampsPerColumn + lamp)];
}

QRect MeterFrameWidget::MuteRect(int c) const
{
    const QRect column = ColumnRect(c);
    // Sits 60 twips below the lowest lamp, whose cell ends at 1260 + 90 = 1350 twips within the
    // column.
    return QRect(column.left(), column.top() + Px(1410), Px(150), Px(150));
}

QRect MeterFrameWidget::TapRect(int side) const
{
    return side == 0 ? R(60, 200, 1965, 165) : R(2040, 200, 1965, 165);
}

QRect MeterFrameWidget::ScaleRect(int side, int lamp) const
{
    const double left = side == 0 ? 60 : 2040;
    // Follows the lamp's row, 390 + 1260 - 90 x lamp, but reaches two pixels further up and down
    // to give the caption's text room; neighbouring rectangles may therefore overlap.
    return QRect(Px(left), Px(390 + 1260 - 90 * lamp) - 2, Px(420), Px(90) + 4);
}

void MeterFrameWidget::Rebuild()
{
    if (picture_.size() != size())
        picture_ = QImage(size(), QImage::Format_RGB32);
    QPainter p(&picture_);
    PaintPicture(p);
    // The painter must be finished before Differing writes the pixels directly and opens painters
    // of its own on the same picture.
    p.end();
    // The panel covered every lamp and mute: all of them are drawn again.
    lampsShown_.fill(~0u);
    // Mute states are only 0 or 1, so -1 matches neither, and ~0u matches no 24-bit colour; the
    // loop below thus finds every lamp and mute of the used channels different and draws it.
    mutesShown_.fill(-1);
    for (int c = 0; c < 16; ++c)
        Differing(c, true);
    stale_ = 0;
    update();
}

// Paints only the parts that stay still between ticks: border, texts, scales and column
// backgrounds. Lamps and mute buttons are left to Differing, which Rebuild calls afterwards.
void MeterFrameWidget::PaintPicture(QPainter& p)
{
    const ModMonitor::MeterFrame& f = ModMonitor::Frames[size_t(device_)];
    p.fillRect(rect(), kFrameBack);
    p.setPen(QPen(f.highlighted ? kBorderBlue : kBorderGrey, 1));
    // A one pixel outline is drawn along the right and bottom coordinates, so the rectangle is
    // made one smaller to stay inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    QFont header = ControlLook::SansFont(7.5, true);
    p.setFont(header);
    p.setPen(Twips::Bgr(f.headerColour));
    p.drawText(R(40, 20, 700, 190), Qt::AlignLeft | Qt::AlignVCenter, f.interfaceName);
    p.drawText(R(720, 20, 1500, 190), Qt::AlignLeft | Qt::AlignVCenter, f.ip);
    p.drawText(R(2250, 20, 1720, 190), Qt::AlignRight | Qt::AlignVCenter, f.name);

    p.setFont(ControlLook::SansFont(6.5));
    p.setPen(kScaleText);
    p.drawText(TapRect(0), Qt::AlignCenter, f.tapIn);
    p.drawText(TapRect(1), Qt::AlignCenter, f.tapOut);

    // Scales: caption k beside lamp k, the unit under them.
    p.setFont(ControlLook::SansFont(5.5));
    for (int side = 0; side < 2; ++side) {
        const double left = side == 0 ? 60 : 2040;
        const auto& captions = side == 0 ? f.inputScale : f.outputScale;
        for (int k = 0; k < ModMonitor::LampsPerColumn; ++k)
            p.drawText(ScaleRect(side, k), Qt::AlignRight | Qt::AlignVCenter, captions[size_t(k)]);
        p.drawText(QRect(Px(left), Px(360 + 1410), Px(435), Px(200)), Qt::AlignCenter,
                   side == 0 ? f.inputUnit : f.outputUnit);
    }
    for (int c = 0; c < 16; ++c)
        if (f.columns[size_t(c)])
            p.fillRect(ColumnRect(c), kColumnBack);
}

// Compares the model's lamps and mute state of a channel with what the picture holds and returns
// one rectangle around the differences, empty when there are none. With draw set it also paints
// them and records them as shown; without it nothing is altered, so the same differences are found
// again at paint time.
QRect MeterFrameWidget::Differing(int c, bool draw)
{
    const LampGeometry& geometry = Lamps();
    // Before the first Rebuild the picture is empty, and this returns before FillLamp could write
    // outside it. Unused channels have no lamps or mute button either.
    if (picture_.width() < geometry.reach.width() || picture_.height() < geometry.reach.height()
        || !ModMonitor::Frames[size_t(device_)].columns[size_t(c)])
        return {};
    // Walking on from lamp 0 requires the colours of a column to lie next to each other in
    // LampColours.
    const uint32_t* lamps = &ModMonitor::LampColours[size_t(ModMonitor::LampIndex(device_, c, 0))];
    uint32_t* shown = &lampsShown_[size_t(c * ModMonitor::LampsPerColumn)];
    const QRect* places = &geometry.lamps[size_t(c * ModMonitor::LampsPerColumn)];
    uchar* bits = nullptr;
    int lowest = -1, highest = -1;
    for (int s = 0; s < ModMonitor::LampsPerColumn; ++s)
        if (shown[s] != lamps[s]) {
            if (draw) {
                shown[s] = lamps[s];
                // Fetched only for the first lamp that differs, because bits() copies the image
                // data if the image is shared.
                if (!bits)
                    bits = picture_.bits();
                FillLamp(bits, picture_.bytesPerLine(), places[s], lamps[s]);
            }
            // If lamps 3, 4 and 9 differ, lowest is 3 and highest is 9, and the rectangle takes in
            // the unchanged lamps 5 to 8 as well.
            lowest = lowest < 0 ? s : lowest;
            highest = s;
        }
    // The lamps of a column stand one above the other: the two outermost hold the rest.
    QRect area = lowest < 0 ? QRect() : places[lowest] | places[highest];
    // Only a stored 1 counts as muted; any other value shows the grey button.
    const int8_t muted = ModMonitor::MuteShown[size_t(ModMonitor::MuteIndex(device_, c))] == 1 ? 1 : 0;
    if (mutesShown_[size_t(c)] != muted) {
        const QRect r = MuteRect(c);
        if (draw) {
            mutesShown_[size_t(c)] = muted;
            QPainter p(&picture_);
            p.drawImage(r.topLeft(), MutePicture(muted != 0, r.size()));
        }
        area |= r;
    }
    return area;
}

void MeterFrameWidget::LampsChanged(int c)
{
    if (c < 0 || c >= 16)
        return;
    // Drawn when the frame is painted: a frame scrolled out of view draws nothing until it is
    // in view again. One rectangle round what changed since the last paint: a tick that moves a
    // few meters repaints those, not every frame's whole lamp area (and one rectangle, not a
    // region of hundreds, when all of them move).
    const QRect changed = Differing(c, false);
    if (changed.isEmpty())
        return;
    // Set even when the area is already due for repainting, since paintEvent redraws only the
    // channels marked here. Should a lamp return to its drawn colour before then, the mark is
    // harmless: Differing finds nothing to draw.
    stale_ = uint16_t(stale_ | 1u << c);
    // An update covering this area has already been requested and has not been painted yet.
    if (dirty_.contains(changed))
        return;
    dirty_ |= changed;
    update(dirty_);
}

void MeterFrameWidget::paintEvent(QPaintEvent* event)
{
    // The picture has to be current before it is copied below. Each set bit of stale_ is one
    // channel; hidden lamps waiting since the last paint are caught up here in one go.
    for (int c = 0; c < 16; ++c)
        if (stale_ >> c & 1)
            Differing(c, true);
    stale_ = 0;
    // Emptied so that the next change requests an update again; a rectangle left here would make
    // LampsChanged return early.
    dirty_ = {};
    QPainter p(this);
    p.drawImage(event->rect(), picture_, event->rect());
}

// Tests the mute buttons of used channels first, then the two tap captions, and last the top strip
// that starts a drag. The first hit ends the search, so a press does one thing.
void MeterFrameWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const ModMonitor::MeterFrame& f = ModMonitor::Frames[size_t(device_)];
    for (int c = 0; c < 16; ++c)
        if (f.columns[size_t(c)] && MuteRect(c).contains(at)) {
            ModMonitor::MuteClicked(ModMonitor::MuteIndex(device_, c));
            return;
        }
    for (int side = 0; side < 2; ++side)
        if (TapRect(side).contains(at)) {
            // The menu must be prepared for this device and side before it opens; side 0 is passed
            // as 1 for the input tap, side 1 as 2 for the output tap. A negative index afterwards
            // means no choice was made.
            ModMonitor::PrepareTapMenu(device_, side + 1);
            const QPoint pos = mapToGlobal(QPoint(TapRect(side).left() + Px(60), TapRect(side).top()));
            const int index = PopupMenuBuilder::Exec(ModMainMenus::VumeterMenu, pos, this);
            if (index >= 0)
                ModMainMenus::ItemClick(ModMainMenus::Menu::Meter, index);
            return;
        }
    if (at.y() < Px(195)) {
        // The drag handle: the frame follows the pointer and drops into a slot.
        raise();
        dragging_ = true;
        pressAt_ = at;
        // Kept until the release, when DropMeterFrame receives it along with the device.
        startSlot_ = ModVar::DeviceConn[size_t(device_)].MeterSlot;
        ModMonitor::SetHighlight(device_, true);
    }
}

void MeterFrameWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    // Event positions are relative to the frame itself. Pressed at x = 40 and now at x = 46, the
    // frame moves 6 pixels right, which puts the pressed point back under the pointer.
    move(pos() + event->position().toPoint() - pressAt_);
    // The area scrolls along with a frame dragged to its edge.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            const QPoint at = mapToParent(event->position().toPoint());
            // The margins of 20 pixels let scrolling begin before the pointer reaches the very
            // edge.
            area->ensureVisible(at.x(), at.y(), 20, 20);
            break;
        }
}

// Writes the dropped position into the model as window twips and leaves the choice of slot to
// DropMeterFrame. A release that ends no drag, such as after a mute click, changes nothing.
void MeterFrameWidget::mouseReleaseEvent(QMouseEvent*)
{
    if (!dragging_)
        return;
    dragging_ = false;
    ModMonitor::MeterFrame& f = ModMonitor::Frames[size_t(device_)];
    const QPoint inWindow = pos() + FrmMonitorMeter::AreaOrigin();
    f.top = float(inWindow.y() * FrmMonitorMeter::TwipsPerPixel);
    f.left = float(inWindow.x() * FrmMonitorMeter::TwipsPerPixel);
    ModMonitor::DropMeterFrame(device_, startSlot_);
}

// ----- window -----

// A tool window of its owner: the window system keeps it over the main window, which a click
// in the main window would otherwise bring over it.
FrmMonitorMeter::FrmMonitorMeter(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), area_(new QScrollArea(this)), content_(new QWidget)
{
    setWindowTitle(QStringLiteral("Vu-Meter/Mute"));
    // Closing deletes the window, so a pointer to it must not be used after a close.
    setAttribute(Qt::WA_DeleteOnClose);
    ControlLook::SetBackground(this, 0x303030);
    area_->setFrameShape(QFrame::NoFrame);
    ControlLook::SetBackground(area_->viewport(), 0x303030);
    ControlLook::SetBackground(content_, 0x303030);
    area_->setWidget(content_);
    // Devices count from 1, so entry 0 stays unset; FrameChanged and LampsChanged check the range
    // before they use an entry. The frames belong to content_.
    for (int16_t d = 1; d <= ModMonitor::Devices; ++d)
        frames_[size_t(d)] = new MeterFrameWidget(d, content_);
    menuTarget_ = std::make_unique<ModMainMenus::MenuTarget>(ModMainMenus::Menu::Meter, int16_t(1),
                                                             [](int index) { ModMonitor::SendMenuItem(index); });
    // Comes after the frames are created, because a FrameChanged call dereferences the device's
    // frame.
    ModMonitor::LoadWindow();
    // No larger than the screen; a window cut down to it scrolls to the frames it cannot show.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // Without a screen to ask, a square of 16384 pixels stands in and practically never cuts the
    // window down.
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 14, 1 << 14);
    const QSize wanted(Px(ModMonitor::MeterWindowWidth), Px(ModMonitor::MeterWindowHeight));
    resize(wanted.boundedTo(room.size()));
    // A window that got its full size keeps its default place; one that was cut down is centred in
    // the available area.
    if (wanted != size())
        move(room.topLeft() + QPoint((room.width() - width()) / 2, (room.height() - height()) / 2));
}

FrmMonitorMeter::~FrmMonitorMeter()
{
    ModMonitor::MeterWindowClosed();
}

QRect FrmMonitorMeter::CloseRect() const
{
    return QRect(width() - Px(360), Px(60), Px(315), Px(315));
}

QRect FrmMonitorMeter::GripRect() const
{
    // Uses the size of the last LayOut, as the border lines do, so the grip that is painted and
    // the one that is hit by a press are the same.
    return QRect(laidOut_.width() - 13, laidOut_.height() - 13, 13, 13);
}

void FrmMonitorMeter::Raise()
{
    show();
    raise();
    activateWindow();
}

void FrmMonitorMeter::CloseWindow()
{
    close();
}

// Applies position, visibility and contents from the model. The rebuild also catches up on the
// lamp changes that were skipped while the frame was hidden, and FitContent comes last because it
// reads the frame's new geometry.
void FrmMonitorMeter::FrameChanged(int16_t device)
{
    if (device < 1 || device > ModMonitor::Devices)
        return;
    MeterFrameWidget* frame = frames_[size_t(device)];
    const ModMonitor::MeterFrame& f = ModMonitor::Frames[size_t(device)];
    frame->move(QPoint(Px(f.left), Px(f.top)) - AreaOrigin());
    frame->setVisible(f.shown);
    frame->Rebuild();
    FitContent();
}

void FrmMonitorMeter::FitContent()
{
    // The content is at least as large as the visible area and grows to hold each shown frame plus
    // a margin of 100 twips. It asks the model's shown flag, since isVisible is false for every
    // frame until the window itself is on screen.
    QSize needed = area_->viewport()->size();
    for (int16_t d = 1; d <= ModMonitor::Devices; ++d)
        if (ModMonitor::Frames[size_t(d)].shown) {
            const QRect r = frames_[size_t(d)]->geometry();
            needed = needed.expandedTo(QSize(r.right() + 1 + Px(100), r.bottom() + 1 + Px(100)));
        }
    if (content_->size() != needed)
        content_->resize(needed);
}

void FrmMonitorMeter::LampsChanged(int16_t device, int channel)
{
    // A hidden frame draws everything again when it is shown (FrameChanged).
    if (device >= 1 && device <= ModMonitor::Devices && frames_[size_t(device)]->isVisible())
        frames_[size_t(device)]->LampsChanged(channel);
}

void FrmMonitorMeter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kWindowBack);
    // Title bar, its caption and the close button.
    QLinearGradient bar(0, 0, 0, Px(kTitleHeight));
    bar.setColorAt(0, QColor(70, 70, 78));
    bar.setColorAt(1, QColor(36, 36, 40));
    p.fillRect(QRect(0, 0, width(), Px(kTitleHeight)), bar);
    p.setPen(Qt::white);
    p.setFont(ControlLook::SansFont(9.75, true));
    p.drawText(QRect(Px(120), 0, width() - Px(600), Px(kTitleHeight)), Qt::AlignLeft | Qt::AlignVCenter, windowTitle());
    const QRect close = CloseRect();
    p.fillRect(close, QColor(200, 30, 30));
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(close.topLeft() + QPoint(7, 7), close.bottomRight() - QPoint(7, 7));
    p.drawLine(QPoint(close.right() - 7, close.top() + 7), QPoint(close.left() + 7, close.bottom() - 7));
    // The border lines and the resize grip.
    p.setPen(QPen(QColor(0, 0, 255), 2));
    const int w = laidOut_.width(), h = laidOut_.height();
    p.drawLine(1, 0, 1, h - 2);
    p.drawLine(w - 2, 0, w - 2, h - 2);
    p.drawLine(0, h - 2, w - 2, h - 2);
    const QRect grip = GripRect();
    const QPoint tri[3] = {grip.topRight(), grip.bottomRight(), grip.bottomLeft()};
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 150, 150));
    p.drawPolygon(tri, 3);
}

void FrmMonitorMeter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize least(Px(kMinWidth), Px(kMinHeight));
    // Enlarging a window below the minimum raises another resize event with an allowed size, and
    // that one does the layout; hence the return.
    if (width() < least.width() || height() < least.height()) {
        resize(size().expandedTo(least));
        return;
    }
    // Between the border lines, from the title bar down to the strip of the resize grip.
    const QPoint origin = AreaOrigin();
    // Two pixels on the left and three on the right stay free for the border lines, fifteen at the
    // bottom for the 13 pixel grip. FitContent must follow, as it reads the new viewport size.
    area_->setGeometry(origin.x(), origin.y(), width() - origin.x() - 3, height() - origin.y() - 15);
    FitContent();
    // Only a changed width lays out from here; dragging the grip calls LayOut itself, which covers
    // a change of height alone.
    if (width() != laidOut_.width())
        LayOut();
}

void FrmMonitorMeter::LayOut()
{
    // Recorded before the repaint, because the border lines and grip are drawn from it. The size
    // also goes to ModMonitor in twips.
    laidOut_ = size();
    ModMonitor::KeepMeterWindowSize(float(width() * TwipsPerPixel), float(height() * TwipsPerPixel));
    update();
}

void FrmMonitorMeter::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (CloseRect().contains(at)) {
        close();
        return;
    }
    // Global coordinates are kept because the window moves under the pointer during a drag, which
    // would shift positions relative to it.
    pressGlobal_ = event->globalPosition().toPoint();
    startPos_ = pos();
    startSize_ = size();
    // The grip accepts presses four pixels further up and left than it is drawn. A press on
    // neither the grip nor the title bar leaves drag_ at None.
    if (GripRect().adjusted(-4, -4, 0, 0).contains(at))
        drag_ = Drag::Resize;
    else if (at.y() < Px(kTitleHeight))
        drag_ = Drag::Move;
}

void FrmMonitorMeter::mouseMoveEvent(QMouseEvent* event)
{
    // Measured from the press and applied to the starting position or size, so rounding does not
    // add up over many moves and a drag beyond the minimum size recovers when the pointer comes
    // back.
    const QPoint delta = event->globalPosition().toPoint() - pressGlobal_;
    if (drag_ == Drag::Move)
        move(startPos_ + delta);
    else if (drag_ == Drag::Resize) {
        resize((startSize_ + QSize(delta.x(), delta.y())).expandedTo(QSize(Px(kMinWidth), Px(kMinHeight))));
        LayOut();
    }
}

void FrmMonitorMeter::mouseReleaseEvent(QMouseEvent*)
{
    drag_ = Drag::None;
}

void FrmMonitorMeter::closeEvent(QCloseEvent* event)
{
    // The destructor reports the closing too, for a window destroyed without a close event. A
    // normal close therefore reports twice, and MeterWindowClosed has to bear that.
    ModMonitor::MeterWindowClosed();
    QWidget::closeEvent(event);
}
