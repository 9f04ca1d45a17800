#include "control/channel_window/FrmQTA8.h"

#include "control/app/FrmVersion.h"
#include "control/app/OptionLists.h"
#include "control/channel_window/ChannelEditor.h"
#include "control/channel_window/ChannelLayout.h"
#include "control/channel_window/ChannelToolbar.h"
#include "control/channel_window/RoutingEditors.h"
#include "control/channel_window/SourceEditors.h"
#include "control/channel_window/SpeakerDriveMenu.h"
#include "control/fir/FrmFir.h"
#include "control/plots/UCPlot.h"
#include "platform/widgets/PopupMenuBuilder.h"
#include "control/strip/UCValueField.h"
#include "control/channel_window/BlockEditors.h"
#include "control/programs/FrmProgramsToolbar.h"
#include "control/strip/UCBtnPage.h"
#include "control/strip/UCBlockInput.h"
#include "control/strip/UCBlockOutput.h"
#include "control/strip/FrmSysCheck.h"
#include "control/strip/UCDLF.h"
#include "control/strip/UCHLimiter.h"
#include "control/strip/UCLatencyShow.h"
#include "control/strip/UCLink.h"
#include "control/strip/UCMeterChn.h"
#include "control/strip/UCMeterLabel.h"
#include "control/device/ModDevice.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/FitText.h"
#include "platform/widgets/Pictures.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QPainter>
#include <QSlider>

namespace CW = ChannelWindow;
using CW::Ctl;
using CW::Prop;
using namespace PageTables;

namespace {

FrmQTA8* TheWindow = nullptr;

constexpr uint32_t WindowBack = 0x141414;
constexpr uint32_t FrameBorder = 0x836352;
constexpr uint32_t Silver = 0xC0C0C0;

// ---- Geometry of the window's design, in twips (left, top, width, height) ----------------

constexpr double ToolbarHeight = 870;
constexpr Box PageArea{0, 900, ChannelEditor::WindowWidth, ChannelEditor::WindowHeight - 900};

// Tool-bar buttons: index, left. The page selector sits left of button 6 (ChannelLayout).
struct ToolButton {
    int index;
    double left;
    const char* caption;
    const char* tip;
};
// The captions too long for their buttons at the captions' size ("Settings", "Restore") shrink
// to them: the whole window then fits a main window 1,280 pixels wide.
constexpr double ToolButtonWidth = 660;
constexpr double ToolButtonHeight = 615;
constexpr double ToolButtonTop = 120;
constexpr const char* ToolButtonStyle = "border: 1px solid #526383; border-radius: 4px; background: #1e1e1e;";
// The left-hand row is closer: it ends before the page selector of the eight-channel model
// (the widest) begins; its captions shrink to their buttons.
constexpr double LeftButtonWidth = 595;
constexpr double LeftButtonPitch = 620;
constexpr double ToolLeft(int k) { return 120 + LeftButtonPitch * k; }
constexpr double ToolRight(int k) { return ChannelLayout::SelectorAnchorLeft + (ToolButtonWidth + 30) * k; }
static_assert(ToolLeft(12) + LeftButtonWidth < ChannelLayout::SelectorAnchorLeft - ChannelLayout::WidestSelector - 240,
              "the tool bar's left row runs under the page selector");
constexpr ToolButton ToolButtons[] = {
    {0, ToolLeft(0), "Load", "Load Program"},          {1, ToolLeft(1), "Save", "Save Program"},
    {2, ToolLeft(2), "Store", "Store Program"},       {3, ToolLeft(3), "Recall", "Recall Program"},
    {7, ToolLeft(4), "Load Preset", "Load channel preset"}, {8, ToolLeft(5), "Save Preset", "Save channel preset"},
    {16, ToolLeft(6), "Copy", "Copy channel"},        {17, ToolLeft(7), "Restore", "Device Restore"},
    {18, ToolLeft(8), "Backup", "Device Backup"},     {14, ToolLeft(9), "Factory", "Recall factory program"},
    {4, ToolLeft(10), "GUI", "User Lock GUI"},         {5, ToolLeft(11), " Pwd", "Admin Login"},
    {15, ToolLeft(12), "Panel", "User Lock Panel"},    {6, ToolRight(0), " Version", "Info version"},
    {12, ToolRight(1), "FW Update", "Firmware Update"}, {13, ToolRight(2), "Settings", "Settings"},
};
constexpr Box IdentifyBox{16920, 120, 630, 615};
// From the preset buttons rightwards: room for 16 characters and " (*)".
constexpr Box PresetNameBox{ToolLeft(4), ToolButtonTop + ToolButtonHeight, ToolLeft(8) - ToolLeft(4), 135};
constexpr Box AeqBox{17640, 180, 705, 255};
constexpr Box StatusBox{17490, 495, 1005, 210};
constexpr Box StandbyBox{18480, 150, 555, 555};

// Editor frames of the channel page: caption and place, inputs and outputs.
struct EditorFrame {
    const char* caption;
    Box box;
};
constexpr EditorFrame InputFrames[] = {
    {"GAIN", {120, 120, 1680, 3900}},        {"GATE", {1860, 120, 2520, 3900}},
    {"COMPRESSOR", {4440, 120, 5630, 3900}}, {"DELAY", {10130, 120, 2700, 1860}},
    {"POLARITY", {10130, 2100, 2700, 1920}}, {"LOUDNESS", {12890, 120, 4560, 3900}},
    {"PEQ", {120, 4140, 17330, 4860}},
};
constexpr EditorFrame OutputFrames[] = {
    {"GAIN", {120, 120, 1680, 3900}},       {"COMPRESSOR", {1860, 120, 5630, 3900}},
    {"PEAK LIMITER", {7550, 120, 4380, 3900}},   {"HF LIMITER", {11990, 120, 2040, 3900}},
    {"DELAY", {14090, 120, 3360, 1860}},    {"CROSSOVER", {14090, 2100, 3360, 1920}},
    {"PEQ", {120, 4140, 17330, 4860}},
};
constexpr Box MeterChannelBox{17510, 120, 1500, 8880};

// Level page.
constexpr double LevelColumnHeight = 5700;
// The lamp meters stand between the channel letters above and the meter-group captions under
// them (the gain columns start at 2895).
constexpr Box MeterArea{0, 240, 0, 2475};   // top and height of the lamp meters
constexpr double ChannelCaptionTop = 0;
constexpr double MeterGroupCaptionTop = 2685;
constexpr Box SpeakerGrid{120, 1800, 3360, 1800};   // inside the right panel
constexpr double TemperatureTop = 120;

// Routing page.
constexpr Box MatrixFrame{120, 4140, 6960, 4500};
constexpr Box MixCellFirst{600, 480, 720, 375};
constexpr double MixCellPitchX = 780;
constexpr double MixCellPitchY = 420;
constexpr Box SourceFrame{7320, 4140, 4200, 4500};
constexpr Box LatencyFrame{11760, 4140, 6480, 1380};
constexpr Box NoiseFrame{11760, 6540, 3120, 2100};
// The link strips' frames, side by side under the latency frame, and the strips in them.
constexpr double LinkFrameLeft = 11760;
constexpr double LinkFrameTop = 5595;
constexpr double LinkFrameHeight = 900;
constexpr double LinkFrameGap = 120;
constexpr double LinkStripInset = 120;
constexpr double LinkStripTop = 255;
// Channel captions ("InA", "Out1") beside the strips: inputs end at the strips' left (1860),
// outputs start after their right (16740).
constexpr double ChannelCaptionLeft = 1230;
constexpr double OutputCaptionLeft = 16800;
constexpr double ChannelCaptionWidth = 600;

// Text and routing lines in a channel's colour stand on the window's near-black: a colour too
// dark to read there (the pure blue of input B and output 3) is mixed with white until it is as
// light as the design's red, keeping its hue.
QColor OnBlack(uint32_t bgr)
{
    constexpr double Least = 90;   // of 255, weighted as the eye weighs red, green and blue
    const QColor c = Twips::Bgr(bgr);
    const double light = 0.2126 * c.red() + 0.7152 * c.green() + 0.0722 * c.blue();
    if (light >= Least)
        return c;
    const double t = (Least - light) / (255 - light);
    auto mix = [t](int v) { return int(std::lround(v + t * (255 - v))); };
    return QColor(mix(c.red()), mix(c.green()), mix(c.blue()));
}

QWidget* Frame(QWidget* parent, const Box& b, uint32_t back = WindowBack)
{
    auto* w = new QWidget(parent);
    w->setGeometry(Twips::Rect(b.left, b.top, b.width, b.height));
    ControlLook::SetBackground(w, back);
    return w;
}

QLabel* Label(QWidget* parent, const QString& text, const Box& b, uint32_t colour = Silver, double points = 8,
              bool bold = false, Qt::Alignment align = Qt::AlignCenter)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(Twips::Rect(b.left, b.top, b.width, b.height));
    l->setFont(ControlLook::SansFont(points, bold));
    l->setAlignment(align);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, OnBlack(colour));
    l->setPalette(pal);
    return l;
}

