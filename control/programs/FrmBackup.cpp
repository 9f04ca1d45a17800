/*
 * Runs a backup inside the window that shows its progress. Start calls the logic's Run, which
 * returns only when the backup is over, and in the meantime the logic can reach the window through
 * ShowWait, ShowProgress and ProcessEvents. Abort and the title bar's close button only ask the
 * logic to stop; Start closes the window once Run has returned.
 */
#include "control/programs/FrmBackup.h"

#include "platform/Dialogs.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

FrmBackup::FrmBackup(int16_t device, const QString& path, QWidget* parent, bool autoStart)
    : QDialog(parent), logic_(device, path, this)
{
    setWindowTitle(QStringLiteral("Backup"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    wait_ = new QLabel(QStringLiteral("Please wait ......"), this);
    progress_ = new QProgressBar(this);
    progress_->setMinimumWidth(320);
    abort_ = new QPushButton(QStringLiteral("Abort"), this);
    layout->addWidget(wait_);
    layout->addWidget(progress_);
    layout->addWidget(abort_, 0, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    wait_->setVisible(false);
    progress_->setVisible(false);
    connect(abort_, &QPushButton::clicked, this, [this] { logic_.RequestAbort(); });
    if (autoStart)
        QTimer::singleShot(100, this, &FrmBackup::Start);
}

void FrmBackup::Start()
{
    // Run must not be entered twice, whether the timer or another caller gets here first.
    if (started_)
        return;
    started_ = true;
    abort_->setCursor(Qt::BusyCursor);
    logic_.Run();
    abort_->unsetCursor();
    if (!logic_.failed())
        Dialogs::MsgBox(QStringLiteral("Done"), Dialogs::Information, QStringLiteral("Backup"));
    // Set before accept, so that a close event from here on passes without the question.
    closingByProgram_ = true;
    accept();
}

void FrmBackup::ShowWait()
{
    wait_->show();
    wait_->repaint();
}

void FrmBackup::ShowProgress(int value, int maximum)
{
    progress_->setMaximum(maximum);
    progress_->setValue(value);
    progress_->show();
}

void FrmBackup::ProcessEvents()
{
    // An event handled here can lead back into this method; the nested call returns at once.
    if (pumping_)
        return;
    pumping_ = true;
    QCoreApplication::processEvents();
    pumping_ = false;
}

void FrmBackup::closeEvent(QCloseEvent* event)
{
    if (closingByProgram_ || !logic_.running()) {
        event->accept();
        return;
    }
    // The backup is stopped where it stands; the window closes when it has ended.
    event->ignore();
    if (Dialogs::MsgBox(QStringLiteral("Do you want to abort?"), Dialogs::YesNo, QStringLiteral("Backup")) == Dialogs::Yes)
        logic_.Cancel();
}
