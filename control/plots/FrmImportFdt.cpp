/*
 * Shows an impulse response from outside as a magnitude graph above a phase graph, and lets the
 * user load one, choose its smoothing and confirm it for a channel. The device and channel are
 * taken once, when the window is built, and used until it closes. The response data and the
 * ImportDone flag live in ModImportFdt; the window starts its operations and the graphs read its
 * results when they paint. Loading starts a timer that reveals the confirm button and makes it
 * blink once ImportDone is set, and confirming applies the response and closes the window.
 */
#include "control/plots/FrmImportFdt.h"

#include "control/app/ModMainMenus.h"
#include "control/app/OptionLists.h"
#include "control/device/ModDevice.h"
#include "control/response/ResponseGrid.h"
#include "platform/plot/PlotScale.h"
#include "platform/plot/PlotTrace.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/PopupMenuBuilder.h"
#include "platform/widgets/Twips.h"

#include <QPainter>
#include <vector>

namespace {

constexpr uint32_t kWindowBack = 0x404040, kFrameBack = 0x202020, kLabel = 0xC0C0C0;
constexpr uint32_t kConfirmOnFill = 0x1CA0FA, kConfirmOffBorder = 0x836352, kConfirmOffFill = 0x646464;
const QColor kGridColour(80, 80, 80);
const QColor kSmoothedColour(255, 0, 0);   // the first channel colour
const QColor kStoredColour(0, 255, 255);

QColor Bgr(uint32_t c) { return Twips::Bgr(c); }

// The graph's frequency labels: their lefts and their top, twips inside the graph's frame.
constexpr std::array<std::pair<double, const char*>, 5> kFreqLabels = {
    {{280, "20Hz"}, {3220, "100Hz"}, {7460, "1 kHz"}, {11600, "10 kHz"}, {12800, "20 kHz"}}};
// A graph is 5865 twips high and its picture ends 675 above the bottom, at 5190, so the labels
// start 120 twips below the picture.
constexpr double kFreqLabelTop = 5310;

} // namespace

// ----- graph -----

ImportGraph::ImportGraph(int kind, QWidget* parent) : PlotSurface(parent), kind_(kind) {}

// Backdrop and traces both take their area from here, which keeps the curves on the grid. The
// minimum of 10 pixels keeps the scales usable when the widget is very small.
QRect ImportGraph::PictureRect() const
{
    // The black picture inside its frame, 480 twips from the left and 390 from the top, leaving
    // the same margins on the right and under it for the labels.
    const int left = Twips::ToPixels(480), top = Twips::ToPixels(390);
    return QRect(left, top, std::max(10, width() - 2 * left), std::max(10, height() - top - Twips::ToPixels(675)));
}

// Paints what does not depend on the loaded response: frame, title, grid and labels. Kind 0 is
// magnitude and any other kind is phase, each with its own axis from ImportAxis.
void ImportGraph::PaintBackdrop(QPainter& p)
{
    p.fillRect(rect(), Bgr(kFrameBack));
    const QRect pic = PictureRect();
    p.fillRect(pic, Qt::black);
    const auto& axis = ModImportFdt::ImportAxis(kind_);
    const PlotScale::LinearScale y(axis.top, axis.bottom, pic.height());
    const PlotScale::LogScale x(20, 20000, pic.width());

    p.setPen(Bgr(0x0080FF));
    p.setFont(ControlLook::Font(QStringLiteral("Arial"), 9.75, true));
    p.drawText(QRect(pic.left(), Twips::ToPixels(60), pic.width(), Twips::ToPixels(300)), Qt::AlignCenter,
               kind_ == 0 ? QStringLiteral("MAGNITUDE") : QStringLiteral("PHASE"));

    std::vector<int32_t> rows, columns;
    for (double v : axis.gridValues)
        rows.push_back(y.Pixel(v));
    for (double f : ModImportFdt::ImportGridFrequencies)
        columns.push_back(x.Pixel(f));
    DrawGrid(p, pic, columns, rows, kGridColour);

    p.setFont(ControlLook::SansFont(7.5));
    p.setPen(Bgr(kLabel));
    std::vector<AxisLabel> levels;
    // Label k stands k sixths of the height below the top edge, in whole pixels: in a picture 320
    // high, label 1 is at 53 and label 6 at 320. The labels array must therefore run from the top
    // value downwards in equal steps.
    for (size_t k = 0; k < axis.labels.size(); ++k)
        levels.push_back({int(k), QString::fromLatin1(axis.labels[k]), double(int(k) * pic.height() / 6)});
    DrawAxisLabels(p, pic, levels, {.side = LabelSide::Left, .gap = 4, .length = 14, .before = 7, .align = Qt::AlignRight | Qt::AlignVCenter});
    DrawAxisLabels(p, pic, levels,
                   {.side = LabelSide::Right, .gap = 4, .depth = 40, .length = 14, .before = 7, .align = Qt::AlignLeft | Qt::AlignVCenter});
    // The frequency labels start at fixed places under the graph, each about centred on its line.
    for (const auto& [left, text] : kFreqLabels)
        p.drawText(Twips::Rect(left, kFreqLabelTop, 900, 210), Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(text));
}

