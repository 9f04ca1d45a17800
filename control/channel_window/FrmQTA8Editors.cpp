// The channel page: the editor frames of the input and output sides with the blocks' editors in
// them (value columns, switches, captions, the FIR switches and menus, the limiter's columns,
// the crossover, the delay, the HF limiter and loudness strips, the gain-reduction meters) and
// the channel's meter. The controls are bound to the property store; their events go to
// BlockEditors and FirEditors. Positions are twips inside the editor frames.
#include "control/channel_window/FrmQTA8Parts.h"

#include "control/app/ModLevelMeters.h"
#include "control/channel_window/BlockEditors.h"
#include "control/channel_window/FirEditors.h"
#include "control/strip/UCDLF.h"
#include "control/strip/UCHLimiter.h"
#include "control/strip/UCMeterChn.h"
#include "control/strip/UCValueField.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/FitText.h"
#include "platform/widgets/PopupMenuBuilder.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"
#include "platform/widgets/UCCombo.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegion>
#include <QSlider>
#include <QSpinBox>
#include <algorithm>
#include <vector>

namespace ChannelPages {

namespace CW = ChannelWindow;
using namespace PageTables;
using namespace BlockEditors;

namespace {

// Editor frames of the channel page, inputs and outputs: name, place and caption. A frame is
// found by its name and shows its caption, or its name where it has none; the HF limiter's and
// the loudness filter's frames show none, their strips carry their own titles.
struct EditorFrame {
    const char* name;
    Box box;
    const char* caption = nullptr;
};
constexpr EditorFrame InputFrames[] = {
    {"GAIN", {120, 120, 1680, 3900}},        {"GATE", {1920, 120, 2700, 3900}},
    {"COMPRESSOR", {4740, 120, 5880, 3900}, "RMS COMPRESSOR"}, {"DELAY", {10740, 120, 2880, 1860}},
    {"POLARITY", {10740, 2100, 2880, 1920}}, {"LOUDNESS", {13740, 120, 4560, 3900}, ""},
    {"PEQ", {120, 4140, 18180, 4860}},
};
constexpr EditorFrame OutputFrames[] = {
    {"GAIN", {120, 120, 1680, 3900}},       {"COMPRESSOR", {1920, 120, 5880, 3900}, "RMS COMPRESSOR"},
    {"PEAK LIMITER", {7920, 120, 4380, 3900}},   {"HF LIMITER", {12420, 120, 2400, 3900}, ""},
    {"DELAY", {14940, 120, 3360, 1860}},    {"CROSSOVER", {14940, 2100, 3360, 1920}},
    {"PEQ", {120, 4140, 18180, 4860}},
};
constexpr Box MeterChannelBox{18420, 120, 1500, 8880};
// The output FIR panel, in the crossover frame's twips: it stands in front of the HP/LP rows and
// the low-latency switch while the output runs its FIR, leaving the mode box beside its top row
// free (its mask cuts the box out), so the mode can be changed back. Found by this name.
constexpr Box OutputFirPanel{60, 300, 3240, 1560};
constexpr Box XoverModeBox{150, 330, 1155, 285};
constexpr const char* OutputFir = "OUTPUT FIR";
// Its value rows (LabelInfoFir), in the panel's twips: index, caption, row, the caption's width,
// and whether it stands in the right half; a value of the left half without a partner (the name,
// the window) takes the rest of the row.
struct FirInfoRow {
    int index;
    const char* caption;
    int row;
    double captionWidth;
    bool right;
};
constexpr FirInfoRow FirInfoRows[] = {
    {0, "Name", 0, 600, false},         {1, "Type", 1, 600, false},         {4, "Taps", 1, 960, true},
    {2, "Freq L [Hz]", 2, 870, false},  {3, "Freq H [Hz]", 2, 960, true},   {5, "Win", 3, 600, false},
    {6, "Att [dB]", 4, 870, false},     {7, "Latency [ms]", 4, 960, true},
};
constexpr double FirInfoRight = 1680;   // the right half's left
constexpr double FirInfoTop = 390;
constexpr double FirInfoPitch = 225;

// Shown in place of the loudness strip where it has no settings; found by this name.
constexpr const char* LoudnessNote = "LoudnessNote";

// Colours of a dynamics block's activity lamp, idle and reducing.
constexpr uint32_t ReductionIdle = 0x404040;
constexpr uint32_t ReductionActive = 0x00C0FF;

void ApplyHfLimiter(QWidget* w, const Key&, Prop property, const QVariant& value)
{
    auto* hf = static_cast<UCHLimiter*>(w);
    const QVariantList v = value.toList();
    if (property == Prop::Upload && v.size() >= 4)
        hf->Upload(v[0].toInt(), v[1].toInt(), int16_t(v[2].toInt()), int16_t(v[3].toInt()));
    else if (property == Prop::Locked && v.size() >= 2)
        hf->Locked(v[0].toBool(), v[1].toBool());
}

void InvokeHfLimiter(QWidget* w, const CW::Call& call)
{
    if (call.method == CW::Method::VuMeter)
        static_cast<UCHLimiter*>(w)->VuMeter(Arg(call, 0));
}

void ApplyLoudness(QWidget* w, const Key&, Prop property, const QVariant& value)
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
        if (auto* note = dlf->parentWidget()->findChild<QLabel*>(QLatin1String(LoudnessNote), Qt::FindDirectChildrenOnly))
            note->setVisible(!value.toBool());
    }
}

