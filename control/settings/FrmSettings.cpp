/*
 * Draws the settings dialog and turns clicks and typing into calls on a settings editor that holds
 * the state. The constructor builds ten pages stacked in one rectangle, then Redraw copies the
 * editor's state into every page and raises the current one. Input handlers mostly just inform the
 * editor; text boxes also take back the text the editor returns. Because Redraw writes the state
 * over the widgets, anything typed must reach the editor first or it is lost at the next redraw.
 * The end of the code opens this and the related windows modally, one function for each.
 */
#include "control/settings/FrmSettings.h"

#include "control/app/PopupMenus.h"
#include "control/groups/FrmResetGroup.h"
#include "control/settings/FrmBootloader.h"
#include "control/settings/FrmExportProgram.h"
#include "control/settings/FrmPwd.h"
#include "control/settings/ModSettings.h"
#include "control/settings/UCOptionItem.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/PopupMenuBuilder.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"
#include "platform/widgets/UCCombo.h"
#include "platform/widgets/WindowTitle.h"

#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <algorithm>

namespace {

namespace P = SettingsPage;

constexpr uint32_t WindowBack = 0x202020;
constexpr uint32_t FrameBack = 0x2A2A2A;
// The dialog size and the bottom buttons derive from these: the window is 138 + 610 + 10 = 758
// pixels wide and 8 + 452 + 48 = 508 high.
constexpr int PageLeft = 138, PageTop = 8, PageWidth = 610, PageHeight = 452;

// Indexed by page number, like PageTitles, so the order must follow the SettingsPage constants.
// Redraw also passes these captions to eStatus whenever a button's status changes.
const char* const PageCaptions[P::Pages] = {"LAN", "LABEL", "GROUP RESET", "RECALL MODE", "AMP GAIN",
                                            "USER", "ADMIN", "BRIDGE MODE", "EXT POT", "AMP BOOST"};
const char* const PageTitles[P::Pages] = {"LAN", "LABELS", "GROUP RESET", "RECALL MODE", "AMP GAIN",
                                          "USER SETTINGS", "ADMIN SETTINGS", "BRIDGE MODE", "EXTERNAL POTENTIOMETERS",
                                          "AMP DYNAMIC BOOST"};

const QString LabelStyle = QStringLiteral("color: #D0D0D0;");
const QString TitleStyle = QStringLiteral("color: #FAA01C; font-weight: bold; font-size: 13px;");
const QString BoxStyle =
    QStringLiteral("QLineEdit { background: #101010; color: #F0F0F0; border: 1px solid #505050; }"
                   "QLineEdit:disabled { color: #909090; background: #1A1A1A; }");

UCButton* MakeButton(QWidget* parent, const QString& caption)
{
    auto* button = new UCButton(parent);
    button->Initialize(caption, 8, QString(), 0, 0x141414, 0, true, 435, 1725);
    return button;
}

QWidget* Frame(QWidget* parent, const QRect& rect)
{
    auto* frame = new QWidget(parent);
    ControlLook::SetBackground(frame, FrameBack);
    frame->setGeometry(rect);
    return frame;
}

} // namespace

