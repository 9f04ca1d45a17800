// The block editors of the channel window's pages: value triples (field, slider, knob travel)
// and switches, bound to the property store like every control of the window; their events go
// to BlockEditors. Positions are twips inside the editor frames of FrmQTA8.cpp.
#include "control/channel_window/FrmQTA8.h"

#include "control/channel_window/BlockEditors.h"
#include "control/channel_window/FirEditors.h"
#include "control/app/ModLevelMeters.h"
#include "control/channel_window/LevelAdjust.h"
#include "control/device/ModDevice.h"
#include "control/device/ModCommon.h"
#include "control/strip/UCValueField.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/FitText.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/PopupMenuBuilder.h"
#include "platform/widgets/UCButton.h"
#include "platform/widgets/UCCombo.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <algorithm>
#include <utility>

namespace CW = ChannelWindow;
using CW::Ctl;
using CW::Prop;

namespace {

using NumericField = UCValueField;

QSlider* VerticalSlider(QWidget* parent, QRect rect, std::function<void()> moved)
{
    auto* s = new QSlider(Qt::Vertical, parent);
    s->setGeometry(rect);
    // Position 1 at the top is the largest value of every block.
    s->setInvertedAppearance(true);
    s->setInvertedControls(true);
    s->setSingleStep(1);
    s->setPageStep(5);
    QObject::connect(s, &QSlider::valueChanged, s, [s, moved] {
        ChannelWindow::SetValue(ChannelWindow::Ctl(s->property("ctl").toInt()), s->property("index").toInt(), s->value());
        moved();
    });
    return s;
}

UCButton* Switch(QWidget* parent, const QString& caption, const QString& tip, QRect rect)
{
    auto* b = new UCButton(parent);
    b->Initialize(caption, 8, tip, 0, 0x141414, 0, true, Twips::FromPixels(rect.height()), Twips::FromPixels(rect.width()));
    b->move(rect.topLeft());
    return b;
}

} // namespace

QLabel* FrmQTA8::Caption(QWidget* parent, const QString& text, QRect rect, Qt::Alignment align)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(rect);
    l->setFont(ControlLook::SansFont(7));
    l->setAlignment(align);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, QColor(192, 192, 192));
    l->setPalette(pal);
    return l;
}

// A value triple: caption over a field over a slider, in a column of the frame.
QLabel* FrmQTA8::AddTriple(QWidget* frame, const QString& caption, Ctl text, Ctl slider, int index, double left, double top,
                           double height, std::function<void(const QString&)> entered, std::function<void()> moved)
{
    // Column heads may take two lines ("Ratio [In:Out]" over a 49-pixel column); a one-line
    // head sits on its field.
    constexpr int HeadHeight = 26;
    const QRect column = Twips::Rect(left, top, 735, height);
    QLabel* head = Caption(frame, QString(), QRect(column.left() - 4, column.top(), column.width() + 8, HeadHeight));
    head->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    FitText::ShowLines(head, caption);
    auto* field = new NumericField(frame, std::move(entered));
    field->setGeometry(column.left(), column.top() + HeadHeight + 2, column.width(), 19);
    Bind(text, index, field);
    QSlider* s = VerticalSlider(frame, QRect(column.left() + column.width() / 2 - 11, column.top() + HeadHeight + 26, 22,
                                             column.height() - HeadHeight - 30), std::move(moved));
    s->setProperty("ctl", int(slider));
    s->setProperty("index", index);
    Bind(slider, index, s);
    return head;
}