void InvokeLoudness(QWidget* w, const CW::Call& call)
{
    auto* dlf = static_cast<UCDLF*>(w);
    if (call.method == CW::Method::printMeter)
        dlf->printMeter(Arg(call, 0), Arg(call, 1));
    else if (call.method == CW::Method::printShow)
        dlf->printShow();
}

void InvokeChannelMeter(QWidget* w, const CW::Call& call)
{
    auto* channel = static_cast<UCMeterChn*>(w);
    auto arg = [&](int k) { return Arg(call, k); };
    if (call.method == CW::Method::GestVuMeterLev)
        channel->GestVuMeterLev(int16_t(arg(0)), arg(1), arg(2), arg(3), arg(4), arg(5));
    else if (call.method == CW::Method::SetLabelScale)
        channel->SetLabelScale(arg(0), int16_t(arg(1)), arg(2));
    else if (call.method == CW::Method::ChangeLabelMeterType)
        channel->ChangeLabelMeterType(arg(0));
    else if (call.method == CW::Method::NoLoadInfoMeter)
        channel->NoLoadInfoMeter(arg(0) != 0);
}

void ApplyReductionLamp(QWidget* w, const Key& key, Prop property, const QVariant& value)
{
    if (property != Prop::Picture) {
        ApplyPlain(w, key, property, value);
        return;
    }
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Twips::Bgr(value.toInt() == 0 ? ReductionIdle : ReductionActive));
    w->setPalette(pal);
}

void ApplyLimiterColumn(QWidget* w, const Key& key, Prop property, const QVariant& value);