FrmSettings::FrmSettings(QWidget* parent)
    : QDialog(parent),
      editor_(ModSettings::Editor),
      frequencyMenu_(ModMainMenus::Menu::Generic, ModSettings::FrequencyMenuOwner,
                     [](int index) { ModSettings::AmpFreqItemSelected(int16_t(index)); })
{
    setWindowTitle(QStringLiteral("Settings"));
    setObjectName(QStringLiteral("FrmSettings"));
    setModal(true);
    ControlLook::SetBackground(this, WindowBack);
    setFixedSize(PageLeft + PageWidth + 10, PageTop + PageHeight + 48);

    // The loop index is both the button's slot and the page number sent to the editor. The lambda
    // captures it by value, since i is gone by the time a click arrives.
    for (int i = 0; i < P::Pages; ++i) {
        auto* button = MakeButton(this, QString::fromLatin1(PageCaptions[i]));
        button->setObjectName(QStringLiteral("UCBtnSettings(%1)").arg(i));
        connect(button, &UCButton::Click, this, [this, i] { editor_.UCBtnSettings_Click(int16_t(i)); });
        pageButtons_[size_t(i)] = button;
    }
    // Every builder must run before Redraw at the end of the constructor, because Redraw uses the
    // widgets of all pages, not just the visible one.
    BuildLan();
    BuildLabels();
    BuildGroupReset();
    BuildRecallMode();
    BuildAmpGain();
    BuildUser();
    BuildAdmin();
    BuildBridge();
    BuildExtPot();
    BuildBoost();

    const int bottom = PageTop + PageHeight + 10;
    apply_ = MakeButton(this, QStringLiteral("APPLY"));
    cancel_ = MakeButton(this, QStringLiteral("CANCEL"));
    close_ = MakeButton(this, QStringLiteral("CLOSE"));
    // The three buttons are right-aligned to the page area, whose right edge is 138 + 610 = 748:
    // APPLY starts at 379, CANCEL at 502 and CLOSE at 633.
    apply_->move(PageLeft + PageWidth - 3 * 123, bottom);
    cancel_->move(PageLeft + PageWidth - 2 * 123, bottom);
    close_->move(PageLeft + PageWidth - 115, bottom);
    apply_->setObjectName(QStringLiteral("UCBtnApply"));
    cancel_->setObjectName(QStringLiteral("UCBtnCancel"));
    close_->setObjectName(QStringLiteral("UCBtnClose"));
    connect(apply_, &UCButton::Click, this, [this] { editor_.UCBtnApply_Click(); });
    connect(cancel_, &UCButton::Click, this, [this] { editor_.UCBtnCancel_Click(); });
    // CLOSE goes straight to the dialog and makes no call to the editor, unlike APPLY and CANCEL.
    connect(close_, &UCButton::Click, this, &QDialog::accept);

    // The editor gets a tick every 500 ms while the event loop runs, including the nested loop of
    // exec.
    connect(&timer_, &QTimer::timeout, this, [this] { editor_.Timer1_Timer(); });
    timer_.start(500);
    WindowTitle::KeepWhole(this);
    Redraw();
}

FrmSettings::~FrmSettings() = default;

// ---- Building ----------------------------------------------------------------------------------

QWidget* FrmSettings::AddPage(int page, const QString& title)
{
    // All pages get the same rectangle and none is hidden, so stacking order alone decides which
    // one is seen; Redraw raises the current page.
    QWidget* frame = Frame(this, QRect(PageLeft, PageTop, PageWidth, PageHeight));
    frame->setObjectName(QStringLiteral("FramePage(%1)").arg(page));
    auto* label = new QLabel(title, frame);
    label->setStyleSheet(TitleStyle);
    label->setGeometry(12, 8, PageWidth - 24, 22);
    pages_[size_t(page)] = frame;
    return frame;
}

UCOptionItem* FrmSettings::Option(QWidget* page, const QString& caption, int x, int y, int w)
{
    auto* item = new UCOptionItem(caption, page);
    item->setGeometry(x, y, w, 22);
    return item;
}

QLabel* FrmSettings::Caption(QWidget* page, const QString& text, int x, int y, int w)
{
    // The width is fixed by the caller and does not grow with the text, so a longer caption needs
    // a larger w.
    auto* label = new QLabel(text, page);
    label->setStyleSheet(LabelStyle);
    label->setGeometry(x, y, w, 22);
    return label;
}

QLineEdit* FrmSettings::Box(QWidget* page, int x, int y, int w, int maxLength, bool masked)
{
    auto* box = new QLineEdit(page);
    box->setGeometry(x, y, w, 22);
    box->setMaxLength(maxLength);
    box->setStyleSheet(BoxStyle);
    if (masked) {
        box->setEchoMode(QLineEdit::Password);
        box->setContextMenuPolicy(Qt::NoContextMenu);   // no copy of a password
    }
    return box;
}

// Writes only when the text differs, because QLineEdit::setText moves the cursor to the end and
// drops the selection and undo history even for equal text. It does not emit textEdited, so
// handlers that call this are not triggered again.
void FrmSettings::SetText(QLineEdit* box, const QString& text)
{
    if (box->text() != text)
        box->setText(text);
}