// A captioned frame with a rounded border, as the window's block frames are drawn.
class BlockFrame : public QWidget {
public:
    BlockFrame(QWidget* parent, const QString& caption, const Box& b) : QWidget(parent), caption_(caption)
    {
        setObjectName(caption);
        setGeometry(Twips::Rect(b.left, b.top, b.width, b.height));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 8.5, -0.5, -0.5);
        p.setPen(Twips::Bgr(FrameBorder));
        p.setBrush(Twips::Bgr(0x1E1E1E));
        p.drawRoundedRect(r, 6, 6);
        p.setFont(ControlLook::SansFont(8, true));
        QRectF title(10, 0, p.fontMetrics().horizontalAdvance(caption_) + 10, 17);
        if (title.right() > width() - 4) {
            // A narrow column frame: its caption smaller and centred.
            p.setFont(ControlLook::SansFont(7, true));
            const double w = std::min<double>(p.fontMetrics().horizontalAdvance(caption_) + 6, width() - 4);
            title = QRectF((width() - w) / 2, 0, w, 17);
        }
        p.fillRect(title, Twips::Bgr(WindowBack));
        p.setPen(Twips::Bgr(0x1CA0FA));
        p.drawText(title, Qt::AlignCenter, caption_);
    }

private:
    QString caption_;
};

