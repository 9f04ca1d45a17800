// The routing page: the block scheme (the inputs' and outputs' strips with the routing lines
// between them), the routing matrix, the source table with the auto switch, the link strips,
// the latency display and the noise generator. Their events go to RoutingEditors,
// SourceEditors, SpeakerDriveMenu, BlockEditors and ChannelEditor.
#include "control/channel_window/FrmQTA8Parts.h"

#include "control/app/OptionLists.h"
#include "control/channel_window/BlockEditors.h"
#include "control/channel_window/ChannelLayout.h"
#include "control/channel_window/RoutingEditors.h"
#include "control/channel_window/SourceEditors.h"
#include "control/channel_window/SpeakerDriveMenu.h"
#include "control/device/ModDevice.h"
#include "control/strip/UCBlockInput.h"
#include "control/strip/UCBlockOutput.h"
#include "control/strip/UCLatencyShow.h"
#include "control/strip/UCLink.h"
#include "control/strip/UCValueField.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/PopupMenuBuilder.h"
#include "platform/widgets/Twips.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>

namespace ChannelPages {

namespace CW = ChannelWindow;
using namespace PageTables;

namespace {

// ---- Geometry, twips -----------------------------------------------------------------------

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
// The link strips' frames, found by their captions.
constexpr const char* LinkFrames[2] = {"INP LINK", "OUT LINK"};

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
            p.setPen(QPen(Twips::Bgr(line[2].toUInt()), 1.5));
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

// The link strips' frames side by side, each as wide as its strip's channels need.
void PlaceLinkFrames(QWidget* page)
{
    double left = LinkFrameLeft;
    for (const char* caption : LinkFrames) {
        QWidget* frame = page->findChild<QWidget*>(QLatin1String(caption), Qt::FindDirectChildrenOnly);
        const auto* link = frame->findChild<UCLink*>();
        const double width = Twips::FromPixels(link->width()) + 2 * LinkStripInset;
        frame->setGeometry(Twips::Rect(left, LinkFrameTop, width, LinkFrameHeight));
        left += width + LinkFrameGap;
    }
}

void ApplyBlockStrip(QWidget* w, const Key& key, Prop property, const QVariant& value)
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

void ApplyLatency(QWidget* w, const Key&, Prop property, const QVariant& value)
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

void InvokeLatency(QWidget* w, const CW::Call& call)
{
    auto* latency = static_cast<UCLatencyShow*>(w);
    if (call.method == CW::Method::SetLatency && call.args.size() >= 3)
        latency->SetLatency(Arg(call, 0), call.args[1].toString(), Arg(call, 2));
    else if (call.method == CW::Method::showSingleLatency)
        latency->showSingleLatency(Arg(call, 0), call.args.value(1).toBool());
}

void ApplyLink(QWidget* w, const Key& key, Prop property, const QVariant& value)
{
    auto* link = static_cast<UCLink*>(w);
    const QVariantList v = value.toList();
    if (property == Prop::Count) {
        link->Initialize(value.toInt());
        PlaceLinkFrames(link->parentWidget()->parentWidget());
    }
    else if (property == Prop::Mono && v.size() >= 2)
        link->SetMono(key.second, v[0].toInt() != 0, v[1].toBool());
    else if (property == Prop::Stereo && v.size() >= 2)
        link->SetStereo(key.second, v[0].toInt() != 0, v[1].toBool());
    else if (property == Prop::Visible && key.second == 0)
        link->parentWidget()->setVisible(value.toBool());
}

void ApplyRoutingCheck(QWidget* w, const Key&, Prop property, const QVariant& value)
{
    if (property == Prop::Picture)
        static_cast<RoutingCheck*>(w)->SetOn(value.toString() == QLatin1String("ImgRoutOn"));
}

void ApplyRoutingLines(QWidget* w, const Key& key, Prop property, const QVariant& value)
{
    if (property == Prop::Lines)
        static_cast<RoutingLines*>(w)->SetLines(value.toList());
    else
        ApplyPlain(w, key, property, value);
}

// The source panel's title: dimmed with the panel while the noise generator drives the inputs.
void ApplySourceTitle(QWidget* w, const Key&, Prop property, const QVariant& value)
{
    if (property == Prop::ForeColor)
        static_cast<BlockFrame*>(w)->SetCaptionColour(uint32_t(value.toInt()));
}

constexpr Kind BlockStripKind{ApplyBlockStrip};
constexpr Kind SourceTitleKind{ApplySourceTitle};
constexpr Kind LatencyKind{ApplyLatency, InvokeLatency};
constexpr Kind LinkKind{ApplyLink};
constexpr Kind RoutingCheckKind{ApplyRoutingCheck};
constexpr Kind RoutingLinesKind{ApplyRoutingLines};

// ---- Rows ---------------------------------------------------------------------------------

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

// The amplifier's noise generator: switch, white or pink, and the level fader with its field.
void BuildNoiseGenerator(Parts& parts, QWidget* page)
{
    QWidget* window = parts.Window();
    // The panel (the layout sets its width); its controls stand in it as designed here.
    QWidget* frame = parts.Bind(Ctl::FrameParam, 14, new BlockFrame(page, QStringLiteral("Noise Generator"), NoiseFrame));
    parts.AddLamps(frame, NoiseLamps);
    Label(frame, QStringLiteral("Level [dBu]"), {1260, 300, 1200, 210}, Silver, 7);
    auto* level = new UCValueField(frame, [](const QString& t) { RoutingEditors::NoiseTextEntered(t); },
                                   RoutingEditors::FilterNoiseKey);
    level->setGeometry(Twips::Rect(1500, 540, 720, 285));
    parts.Bind(Ctl::TextNoiseLev, 0, level);
    auto* slider = new QSlider(Qt::Vertical, frame);
    slider->setGeometry(Twips::Rect(2400, 300, 360, 1650));
    slider->setInvertedAppearance(true);
    slider->setInvertedControls(true);
    slider->setRange(1, 41);
    slider->setPageStep(5);
    parts.Bind(Ctl::SliderNoiseLev, 0, slider);
    QObject::connect(slider, &QSlider::valueChanged, window, [](int v) {
        CW::SetValue(Ctl::SliderNoiseLev, 0, v);
        RoutingEditors::NoiseSliderChanged();
    });
}

} // namespace

void BuildRoutingPage(Parts& parts, QWidget* page)
{
    QWidget* window = parts.Window();
    for (int i = 0; i < 8; ++i) {
        auto* in = new UCBlockInput(page);
        in->Initialize(OptionLists::ChannelColors[size_t(i)]);
        parts.Bind(Ctl::UCBlockInp, i, in, BlockStripKind);
        QObject::connect(in, &UCBlockStrip::MuteClick, window, [i] { BlockEditors::ToggleChannelMute(i); });
        QObject::connect(in, &UCBlockStrip::LabelClick, window, [i] { ChannelEditor::BlockLabelClicked(0, int16_t(i)); });
        auto* out = new UCBlockOutput(page);
        out->Initialize(OptionLists::ChannelColors[size_t(8 + i)], i);
        parts.Bind(Ctl::UCBlockOut, i, out, BlockStripKind);
        QObject::connect(out, &UCBlockStrip::MuteClick, window, [i] { BlockEditors::ToggleChannelMute(8 + i); });
        QObject::connect(out, &UCBlockStrip::LabelClick, window, [i] { ChannelEditor::BlockLabelClicked(1, int16_t(i)); });
        QObject::connect(out, &UCBlockOutput::SpeakerClick, window, [i] { ChannelEditor::SpeakerClicked(int16_t(i)); });
        auto speakerDrive = [window, out, i](double left, double top, double height) {
            // Under the box's lower left corner.
            const QPoint at = out->mapToGlobal(QPoint(Twips::ToPixels(left), Twips::ToPixels(top + height)));
            const int chosen = PopupMenuBuilder::Exec(SpeakerDriveMenu::Open(ModDevice::EditorDevice, i), at, window);
            if (chosen >= 0)
                SpeakerDriveMenu::SpeakerDriveItemSelected(chosen);
        };
        QObject::connect(out, &UCBlockOutput::SpeakerDriveClick, window, speakerDrive);
    }
    parts.AddLabels(page, StripCaptions);
    // The heading of the output strips' speaker-drive column (UCBlockOutput's box, 5070 twips in),
    // and each output strip's connector to its number, in the output's colour.
    parts.Bind(Ctl::Label9, 0, Label(page, QStringLiteral("Speaker Drive"), {12930, 330, 1275, 210}, Silver, 7));
    for (int o = 0; o < 8; ++o) {
        const uint32_t colour = OptionLists::ChannelColors[size_t(8 + o)];
        parts.Bind(Ctl::LineChnOut, 8 + o,
                   new Shape(page, {16740, 570 + StripPitch * o + 150 - 15, 60, 30}, colour, colour, false));
    }
    // A bridged pair's mark: a bracket beside its two output numbers, in the bridge lamps' green,
    // joining the middles of the two rows. Hidden until the bridge display shows it.
    for (int k = 0; k < 4; ++k) {
        const Box& numbers = StripCaptions[2].box;
        const double firstMiddle = numbers.top + StripPitch * 2 * k + numbers.height / 2;
        auto* line = new QFrame(page);
        line->setGeometry(Twips::Rect(OutputCaptionLeft + ChannelCaptionWidth - 45, firstMiddle - 15, 105, StripPitch + 30));
        line->setStyleSheet(QStringLiteral("border: 2px solid #00ff00; border-left: none;"));
        line->hide();
        parts.Bind(Ctl::LineBridge, k, line);
    }
    auto* lines = new RoutingLines(page);
    lines->setGeometry(Twips::Rect(6675, 0, 1185, 4200));
    parts.Bind(Ctl::PicRout, 0, lines, RoutingLinesKind);

    QWidget* matrix = parts.Bind(Ctl::FrameParam, 15, new BlockFrame(page, QStringLiteral("ROUTING"), MatrixFrame));
    parts.AddLabels(matrix, MatrixHeads);
    // Behind the cells: each input's row line and each output's column line, in its colour.
    for (int k = 0; k < 8; ++k) {
        const double rowMiddle = MixCellFirst.top + MixCellPitchY * k + MixCellFirst.height / 2;
        const double columnMiddle = MixCellFirst.left + MixCellPitchX * k + MixCellFirst.width / 2;
        const uint32_t in = OptionLists::ChannelColors[size_t(k)], out = OptionLists::ChannelColors[size_t(8 + k)];
        parts.Bind(Ctl::LineRt, k,
                   new Shape(matrix, {MixCellFirst.left - 60, rowMiddle - 8, MixCellPitchX * 8, 15}, in, in, false));
        parts.Bind(Ctl::LineRt, 8 + k,
                   new Shape(matrix, {columnMiddle - 8, MixCellFirst.top - 30, 15, MixCellPitchY * 8}, out, out, false));
    }
    for (int o = 0; o < 8; ++o) {
        for (int i = 0; i < 8; ++i) {
            const int k = 8 * o + i;
            auto* cell = new Shape(matrix,
                                   {MixCellFirst.left + MixCellPitchX * o, MixCellFirst.top + MixCellPitchY * i,
                                    MixCellFirst.width, MixCellFirst.height},
                                   0x000000, 0x404040);
            parts.Bind(Ctl::FrameMix, k, cell);
            auto* check = new RoutingCheck(cell, k);
            check->setGeometry(2, 2, cell->height() - 4, cell->height() - 4);
            parts.Bind(Ctl::ImgCheckRouting, k, check, RoutingCheckKind);
            auto* level = new MixText(cell, k);
            level->setGeometry(cell->height(), 2, cell->width() - cell->height() - 2, cell->height() - 4);
            level->setText(QStringLiteral("0"));
            parts.Bind(Ctl::TextMix, k, level);
        }
    }

    QWidget* sources = parts.Bind(Ctl::FrameParam, 9, new BlockFrame(page, QStringLiteral("SOURCE"), SourceFrame), false);
    parts.Bind(Ctl::Label11, 0, sources, SourceTitleKind, false);
    static const char* Columns[] = {"FIRST", "SECOND", "THIRD"};
    // The priority heads are Label7(1), (2); Label7(0) is the auto-switch caption.
    for (int k = 0; k < 3; ++k) {
        QLabel* head = Label(sources, QString::fromLatin1(Columns[k]), {600 + 1200.0 * k, 240, 1140, 210}, Silver, 7, true);
        if (k > 0)
            parts.Bind(Ctl::Label7, k, head);
    }
    parts.AddLabels(sources, SourceCaptions);
    for (int i = 0; i < 8; ++i) {
        static constexpr Ctl Captions[3] = {Ctl::LabelInSource, Ctl::Label1Priority2, Ctl::Label1Priority3};
        for (int k = 0; k < 3; ++k) {
            auto* button = new Shape(sources, {600 + 1200.0 * k, 480 + MixCellPitchY * i, 1140, 375}, 0x000000, 0x404040);
            parts.Bind(Ctl::Frame5, 3 * i + k, button);
            auto* caption = new ClickLabel(button);
            caption->setGeometry(button->rect());
            caption->setAlignment(Qt::AlignCenter);
            caption->setTextFormat(Qt::PlainText);
            caption->setFont(ControlLook::SansFont(7.5));
            caption->setCursor(Qt::PointingHandCursor);
            QPalette pal = caption->palette();
            pal.setColor(QPalette::WindowText, Twips::Bgr(Silver));
            caption->setPalette(pal);
            parts.Bind(Captions[k], i, caption);
            QObject::connect(caption, &ClickLabel::clicked, window, [window, button, i, k] {
                const PopupMenuItems menu =
                    SourceEditors::OpenSourceMenu(ModDevice::EditorDevice, i, SourceEditors::Mode(k));
                const int chosen = PopupMenuBuilder::Exec(menu, button->mapToGlobal(QPoint(0, button->height())), window);
                if (chosen >= 0)
                    SourceEditors::SourceItemSelected(chosen);
            });
        }
    }
    // Auto-switch: the enable and the editor's button under the table.
    parts.AddLamps(sources, AutoSwitchLamps);
    // The link strips, each in its frame under the latency frame; PlaceLinkFrames sizes them by
    // the channel counts.
    for (int side = 0; side < 2; ++side) {
        const Box place{LinkFrameLeft, LinkFrameTop, 3000, LinkFrameHeight};
        auto* frame = new BlockFrame(page, QString::fromLatin1(LinkFrames[side]), place);
        auto* link = new UCLink(side, frame);
        link->move(Twips::ToPixels(LinkStripInset), Twips::ToPixels(LinkStripTop));
        // Buttons are keyed by channel (mono) and by pair (stereo): every index shows here.
        for (int k = 0; k < 8; ++k)
            parts.Bind(side == 0 ? Ctl::UCLinkInp : Ctl::UCLinkOut, k, link, LinkKind);
        QObject::connect(link, &UCLink::ClickMn, window, [side](int k) { BlockEditors::LinkMonoClicked(side, k); });
        QObject::connect(link, &UCLink::ClickSt, window, [side](int p) { BlockEditors::LinkStereoClicked(side, p); });
    }
    PlaceLinkFrames(page);
    QWidget* latency = parts.Bind(Ctl::FrameParam, 28, new BlockFrame(page, QStringLiteral("LATENCY"), LatencyFrame));
    parts.AddLabels(latency, LatencyCaptions);
    parts.AddLamps(latency, LatencyLamps);
    auto* cells = new UCLatencyShow(latency);
    cells->move(Twips::ToPixels(1800), Twips::ToPixels(360));
    parts.Bind(Ctl::UCLatShow, 0, cells, LatencyKind);
    QObject::connect(cells, &UCLatencyShow::LatencyClick, window, [](int k) { RoutingEditors::LatencyCellClicked(k); });
    parts.Bind(Ctl::FrameParam, 11, Label(page, QStringLiteral("QTAZuvada"), {15600, 7200, 2640, 600}, 0x526383, 14, true));
    BuildNoiseGenerator(parts, page);
}

} // namespace ChannelPages