// Draws the single curve of this graph over the backdrop. Smoothed content comes in double
// precision on the FFT frequencies; any other content is the stored view, in float on the response
// grid. Both are placed by the same frame, so they can be compared by eye.
void ImportGraph::PaintTraces(QPainter& p)
{
    const QRect pic = PictureRect();
    const auto& axis = ModImportFdt::ImportAxis(kind_);
    TraceFrame frame;
    // 20 Hz to 20 kHz is three decades, so a decade takes a third of the width and 200 Hz falls
    // one third across. This has to match the range of the logarithmic scale used for the grid.
    frame.xScale = pic.width() / 3.0;
    frame.xMin = std::log10(20.0);
    frame.width = pic.width();
    frame.yScale = pic.height() / (axis.top - axis.bottom);
    // Distance from the picture's top edge down to the value 0. With an axis from 20 to -40 and
    // 300 pixels, the scale is 5 pixels per unit and zero lies 100 pixels down.
    frame.yZero = axis.top * frame.yScale;
    std::vector<PlotPoint> points;
    QColor colour;
    if (ModImportFdt::Graph == ModImportFdt::GraphContent::Smoothed) {
        const auto& s = ModImportFdt::Smoothed;
        const std::vector<double>& values = kind_ == 0 ? s.MagnitudeDb : s.PhaseDeg;
        const auto& freqs = ModImportFdt::FftFrequencies;
        // The curve and its frequencies are separate vectors, so only the length they share is
        // read.
        const size_t n = std::min(values.size(), freqs.size());
        std::vector<double> x(n);
        // A frequency of 0 has no finite logarithm. It gets -10, far left of the 1.3 that stands
        // for 20 Hz, where the clip hides it.
        for (size_t i = 0; i < n; ++i)
            x[i] = freqs[i] > 0 ? std::log10(freqs[i]) : -10.0;
        points = PlotTrace::Polyline(std::span<const double>(x), std::span<const double>(values.data(), n), frame);
        colour = kSmoothedColour;
    } else {
        const std::vector<float>& values = kind_ == 0 ? ModImportFdt::ViewMagnitude : ModImportFdt::ViewPhase;
        // Until the response grid is ready there are no frequencies to plot against, and the graph
        // stays an empty backdrop.
        if (!ResponseGrid::Ready())
            return;
        std::vector<float> x(ResponseGrid::GridFrequency.size());
        for (size_t i = 0; i < x.size(); ++i) {
            const float f = ResponseGrid::GridFrequency[i];
            x[i] = f > 0 ? std::log10(f) : -10.0f;
        }
        points = PlotTrace::Polyline(std::span<const float>(x), std::span<const float>(values), frame);
        colour = kStoredColour;
    }
    p.save();
    // The points are relative to the picture's corner and may lie outside it; the clip keeps them
    // off the labels and the frame.
    p.setClipRect(pic);
    DrawPolyline(p, points, colour, 1, pic.topLeft());
    p.restore();
}

// ----- window -----

