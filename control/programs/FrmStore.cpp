/*
 * Stores or recalls one of 50 memory programs, in a window whose mode is fixed when it is built.
 * The choices live in logic_, a StoreDialog that gets the window as its view; handlers copy widget
 * values into it, call it and show the result. ShowSelection and ShowLockSection set the widgets
 * from logic_ under guard_, so that the signals this raises do not start the handlers that test
 * it. The lock section is built only for an administrator who stores. Execute collects the texts,
 * runs the job and either closes the window or leaves it ready for another try.
 */
#include "control/programs/FrmStore.h"

#include "control/params/ParamDeps.h"
#include "platform/widgets/ListColumns.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The index is the lock's number in logic_.lockBoxes, so the order must not change. The two empty
// captions belong to boxes that ShownOrder leaves out.
const char* const LockCaptions[16] = {"OUTPUT PEAK LIMITER", "OUTPUT RMS COMPRESSOR", "OUTPUT HP/LP FILTER",
                                      "OUTPUT PEQ FILTER", "OUTPUT DELAY", "OUTPUT GAIN/POLARITY", "OUTPUT ROUTINGS",
                                      "OUTPUT FIR", "STORE PROGRAM", "RECALL FACTORY", "INPUT FIR", "NOT SHOW PARAMETER",
                                      "LOCK EXPORT PROGRAM", "", "", "NOT SHOW ALL OUTPUT"};
// The boxes shown, top to bottom; bits 8, 9, 13 and 14 pass through unchanged.
constexpr int ShownOrder[12] = {10, 7, 2, 3, 0, 1, 4, 5, 6, 12, 11, 15};

// Makes a checked box orange and an unchecked one grey. The colour does not follow the box by
// itself, so this has to be called after each change of its state.
void Colour(QCheckBox* box)
{
    box->setStyleSheet(box->isChecked() ? QStringLiteral("color: rgb(250,160,28);") : QStringLiteral("color: rgb(192,192,192);"));
}

// The 50 memories in four columns of 13, all in view, each as wide as a full 16-character name.
constexpr int ListColumns = 4;
constexpr int MemoryCount = 50;

QLineEdit* PasswordField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setMaxLength(6);
    field->setEchoMode(QLineEdit::Password);
    field->setFixedWidth(90);
    return field;
}

} // namespace

