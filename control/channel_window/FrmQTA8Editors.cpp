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

QLabel* Caption(QWidget* parent, const QString& text, QRect rect)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(rect);
    l->setFont(ControlLook::SansFont(7));
    l->setAlignment(Qt::AlignCenter);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, QColor(192, 192, 192));
    l->setPalette(pal);
    return l;
}

UCButton* Switch(QWidget* parent, const QString& caption, const QString& tip, QRect rect)
{
    auto* b = new UCButton(parent);
    b->Initialize(caption, 8, tip, 0, 0x141414, 0, true, Twips::FromPixels(rect.height()), Twips::FromPixels(rect.width()));
    b->move(rect.topLeft());
    return b;
}

} // namespace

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

void FrmQTA8::BuildEditors(QWidget* in, QWidget* out, QWidget* level)
{
    using namespace BlockEditors;
    // Input: gain of the shown channel, mute and polarity, the gate.
    for (QWidget* side : {in, out}) {
        QWidget* gain = side->findChild<QWidget*>(QStringLiteral("GAIN"));
        AddTriple(gain, QStringLiteral("Gain [dB]"), Ctl::GainText, Ctl::Slider1, 18, 240, 300, 3000,
                  [](const QString& t) { GainTextEntered(18, t); }, [] { GainSliderChanged(18); });
        // Beside the value field, clear of the column's caption.
        UCButton* mute = Switch(gain, QStringLiteral("MUTE"), QStringLiteral("Mute"), Twips::Rect(1020, 750, 600, 255));
        Bind(Ctl::ImgMuteG, side == in ? 16 : 116, mute);
        connect(mute, &UCButton::Click, this, [] { ToggleChannelMute(16); });
        // The gain a channel group adds, under the slider.
        Bind(Ctl::LabelGainGroup, 18, Caption(gain, QString(), Twips::Rect(60, 3630, 1560, 195)));
    }
    // The delay a channel group adds to the input.
    Bind(Ctl::LabelDelayGrp, 0,
         Caption(in->findChild<QWidget*>(QStringLiteral("DELAY")), QString(), Twips::Rect(240, 1530, 2400, 210)));
    // Polarity of the shown channel: the inputs' own frame, the outputs' under the mute switch.
    QWidget* polarity = in->findChild<QWidget*>(QStringLiteral("POLARITY"));
    const std::pair<QWidget*, QRect> inverters[] = {
        {polarity, Twips::Rect(240, 420, 705, 255)},
        {out->findChild<QWidget*>(QStringLiteral("GAIN")), Twips::Rect(1020, 1125, 600, 255)}};
    for (const auto& [frame, place] : inverters) {
        UCButton* inv = Switch(frame, QStringLiteral("INV"), QStringLiteral("Polarity"), place);
        Bind(Ctl::UCBtnPolarity, 16, inv);
        connect(inv, &UCButton::Click, this, [] { PolarityClicked(); });
    }

    // FIR: the switch, the menu (save as a file) of either side; FIR+PEQ of the inputs.
    for (int side = 0; side < 2; ++side) {
        QWidget* frame = side == 0 ? polarity : out->findChild<QWidget*>(QStringLiteral("DELAY"));
        const double top = side == 0 ? 900 : 1530;
        Caption(frame, QStringLiteral("FIR"), Twips::Rect(240, top, 420, 255))->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        UCButton* fir = Switch(frame, QStringLiteral("OFF"), QStringLiteral("FIR on / off"), Twips::Rect(690, top, 705, 255));
        Bind(Ctl::UCBtnFirEn, side, fir);
        connect(fir, &UCButton::Click, this, [side] { FirEditors::FirEnableClicked(side); });
        UCButton* menu = Switch(frame, QStringLiteral("MENU"), QStringLiteral("Menu FIR"), Twips::Rect(1500, top, 705, 255));
        connect(menu, &UCButton::Click, this, [this, menu, side] {
            const int chosen = PopupMenuBuilder::Exec(FirEditors::FirMenu(side), menu->mapToGlobal(QPoint(0, menu->height())), this);
            if (chosen >= 0)
                FirEditors::FirMenuItemSelected(chosen);
        });
        if (side == 1) {
            UCButton* edit = Switch(frame, QStringLiteral("EDIT"), QStringLiteral("EDIT/VIEW FIR"),
                                    Twips::Rect(2310, top, 705, 255));
            Bind(Ctl::UCBtnEdit, 0, edit);
            connect(edit, &UCButton::Click, this, [] { FirEditors::EditClicked(); });
        }
    }
    Caption(polarity, QStringLiteral("FIR+PEQ"), Twips::Rect(240, 1380, 660, 255))->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Lit while both are on, green while only one of them is.
    QWidget* firPeq = LampButton(polarity, Ctl::ShapeFirPeqEnable, Ctl::LabelFirPeqEnableFix, 0, QStringLiteral("ON"),
                                 Twips::Rect(1500, 1380, 705, 255), [] { FirEditors::FirPeqEnableClicked(); });
    ControlLook::SetPlainToolTip(firPeq, QStringLiteral("FIR and PEQ on / off"));

    QWidget* gate = in->findChild<QWidget*>(QStringLiteral("GATE"));
    UCButton* gateOn = Switch(gate, QStringLiteral("OFF"), QStringLiteral("Gate"), Twips::Rect(1000, 300, 705, 255));
    Bind(Ctl::BtnGateEn, 0, gateOn);
    connect(gateOn, &UCButton::Click, this, [] { GateEnableClicked(); });
    static const char* GateCaptions[] = {"Thr [dBu]", "Release [ms]", " Attack [ms]"};
    for (int k = 0; k < 3; ++k)
        AddTriple(gate, QString::fromLatin1(GateCaptions[k]).trimmed(), Ctl::NGText, Ctl::SliderNG, k, 150 + 870.0 * k,
                  660, 3120, [k](const QString& t) { GateTextEntered(k, t); }, [k] { GateSliderChanged(k); });

    // RMS compressor of either side; columns threshold, ratio, knee, attack, release, make-up.
    static const char* CmpCaptions[] = {"Thr [dBu]", "Ratio [In:Out]", "Knee [%]", "Release [ms]", "Attack [ms]",
                                        "Make-up [dB]"};
    static constexpr int CmpColumn[] = {0, 1, 2, 4, 3, 5};
    for (int side = 0; side < 2; ++side) {
        QWidget* frame = (side == 0 ? in : out)->findChild<QWidget*>(QStringLiteral("COMPRESSOR"));
        UCButton* on = Switch(frame, QStringLiteral("OFF"), QStringLiteral("Compressor"), Twips::Rect(4920, 300, 705, 255));
        Bind(Ctl::UCBtnCmpEn, side, on);
        connect(on, &UCButton::Click, this, [side] { CompressorEnableClicked(side); });
        for (int v = 0; v < 6; ++v) {
            const int i = v + 6 * side;
            // The output columns leave room under them for the threshold's unit.
            QLabel* head = AddTriple(frame, side == 1 && v == 0 ? QStringLiteral("Thr") : QString::fromLatin1(CmpCaptions[v]),
                                     Ctl::CmpText, Ctl::SliderCmp, i, 150 + 810.0 * CmpColumn[v], 660,
                                     side == 0 ? 3120 : 2940, [i](const QString& t) { CompressorTextEntered(i, t); },
                                     [i] { CompressorSliderChanged(i); });
            if (side == 1 && v == 0)
                Bind(Ctl::LabelCmpPar, 9, head);
        }
    }

    // Peak limiter of the outputs: on/off, band mode, then the value columns and their captions
    // where the mode's layout puts them (ModFunc::ShowLimiterMode), and the split frequency.
    QWidget* limiter = out->findChild<QWidget*>(QStringLiteral("PEAK LIMITER"));
    UCButton* limOn = Switch(limiter, QStringLiteral("OFF"), QStringLiteral("Limiter"), Twips::Rect(150, 270, 705, 255));
    Bind(Ctl::UCBtnLimEn, 0, limOn);
    connect(limOn, &UCButton::Click, this, [] { LimiterEnableClicked(); });
    for (int m = 0; m < 2; ++m) {
        UCButton* mode = Switch(limiter, m == 0 ? QStringLiteral("FULL BAND") : QStringLiteral("DUAL BAND"), QString(),
                                Twips::Rect(1020 + 1380.0 * m, 270, 1305, 255));
        Bind(Ctl::UCBtnLimMode, m, mode);
        connect(mode, &UCButton::Click, this, [m] { LimiterModeClicked(m); });
    }
    BuildLimiterColumns(limiter);

    // Output compressor: the threshold's unit under its column.
    QWidget* outCmp = out->findChild<QWidget*>(QStringLiteral("COMPRESSOR"));
    Bind(Ctl::LabelCmpPar, 16, Caption(outCmp, QStringLiteral("[dBu]"), Twips::Rect(60, 3645, 915, 195)));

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
    auto* latency = Switch(xover, QStringLiteral("LOW LATENCY"), QString(), Twips::Rect(1440, 330, 1305, 255));
    Bind(Ctl::UCBtnLatency, 0, latency);
    connect(latency, &UCButton::Click, this, [] { LowLatencyClicked(); });
    for (int k = 0; k < 2; ++k) {
        Caption(xover, k == 0 ? QStringLiteral("HP") : QStringLiteral("LP"), Twips::Rect(150, 750 + 420.0 * k, 300, 285));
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
    Bind(Ctl::LabelLatency, 0, Caption(xover, QString(), Twips::Rect(150, 1590, 3000, 240)));

    // Delay of either side: unit buttons, the two spinners and the field.
    for (QWidget* side : {in, out}) {
        QWidget* delay = side->findChild<QWidget*>(QStringLiteral("DELAY"));
        for (int k = 0; k < 2; ++k) {
            UCButton* unit = Switch(delay, k == 0 ? QStringLiteral("ms") : QStringLiteral("m"),
                                    k == 0 ? QStringLiteral("Time [ms]") : QStringLiteral("Distance [meter]"),
                                    Twips::Rect(240 + 420.0 * k, 330, 345, 240));
            Bind(Ctl::UCBtnUnityDelay, k, unit);
            connect(unit, &UCButton::Click, this, [k] { DelayUnitClicked(k); });
        }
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
            Caption(delay, k == 0 ? QStringLiteral("ms") : QStringLiteral("1/96 ms"), Twips::Rect(240 + 1200.0 * k, 1260, 1080, 210));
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
