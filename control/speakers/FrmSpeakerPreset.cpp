/*
 * Runs the speaker library window of one device and the host that opens it. Clicks and typing go
 * to logic_, and ShowList, ShowOutputs and ShowButtons copy its state back to the widgets.
 * Assigning, deleting, calibrating and verifying go through Run, which disables the window
 * meanwhile. A 600 ms timer keeps the button states and the ASSIGN blink up to date. The host
 * keeps a pointer to the open window, so that refresh and enable calls can reach it.
 */
#include "control/speakers/FrmSpeakerPreset.h"

#include "control/device/ModDevice.h"
#include "control/speakers/FrmInfoPresetChn.h"
#include "control/speakers/FrmSaveSpeakerName.h"
#include "control/speakers/ModCalibrate.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/ListColumns.h"
#include "platform/widgets/UCButton.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr uint32_t ButtonBack = 0x141414;
constexpr double ButtonHeight = 375;
constexpr int ListColumns = 4;

UCButton* MakeButton(QWidget* parent, const QString& caption, double width = 1500)
{
    auto* b = new UCButton(parent);
    b->Initialize(caption, 8, QString(), 0, ButtonBack, 0, true, ButtonHeight, width);
    b->setFixedSize(b->size());   // laid out at the size it was made
    return b;
}

QLabel* Heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ControlLook::SansFont(9, true));
    label->setStyleSheet(QStringLiteral("color: rgb(250,160,28);"));
    return label;
}

QGroupBox* Frame(QWidget* parent)
{
    auto* frame = new QGroupBox(parent);
    frame->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid rgb(82,99,131); margin-top: 2px; }"));
    return frame;
}

} // namespace

FrmSpeakerPreset::FrmSpeakerPreset(int16_t device, QWidget* parent) : QDialog(parent), logic_(device)
{
    setWindowTitle(SpeakerLibraryWindow::Title);
    setModal(true);

    QGroupBox* library = Frame(this);
    auto* left = new QVBoxLayout(library);
    left->addWidget(Heading(QStringLiteral("SPEAKER LIBRARY"), library));
    auto* outs = new QHBoxLayout;
    for (int k = 0; k < 8; ++k) {
        outputs_[size_t(k)] = MakeButton(library, QStringLiteral("OUT") + QString::number(k + 1), 900);
        outs->addWidget(outputs_[size_t(k)]);
        connect(outputs_[size_t(k)], &UCButton::Click, this, [this, k] {
            logic_.OutClicked(k);
            // clear() sends textChanged but not textEdited, so NameEdited is not called for it.
            name_->clear();
            ShowOutputs();
            ShowList();
            ShowButtons();
        });
    }
    outs->addStretch();
    left->addLayout(outs);
    list_ = new QListWidget(library);
    LayOutInColumns(list_, ListColumns, SpeakerLibraryWindow::Lines,
                    QStringLiteral("00: ") + QString(16, QLatin1Char('X')) + QStringLiteral(" - 00.00 ms"));
    left->addWidget(list_);
    auto* actions = new QHBoxLayout;
    assign_ = MakeButton(library, QStringLiteral("ASSIGN"));
    verify_ = MakeButton(library, QStringLiteral("VERIFY"));
    rename_ = MakeButton(library, QStringLiteral("RENAME"));
    delete_ = MakeButton(library, QStringLiteral("DELETE"));
    close_ = MakeButton(library, QStringLiteral("CLOSE"));
    for (UCButton* b : {assign_, verify_, rename_, delete_})
        actions->addWidget(b);
    actions->addStretch();
    actions->addWidget(close_);
    left->addLayout(actions);

    QGroupBox* add = Frame(this);
    auto* right = new QVBoxLayout(add);
    right->addWidget(Heading(QStringLiteral("ADD NEW SPEAKER MODEL AND CALIBRATE AMP"), add));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Speaker Name"), add));
    name_ = new QLineEdit(add);
    name_->setMaxLength(SpeakerLibraryWindow::NameLength);
    name_->setFixedWidth(QFontMetrics(name_->font()).horizontalAdvance(QString(17, QLatin1Char('W'))));
    row->addWidget(name_);
    calibrate_ = MakeButton(add, QStringLiteral("CALIBRATE AMP"), 1900);
    row->addWidget(calibrate_);
    row->addStretch();
    right->addLayout(row);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(library);
    layout->addWidget(add);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The row is -1 when the list has no current item, and guard_ is set while ShowList moves the
    // selection itself; neither counts as a user's choice.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!guard_ && row >= 0)
            logic_.Select(row);
    });
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // logic_ may alter the typed name. The field is rewritten just when the two differ, since
        // setText moves the cursor to the end.
        logic_.NameEdited(text);
        if (logic_.name != text)
            name_->setText(logic_.name);
    });
    connect(assign_, &UCButton::Click, this, [this] { Run(&SpeakerLibraryWindow::Assign); });
    connect(delete_, &UCButton::Click, this, [this] { Run(&SpeakerLibraryWindow::Delete); });
    connect(rename_, &UCButton::Click, this, [this] {
        if (!logic_.Rename())
            return;
        rename_->eStatus(1, QStringLiteral("RENAME"));
        FrmSaveSpeakerName dialog(logic_.device(), this);
        dialog.exec();
        // The dialog object still exists after exec(), so its result can be read here. An empty
        // renamedLine leaves the list line alone; otherwise the line for CalibrationSpeakerSlot is
        // replaced before ShowList redraws.
        if (!dialog.logic().renamedLine.isEmpty())
            logic_.SetLine(ModCalibrate::CalibrationSpeakerSlot, dialog.logic().renamedLine);
        rename_->eStatus(0, QStringLiteral("RENAME"));
        logic_.name.clear();
        name_->clear();
        ShowList();
    });
    connect(calibrate_, &UCButton::Click, this, [this] {
        // Run writes logic_.name back into the field, so the typed name has to be in logic_ before
        // the call.
        logic_.name = name_->text();
        calibrate_->eStatus(1, QStringLiteral("CALIBRATE AMP"));
        Run(&SpeakerLibraryWindow::Calibrate);
        calibrate_->eStatus(0, QStringLiteral("CALIBRATE AMP"));
    });
    connect(verify_, &UCButton::Click, this, [this] {
        verify_->eStatus(1, QStringLiteral("VERIFY"));
        Run(&SpeakerLibraryWindow::Verify);
        verify_->eStatus(0, QStringLiteral("VERIFY"));
    });
    connect(close_, &UCButton::Click, this, &QDialog::accept);

    ShowOutputs();
    ShowList();
    blink_ = new QTimer(this);
    blink_->setInterval(600);
    connect(blink_, &QTimer::timeout, this, &FrmSpeakerPreset::Tick);
    blink_->start();
}