// The output FIR panel: while it stands in front, the crossover's controls behind it (all but
// the mode box) take no keys either, so the keyboard cannot reach an HP/LP field it hides.
void ApplyOutputFirPanel(QWidget* w, const Key& key, Prop property, const QVariant& value)
{
    ApplyPlain(w, key, property, value);
    if (property != Prop::Visible)
        return;
    for (QWidget* behind : w->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (behind != w && behind->focusPolicy() != Qt::NoFocus &&
            behind->objectName() != QLatin1String(CW::Name(Ctl::UCComboXoverMode)) + QLatin1String("_0"))
            behind->setEnabled(!value.toBool());
}

constexpr Kind HfLimiterKind{ApplyHfLimiter, InvokeHfLimiter};
constexpr Kind LoudnessKind{ApplyLoudness, InvokeLoudness};
constexpr Kind ChannelMeterKind{ApplyPlain, InvokeChannelMeter};
constexpr Kind ReductionLampKind{ApplyReductionLamp};
constexpr Kind OtherBandColumnKind{ApplyLimiterColumn};
constexpr Kind OutputFirPanelKind{ApplyOutputFirPanel};

// A limiter value column: its field on top, the slider under it down to the column's foot.
// The mode's layout moves and resizes the column; the contents follow. The other band's column
// takes its caption and unit along as it comes and goes (they stand under it, outside it).
class LimiterColumn : public QWidget {
public:
    using QWidget::QWidget;
    QLineEdit* field = nullptr;
    QSlider* slider = nullptr;
    std::vector<QWidget*> companions;

    void Lay()
    {
        if (field)
            field->setGeometry(0, 0, width(), 19);
        if (slider)
            slider->setGeometry(width() / 2 - 11, 23, 22, std::max(1, height() - 23));
    }

protected:
    void resizeEvent(QResizeEvent*) override { Lay(); }
};

void ApplyLimiterColumn(QWidget* w, const Key& key, Prop property, const QVariant& value)
{
    ApplyPlain(w, key, property, value);
    if (property == Prop::Visible)
        for (QWidget* companion : static_cast<LimiterColumn*>(w)->companions)
            companion->setVisible(value.toBool());
}

// The limiter's layout words are twips of the mode's own page; within the frame they stand
// shifted by this much, under the frame's caption and the button row.
constexpr double LimiterShiftX = 60;
constexpr double LimiterShiftY = 285;

// The switches of the editor frames. Columns: side, frame, control, index, caption, tip, box
// (twips), click and its argument.
constexpr SwitchRow Switches[] = {
    // Mute beside the gain's value field, clear of the column's caption; the outputs' polarity
    // under it, the inputs' in their own frame. As wide as "MUTE" needs with its margin. Either
    // side's switch shows the shown channel's mute, which the logic writes to index 16, as both
    // polarity switches show index 16.
    {Side::In, "GAIN", Ctl::ImgMuteG, 16, "MUTE", "Mute", {1020, 750, 615, 255}, ToggleChannelMute, 16},
    {Side::Out, "GAIN", Ctl::ImgMuteG, 16, "MUTE", "Mute", {1020, 750, 615, 255}, ToggleChannelMute, 16},
    {Side::In, "POLARITY", Ctl::UCBtnPolarity, 16, "INV", "Polarity", {240, 420, 705, 255}, Ignoring<PolarityClicked>, 0},
    {Side::Out, "GAIN", Ctl::UCBtnPolarity, 16, "INV", "Polarity", {1020, 1125, 615, 255}, Ignoring<PolarityClicked>, 0},
    // FIR of either side (the menus beside them are built by hand), its editor on the outputs.
    {Side::In, "POLARITY", Ctl::UCBtnFirEn, 0, "OFF", "FIR on / off", {690, 900, 705, 255}, FirEditors::FirEnableClicked, 0},
    {Side::Out, OutputFir, Ctl::UCBtnFirEn, 1, "OFF", "FIR on / off", {1320, 30, 540, 255}, FirEditors::FirEnableClicked, 1},
    {Side::Out, OutputFir, Ctl::UCBtnEdit, 0, "EDIT", "EDIT/VIEW FIR", {2625, 30, 615, 255},
     Ignoring<FirEditors::EditClicked>, 0},
    {Side::In, "GATE", Ctl::BtnGateEn, 0, "OFF", "Gate", {1000, 300, 705, 255}, Ignoring<GateEnableClicked>, 0},
    {Side::In, "COMPRESSOR", Ctl::UCBtnCmpEn, 0, "OFF", "Compressor", {4920, 300, 705, 255}, CompressorEnableClicked, 0},
    {Side::Out, "COMPRESSOR", Ctl::UCBtnCmpEn, 1, "OFF", "Compressor", {4920, 300, 705, 255}, CompressorEnableClicked, 1},
    {Side::Out, "PEAK LIMITER", Ctl::UCBtnLimEn, 0, "OFF", "Limiter", {150, 270, 705, 255}, Ignoring<LimiterEnableClicked>, 0},
    {Side::Out, "PEAK LIMITER", Ctl::UCBtnLimMode, 0, "FULL BAND", "", {1020, 270, 1305, 255}, LimiterModeClicked, 0},
    {Side::Out, "PEAK LIMITER", Ctl::UCBtnLimMode, 1, "DUAL BAND", "", {2400, 270, 1305, 255}, LimiterModeClicked, 1},
    {Side::Out, "CROSSOVER", Ctl::UCBtnLatency, 0, "LOW LATENCY", "", {1440, 330, 1305, 255}, Ignoring<LowLatencyClicked>, 0},
    // The delay's unit: milliseconds or metres, both as wide as "ms" needs with its margin.
    {Side::In, "DELAY", Ctl::UCBtnUnityDelay, 0, "ms", "Time [ms]", {240, 330, 360, 240}, DelayUnitClicked, 0},
    {Side::In, "DELAY", Ctl::UCBtnUnityDelay, 1, "m", "Distance [meter]", {660, 330, 360, 240}, DelayUnitClicked, 1},
    {Side::Out, "DELAY", Ctl::UCBtnUnityDelay, 0, "ms", "Time [ms]", {240, 330, 360, 240}, DelayUnitClicked, 0},
    {Side::Out, "DELAY", Ctl::UCBtnUnityDelay, 1, "m", "Distance [meter]", {660, 330, 360, 240}, DelayUnitClicked, 1},
};

// The value columns of the editor frames. Columns: side, frame, caption, field and slider
// controls, value index, left, top, height (twips), typed and moved handlers.
constexpr TripleRow Gate(const char* caption, int index, double left)
{
    return {Side::In, "GATE", caption, Ctl::NGText, Ctl::SliderNG, index, left, 660, 3120, GateTextEntered, GateSliderChanged};
}
// The RMS compressor's columns, values 0..5 of the inputs and 6..11 of the outputs. The output
// columns leave room under them for the threshold's unit.
constexpr TripleRow Compressor(Side side, const char* caption, int index, double left)
{
    return {side,        "COMPRESSOR", caption, Ctl::CmpText, Ctl::SliderCmp, index, left, 660, side == Side::In ? 3120.0 : 2940.0,
            CompressorTextEntered, CompressorSliderChanged};
}
constexpr TripleRow Triples[] = {
    // The shown channel's gain.
    {Side::In, "GAIN", "Gain [dB]", Ctl::GainText, Ctl::Slider1, 18, 240, 300, 3000, GainTextEntered, GainSliderChanged},
    {Side::Out, "GAIN", "Gain [dB]", Ctl::GainText, Ctl::Slider1, 18, 240, 300, 3000, GainTextEntered, GainSliderChanged},
    Gate("Thr [dBu]", 0, 150),
    Gate("Release [ms]", 1, 1020),
    Gate("Attack [ms]", 2, 1890),
    // Attack stands left of release.
    Compressor(Side::In, "Thr [dBu]", 0, 150),
    Compressor(Side::In, "Ratio [In:Out]", 1, 960),
    Compressor(Side::In, "Knee [%]", 2, 1770),
    Compressor(Side::In, "Release [ms]", 3, 3390),
    Compressor(Side::In, "Attack [ms]", 4, 2580),
    Compressor(Side::In, "Make-up [dB]", 5, 4200),
    // The outputs' threshold caption is bound: the layout moves it.
    {Side::Out, "COMPRESSOR", "Thr", Ctl::CmpText, Ctl::SliderCmp, 6, 150, 660, 2940, CompressorTextEntered,
     CompressorSliderChanged, Ctl::LabelCmpPar, 9},
    Compressor(Side::Out, "Ratio [In:Out]", 7, 960),
    Compressor(Side::Out, "Knee [%]", 8, 1770),
    Compressor(Side::Out, "Release [ms]", 9, 3390),
    Compressor(Side::Out, "Attack [ms]", 10, 2580),
    Compressor(Side::Out, "Make-up [dB]", 11, 4200),
};

// The captions of the editor frames. Columns: side, frame, text, box (twips), alignment, and the
// control and index of a caption the logic writes.
constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment Centre = Qt::AlignCenter;
constexpr CaptionRow Captions[] = {
    // The gain a channel group adds, under the slider; the delay it adds to the input.
    {Side::In, "GAIN", "", {60, 3630, 1560, 195}, Centre, Ctl::LabelGainGroup, 18},
    {Side::Out, "GAIN", "", {60, 3630, 1560, 195}, Centre, Ctl::LabelGainGroup, 18},
    {Side::In, "DELAY", "", {240, 1530, 2400, 210}, Centre, Ctl::LabelDelayGrp, 0},
    {Side::In, "POLARITY", "FIR", {240, 900, 420, 255}, Left},
    {Side::In, "POLARITY", "FIR+PEQ", {240, 1380, 660, 255}, Left},
    // The name of the FIR the shown input holds.
    {Side::In, "POLARITY", "", {240, 1680, 2520, 195}, Left, Ctl::LblBtn, 9},
    // The output compressor's threshold unit under its column.
    {Side::Out, "COMPRESSOR", "[dBu]", {60, 3645, 915, 195}, Centre, Ctl::LabelCmpPar, 16},
    {Side::Out, "CROSSOVER", "HP", {150, 750, 300, 285}, Centre},
    {Side::Out, "CROSSOVER", "LP", {150, 1170, 300, 285}, Centre},
    {Side::Out, "CROSSOVER", "", {150, 1590, 3000, 240}, Centre, Ctl::LabelLatency, 0},
    // The delay spinners' units.
    {Side::In, "DELAY", "ms", {240, 1260, 1080, 210}, Centre},
    {Side::In, "DELAY", "1/96 ms", {1440, 1260, 1080, 210}, Centre},
    {Side::Out, "DELAY", "ms", {240, 1260, 1080, 210}, Centre},
    {Side::Out, "DELAY", "1/96 ms", {1440, 1260, 1080, 210}, Centre},
};

// The peak limiter's value columns, captions and split frequency.
void BuildLimiterColumns(Parts& parts, QWidget* limiter)
{
    auto shifted = [](QWidget* w) {
        w->setProperty(ShiftX, LimiterShiftX);
        w->setProperty(ShiftY, -LimiterShiftY);
        return w;
    };
    // Columns FrameCmpPar(12), (13), (14): threshold, attack, release; (16) the other band's
    // threshold. Slider indexes: 0 threshold, 1 release, 2 attack, 3 the other band.
    static constexpr struct {
        int frame, value, caption;
        const char* text;
    } Columns[] = {{12, 0, 6, "Thr"}, {13, 2, 7, " Attack [ms]"}, {14, 1, 8, "Release [ms]"}, {16, 3, 19, "Thr L"}};
    LimiterColumn* otherBand = nullptr;
    for (const auto& c : Columns) {
        const double left = c.frame == 16 ? 90 : 90 + 1080.0 * (c.frame - 12);
        auto* column = new LimiterColumn(limiter);
        // The other band's column is only laid out for the dual band, at its height.
        column->setGeometry(Twips::Rect(left + LimiterShiftX, 840 - LimiterShiftY, 675, c.frame == 16 ? 2205 : 2775));
        if (c.frame != 16) {
            shifted(parts.Bind(Ctl::FrameCmpPar, c.frame, column));
            // The slider's background picture is the column's own: it follows the column's height.
            parts.Bind(Ctl::ImgLimBack, c.frame - 12, column);
        } else {
            shifted(parts.Bind(Ctl::FrameCmpPar, c.frame, column, OtherBandColumnKind));
            column->hide();
            otherBand = column;
        }
        const int i = c.value;
        column->field = new UCValueField(column, [i](const QString& t) { BlockEditors::LimiterTextEntered(i, t); });
        parts.Bind(Ctl::LimText, i, column->field);
        column->slider = VerticalSlider(column, QRect(0, 0, 22, 10), [i] { BlockEditors::LimiterSliderChanged(i); });
        column->slider->setProperty("ctl", int(Ctl::SliderLim));
        column->slider->setProperty("index", i);
        parts.Bind(Ctl::SliderLim, i, column->slider);
        column->Lay();
        // Two lines where a caption is wider than the dual band's column pitch.
        QLabel* caption = Caption(limiter, QString(), Twips::Rect(left + LimiterShiftX - 38, 3720 - LimiterShiftY, 750, 390));
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        caption->setProperty(FitsLines, true);
        FitText::ShowLines(caption, QString::fromLatin1(c.text).trimmed());
        shifted(parts.Bind(Ctl::LabelCmpPar, c.caption, caption));
        caption->setProperty(CentredOn, 675.0);
        if (c.frame == 16) {
            caption->hide();
            otherBand->companions.push_back(caption);
        }
    }
    // The thresholds' units under their columns (the chosen output unit).
    for (int k : {17, 18}) {
        QLabel* unit = Caption(limiter, QStringLiteral("[dBu]"),
                               Twips::Rect(LimiterShiftX + 30, (k == 17 ? 3930 : 3300) - LimiterShiftY, 795, 195));
        shifted(parts.Bind(Ctl::LabelCmpPar, k, unit));
        unit->setProperty(CentredOn, 675.0);
        if (k == 18) {
            unit->hide();
            otherBand->companions.push_back(unit);
        }
    }
    // The split frequency of the dual band: the field, and its caption centred on it.
    constexpr double SplitTop = 3645, SplitHeight = 285, SplitLabelHeight = 210;
    QLabel* splitCaption = Caption(limiter, QStringLiteral("Band Split Frequency [Hz]"),
                                   Twips::Rect(90 + LimiterShiftX, SplitTop - LimiterShiftY, 2400, SplitLabelHeight));
    splitCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    shifted(parts.Bind(Ctl::LabelCmpPar, 20, splitCaption));
    auto* split = new UCValueField(limiter, [](const QString& t) { BlockEditors::SplitFrequencyEntered(t); });
    split->setGeometry(Twips::Rect(2640, SplitTop - LimiterShiftY, 825, SplitHeight));
    shifted(parts.Bind(Ctl::UCTextSplitFreq, 0, split));
    // The mode's layout centres the caption on the field by their places in the store.
    CW::Set(Ctl::UCTextSplitFreq, 0, Prop::Top, SplitTop);
    CW::Set(Ctl::UCTextSplitFreq, 0, Prop::Height, SplitHeight);
    CW::Set(Ctl::LabelCmpPar, 20, Prop::Height, SplitLabelHeight);
    splitCaption->hide();
    split->hide();
}

} // namespace