FrmImportFdt::FrmImportFdt(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ControlLook::SetBackground(this, kWindowBack);
    setFixedSize(Twips::Rect(0, 0, 13800, 12630).size());
    device_ = ModDevice::EditorDevice;
    // Checked before the channel table is indexed. Without a valid editor device the window still
    // opens, with channel 0 and the plain title.
    const bool valid = device_ >= 0 && device_ < int16_t(ModDevice::EditorChannel.size());
    channel_ = valid ? ModDevice::EditorChannel[size_t(device_)] : 0;

    loadButton_ = new ClickLabel(this);
    loadButton_->setGeometry(Twips::Rect(150, 180, 435, 405));
    ControlLook::SetPlainToolTip(loadButton_, QStringLiteral("Load External IR"));
    ControlLook::SetPointer(loadButton_, ControlLook::PointerOwn);
    {
        QPixmap picture(loadButton_->size());
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        ControlLook::PaintRoundedBody(p, QRectF(picture.rect()), 0x3C3C3C, 0x808080);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(224, 224, 224), 1.6));
        const QRectF r = QRectF(picture.rect()).adjusted(7, 6, -7, -6);
        // A folder with an arrow into it.
        p.drawRect(QRectF(r.left(), r.center().y(), r.width(), r.height() / 2));
        p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.center().y() + 3));
        p.drawLine(QPointF(r.center().x() - 3, r.center().y()), QPointF(r.center().x(), r.center().y() + 3));
        p.drawLine(QPointF(r.center().x() + 3, r.center().y()), QPointF(r.center().x(), r.center().y() + 3));
        loadButton_->setPixmap(picture);
    }
    connect(loadButton_, &ClickLabel::clicked, this, &FrmImportFdt::ImageBtnClick);

    smoothingFrame_ = new QWidget(this);
    // Title and selector box sit in one frame, so hiding or showing the frame handles both.
    smoothingFrame_->setGeometry(Twips::Rect(1140, 150, 2385, 435));
    ControlLook::SetBackground(smoothingFrame_, 0x141414);
    auto* title = new QLabel(QStringLiteral("SMOOTHING"), smoothingFrame_);
    title->setFont(ControlLook::SansFont(7.5, true));
    title->setStyleSheet(QStringLiteral("color: #808080"));
    title->setGeometry(4, 0, 78, smoothingFrame_->height());
    smoothingBox_ = new ClickLabel(smoothingFrame_);
    smoothingBox_->setTextFormat(Qt::PlainText);
    smoothingBox_->setAlignment(Qt::AlignCenter);
    smoothingBox_->setFont(ControlLook::SansFont(7.5, true));
    smoothingBox_->setStyleSheet(QStringLiteral("color: #c0c0c0; background: black; border: 1px solid #808080; border-radius: 4px"));
    smoothingBox_->setGeometry(84, 4, smoothingFrame_->width() - 88, smoothingFrame_->height() - 8);
    ControlLook::SetPointer(smoothingBox_, ControlLook::PointerOwn);
    connect(smoothingBox_, &ClickLabel::clicked, this, &FrmImportFdt::LabelSmoothingClick);

    confirm_ = new ClickLabel(QStringLiteral("CONFIRM"), this);
    confirm_->setAlignment(Qt::AlignCenter);
    confirm_->setFont(ControlLook::SansFont(8, true));
    confirm_->setGeometry(Twips::Rect(12450, 210, 1125, 315));
    ControlLook::SetPointer(confirm_, ControlLook::PointerOwn);
    connect(confirm_, &ClickLabel::clicked, this, &FrmImportFdt::LabelCursorClick);

    for (int kind = 0; kind < 2; ++kind) {
        graphs_[size_t(kind)] = new ImportGraph(kind, this);
        // The upper graph ends at 690 + 5865 = 6555 twips, leaving a gap of 75 before the lower
        // one.
        graphs_[size_t(kind)]->setGeometry(Twips::Rect(60, kind == 0 ? 690 : 6630, 13635, 5865));
    }
    // The timer repeats but is not started here; the first load does that.
    blink_.setSingleShot(false);
    connect(&blink_, &QTimer::timeout, this, &FrmImportFdt::BlinkTick);
    // Passes a menu choice on to SmoothingMenuItemSelected. The callback holds this window's
    // pointer, so the target must not outlive the window, which owns it.
    menuTarget_ = std::make_unique<ModMainMenus::MenuTarget>(ModMainMenus::Menu::Smoothing, int16_t(0),
                                                             [this](int index) { SmoothingMenuItemSelected(index); });

    // Load: the channel's stored curve, selector and confirm hidden until a file is read.
    ModImportFdt::ShowExternalIr(device_, channel_);
    ModImportFdt::ImportWindowOpened();
    confirm_->hide();
    const auto& items = ModMainMenus::SmoothingMenu.items;
    // The code is held to 0..5 before it becomes an index, and a menu with fewer items falls back
    // to the caption "OFF".
    const auto code = size_t(std::clamp<int>(ModImportFdt::SmoothingCode, 0, 5));
    smoothingBox_->setText(code < items.size() ? items[code].caption : QStringLiteral("OFF"));
    smoothingFrame_->hide();
    // The range tests stand before the lookups and stop the evaluation early, so neither the
    // device nor the channel index is used unchecked.
    const bool loaded = valid && channel_ >= 0 && channel_ < 16
                        && ModImportFdt::ImportedResponses[size_t(device_)].Loaded[size_t(channel_)] == 1;
    setWindowTitle(loaded ? QStringLiteral("External IR: ") + ModImportFdt::ImportedResponses[size_t(device_)].FileName[size_t(channel_)]
                          : QStringLiteral("External IR"));
    // Sets the blink state once by hand. The timer is not running yet, so its interval stays
    // untouched.
    BlinkTick();
}