void FrmSettings::BuildLan()
{
    QWidget* page = AddPage(P::Lan, QStringLiteral("LAN"));
    static const char* const rows[3] = {"IP Address:", "Subnet Mask:", "Gateway:"};
    // Builds one address row of four boxes. first is 0 for the editable new settings and 4 for the
    // current ones, so both share a row of octets_: the second octet of the current gateway is
    // octets_[2][5].
    auto octetRow = [&](QWidget* box, int row, int first, int y) {
        auto* caption = Caption(box, QString::fromLatin1(rows[row]), 12, y, 110);
        // Captions, boxes and dots of the new settings are collected here so that Redraw can hide
        // them together in DHCP mode.
        if (first == 0)
            newLanAddressWidgets_.push_back(caption);
        for (int i = 0; i < 4; ++i) {
            QLineEdit* edit = Box(box, 130 + i * 62, y, 44, 3);
            edit->setAlignment(Qt::AlignCenter);
            octets_[size_t(row)][size_t(first + i)] = edit;
            if (first == 0) {
                newLanAddressWidgets_.push_back(edit);
                // The row number is cast directly to the enum, so the order of rows and the order
                // of SettingsEditor::Octets have to agree.
                const auto kind = SettingsEditor::Octets(row);
                // The editor receives the typed text in a variable it can change, and the result
                // goes back into the box. The captures are by value because edit and i end with
                // the loop.
                connect(edit, &QLineEdit::textEdited, this, [this, kind, i, edit](const QString& typed) {
                    QString text = typed;
                    editor_.OctetChanged(kind, i, text);
                    SetText(edit, text);
                });
            }
            if (i < 3) {
                auto* dot = Caption(box, QStringLiteral("."), 130 + i * 62 + 48, y, 10);
                if (first == 0)
                    newLanAddressWidgets_.push_back(dot);
            }
        }
    };
    newLanBox_ = Frame(page, QRect(12, 40, PageWidth - 24, 176));
    Caption(newLanBox_, QStringLiteral("New IP settings"), 12, 6)->setStyleSheet(TitleStyle);
    Caption(newLanBox_, QStringLiteral("MODE"), 12, 36, 110);
    lanMode_[0] = Option(newLanBox_, QStringLiteral("STATIC IP"), 130, 36, 100);
    lanMode_[1] = Option(newLanBox_, QStringLiteral("DHCP"), 250, 36, 100);
    for (int i = 0; i < 2; ++i)
        connect(lanMode_[size_t(i)], &ClickLabel::clicked, this, [this, i] { editor_.LabelLANMode_Click(int16_t(i)); });
    for (int row = 0; row < 3; ++row)
        octetRow(newLanBox_, row, 0, 74 + row * 32);

    currentLanBox_ = Frame(page, QRect(12, 228, PageWidth - 24, 144));
    Caption(currentLanBox_, QStringLiteral("Current IP settings"), 12, 6)->setStyleSheet(TitleStyle);
    // These rows get no handlers, as first is 4.
    for (int row = 0; row < 3; ++row)
        octetRow(currentLanBox_, row, 4, 38 + row * 32);
    // Disabling the frame disables the boxes inside it, which also gives them the :disabled
    // colours of BoxStyle.
    currentLanBox_->setEnabled(false);
    lanNote_ = Caption(page, QStringLiteral("Available in USB mode"), 12, 384, 300);
    lanNote_->setObjectName(QStringLiteral("Label1(0)"));
}

void FrmSettings::BuildLabels()
{
    QWidget* page = AddPage(P::Label, QStringLiteral("LABELS"));
    Caption(page, QStringLiteral("DEVICE NAME"), 20, 44, 120);
    nameBox_ = Box(page, 150, 44, 200, 16);
    nameBox_->installEventFilter(this);
    // Index -1 stands for the device name; the channel boxes use 0 to 15. eventFilter uses the
    // same numbering.
    connect(nameBox_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        QString text = typed;
        editor_.NameChanged(-1, text);
        SetText(nameBox_, text);
    });
    Caption(page, QStringLiteral("INPUTS NAME"), 40, 90, 200);
    Caption(page, QStringLiteral("OUTPUTS NAME"), 320, 90, 200);
    for (int c = 0; c < 16; ++c) {
        // Channels 0 to 7 are inputs A to H in the left column, 8 to 15 are outputs 1 to 8 in the
        // right. For c = 10 that gives x = 320, y = 120 + 2 * 38 = 196 and the label "3".
        const int x = c < 8 ? 40 : 320;
        const int y = 120 + (c % 8) * 38;
        const QString row = c < 8 ? QString(QChar('A' + c)) : QString::number(c - 7);
        channelRowLabels_[size_t(c)] = Caption(page, row, x, y, 24);
        QLineEdit* box = Box(page, x + 30, y, 110, 6);
        channelBoxes_[size_t(c)] = box;
        // The filter sees key presses before the box does, while textEdited below comes only after
        // the text has changed. Both are needed: one can stop a key, the other can correct the
        // whole text.
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, [this, c, box](const QString& typed) {
            QString text = typed;
            editor_.NameChanged(c, text);
            SetText(box, text);
        });
    }
}

