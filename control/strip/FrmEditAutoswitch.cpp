/*
 * Builds the source boxes, gain fields and arrows once for eight inputs by three columns, then
 * hides and moves them to fit the amplifier shown. Clicks and typed gains reach AutoswitchEditor
 * with ModDevice::EditorDevice as it stands at that moment, and ShowDevice fills the controls from
 * the values kept there. The index k, 8 x column + input, ties the box, frame, field and arrows of
 * one cell together. While ShowDevice runs, showing_ keeps the arrows from sending what is only
 * being displayed.
 */
#include "control/strip/FrmEditAutoswitch.h"

#include "control/app/ModMainMenus.h"
#include "control/app/PopupMenus.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/params/ChannelWindow.h"
#include "control/strip/UCShapeText.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/PopupMenuBuilder.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"
#include "platform/widgets/UCCombo.h"
#include "platform/widgets/UpDownArrows.h"

#include <QPainter>

namespace {

constexpr std::array<int, 8> kRowTops = {1740, 2370, 3000, 3660, 4290, 4920, 5550, 6180};
constexpr std::array<int, 3> kBoxLefts = {1080, 2550, 4020};
constexpr std::array<int, 3> kGainLefts = {5610, 6840, 8040};
constexpr std::array<int, 3> kGainHeadLefts = {5640, 6810, 8070};
constexpr uint32_t kBack = 0x141414;

int Px(double twips) { return Twips::ToPixels(twips); }

QLabel* Caption(QWidget* parent, const QString& text, QRect at, const char* colour, bool bold = true)
{
    auto* label = new QLabel(text, parent);
    // Plain text keeps a caption literal even when it contains something that looks like markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ControlLook::SansFont(8, bold));
    label->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(colour)));
    label->setGeometry(at);
    return label;
}

} // namespace

