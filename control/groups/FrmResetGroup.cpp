/*
 * Asks which group settings to reset on one device input, offering only those the input carries.
 * Carried reads the device's info bytes when the dialog is built, and the boxes follow from its
 * result. Ask runs the dialog, and Confirm writes the ticked kinds to ModGroup::GroupResetOptions,
 * which stays untouched on Cancel.
 */
#include "control/groups/FrmResetGroup.h"

#include "control/device/ModVar.h"
#include "control/groups/ModGroup.h"
#include "platform/widgets/WindowTitle.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr uint8_t NeutralGroupGain = 131;

// The kinds of group settings an input carries: PEQ bands taken by a group, a gain offset, a delay.
std::array<bool, 3> Carried(int16_t device, int16_t input)
{
    // An index out of range carries nothing, so all three boxes end up hidden and unticked.
    if (device < 0 || device >= ModVar::DeviceSlots || input < 0 || input > 7)
        return {};
    auto info = [&](InfoField field, int j = 0) { return ModVar::InfoByte(device, field, input, j); };
    // The order matches the captions PEQ, GAIN, DELAY and the entries of GroupResetOptions. A gain
    // byte of 140 with the other fields at 0 gives false, true, false, so only GAIN is offered.
    return {info(InfoField::GroupMembership, 0) != 0 || info(InfoField::GroupMembership, 1) != 0,
            info(InfoField::GroupGain) != NeutralGroupGain,
            info(InfoField::GroupDelayMsHigh) != 0 || info(InfoField::GroupDelayMsLow) != 0 ||
                info(InfoField::GroupDelaySamples) != 0};
}

} // namespace

FrmResetGroup::FrmResetGroup(int16_t device, int16_t input, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Reset Group"));
    auto* layout = new QVBoxLayout(this);
    // Inputs count from 0, so input 2 is shown as channel C.
    layout->addWidget(new QLabel(QStringLiteral("Reset group parameters on channel: ") + QChar('A' + std::clamp<int>(input, 0, 7)), this));
    static const char* const kinds[3] = {"PEQ", "GAIN", "DELAY"};
    const auto carried = Carried(device, input);
    for (int k = 0; k < 3; ++k) {
        auto* box = new QCheckBox(QString::fromLatin1(kinds[k]), this);
        box->setChecked(carried[size_t(k)]);
        box->setVisible(carried[size_t(k)]);
        choices_[size_t(k)] = box;
        layout->addWidget(box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &FrmResetGroup::Confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    WindowTitle::KeepWhole(this);
}

void FrmResetGroup::Confirm()
{
    // Hidden boxes were never ticked, so they write 0 and clear any option left from before.
    for (int k = 0; k < 3; ++k)
        ModGroup::GroupResetOptions[size_t(k)] = choices_[size_t(k)]->isChecked() ? 1 : 0;
    answer_ = 6;
    accept();
}

int FrmResetGroup::Ask()
{
    answer_ = 7;
    exec();
    return answer_;
}