bool FrmSettings::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    // The name boxes' typed characters pass the editor's check first.
    const auto channel = std::find(channelBoxes_.begin(), channelBoxes_.end(), watched);
    // Maps the watched object to the editor's index: -1 for the device name, 0 to 15 for a
    // channel, -2 for anything else.
    const int index = watched == nameBox_ ? -1 : channel != channelBoxes_.end() ? int(channel - channelBoxes_.begin()) : -2;
    const QChar typed = ControlLook::TypedKey(static_cast<QKeyEvent*>(event));
    // The order of the tests matters: the editor is asked only about a real name box and a real
    // character. Keys for which TypedKey returns a null character go on to normal handling.
    if (index == -2 || typed.isNull() || editor_.NameKeyTyped(index, typed))
        return QDialog::eventFilter(watched, event);
    // On a refusal the box is emptied, and returning true consumes the key, so the line edit never
    // inserts it.
    SetText(static_cast<QLineEdit*>(watched), QString());
    return true;
}

void FrmSettings::BuildGroupReset()
{
    QWidget* page = AddPage(P::GroupReset, QStringLiteral("GROUP RESET"));
    for (int i = 0; i < 8; ++i) {
        const int y = 50 + i * 44;
        resetCaptions_[size_t(i)] =
            Caption(page, QStringLiteral("RESET CHANNEL %1 GROUP SETTINGS").arg(QChar('A' + i)), 30, y, 340);
        resetItems_[size_t(i)] = Option(page, QStringLiteral("RESET"), 400, y);
        connect(resetItems_[size_t(i)], &ClickLabel::clicked, this, [this, i] { editor_.LabelReset_Click(int16_t(i)); });
    }
}

void FrmSettings::BuildRecallMode()
{
    QWidget* page = AddPage(P::RecallMode, QStringLiteral("RECALL MODE"));
    auto* text = Caption(page,
                         QStringLiteral("The following options will be applied when recalling a device program, a "
                                        "factory program or when loading a program file"),
                         20, 38, PageWidth - 40);
    text->setWordWrap(true);
    text->setFixedHeight(40);
    // Maps screen row to recall bit, so the first two rows are swapped on screen: row 0 shows bit
    // 1, "KEEP ACTUAL SOURCES". Captions and widgets are indexed by bit, which lets Redraw test
    // recallModeByte without this table.
    static const int order[8] = {1, 0, 2, 3, 4, 5, 6, 7};
    static const char* const captions[8] = {"KEEP ACTUAL INPUT MUTES", "KEEP ACTUAL SOURCES",
                                            "KEEP ACTUAL OUTPUT MUTES", "MUTE AMP", "KEEP ACTUAL LINKS",
                                            "KEEP ACTUAL AMP GAIN", "KEEP ACTUAL SPEAKER", "KEEP ACTUAL BRIDGE STATUS"};
    for (int row = 0; row < 8; ++row) {
        const int bit = order[row];
        const int y = 94 + row * 42;
        recallItems_[size_t(bit)] = Option(page, QStringLiteral("ENABLE"), 30, y);
        recallCaptions_[size_t(bit)] = Caption(page, QString::fromLatin1(captions[bit]), 140, y, 320);
        connect(recallItems_[size_t(bit)], &ClickLabel::clicked, this,
                [this, bit] { editor_.LabelRecallMode_Click(int16_t(bit)); });
    }
}

void FrmSettings::BuildAmpGain()
{
    QWidget* page = AddPage(P::AmpGain, QStringLiteral("AMP GAIN"));
    Caption(page, QStringLiteral("MAX INPUT"), 30, 60, 120);
    // Items 0 and 1 select the maximum input, items 2 to 4 the gain. On screen the gain items
    // stand in the order 4, 2, 3, and their captions stay empty until Redraw fills them. The item
    // numbers are what the editor receives, so renumbering them changes the meaning of a click.
    gainItems_[0] = Option(page, QStringLiteral("15dBu"), 160, 60);
    gainItems_[1] = Option(page, QStringLiteral("21dBu"), 270, 60);
    Caption(page, QStringLiteral("AMP GAIN"), 30, 110, 120);
    gainItems_[4] = Option(page, QString(), 160, 110);
    gainItems_[2] = Option(page, QString(), 270, 110);
    gainItems_[3] = Option(page, QString(), 380, 110);
    for (int i = 0; i < 5; ++i)
        connect(gainItems_[size_t(i)], &ClickLabel::clicked, this, [this, i] { editor_.LabelAmpGain_Click(int16_t(i)); });
}

