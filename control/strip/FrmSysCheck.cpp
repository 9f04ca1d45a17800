/*
 * Lets the user pick outputs, starts a load check on one device and shows a text per output when
 * it ends. The LoadCheck object holds the selection, the running state and the results; the dialog
 * passes clicks to it and copies its state into the buttons and labels. The timer starts only when
 * the device has accepted the start. Ticks then poll, and the first step other than Running stops
 * the timer and goes to Finish.
 */
#include "control/strip/FrmSysCheck.h"

#include "platform/Dialogs.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"

#include <QLabel>

namespace {

// Set in the constructor and cleared in the destructor, so it follows the life of the object and
// not whether the dialog is visible.
bool WindowOpen = false;
constexpr uint32_t Back = 0x141414;

} // namespace

FrmSysCheck::FrmSysCheck(int16_t device, QWidget* parent) : QDialog(parent), device_(device)
{
    WindowOpen = true;
    setWindowTitle(QStringLiteral("Sysstem check"));
    setFixedSize(Twips::ToPixels(7245), Twips::ToPixels(3285));
    ControlLook::SetBackground(this, Back);
    for (int i = 0; i < 4; ++i) {
        auto* b = new UCButton(this);
        b->Initialize(QStringLiteral("Output %1").arg(i + 1), 10, QString(), 0, Back, 0, true, 465, 1575);
        b->move(Twips::ToPixels(240 + 1710.0 * i), Twips::ToPixels(300));
        connect(b, &UCButton::Click, this, [this, i] {
            check_.ToggleOutput(i);
            ShowOutputs();
        });
        outputs_[size_t(i)] = b;
        auto* z = new QLabel(this);
        z->setTextFormat(Qt::PlainText);
        z->setAlignment(Qt::AlignCenter);
        z->setGeometry(Twips::Rect(240 + 1710.0 * i, 960, 1575, 360));
        z->setFont(ControlLook::SansFont(10, true));
        QPalette pal = z->palette();
        pal.setColor(QPalette::WindowText, QColor(192, 192, 192));
        z->setPalette(pal);
        results_[size_t(i)] = z;
    }
    start_ = new UCButton(this);
    start_->Initialize(QStringLiteral("START"), 10, QString(), 0, Back, 0, true, 465, 1575);
    start_->move(Twips::ToPixels(2835), Twips::ToPixels(2280));
    connect(start_, &UCButton::Click, this, [this] { StartClicked(); });
    timer_.setInterval(200);
    connect(&timer_, &QTimer::timeout, this, [this] { TimerCheck_Timer(); });
    ShowOutputs();
}

FrmSysCheck::~FrmSysCheck() { WindowOpen = false; }

bool FrmSysCheck::Open() { return WindowOpen; }

QString FrmSysCheck::ResultText(int i) const { return results_[size_t(i)]->text(); }

void FrmSysCheck::ShowOutputs()
{
    for (int i = 0; i < 4; ++i)
        outputs_[size_t(i)]->eStatus(check_.Selected(i) ? 1 : 0, QStringLiteral("Output %1").arg(i + 1));
}

void FrmSysCheck::StartClicked()
{
    if (check_.Running())
        return;
    switch (check_.Start(device_)) {
    case LoadCheck::Step::Offline:
        Dialogs::MsgBox(QStringLiteral("device off-line"), Dialogs::Exclamation, QStringLiteral("START"));
        return;
    case LoadCheck::Step::AlreadyRunning:
        Dialogs::MsgBox(QStringLiteral("Already running"), Dialogs::OkOnly, QString());
        return;
    case LoadCheck::Step::Started:
        start_->eStatus(1, QStringLiteral("STOP"));
        timer_.start();
        return;
    case LoadCheck::Step::Idle:
        return;   // another exchange was running: nothing was sent
    // The timer is not running on this path, so Finish only has the caption to restore and the
    // message to show.
    default:
        Finish(LoadCheck::Step::Failed);
        return;
    }
}

void FrmSysCheck::TimerCheck_Timer()
{
    // A link wait keeps the window's events running: the next tick must not poll inside this one.
    if (polling_)
        return;
    polling_ = true;
    const LoadCheck::Step step = check_.Poll(device_);
    polling_ = false;
    if (step == LoadCheck::Step::Running)
        return;
    // Stopped before Finish, which may open a message box: polling_ is already clear by then, so a
    // further tick would get Idle from Poll and run Finish a second time.
    timer_.stop();
    Finish(step);
}

void FrmSysCheck::Finish(LoadCheck::Step step)
{
    start_->eStatus(0, QStringLiteral("START"));
    if (step == LoadCheck::Step::Failed) {
        Dialogs::MsgBox(QStringLiteral("The load check failed: no answer from the device"), Dialogs::Exclamation,
                        QStringLiteral("Sysstem check"));
        return;
    }
    // Only selected outputs are written; the others keep the text of an earlier check, or stay
    // empty if there was none.
    for (int i = 0; i < 4; ++i)
        if (check_.Selected(i))
            results_[size_t(i)]->setText(check_.Result(i));
}