namespace {

// A limiter value column: its field on top, the slider under it down to the column's foot.
// The mode's layout moves and resizes the column; the contents follow.
class LimiterColumn : public QWidget {
public:
    using QWidget::QWidget;
    QLineEdit* field = nullptr;
    QSlider* slider = nullptr;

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

} // namespace

// The limiter's layout words are twips of the mode's own page; within the frame they stand
// shifted by this much, under the frame's caption and the button row.
constexpr double LimiterShiftX = 60;
constexpr double LimiterShiftY = 285;

void FrmQTA8::BuildLimiterColumns(QWidget* limiter)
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
    for (const auto& c : Columns) {
        const double left = c.frame == 16 ? 90 : 90 + 1080.0 * (c.frame - 12);
        auto* column = new LimiterColumn(limiter);
        // The other band's column is only laid out for the dual band, at its height.
        column->setGeometry(Twips::Rect(left + LimiterShiftX, 840 - LimiterShiftY, 675, c.frame == 16 ? 2205 : 2775));
        shifted(Bind(Ctl::FrameCmpPar, c.frame, column));
        if (c.frame != 16)
            // The slider's background picture is the column's own: it follows the column's height.
            Bind(Ctl::ImgLimBack, c.frame - 12, column);
        else
            column->hide();
        const int i = c.value;
        column->field = new NumericField(column, [i](const QString& t) { BlockEditors::LimiterTextEntered(i, t); });
        Bind(Ctl::LimText, i, column->field);
        column->slider = VerticalSlider(column, QRect(0, 0, 22, 10), [i] { BlockEditors::LimiterSliderChanged(i); });
        column->slider->setProperty("ctl", int(Ctl::SliderLim));
        column->slider->setProperty("index", i);
        Bind(Ctl::SliderLim, i, column->slider);
        column->Lay();
        // Two lines where a caption is wider than the dual band's column pitch.
        QLabel* caption = Caption(limiter, QString(), Twips::Rect(left + LimiterShiftX - 38, 3720 - LimiterShiftY, 750, 390));
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        caption->setProperty(FitsLines, true);
        FitText::ShowLines(caption, QString::fromLatin1(c.text).trimmed());
        shifted(Bind(Ctl::LabelCmpPar, c.caption, caption));
        caption->setProperty(CentredOn, 675.0);
        if (c.frame == 16)
            caption->hide();
    }
    // The thresholds' units under their columns (the chosen output unit).
    for (int k : {17, 18}) {
        QLabel* unit = Caption(limiter, QStringLiteral("[dBu]"),
                               Twips::Rect(LimiterShiftX + 30, (k == 17 ? 3930 : 3300) - LimiterShiftY, 795, 195));
        shifted(Bind(Ctl::LabelCmpPar, k, unit));
        unit->setProperty(CentredOn, 675.0);
        if (k == 18)
            unit->hide();
    }
    // The split frequency of the dual band: the field, and its caption centred on it.
    constexpr double SplitTop = 3645, SplitHeight = 285, SplitLabelHeight = 210;
    QLabel* splitCaption = Caption(limiter, QStringLiteral("Band Split Frequency [Hz]"),
                                   Twips::Rect(90 + LimiterShiftX, SplitTop - LimiterShiftY, 2400, SplitLabelHeight));
    splitCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    shifted(Bind(Ctl::LabelCmpPar, 20, splitCaption));
    auto* split = new NumericField(limiter, [](const QString& t) { BlockEditors::SplitFrequencyEntered(t); });
    split->setGeometry(Twips::Rect(2640, SplitTop - LimiterShiftY, 825, SplitHeight));
    shifted(Bind(Ctl::UCTextSplitFreq, 0, split));
    // The mode's layout centres the caption on the field by their places in the store.
    CW::Set(Ctl::UCTextSplitFreq, 0, Prop::Top, SplitTop);
    CW::Set(Ctl::UCTextSplitFreq, 0, Prop::Height, SplitHeight);
    CW::Set(Ctl::LabelCmpPar, 20, Prop::Height, SplitLabelHeight);
    splitCaption->hide();
    split->hide();
}