void FrmSettings::BuildUser()
{
    QWidget* page = AddPage(P::User, QStringLiteral("USER SETTINGS"));
    Caption(page, QStringLiteral("USER MODE LOCK FUNCTIONS"), 12, 34)->setStyleSheet(TitleStyle);
    struct Item {
        int bit;
        const char* caption;
        int column, row;
    };
    // Each entry ties a lock bit to a place in a grid whose columns and rows count from 1. Bits 13
    // and 14 have no entry, which is why Redraw tests each lockItems_ pointer before using it.
    static const Item items[] = {
        {0, "OUTPUT PEAK LIMITER", 3, 3}, {1, "OUTPUT COMPRESSOR", 2, 3}, {2, "OUTPUT HP/LP FILTER", 3, 1},
        {3, "OUTPUT PEQ FILTER", 1, 2},   {4, "OUTPUT DELAY", 3, 2},      {5, "OUTPUT GAIN/POLARITY", 2, 2},
        {6, "OUTPUT ROUTING", 1, 3},      {7, "OUTPUT FIR", 2, 1},        {8, "STORE PROGRAM", 1, 5},
        {9, "FACTORY RECALL", 3, 5},      {10, "INPUT FIR", 1, 1},        {11, "HIDE LOCKED PARAMS", 1, 4},
        {12, "EXPORT PROGRAM", 2, 5},     {15, "HIDE ALL OUTPUTS", 2, 4},
    };
    for (const Item& item : items) {
        // Bit 0 at column 3, row 3 lands at x = 12 + 2 * 198 = 408 and y = 62 + 2 * 50 = 162.
        const int x = 12 + (item.column - 1) * 198;
        const int y = 62 + (item.row - 1) * 50;
        QWidget* frame = Frame(page, QRect(x, y, 190, 44));
        ControlLook::SetBackground(frame, 0x333333);
        auto* caption = Caption(frame, QString::fromLatin1(item.caption), 6, 2, 180);
        caption->setStyleSheet(LabelStyle + QStringLiteral(" font-size: 10px;"));
        // Bits 11 and 15 hide things rather than lock them, so only their caption differs; they
        // are clicked and drawn like the others.
        const bool hide = item.bit == 11 || item.bit == 15;
        lockItems_[size_t(item.bit)] = Option(frame, hide ? QStringLiteral("HIDE") : QStringLiteral("LOCK"), 6, 20, 70);
        const int bit = item.bit;
        connect(lockItems_[size_t(bit)], &ClickLabel::clicked, this, [this, bit] { editor_.LabelLockMode_Click(int16_t(bit)); });
    }
    // This page has its own APPLY and CANCEL, with separate editor calls and a separate status,
    // apart from the pair at the bottom of the dialog.
    apply1_ = MakeButton(page, QStringLiteral("APPLY"));
    cancel1_ = MakeButton(page, QStringLiteral("CANCEL"));
    apply1_->move(PageWidth - 250, 314);
    cancel1_->move(PageWidth - 127, 314);
    apply1_->setObjectName(QStringLiteral("UCBtnApply1"));
    cancel1_->setObjectName(QStringLiteral("UCBtnCancel1"));
    connect(apply1_, &UCButton::Click, this, [this] { editor_.UCBtnApply1_Click(); });
    connect(cancel1_, &UCButton::Click, this, [this] { editor_.UCBtnCancel1_Click(); });

    Caption(page, QStringLiteral("CHANGE USER PASSWORD"), 12, 352)->setStyleSheet(TitleStyle);
    Caption(page, QStringLiteral("USER PASSWORD"), 20, 382, 160);
    Caption(page, QStringLiteral("NEW USER PASSWORD"), 20, 414, 160);
    user_ = Box(page, 190, 382, 120, 6, true);
    userNew_ = Box(page, 190, 414, 120, 6, true);
    // Each edit is stored in the editor's state at once. Redraw copies userText and userNewText
    // back into the boxes, so without this it would wipe a half-typed password.
    connect(user_, &QLineEdit::textEdited, this, [this](const QString& t) { editor_.S().userText = t; });
    connect(userNew_, &QLineEdit::textEdited, this, [this](const QString& t) { editor_.S().userNewText = t; });
}

