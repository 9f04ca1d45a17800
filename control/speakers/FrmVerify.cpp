/*
 * Adds a row of four speaker kinds to the shared sweep layout and starts a verification from the
 * main button. A kind click goes to flow_ first, and ShowKinds then marks the button that matches
 * CalibrationRun::VerifySpeakerKind. Load() comes before the caption and output text are read.
 */
#include "control/speakers/FrmVerify.h"

#include "platform/widgets/ControlLook.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"
#include "platform/widgets/WindowTitle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

FrmVerify::FrmVerify(QWidget* parent) : SweepDialog(QStringLiteral("VERIFY"), parent)
{
    flow_.Load();
    setWindowTitle(flow_.Caption());
    Line(0)->setText(flow_.OutputText());
    Line(1)->setText(QStringLiteral("to verify the magnitude and phase calibration settings."));
    Line(2)->setText(QStringLiteral("Please be sure the speaker is already connected."));
    auto* heading = new QLabel(QStringLiteral("SELECT SPEAKER TYPE"), this);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(ControlLook::SansFont(9, true));
    heading->setStyleSheet(QStringLiteral("color: #FAA01C;"));
    heading->setAlignment(Qt::AlignCenter);
    Extra()->addSpacing(8);
    Extra()->addWidget(heading);
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (int k = 0; k < 4; ++k) {
        auto* b = new UCButton(this);
        // Button 0 starts with status 1 and the others with 0; the height comes before the width.
        b->Initialize(CalibrationRun::SpeakerKindCaptions[size_t(k)], 10, QString(), k == 0 ? 1 : 0, 0x141414, 0, true, 405, 1995);
        b->setFixedSize(Twips::ToPixels(1995), Twips::ToPixels(405));
        connect(b, &UCButton::Click, this, [this, k] {
            flow_.KindClicked(int16_t(k));
            ShowKinds();
        });
        kinds_[size_t(k)] = b;
        row->addWidget(b);
    }
    row->addStretch();
    Extra()->addLayout(row);
    connect(MainButton(), &UCButton::Click, this, [this] { flow_.VerifyClicked(); });
    WindowTitle::KeepWhole(this);
}

// Each button's status is set again, so the mark moves: with kind 2, the third button gets 1 and
// the other three get 0.
void FrmVerify::ShowKinds()
{
    for (int k = 0; k < 4; ++k)
        kinds_[size_t(k)]->eStatus(k == CalibrationRun::VerifySpeakerKind ? 1 : 0, CalibrationRun::SpeakerKindCaptions[size_t(k)]);
}