void BuildChannelPage(Parts& parts, QWidget* page)
{
    QWidget* window = parts.Window();
    const Box whole{0, 0, PageArea.width, PageArea.height};
    QWidget* in = parts.Bind(Ctl::FrameIn0, 0, Frame(page, whole, 0x000000));
    QWidget* out = parts.Bind(Ctl::FrameOut, 0, Frame(page, whole, 0x000000));
    for (const EditorFrame& f : InputFrames)
        new BlockFrame(in, QString::fromLatin1(f.name), QString::fromLatin1(f.caption ? f.caption : f.name), f.box);
    for (const EditorFrame& f : OutputFrames)
        new BlockFrame(out, QString::fromLatin1(f.name), QString::fromLatin1(f.caption ? f.caption : f.name), f.box);
    // In the frame's face colour, so that it hides what stands behind it.
    QWidget* outFir = Frame(out->findChild<QWidget*>(QStringLiteral("CROSSOVER")), OutputFirPanel, 0x1E1E1E);
    outFir->setObjectName(QLatin1String(OutputFir));
    const QRect modeBox = Twips::Rect(XoverModeBox.left - OutputFirPanel.left - 30, XoverModeBox.top - OutputFirPanel.top - 30,
                                      XoverModeBox.width + 60, XoverModeBox.height + 60);
    outFir->setMask(QRegion(outFir->rect()).subtracted(QRegion(modeBox)));
    outFir->hide();   // until an output in FIR mode is shown
    parts.Bind(Ctl::FrameParam, 61, outFir, OutputFirPanelKind, false);
    auto* hf = new UCHLimiter(out->findChild<QWidget*>(QStringLiteral("HF LIMITER")));
    hf->move(Twips::ToPixels(660), Twips::ToPixels(150));
    parts.Bind(Ctl::UCHLim, 0, hf, HfLimiterKind);
    // The strips keep what they show themselves: the store is told when the user changes it.
    QObject::connect(hf, &UCHLimiter::ChangedByUser, window, [] { CW::MarkStale(Ctl::UCHLim, 0, Prop::Upload); });
    QObject::connect(hf, &UCHLimiter::UpdateHardLimiter, window, [](int code) { HfLimiterLevelChanged(code); });
    QObject::connect(hf, &UCHLimiter::UpdateHardLimiterRel, window, [](int code) { HfLimiterReleaseChanged(code); });
    auto* dlf = new UCDLF(in->findChild<QWidget*>(QStringLiteral("LOUDNESS")));
    dlf->move(Twips::ToPixels(60), Twips::ToPixels(180));
    parts.Bind(Ctl::UCInpDLF, 0, dlf, LoudnessKind);
    QLabel* note = Label(dlf->parentWidget(), QStringLiteral("Loudness filter on inputs A to D only"),
                         {120, 1800, 4320, 300}, Silver, 8);
    note->setObjectName(QLatin1String(LoudnessNote));
    note->hide();
    QObject::connect(dlf, &UCDLF::ChangedByUser, window, [] { CW::MarkStale(Ctl::UCInpDLF, 0, Prop::Upload); });
    QObject::connect(dlf, &UCDLF::UpdateDLF, window, [](int a, int b, int r, int t, int f, int g) {
        BlockEditors::LoudnessChanged(a, b, r, t, f, g);
    });

    QWidget* meterFrame = new BlockFrame(page, QStringLiteral("METER"), MeterChannelBox);
    auto* meter = new UCMeterChn(meterFrame);
    meter->move(Twips::ToPixels(45), Twips::ToPixels(360));
    parts.Bind(Ctl::UCMeterChannel, 0, meter, ChannelMeterKind);
}