void FrmSettings::BuildAdmin()
{
    QWidget* page = AddPage(P::Admin, QStringLiteral("ADMIN SETTINGS"));
    Caption(page, QStringLiteral("CHANGE ADMIN PASSWORD"), 12, 44)->setStyleSheet(TitleStyle);
    Caption(page, QStringLiteral("ADMIN PASSWORD"), 20, 78, 160);
    Caption(page, QStringLiteral("NEW ADMIN PASSWORD"), 20, 110, 160);
    admin_ = Box(page, 190, 78, 120, 6, true);
    adminNew_ = Box(page, 190, 110, 120, 6, true);
    // Stored on every edit for the same reason as the user passwords.
    connect(admin_, &QLineEdit::textEdited, this, [this](const QString& t) { editor_.S().adminText = t; });
    connect(adminNew_, &QLineEdit::textEdited, this, [this](const QString& t) { editor_.S().adminNewText = t; });
}

void FrmSettings::BuildBridge()
{
    QWidget* page = AddPage(P::BridgeMode, QStringLiteral("BRIDGE MODE"));
    for (int p = 0; p < 4; ++p) {
        const int y = 60 + p * 48;
        // Pair p covers channels 2p + 1 and 2p + 2, so p = 2 reads "CH. 5 / 6 BRIDGE".
        bridgeCaptions_[size_t(p)] = Caption(page, QStringLiteral("CH. %1 / %2 BRIDGE").arg(2 * p + 1).arg(2 * p + 2), 30, y, 200);
        bridgeItems_[size_t(p)] = Option(page, QStringLiteral("ENABLE"), 250, y);
        connect(bridgeItems_[size_t(p)], &ClickLabel::clicked, this, [this, p] { editor_.LabelBridgeEn_Click(int16_t(p)); });
    }
}

void FrmSettings::BuildExtPot()
{
    QWidget* page = AddPage(P::ExtPot, QStringLiteral("EXTERNAL POTENTIOMETERS"));
    for (int k = 0; k < 8; ++k) {
        const int y = 50 + k * 46;
        potCaptions_[size_t(k)] = Caption(page, QStringLiteral("POT %1").arg(k + 1), 20, y, 60);
        potEnable_[size_t(k)] = Option(page, QStringLiteral("ENABLE"), 90, y);
        potAssignCaptions_[size_t(k)] = Caption(page, QStringLiteral("ASSIGNMENT"), 210, y, 100);
        // The two assignment items of pot k share one flat array: even index for input volume, odd
        // for output volume. Pot 4 (k = 3) uses 6 and 7, and that flat index is what
        // LabelPotConfig_Click receives.
        potConfig_[size_t(2 * k)] = Option(page, QStringLiteral("INP VOL"), 320, y);
        potConfig_[size_t(2 * k + 1)] = Option(page, QStringLiteral("OUT VOL"), 430, y);
        connect(potEnable_[size_t(k)], &ClickLabel::clicked, this, [this, k] { editor_.LabelPotEn_Click(int16_t(k)); });
        for (int j : {2 * k, 2 * k + 1})
            connect(potConfig_[size_t(j)], &ClickLabel::clicked, this, [this, j] { editor_.LabelPotConfig_Click(int16_t(j)); });
    }
}

void FrmSettings::BuildBoost()
{
    QWidget* page = AddPage(P::AmpBoost, QStringLiteral("AMP DYNAMIC BOOST"));
    Caption(page, QStringLiteral("ENABLE"), 30, 60, 160);
    boostEnable_ = Option(page, QStringLiteral("OFF"), 200, 60);
    connect(boostEnable_, &ClickLabel::clicked, this, [this] { editor_.LabelAmpBoostEnable_Click(); });
    Caption(page, QStringLiteral("MODE"), 30, 110, 160);
    boostAmount_[0] = Option(page, QStringLiteral("SMOOTH"), 200, 110);
    boostAmount_[1] = Option(page, QStringLiteral("HARD"), 310, 110);
    for (int i = 0; i < 2; ++i)
        connect(boostAmount_[size_t(i)], &ClickLabel::clicked, this, [this, i] { editor_.LabelAmpBoostAmount_Click(int16_t(i)); });
    Caption(page, QStringLiteral("BOOST FREQUENCY"), 30, 160, 160);
    boostFrequency_ = new UCCombo(page);
    // The caption given here is only a starting text; Redraw replaces it with the editor's
    // BoostFrequencyText.
    boostFrequency_->Initialize(QStringLiteral("100 Hz"), 10, QString(), 0x000000, 0xC0C0C0, true, 315, 1935);
    boostFrequency_->move(200, 160);
    boostFrequency_->setObjectName(QStringLiteral("UCCombofreq"));
    connect(boostFrequency_, &UCCombo::Click, this, [this] {
        // The menu is prepared just before it opens beneath the combo box. A negative index from
        // Exec means there is no choice to pass on, so nothing is dispatched.
        editor_.PrepareFrequencyMenu();
        const QPoint below = boostFrequency_->mapToGlobal(QPoint(0, boostFrequency_->height()));
        const int index = PopupMenuBuilder::Exec(PopupMenus::GenericMenu, below, this);
        if (index >= 0)
            ModMainMenus::ItemClick(ModMainMenus::Menu::Generic, index);
    });
}

