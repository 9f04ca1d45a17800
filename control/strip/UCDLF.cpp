/*
 * Lays out a loudness filter strip and routes the user's changes through state_. When state_
 * accepts a change, Notify redraws the controls from it and sends the six values out; Upload and
 * Inizialize redraw without those signals. RefreshAll writes into the same sliders and scroll bars
 * whose signals start an edit, so updating_ marks its run and their handlers stay quiet. Device
 * and input are read from ModDevice when needed rather than kept here. Boost lines arrive
 * separately through printMeter and are painted by the strip itself.
 */
#include "control/strip/UCDLF.h"

#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "amp/ParamFields.h"
#include "control/response/ModGraph.h"
#include "control/strip/UCValueField.h"
#include "platform/Dialogs.h"
#include "platform/widgets/PopupMenuBuilder.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"
#include "platform/widgets/UCCombo.h"

#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QScrollBar>

namespace {

constexpr uint32_t Back = 0x1E1E1E;   // the editor frames' face
constexpr uint32_t Grey = 0xC0C0C0;
constexpr uint32_t Title = 0x1CA0FA;   // as the window's block captions
constexpr double FaderLeft[2] = {840, 1950};
constexpr double LineX[2] = {1590, 2700};
constexpr double FaderTop = 630;

QLabel* Caption(QWidget* parent, const QString& text, const QRect& rect, Qt::Alignment align = Qt::AlignCenter)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(rect);
    l->setAlignment(align);
    l->setFont(ControlLook::SansFont(7));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Twips::Bgr(Grey));
    l->setPalette(pal);
    return l;
}

UCButton* Switch(QWidget* parent, const QString& caption, double left, double top)
{
    auto* b = new UCButton(parent);
    b->Initialize(caption, 8, QString(), 0, Back, 0, true, 255, 705);
    b->move(Twips::ToPixels(left), Twips::ToPixels(top));
    return b;
}

} // namespace

