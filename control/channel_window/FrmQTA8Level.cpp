// The level page: a column per channel (caption, lamp meter, gain field and slider, mute, the
// group's gain), the meter groups' captions, and the outputs' panel (temperatures and thermal
// lamps, the load check, the speaker-drive grid, master mute and the two masters); and the
// level-adjust frame of service values over the pages. Their events go to BlockEditors and
// LevelAdjust; the layout (ChannelLayout) places the columns by the model's channel counts.
#include "control/channel_window/FrmQTA8Parts.h"

#include "control/app/OptionLists.h"
#include "control/channel_window/BlockEditors.h"
#include "control/channel_window/ChannelLayout.h"
#include "control/channel_window/LevelAdjust.h"
#include "control/device/ModDevice.h"
#include "control/strip/FrmSysCheck.h"
#include "control/strip/UCMeterLabel.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"

#include <QLabel>
#include <QSlider>

namespace ChannelPages {

namespace CW = ChannelWindow;
using namespace PageTables;
using namespace BlockEditors;

namespace {

// ---- Geometry, twips -----------------------------------------------------------------------

constexpr double LevelColumnHeight = 5700;
// The lamp meters stand between the channel letters above and the meter-group captions under
// them (the gain columns start at 2895).
constexpr Box MeterArea{0, 240, 0, 2475};   // top and height of the lamp meters
constexpr double ChannelCaptionTop = 0;
constexpr double MeterGroupCaptionTop = 2685;
constexpr double MeterGroupCaptionHeight = 195;
// Where the layout puts the lines beside the meter groups' captions (their design top).
constexpr double MeterCaptionLineTop = 2595;
constexpr Box SpeakerGrid{120, 1800, 3360, 1800};   // inside the right panel
constexpr double TemperatureTop = 120;
// The meters' scale lines: through the middle of the first row of lamps, then a row apart.
constexpr double ScaleLineTop = 105;
constexpr uint32_t ScaleLine = 0x262626;
constexpr uint32_t CaptionLine = 0x808080;

void ApplyInputMeter(QWidget* w, const Key& key, Prop property, const QVariant& value)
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

void InvokeInputMeter(QWidget* w, const CW::Call& call)
{
    auto* level = static_cast<UCMeterLabel*>(w);
    auto arg = [&](int k) { return Arg(call, k); };
    if (call.method == CW::Method::GestVuMeterLev)
        level->GestVuMeterLev(int16_t(arg(0)), arg(1), arg(2), arg(3), arg(4));
    else if (call.method == CW::Method::SetLabelScale)
        level->SetLabelScale(arg(0), int16_t(arg(1)), arg(2));
    else if (call.method == CW::Method::NoLoadInfoMeter)
        level->NoLoadInfoMeter(arg(0) != 0);
}

constexpr Kind InputMeterKind{ApplyInputMeter, InvokeInputMeter};

// ---- Rows -----------------------------------------------------------------------------------
// Columns: control, first index, count, box (twips), step to the next, caption, colour, points,
// bold, alignment. The layout places what stands at left 0.

// The meter groups' captions, centred on the places the layout gives.
constexpr LabelRun MeterGroupCaptions[] = {
    {Ctl::Label10, 0, 2, {0, MeterGroupCaptionTop, 2400, MeterGroupCaptionHeight}, {}, Text::Fixed, "", Silver, 8, false,
     Qt::AlignCenter},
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

void BuildLevelPage(Parts& parts, QWidget* page)
{
    QWidget* window = parts.Window();
    // Behind the meters: each group's scale lines, one through each row of lamps (0..14 the
    // inputs', 15..29 the outputs'), and the line over each group's caption (Line3 0 and 2); the
    // layout spans them across the group's meters.
    for (int j = 0; j < 30; ++j)
        parts.Bind(Ctl::Line2, j, Frame(page, {0, MeterArea.top + ScaleLineTop + 150.0 * (j % 15), 15, 15}, ScaleLine));
    for (int k : {0, 2}) {
        // Through the caption's middle, which stands on it with the page's black around its text.
        QWidget* line = parts.Bind(Ctl::Line3, k, Frame(page, {0, 0, 15, 15}, CaptionLine));
        line->setProperty(ShiftY, MeterGroupCaptionTop + MeterGroupCaptionHeight / 2 - MeterCaptionLineTop);
    }
    for (int ch = 0; ch < 16; ++ch) {
        const double left = ChannelLayout::GainColumnLeft(ch);
        const QString caption = ch < 8 ? QStringLiteral("IN ") + QChar('A' + ch) : QStringLiteral("OUT %1").arg(ch - 7);
        parts.Bind(Ctl::FrameGain, ch,
                   new BlockFrame(page, caption,
                                  {left, ChannelLayout::GainColumnTop, ChannelLayout::GainColumnWidth, LevelColumnHeight}));
        parts.Bind(Ctl::Label15, ch,
                   Label(page, ch < 8 ? QString(QChar('A' + ch)) : QString::number(ch - 7),
                         {left, ChannelCaptionTop, ChannelLayout::GainColumnWidth, 240},
                         OptionLists::ChannelColors[size_t(ch)], 8, true));
        auto* meter = new UCMeterLabel(page);
        meter->move(Twips::ToPixels(left), Twips::ToPixels(MeterArea.top));
        parts.Bind(Ctl::UCMeterLevel, ch, meter, InputMeterKind);
    }
    for (int k = 0; k < 2; ++k)
        parts.Bind(Ctl::FrameEmpty, k, Frame(page, {0, ChannelLayout::GainColumnTop, 100, LevelColumnHeight}, 0x0A0A0A));
    parts.AddLabels(page, MeterGroupCaptions);
    // Each stands centred on the place the layout gives it (a column of no width).
    for (int k = 0; k < MeterGroupCaptions[0].count; ++k) {
        parts.Control(Ctl::Label10, k)->setProperty(CentredOn, 0.0);
        ControlLook::SetBackground(parts.Control(Ctl::Label10, k), 0x000000);
    }
    QWidget* panel = parts.Bind(Ctl::FrameGain, 16,
                                new BlockFrame(page, QStringLiteral("OUTPUTS"),
                                               {ChannelLayout::GainColumnLeft(16), 120, 3585, PageArea.height - 240}));
    Label(panel, QStringLiteral("TEMP"), {120, TemperatureTop + 180, 400, 200}, Silver, 7);
    parts.AddLabels(panel, ThermalCaptions);
    for (int o = 0; o < 8; ++o)
        parts.Bind(Ctl::ShapeLedTherm, o, new Shape(panel, {0, TemperatureTop + 420, 210, 165}, 0x404040, 0x404040));
    // The load check of outputs 1..4, on amplifiers that measure their load.
    auto* loadCheck = new UCButton(panel);
    loadCheck->Initialize(QStringLiteral("LOAD CHECK"), 8, QStringLiteral("Load impedance check"), 0, 0x1E1E1E, 0, true,
                          285, 1500);
    loadCheck->move(Twips::ToPixels(120), Twips::ToPixels(1200));
    QObject::connect(loadCheck, &UCButton::Click, window, [window] {
        FrmSysCheck check(ModDevice::EditorDevice, window);
        check.exec();
    });
    QWidget* grid = Frame(panel, SpeakerGrid, 0x1E1E1E);
    for (const LegendRow& r : SpeakerLegend) {
        // A legend row spans the grid; its lamps sit in it at their column lefts.
        QWidget* row = parts.Bind(Ctl::FrameParam, r.frame, Frame(grid, {0, 0, SpeakerGrid.width, 195}, 0x1E1E1E));
        const Qt::Alignment left = Qt::AlignVCenter | Qt::AlignLeft;
        parts.Bind(Ctl::Label8, r.caption, Label(row, QString::fromLatin1(r.text), {30, 0, 660, 195}, Silver, 7, false, left));
        for (int o = 0; o < 8; ++o)
            parts.Bind(r.lamps, o, new Shape(row, {0, 15, 255, 165}, 0x404040, 0x404040));
    }
    parts.AddLabels(grid, SpeakerGridNumbers);
}

void BuildGainColumns(Parts& parts)
{
    QWidget* window = parts.Window();
    for (int ch = 0; ch < 16; ++ch) {
        QWidget* column = parts.Control(Ctl::FrameGain, ch);
        parts.AddTriple(column, QString(), Ctl::GainText, Ctl::Slider1, ch, 0, 240, 4200,
                        [ch](const QString& t) { GainTextEntered(ch, t); }, [ch] { GainSliderChanged(ch); });
        // The fader and its value under the names the bridge display hides them by: the second
        // output of a bridged pair has none of its own.
        parts.Bind(Ctl::FrameGainSl, ch, parts.Control(Ctl::Slider1, ch), false);
        parts.Bind(Ctl::LabelGainSl, ch, parts.Control(Ctl::GainText, ch), false);
        UCButton* mute = Switch(column, QStringLiteral("MUTE"), QStringLiteral("Mute"), Twips::Rect(15, 4800, 705, 255));
        parts.Bind(Ctl::ImgMuteG, ch, mute);
        QObject::connect(mute, &UCButton::Click, window, [ch] { ToggleChannelMute(ch); });
        parts.Bind(Ctl::LabelGainGroup, ch, Caption(column, QString(), Twips::Rect(0, 5160, 735, 390)))
            ->setProperty(FitsLines, true);
    }
    QWidget* panel = parts.Control(Ctl::FrameGain, 16);
    // The amplifier's master mute (every output).
    UCButton* master =
        Switch(panel, QStringLiteral("MASTER MUTE"), QStringLiteral("Master mute"), Twips::Rect(1800, 1200, 1560, 285));
    parts.Bind(Ctl::ImageMuteMaster, 0, master);
    QObject::connect(master, &UCButton::Click, window, [] { MasterMuteClicked(); });
    parts.AddTriple(panel, QStringLiteral("IN master"), Ctl::GainText, Ctl::Slider1, 16, 600, 3900, 4500,
                    [](const QString& t) { GainTextEntered(16, t); }, [] { GainSliderChanged(16); });
    parts.AddTriple(panel, QStringLiteral("OUT master"), Ctl::GainText, Ctl::Slider1, 17, 2100, 3900, 4500,
                    [](const QString& t) { GainTextEntered(17, t); }, [] { GainSliderChanged(17); });
}

// The level-adjust frame: five rows of three service values, each row's sliders over its caption
// (the values in hexadecimal), and "Load Default". Hidden unless the logic shows it.
void BuildLevelAdjust(Parts& parts)
{
    QWidget* window = parts.Window();
    constexpr double RowWidth = 1260, SliderHeight = 2100;
    // Over the pages, in the main area: 2400 twips from the window's top.
    auto* frame = new QWidget(parts.Control(Ctl::Frame1));
    frame->setGeometry(Twips::Rect(6000, 2400 - PageArea.top, 120 + LevelAdjust::Rows * RowWidth + 120, 3600));
    parts.Bind(Ctl::FrameAdjust, 0, frame);
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(QStringLiteral("QWidget#FrameAdjust_0 { background: #1e1e1e; border: 1px solid #526383; "
                                        "border-radius: 6px; }"));
    QLabel* title = Caption(frame, QStringLiteral("LEVEL ADJUST"), Twips::Rect(120, 60, 3000, 240));
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setFont(ControlLook::SansFont(8, true));
    static constexpr Ctl Sliders[3] = {Ctl::Slider1Adj, Ctl::Slider2Adj, Ctl::Slider3Adj};
    for (int row = 0; row < LevelAdjust::Rows; ++row) {
        const double left = 120 + row * RowWidth;
        for (int k = 0; k < 3; ++k) {
            QSlider* s = VerticalSlider(frame, Twips::Rect(left + 60 + 390.0 * k, 420, 330, SliderHeight), [row] {
                if (!CW::EventSuppressFlag)
                    LevelAdjust::WriteRow(ModDevice::EditorDevice, row);
            });
            s->setRange(0, k == 0 ? 127 : 255);
            s->setProperty("ctl", int(Sliders[k]));
            s->setProperty("index", row);
            parts.Bind(Sliders[k], row, s);
        }
        parts.Bind(Ctl::Label1Adj, row, Caption(frame, QString(), Twips::Rect(left, 2610, RowWidth - 60, 240)));
    }
    UCButton* defaults = Switch(frame, QStringLiteral("Load Default"), QString(), Twips::Rect(120, 3060, 1500, 285));
    QObject::connect(defaults, &UCButton::Click, window, [] { LevelAdjust::LoadDefaultClicked(); });
    frame->hide();
}

} // namespace ChannelPages