// A lamp or box drawn in its fill and border colours (speaker-drive lamps, thermal lamps, mix
// cells, signal-flow strips until they draw their blocks).
class Shape : public QWidget {
public:
    Shape(QWidget* parent, const Box& b, uint32_t fill, uint32_t border, bool round = true)
        : QWidget(parent), fill_(fill), border_(border), round_(round)
    {
        setGeometry(Twips::Rect(b.left, b.top, b.width, b.height));
    }
    void SetFill(uint32_t fill) { fill_ = fill, update(); }
    void SetBorder(uint32_t border) { border_ = border, update(); }
    void SetText(const QString& text) { text_ = text, update(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A switch's body in a locked block keeps its state's hue, sunk (a plain lamp is never
        // disabled).
        p.setPen(Twips::Bgr(isEnabled() ? border_ : ControlLook::Dimmed(border_)));
        p.setBrush(Twips::Bgr(isEnabled() ? fill_ : ControlLook::Dimmed(fill_)));
        if (round_)
            p.drawRoundedRect(r, 3, 3);
        else
            p.drawRect(r);
        if (!text_.isEmpty()) {
            p.setPen(Twips::Bgr(Silver));
            p.setFont(ControlLook::SansFont(8));
            p.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, text_);
        }
    }

private:
    uint32_t fill_, border_;
    bool round_;
    QString text_;
};

// The routing lines between the strips of the block scheme, in the input's colour.
class RoutingLines : public QWidget {
public:
    using QWidget::QWidget;
    void SetLines(const QVariantList& lines) { lines_ = lines, update(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double top = Twips::FromPixels(y());
        for (const QVariant& v : lines_) {
            const QVariantList line = v.toList();
            if (line.size() < 3)
                continue;
            const int i = line[0].toInt(), o = line[1].toInt();
            if (i < 0 || i > 7 || o < 0 || o > 7)
                continue;
            p.setPen(QPen(OnBlack(line[2].toUInt()), 1.5));
            p.drawLine(QPointF(0, (ChannelLayout::RoutingInputY[size_t(i)] - top) / Twips::PerPixel),
                       QPointF(width(), (ChannelLayout::RoutingOutputY[size_t(o)] - top) / Twips::PerPixel));
        }
    }

private:
    QVariantList lines_;
};

// A mix cell's on switch: a check box drawn set or clear ("ImgRoutOn" / "ImgRoutOff").
class RoutingCheck : public QWidget {
public:
    RoutingCheck(QWidget* parent, int k) : QWidget(parent), k_(k) { setCursor(Qt::PointingHandCursor); }
    void SetOn(bool on)
    {
        if (on_ != on)
            on_ = on, update();
    }
    bool On() const { return on_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        p.setPen(Twips::Bgr(0x836352));
        p.setBrush(Twips::Bgr(on_ ? 0x1CA0FA : 0x141414));
        p.drawRoundedRect(box, 2, 2);
        if (on_) {
            p.setPen(QPen(Qt::black, 2));
            p.drawPolyline(QPolygonF({box.topLeft() + QPointF(box.width() * 0.2, box.height() * 0.5),
                                      box.topLeft() + QPointF(box.width() * 0.42, box.height() * 0.75),
                                      box.topLeft() + QPointF(box.width() * 0.8, box.height() * 0.25)}));
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            RoutingEditors::RoutingCheckClicked(k_);
    }

private:
    int k_;
    bool on_ = false;
};

// A mix cell's level text: typed whole dB, or dragged up and down one dB per mouse move.
class MixText : public UCValueField {
public:
    MixText(QWidget* parent, int k)
        : UCValueField(parent, [k](const QString& t) { RoutingEditors::MixTextEntered(k, t); }, RoutingEditors::FilterMixKey),
          k_(k)
    {
        setCursor(Qt::SizeVerCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        RoutingEditors::MixTextDown(Twips::FromPixels(int(event->position().y())));
        UCValueField::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        RoutingEditors::MixTextMove(k_, Twips::FromPixels(int(event->position().y())));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        RoutingEditors::MixTextUp();
        UCValueField::mouseReleaseEvent(event);
    }

private:
    int k_;
};

uint32_t ToBgr(const QVariant& v) { return uint32_t(v.toLongLong()); }

} // namespace

FrmQTA8::FrmQTA8(QWidget* parent) : QWidget(parent)
{
    TheWindow = this;
    setObjectName(QStringLiteral("FrmQTA8"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Twips::ToPixels(ChannelEditor::WindowWidth), Twips::ToPixels(ChannelEditor::WindowHeight));
    ControlLook::SetBackground(this, 0x000000);
    BuildToolbar();
    for (int k = 0; k < 3; ++k)
        pages_[k] = Frame(this, PageArea, 0x000000);
    BuildChannelPage();
    BuildLevelPage();
    BuildRoutingPage();
    BuildEditors(Control(Ctl::FrameIn0), Control(Ctl::FrameOut), pages_[1]);
    BuildPeq(Control(Ctl::FrameIn0), Control(Ctl::FrameOut));
    BuildCovers();
    BuildLevelAdjust();
    BuildReductionMeters(Control(Ctl::FrameIn0), Control(Ctl::FrameOut));
    ShowFrame(0);
    plot_->Inizialize(ModDevice::EditorDeviceToOpen);
    ChannelEditor::FormLoad();
    ApplyStore();
}

FrmQTA8::~FrmQTA8()
{
    if (TheWindow == this)
        TheWindow = nullptr;
}

FrmQTA8* FrmQTA8::Instance() { return TheWindow; }

QWidget* FrmQTA8::Control(Ctl control, int index) const
{
    auto it = bound_.find({control, index});
    return it == bound_.end() ? nullptr : it->second.widget;
}

int FrmQTA8::ShownFrame() const
{
    for (int k = 0; k < 3; ++k)
        if (pages_[k]->isVisible() || (!isVisible() && !pages_[k]->isHidden()))
            return k;
    return -1;
}

QWidget* FrmQTA8::Bind(Ctl control, int index, QWidget* widget, bool named)
{
    if (named)
        widget->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(CW::Name(control))).arg(index));
    const Key key{control, index};
    bound_.emplace(key, Bound{widget, ApplierFor(key, widget)});
    return widget;
}

void FrmQTA8::BuildToolbar()
{
    toolbar_ = Frame(this, {0, 0, ChannelEditor::WindowWidth, ToolbarHeight}, WindowBack);
    for (const ToolButton& t : ToolButtons) {
        auto* button = new ClickLabel(toolbar_);
        const double width = t.left < ChannelLayout::SelectorAnchorLeft ? LeftButtonWidth : ToolButtonWidth;
        button->setGeometry(Twips::Rect(t.left, ToolButtonTop, width, ToolButtonHeight));
        button->setStyleSheet(QLatin1String(ToolButtonStyle));
        button->setCursor(Qt::PointingHandCursor);
        ControlLook::SetPlainToolTip(button, QString::fromLatin1(t.tip));
        Bind(Ctl::ImageBtn, t.index, button);
        QLabel* caption = Label(button, QString(), {0, 0, width, ToolButtonHeight});
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The buttons are narrow: captions wrap onto two lines and shrink rather than clip.
        caption->setContentsMargins(2, 0, 2, 0);
        caption->setProperty(FitsLines, true);
        FitText::ShowLines(caption, QString::fromLatin1(t.caption).trimmed());
        Bind(Ctl::LblBtn, t.index, caption);
        // The tool bar's buttons go while the amplifier stands by.
        Bind(Ctl::FrameBtnIcon, 0, button, false);
        const int index = t.index;
        connect(button, &ClickLabel::clicked, this, [index] { ChannelToolbar::ImageBtnClick(index); });
    }
    // The output's channel preset name under the two preset buttons (ModPresetChannel).
    Bind(Ctl::LabelChPreset, 0,
         Label(toolbar_, QString(), PresetNameBox, 0x1CA0FA, 6.5, false, Qt::AlignLeft | Qt::AlignVCenter));
    auto* identify = new ClickLabel(toolbar_);
    identify->setGeometry(Twips::Rect(IdentifyBox.left, IdentifyBox.top, IdentifyBox.width, IdentifyBox.height));
    identify->setStyleSheet(QLatin1String(ToolButtonStyle));
    identify->setCursor(Qt::PointingHandCursor);
    ControlLook::SetPlainToolTip(identify, QStringLiteral("Device Identify"));
    QLabel* identifyCaption = Label(identify, QStringLiteral("Identify"), {0, 0, IdentifyBox.width, IdentifyBox.height});
    identifyCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    Bind(Ctl::LblButtonIdentify, 0, identifyCaption);
    connect(identify, &ClickLabel::pressed, this, [] { ChannelToolbar::IdentifyDown(); });
    connect(identify, &ClickLabel::released, this, [] { ChannelToolbar::IdentifyUp(); });

    pageButtons_ = new UCBtnPage(ChannelEditor::Selector(), toolbar_);
    pageButtons_->move(0, Twips::ToPixels(60));
    Bind(Ctl::UCBtnPage1, 0, pageButtons_);
    connect(pageButtons_, &UCBtnPage::PageClicked, this, [](int page) { ChannelEditor::PageButtonClicked(page); });

    auto* aeq = new UCButton(toolbar_);
    aeq->Initialize(QStringLiteral("AEQ"), 8, QStringLiteral("AUTO EQUALIZER"), 0, WindowBack, 0, true, AeqBox.height,
                    AeqBox.width);
    aeq->move(Twips::ToPixels(AeqBox.left), Twips::ToPixels(AeqBox.top));
    Bind(Ctl::UCBtnAEQ, 0, aeq);
    connect(aeq, &UCButton::Click, this, [] { ChannelToolbar::AeqClicked(); });
    // The amplifier's on-line state under the AEQ button (the main tick writes it).
    QLabel* status = Label(toolbar_, QString(), StatusBox, 0xE0E0E0, 7, true);
    Bind(Ctl::LabelStatusEdit, 0, status);
    // The standby switch, drawn as the device strips of the main window draw theirs.
    auto* standby = new ClickLabel(toolbar_);
    standby->setGeometry(Twips::Rect(StandbyBox.left, StandbyBox.top, StandbyBox.width, StandbyBox.height));
    standby->setCursor(Qt::PointingHandCursor);
    Bind(Ctl::ImageStandBy, 0, standby);
    ShowStandby(false);
    connect(standby, &ClickLabel::clicked, this, [] { RoutingEditors::StandbyClicked(); });
}

void FrmQTA8::BuildChannelPage()
{
    QWidget* page = pages_[0];
    const Box whole{0, 0, PageArea.width, PageArea.height};
    QWidget* in = Bind(Ctl::FrameIn0, 0, Frame(page, whole, 0x000000));
    QWidget* out = Bind(Ctl::FrameOut, 0, Frame(page, whole, 0x000000));
    for (const EditorFrame& f : InputFrames)
        new BlockFrame(in, QString::fromLatin1(f.caption), f.box);
    for (const EditorFrame& f : OutputFrames)
        new BlockFrame(out, QString::fromLatin1(f.caption), f.box);
    auto* hf = new UCHLimiter(out->findChild<QWidget*>(QStringLiteral("HF LIMITER")));
    hf->move(Twips::ToPixels(480), Twips::ToPixels(240));
    Bind(Ctl::UCHLim, 0, hf);
    connect(hf, &UCHLimiter::UpdateHardLimiter, this, [](int code) { BlockEditors::HfLimiterLevelChanged(code); });
    connect(hf, &UCHLimiter::UpdateHardLimiterRel, this, [](int code) { BlockEditors::HfLimiterReleaseChanged(code); });
    auto* dlf = new UCDLF(in->findChild<QWidget*>(QStringLiteral("LOUDNESS")));
    dlf->move(Twips::ToPixels(60), Twips::ToPixels(180));
    Bind(Ctl::UCInpDLF, 0, dlf);
    loudnessNote_ = Label(dlf->parentWidget(), QStringLiteral("Loudness filter on inputs A to D only"),
                          {120, 1800, 4320, 300}, Silver, 8);
    loudnessNote_->hide();
    connect(dlf, &UCDLF::UpdateDLF, this, [](int a, int b, int r, int t, int f, int g) {
        BlockEditors::LoudnessChanged(a, b, r, t, f, g);
    });

    QWidget* meterFrame = new BlockFrame(page, QStringLiteral("METER"), MeterChannelBox);
    auto* meter = new UCMeterChn(meterFrame);
    meter->move(Twips::ToPixels(45), Twips::ToPixels(360));
    Bind(Ctl::UCMeterChannel, 0, meter);
}

namespace {

// ---- Level page ---------------------------------------------------------------------------
// Columns: control, first index, count, box (twips), step to the next, caption, colour, points,
// bold, alignment. The layout places what stands at left 0.

// The meter groups' captions, centred on their places by the layout.
constexpr LabelRun MeterGroupCaptions[] = {
    {Ctl::Label10, 0, 2, {0, MeterGroupCaptionTop, 2400, 195}, {}, Text::Fixed, "", Silver, 8, false, Qt::AlignCenter},
};
// The outputs' panel: temperatures over the thermal lamps over the output numbers.
constexpr LabelRun ThermalCaptions[] = {
    {Ctl::LabelTemp, 0, 8, {0, TemperatureTop + 180, 330, 200}, {}, Text::Fixed, "--", Silver, 7, false, Qt::AlignCenter},
    {Ctl::Label8, 0, 8, {0, TemperatureTop + 630, 330, 200}, {}, Text::Number, "", Silver, 7, false, Qt::AlignCenter},
};
// The speaker-drive grid: a legend row per drive, each with a lamp per output, and the output
// numbers under the rows.
struct LegendRow {
    int frame, caption;   // FrameParam and Label8 indexes
    const char* text;
    Ctl lamps;
};
constexpr LegendRow SpeakerLegend[] = {
    {30, 26, "", Ctl::ShapeSpeakerDrive100},  {31, 27, "", Ctl::ShapeSpeakerDrive70},
    {32, 28, "", Ctl::ShapeSpeakerDrive8Ohm}, {35, 8, "", Ctl::ShapeSpeakerDrive4Ohm},
    {37, 18, "", Ctl::ShapeSpeakerDrive2Ohm}, {36, 9, "BRIDGE", Ctl::ShapeBridge},
};
constexpr LabelRun SpeakerGridNumbers[] = {
    {Ctl::Label8, 10, 8, {0, 1530, 255, 195}, {}, Text::Number, "", Silver, 7, false, Qt::AlignCenter},
};

} // namespace

void FrmQTA8::BuildLevelPage()
{
    QWidget* page = pages_[1];
    for (int ch = 0; ch < 16; ++ch) {
        const double left = ChannelLayout::GainColumnLeft(ch);
        Bind(Ctl::FrameGain, ch,
             new BlockFrame(page, ch < 8 ? QStringLiteral("IN ") + QChar('A' + ch) : QStringLiteral("OUT %1").arg(ch - 7),
                            {left, ChannelLayout::GainColumnTop, ChannelLayout::GainColumnWidth, LevelColumnHeight}));
        Bind(Ctl::Label15, ch,
             Label(page, ch < 8 ? QString(QChar('A' + ch)) : QString::number(ch - 7),
                   {left, ChannelCaptionTop, ChannelLayout::GainColumnWidth, 240}, OptionLists::ChannelColors[size_t(ch)],
                   8, true));
        auto* meter = new UCMeterLabel(page);
        meter->move(Twips::ToPixels(left), Twips::ToPixels(MeterArea.top));
        Bind(Ctl::UCMeterLevel, ch, meter);
    }
    for (int k = 0; k < 2; ++k)
        Bind(Ctl::FrameEmpty, k, Frame(page, {0, ChannelLayout::GainColumnTop, 100, LevelColumnHeight}, 0x0A0A0A));
    AddLabels(page, MeterGroupCaptions);
    QWidget* panel = Bind(Ctl::FrameGain, 16,
                          new BlockFrame(page, QStringLiteral("OUTPUTS"),
                                         {ChannelLayout::GainColumnLeft(16), 120, 3585, PageArea.height - 240}));
    Label(panel, QStringLiteral("TEMP"), {120, TemperatureTop + 180, 400, 200}, Silver, 7);
    AddLabels(panel, ThermalCaptions);
    for (int o = 0; o < 8; ++o)
        Bind(Ctl::ShapeLedTherm, o, new Shape(panel, {0, TemperatureTop + 420, 210, 165}, 0x404040, 0x404040));
    // The load check of outputs 1..4, on amplifiers that measure their load.
    auto* loadCheck = new UCButton(panel);
    loadCheck->Initialize(QStringLiteral("LOAD CHECK"), 8, QStringLiteral("Load impedance check"), 0, 0x1E1E1E, 0, true,
                          285, 1500);
    loadCheck->move(Twips::ToPixels(120), Twips::ToPixels(1200));
    connect(loadCheck, &UCButton::Click, this, [this] {
        FrmSysCheck window(ModDevice::EditorDevice, this);
        window.exec();
    });
    QWidget* grid = Frame(panel, SpeakerGrid, 0x1E1E1E);
    for (const LegendRow& r : SpeakerLegend) {
        // A legend row spans the grid; its lamps sit in it at their column lefts.
        QWidget* row = Bind(Ctl::FrameParam, r.frame, Frame(grid, {0, 0, SpeakerGrid.width, 195}, 0x1E1E1E));
        Bind(Ctl::Label8, r.caption,
             Label(row, QString::fromLatin1(r.text), {30, 0, 660, 195}, Silver, 7, false, Qt::AlignVCenter | Qt::AlignLeft));
        for (int o = 0; o < 8; ++o)
            Bind(r.lamps, o, new Shape(row, {0, 15, 255, 165}, 0x404040, 0x404040));
    }
    AddLabels(grid, SpeakerGridNumbers);
}

namespace {

// ---- Routing page -------------------------------------------------------------------------

// Beside the block scheme's strips: the inputs' letters and noise-generator marks on the left,
// the outputs' numbers on the right.
constexpr double StripPitch = 420;
constexpr LabelRun StripCaptions[] = {
    {Ctl::Label300, 0, 8, {ChannelCaptionLeft, 570, ChannelCaptionWidth, 315}, {0, StripPitch}, Text::Letter, "",
     InputColours, 8, true, Qt::AlignVCenter | Qt::AlignRight},
    {Ctl::LabelNGenFix, 0, 8, {120, 570, 1080, 315}, {0, StripPitch}, Text::Fixed, "", InputColours, 7, false,
     Qt::AlignCenter},
    {Ctl::Label300, 8, 8, {OutputCaptionLeft, 570, ChannelCaptionWidth, 315}, {0, StripPitch}, Text::Number, "",
     OutputColours, 8, true, Qt::AlignVCenter | Qt::AlignLeft},
};
// The routing matrix's heads: the corner, the outputs over the columns, the inputs beside the
// rows.
constexpr LabelRun MatrixHeads[] = {
    {Ctl::LabelRoutIn, 16, 1, {120, 240, 480, 210}, {}, Text::Fixed, "", Silver, 7, true, Qt::AlignCenter},
    {Ctl::LabelRoutIn, 8, 8, {MixCellFirst.left, MixCellFirst.top - 240, MixCellFirst.width, 210}, {MixCellPitchX, 0},
     Text::Number, "", OutputColours, 7, true, Qt::AlignCenter},
    {Ctl::LabelRoutIn, 0, 8, {240, MixCellFirst.top, 300, MixCellFirst.height}, {0, MixCellPitchY}, Text::Letter, "",
     InputColours, 7, true, Qt::AlignCenter},
};
// The source table: the inputs beside its rows, the auto switch's caption under it.
constexpr LabelRun SourceCaptions[] = {
    {Ctl::LabelInputSrc, 0, 8, {120, 480, 420, 375}, {0, MixCellPitchY}, Text::Letter, "", InputColours, 7, true,
     Qt::AlignCenter},
    {Ctl::Label7, 0, 1, {120, 3960, 1500, 255}, {}, Text::Fixed, "AUTO SWITCH", Silver, 7, true,
     Qt::AlignVCenter | Qt::AlignLeft},
};
// Columns: shape, caption, index, caption text, box (twips), points, click.
constexpr LampRow AutoSwitchLamps[] = {
    {Ctl::ShapeAutoSwitchEn, Ctl::LabelAutoSwitchEn, 0, "OFF", {1800, 3960, 780, 255}, 7.5,
     Ignoring<SourceEditors::AutoswitchEnableClicked>},
    {Ctl::ShapeAutoswitch, Ctl::LabelAutoswitch, 0, "EDIT", {2700, 3960, 780, 255}, 7.5,
     Ignoring<SourceEditors::AutoswitchEditClicked>},
};
// The latency frame: each side's latency over the side's selector.
constexpr LabelRun LatencyCaptions[] = {
    {Ctl::LabelOutLatency, 0, 2, {120, 300, 900, 210}, {0, 240}, Text::Fixed, "", Silver, 7, true, Qt::AlignCenter},
};
constexpr LampRow LatencyLamps[] = {
    {Ctl::ShapeLatencySel, Ctl::LabelLatencySel, 0, "", {1050, 330, 510, 255}, 7, RoutingEditors::LatencySideClicked},
    {Ctl::ShapeLatencySel, Ctl::LabelLatencySel, 1, "", {1050, 690, 510, 255}, 7, RoutingEditors::LatencySideClicked},
};
// The noise generator's switch and its type (the type captions are fixed: only the lamps change).
constexpr LampRow NoiseLamps[] = {
    {Ctl::ShapeNoiseGenEnable, Ctl::LabelNoiseGenEnable, 0, "OFF", {180, 360, 780, 255}, 7.5,
     Ignoring<RoutingEditors::NoiseEnableClicked>},
    {Ctl::ShapeOptionNoiseGenType, Ctl::ShapeOptionNoiseGenType, 0, "WHITE", {180, 840, 780, 255}, 7.5,
     RoutingEditors::NoiseTypeClicked},
    {Ctl::ShapeOptionNoiseGenType, Ctl::ShapeOptionNoiseGenType, 1, "PINK", {180, 1200, 780, 255}, 7.5,
     RoutingEditors::NoiseTypeClicked},
};

} // namespace

void FrmQTA8::BuildRoutingPage()
{
    QWidget* page = pages_[2];
    for (int i = 0; i < 8; ++i) {
        auto* in = new UCBlockInput(page);
        in->Initialize(OptionLists::ChannelColors[size_t(i)]);
        Bind(Ctl::UCBlockInp, i, in);
        connect(in, &UCBlockStrip::MuteClick, this, [i] { BlockEditors::ToggleChannelMute(i); });
        connect(in, &UCBlockStrip::LabelClick, this, [i] { ChannelEditor::BlockLabelClicked(0, int16_t(i)); });
        auto* out = new UCBlockOutput(page);
        out->Initialize(OptionLists::ChannelColors[size_t(8 + i)], i);
        Bind(Ctl::UCBlockOut, i, out);
        connect(out, &UCBlockStrip::MuteClick, this, [i] { BlockEditors::ToggleChannelMute(8 + i); });
        connect(out, &UCBlockStrip::LabelClick, this, [i] { ChannelEditor::BlockLabelClicked(1, int16_t(i)); });
        connect(out, &UCBlockOutput::SpeakerClick, this, [i] { ChannelEditor::SpeakerClicked(int16_t(i)); });
        connect(out, &UCBlockOutput::SpeakerDriveClick, this, [this, out, i](double left, double top, double height) {
            // Under the box's lower left corner.
            const QPoint at = out->mapToGlobal(QPoint(Twips::ToPixels(left), Twips::ToPixels(top + height)));
            const int chosen = PopupMenuBuilder::Exec(SpeakerDriveMenu::Open(ModDevice::EditorDevice, i), at, this);
            if (chosen >= 0)
                SpeakerDriveMenu::SpeakerDriveItemSelected(chosen);
        });
    }
    AddLabels(page, StripCaptions);
    auto* lines = new RoutingLines(page);
    lines->setGeometry(Twips::Rect(6675, 0, 1185, 4200));
    Bind(Ctl::PicRout, 0, lines);

    QWidget* matrix = Bind(Ctl::FrameParam, 15, new BlockFrame(page, QStringLiteral("ROUTING"), MatrixFrame));
    AddLabels(matrix, MatrixHeads);
    for (int o = 0; o < 8; ++o) {
        for (int i = 0; i < 8; ++i) {
            const int k = 8 * o + i;
            auto* cell = new Shape(matrix,
                                   {MixCellFirst.left + MixCellPitchX * o, MixCellFirst.top + MixCellPitchY * i,
                                    MixCellFirst.width, MixCellFirst.height},
                                   0x000000, 0x404040);
            Bind(Ctl::FrameMix, k, cell);
            auto* check = new RoutingCheck(cell, k);
            check->setGeometry(2, 2, cell->height() - 4, cell->height() - 4);
            Bind(Ctl::ImgCheckRouting, k, check);
            auto* level = new MixText(cell, k);
            level->setGeometry(cell->height(), 2, cell->width() - cell->height() - 2, cell->height() - 4);
            level->setText(QStringLiteral("0"));
            Bind(Ctl::TextMix, k, level);
        }
    }

    QWidget* sources = new BlockFrame(page, QStringLiteral("SOURCE"), SourceFrame);
    static const char* Columns[] = {"FIRST", "SECOND", "THIRD"};
    // The priority heads are Label7(1), (2); Label7(0) is the auto-switch caption.
    for (int k = 0; k < 3; ++k) {
        QLabel* head = Label(sources, QString::fromLatin1(Columns[k]), {600 + 1200.0 * k, 240, 1140, 210}, Silver, 7, true);
        if (k > 0)
            Bind(Ctl::Label7, k, head);
    }
    AddLabels(sources, SourceCaptions);
    for (int i = 0; i < 8; ++i) {
        static constexpr Ctl Captions[3] = {Ctl::LabelInSource, Ctl::Label1Priority2, Ctl::Label1Priority3};
        for (int k = 0; k < 3; ++k) {
            auto* button = new Shape(sources, {600 + 1200.0 * k, 480 + MixCellPitchY * i, 1140, 375}, 0x000000, 0x404040);
            Bind(Ctl::Frame5, 3 * i + k, button);
            auto* caption = new ClickLabel(button);
            caption->setGeometry(button->rect());
            caption->setAlignment(Qt::AlignCenter);
            caption->setTextFormat(Qt::PlainText);
            caption->setFont(ControlLook::SansFont(7.5));
            caption->setCursor(Qt::PointingHandCursor);
            QPalette pal = caption->palette();
            pal.setColor(QPalette::WindowText, Twips::Bgr(Silver));
            caption->setPalette(pal);
            Bind(Captions[k], i, caption);
            connect(caption, &ClickLabel::clicked, this, [this, button, i, k] {
                const PopupMenuItems menu =
                    SourceEditors::OpenSourceMenu(ModDevice::EditorDevice, i, SourceEditors::Mode(k));
                const int chosen = PopupMenuBuilder::Exec(menu, button->mapToGlobal(QPoint(0, button->height())), this);
                if (chosen >= 0)
                    SourceEditors::SourceItemSelected(chosen);
            });
        }
    }
    // Auto-switch: the enable and the editor's button under the table.
    AddLamps(sources, AutoSwitchLamps);
    // The link strips, each in its frame under the latency frame; PlaceLinkFrames sizes them by
    // the channel counts.
    for (int side = 0; side < 2; ++side) {
        linkFrames_[side] = new BlockFrame(page, side == 0 ? QStringLiteral("INP LINK") : QStringLiteral("OUT LINK"),
                                           {LinkFrameLeft, LinkFrameTop, 3000, LinkFrameHeight});
        auto* link = new UCLink(side, linkFrames_[side]);
        link->move(Twips::ToPixels(LinkStripInset), Twips::ToPixels(LinkStripTop));
        // Buttons are keyed by channel (mono) and by pair (stereo): every index shows here.
        for (int k = 0; k < 8; ++k)
            Bind(side == 0 ? Ctl::UCLinkInp : Ctl::UCLinkOut, k, link);
        connect(link, &UCLink::ClickMn, this, [side](int k) { BlockEditors::LinkMonoClicked(side, k); });
        connect(link, &UCLink::ClickSt, this, [side](int p) { BlockEditors::LinkStereoClicked(side, p); });
    }
    PlaceLinkFrames();
    QWidget* latency = Bind(Ctl::FrameParam, 28, new BlockFrame(page, QStringLiteral("LATENCY"), LatencyFrame));
    AddLabels(latency, LatencyCaptions);
    AddLamps(latency, LatencyLamps);
    auto* cells = new UCLatencyShow(latency);
    cells->move(Twips::ToPixels(1800), Twips::ToPixels(360));
    Bind(Ctl::UCLatShow, 0, cells);
    connect(cells, &UCLatencyShow::LatencyClick, this, [](int k) { RoutingEditors::LatencyCellClicked(k); });
    Bind(Ctl::FrameParam, 11, Label(page, QStringLiteral("QTAZuvada"), {15600, 7200, 2640, 600}, 0x526383, 14, true));
    BuildNoiseGenerator(page);
}

// The amplifier's noise generator: switch, white or pink, and the level fader with its field.
void FrmQTA8::BuildNoiseGenerator(QWidget* page)
{
    // The panel (the layout sets its width); its controls stand in it as designed here.
    QWidget* frame = Bind(Ctl::FrameParam, 14, new BlockFrame(page, QStringLiteral("NOISE GENERATOR"), NoiseFrame));
    AddLamps(frame, NoiseLamps);
    Label(frame, QStringLiteral("Level [dBu]"), {1260, 300, 1200, 210}, Silver, 7);
    auto* level = new UCValueField(frame, [](const QString& t) { RoutingEditors::NoiseTextEntered(t); },
                                   RoutingEditors::FilterNoiseKey);
    level->setGeometry(Twips::Rect(1500, 540, 720, 285));
    Bind(Ctl::TextNoiseLev, 0, level);
    auto* slider = new QSlider(Qt::Vertical, frame);
    slider->setGeometry(Twips::Rect(2400, 300, 360, 1650));
    slider->setInvertedAppearance(true);
    slider->setInvertedControls(true);
    slider->setRange(1, 41);
    slider->setPageStep(5);
    Bind(Ctl::SliderNoiseLev, 0, slider);
    connect(slider, &QSlider::valueChanged, this, [](int v) {
        CW::SetValue(Ctl::SliderNoiseLev, 0, v);
        RoutingEditors::NoiseSliderChanged();
    });
}

void FrmQTA8::AddLabels(QWidget* parent, std::span<const LabelRun> runs)
{
    for (const LabelRun& r : runs)
        for (int k = 0; k < r.count; ++k) {
            const uint32_t colour =
                r.colour >= ChannelColours ? uint32_t(OptionLists::ChannelColors[size_t(r.colour - ChannelColours) + size_t(k)])
                                           : r.colour;
            const Box box{r.box.left + r.step.x * k, r.box.top + r.step.y * k, r.box.width, r.box.height};
            Bind(r.ctl, r.first + k, Label(parent, CaptionOf(r.text, r.caption, k), box, colour, r.points, r.bold, r.align));
        }
}

void FrmQTA8::AddLamps(QWidget* parent, std::span<const LampRow> rows)
{
    for (const LampRow& r : rows)
        LampButton(parent, r.shape, r.label, r.index, QString::fromLatin1(r.caption),
                   Twips::Rect(r.box.left, r.box.top, r.box.width, r.box.height), [click = r.click, i = r.index] { click(i); },
                   r.points);
}

QWidget* FrmQTA8::LampButton(QWidget* parent, Ctl shape, Ctl label, int index, const QString& caption, QRect rect,
                             std::function<void()> click, double points)
{
    auto* body = new Shape(parent, {0, 0, 0, 0}, 0x646464, 0x836352);
    body->setGeometry(rect);
    Bind(shape, index, body);
    auto* text = new ClickLabel(caption, body);
    text->setGeometry(body->rect());
    text->setAlignment(Qt::AlignCenter);
    text->setFont(ControlLook::SansFont(points, true));
    text->setCursor(Qt::PointingHandCursor);
    if (label != shape)
        Bind(label, index, text);
    connect(text, &ClickLabel::clicked, this, std::move(click));
    return body;
}

void FrmQTA8::PlaceLinkFrames()
{
    double left = LinkFrameLeft;
    for (QWidget* frame : linkFrames_) {
        const auto* link = frame->findChild<UCLink*>();
        const double width = Twips::FromPixels(link->width()) + 2 * LinkStripInset;
        frame->setGeometry(Twips::Rect(left, LinkFrameTop, width, LinkFrameHeight));
        left += width + LinkFrameGap;
    }
}

void FrmQTA8::ShowFrame(int frame)
{
    for (int k = 0; k < 3; ++k)
        pages_[k]->setVisible(k == frame);
}

void FrmQTA8::ApplyStore()
{
    static constexpr Prop Props[] = {Prop::Left,      Prop::Top,         Prop::Width,   Prop::Height,  Prop::Min,
                                     Prop::Max,       Prop::Value,       Prop::Caption, Prop::Text,    Prop::Status,
                                     Prop::Picture,   Prop::ForeColor,   Prop::FillColor, Prop::BorderColor,
                                     Prop::ToolTip,   Prop::Visible,     Prop::Enabled,   Prop::Count,
                                     Prop::Mono,      Prop::Stereo,      Prop::LabelScale, Prop::Mute,
                                     Prop::BlockCaption1, Prop::SpeakerDrive, Prop::SpeakerCaption, Prop::Upload,
                                     Prop::Bridge,    Prop::ShowLock,    Prop::Locked,  Prop::LabelCursor};
    for (const auto& [key, bound] : bound_)
        for (Prop p : Props)
            if (CW::Has(key.first, key.second, p))
                Apply(key, p, CW::Get(key.first, key.second, p));
    if (CW::Has(Ctl::FrameCmpPar, 16, Prop::Visible))
        Changed({Ctl::FrameCmpPar, 16, Prop::Visible, CW::Get(Ctl::FrameCmpPar, 16, Prop::Visible)});
    if (CW::Has(Ctl::FramePage, 0, Prop::Value))
        ShowFrame(CW::Get(Ctl::FramePage, 0, Prop::Value).toInt());
    if (CW::Has(Ctl::PicRout, 0, Prop::Lines))
        Apply({Ctl::PicRout, 0}, Prop::Lines, CW::Get(Ctl::PicRout, 0, Prop::Lines));
    pageButtons_->Refresh();
}

void FrmQTA8::Changed(const CW::Change& change)
{
    if (change.control == Ctl::FramePage && change.property == Prop::Value) {
        ShowFrame(change.value.toInt());
        return;
    }
    Apply({change.control, change.index}, change.property, change.value);
    // The other band's caption and unit stand under its column and come and go with it.
    if (change.control == Ctl::FrameCmpPar && change.index == 16 && change.property == Prop::Visible)
        for (int label : {18, 19})
            Apply({Ctl::LabelCmpPar, label}, Prop::Visible, change.value);
}

void FrmQTA8::Invoked(const CW::Call& call)
{
    if (call.control == Ctl::UCPlot1) {
        InvokePlot(call);
        return;
    }
    const QVariantList& a = call.args;
    auto arg = [&](int k) { return k < a.size() ? a[k].toInt() : 0; };
    for (auto [it, last] = bound_.equal_range({call.control, call.index}); it != last; ++it) {
        if (auto* level = dynamic_cast<UCMeterLabel*>(it->second.widget)) {
            if (call.method == CW::Method::GestVuMeterLev)
                level->GestVuMeterLev(int16_t(arg(0)), arg(1), arg(2), arg(3), arg(4));
            else if (call.method == CW::Method::SetLabelScale)
                level->SetLabelScale(arg(0), int16_t(arg(1)), arg(2));
            else if (call.method == CW::Method::NoLoadInfoMeter)
                level->NoLoadInfoMeter(arg(0) != 0);
        } else if (auto* latency = dynamic_cast<UCLatencyShow*>(it->second.widget)) {
            if (call.method == CW::Method::SetLatency && a.size() >= 3)
                latency->SetLatency(arg(0), a[1].toString(), arg(2));
            else if (call.method == CW::Method::showSingleLatency)
                latency->showSingleLatency(arg(0), a.value(1).toBool());
        } else if (auto* hf = dynamic_cast<UCHLimiter*>(it->second.widget)) {
            if (call.method == CW::Method::VuMeter)
                hf->VuMeter(arg(0));
        } else if (auto* dlf = dynamic_cast<UCDLF*>(it->second.widget)) {
            if (call.method == CW::Method::printMeter)
                dlf->printMeter(arg(0), arg(1));
            else if (call.method == CW::Method::printShow)
                dlf->printShow();
        } else if (auto* channel = dynamic_cast<UCMeterChn*>(it->second.widget)) {
            if (call.method == CW::Method::GestVuMeterLev)
                channel->GestVuMeterLev(int16_t(arg(0)), arg(1), arg(2), arg(3), arg(4), arg(5));
            else if (call.method == CW::Method::SetLabelScale)
                channel->SetLabelScale(arg(0), int16_t(arg(1)), arg(2));
            else if (call.method == CW::Method::ChangeLabelMeterType)
                channel->ChangeLabelMeterType(arg(0));
            else if (call.method == CW::Method::NoLoadInfoMeter)
                channel->NoLoadInfoMeter(arg(0) != 0);
        }
    }
}

void FrmQTA8::Apply(const Key& key, Prop property, const QVariant& value)
{
    const auto [first, last] = bound_.equal_range(key);
    for (auto it = first; it != last; ++it)
        (this->*it->second.apply)(it->second.widget, key, property, value);
}

FrmQTA8::Applier FrmQTA8::ApplierFor(const Key& key, QWidget* w) const
{
    // In the order a widget could match two: PEQ pieces first, controls known by their name
    // before the strips known by their type.
    if (const Applier peq = PeqApplierFor(w))
        return peq;
    if (key.first == Ctl::UCBtnPage1)
        return &FrmQTA8::ApplyPageSelector;
    if (dynamic_cast<UCMeterLabel*>(w))
        return &FrmQTA8::ApplyInputMeter;
    if (dynamic_cast<UCBlockStrip*>(w))
        return &FrmQTA8::ApplyBlockStrip;
    if (dynamic_cast<UCLatencyShow*>(w))
        return &FrmQTA8::ApplyLatency;
    if (dynamic_cast<UCHLimiter*>(w))
        return &FrmQTA8::ApplyHfLimiter;
    if (dynamic_cast<UCDLF*>(w))
        return &FrmQTA8::ApplyLoudness;
    if (dynamic_cast<UCLink*>(w))
        return &FrmQTA8::ApplyLink;
    if (key.first == Ctl::ImageLedLim)
        return &FrmQTA8::ApplyReductionLamp;
    if (key.first == Ctl::ImageStandBy)
        return &FrmQTA8::ApplyStandbyPicture;
    if (dynamic_cast<RoutingCheck*>(w))
        return &FrmQTA8::ApplyRoutingCheck;
    return &FrmQTA8::ApplyPlain;
}

void FrmQTA8::ApplyPageSelector(QWidget* w, const Key&, Prop property, const QVariant& value)
{
    // The selector paints its own state; only its place comes from the store.
    if (property == Prop::Left)
        w->move(Twips::ToPixels(value.toDouble()), w->y());
    else if (property == Prop::Visible)
        w->setVisible(value.toBool());
    pageButtons_->Refresh();
}

void FrmQTA8::ApplyInputMeter(QWidget* w, const Key& key, Prop property, const QVariant& value)
{
    auto* meter = static_cast<UCMeterLabel*>(w);
    // The input meters' scale comes as a property: 1 for the raised input scale.
    if (property == Prop::LabelScale)
        meter->SetLabelScale(value.toInt(), ModDevice::EditorDevice, key.second);
    else if (property == Prop::Visible)
        meter->setVisible(value.toBool());
    else if (property == Prop::Left)
        meter->move(Twips::ToPixels(value.toDouble()), meter->y());
}

void FrmQTA8::ApplyBlockStrip(QWidget* w, const Key& key, Prop property, const QVariant& value)
{
    auto* strip = static_cast<UCBlockStrip*>(w);
    auto* out = dynamic_cast<UCBlockOutput*>(w);
    const QVariantList v = value.toList();
    switch (property) {
    case Prop::Mute:
        strip->UploadMute(value.toInt());
        return;
    case Prop::BlockCaption1:
        if (out)
            out->UploadBlockCaption(1, value.toString());
        return;
    case Prop::SpeakerDrive:
        if (out)
            out->UploadSpeakerDrive(value.toString());
        return;
    case Prop::SpeakerCaption:
        if (out && v.size() >= 2)
            out->UploadSpeakerCaption(v[0].toString(), v[1].toString());
        return;
    case Prop::Upload:
        if (out && v.size() >= 4)
            out->BlockUpload(v[0].toInt(), v[1].toInt(), v[2].toBool(), v[3].toBool());
        return;
    case Prop::Bridge:
        if (out)
            out->RefreshBridge(value.toInt());
        return;
    case Prop::ShowLock:
        if (out && v.size() >= 2)
            out->ShowLock(v[0].toBool(), v[1].toBool());
        return;
    default:
        ApplyPlain(w, key, property, value);   // placement
    }
}

void FrmQTA8::ApplyLatency(QWidget* w, const Key&, Prop property, const QVariant& value)
{
    auto* latency = static_cast<UCLatencyShow*>(w);
    const QVariantList v = value.toList();
    if (property == Prop::Count && v.size() >= 2)
        latency->Inizialize(v[0].toInt(), v[1].toInt());
    else if (property == Prop::Left)
        latency->move(Twips::ToPixels(value.toDouble()), latency->y());
    else if (property == Prop::Visible)
        latency->setVisible(value.toBool());
}

void FrmQTA8::ApplyHfLimiter(QWidget* w, const Key&, Prop property, const QVariant& value)
{
    auto* hf = static_cast<UCHLimiter*>(w);
    const QVariantList v = value.toList();
    if (property == Prop::Upload && v.size() >= 3)
        hf->Upload(v[0].toInt(), v[1].toInt(), int16_t(v[2].toInt()));
    else if (property == Prop::Locked && v.size() >= 2)
        hf->Locked(v[0].toBool(), v[1].toBool());
}

void FrmQTA8::ApplyLoudness(QWidget* w, const Key&, Prop property, const QVariant& value)
{
    auto* dlf = static_cast<UCDLF*>(w);
    const QVariantList v = value.toList();
    if (property == Prop::Upload && v.size() >= 6)
        dlf->Upload(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt(), v[4].toInt(), v[5].toInt());
    else if (property == Prop::Enabled) {
        // The amplifier keeps loudness settings for the first inputs only: on the others
        // the strip gives way to a note rather than taking clicks that change nothing.
        dlf->setEnabled(value.toBool());
        dlf->setVisible(value.toBool());
        if (loudnessNote_)
            loudnessNote_->setVisible(!value.toBool());
    }
}

void FrmQTA8::ApplyLink(QWidget* w, const Key& key, Prop property, const QVariant& value)
{
    auto* link = static_cast<UCLink*>(w);
    const QVariantList v = value.toList();
    if (property == Prop::Count) {
        link->Initialize(value.toInt());
        PlaceLinkFrames();
    }
    else if (property == Prop::Mono && v.size() >= 2)
        link->SetMono(key.second, v[0].toInt() != 0, v[1].toBool());
    else if (property == Prop::Stereo && v.size() >= 2)
        link->SetStereo(key.second, v[0].toInt() != 0, v[1].toBool());
    else if (property == Prop::Visible && key.second == 0)
        link->parentWidget()->setVisible(value.toBool());
}

void FrmQTA8::ApplyReductionLamp(QWidget* w, const Key& key, Prop property, const QVariant& value)
{
    if (property != Prop::Picture) {
        ApplyPlain(w, key, property, value);
        return;
    }
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Twips::Bgr(value.toInt() == 0 ? ReductionIdle : ReductionActive));
    w->setPalette(pal);
}

void FrmQTA8::ApplyStandbyPicture(QWidget* w, const Key& key, Prop property, const QVariant& value)
{
    if (property == Prop::Picture)
        ShowStandby(value.toString() == QLatin1String("ImgStandbyOn"));
    else
        ApplyPlain(w, key, property, value);
}

void FrmQTA8::ApplyRoutingCheck(QWidget* w, const Key&, Prop property, const QVariant& value)
{
    if (property == Prop::Picture)
        static_cast<RoutingCheck*>(w)->SetOn(value.toString() == QLatin1String("ImgRoutOn"));
}

void FrmQTA8::ApplyPlain(QWidget* w, const Key& key, Prop property, const QVariant& value)
{
    switch (property) {
    case Prop::Min:
    case Prop::Max:
    case Prop::Value:
    case Prop::Status:
    case Prop::Picture:
        ApplyValue(w, property, value);
        return;
    case Prop::Caption:
    case Prop::Text:
    case Prop::FillColor:
        ApplyValue(w, property, value);
        break;
    default:
        break;
    }
    const QRect g = w->geometry();
    if (key.first == Ctl::Label10 && property == Prop::Left) {
        // A meter-group caption is centred on the place the layout gives.
        w->move(Twips::ToPixels(value.toDouble()) - g.width() / 2, g.y());
        return;
    }
    switch (property) {
    case Prop::Left: {
        const double left = value.toDouble() + w->property(ShiftX).toDouble();
        const QVariant centred = w->property(CentredOn);
        w->move(centred.isValid() ? Twips::ToPixels(left + centred.toDouble() / 2) - g.width() / 2 : Twips::ToPixels(left),
                g.y());
        break;
    }
    case Prop::Top:
        w->move(g.x(), Twips::ToPixels(value.toDouble() + w->property(ShiftY).toDouble()));
        break;
    case Prop::Front:
        w->raise();
        break;
    case Prop::Width:
        w->resize(std::max(1, Twips::ToPixels(value.toDouble())), g.height());
        break;
    case Prop::Height:
        w->resize(g.width(), std::max(1, Twips::ToPixels(value.toDouble())));
        break;
    case Prop::Visible:
        w->setVisible(value.toBool());
        break;
    case Prop::Enabled:
        w->setEnabled(value.toBool());
        break;
    case Prop::Caption:
    case Prop::Text:
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->property(FitsLines).toBool())
                FitText::ShowLines(label, value.toString());
            else
                label->setText(value.toString());
        }
        break;
    case Prop::ForeColor:
        if (auto* label = qobject_cast<QLabel*>(w)) {
            QPalette pal = label->palette();
            pal.setColor(QPalette::WindowText, OnBlack(ToBgr(value)));
            label->setPalette(pal);
        }
        break;
    case Prop::FillColor:
        if (auto* shape = dynamic_cast<Shape*>(w))
            shape->SetFill(ToBgr(value));
        break;
    case Prop::BorderColor:
        if (auto* shape = dynamic_cast<Shape*>(w))
            shape->SetBorder(ToBgr(value));
        break;
    case Prop::ToolTip:
        ControlLook::SetPlainToolTip(w, value.toString());
        break;
    case Prop::Lines:
        if (auto* lines = dynamic_cast<RoutingLines*>(w))
            lines->SetLines(value.toList());
        break;
    default:
        break;
    }
}