// ---- Drawing -----------------------------------------------------------------------------------

void FrmSettings::Redraw()
{
    const SettingsEditor::State& s = editor_.S();
    for (int i = 0; i < P::Pages; ++i) {
        UCButton* button = pageButtons_[size_t(i)];
        button->setVisible(s.buttonVisible[size_t(i)]);
        // A stored top of 0 means no position has been set, and the button falls back to an even
        // column: button 2 goes to 630 + 2 * 495 = 1620 twips.
        button->move(8, Twips::ToPixels(s.buttonTop[size_t(i)] == 0 ? 630 + i * 495 : s.buttonTop[size_t(i)]));
        // eStatus is called only on a real change, so repeated redraws leave an unchanged button
        // alone. It takes the caption too, so the same text is passed again.
        if (button->myStatus != s.buttonStatus[size_t(i)])
            button->eStatus(s.buttonStatus[size_t(i)], QString::fromLatin1(PageCaptions[i]));
    }
    // The check keeps an index at or beyond the page count out of pages_; the page in front then
    // stays there.
    if (s.currentPage < P::Pages)
        pages_[size_t(s.currentPage)]->raise();
    apply_->setVisible(s.applyCancelShown);
    cancel_->setVisible(s.applyCancelShown);
    if (apply_->myStatus != s.applyStatus)
        apply_->eStatus(s.applyStatus, QStringLiteral("APPLY"));
    if (apply1_->myStatus != s.apply1Status)
        apply1_->eStatus(s.apply1Status, QStringLiteral("APPLY"));

    // LAN
    newLanBox_->setEnabled(s.newLanEnabled);
    lanNote_->setVisible(s.lanNoteShown);
    for (int i = 0; i < 2; ++i)
        lanMode_[size_t(i)]->SetOn(s.lanMode == i);
    // Mode 1 is DHCP, where the new address rows are hidden; the boxes keep their text.
    for (QWidget* w : newLanAddressWidgets_)
        w->setVisible(s.lanMode != 1);
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 8; ++i)
            SetText(octets_[size_t(row)][size_t(i)], s.octetTexts[size_t(row)][size_t(i)]);

    // LABEL
    SetText(nameBox_, s.nameText);
    for (int c = 0; c < 16; ++c) {
        channelBoxes_[size_t(c)]->setVisible(s.channelRowShown[size_t(c)]);
        channelRowLabels_[size_t(c)]->setVisible(s.channelRowShown[size_t(c)]);
        SetText(channelBoxes_[size_t(c)], s.channelTexts[size_t(c)]);
    }

    // GROUP RESET, RECALL MODE
    for (int i = 0; i < 8; ++i) {
        resetCaptions_[size_t(i)]->setVisible(s.resetRowShown[size_t(i)]);
        resetItems_[size_t(i)]->setVisible(s.resetRowShown[size_t(i)]);
        resetCaptions_[size_t(i)]->setEnabled(s.resetRowEnabled[size_t(i)]);
        resetItems_[size_t(i)]->setEnabled(s.resetRowEnabled[size_t(i)]);
        // Each bit of the byte lights the item of the same number: 0x05 sets bits 0 and 2, the
        // input and output mute items.
        recallItems_[size_t(i)]->SetOn((s.recallModeByte >> i) & 1);
    }
    // The row for bit 7, the bridge status, has its own visibility flag; the other seven recall
    // rows are never hidden here.
    recallItems_[7]->setVisible(s.bridgeRecallRowShown);
    recallCaptions_[7]->setVisible(s.bridgeRecallRowShown);

    // AMP GAIN
    gainItems_[0]->SetOn(s.ampGainBits[0] == 0);
    gainItems_[1]->SetOn(s.ampGainBits[0] == 1);
    // gainCaptions is in screen order, left to right, hence the items 4, 2, 3.
    gainItems_[4]->setText(s.gainCaptions[0]);
    gainItems_[2]->setText(s.gainCaptions[1]);
    gainItems_[3]->setText(s.gainCaptions[2]);
    // The leftmost gain item is offered only while the 21dBu input is selected.
    gainItems_[4]->setVisible(s.ampGainBits[0] == 1);
    for (int item : {2, 3, 4})
        gainItems_[size_t(item)]->SetOn(editor_.SelectedGainItem() == item);

    // USER / ADMIN: the password boxes are emptied by the editor after every apply and cancel.
    for (int bit = 0; bit < 16; ++bit)
        if (lockItems_[size_t(bit)])
            lockItems_[size_t(bit)]->SetOn(editor_.LockBit(bit) == 1);
    SetText(user_, s.userText);
    SetText(userNew_, s.userNewText);
    SetText(admin_, s.adminText);
    SetText(adminNew_, s.adminNewText);

    // BRIDGE, EXT POT, BOOST
    for (int p = 0; p < 4; ++p) {
        bridgeItems_[size_t(p)]->setVisible(s.bridgeRowShown[size_t(p)]);
        bridgeCaptions_[size_t(p)]->setVisible(s.bridgeRowShown[size_t(p)]);
        // Bit p belongs to pair p: a value of 5 (binary 0101) lights channels 1 / 2 and 5 / 6.
        bridgeItems_[size_t(p)]->SetOn((s.bridgeBits >> p) & 1);
    }
    for (int k = 0; k < 8; ++k) {
        const bool enabled = (s.potEnableBits >> k) & 1;
        const bool shown = s.potRowShown[size_t(k)];
        potCaptions_[size_t(k)]->setVisible(shown);
        potAssignCaptions_[size_t(k)]->setVisible(shown);
        potEnable_[size_t(k)]->setVisible(shown);
        potEnable_[size_t(k)]->SetOn(enabled);
        for (int a = 0; a < 2; ++a) {
            UCOptionItem* item = potConfig_[size_t(2 * k + a)];
            item->setVisible(shown);
            item->setEnabled(enabled);
            // A disabled pot lights neither assignment, even though potAssignment still holds a
            // value; the item lights again when the pot is enabled.
            item->SetOn(enabled && s.potAssignment[size_t(k)] == a);
        }
    }
    // The stored flag is inverted: 1 means off and any other value counts as on.
    const bool boostOn = s.boostOff != 1;
    boostEnable_->SetOn(boostOn);
    boostEnable_->setText(boostOn ? QStringLiteral("ON") : QStringLiteral("OFF"));
    // A boostMode of 127 is shown as SMOOTH and every other value as HARD; with boost off neither
    // is lit.
    boostAmount_[0]->SetOn(boostOn && s.boostMode == 127);
    boostAmount_[1]->SetOn(boostOn && s.boostMode != 127);
    // Only the cursor changes. The items stay enabled, so a click while boost is off still reaches
    // the editor.
    for (UCOptionItem* item : boostAmount_)
        item->setCursor(boostOn ? Qt::PointingHandCursor : Qt::ArrowCursor);
    boostFrequency_->cCaption(editor_.BoostFrequencyText());
}