namespace {

using namespace PageTables;
using namespace BlockEditors;

// The switches of the editor frames. Columns: side, frame, control, index, caption, tip, box
// (twips), click and its argument.
constexpr SwitchRow Switches[] = {
    // Mute beside the gain's value field, clear of the column's caption; the outputs' polarity
    // under it, the inputs' in their own frame.
    {Side::In, "GAIN", Ctl::ImgMuteG, 16, "MUTE", "Mute", {1020, 750, 600, 255}, ToggleChannelMute, 16},
    {Side::Out, "GAIN", Ctl::ImgMuteG, 116, "MUTE", "Mute", {1020, 750, 600, 255}, ToggleChannelMute, 16},
    {Side::In, "POLARITY", Ctl::UCBtnPolarity, 16, "INV", "Polarity", {240, 420, 705, 255}, Ignoring<PolarityClicked>, 0},
    {Side::Out, "GAIN", Ctl::UCBtnPolarity, 16, "INV", "Polarity", {1020, 1125, 600, 255}, Ignoring<PolarityClicked>, 0},
    // FIR of either side (the menus beside them are built by hand), its editor on the outputs.
    {Side::In, "POLARITY", Ctl::UCBtnFirEn, 0, "OFF", "FIR on / off", {690, 900, 705, 255}, FirEditors::FirEnableClicked, 0},
    {Side::Out, "DELAY", Ctl::UCBtnFirEn, 1, "OFF", "FIR on / off", {690, 1530, 705, 255}, FirEditors::FirEnableClicked, 1},
    {Side::Out, "DELAY", Ctl::UCBtnEdit, 0, "EDIT", "EDIT/VIEW FIR", {2310, 1530, 705, 255},
     Ignoring<FirEditors::EditClicked>, 0},
    {Side::In, "GATE", Ctl::BtnGateEn, 0, "OFF", "Gate", {1000, 300, 705, 255}, Ignoring<GateEnableClicked>, 0},
    {Side::In, "COMPRESSOR", Ctl::UCBtnCmpEn, 0, "OFF", "Compressor", {4670, 300, 705, 255}, CompressorEnableClicked, 0},
    {Side::Out, "COMPRESSOR", Ctl::UCBtnCmpEn, 1, "OFF", "Compressor", {4670, 300, 705, 255}, CompressorEnableClicked, 1},
    {Side::Out, "PEAK LIMITER", Ctl::UCBtnLimEn, 0, "OFF", "Limiter", {150, 270, 705, 255}, Ignoring<LimiterEnableClicked>, 0},
    {Side::Out, "PEAK LIMITER", Ctl::UCBtnLimMode, 0, "FULL BAND", "", {1020, 270, 1305, 255}, LimiterModeClicked, 0},
    {Side::Out, "PEAK LIMITER", Ctl::UCBtnLimMode, 1, "DUAL BAND", "", {2400, 270, 1305, 255}, LimiterModeClicked, 1},
    {Side::Out, "CROSSOVER", Ctl::UCBtnLatency, 0, "LOW LATENCY", "", {1440, 330, 1305, 255}, Ignoring<LowLatencyClicked>, 0},
    // The delay's unit: milliseconds or metres.
    {Side::In, "DELAY", Ctl::UCBtnUnityDelay, 0, "ms", "Time [ms]", {240, 330, 345, 240}, DelayUnitClicked, 0},
    {Side::In, "DELAY", Ctl::UCBtnUnityDelay, 1, "m", "Distance [meter]", {660, 330, 345, 240}, DelayUnitClicked, 1},
    {Side::Out, "DELAY", Ctl::UCBtnUnityDelay, 0, "ms", "Time [ms]", {240, 330, 345, 240}, DelayUnitClicked, 0},
    {Side::Out, "DELAY", Ctl::UCBtnUnityDelay, 1, "m", "Distance [meter]", {660, 330, 345, 240}, DelayUnitClicked, 1},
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
    Gate("Release [ms]", 1, 930),
    Gate("Attack [ms]", 2, 1710),
    // Attack stands left of release.
    Compressor(Side::In, "Thr [dBu]", 0, 150),
    Compressor(Side::In, "Ratio [In:Out]", 1, 910),
    Compressor(Side::In, "Knee [%]", 2, 1670),
    Compressor(Side::In, "Release [ms]", 3, 3190),
    Compressor(Side::In, "Attack [ms]", 4, 2430),
    Compressor(Side::In, "Make-up [dB]", 5, 3950),
    // The outputs' threshold caption is bound: the layout moves it.
    {Side::Out, "COMPRESSOR", "Thr", Ctl::CmpText, Ctl::SliderCmp, 6, 150, 660, 2940, CompressorTextEntered,
     CompressorSliderChanged, Ctl::LabelCmpPar, 9},
    Compressor(Side::Out, "Ratio [In:Out]", 7, 910),
    Compressor(Side::Out, "Knee [%]", 8, 1670),
    Compressor(Side::Out, "Release [ms]", 9, 3190),
    Compressor(Side::Out, "Attack [ms]", 10, 2430),
    Compressor(Side::Out, "Make-up [dB]", 11, 3950),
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
    {Side::Out, "DELAY", "FIR", {240, 1530, 420, 255}, Left},
    {Side::In, "POLARITY", "FIR+PEQ", {240, 1380, 660, 255}, Left},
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

QWidget* EditorFrame(QWidget* in, QWidget* out, Side side, const char* caption)
{
    return (side == Side::In ? in : out)->findChild<QWidget*>(QLatin1String(caption));
}

} // namespace

void FrmQTA8::AddSwitches(QWidget* in, QWidget* out, std::span<const SwitchRow> rows)
{
    for (const SwitchRow& r : rows) {
        UCButton* b = Switch(EditorFrame(in, out, r.side, r.frame), QString::fromLatin1(r.caption), QString::fromLatin1(r.tip),
                             Twips::Rect(r.box.left, r.box.top, r.box.width, r.box.height));
        Bind(r.ctl, r.index, b);
        connect(b, &UCButton::Click, this, [click = r.click, arg = r.arg] { click(arg); });
    }
}

void FrmQTA8::AddTriples(QWidget* in, QWidget* out, std::span<const TripleRow> rows)
{
    for (const TripleRow& r : rows) {
        const int i = r.index;
        QLabel* head = AddTriple(EditorFrame(in, out, r.side, r.frame), QString::fromLatin1(r.caption), r.text, r.slider, i,
                                 r.left, r.top, r.height, [i, f = r.entered](const QString& t) { f(i, t); },
                                 [i, f = r.moved] { f(i); });
        if (r.headIndex != NotBound)
            Bind(r.head, r.headIndex, head);
    }
}

void FrmQTA8::AddCaptions(QWidget* in, QWidget* out, std::span<const CaptionRow> rows)
{
    for (const CaptionRow& r : rows) {
        QLabel* l = Caption(EditorFrame(in, out, r.side, r.frame), QString::fromLatin1(r.text),
                            Twips::Rect(r.box.left, r.box.top, r.box.width, r.box.height), r.align);
        if (r.index != NotBound)
            Bind(r.ctl, r.index, l);
    }
}

void FrmQTA8::BuildEditors(QWidget* in, QWidget* out, QWidget* level)
{
    AddTriples(in, out, Triples);
    AddSwitches(in, out, Switches);
    AddCaptions(in, out, Captions);

    // FIR: the menu (save as a file) of either side; FIR+PEQ of the inputs.
    QWidget* polarity = in->findChild<QWidget*>(QStringLiteral("POLARITY"));
    for (int side = 0; side < 2; ++side) {
        QWidget* frame = side == 0 ? polarity : out->findChild<QWidget*>(QStringLiteral("DELAY"));
        const double top = side == 0 ? 900 : 1530;
        UCButton* menu = Switch(frame, QStringLiteral("MENU"), QStringLiteral("Menu FIR"), Twips::Rect(1500, top, 705, 255));
        connect(menu, &UCButton::Click, this, [this, menu, side] {
            const int chosen = PopupMenuBuilder::Exec(FirEditors::FirMenu(side), menu->mapToGlobal(QPoint(0, menu->height())), this);
            if (chosen >= 0)
                FirEditors::FirMenuItemSelected(chosen);
        });
    }
    // Lit while both are on, green while only one of them is.
    QWidget* firPeq = LampButton(polarity, Ctl::ShapeFirPeqEnable, Ctl::LabelFirPeqEnableFix, 0, QStringLiteral("ON"),
                                 Twips::Rect(1500, 1380, 705, 255), [] { FirEditors::FirPeqEnableClicked(); });
    ControlLook::SetPlainToolTip(firPeq, QStringLiteral("FIR and PEQ on / off"));

    // Peak limiter of the outputs: the value columns and their captions where the mode's layout
    // puts them (ModFunc::ShowLimiterMode), and the split frequency.
    BuildLimiterColumns(out->findChild<QWidget*>(QStringLiteral("PEAK LIMITER")));

    // Crossover of the outputs: mode, the two filters' slopes and frequencies, low latency.
    QWidget* xover = out->findChild<QWidget*>(QStringLiteral("CROSSOVER"));
    auto popupUnder = [](QWidget* control, const PopupMenuItems& items) {
        return PopupMenuBuilder::Exec(items, control->mapToGlobal(QPoint(0, control->height())), control);
    };
    auto* mode = new UCCombo(xover);
    mode->Initialize(QStringLiteral("IIR"), 8, QString(), 0x141414, 0xFFFFFF, true, 285, 1155);
    mode->move(Twips::ToPixels(150), Twips::ToPixels(330));
    Bind(Ctl::UCComboXoverMode, 0, mode);
    connect(mode, &UCCombo::Click, this, [mode, popupUnder] {
        const int chosen = popupUnder(mode, XoverModeMenu());
        if (chosen >= 0)
            OutXoverModeMenuItemSelected(chosen);
    });
    for (int k = 0; k < 2; ++k) {
        auto* slope = new UCCombo(xover);
        slope->Initialize(QStringLiteral("Bypass"), 8, QString(), 0x141414, 0xFFFFFF, true, 285, 1950);
        slope->move(Twips::ToPixels(480), Twips::ToPixels(750 + 420.0 * k));
        Bind(Ctl::UCComboHpLpS, k, slope);
        connect(slope, &UCCombo::Click, this, [slope, k, popupUnder] {
            const int chosen = popupUnder(slope, XoverSlopeMenu(k));
            if (chosen >= 0)
                HpLpItemSelected(chosen);
        });
        auto* freq = new NumericField(xover, [k](const QString& t) { XoverFrequencyEntered(k, t); });
        freq->setGeometry(Twips::Rect(2490, 750 + 420.0 * k, 720, 285));
        Bind(Ctl::UCTextHpLpF, k, freq);
    }

    // Delay of either side: the field and the two spinners (the unit switches are in Switches).
    for (QWidget* side : {in, out}) {
        QWidget* delay = side->findChild<QWidget*>(QStringLiteral("DELAY"));
        auto* field = new NumericField(delay, [](const QString& t) { DelayTextEntered(t); });
        field->setGeometry(Twips::Rect(1200, 330, 1200, 285));
        Bind(Ctl::TextDly, 0, field);
        for (int k = 0; k < 2; ++k) {
            auto* spin = new QSpinBox(delay);
            spin->setGeometry(Twips::Rect(240 + 1200.0 * k, 900, 1080, 315));
            spin->setRange(0, k == 0 ? 300 : 95);
            spin->setFont(ControlLook::SansFont(8));
            spin->setProperty("ctl", int(k == 0 ? Ctl::UpDownDlyA : Ctl::UpDownDlyF));
            connect(spin, &QSpinBox::valueChanged, this, [k](int v) {
                CW::SetValue(k == 0 ? Ctl::UpDownDlyA : Ctl::UpDownDlyF, 0, v);
                DelaySpinnerChanged(k == 0);
            });
            Bind(k == 0 ? Ctl::UpDownDlyA : Ctl::UpDownDlyF, 0, spin);
        }
    }

    // Level page: one gain column per channel and the two masters' fields in the right panel.
    for (int ch = 0; ch < 16; ++ch) {
        QWidget* column = Control(Ctl::FrameGain, ch);
        AddTriple(column, QString(), Ctl::GainText, Ctl::Slider1, ch, 0, 240, 4200,
                  [ch](const QString& t) { GainTextEntered(ch, t); }, [ch] { GainSliderChanged(ch); });
        UCButton* mute = Switch(column, QStringLiteral("MUTE"), QStringLiteral("Mute"), Twips::Rect(15, 4800, 705, 255));
        Bind(Ctl::ImgMuteG, ch, mute);
        connect(mute, &UCButton::Click, this, [ch] { ToggleChannelMute(ch); });
        Bind(Ctl::LabelGainGroup, ch, Caption(column, QString(), Twips::Rect(0, 5160, 735, 390)))->setProperty(FitsLines, true);
    }
    QWidget* panel = Control(Ctl::FrameGain, 16);
    // The amplifier's master mute (every output).
    UCButton* master = Switch(panel, QStringLiteral("MASTER MUTE"), QStringLiteral("Master mute"), Twips::Rect(1800, 1200, 1560, 285));
    Bind(Ctl::ImageMuteMaster, 0, master);
    connect(master, &UCButton::Click, this, [] { MasterMuteClicked(); });
    AddTriple(panel, QStringLiteral("IN master"), Ctl::GainText, Ctl::Slider1, 16, 600, 3900, 4500,
              [](const QString& t) { GainTextEntered(16, t); }, [] { GainSliderChanged(16); });
    AddTriple(panel, QStringLiteral("OUT master"), Ctl::GainText, Ctl::Slider1, 17, 2100, 3900, 4500,
              [](const QString& t) { GainTextEntered(17, t); }, [] { GainSliderChanged(17); });
    (void)level;
}

// The gain reduction of each dynamics block, as the main tick reports it: an activity lamp,
// a bar growing down from its top (the tick places it in the frame's twips) and the reduction
// in dB under it. 0 the input compressor, 1 the output compressor, 2 the limiter.
void FrmQTA8::BuildReductionMeters(QWidget* in, QWidget* out)
{
    const struct {
        QWidget* frame;
        double left;
    } meters[] = {{in->findChild<QWidget*>(QStringLiteral("COMPRESSOR")), 4940},
                  {out->findChild<QWidget*>(QStringLiteral("COMPRESSOR")), 4940},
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
        Bind(Ctl::ImageLedLim, i, lamp);
        const double top = i == 0 ? ModLevelMeters::InputBarTop : ModLevelMeters::OutputBarTop;
        coloured(new QWidget(frame), 0x0A0A0A)
            ->setGeometry(Twips::Rect(left + 60, top, 240, ModLevelMeters::BarFullHeight));
        auto* bar = coloured(new QWidget(frame), 0x1CA0FA);
        bar->setGeometry(Twips::Rect(left + 60, top, 240, 15));
        bar->hide();
        Bind(Ctl::LabelCmpMeter, i, bar);
        Bind(Ctl::LabelActivity, i,
             Caption(frame, QStringLiteral("0"), Twips::Rect(left - 60, top + ModLevelMeters::BarFullHeight + 30, 480, 195)));
    }
}

// The level-adjust frame: five rows of three service values, each row's sliders over its caption
// (the values in hexadecimal), and "Load Default". Hidden unless the logic shows it.
void FrmQTA8::BuildLevelAdjust()
{
    constexpr double RowWidth = 1260, SliderHeight = 2100;
    auto* frame = new QWidget(this);
    frame->setGeometry(Twips::Rect(6000, 2400, 120 + LevelAdjust::Rows * RowWidth + 120, 3600));
    Bind(Ctl::FrameAdjust, 0, frame);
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
            Bind(Sliders[k], row, s);
        }
        Bind(Ctl::Label1Adj, row, Caption(frame, QString(), Twips::Rect(left, 2610, RowWidth - 60, 240)));
    }
    UCButton* defaults = Switch(frame, QStringLiteral("Load Default"), QString(), Twips::Rect(120, 3060, 1500, 285));
    connect(defaults, &UCButton::Click, this, [] { LevelAdjust::LoadDefaultClicked(); });
    frame->hide();
}

