/*
 * Shows the lock settings and password panels of one device's program, with the state and the
 * decisions held in editor_. The constructor builds the checkboxes and four stacked panels, opens
 * the editor for the device and shows its state. From then on clicks and Enter go to the editor,
 * and ShowState copies its panel, ticks and visibility back into the widgets. filling_ is set
 * during that copy, so the checkboxes' own signals do not feed it back into the editor. The
 * destructor closes the editor, whichever way the dialog ended.
 */
#include "control/settings/FrmExportProgram.h"

#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/WindowTitle.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Takes at most six characters, shown masked, and offers no context menu with copy and paste.
QLineEdit* Masked(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(6);
    box->setContextMenuPolicy(Qt::NoContextMenu);
    box->setObjectName(QLatin1String(name));
    box->setStyleSheet(QStringLiteral("background: #101010; color: #F0F0F0; border: 1px solid #606060;"));
    box->setFixedWidth(120);
    return box;
}

QLabel* PlainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #D0D0D0;"));
    return label;
}

} // namespace

FrmExportProgram::FrmExportProgram(int16_t device, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Program Locks"));
    setObjectName(QStringLiteral("FrmExportProgram"));
    ControlLook::SetBackground(this, 0x202020);
    auto* layout = new QVBoxLayout(this);

    // Boxes of bits 8, 9, 13 and 14 exist and are exported, but are never shown.
    for (int bit = 0; bit < ProgramLocksEditor::Bits; ++bit) {
        // The boxes are stored by bit number, so check1_ can be indexed by bit; their order in the
        // window comes from ShownBits instead.
        auto* box = new QCheckBox(ProgramLocksEditor::Caption(bit), this);
        box->setObjectName(QStringLiteral("Check1(%1)").arg(bit));
        box->hide();
        connect(box, &QCheckBox::toggled, this, [this, bit](bool on) {
            // ShowState ticks boxes too, and those toggles must not reach the editor as if the
            // user had made them.
            if (filling_)
                return;
            editor_.SetTicked(bit, on);
            Colour(check1_[size_t(bit)], on);
        });
        check1_[size_t(bit)] = box;
    }
    for (int bit : ProgramLocksEditor::ShownBits) {
        layout->addWidget(check1_[size_t(bit)]);
        check1_[size_t(bit)]->show();
    }

    frames_ = new QStackedWidget(this);
    layout->addWidget(frames_);
    // Adds one page to the stack. Pages are numbered in the order of these calls and ShowState
    // picks one by editor_.Panel(), so the calls must keep their order. The grid is returned for
    // the pages that pass no box and place their own widgets.
    auto panel = [&](const QString& title, const QString& subtitle, QLineEdit* box) {
        auto* frame = new QWidget(frames_);
        auto* grid = new QGridLayout(frame);
        auto* caption = PlainLabel(title, frame);
        caption->setStyleSheet(QStringLiteral("color: #FAA01C; font-weight: bold;"));
        grid->addWidget(caption, 0, 0, 1, 2);
        if (!subtitle.isEmpty())
            grid->addWidget(PlainLabel(subtitle, frame), 1, 0, 1, 2);
        if (box)
            grid->addWidget(box, 2, 0, 1, 2, Qt::AlignLeft);
        frames_->addWidget(frame);
        return grid;
    };
    text2_ = Masked(this, "Text2");
    text3_ = Masked(this, "Text3");
    text4_ = Masked(this, "Text4");
    panel(QStringLiteral("INSERT THE PROGRAM PASSWORD"), QStringLiteral("TO EDIT LOCK SETTINGS"), text3_);   // panel 0
    QGridLayout* change = panel(QStringLiteral("PROGRAM PASSWORD"), QString(), nullptr);                   // panel 1
    auto* changeButton = new ClickLabel(QStringLiteral("CHANGE PASSWORD"), this);
    changeButton->setObjectName(QStringLiteral("LabelButton(2)"));
    changeButton->setCursor(Qt::PointingHandCursor);
    changeButton->setStyleSheet(QStringLiteral("color: #FAA01C; border: 1px solid #836352; padding: 3px;"));
    change->addWidget(changeButton, 1, 0, Qt::AlignLeft);
    panel(QStringLiteral("INSERT NEW "), QStringLiteral("PROGRAM PASSWORD"), text4_);                         // panel 2
    QGridLayout* fresh = panel(QStringLiteral("PROGRAM PASSWORD"), QString(), nullptr);                     // panel 3
    checkPwdAdmin_ = new QCheckBox(QStringLiteral("USE ADMIN PASSOWORD"), this);
    checkPwdAdmin_->setObjectName(QStringLiteral("CheckPwdAdmin"));
    label4_ = PlainLabel(QStringLiteral("PASSWORD"), this);
    fresh->addWidget(checkPwdAdmin_, 1, 0, 1, 2);
    fresh->addWidget(label4_, 2, 0);
    // Adding the box to this grid also moves it from the dialog into the page, so it can appear
    // only with panel 3.
    fresh->addWidget(text2_, 2, 1, Qt::AlignLeft);

    auto* buttons = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        auto* button = new ClickLabel(i == 0 ? QStringLiteral("OK") : QStringLiteral("CANCEL"), this);
        button->setObjectName(QStringLiteral("LabelButton(%1)").arg(i));
        button->setAlignment(Qt::AlignCenter);
        button->setMinimumSize(90, 26);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("color: #FAA01C; border: 1px solid #836352; border-radius: 4px;"));
        connect(button, &ClickLabel::clicked, this, [this, i] { ButtonAction(i); });
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(changeButton, &ClickLabel::clicked, this, [this] { ButtonAction(2); });
    connect(checkPwdAdmin_, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_)
            return;
        editor_.CheckPwdAdmin_Click(on);
        // Unticking the option leaves no earlier password text behind in the box.
        if (!on)
            text2_->clear();
        ShowState();
    });
    connect(text2_, &QLineEdit::returnPressed, this, [this] {
        if (editor_.Text2_Enter(text2_->text()))
            ShowState();
        else
            text2_->clear();
    });
    // An accepted password stays in the box; a refused one is cleared so that it can be typed
    // afresh.
    connect(text4_, &QLineEdit::returnPressed, this, [this] {
        if (!editor_.Text4_Enter(text4_->text()))
            text4_->clear();
    });
    connect(text3_, &QLineEdit::returnPressed, this, [this] {
        if (editor_.Text3_Enter(text3_->text())) {
            text4_->clear();
            ShowState();
        }
        // Emptied in either case, so the program password does not remain in the box after it was
        // checked.
        text3_->clear();
    });
    // Only these two boxes go back to the editor's kept text on losing the focus; text3_ keeps
    // what was typed.
    text2_->installEventFilter(this);
    text4_->installEventFilter(this);

    // The editor has to be opened before ShowState, which reads what it shows from it.
    editor_.Open(device);
    text2_->clear();
    text3_->clear();
    ShowState();
    WindowTitle::KeepWhole(this);
}