void FrmQTA8::SetCaption(const QString& caption) { setWindowTitle(caption); }

void FrmQTA8::Raise()
{
    // In the main window it is the sub-window that comes in front of the device and group
    // windows and takes the focus, so a click that opened it leaves it on top.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && Area()) {
        sub->show();
        Area()->setActiveSubWindow(sub);
        sub->raise();
        return;
    }
    show();
    raise();
    activateWindow();
}

void FrmQTA8::SetEnabled(bool enabled) { setEnabled(enabled); }

void FrmQTA8::Close() { close(); }

void FrmQTA8::ShowStandby(bool standbyOn)
{
    if (auto* s = qobject_cast<QLabel*>(Control(Ctl::ImageStandBy))) {
        s->setPixmap(Pictures::StandbyButton(standbyOn, s->size()));
        ControlLook::SetPlainToolTip(s, standbyOn ? QStringLiteral("Standby=ON") : QStringLiteral("Standby=OFF"));
    }
}

void FrmQTA8::ShowEqualizerConnected(bool connected)
{
    // Pressed while the equalizer works on the device; released when it goes.
    if (auto* aeq = qobject_cast<UCButton*>(Control(Ctl::UCBtnAEQ))) {
        aeq->eStatus(connected ? 1 : 0, QStringLiteral("AEQ"));
        aeq->MousePointer(connected ? 11 : 99);
    }
}

