/*
 * Runs a modal search window around a search session. The constructor connects the session's
 * signals, initialises its link and fills the address boxes from the stored settings; Search
 * checks the entries, probes USB and then hands an address list to the session. A LAN scan reports
 * its end by signal, so closeAllowed_ and the disabled controls hold the window open until the
 * scan has finished or timed out. Without TCP/IP there is nothing to wait for, and the window
 * closes with accept as soon as the USB step returns.
 */
#include "control/device/FrmSearch.h"

#include "control/device/ModAddDevice.h"
#include "control/device/ModSearch.h"
#include "control/device/UCAddressBoxes.h"
#include "control/device/ModCommon.h"
#include "platform/Dialogs.h"
#include "platform/widgets/DialogButtons.h"
#include "platform/widgets/WindowTitle.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

FrmSearch::FrmSearch(QWidget* parent) : QDialog(parent), session_(std::make_unique<ModSearch::SearchSession>())
{
    setWindowTitle(QStringLiteral("Search Device(s)"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // The window fits its content: it shrinks when the address range is hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    checkUsb_ = new QCheckBox(QStringLiteral("USB"), this);
    checkTcp_ = new QCheckBox(QStringLiteral("TCP/IP"), this);
    layout->addWidget(checkUsb_);
    layout->addWidget(checkTcp_);

    // The frame holds the host address and, under its heading, the range.
    frameIp_ = new QGroupBox(QStringLiteral("Search IP on the range:"), this);
    auto* ipLayout = new QVBoxLayout(frameIp_);
    auto* hostRow = new QHBoxLayout;
    hostRow->addWidget(new QLabel(QStringLiteral("Host Address:"), frameIp_));
    labelHost_ = new QLabel(frameIp_);
    hostRow->addWidget(labelHost_);
    hostRow->addStretch();
    ipLayout->addLayout(hostRow);
    ipLayout->addWidget(new QLabel(QStringLiteral("Search IP in the range:"), frameIp_));
    range_ = new UCAddressBoxes(8, frameIp_);
    range_->SetGroupCaption(0, QStringLiteral("From:"));
    range_->SetGroupCaption(1, QStringLiteral("To:"));
    // Boxes 4 to 6 are the first three octets of the upper address. The user cannot type in them,
    // which is why Search checks only boxes 0 to 3 and 7.
    for (int i = 4; i <= 6; ++i)
        range_->SetReadOnly(i, true);
    ipLayout->addWidget(range_);
    layout->addWidget(frameIp_);

    label1_ = new QLabel(this);
    layout->addWidget(label1_);
    std::tie(ok_, cancel_) = AddOkCancel(layout, this);

    connect(ok_, &QPushButton::clicked, this, &FrmSearch::Search);
    connect(cancel_, &QPushButton::clicked, this, &FrmSearch::Cancel);
    connect(checkTcp_, &QCheckBox::clicked, this, &FrmSearch::TcpBoxClicked);
    // repaint draws the text immediately instead of queuing it, so progress shows even when the
    // event loop is not reached between two reports.
    connect(session_.get(), &ModSearch::SearchSession::Progress, this, [this](const QString& text) {
        label1_->setText(text);
        label1_->repaint();
    });
    connect(session_.get(), &ModSearch::SearchSession::ScanFinished, this, &FrmSearch::EndScan);
    // A timeout unlocks the window but does not accept it, unlike EndScan: the user can start
    // again or cancel.
    connect(session_.get(), &ModSearch::SearchSession::ScanTimedOut, this, [this] {
        SetControlsEnabled(true);
        closeAllowed_ = true;
    });

    // Load.
    ModSearch::ReadSettingsFile();
    if (!session_->Init()) {
        Dialogs::MsgBox(QStringLiteral("Wrong TCP initialization!"), Dialogs::Critical, QStringLiteral("TCPLibDemo"));
        // The dialog is not running yet inside its constructor, so the rejection is queued for the
        // event loop. loaded_ stays false for the caller to test.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    labelHost_->setText(session_->HostAddress());
    // The stored range is shown as it was saved: the boxes are filled before the checks run.
    for (int i = 0; i < 4; ++i) {
        // One pass fills both ends: box i takes an octet of the lower address and box i + 4 the
        // same octet of the upper one, so i = 3 fills boxes 3 and 7.
        range_->Box(i)->blockSignals(true);
        range_->Box(i + 4)->blockSignals(true);
        range_->SetText(i, QString::number(ModSearch::Settings.Lower[size_t(i)]));
        range_->SetText(i + 4, QString::number(ModSearch::Settings.Upper[size_t(i)]));
        range_->Box(i)->blockSignals(false);
        range_->Box(i + 4)->blockSignals(false);
    }
    // The range rule gets all eight texts plus the number of the edited box, because an edit in
    // one box can change others; the whole set is then written back.
    range_->onChange = [this](int box) {
        std::array<QString, 8> texts;
        for (int i = 0; i < 8; ++i)
            texts[size_t(i)] = range_->Text(i);
        ModSearch::RangeBoxChanged(texts, box);
        for (int i = 0; i < 8; ++i)
            range_->SetText(i, texts[size_t(i)]);
    };
    label1_->setText(QStringLiteral("Searching Device, please wait....."));
    label1_->hide();
    checkUsb_->setChecked(true);
    checkTcp_->setChecked(session_->HasNetwork());
    // setChecked does not emit clicked, so TcpBoxClicked has not run and the frame's visibility
    // must be set here.
    frameIp_->setVisible(checkTcp_->isChecked());
    closeAllowed_ = true;
    loaded_ = true;
    WindowTitle::KeepWhole(this);
}

FrmSearch::~FrmSearch() = default;

QString FrmSearch::ProgressText() const { return label1_->isVisible() ? label1_->text() : QString(); }

void FrmSearch::TcpBoxClicked()
{
    if (checkTcp_->isChecked()) {
        if (!session_->HasNetwork()) {
            Dialogs::MsgBox(QStringLiteral("WLAN or LAN not found"), Dialogs::Exclamation, QStringLiteral("TCP/IP"));
            checkTcp_->setChecked(false);
            frameIp_->hide();
            return;
        }
        frameIp_->show();
    } else {
        frameIp_->hide();
    }
}

void FrmSearch::SetControlsEnabled(bool enabled)
{
    ok_->setEnabled(enabled);
    cancel_->setEnabled(enabled);
    checkUsb_->setEnabled(enabled);
    checkTcp_->setEnabled(enabled);
}

void FrmSearch::Search()
{
    label1_->show();
    const bool tcp = checkTcp_->isChecked();
    if (tcp) {
        // This check comes before the USB probe, so one unreadable octet stops the whole search
        // and not just its LAN part.
        for (int box : {0, 1, 2, 3, 7}) {
            if (!ModAddDevice::ReadsAsNumber(range_->Text(box))) {
                Dialogs::MsgBox(QStringLiteral("Wrong IP address"), Dialogs::Exclamation, QStringLiteral("Search"));
                label1_->hide();
                return;
            }
        }
    }
    if (checkUsb_->isChecked() && ModSearch::UsbPortsFree())
        session_->SearchNumCom();
    if (!tcp) {
        closeAllowed_ = true;
        accept();
        return;
    }
    // Fractions are rounded on the way into the settings: "10,4" is stored as 10.
    for (int i = 0; i < 4; ++i) {
        ModSearch::Settings.Lower[size_t(i)] = int16_t(ModAddDevice::RoundedValue(range_->Text(i)));
        ModSearch::Settings.Upper[size_t(i)] = int16_t(ModAddDevice::RoundedValue(range_->Text(i + 4)));
    }
    ModSearch::WriteSettingsFile();
    const QStringList list = ModSearch::BuildScanList(ModSearch::Settings.Lower, ModSearch::Settings.Upper);
    // The window is locked before the scan starts. Locking it afterwards would undo the unlocking
    // if the session reported its end during the call.
    SetControlsEnabled(false);
    closeAllowed_ = false;
    session_->StartLanScan(list);
}

void FrmSearch::EndScan()
{
    SetControlsEnabled(true);
    closeAllowed_ = true;
    accept();
}

void FrmSearch::Cancel()
{
    ModCommon::SearchWasCancelled();
    closeAllowed_ = true;
    // The base class is called directly, so this path does not go through the closeAllowed_ test
    // in the override.
    QDialog::reject();
}

// Escape arrives here in a QDialog; while a scan runs it is ignored.
void FrmSearch::reject()
{
    if (closeAllowed_)
        QDialog::reject();
}

void FrmSearch::closeEvent(QCloseEvent* event)
{
    if (!closeAllowed_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}