void FrmQTA8::ApplyValue(QWidget* w, Prop property, const QVariant& value)
{
    if (auto* slider = qobject_cast<QSlider*>(w)) {
        const QSignalBlocker quiet(slider);
        if (property == Prop::Min)
            slider->setMinimum(value.toInt());
        else if (property == Prop::Max)
            slider->setMaximum(value.toInt());
        else if (property == Prop::Value)
            slider->setValue(value.toInt());
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        const QSignalBlocker quiet(spin);
        if (property == Prop::Min)
            spin->setMinimum(value.toInt());
        else if (property == Prop::Max)
            spin->setMaximum(value.toInt());
        else if (property == Prop::Value)
            spin->setValue(value.toInt());
    } else if (auto* field = qobject_cast<QLineEdit*>(w)) {
        if (property == Prop::Text || property == Prop::Caption)
            field->setText(value.toString());
    } else if (auto* combo = qobject_cast<UCCombo*>(w)) {
        if (property == Prop::Caption || property == Prop::Text)
            combo->cCaption(value.toString());
    } else if (auto* button = qobject_cast<UCButton*>(w)) {
        if (property == Prop::Status || property == Prop::Picture)
            button->eStatus(int16_t(value.toInt()), button->CaptionText());
        else if (property == Prop::Caption)
            button->eStatus(button->myStatus, value.toString());
        else if (property == Prop::FillColor)
            button->eStatus(value.toInt() == 0x1CA0FA ? 1 : 0, button->CaptionText());
    }
}
