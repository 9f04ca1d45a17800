/*
 * Builds and runs a modal question with one check box and caption per group part. The
 * GroupPartsChoice copy in choice_ holds the state: a click on a box or caption changes it there,
 * and ShowPartSelection then copies it back to all the widgets. Ask starts from the answer No and
 * runs the dialog, and Confirm replaces that answer when Yes is clicked.
 */
#include "control/groups/FrmGroupParts.h"

#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"
#include "platform/widgets/WindowTitle.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <algorithm>

namespace {

constexpr int CheckLeft = 690;
constexpr int CaptionLeft = 1050;
constexpr int ButtonWidth = 945;
constexpr int ButtonHeight = 375;
constexpr int DialogWidth = 5100;

} // namespace

FrmGroupParts::FrmGroupParts(const GroupPartsChoice& choice, QWidget* parent) : QDialog(parent), choice_(choice)
{
    ControlLook::SetBackground(this, 0x141414);
    // Parts that are not offered get widgets too, only hidden, so ShowPartSelection can go through
    // both arrays without null checks.
    for (int i = 0; i < GroupPartsChoice::Parts; ++i) {
        auto* check = new QCheckBox(this);
        check->setGeometry(Twips::Rect(CheckLeft, choice_.RowTop(i), 270, 255));
        check->setVisible(choice_.Shown(i));
        connect(check, &QCheckBox::toggled, this, [this, i](bool on) {
            choice_.Set(i, on);
            ShowPartSelection();
        });
        auto* caption = new ClickLabel(GroupPartsChoice::Caption(i), this);
        caption->setTextFormat(Qt::PlainText);
        caption->setFont(ControlLook::SansFont(9, true));
        caption->setGeometry(Twips::Rect(CaptionLeft, choice_.RowTop(i), 3600, 255));
        caption->setVisible(choice_.Shown(i));
        caption->setCursor(Qt::PointingHandCursor);
        connect(caption, &ClickLabel::clicked, this, [this, i] {
            choice_.Toggle(i);
            ShowPartSelection();
        });
        checks_[size_t(i)] = check;
        captions_[size_t(i)] = caption;
    }
    auto* question = new QLabel(QStringLiteral("Do you want to continue ?"), this);
    question->setStyleSheet(QStringLiteral("color: #C0C0C0;"));
    question->setFont(ControlLook::SansFont(9, true));
    question->setGeometry(Twips::Rect(930, choice_.QuestionTop(), 3600, 255));
    const int buttonsTop = choice_.ButtonsTop();
    // Wide enough for the whole title, which names the channel to reset.
    const int width = std::max(Twips::ToPixels(DialogWidth), WindowTitle::WidthFor(choice_.Title()));
    auto* yes = new UCButton(this);
    yes->Initialize(QStringLiteral("Yes"), 10, QString(), 0, 0x141414, 0, true, ButtonHeight, ButtonWidth);
    const QRect yesPlace = Twips::Rect(std::max(choice_.YesLeft(), 0), buttonsTop, ButtonWidth, ButtonHeight);
    // A negative YesLeft places the button from the right edge, mirroring No's 90 twips on the
    // left. In a dialog 340 pixels wide it moves by 340 - 69 = 271 and ends at 334, 6 pixels from
    // the edge.
    yes->setGeometry(choice_.YesLeft() >= 0 ? yesPlace : yesPlace.translated(width - Twips::ToPixels(ButtonWidth + 90), 0));
    auto* no = new UCButton(this);
    no->Initialize(QStringLiteral("No"), 10, QString(), 0, 0x141414, 0, true, ButtonHeight, ButtonWidth);
    no->setGeometry(Twips::Rect(90, buttonsTop, ButtonWidth, ButtonHeight));
    connect(yes, &UCButton::Click, this, &FrmGroupParts::Confirm);
    connect(no, &UCButton::Click, this, &QDialog::reject);
    setFixedSize(width, Twips::ToPixels(buttonsTop + ButtonHeight + 240));
    setWindowTitle(choice_.Title());
    ShowPartSelection();
}

void FrmGroupParts::ShowPartSelection()
{
    for (int i = 0; i < GroupPartsChoice::Parts; ++i) {
        // setChecked would otherwise emit toggled, whose handler calls this method again.
        const QSignalBlocker guard(checks_[size_t(i)]);
        checks_[size_t(i)]->setChecked(choice_.Chosen(i));
        const QColor c = Twips::Bgr(choice_.CaptionColour(i));
        captions_[size_t(i)]->setStyleSheet(QStringLiteral("color: %1;").arg(c.name()));
    }
}

void FrmGroupParts::Confirm()
{
    // The answer is fetched before accept() ends the dialog, as Ask returns it right after exec().
    answer_ = choice_.Yes();
    accept();
}

int FrmGroupParts::Ask()
{
    // Reset on each call, so the No button, Escape or closing the window all give No, even after
    // an earlier Yes.
    answer_ = GroupPartsChoice::No();
    exec();
    return answer_;
}