// Matches either MyCaption or CaptionText(). The OUT buttons are not searched, and a caption
// without a match gives nullptr, which the caller must check.
UCButton* FrmSpeakerPreset::button(const QString& caption) const
{
    for (UCButton* b : {assign_, verify_, rename_, delete_, close_, calibrate_})
        if (b->MyCaption == caption || b->CaptionText() == caption)
            return b;
    return nullptr;
}

// action is a SpeakerLibraryWindow method called on logic_. The window is disabled before the call
// so that its buttons do not start a second action. Afterwards the name, list and button states
// are read again, because the action may have changed them.
void FrmSpeakerPreset::Run(void (SpeakerLibraryWindow::*action)())
{
    setEnabled(false);
    (logic_.*action)();
    setEnabled(true);
    name_->setText(logic_.name);
    ShowList();
    ShowButtons();
}

void FrmSpeakerPreset::RefreshList()
{
    logic_.RefreshList();
    ShowList();
}

// Rebuilds the list when the number of lines differs; otherwise it rewrites just the items whose
// text changed, so one renamed speaker costs one setText. clear() and setCurrentRow can fire
// currentRowChanged, and guard_ keeps those signals from reaching logic_.Select.
void FrmSpeakerPreset::ShowList()
{
    guard_ = true;
    const QStringList& lines = logic_.lines();
    if (list_->count() != lines.size()) {
        list_->clear();
        list_->addItems(lines);
    } else {
        for (int i = 0; i < lines.size(); ++i)
            if (list_->item(i)->text() != lines[i])
                list_->item(i)->setText(lines[i]);
    }
    list_->setCurrentRow(logic_.selected());
    guard_ = false;
}

void FrmSpeakerPreset::ShowOutputs()
{
    for (int k = 0; k < 8; ++k) {
        UCButton* b = outputs_[size_t(k)];
        // Outputs are counted from 0 here and from 1 on the captions: with outputCount() at 4,
        // OUT1 to OUT4 show, and a LibraryOutput of 2 marks OUT3.
        b->setVisible(k < logic_.outputCount());
        b->eStatus(k == ModCalibrate::LibraryOutput ? 1 : 0, QStringLiteral("OUT") + QString::number(k + 1));
    }
}

void FrmSpeakerPreset::ShowButtons()
{
    const SpeakerLibraryWindow::Buttons states = logic_.buttonStates();
    const std::pair<UCButton*, bool> wanted[] = {{assign_, states.assign}, {verify_, states.verify}, {rename_, states.rename},
                                                 {delete_, states.remove}, {calibrate_, states.calibrate}};
    // Tick comes here every 600 ms, so a button is touched just when its state differs.
    for (const auto& [b, on] : wanted)
        if (b->myEnable != on)
            b->eEnabled(on);
}

void FrmSpeakerPreset::Tick()
{
    // The old status is read from the button itself, so ASSIGN is updated just when logic_ returns
    // another one.
    const int before = assign_->myStatus;
    const int status = logic_.Tick();
    ShowButtons();
    if (status != before)
        assign_->eStatus(int16_t(status), QStringLiteral("ASSIGN"));
}

void SpeakerWindowsHost::ShowSpeakerLibrary(int16_t device)
{
    FrmSpeakerPreset window(device, owner_);
    // Set before exec(), which blocks until the window closes, so that calls made meanwhile find
    // the window. The window lives on the stack; the QPointer turns null by itself when it is
    // destroyed.
    library_ = &window;
    window.exec();
}

void SpeakerWindowsHost::RefreshListLibrary(int16_t device)
{
    // A request for another device, or one with no window open, does nothing.
    if (library_ && library_->logic().device() == device)
        library_->RefreshList();
}

void SpeakerWindowsHost::EnableLibraryWindow(int16_t device, bool enabled)
{
    if (library_ && library_->logic().device() == device)
        library_->setEnabled(enabled);
}

void SpeakerWindowsHost::ShowPresetLoadDialog()
{
    FrmInfoPresetChn dialog(owner_);
    dialog.exec();
}
