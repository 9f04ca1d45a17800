/*
 * Builds the modal warning and passes its clicks to WarningDialog, which holds the answer and the
 * "do not ask again" state. After each click on the box or its caption the dialog reads that state
 * back to set the check mark or the colours. Both answer buttons close the dialog the same way, so
 * the caller has to read the answer from WarningDialog and not from the result of exec.
 */
#include "equalizer/app/FrmWarning.h"

#include "equalizer/app/ModLanguage.h"
#include "equalizer/app/WarningDialog.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/Twips.h"

#include <QCheckBox>
#include <QLabel>

namespace {

QString Colour(unsigned bgr)
{
    return Twips::Bgr(bgr).name();
}

} // namespace

FrmWarning::FrmWarning(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setWindowTitle(ModLanguage::LangText(QStringLiteral("StrSTORE")));
    setStyleSheet(QStringLiteral("FrmWarning { background: %1; }").arg(Colour(0x141414)));
    setFixedSize(Twips::ToPixels(5430), Twips::ToPixels(2790) - 20);   // the outer size less the caption

    // the lines: the first stays English in every language
    const struct {
        int index;
        double left, top, width;
        QString text;
    } lines[] = {
        {0, 120, 180, 4350, QStringLiteral("The output channel is set as XOVER-FIR.")},
        {3, 120, 570, 4995, ModLanguage::LangText(QStringLiteral("StrMsgWarning_5"))},
        {1, 120, 930, 2100, ModLanguage::LangText(QStringLiteral("StrMsgWarning_1"))},
        {2, 420, 1980, 1725, ModLanguage::LangText(QStringLiteral("StrMsgWarning_2"))},
    };
    for (const auto& line : lines) {
        QLabel* label = line.index == 2 ? new ClickLabel(this) : new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setText(line.text);
        label->setGeometry(Twips::Rect(line.left, line.top, line.width, 240));
        label1_[size_t(line.index)] = label;
    }
    // These two labels shrink or grow to their text, which replaces the width given in the table.
    label1_[1]->adjustSize();
    label1_[2]->adjustSize();
    connect(static_cast<ClickLabel*>(label1_[2]), &ClickLabel::clicked, this, [this] { Label1_Click(2); });

    check1_ = new QCheckBox(this);
    check1_->setGeometry(Twips::Rect(120, 1980, 225, 225));
    // Qt emits clicked for the user's click but not for setChecked, so setting the box from
    // Label1_Click does not come back through Check1_Click.
    connect(check1_, &QCheckBox::clicked, this, [this] { Check1_Click(); });

    // yes at the right, no at the left
    const double lefts[2] = {4380, 120};
    // Index 0 is yes and 1 is no, and the same number goes on to WarningDialog::ButtonClicked.
    for (int k = 0; k < 2; ++k) {
        auto* button = new ClickLabel(WarningDialog::ButtonCaption(k), this);
        button->setAlignment(Qt::AlignCenter);
        button->setGeometry(Twips::Rect(lefts[k], 1410, 795, 315));
        button->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; border-radius: 3px; color: %3;")
                                  .arg(Colour(0x646464), Colour(0x836352), Colour(0xC0C0C0)));
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &ClickLabel::clicked, this, [this, k] { LabelBtn_Click(k); });
        labelBtn_[size_t(k)] = button;
    }
    ShowCheckCaption();
}

void FrmWarning::LabelBtn_Click(int index)
{
    WarningDialog::ButtonClicked(index);
    accept();
}

// A click on the caption acts like one on the box: WarningDialog changes its state first, then the
// box takes over the result.
void FrmWarning::Label1_Click(int index)
{
    if (index != 2)
        return;
    WarningDialog::CaptionClicked();
    check1_->setChecked(WarningDialog::WarningDontAsk == 1);
    ShowCheckCaption();
}

void FrmWarning::Check1_Click()
{
    WarningDialog::CheckClicked(check1_->isChecked() ? 1 : 0);
    ShowCheckCaption();
}

void FrmWarning::ShowCheckCaption()
{
    for (QLabel* label : label1_)
        if (label)
            label->setStyleSheet(QStringLiteral("color: %1;").arg(Colour(WarningDialog::CaptionColour)));
    label1_[2]->setStyleSheet(QStringLiteral("color: %1;").arg(Colour(WarningDialog::CheckCaptionColour())));
}
