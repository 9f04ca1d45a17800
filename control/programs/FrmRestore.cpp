/*
 * Lets the user pick a backup file and the parts to write back, and shows the progress of the
 * restore. Clicks go to DeviceRestore, which has the window as its View for the progress bar, the
 * running state and event handling. OK calls the logic from its click handler, and ProcessEvents
 * lets a press of the other button, which then reads ABORT, come through in the meantime. While
 * logic_ reports a run, close events are refused.
 */
#include "control/programs/FrmRestore.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Selected: fill and border &H1CA0FA; unselected: fill &H646464, border &H836352.
void ShowIndicator(QPushButton* button, bool selected)
{
    // The &H colours hold blue in the highest byte: &H1CA0FA is blue 1C, green A0 and red FA,
    // which gives rgb(250,160,28).
    button->setStyleSheet(selected ? QStringLiteral("QPushButton { background: rgb(250,160,28); border: 1px solid rgb(250,160,28);"
                                                    " color: black; padding: 3px 10px; border-radius: 8px; }")
                                   : QStringLiteral("QPushButton { background: rgb(100,100,100); border: 1px solid rgb(82,99,131);"
                                                    " color: white; padding: 3px 10px; border-radius: 8px; }"
                                                    "QPushButton:disabled { color: rgb(150,150,150); }"));
}

} // namespace

FrmRestore::FrmRestore(int16_t device, QWidget* parent) : QDialog(parent), logic_(device, this)
{
    setWindowTitle(QStringLiteral("Restore"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* title = new QLabel(QStringLiteral("Restore "), this);
    title->setStyleSheet(QStringLiteral("color: rgb(250,160,28); font-weight: bold;"));
    layout->addWidget(title);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("BACKUP FILE NAME"), this), 0, 0);
    fileName_ = new QLabel(QStringLiteral("select a backup file"), this);
    fileName_->setMinimumWidth(200);
    // A file name can contain characters that look like markup; as plain text they are shown as
    // they are.
    fileName_->setTextFormat(Qt::PlainText);
    load_ = new QPushButton(QStringLiteral("..."), this);
    load_->setToolTip(QStringLiteral("Load Backup File"));
    load_->setFixedWidth(36);
    grid->addWidget(fileName_, 0, 1, 1, 2);
    grid->addWidget(load_, 0, 3);
    const char* const rows[4] = {"CLONE DEVICE", "RESTORE SYSTEM DATA", "RESTORE PROGRAMS", "RESTORE NETWORK DATA"};
    // The row number doubles as DeviceRestore::Option, so the captions must stand in the order of
    // that enumeration.
    for (int o = 0; o < 4; ++o) {
        grid->addWidget(new QLabel(QString::fromLatin1(rows[o]), this), o + 1, 0);
        // yes is both the index in options_ and the column offset: NO goes to column 1 and YES to
        // column 2.
        for (int yes = 0; yes < 2; ++yes) {
            auto* button = new QPushButton(yes ? QStringLiteral("YES") : QStringLiteral("NO"), this);
            button->setFixedWidth(60);
            options_[size_t(o)][size_t(yes)] = button;
            grid->addWidget(button, o + 1, 1 + yes);
            connect(button, &QPushButton::clicked, this, [this, o, yes] {
                logic_.SetOption(DeviceRestore::Option(o), yes == 1);
                // Redraws all four pairs and not just this one, so that each option's enabled
                // state is asked for again after the change.
                ShowOptions();
            });
        }
    }
    layout->addLayout(grid);
    progress_ = new QProgressBar(this);
    progress_->hide();
    layout->addWidget(progress_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    buttons->addWidget(cancel_);
    buttons->addWidget(ok_);
    layout->addLayout(buttons);

    connect(load_, &QPushButton::clicked, this, [this] {
        logic_.LoadFile();
        // An empty name leaves the text that the label already shows.
        if (!logic_.fileName().isEmpty())
            fileName_->setText(logic_.fileName());
    });
    connect(ok_, &QPushButton::clicked, this, [this] {
        // Any outcome but Close keeps the window open with its choices.
        if (logic_.Ok() == DeviceRestore::Outcome::Close)
            accept();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // The same button cancels and aborts; the return value decides whether this press also
        // closes the window.
        if (logic_.CancelPressed())
            reject();
    });
    ShowOptions();
}

void FrmRestore::ShowOptions()
{
    for (int o = 0; o < 4; ++o) {
        const auto option = DeviceRestore::Option(o);
        const bool enabled = logic_.optionEnabled(option);
        for (int yes = 0; yes < 2; ++yes) {
            QPushButton* button = options_[size_t(o)][size_t(yes)];
            button->setEnabled(enabled);
            // A disabled option shows neither NO nor YES as selected, whatever value it holds.
            ShowIndicator(button, enabled && logic_.option(option) == (yes == 1));
        }
    }
}

void FrmRestore::ShowProgress(int value, int maximum)
{
    // The maximum goes first because QProgressBar ignores a value above its current maximum: 150
    // of 200 would be lost against the default 100.
    progress_->setMaximum(maximum);
    progress_->setValue(value);
    progress_->show();
}

void FrmRestore::HideProgress() { progress_->hide(); }

void FrmRestore::ShowRunning(bool running)
{
    // OK is off during the run, so that a click handled by ProcessEvents cannot start a second
    // one.
    ok_->setEnabled(!running);
    ok_->setCursor(running ? Qt::BusyCursor : Qt::ArrowCursor);
    cancel_->setText(running ? QStringLiteral("ABORT") : QStringLiteral("CANCEL"));
}

void FrmRestore::ProcessEvents()
{
    // An event handled below can call this method again; the flag keeps event processing from
    // nesting.
    if (pumping_)
        return;
    pumping_ = true;
    QCoreApplication::processEvents();
    pumping_ = false;
}

void FrmRestore::closeEvent(QCloseEvent* event)
{
    if (logic_.running())
        event->ignore();
    else
        event->accept();
}