void FrmQTA8::ShowVersion()
{
    FrmVersion window(this);
    window.exec();
}

void FrmQTA8::ShowProgramsWindow(int16_t device, int button) { FrmProgramsToolbar::Press(device, button, this); }

void FrmQTA8::ShowFirWindow(int16_t device, int16_t channel) { FrmFir::ShowModal(device, channel, this); }

QPoint FrmQTA8::PromptPosition(int button)
{
    // Under the button's left edge, at the tool bar's bottom.
    QWidget* b = Control(Ctl::ImageBtn, button);
    const int left = b ? b->mapToGlobal(QPoint(0, 0)).x() : mapToGlobal(QPoint(0, 0)).x();
    const int top = toolbar_->mapToGlobal(QPoint(0, toolbar_->height())).y();
    return {int(Twips::FromPixels(left)), int(Twips::FromPixels(top))};
}

QMdiArea* FrmQTA8::Area() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QMdiArea*>(w))
            return area;
    return nullptr;
}

void FrmQTA8::KeepReachable()
{
    // On a screen narrower than the window, its left side (the tool bar's first buttons, the
    // first channels) stays in view; the rest is reached with the area's scroll bars. A window
    // the user has scrolled is left where the scrolling put it.
    QMdiArea* area = Area();
    QWidget* sub = parentWidget();
    if (!area || !sub || area->horizontalScrollBar()->value() != 0 || area->verticalScrollBar()->value() != 0)
        return;
    const QPoint at(std::max(0, sub->x()), std::max(0, sub->y()));
    if (at != sub->pos())
        sub->move(at);
}

bool FrmQTA8::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && Area() && watched == Area()->viewport())
        QTimer::singleShot(0, this, [this] { KeepReachable(); });
    return QWidget::eventFilter(watched, event);
}

void FrmQTA8::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (QMdiArea* area = Area()) {
        area->viewport()->removeEventFilter(this);
        area->viewport()->installEventFilter(this);
        QTimer::singleShot(0, this, [this] { KeepReachable(); });
    }
}

void FrmQTA8::closeEvent(QCloseEvent* event)
{
    ChannelEditor::FormQueryUnload();
    event->accept();
}