// Defined here because destroying menuTarget_ needs the complete MenuTarget type.
FrmImportFdt::~FrmImportFdt() = default;

void FrmImportFdt::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    // The tool bar behind the buttons.
    ControlLook::PaintRoundedBody(p, QRectF(Twips::Rect(60, 90, 13635, 555)), 0x303030, 0x606060);
    if (confirm_->isVisible()) {
        // The body of the confirm button is painted by the window, behind the label that carries
        // the text. It lights up only in the on phase of the blink and only while an import is
        // done.
        const bool on = ModImportFdt::ImportDone && blinkPhase_;
        ControlLook::PaintRoundedBody(p, QRectF(confirm_->geometry()), on ? kConfirmOnFill : kConfirmOffFill,
                                      on ? kConfirmOnFill : kConfirmOffBorder);
    }
}

void FrmImportFdt::ImageBtnClick()
{
    ControlLook::SetPointer(loadButton_, ControlLook::PointerBusy);
    ModImportFdt::LoadExternalIr();
    ControlLook::SetPointer(loadButton_, ControlLook::PointerOwn);
    // The first tick comes after 100 ms, so the button reacts soon after the load; BlinkTick then
    // slows the timer down. It starts whatever the load achieved, since BlinkTick looks at
    // ImportDone itself.
    blink_.start(100);
}

void FrmImportFdt::LabelSmoothingClick()
{
    // The check mark is set just before the menu opens, so it follows the current code even if
    // that changed elsewhere. A negative result means nothing was chosen and leaves the smoothing
    // as it is.
    ModMainMenus::SmoothingMenu.checkOnly(ModImportFdt::SmoothingCode);
    const QPoint at = smoothingFrame_->mapToGlobal(smoothingBox_->geometry().bottomLeft());
    const int index = PopupMenuBuilder::Exec(ModMainMenus::SmoothingMenu, at, this);
    if (index >= 0)
        ModMainMenus::ItemClick(ModMainMenus::Menu::Smoothing, index);
}

void FrmImportFdt::SmoothingMenuItemSelected(int index)
{
    // Choosing the current entry again ends here and saves a needless recalculation; indexes
    // outside 0..5 are dropped as well.
    if (index == ModImportFdt::SmoothingCode || index < 0 || index > 5)
        return;
    ControlLook::SetPointer(smoothingBox_, ControlLook::PointerBusy);
    const auto& items = ModMainMenus::SmoothingMenu.items;
    if (size_t(index) < items.size())
        smoothingBox_->setText(items[size_t(index)].caption);
    ModImportFdt::ChooseSmoothing(int16_t(index));
    ControlLook::SetPointer(smoothingBox_, ControlLook::PointerOwn);
}

void FrmImportFdt::LabelCursorClick()
{
    // The button stays visible once it has been shown, so the flag is tested again at the click.
    // Without a finished import the window stays open and the channel is not changed.
    if (!ModImportFdt::ImportDone)
        return;
    ModImportFdt::ShowExternalIrOnChannel(device_, channel_);
    accept();
}

// Runs at each timeout and once from the constructor. It can show the confirm button but never
// hides it; when ImportDone is cleared, the button only goes dark.
void FrmImportFdt::BlinkTick()
{
    if (ModImportFdt::ImportDone) {
        blinkPhase_ = !blinkPhase_;
        confirm_->show();
    } else {
        blinkPhase_ = false;
    }
    // The lit body belongs to the window's paintEvent, so this area of the window must be
    // repainted, not just the label.
    update(confirm_->geometry());
    // Turns the short first delay into the steady rate: 500 ms lit and 500 ms dark, a full cycle
    // each second.
    if (blink_.isActive())
        blink_.setInterval(500);
}

// isHidden reports whether the widget itself was hidden, so the answer holds even while the window
// is not on screen, when isVisible would be false.
bool FrmImportFdt::ConfirmShown() const { return !confirm_->isHidden(); }
bool FrmImportFdt::SmoothingShown() const { return !smoothingFrame_->isHidden(); }
QString FrmImportFdt::SmoothingCaption() const { return smoothingBox_->text(); }

// Has both graphs redraw after the response data changed; a null entry is skipped.
void FrmImportFdt::ShowGraphs()
{
    for (ImportGraph* graph : graphs_)
        if (graph)
            graph->Redraw();
}

// Undoes the hiding done in the constructor and lifts the frame above its sibling widgets.
void FrmImportFdt::ShowSmoothingSelector()
{
    smoothingFrame_->show();
    smoothingFrame_->raise();
}
