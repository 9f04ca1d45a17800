#include "equalizer/sessions/FrmAEQSaveFile.h"

#include "equalizer/sessions/AeqSaveDialog.h"
#include "equalizer/sessions/ModAEQSession.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"

#include <QLabel>
#include <QLineEdit>

FrmAEQSaveFile::FrmAEQSaveFile(int mode, QWidget* parent) : QDialog(parent), mode_(mode)
{
    setObjectName(QStringLiteral("FrmAEQSaveFile"));
    const AeqSaveDialog::Setup setup = AeqSaveDialog::Prepare(mode);
    setWindowTitle(setup.caption);
    setModal(true);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Twips::Bgr(0x303030));
    palette.setColor(QPalette::WindowText, Twips::Bgr(0xE0E0E0));
    setPalette(palette);
    setFixedSize(Twips::Rect(0, 0, 4800, 1500).size());

    label2_ = new QLabel(setup.label, this);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setTextFormat(Qt::PlainText);
    label2_->setGeometry(Twips::Rect(240, 180, 4320, 285));

    text1_ = new QLineEdit(setup.name, this);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setMaxLength(ModAEQSession::MaxNameLength);
    text1_->setGeometry(Twips::Rect(240, 495, 4320, 330));
    text1_->selectAll();
    connect(text1_, &QLineEdit::returnPressed, this, &FrmAEQSaveFile::UCBtnSave_Click);

    button_ = new UCButton(this);
    button_->setObjectName(QStringLiteral("UCBtnSave"));
    button_->Initialize(setup.button, 10, QString(), 0, 0x303030, 0, true, 315, 1120);
    button_->move(Twips::ToPixels(4560 - 1120), Twips::ToPixels(990));
    connect(button_, &UCButton::Click, this, &FrmAEQSaveFile::UCBtnSave_Click);
}

void FrmAEQSaveFile::UCBtnSave_Click()
{
    QString name = text1_->text();
    const bool done = AeqSaveDialog::Perform(mode_, name);
    text1_->setText(name);
    if (done)
        accept();
}
