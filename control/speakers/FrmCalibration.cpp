/*
 * Lays out the window shared by both measuring dialogs, builds the calibration window on it and
 * opens the dialogs modally. Button clicks, timer ticks and the engine's data signal go into the
 * flow object, while the measurement reports back through the view methods, which write to the
 * bar, the phase text and the button. Load() has to run before the caption and output text are
 * read. Closing stops the timer first and then closes the flow.
 */
#include "control/speakers/FrmCalibration.h"

#include "control/speakers/FrmVerify.h"
#include "control/speakers/FrmWizTunoraCal.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"
#include "platform/widgets/WindowTitle.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

QLabel* TextLine(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    // Plain text format keeps characters such as < from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ControlLook::SansFont(9));
    label->setStyleSheet(QStringLiteral("color: #C8C8C8;"));
    return label;
}

// Drawn at once: the measurement keeps the program busy, with no event handled until it ends.
void PaintNow(QWidget* w)
{
    // repaint() draws before it returns, while update() would only post an event for a loop that
    // is not running.
    if (w->isVisible())
        w->repaint();
}

} // namespace

SweepDialog::SweepDialog(const QString& buttonCaption, QWidget* parent) : QDialog(parent), caption_(buttonCaption)
{
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->setSpacing(6);
    for (size_t k = 0; k < lines_.size(); ++k) {
        lines_[k] = TextLine(this, QString());
        layout->addWidget(lines_[k]);
    }
    // Left empty here: a derived window adds its controls through Extra(), and they land between
    // the text lines and the bar.
    extra_ = new QVBoxLayout;
    layout->addLayout(extra_);
    layout->addSpacing(10);
    progress_ = new QProgressBar(this);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(16);
    progress_->hide();
    // the bar keeps its place while hidden, so the window does not jump when a phase starts
    QSizePolicy keep = progress_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    progress_->setSizePolicy(keep);
    layout->addWidget(progress_);
    phase_ = TextLine(this, QString());
    phase_->setAlignment(Qt::AlignCenter);
    phase_->setMinimumHeight(18);
    layout->addWidget(phase_);
    button_ = new UCButton(this);
    button_->Initialize(caption_, 10, QString(), 0, 0x141414, 0, true, 375, 2505);
    button_->setFixedSize(Twips::ToPixels(2505), Twips::ToPixels(375));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(button_);
    row->addStretch();
    layout->addLayout(row);
}

// The range ends at the largest of maximum, value and 1. A value of 105 with a maximum of 100
// gives 0 to 105, a full bar; 0 with 0 gives 0 to 1, because QProgressBar shows a moving busy bar
// for 0 to 0.
void SweepDialog::ShowProgress(bool shown, int value, int maximum)
{
    // the upload may step past its maximum: the bar then stays full
    progress_->setRange(0, std::max({maximum, value, 1}));
    // QProgressBar ignores a value outside its range, so the range is set first.
    progress_->setValue(value);
    progress_->setVisible(shown);
    PaintNow(progress_);
}

void SweepDialog::ShowPhase(const QString& text)
{
    phase_->setText(text);
    PaintNow(phase_);
}

void SweepDialog::ShowBusy(bool busy)
{
    button_->MousePointer(busy ? ControlLook::PointerBusy : ControlLook::PointerOwn);
    button_->eStatus(busy ? 1 : 0, caption_);
    // Disabling the dialog disables its child buttons too, so the main button cannot be clicked
    // again during a run.
    setEnabled(!busy);
    PaintNow(button_);
}

void SweepDialog::EnableFor(int16_t device, bool enabled)
{
    // A call for another device leaves this window as it is.
    if (device == CalibrationRun::SelectedDevice)
        setEnabled(enabled);
}

FrmCalibration::FrmCalibration(QWidget* parent) : SweepDialog(QStringLiteral("CALIBRATE"), parent)
{
    flow_.Load();
    setWindowTitle(flow_.Caption());
    Line(0)->setText(flow_.OutputText());
    Line(1)->setText(QStringLiteral("An auto-calibration procedure will optimize the amplifier response both in magnitude and phase."));
    Line(2)->setText(QStringLiteral("Please be sure the speaker is already connected."));
    waitTimer_.setInterval(2);
    connect(&waitTimer_, &QTimer::timeout, this, [this] { flow_.WaitTick(); });
    connect(&engine_, &AeqEngine::DataAvailable, this, [this] { flow_.DataAvailable(); });
    connect(MainButton(), &UCButton::Click, this, [this] { flow_.CalibrateClicked(); });
    WindowTitle::KeepWhole(this);
}

// Members are destroyed in reverse order of declaration, so flow_, built from engine_, goes before
// the engine.
FrmCalibration::~FrmCalibration() = default;

void FrmCalibration::RunWaitTimer(bool run)
{
    if (run)
        waitTimer_.start();
    else
        waitTimer_.stop();
}

void FrmCalibration::closeEvent(QCloseEvent* event)
{
    waitTimer_.stop();
    flow_.Close();
    event->accept();
}

void CalibrationWindows::ShowCalibration()
{
    // A modal window that is already open becomes the parent, so the new one stacks above it;
    // otherwise the owner is used.
    QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : owner_;
    FrmCalibration window(parent);
    // exec() returns once the window is closed, so the window, its flow and its engine live just
    // for this call.
    window.exec();
}

void CalibrationWindows::ShowVerification()
{
    QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : owner_;
    FrmVerify window(parent);
    window.exec();
}

void CalibrationWindows::ShowVerificationResult(int16_t device, int16_t channel, int16_t speakerKind,
                                                const QString& speakerName)
{
    QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : owner_;
    CalibrationView::ShowVerificationResult(device, channel, speakerKind, speakerName, parent);
}