void BuildEditors(Parts& parts, QWidget* in, QWidget* out)
{
    QWidget* window = parts.Window();
    parts.AddTriples(in, out, Triples);
    parts.AddSwitches(in, out, Switches);
    parts.AddCaptions(in, out, Captions);

    // FIR: the menu (save as a file) of either side; FIR+PEQ of the inputs.
    QWidget* polarity = in->findChild<QWidget*>(QStringLiteral("POLARITY"));
    for (int side = 0; side < 2; ++side) {
        QWidget* frame = side == 0 ? polarity : out->findChild<QWidget*>(QLatin1String(OutputFir));
        const QRect place = side == 0 ? Twips::Rect(1500, 900, 705, 255) : Twips::Rect(1890, 30, 705, 255);
        UCButton* menu = Switch(frame, QStringLiteral("MENU"), QStringLiteral("Menu FIR"), place);
        // The input FIR's lock disables its switch and its menu; the FIR+PEQ switch stays free.
        if (side == 0)
            for (QWidget* part : {parts.Control(Ctl::UCBtnFirEn, 0), static_cast<QWidget*>(menu)})
                parts.Bind(Ctl::FrameParam, 10, part, false);
        QObject::connect(menu, &UCButton::Click, window, [window, menu, side] {
            const int chosen =
                PopupMenuBuilder::Exec(FirEditors::FirMenu(side), menu->mapToGlobal(QPoint(0, menu->height())), window);
            if (chosen >= 0)
                FirEditors::FirMenuItemSelected(chosen);
        });
    }
    // Lit while both are on, green while only one of them is.
    QWidget* firPeq = parts.LampButton(polarity, Ctl::ShapeFirPeqEnable, Ctl::LabelFirPeqEnableFix, 0, QStringLiteral("ON"),
                                       Twips::Rect(1500, 1380, 705, 255), [] { FirEditors::FirPeqEnableClicked(); });
    ControlLook::SetPlainToolTip(firPeq, QStringLiteral("FIR and PEQ on / off"));

    // Peak limiter of the outputs: the value columns and their captions where the mode's layout
    // puts them (ModFunc::ShowLimiterMode), and the split frequency.
    BuildLimiterColumns(parts, out->findChild<QWidget*>(QStringLiteral("PEAK LIMITER")));

    // Crossover of the outputs: mode, the two filters' slopes and frequencies, low latency.
    QWidget* xover = out->findChild<QWidget*>(QStringLiteral("CROSSOVER"));
    auto popupUnder = [](QWidget* control, const PopupMenuItems& items) {
        return PopupMenuBuilder::Exec(items, control->mapToGlobal(QPoint(0, control->height())), control);
    };
    auto* mode = new UCCombo(xover);
    mode->Initialize(QStringLiteral("IIR"), 8, QString(), 0x141414, 0xFFFFFF, true, 285, 1155);
    mode->move(Twips::ToPixels(150), Twips::ToPixels(330));
    parts.Bind(Ctl::UCComboXoverMode, 0, mode);
    QObject::connect(mode, &UCCombo::Click, window, [mode, popupUnder] {
        const int chosen = popupUnder(mode, XoverModeMenu());
        if (chosen >= 0)
            OutXoverModeMenuItemSelected(chosen);
    });
    for (int k = 0; k < 2; ++k) {
        auto* slope = new UCCombo(xover);
        slope->Initialize(QStringLiteral("Bypass"), 8, QString(), 0x141414, 0xFFFFFF, true, 285, 1950);
        slope->move(Twips::ToPixels(480), Twips::ToPixels(750 + 420.0 * k));
        parts.Bind(Ctl::UCComboHpLpS, k, slope);
        QObject::connect(slope, &UCCombo::Click, window, [slope, k, popupUnder] {
            const int chosen = popupUnder(slope, XoverSlopeMenu(k));
            if (chosen >= 0)
                HpLpItemSelected(chosen);
        });
        auto* freq = new UCValueField(xover, [k](const QString& t) { XoverFrequencyEntered(k, t); });
        freq->setGeometry(Twips::Rect(2490, 750 + 420.0 * k, 720, 285));
        parts.Bind(Ctl::UCTextHpLpF, k, freq);
    }

    // The output FIR panel's rows, and the panel in front of the HP/LP rows it covers.
    QWidget* fir = out->findChild<QWidget*>(QLatin1String(OutputFir));
    for (const FirInfoRow& r : FirInfoRows) {
        const double left = r.right ? FirInfoRight : 90;
        const double top = FirInfoTop + FirInfoPitch * r.row;
        const bool whole = !r.right && std::none_of(std::begin(FirInfoRows), std::end(FirInfoRows),
                                                    [&r](const FirInfoRow& o) { return o.right && o.row == r.row; });
        const double valueLeft = left + r.captionWidth;
        const double valueRight = r.right || whole ? OutputFirPanel.width - 60 : FirInfoRight - 30;
        Caption(fir, QString::fromLatin1(r.caption), Twips::Rect(left, top, r.captionWidth, FirInfoPitch), Left);
        QLabel* value = Caption(fir, QString(), Twips::Rect(valueLeft, top, valueRight - valueLeft, FirInfoPitch), Left);
        QPalette pal = value->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        value->setPalette(pal);
        parts.Bind(Ctl::LabelInfoFir, r.index, value);
    }
    fir->raise();

    // Delay of either side: the field and the two spinners (the unit switches are in Switches).
    for (QWidget* side : {in, out}) {
        QWidget* delay = side->findChild<QWidget*>(QStringLiteral("DELAY"));
        auto* field = new UCValueField(delay, [](const QString& t) { DelayTextEntered(t); });
        field->setGeometry(Twips::Rect(1200, 330, 1200, 285));
        parts.Bind(Ctl::TextDly, 0, field);
        for (int k = 0; k < 2; ++k) {
            auto* spin = new QSpinBox(delay);
            spin->setGeometry(Twips::Rect(240 + 1200.0 * k, 900, 1080, 315));
            spin->setRange(0, k == 0 ? 300 : 95);
            spin->setFont(ControlLook::SansFont(8));
            spin->setProperty("ctl", int(k == 0 ? Ctl::UpDownDlyA : Ctl::UpDownDlyF));
            QObject::connect(spin, &QSpinBox::valueChanged, window, [k](int v) {
                CW::SetValue(k == 0 ? Ctl::UpDownDlyA : Ctl::UpDownDlyF, 0, v);
                DelaySpinnerChanged(k == 0);
            });
            parts.Bind(k == 0 ? Ctl::UpDownDlyA : Ctl::UpDownDlyF, 0, spin);
        }
    }
}