FrmExportProgram::~FrmExportProgram() { editor_.Close(); }

void FrmExportProgram::Colour(QWidget* widget, bool ticked)
{
    widget->setStyleSheet(ticked ? QStringLiteral("color: #FAA01C;") : QStringLiteral("color: #C0C0C0;"));
}

bool FrmExportProgram::eventFilter(QObject* watched, QEvent* event)
{
    // A box that loses the focus shows the password kept, not what was typed without Enter.
    if (event->type() == QEvent::FocusOut && (watched == text2_ || watched == text4_)) {
        static_cast<QLineEdit*>(watched)->setText(editor_.KeptText());
        if (watched == text2_) {
            editor_.Text2_LostFocus();
            ShowState();
        }
    }
    // The event is passed on, so the box still does its own handling of the lost focus.
    return QDialog::eventFilter(watched, event);
}

void FrmExportProgram::ShowState()
{
    filling_ = true;
    frames_->setCurrentIndex(editor_.Panel());
    // The boxes that are never shown are kept in step with the editor as well.
    for (int bit = 0; bit < ProgramLocksEditor::Bits; ++bit) {
        QCheckBox* box = check1_[size_t(bit)];
        box->setChecked(editor_.Ticked(bit));
        box->setEnabled(editor_.BoxEnabled());
        Colour(box, editor_.Ticked(bit));
    }
    checkPwdAdmin_->setChecked(editor_.AdminOption());
    Colour(checkPwdAdmin_, editor_.AdminOption());
    text2_->setVisible(editor_.PasswordBoxShown());
    label4_->setVisible(editor_.PasswordBoxShown());
    filling_ = false;
}

void FrmExportProgram::ButtonAction(int index)
{
    // Both boxes are handed over as they stand, so text still in them without Enter reaches the
    // editor too.
    const bool closes = editor_.ButtonAction(index, text2_->text(), text4_->text());
    // Changing the password begins with an empty box for the new one.
    if (index == 2)
        text4_->clear();
    ShowState();
    // The editor decides whether the dialog closes; of the buttons that close it, only OK reports
    // acceptance to the caller.
    if (closes) {
        if (index == 0)
            accept();
        else
            reject();
    }
}