// The children are built first and Inizialize runs last, because RefreshAll uses the control
// pointers without a null check.
UCDLF::UCDLF(QWidget* parent) : QWidget(parent)
{
    setFixedSize(Twips::ToPixels(4440), Twips::ToPixels(3675));
    QLabel* title = Caption(this, QStringLiteral("DYNAMIC LOUDNESS FILTER"), Twips::Rect(90, 30, 2745, 240),
                            Qt::AlignLeft | Qt::AlignVCenter);
    title->setFont(ControlLook::SansFont(8, true));
    QPalette orange = title->palette();
    orange.setColor(QPalette::WindowText, Twips::Bgr(Title));
    title->setPalette(orange);
    Caption(this, QStringLiteral("Max Boost "), Twips::Rect(60, 360, 780, 210), Qt::AlignLeft | Qt::AlignVCenter);
    for (int k = 0; k < 2; ++k) {
        Caption(this, k == 0 ? QStringLiteral("LOW") : QStringLiteral("HIGH"), Twips::Rect(FaderLeft[k], 360, 705, 210));
        field_[size_t(k)] = new UCValueField(
            this, [this, k](const QString& t) { BoostEntered(k, t); },
            [](QString&, int, int, int16_t& key) {
                // The filtered key is written back through the reference. A key that becomes 0 is
                // refused with a message, and the result is true for 13, the carriage return that
                // ends an entry.
                key = LoudnessStrip::FilterKey(key);
                if (key == 0)
                    Dialogs::MsgBox(QStringLiteral("Wrong Value."), Dialogs::Exclamation, QStringLiteral("DLF"));
                return key == 13;
            });
        field_[size_t(k)]->setGeometry(Twips::Rect(FaderLeft[k], FaderTop, 705, 285));
        // textEdited fires for the user's typing but not for setText, so RefreshAll can rewrite
        // the field without a false change report.
        connect(field_[size_t(k)], &QLineEdit::textEdited, this, &UCDLF::ChangedByUser);
        auto* s = new QSlider(Qt::Vertical, this);
        s->setGeometry(Twips::Rect(FaderLeft[k] + 172, FaderTop + 360, 360, 1770));
        // Position 1 is at the top of the fader. The inverted controls match this, so Page Up
        // still moves the handle upwards.
        s->setInvertedAppearance(true);
        s->setInvertedControls(true);
        // The range is set before the handler is connected: it lifts the slider's value from 0 to
        // 1, and that change could otherwise reach Notify while later controls are still null.
        s->setRange(1, LoudnessStrip::FaderMax);
        s->setSingleStep(1);
        s->setPageStep(5);
        connect(s, &QSlider::valueChanged, this, [this, k](int p) {
            if (!updating_ && state_.SetPosition(k, p))
                Notify();
        });
        fader_[size_t(k)] = s;
        Caption(this, QStringLiteral("[dB]"), Twips::Rect(FaderLeft[k], 2850, 705, 210));
        auto* combo = new UCCombo(this);
        combo->Initialize(QStringLiteral("120 Hz"), 8, QString(), Back, Grey, true, 285, 945);
        combo->move(Twips::ToPixels(FaderLeft[k] - 120), Twips::ToPixels(3270));
        connect(combo, &UCCombo::Click, this, [this, k] { OpenFrequencyList(k); });
        freq_[size_t(k)] = combo;
    }
    Caption(this, QStringLiteral("Fc"), Twips::Rect(60, 3270, 600, 285), Qt::AlignRight | Qt::AlignVCenter);

    onOff_ = Switch(this, QStringLiteral("ON"), 3330, 60);
    connect(onOff_, &UCButton::Click, this, [this] { OnClicked(); });
    static const char* Releases[3] = {"SLOW", "MID", "FAST"};
    for (int k = 0; k < 3; ++k) {
        release_[size_t(k)] = Switch(this, QString::fromLatin1(Releases[k]), 3330, 570 + 330.0 * k);
        connect(release_[size_t(k)], &UCButton::Click, this, [this, k] { ReleaseClicked(k); });
    }
    show_ = Switch(this, QStringLiteral("SHOW"), 3330, 1830);
    connect(show_, &UCButton::Click, this, [this] { ShowClicked(); });
    for (int k = 0; k < 2; ++k) {
        Caption(this, k == 0 ? QStringLiteral("Min Boost Thr") : QStringLiteral("Max Boost Thr"),
                Twips::Rect(3000, 2310 + 720.0 * k, 1440, 240), Qt::AlignLeft | Qt::AlignVCenter);
        threshold_[size_t(k)] = Caption(this, QString(), Twips::Rect(3060, 2595 + 690.0 * k, 780, 285));
        threshold_[size_t(k)]->setStyleSheet(QStringLiteral("border: 1px solid #526383;"));
        // An up-down pair only: a short vertical scroll bar whose up arrow raises the code.
        auto* spin = new QScrollBar(Qt::Vertical, this);
        // The bar holds the threshold code negated, so its range stands for codes 18 to 0. At code
        // 6 it is at -6; the up arrow moves it to -7 and the handler passes 7.
        spin->setRange(-18, 0);
        spin->setGeometry(Twips::Rect(3870, 2565 + 690.0 * k, 255, 345));
        connect(spin, &QScrollBar::valueChanged, this, [this](int v) {
            if (!updating_)
                ThresholdSpun(-v);
        });
        spinner_[size_t(k)] = spin;
    }
    Inizialize(0, 0);
}

int16_t UCDLF::Device() { return ModDevice::EditorDevice; }

// Gives -1 when the editor device is no valid slot, so EditorChannel is not indexed with it;
// callers must test for this before using the input.
int UCDLF::Input()
{
    const int16_t d = Device();
    return ModDevice::ValidSlot(d) ? ModDevice::EditorChannel[size_t(d)] : -1;
}

bool UCDLF::RaisedGain() const
{
    const int16_t d = Device();
    return ModDevice::ValidSlot(d) && (ModVar::ParamImages[size_t(d)][PF::AmpGain] & 1) != 0;
}

void UCDLF::Inizialize(int, int language)
{
    state_.Upload(100, 100, LoudnessStrip::Fast, 0, 6, 2);
    printMeter(0, 0);
    ChangeLanguage(language);
    RefreshAll();
}

void UCDLF::ChangeLanguage(int) {}

// Emits neither signal, so values arriving from outside are not sent back as a user's change.
// printShow is needed as well because RefreshAll leaves the SHOW switch alone.
void UCDLF::Upload(int a, int b, int release, int threshold, int lowFreq, int highFreq)
{
    state_.Upload(a, b, release, threshold, lowFreq, highFreq);
    RefreshAll();
    printShow();
}

