/*
 * Builds the measurement window and joins it to logic_, which decides what happens. Control runs
 * in a circle: the start button, the base's two timers, the option rows and the closing of the
 * window call handlers of logic_, and logic_ answers through the Show, RunTimers and CloseWindow
 * overrides, which set widgets or pass the call on to FrmMeasureBase. The widgets have to exist
 * before the constructor's last step, Form_Load.
 */
#include "equalizer/measure/FrmMeasure.h"

#include "equalizer/app/ModLanguageStrings.h"
#include "equalizer/measure/FrmMeasureOptions.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"

#include <QLabel>
#include <QProgressBar>

namespace {
constexpr uint32_t DarkButton = 0x202020;
} // namespace

FrmMeasure::FrmMeasure(QWidget* parent, ChannelPrep::Relay relay)
    : FrmMeasureBase(parent, "FrmMeasure", ModLanguageStrings::strMisWin[1], 5700, 3900), logic_(*this, std::move(relay))
{
    namespace S = ModLanguageStrings;
    start_ = new UCButton(this);
    start_->Initialize(S::StrSTART, 10, S::strMisWin[0], 0, DarkButton, 0, true, 315, 1455);
    start_->move(Twips::ToPixels(150), Twips::ToPixels(1860));
    connect(start_, &UCButton::Click, this, [this] { logic_.UCBtnStart_Click(); });
    auto label = [this](double left, double top, double width) {
        auto* l = new QLabel(this);
        l->setTextFormat(Qt::PlainText);
        l->setGeometry(Twips::Rect(left, top, width, 285));
        return l;
    };
    peak_ = label(1800, 1875, 3600);
    message_ = label(150, 2400, 3600);
    wait_ = label(150, 2760, 3600);
    wait_->setText(QStringLiteral("Please wait......."));
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setTextVisible(false);
    progress_->setGeometry(Twips::Rect(150, 3180, 5400, 255));
    Connect([this] { logic_.MeasureTimer_Timer(); }, [this] { logic_.TimerTimeOut_Timer(); },
            [this](int k) { logic_.Option_Click(k); }, [this] { logic_.Form_QueryUnload(); });
    // Comes last because the logic may call the Show overrides from here on, and they use start_,
    // peak_, message_, wait_, progress_ and options_ without a null check.
    logic_.Form_Load();
}

void FrmMeasure::ShowOptions(const ChannelPrep::Options& options)
{
    options_->ShowOptions(options);
}

void FrmMeasure::ShowStartButton(int status, bool enabled)
{
    start_->eStatus(int16_t(status), ModLanguageStrings::StrSTART);
    start_->eEnabled(enabled);
}

void FrmMeasure::ShowPeak(bool visible, const QString& text)
{
    peak_->setText(text);
    peak_->setVisible(visible);
}

void FrmMeasure::ShowMessage(bool visible, const QString& text)
{
    message_->setText(text);
    message_->setVisible(visible);
}

void FrmMeasure::ShowProgress(bool visible, int value)
{
    progress_->setValue(value);
    progress_->setVisible(visible);
}

void FrmMeasure::ShowWait(bool visible)
{
    wait_->setVisible(visible);
}

void FrmMeasure::RunTimers(bool on)
{
    RunBothTimers(on);
}

void FrmMeasure::CloseWindow()
{
    // CloseNow marks the window as closing first, so a close asked for by the logic does not come
    // back to it as Form_QueryUnload.
    CloseNow();
}