FrmEditAutoswitch::FrmEditAutoswitch(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("AUTOSWITCH: EDIT"));
    setModal(true);
    ControlLook::SetBackground(this, kBack);
    const int16_t d = ModDevice::EditorDevice;

    Caption(this, QStringLiteral("SOURCE AUTOSWITCH"), Twips::Rect(1080, 720, 3000, 240), "#808080");
    Caption(this, QStringLiteral("GAINS AUTOSWITCH"), Twips::Rect(5520, 720, 3000, 240), "#808080");
    const char* heads[3] = {"FIRST", "SECOND", "THIRD"};
    const char* gains[3] = {"ANALOG", "DIGITAL", "DANTE"};
    for (int i = 0; i < 3; ++i) {
        columnHeads_[size_t(i)] = Caption(this, QLatin1String(heads[i]), Twips::Rect(kBoxLefts[size_t(i)], 1200, 1215, 240), "#c0c0c0");
        gainHeads_[size_t(i)] = Caption(this, QLatin1String(gains[i]), Twips::Rect(kGainHeadLefts[size_t(i)], 1200, 1035, 240), "#c0c0c0");
    }
    Caption(this, QStringLiteral("ENABLE AUTOSWITCH"), Twips::Rect(5580, 180, 2900, 285), "#c0c0c0");
    enable_ = new ClickLabel(this);
    enable_->setAlignment(Qt::AlignCenter);
    enable_->setFont(ControlLook::SansFont(8, true));
    enable_->setGeometry(Twips::Rect(8550, 180, 540, 255));
    ControlLook::SetPointer(enable_, ControlLook::PointerOwn);
    connect(enable_, &ClickLabel::clicked, this, &FrmEditAutoswitch::EnableClicked);

    for (int i = 0; i < 8; ++i) {
        rowCaptions_[size_t(i)] = Caption(this, QString(), Twips::Rect(0, kRowTops[size_t(i)], 915, 255), "#c0c0c0");
        rowCaptions_[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    for (int k = 0; k < 24; ++k) {
        // k = 13, for example, is row 5 in column 1: the second-priority box and the digital gain
        // of the sixth input.
        const int row = k % 8, column = k / 8;
        auto* box = new UCCombo(this);
        box->Initialize(QStringLiteral("s"), 8, QString(), kBack, 0xC0C0C0, true, 345, 1215);
        box->move(Px(kBoxLefts[size_t(column)]), Px(kRowTops[size_t(row)] - 60));
        connect(box, &UCCombo::Click, this, [this, k] { SourceBoxClicked(k); });
        boxes_[size_t(k)] = box;

        auto* frame = new QWidget(this);
        ControlLook::SetBackground(frame, kBack);
        frame->setGeometry(Twips::Rect(kGainLefts[size_t(column)], kRowTops[size_t(row)] - 60, 1035, 375));
        auto* field = new ChannelStrip::FilteredField(frame);
        field->setFrame(false);
        field->setFont(ControlLook::SansFont(8));
        field->setGeometry(Twips::Rect(30, 45, 555, 240));
        field->setStyleSheet(QStringLiteral("color: #ffffff; background: black"));
        // Runs for each typed character. A result of 1 from FilterKeyAscii hands the whole field
        // text to TypedGain and passes on a carriage return; otherwise the key goes on as the
        // filter left it, and 0 becomes a null QChar.
        field->filter = [this, field, k](QChar typed) -> QChar {
            QString text = field->text();
            int16_t key = int16_t(typed.unicode());
            const ControlLook::TypingSpan span = ControlLook::TypingSpanOf(field);
            if (ModCommon::FilterKeyAscii(text, span.start, span.length, key, true, true) == 1) {
                AutoswitchEditor::TypedGain(ModDevice::EditorDevice, k, field->text());
                return QChar(13);
            }
            return key == 0 ? QChar() : QChar(key);
        };
        auto* arrows = new UpDownArrows(frame);
        // The arrows work on the stored gain index, not on dB: 240 steps of 0.1 dB span the 24 dB
        // range.
        arrows->SetRange(0, 240);
        arrows->setGeometry(Twips::Rect(630, 30, 255, 300));
        // A Changed signal raised while ShowDevice sets the arrows is dropped here; without the
        // test, merely showing a gain would store it and send it to the amplifier.
        connect(arrows, &UpDownArrows::Changed, this, [this, k](int value) {
            if (!showing_)
                AutoswitchEditor::SetGain(ModDevice::EditorDevice, k, value);
        });
        // Field and arrows are children of the frame, so ArrangeLayout hides or moves a whole gain
        // cell through the frame alone.
        gainFrames_[size_t(k)] = frame;
        gainFields_[size_t(k)] = field;
        arrows_[size_t(k)] = arrows;
    }
    close_ = new UCButton(this);
    close_->Initialize(QStringLiteral("CLOSE"), 8, QString(), 0, kBack, 0, true, 405, 1395);
    connect(close_, &UCButton::Click, this, &QDialog::accept);
    // Built with 1, the owner number that PrepareSourceMenu sets, so that the choice from the
    // shared source menu ends in SourceItemSelected.
    menuTarget_ = std::make_unique<ModMainMenus::MenuTarget>(ModMainMenus::Menu::Source, int16_t(1),
                                                             [](int index) { AutoswitchEditor::SourceItemSelected(index); });

    // Has to follow the creation of all controls, which it dereferences, and precede the fixed
    // size below: ArrangeLayout places CLOSE under the last input row, and the window ends 600
    // twips beyond that button.
    ShowDevice(d);
    const QRect button = close_->geometry();
    setFixedSize(button.right() + 1 + Px(600), button.bottom() + 1 + Px(600));
    ModCommon::AutoswitchEditorOpened();
}

FrmEditAutoswitch::~FrmEditAutoswitch()
{
    ModCommon::AutoswitchEditorClosed();
}

QWidget* FrmEditAutoswitch::CloseButton() const { return close_; }
QString FrmEditAutoswitch::EnableCaption() const { return enable_->text(); }

// Captions are set only for the inputs the amplifier has, but all 24 gains are filled, hidden ones
// included. The input count must not exceed 8, because ch + 8 and ch + 16 address the next
// columns.
void FrmEditAutoswitch::ShowDevice(int16_t d)
{
    showing_ = true;
    const auto f = AutoswitchEditor::FeaturesOf(d);
    for (int ch = 0; ch < f.inputs; ++ch) {
        boxes_[size_t(ch)]->cCaption(AutoswitchEditor::PrimaryCaption(d, ch));
        boxes_[size_t(ch + 8)]->cCaption(AutoswitchEditor::SecondCaption(d, ch));
        boxes_[size_t(ch + 16)]->cCaption(AutoswitchEditor::ThirdCaption(d, ch));
    }
    ShowEnable(d);
    for (int k = 0; k < AutoswitchEditor::Gains; ++k)
        ShowGain(d, k);
    ArrangeLayout(d);
    showing_ = false;
}

// Expects showing_ to be set by the caller, since setting the arrows may raise their Changed
// signal.
void FrmEditAutoswitch::ShowGain(int16_t d, int k)
{
    arrows_[size_t(k)]->SetValue(AutoswitchEditor::GainIndex(d, k));
    gainFields_[size_t(k)]->setText(AutoswitchEditor::GainText(d, k));
}

void FrmEditAutoswitch::ShowEnable(int16_t d)
{
    const bool on = AutoswitchEditor::Enabled(d);
    enable_->setText(on ? QStringLiteral("ON") : QStringLiteral("OFF"));
    enable_->setStyleSheet(on ? QStringLiteral("color: black; background: rgb(250,160,28); border: 1px solid rgb(250,160,28)")
                              : QStringLiteral("color: black; background: rgb(100,100,100); border: 1px solid rgb(82,99,131)"));
}

// Fits the fixed grid to the amplifier. Source columns depend on how many fallbacks exist, gain
// columns on which source types exist. With a digital input but no DANTE, the heads SECOND and
// DIGITAL move to the third place, and THIRD and DANTE are hidden.
void FrmEditAutoswitch::ArrangeLayout(int16_t d)
{
    const auto f = AutoswitchEditor::FeaturesOf(d);
    for (int i = 0; i < 8; ++i) {
        const bool v = i < f.inputs;
        for (int column = 0; column < 3; ++column) {
            boxes_[size_t(i + 8 * column)]->setVisible(v);
            gainFrames_[size_t(i + 8 * column)]->setVisible(v);
        }
        rowCaptions_[size_t(i)]->setVisible(v);
        // The channel window's caption of the input; its letter where the window has none yet.
        const QString caption = ChannelWindow::Get(ChannelWindow::Ctl::LabelInputSrc, i, ChannelWindow::Prop::Caption).toString();
        rowCaptions_[size_t(i)]->setText(caption.isEmpty() ? QStringLiteral("INPUT ") + QChar('A' + i) : caption);
        // The second-priority boxes stand in the third column when only one fallback exists.
        boxes_[size_t(i + 8)]->move(Px(kBoxLefts[f.digital && f.dante ? 1 : 2]), boxes_[size_t(i)]->y());
        // Gains test only dante: without it the digital gain takes the third place; with DANTE
        // alone these frames go to the second place but are hidden further down.
        gainFrames_[size_t(i + 8)]->move(Px(kGainLefts[f.dante ? 1 : 2]), gainFrames_[size_t(i)]->y());
    }
    columnHeads_[1]->move(Px(kBoxLefts[f.digital && f.dante ? 1 : 2]), columnHeads_[1]->y());
    gainHeads_[1]->move(Px(kGainHeadLefts[f.dante ? 1 : 2]), gainHeads_[1]->y());
    const bool second = f.digital || f.dante;
    columnHeads_[1]->setVisible(second);
    columnHeads_[2]->setVisible(f.digital && f.dante);
    gainHeads_[1]->setVisible(f.digital);
    gainHeads_[2]->setVisible(f.dante);
    // The first loop showed all three columns of each used row. This one hides the columns the
    // amplifier lacks, so it has to run after it.
    for (int i = 0; i < 8; ++i) {
        const bool v = i < f.inputs;
        boxes_[size_t(i + 8)]->setVisible(v && second);
        boxes_[size_t(i + 16)]->setVisible(v && f.digital && f.dante);
        gainFrames_[size_t(i + 8)]->setVisible(v && f.digital);
        gainFrames_[size_t(i + 16)]->setVisible(v && f.dante);
    }
    // The lower bound of 1 keeps the index at 0 when no input is reported. With 4 inputs last is
    // 3, and CLOSE stands at 3660 + 640 = 4300 twips.
    const int last = std::max(f.inputs, 1) - 1;
    close_->move(Px(990 + 8145) - close_->width(), Px(kRowTops[size_t(last)] + 640));
    // The row panels are painted, not widgets, so a changed number of inputs needs a repaint.
    update();
}

void FrmEditAutoswitch::SourceBoxClicked(int k)
{
    // Prepares the menu for this cell before it opens: k = 17 means input 1, column 2. A negative
    // index from Exec means nothing was chosen, and the source stays as it is.
    AutoswitchEditor::PrepareSourceMenu(ModDevice::EditorDevice, k % 8, k / 8);
    UCCombo* box = boxes_[size_t(k)];
    const int index = PopupMenuBuilder::Exec(PopupMenus::SourceMenu, box->mapToGlobal(QPoint(0, box->height())), this);
    if (index >= 0)
        ModMainMenus::ItemClick(ModMainMenus::Menu::Source, index);
}

void FrmEditAutoswitch::EnableClicked()
{
    // The ON/OFF label is not touched here; ShowEnable sets it, and is reached only through
    // ShowDevice.
    AutoswitchEditor::ToggleEnable(ModDevice::EditorDevice);
}

void FrmEditAutoswitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const auto f = AutoswitchEditor::FeaturesOf(ModDevice::EditorDevice);
    auto box = [&](QRect r) { ControlLook::PaintRoundedBody(p, QRectF(r), 0x262626, 0x505050); };
    box(Twips::Rect(990, 660, 4365, 855));
    box(Twips::Rect(5430, 660, 3705, 855));
    // Each panel starts 150 twips above its row and is 555 high; with rows at least 630 apart, a
    // gap of 75 or more stays between panels.
    for (int i = 0; i < f.inputs; ++i)
        box(Twips::Rect(990, kRowTops[size_t(i)] - 150, 8145, 555));
}