void UCDLF::RefreshAll()
{
    // setValue emits valueChanged at once when the value differs; without the flag, showing an
    // uploaded value would be taken for a user's edit.
    updating_ = true;
    onOff_->eStatus(state_.On() ? 1 : 0, state_.On() ? QStringLiteral("ON") : QStringLiteral("OFF"));
    const int lit = state_.ReleaseCode() == LoudnessStrip::Slow ? 0 : state_.ReleaseCode() == LoudnessStrip::Mid ? 1 : 2;
    for (int k = 0; k < 3; ++k)
        release_[size_t(k)]->eStatus(k == lit ? 1 : 0, release_[size_t(k)]->CaptionText());
    for (int k = 0; k < 2; ++k) {
        fader_[size_t(k)]->setValue(state_.Position(k));
        // setText moves the cursor to the end and drops the selection, so a field that already
        // shows the right text is left alone.
        if (field_[size_t(k)]->text() != state_.BoostText(k))
            field_[size_t(k)]->setText(state_.BoostText(k));
        freq_[size_t(k)]->cCaption(state_.FrequencyCaption(k));
        spinner_[size_t(k)]->setValue(-state_.Threshold());
    }
    threshold_[0]->setText(state_.MinThresholdText(RaisedGain()));
    threshold_[1]->setText(state_.MaxThresholdText(RaisedGain()));
    updating_ = false;
}

// The controls are redrawn before the signals, so a slot that looks at the strip sees the new
// values.
void UCDLF::Notify()
{
    RefreshAll();
    const auto v = state_.Values();
    emit ChangedByUser();
    emit UpdateDLF(v[0], v[1], v[2], v[3], v[4], v[5]);
}

void UCDLF::OnClicked()
{
    if (state_.ToggleOn())
        Notify();
}

void UCDLF::ReleaseClicked(int button)
{
    if (state_.ReleaseClicked(button))
        Notify();
}

// SetPosition's result is ignored here: an accepted text is reported even if the fader was already
// there, and RefreshAll then shows it in the stored wording. A refused text gives way to the
// stored one.
void UCDLF::BoostEntered(int band, const QString& text)
{
    const auto position = state_.TypedPosition(text);
    if (!position) {
        Dialogs::MsgBox(QStringLiteral("Wrong Value."), Dialogs::Exclamation, QStringLiteral("DLF"));
        RefreshAll();
        return;
    }
    state_.SetPosition(band, *position);
    Notify();
}

void UCDLF::OpenFrequencyList(int band)
{
    // Kept before the menu opens, since FreqItemSelected receives the item alone and takes the
    // band from here.
    openList_ = band;
    UCCombo* combo = freq_[size_t(band)];
    const int item = PopupMenuBuilder::Exec(state_.FrequencyMenu(band), combo->mapToGlobal(QPoint(0, combo->height())), this);
    if (item >= 0)
        FreqItemSelected(item);
}

void UCDLF::FreqItemSelected(int item)
{
    if (state_.FrequencyChosen(openList_, item))
        Notify();
}

void UCDLF::ThresholdSpun(int value)
{
    if (state_.ThresholdSpun(value, RaisedGain()))
        Notify();
    else
        RefreshAll();   // a spinner held back shows the stored code again
}

// Input -1 passes the first test, so the lines still follow the values without a valid device,
// while the curve needs a real input. A repaint is requested only when a line top changes; the
// curve is recomputed on each call while the input is shown.
void UCDLF::printMeter(int low, int high)
{
    if (Input() >= 8)
        return;
    const std::array<std::optional<int>, 2> tops{LoudnessStrip::BoostLineTop(low), LoudnessStrip::BoostLineTop(high)};
    if (tops != lineTop_) {
        lineTop_ = tops;
        update();
    }
    if (Input() >= 0 && LoudnessShow::IsShown(Device(), Input()))
        ModGraph::ComputeDlfCurve(Device(), int16_t(Input()), int16_t(low), int16_t(high));
}

void UCDLF::printShow()
{
    const int input = Input();
    if (input < 0 || input >= 8)
        return;
    show_->eStatus(LoudnessShow::IsShown(Device(), input) ? 1 : 0, QStringLiteral("SHOW"));
}

void UCDLF::ShowClicked()
{
    const int input = Input();
    if (input < 0 || input >= 8)
        return;
    // Toggled first, since printShow reads the state back through IsShown to light the switch.
    LoudnessShow::Toggle(Device(), input);
    printShow();
    ModGraph::RefreshChannelPlot(Device(), int16_t(input));
}

void UCDLF::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Twips::Bgr(Back));
    p.setPen(QPen(Twips::Bgr(0x1CA0FA), 2));
    for (int k = 0; k < 2; ++k)
        if (lineTop_[size_t(k)])
            p.drawLine(QPointF(Twips::ToPixels(LineX[k]), Twips::ToPixels(LoudnessStrip::LineBottom)),
                       QPointF(Twips::ToPixels(LineX[k]), Twips::ToPixels(*lineTop_[size_t(k)])));
}