// logic_ is built with this window as its view before any widget exists, so StoreDialog's
// constructor must not call the view.
FrmStore::FrmStore(int16_t device, StoreDialog::Mode mode, QWidget* parent)
    : QDialog(parent), logic_(device, mode, this)
{
    setWindowTitle(logic_.caption());
    setModal(true);
    setStyleSheet(QStringLiteral("QGroupBox { color: rgb(250,160,28); border: 1px solid rgb(82,99,131); margin-top: 8px; }"
                                 "QGroupBox::title { subcontrol-origin: margin; left: 6px; }"));
    const bool store = mode == StoreDialog::Mode::Store;

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Memory Program"), this));
    list_ = new QListWidget(this);
    // The sample text sets the column width: a two-digit number, a colon, a space and 16 wide
    // letters, 20 characters in all.
    LayOutInColumns(list_, ListColumns, MemoryCount, QStringLiteral("00: ") + QString(16, QLatin1Char('X')));
    if (store)
        list_->setToolTip(QStringLiteral("Double click to copy name"));
    left->addWidget(list_);

    auto* fields = new QGridLayout;
    auto* positionLabel = new QLabel(QStringLiteral("Select position"), this);
    position_ = new QComboBox(this);
    // Item n sits at index n - 1, so the combo box index equals the list row: position 1 is row 0
    // and position 50 is row 49. The bound has to agree with MemoryCount.
    for (int n = 1; n <= 50; ++n)
        position_->addItem(QString::number(n));
    auto* nameLabel = new QLabel(QStringLiteral("Edit Name"), this);
    name_ = new QLineEdit(this);
    name_->setMaxLength(16);
    fields->addWidget(positionLabel, 0, 0);
    fields->addWidget(position_, 0, 1);
    fields->addWidget(nameLabel, 1, 0);
    fields->addWidget(name_, 1, 1);
    left->addLayout(fields);
    lockedLabel_ = new QLabel(QStringLiteral("Locked Program"), this);
    lockedLabel_->setStyleSheet(QStringLiteral("color: rgb(250,160,28);"));
    notOverwritable_ = new QCheckBox(QStringLiteral("NOT OVERWRITABLE PROGRAM"), this);
    wait_ = new QLabel(QStringLiteral("Please wait: reading program........."), this);
    progress_ = new QProgressBar(this);
    left->addWidget(lockedLabel_);
    left->addWidget(notOverwritable_);
    left->addWidget(wait_);
    left->addWidget(progress_);
    left->addStretch();
    // The position and name fields are created in both modes, so the code below can use them
    // without a check; a recall just hides them.
    for (QWidget* w : {static_cast<QWidget*>(positionLabel), static_cast<QWidget*>(position_),
                       static_cast<QWidget*>(nameLabel), static_cast<QWidget*>(name_)})
        w->setVisible(store);
    wait_->hide();
    progress_->hide();
    notOverwritable_->setVisible(store && logic_.admin());

    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    // Without this call the password fields are not created, which is why Execute tests password_
    // before it reads them.
    if (store && logic_.admin()) {
        ShowLockSection();
        columns->addWidget(lockSection_);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cancel_ = new QPushButton(QStringLiteral("CANCEL"), this);
    job_ = new QPushButton(store ? QStringLiteral("STORE") : QStringLiteral("RECALL"), this);
    job_->setEnabled(logic_.online());
    buttons->addWidget(cancel_);
    buttons->addWidget(job_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The rows must exist before one can be selected. Both calls come before the list and combo
    // box are connected, so the first filling does not count as a choice by the user.
    LoadEntries();
    ShowSelection();
    name_->setText(logic_.name);

    // Row -1 means that no row is current, as after the list is cleared, and must not be passed to
    // Select.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (guard_ || row < 0)
            return;
        logic_.Select(row);
        ShowSelection();
    });
    // Takes over the name of the clicked entry as the name to store under; ShowSelection then
    // brings the rest of the window in line.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        logic_.CopyNameOf(list_->row(item));
        name_->setText(logic_.name);
        ShowSelection();
    });
    connect(position_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (guard_ || index < 0)
            return;
        logic_.Select(index);
        ShowSelection();
    });
    // A typed character outside 0..127 empties the field.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The whole text is handed over first and then checked character by character, so pasted
        // text is covered as well as single keys.
        logic_.name = text;
        // Codes above 127 are all passed as 128, because a large one would turn negative in
        // int16_t: 65313 would arrive as -223. The first refused character ends the loop.
        for (const QChar c : text)
            if (!logic_.NameKeyAccepted(int16_t(c.unicode() > 127 ? 128 : c.unicode())))
                break;
        logic_.NameChanged();
        // Written back only when logic_ has changed the name, since setText moves the cursor to
        // the end and would disturb typing in the middle. textEdited is not raised by setText, so
        // this does not call the handler again.
        if (logic_.name != name_->text())
            name_->setText(logic_.name);
    });
    // toggled also comes from setChecked in ShowSelection. guard_ is not tested here, so the
    // colour follows in that case too.
    connect(notOverwritable_, &QCheckBox::toggled, this, [this](bool on) {
        logic_.lockBox = on ? 1 : 0;
        Colour(notOverwritable_);
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(job_, &QPushButton::clicked, this, &FrmStore::Execute);
}

void FrmStore::LoadEntries()
{
    // Clearing and refilling the list can change its current row; guard_ keeps that from reaching
    // Select.
    guard_ = true;
    list_->clear();
    list_->addItems(logic_.Entries());
    guard_ = false;
}

// Shows the selected memory in the list and the combo box together, whichever of them was used.
// Without guard_, setting one would raise its signal and call Select and this method again.
void FrmStore::ShowSelection()
{
    guard_ = true;
    list_->setCurrentRow(logic_.selected());
    position_->setCurrentIndex(logic_.selected());
    notOverwritable_->setChecked(logic_.lockBox == 1);
    Colour(notOverwritable_);
    guard_ = false;
    lockedLabel_->setVisible(logic_.lockLabelShown());
}

// Builds the lock section on the first call and refreshes it from logic_ on every call, the first
// included. Handlers call it again after a step that can change the panel or the enabled state of
// the boxes.
void FrmStore::ShowLockSection()
{
    if (!lockSection_) {
        lockSection_ = new QGroupBox(QStringLiteral("Program Locks"), this);
        auto* layout = new QVBoxLayout(lockSection_);
        // All 16 boxes are created, though only 12 are shown, so that the index k fits boxes_,
        // LockCaptions and lockBoxes alike and the refresh below needs no exceptions.
        for (int k = 0; k < 16; ++k) {
            boxes_[size_t(k)] = new QCheckBox(QString::fromLatin1(LockCaptions[k]), lockSection_);
            boxes_[size_t(k)]->hide();
            connect(boxes_[size_t(k)], &QCheckBox::toggled, this, [this, k](bool on) {
                logic_.lockBoxes[size_t(k)] = on ? 1 : 0;
                Colour(boxes_[size_t(k)]);
            });
        }
        // A second loop is needed because the order on screen differs from the numbering: box 10
        // comes first, then 7, then 2.
        for (int k : ShownOrder) {
            boxes_[size_t(k)]->show();
            layout->addWidget(boxes_[size_t(k)]);
        }
        panels_ = new QStackedWidget(lockSection_);
        layout->addWidget(panels_);

        auto* state0 = new QWidget(panels_);
        auto* l0 = new QGridLayout(state0);
        l0->addWidget(new QLabel(QStringLiteral("PROGRAM PASSWORD"), state0), 0, 0, 1, 2);
        passwordLabel_ = new QLabel(QStringLiteral("PASSWORD"), state0);
        password_ = PasswordField(state0);
        useAdmin_ = new QCheckBox(QStringLiteral("USE ADMIN PASSWORD"), state0);
        l0->addWidget(passwordLabel_, 1, 0);
        l0->addWidget(password_, 1, 1);
        l0->addWidget(useAdmin_, 2, 0, 1, 2);
        auto* state1 = new QWidget(panels_);
        auto* l1 = new QVBoxLayout(state1);
        l1->addWidget(new QLabel(QStringLiteral("INSERT THE PROGRAM PASSWORD"), state1));
        l1->addWidget(new QLabel(QStringLiteral("TO EDIT LOCK SETTINGS"), state1));
        programPassword_ = PasswordField(state1);
        l1->addWidget(programPassword_);
        auto* state2 = new QWidget(panels_);
        auto* l2 = new QVBoxLayout(state2);
        auto* change = new QPushButton(QStringLiteral("CHANGE PASSWORD"), state2);
        l2->addWidget(change);
        auto* state3 = new QWidget(panels_);
        auto* l3 = new QVBoxLayout(state3);
        l3->addWidget(new QLabel(QStringLiteral("INSERT NEW "), state3));
        l3->addWidget(new QLabel(QStringLiteral("PROGRAM PASSWORD"), state3));
        newPassword_ = PasswordField(state3);
        l3->addWidget(newPassword_);
        // The order of adding gives each panel its index, which must equal the value of
        // lockPanelState: 0 sets a password, 1 asks for the present one, 2 offers the change and 3
        // takes the new one.
        for (QWidget* w : {state0, state1, state2, state3})
            panels_->addWidget(w);

        connect(useAdmin_, &QCheckBox::toggled, this, [this](bool on) {
            // The refresh below sets this box too; without the test that would count as a click
            // and enter ShowLockSection again.
            if (guard_)
                return;
            logic_.useAdminPassword = on ? 1 : 0;
            logic_.UseAdminPasswordClicked();
            ShowLockSection();
        });
        connect(password_, &QLineEdit::returnPressed, this, [this] {
            logic_.password = password_->text();
            logic_.PasswordEntered();
            // PasswordEntered may alter the password, so the field shows what logic_ now holds. If
            // that is empty, the focus stays here for another entry.
            password_->setText(logic_.password);
            if (!logic_.password.isEmpty())
                name_->setFocus();
        });
        connect(programPassword_, &QLineEdit::returnPressed, this, [this] {
            logic_.programPassword = programPassword_->text();
            logic_.ProgramPasswordEntered();
            // The entry can change the panel state, so the section is redrawn before the state is
            // tested. State 2 moves the focus on to the name; any other leaves it alone.
            ShowLockSection();
            if (logic_.lockPanelState() == 2)
                name_->setFocus();
        });
        connect(newPassword_, &QLineEdit::returnPressed, this, [this] {
            logic_.newPassword = newPassword_->text();
            logic_.NewPasswordEntered();
            newPassword_->setText(logic_.newPassword);
        });
        // editingFinished comes when the field loses the focus and also on Return, right after
        // returnPressed, so Return runs both handlers.
        connect(newPassword_, &QLineEdit::editingFinished, this, [this] {
            logic_.NewPasswordLostFocus();
            newPassword_->setText(logic_.newPassword);
        });
        connect(change, &QPushButton::clicked, this, [this] {
            logic_.ChangePassword();
            ShowLockSection();
        });
    }
    guard_ = true;
    // Read once, so that the panel shown and the enabled state of the boxes below rest on the same
    // state.
    const int state = logic_.lockPanelState();
    panels_->setCurrentIndex(state);
    useAdmin_->setChecked(logic_.useAdminPassword != 0);
    useAdmin_->setStyleSheet(logic_.useAdminPassword != 0 ? QStringLiteral("color: rgb(250,160,28);")
                                                          : QStringLiteral("color: rgb(192,192,192);"));
    // The program's own password has no field on screen while the administrator's is used in its
    // place.
    password_->setVisible(logic_.useAdminPassword == 0);
    passwordLabel_->setVisible(logic_.useAdminPassword == 0);
    password_->setText(logic_.password);
    programPassword_->setText(logic_.programPassword);
    newPassword_->setText(logic_.newPassword);
    for (int k = 0; k < 16; ++k) {
        boxes_[size_t(k)]->setChecked(logic_.lockBoxes[size_t(k)] == 1);
        // State 3, where a new password is being entered, opens the boxes even if lockBoxesEnabled
        // says no.
        boxes_[size_t(k)]->setEnabled(logic_.lockBoxesEnabled() || state == 3);
        Colour(boxes_[size_t(k)]);
    }
    guard_ = false;
}

// Runs the job with what the fields hold now. The password handlers pass their text on only at
// Return, so text typed without it is collected here.
void FrmStore::Execute()
{
    logic_.name = name_->text();
    if (password_) {
        logic_.password = password_->text();
        logic_.newPassword = newPassword_->text();
    }
    // The whole window is disabled for the job, so that no second press or edit gets in should
    // events be handled before it ends.
    setEnabled(false);
    const auto outcome = logic_.Execute();
    setEnabled(true);
    // The job may have changed the name in logic_, so the field is set from it before the outcome
    // is looked at.
    name_->setText(logic_.name);
    if (outcome == StoreDialog::Outcome::Close) {
        accept();
        return;
    }
    // A refused job leaves the window as it was before it, ready for another try.
    progress_->hide();
    wait_->hide();
}

void FrmStore::ShowProgress(int value, int maximum)
{
    // The range is set before the value, as a value beyond the old maximum would be ignored.
    progress_->setMaximum(maximum);
    progress_->setValue(value);
    progress_->show();
}

void FrmStore::ShowRecallWait()
{
    wait_->show();
    // Draws the label at once, without waiting for the event loop, which does not turn while
    // Execute is busy with the job.
    wait_->repaint();
}
