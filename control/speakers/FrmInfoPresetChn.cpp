/*
 * Shows what a channel preset holds and lets the user pick a speaker and a speaker drive before
 * loading goes on or stops. The row values and the preset's drive caption are read from logic_
 * once, while the dialog is built. A click on a radio button goes to logic_ first, and ShowChoices
 * then redraws both groups from what logic_ reports. CONTINUE and ABORT tell logic_ before they
 * close the dialog.
 */
#include "control/speakers/FrmInfoPresetChn.h"

#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The colour has red in its low byte and blue in the third: 0x1CA0FA gives rgb(250,160,28).
QString Rgb(uint32_t bgr)
{
    return QStringLiteral("color: rgb(%1,%2,%3);").arg(bgr & 0xFF).arg((bgr >> 8) & 0xFF).arg((bgr >> 16) & 0xFF);
}

QGroupBox* Group(const QString& title, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    // The 10 pixel top margin makes room for the title, which is placed in the margin and not
    // inside the border.
    box->setStyleSheet(QStringLiteral("QGroupBox { color: rgb(250,160,28); border: 1px solid rgb(82,99,131); margin-top: 10px; }"
                                      "QGroupBox::title { subcontrol-origin: margin; left: 6px; }"));
    return box;
}

} // namespace

FrmInfoPresetChn::FrmInfoPresetChn(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Channel Preset"));
    setModal(true);

    auto* rows = new QGridLayout;
    const auto& captions = PresetLoadDialog::Dialog::RowCaptions();
    for (int i = 0; i < PresetLoadDialog::Dialog::Rows; ++i) {
        auto* caption = new QLabel(captions[size_t(i)], this);
        auto* value = new QLabel(logic_.values()[size_t(i)], this);
        value->setTextFormat(Qt::PlainText);
        value->setStyleSheet(Rgb(PresetLoadDialog::Dialog::Chosen));
        // A gap between what the preset was made with and where it goes.
        const int row = i < 3 ? i : i + 1;
        rows->addWidget(caption, row, 0);
        rows->addWidget(value, row, 1);
    }
    // Grid row 3 holds no widget: index 2 sits in grid row 2 and index 3 in grid row 4. The
    // minimum height turns the empty row into an 8 pixel gap.
    rows->setRowMinimumHeight(3, 8);

    QGroupBox* speakerBox = Group(QStringLiteral("Load Speaker:"), this);
    QGroupBox* driveBox = Group(QStringLiteral("Load Speaker Drive:"), this);
    auto* speakerLayout = new QVBoxLayout(speakerBox);
    auto* driveLayout = new QVBoxLayout(driveBox);
    const QString speakerTexts[2] = {QStringLiteral("GENERIC"), QStringLiteral("Use current Speaker")};
    const QString driveTexts[2] = {logic_.presetDriveCaption(), QStringLiteral("Use current Speaker Drive")};
    auto* speakerGroup = new QButtonGroup(this);
    auto* driveGroup = new QButtonGroup(this);
    for (int k = 0; k < 2; ++k) {
        speaker_[size_t(k)] = new QRadioButton(speakerTexts[k], speakerBox);
        drive_[size_t(k)] = new QRadioButton(driveTexts[k], driveBox);
        // The ids 0 and 1 are the option numbers that ChooseSpeaker and ChooseDrive receive and
        // ShowChoices compares.
        speakerGroup->addButton(speaker_[size_t(k)], k);
        driveGroup->addButton(drive_[size_t(k)], k);
        speakerLayout->addWidget(speaker_[size_t(k)]);
        driveLayout->addWidget(drive_[size_t(k)]);
    }
    // idClicked follows a user's click and not setChecked, so ShowChoices cannot set off this
    // handler again.
    connect(speakerGroup, &QButtonGroup::idClicked, this, [this](int k) {
        logic_.ChooseSpeaker(k);
        ShowChoices();
    });
    connect(driveGroup, &QButtonGroup::idClicked, this, [this](int k) {
        logic_.ChooseDrive(k);
        ShowChoices();
    });
    auto* options = new QHBoxLayout;
    options->addWidget(speakerBox);
    options->addWidget(driveBox);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    const QString buttonTexts[2] = {QStringLiteral("CONTINUE"), QStringLiteral("ABORT")};
    for (int k = 0; k < 2; ++k) {
        buttons_[size_t(k)] = new UCButton(this);
        buttons_[size_t(k)]->Initialize(buttonTexts[k], 10, QString(), 0, 0x141414, 0, true, 495, 1605);
        buttons_[size_t(k)]->setFixedSize(buttons_[size_t(k)]->size());
        buttonRow->addWidget(buttons_[size_t(k)]);
    }
    connect(buttons_[0], &UCButton::Click, this, [this] {
        logic_.Continue();
        accept();
    });
    connect(buttons_[1], &UCButton::Click, this, [this] {
        logic_.Abort();
        reject();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addLayout(options);
    layout->addSpacing(Twips::ToPixels(240));
    layout->addLayout(buttonRow);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ShowChoices();
}

// Both groups are rewritten after either click, so a change logic_ makes to the other option shows
// as well. An exclusive group ignores unchecking its checked button: going from 0 to 1,
// setChecked(false) on button 0 does nothing and setChecked(true) on button 1 clears it.
void FrmInfoPresetChn::ShowChoices()
{
    for (int k = 0; k < 2; ++k) {
        speaker_[size_t(k)]->setChecked(logic_.speakerOption() == k);
        drive_[size_t(k)]->setChecked(logic_.driveOption() == k);
        speaker_[size_t(k)]->setStyleSheet(Rgb(logic_.speakerOption() == k ? PresetLoadDialog::Dialog::Chosen
                                                                            : PresetLoadDialog::Dialog::NotChosen));
        drive_[size_t(k)]->setStyleSheet(Rgb(logic_.driveOption() == k ? PresetLoadDialog::Dialog::Chosen
                                                                        : PresetLoadDialog::Dialog::NotChosen));
    }
}