// The gain reduction of each dynamics block, as the main tick reports it: an activity lamp,
// a bar growing down from its top (the tick places it in the frame's twips) and the reduction
// in dB under it. 0 the input compressor, 1 the output compressor, 2 the limiter.
void BuildReductionMeters(Parts& parts, QWidget* in, QWidget* out)
{
    const struct {
        QWidget* frame;
        double left;
    } meters[] = {{in->findChild<QWidget*>(QStringLiteral("COMPRESSOR")), 5190},
                  {out->findChild<QWidget*>(QStringLiteral("COMPRESSOR")), 5190},
                  {out->findChild<QWidget*>(QStringLiteral("PEAK LIMITER")), 3690}};
    auto coloured = [](QWidget* w, uint32_t bgr) {
        w->setAutoFillBackground(true);
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, Twips::Bgr(bgr));
        w->setPalette(pal);
        return w;
    };
    for (int i = 0; i < 3; ++i) {
        QWidget* frame = meters[i].frame;
        const double left = meters[i].left;
        Caption(frame, QStringLiteral("GR"), Twips::Rect(left - 60, 1020, 480, 195));
        auto* lamp = coloured(new QWidget(frame), ReductionIdle);
        lamp->setGeometry(Twips::Rect(left + 60, 1260, 240, 150));
        parts.Bind(Ctl::ImageLedLim, i, lamp, ReductionLampKind);
        const double top = i == 0 ? ModLevelMeters::InputBarTop : ModLevelMeters::OutputBarTop;
        coloured(new QWidget(frame), 0x0A0A0A)
            ->setGeometry(Twips::Rect(left + 60, top, 240, ModLevelMeters::BarFullHeight));
        auto* bar = coloured(new QWidget(frame), 0x1CA0FA);
        bar->setGeometry(Twips::Rect(left + 60, top, 240, 15));
        bar->hide();
        parts.Bind(Ctl::LabelCmpMeter, i, bar);
        const QRect under = Twips::Rect(left - 60, top + ModLevelMeters::BarFullHeight + 30, 480, 195);
        parts.Bind(Ctl::LabelActivity, i, Caption(frame, QStringLiteral("0"), under));
    }
}

} // namespace ChannelPages