int FrmSettings::AskGroupReset(int16_t device, int16_t input)
{
    // The question is a child of this dialog, so it opens over the settings window, and Ask's
    // result is returned unchanged.
    FrmResetGroup dialog(device, input, this);
    return dialog.Ask();
}

// ---- The subsystem's windows -------------------------------------------------------------------

void SettingsWindows::ShowSettings()
{
    // The window lives on the stack and exec blocks until it closes, so each call builds a new
    // dialog from the editor's present state, and its timer ends with it.
    FrmSettings window(owner_);
    window.exec();
}

void SettingsWindows::ShowPasswordPrompt()
{
    // The result of exec is not used here, and neither is that of the other windows, so callers
    // learn nothing from the return. PromptDevice, PwdPromptMode and the position must be set
    // before this call, as the constructor reads them.
    FrmPwd window(owner_);
    window.exec();
}

void SettingsWindows::ShowProgramLocks(int16_t device)
{
    FrmExportProgram window(device, owner_);
    window.exec();
}

void SettingsWindows::ShowProgramPassword(int16_t device)
{
    // Unlike FrmPwd, this prompt is told its device by the caller and needs no prepared state for
    // it.
    FrmPwdProgram window(device, owner_);
    window.exec();
}

void SettingsWindows::ShowFirmwareUpdate()
{
    FwUpdateDemo window(owner_);
    window.exec();
}

void SettingsWindows::ShowBootloader()
{
    FrmBootloader window(owner_);
    window.exec();
}
