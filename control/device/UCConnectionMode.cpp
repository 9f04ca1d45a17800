/*
 * Builds the link choice, address row and OK/Cancel buttons, and keeps the chosen link kind. A
 * click on an option only emits OptionClicked; the owner answers with Choose, which changes
 * linkKind_ and the visible parts. Texts and SetTexts carry the four octets between the boxes and
 * the rule run by Apply.
 */
#include "control/device/UCConnectionMode.h"

#include "control/device/ModAddDevice.h"
#include "control/device/UCAddressBoxes.h"
#include "platform/widgets/DialogButtons.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

UCConnectionMode::UCConnectionMode(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* mode = new QGroupBox(QStringLiteral("Connection Mode"), this);
    auto* modeLayout = new QHBoxLayout(mode);
    optionUsb_ = new QRadioButton(QStringLiteral("USB"), mode);
    optionTcp_ = new QRadioButton(QStringLiteral("TCP/IP"), mode);
    modeLayout->addWidget(optionUsb_);
    modeLayout->addWidget(optionTcp_);
    layout->addWidget(mode);

    labelIp_ = new QLabel(QStringLiteral("Device IP"), this);
    layout->addWidget(labelIp_);
    frame1_ = new QWidget(this);
    auto* ipLayout = new QHBoxLayout(frame1_);
    ipLayout->setContentsMargins(0, 0, 0, 0);
    boxes_ = new UCAddressBoxes(4, frame1_);
    ipLayout->addWidget(boxes_);
    layout->addWidget(frame1_);

    std::tie(ok_, cancel_) = AddOkCancel(layout, this);

    // The checked text goes back into the same box; UCAddressBoxes ignores the change this causes,
    // so the check does not call itself.
    boxes_->onChange = [this](int box) { boxes_->SetText(box, ModAddDevice::OctetEntryCheck(boxes_->Text(box), box)); };
    // Uses clicked, which setChecked does not emit, so the owner can call Choose from its
    // OptionClicked handler without a loop.
    connect(optionUsb_, &QRadioButton::clicked, this, [this] { emit OptionClicked(0); });
    connect(optionTcp_, &QRadioButton::clicked, this, [this] { emit OptionClicked(1); });
}

std::array<QString, 4> UCConnectionMode::Texts() const
{
    std::array<QString, 4> texts;
    for (int i = 0; i < 4; ++i)
        texts[size_t(i)] = boxes_->Text(i);
    return texts;
}

void UCConnectionMode::SetTexts(const std::array<QString, 4>& texts)
{
    // Each box whose text differs runs the octet check as it is written, so Texts may afterwards
    // give something other than what was passed in.
    for (int i = 0; i < 4; ++i)
        boxes_->SetText(i, texts[size_t(i)]);
}

// Any option other than 1 counts as USB. The option number is not the link kind: option 1 gives
// kind 2, option 0 gives kind 0.
void UCConnectionMode::Choose(int option)
{
    const bool tcp = option == 1;
    labelIp_->setVisible(tcp);
    frame1_->setVisible(tcp);
    linkKind_ = tcp ? 2 : 0;
    (tcp ? optionTcp_ : optionUsb_)->setChecked(true);
}
