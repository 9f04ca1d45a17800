// The meter window "Vu-Meter/Mute": a frameless, movable, resizable window with one device
// frame per listed amplifier, each a painted panel of 16 lamp columns (15 lamps each), the
// scales, the tap captions that open the tap menu, the device's names and a mute button per
// channel. What it shows is ModMonitor's; the window paints it and passes clicks and drags on.
// It stays over the main window that owns it, and the frames lie in a scrolled area under the
// title bar: a window smaller than its frames scrolls to the others.
//
// The window is drawn at 10 twips a pixel, not the usual 15: the scales' captions stand 90
// twips apart, which at 15 twips a pixel would be 6 pixels, too close to read.
#pragma once

#include "control/strip/ModMonitor.h"
#include "platform/widgets/ControlLook.h"

#include <QImage>
#include <QWidget>
#include <array>
#include <memory>

class QScrollArea;
namespace ModMainMenus { class MenuTarget; }

// One device frame. Its picture (panel, lamps and mute buttons) is kept in one image: the panel
// is drawn when the frame's texts or columns change; a tick asks for one repaint of the lamps
// whose colour differs from what the picture shows, and the paint writes those lamps into the
// picture, so a frame out of view draws nothing. The main tick changes up to 7680 lamps ten
// times a second, so that path draws no text, lays out nothing and allocates nothing.
class MeterFrameWidget : public QWidget, public CachedPicture {
public:
    MeterFrameWidget(int16_t device, QWidget* parent);

    int16_t Device() const { return device_; }
    // Texts or columns changed: the panel is drawn again, then every lamp and mute over it.
    void Rebuild();
    // A channel's lamps or mute changed in ModMonitor.
    void LampsChanged(int channel);
    QRect MuteRect(int channel) const;
    QRect LampRect(int channel, int lamp) const;
    QRect TapRect(int side) const;   // 0 inputs, 1 outputs
    // The caption of a scale (side as above) beside lamp 0..14 of its columns.
    QRect ScaleRect(int side, int lamp) const;
    // The panel as the picture holds it: frame, header, tap labels, scales, empty columns.
    void PaintPicture(QPainter& p) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The area of the column's lamps and mute that differ from what the picture shows (empty
    // when none do); with draw, they are drawn into the picture as well.
    QRect Differing(int channel, bool draw);

    int16_t device_;
    QImage picture_;
    // What the picture shows: lamp colours (0x00BBGGRR) by channel x 15 + lamp, mute states.
    std::array<uint32_t, ModMonitor::LampsPerDevice> lampsShown_{};
    std::array<int8_t, 16> mutesShown_{};
    QRect dirty_;          // changed since the last paint
    uint16_t stale_ = 0;   // columns whose lamps or mute the picture does not show yet
    bool dragging_ = false;
    QPoint pressAt_;
    int16_t startSlot_ = 255;
};

class FrmMonitorMeter : public QWidget, public ModMonitor::MeterView {
    Q_OBJECT
public:
    static constexpr double TwipsPerPixel = 10.0;
    static int Px(double twips);
    // Frames stand in the window's twips (ModMonitor::Frames); the scrolled area that holds
    // them starts at this point of the window, under the title bar, inside the border line.
    static QPoint AreaOrigin();

    explicit FrmMonitorMeter(QWidget* parent = nullptr);
    ~FrmMonitorMeter() override;

    MeterFrameWidget* Frame(int16_t device) const { return frames_[size_t(device)]; }
    QRect CloseRect() const;
    QRect GripRect() const;

    // MeterView
    void Raise() override;
    void CloseWindow() override;
    void FrameChanged(int16_t device) override;
    void LampsChanged(int16_t device, int channel) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void LayOut();
    // The scrolled area's content holds every shown frame with a margin (within the one a
    // window fitted to its frames keeps), and at least fills the area.
    void FitContent();
    enum class Drag { None, Move, Resize };
    QScrollArea* area_;
    QWidget* content_;
    std::array<MeterFrameWidget*, ModMonitor::Devices + 1> frames_{};
    Drag drag_ = Drag::None;
    // The size the border lines, the grip and the stored size were last laid out for: a resize
    // lays them out again only when the width changed (a height alone leaves them), as the
    // window always did; the grip itself lays them out on every step.
    QSize laidOut_;
    QPoint pressGlobal_;
    QPoint startPos_;
    QSize startSize_;
    std::unique_ptr<ModMainMenus::MenuTarget> menuTarget_;
    ViewRegistration<ModMonitor::MeterView> registration_{ModMonitor::MeterWindow, this};
};
