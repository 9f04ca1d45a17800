#include "equalizer/measure/FrmTestMic.h"

#include "equalizer/app/ModLanguageStrings.h"
#include "equalizer/measure/FrmMeasureOptions.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"

#include <QLabel>
#include <QProgressBar>

namespace {
constexpr uint32_t DarkButton = 0x202020;
constexpr double MeterLeft = 300, MeterTop = 3300, MeterHeight = 240;
} // namespace

FrmTestMic::FrmTestMic(QWidget* parent, ChannelPrep::Relay relay)
    : FrmMeasureBase(parent, "FrmTestMic", ModLanguageStrings::strMicWin[1], 6900, 5100), logic_(*this, std::move(relay))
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
    label(150, 1800, 6600, S::strMicWin[8]);
    label(150, 2100, 6600, QStringLiteral("- ") + S::strMicWin[9]);
    label(150, 2400, 6600, QStringLiteral("- ") + S::strMicWin[10]);
    // the scale: the bar grows 150 twips per dB from -40 dB at its left end
    auto* scale = new QWidget(this);
    scale->setGeometry(Twips::Rect(MeterLeft, MeterTop, 6000, MeterHeight));
    scale->setStyleSheet(QStringLiteral("background: #303030;"));
    meter_ = new QWidget(this);
    meter_->setStyleSheet(QStringLiteral("background: #40C040;"));
    meter_->setGeometry(Twips::Rect(MeterLeft, MeterTop, 0, MeterHeight));
    const int marks[] = {-40, -30, -20, -10, -5, -2, 0};
    for (int db : marks) {
        QLabel* mark = label(MeterLeft + (db + 40) * 150 - 150, MeterTop + MeterHeight + 30, 330, QString::number(db));
        mark->setAlignment(Qt::AlignHCenter);
    }
    level_ = label(300, 2850, 3000, QStringLiteral("<-40dBfs"));
    status_ = label(3450, 2850, 3300, S::strMicWin[3]);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setTextVisible(false);
    progress_->setGeometry(Twips::Rect(150, 4050, 6600, 180));
    for (int k = 0; k < 2; ++k) {
        auto* button = new UCButton(this);
        button->Initialize(k == 0 ? S::strMicWin[0] : S::StrSTART, 10, QString(), 0, DarkButton, 0, true, 345, 1155);
        button->move(Twips::ToPixels(k == 0 ? 5595 : 150), Twips::ToPixels(4500));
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
    meter_->setGeometry(Twips::Rect(MeterLeft, MeterTop, barVisible ? barTwips : 0, MeterHeight));
    meter_->setVisible(barVisible);
    level_->setText(text);
    level_->setVisible(true);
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
