/*
 * Lays out the microphone test window in twips and shows what logic_ reports. The instructions are
 * measured first, and the extra height they need shifts the meter, labels, progress bar and
 * buttons and makes the window taller. Clicks, timer ticks and the closing go to logic_, which
 * answers through the overrides below; the level bar is redrawn from the position kept in
 * meterTop_. Form_Load runs last, when the widgets those overrides use exist.
 */
#include "equalizer/measure/FrmTestMic.h"

#include "equalizer/app/ModLanguageStrings.h"
#include "equalizer/measure/FrmMeasureOptions.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>

namespace {
constexpr uint32_t DarkButton = 0x202020;
constexpr double MeterLeft = 300, MeterHeight = 240;
constexpr double InstructionTop = 1800, LinePitch = 300, WindowHeight = 5100;
} // namespace

FrmTestMic::FrmTestMic(QWidget* parent, ChannelPrep::Relay relay)
    : FrmMeasureBase(parent, "FrmTestMic", ModLanguageStrings::strMicWin[1], 6900, WindowHeight), logic_(*this, std::move(relay))
{
    namespace S = ModLanguageStrings;
    auto label = [this](double left, double top, double width, const QString& text) {
        auto* l = new QLabel(this);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        l->setText(text);
        l->setGeometry(Twips::Rect(left, top, width, 285));
        return l;
    };
    // the instructions, each on as many lines as its text takes; what lies below moves down by
    // what they take beyond a line each
    double top = InstructionTop;
    const QString instructions[] = {S::strMicWin[8], QStringLiteral("- ") + S::strMicWin[9],
                                    QStringLiteral("- ") + S::strMicWin[10]};
    for (size_t k = 0; k < instructions_.size(); ++k) {
        QLabel* l = label(150, top, 6600, instructions[k]);
        // The style sheet can change the font, so it has to be applied before heightForWidth
        // measures the wrapped text.
        l->ensurePolished();
        const int needed = std::max(l->height(), l->heightForWidth(l->width()));
        l->resize(l->width(), needed);
        instructions_[k] = l;
        // One line takes at least LinePitch; a taller text moves the next one down by its own
        // height plus a pixel.
        top += std::max(LinePitch, Twips::FromPixels(needed + 1));
    }
    // This is the height beyond three single lines, 0 when each text fits its pitch. If one
    // instruction takes 600 twips and the others 300, top ends at 3000 and below is 300, so the
    // meter moves from 3300 to 3600 and the window grows from 5100 to 5400.
    const double below = top - (InstructionTop + 3 * LinePitch);
    setFixedHeight(Twips::ToPixels(WindowHeight + below));
    const double meterTop = 3300 + below;
    // the scale: the bar grows 150 twips per dB from -40 dB at its left end
    auto* scale = new QWidget(this);
    scale->setGeometry(Twips::Rect(MeterLeft, meterTop, 6000, MeterHeight));
    scale->setStyleSheet(QStringLiteral("background: #303030;"));
    // Created after the scale with the same parent, so it is painted on top of it; its width stays
    // 0 until ShowLevel sets one.
    meter_ = new QWidget(this);
    meter_->setStyleSheet(QStringLiteral("background: #40C040;"));
    meter_->setGeometry(Twips::Rect(MeterLeft, meterTop, 0, MeterHeight));
    meterTop_ = meterTop;
    const int marks[] = {-40, -30, -20, -10, -5, -2, 0};
    for (int db : marks) {
        // Each mark sits around its place on the scale: -20 dB lies 20 * 150 = 3000 twips from the
        // left end, and its label starts 150 twips before that.
        QLabel* mark = label(MeterLeft + (db + 40) * 150 - 150, meterTop + MeterHeight + 30, 330, QString::number(db));
        mark->setAlignment(Qt::AlignHCenter);
    }
    level_ = label(300, 2850 + below, 3000, QStringLiteral("<-40dBfs"));
    status_ = label(3450, 2850 + below, 3300, S::strMicWin[3]);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setTextVisible(false);
    progress_->setGeometry(Twips::Rect(150, 4050 + below, 6600, 180));
    for (int k = 0; k < 2; ++k) {
        auto* button = new UCButton(this);
        // Button 0 is on the right and button 1, the start button, on the left. The index matters:
        // it goes to UCBtn_Click, and the methods below change the start button as buttons_[1].
        button->Initialize(k == 0 ? S::strMicWin[0] : S::StrSTART, 10, QString(), 0, DarkButton, 0, true, 345, 1155);
        button->move(Twips::ToPixels(k == 0 ? 5595 : 150), Twips::ToPixels(4500 + below));
        connect(button, &UCButton::Click, this, [this, k] { logic_.UCBtn_Click(k); });
        buttons_[size_t(k)] = button;
    }
    Connect([this] { logic_.MeasureTimer_Timer(); }, [this] { logic_.TimerTimeOut_Timer(); },
            [this](int k) { logic_.Option_Click(k); }, [this] { logic_.Form_QueryUnload(); });
    logic_.Form_Load();
}

void FrmTestMic::ShowOptions(const ChannelPrep::Options& options)
{
    options_->ShowOptions(options);
}

void FrmTestMic::ShowStartButton(int status, bool enabled)
{
    // The present caption is passed back because ShowButtons may have replaced StrSTART, and a
    // change of status alone must keep that text.
    buttons_[1]->eStatus(int16_t(status), buttons_[1]->CaptionText());
    buttons_[1]->eEnabled(enabled);
}

void FrmTestMic::ShowButtons(bool enabled, const QString& startCaption, int startStatus)
{
    buttons_[1]->eStatus(int16_t(startStatus), startCaption);
    for (UCButton* button : buttons_)
        button->eEnabled(enabled);
}

void FrmTestMic::ShowLevel(bool barVisible, int barTwips, const QString& text)
{
    // barTwips follows the scale's 150 twips per dB, so -12 dB is 28 * 150 = 4200. It is not
    // limited here: the caller has to keep it within 0 to 6000 for the bar to stay on the scale.
    meter_->setGeometry(Twips::Rect(MeterLeft, meterTop_, barVisible ? barTwips : 0, MeterHeight));
    meter_->setVisible(barVisible);
    level_->setText(text);
}

void FrmTestMic::ShowLevelText(bool visible)
{
    level_->setVisible(visible);
}

void FrmTestMic::ShowMessage(bool visible, const QString& text)
{
    status_->setText(text);
    status_->setVisible(visible);
}

void FrmTestMic::ShowProgress(bool visible, int value)
{
    progress_->setValue(value);
    progress_->setVisible(visible);
}

void FrmTestMic::RunTimers(bool on)
{
    RunBothTimers(on);
}

void FrmTestMic::CloseWindow()
{
    CloseNow();
}
