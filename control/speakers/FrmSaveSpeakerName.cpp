/*
 * Asks for a new speaker name and hands it to logic_, which decides whether it is taken. The
 * title, label and starting text come from logic_, which is built from the device before the
 * widgets. OK copies the field into logic_ and closes the dialog when Ok() agrees; CANCEL closes
 * it without calling logic_.
 */
#include "control/speakers/FrmSaveSpeakerName.h"

#include "platform/widgets/UCButton.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

FrmSaveSpeakerName::FrmSaveSpeakerName(int16_t device, QWidget* parent) : QDialog(parent), logic_(device)
{
    setWindowTitle(logic_.title());
    setModal(true);
    auto* label = new QLabel(logic_.label(), this);
    label->setTextFormat(Qt::PlainText);
    text_ = new QLineEdit(logic_.text, this);
    text_->setMaxLength(SpeakerLibraryWindow::NameLength);
    // Wide enough for the title with a 16-character name.
    QFont titleFont = font();   // title bars draw bold and a little larger
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() + 1);
    // The wider of two measures wins: 20 letters W in the field's font, or the title in the title
    // font plus 90 pixels.
    text_->setMinimumWidth(std::max(QFontMetrics(text_->font()).horizontalAdvance(QString(20, QLatin1Char('W'))),
                                    QFontMetrics(titleFont).horizontalAdvance(logic_.title()) + 90));
    save_ = new UCButton(this);
    save_->Initialize(QStringLiteral("OK"), 8, QString(), 0, 0x141414, 0, true, 375, 1200);
    cancel_ = new UCButton(this);
    cancel_->Initialize(QStringLiteral("CANCEL"), 8, QString(), 0, 0x141414, 0, true, 375, 1200);
    for (UCButton* b : {save_, cancel_})
        b->setFixedSize(b->size());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(text_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(save_, &UCButton::Click, this, [this] {
        logic_.text = text_->text();
        // A false result keeps the dialog open with the typed text, so the user can try again.
        if (logic_.Ok())
            accept();
    });
    connect(cancel_, &UCButton::Click, this, &QDialog::reject);
}
