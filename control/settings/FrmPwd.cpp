/*
 * Builds two modal password prompts and passes what is typed to PasswordPrompts, which decides the
 * result. FrmPwd takes its device, mode and position from PasswordPrompts while it is being
 * constructed, so those must be set beforehand; FrmPwdProgram gets its device as an argument.
 * Enter in either box, or OK in FrmPwd, runs the check, and the dialog closes as accepted only
 * when the check succeeds. Otherwise it stays open for another try.
 */
#include "control/settings/FrmPwd.h"

#include "control/settings/PasswordPrompts.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/WindowTitle.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

QLineEdit* MaskedBox(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setEchoMode(QLineEdit::Password);
    box->setContextMenuPolicy(Qt::NoContextMenu);
    box->setObjectName(QStringLiteral("Text1"));
    box->setStyleSheet(QStringLiteral("background: #101010; color: #F0F0F0; border: 1px solid #606060;"));
    return box;
}

ClickLabel* LabelButton(const QString& caption, QWidget* parent)
{
    auto* label = new ClickLabel(caption, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setCursor(Qt::PointingHandCursor);
    label->setMinimumSize(80, 24);
    label->setStyleSheet(QStringLiteral("color: #FAA01C; border: 1px solid #836352; border-radius: 4px;"));
    return label;
}

} // namespace

FrmPwd::FrmPwd(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      device_(PasswordPrompts::PromptDevice),
      mode_(PasswordPrompts::PwdPromptMode)
{
    setObjectName(QStringLiteral("FrmPwd"));
    ControlLook::SetBackground(this, 0x202020);
    setStyleSheet(QStringLiteral("QDialog { border: 1px solid #836352; }"));
    auto* layout = new QGridLayout(this);
    label3_ = new QLabel(this);
    label3_->setStyleSheet(QStringLiteral("color: #FAA01C; font-weight: bold;"));
    label1_ = new QLabel(this);
    label1_->setStyleSheet(QStringLiteral("color: #D0D0D0;"));
    text1_ = MaskedBox(this);
    auto* ok = LabelButton(QStringLiteral("OK"), this);
    auto* cancel = LabelButton(QStringLiteral("Cancel"), this);
    layout->addWidget(label3_, 0, 0, 1, 2);
    layout->addWidget(label1_, 1, 0, 1, 2);
    layout->addWidget(text1_, 2, 0, 1, 2);
    layout->addWidget(ok, 3, 0);
    layout->addWidget(cancel, 3, 1);
    connect(ok, &ClickLabel::clicked, this, &FrmPwd::CheckPassword);
    connect(cancel, &ClickLabel::clicked, this, &QDialog::reject);
    connect(text1_, &QLineEdit::returnPressed, this, &FrmPwd::CheckPassword);

    // Title and prompt are looked up once from the stored device and mode, so a later change in
    // PasswordPrompts does not alter an open prompt.
    const PasswordPrompts::Texts texts = PasswordPrompts::PromptTexts(device_, mode_);
    label3_->setText(texts.title);
    label1_->setText(texts.prompt);
    setFixedWidth(240);
    // The position is in twips. When both values are 0 the dialog is not moved and keeps its
    // default placement; one non-zero value is enough to move it.
    const auto& pos = PasswordPrompts::PasswordPromptPos;
    if (pos[0] != 0 || pos[1] != 0)
        move(Twips::ToPixels(pos[0]), Twips::ToPixels(pos[1]));
}

QString FrmPwd::Title() const { return label3_->text(); }

void FrmPwd::CheckPassword()
{
    // The text is copied before the box is cleared, so a refused password leaves an empty box
    // ready for the next try.
    const QString typed = text1_->text();
    text1_->clear();
    if (PasswordPrompts::CheckPassword(device_, mode_, typed) == PasswordPrompts::Check::Accepted)
        accept();
}

FrmPwdProgram::FrmPwdProgram(int16_t device, QWidget* parent) : QDialog(parent), device_(device)
{
    setWindowTitle(QStringLiteral("Program Password"));
    setObjectName(QStringLiteral("FrmPwdProgram"));
    ControlLook::SetBackground(this, 0x202020);
    auto* layout = new QGridLayout(this);
    auto* prompt = new QLabel(QStringLiteral("Insert the program password"), this);
    prompt->setStyleSheet(QStringLiteral("color: #D0D0D0;"));
    text1_ = MaskedBox(this);
    layout->addWidget(prompt, 0, 0);
    layout->addWidget(text1_, 1, 0);
    connect(text1_, &QLineEdit::returnPressed, this, &FrmPwdProgram::Text1_Enter);
    setMinimumWidth(260);
    WindowTitle::KeepWhole(this);
}

void FrmPwdProgram::Text1_Enter()
{
    // EnterProgramPassword reports two things: whether the dialog is finished, and through clear
    // whether the typed text must go. With both false the text stays in the box for editing.
    bool clear = false;
    const bool done = PasswordPrompts::EnterProgramPassword(device_, text1_->text(), clear);
    if (clear || done)
        text1_->clear();
    if (done)
        accept();
}
