/*
 * Builds a modal question with YES, NO and a "Don't ask me again" choice, and hands each click to
 * BlockEditors. The dialog keeps no answer or setting of its own: the choice lives in
 * BlockEditors::XoverModeDontAsk, and ShowDontAsk reads it back after every change so that check
 * box and caption agree. The layout is fixed in twips and then widened if the warning sentence
 * needs more room.
 */
#include "control/strip/FrmXoverModeWarning.h"

#include "control/channel_window/BlockEditors.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/Twips.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

namespace {

constexpr uint32_t Grey = 0xC0C0C0;
// Colours are written 0xBBGGRR: this one has red FA, green A0 and blue 1C, which Css turns into
// #faa01c.
constexpr uint32_t Orange = 0x1CA0FA;

QString Css(uint32_t bgr) { return Twips::Bgr(bgr).name(); }

} // namespace

FrmXoverModeWarning::FrmXoverModeWarning(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setWindowTitle(QStringLiteral("OUT XOVER MODE"));
    setFixedSize(Twips::ToPixels(7290), Twips::ToPixels(2265));
    // The class name as selector keeps the background on the dialog itself; a bare rule would be
    // inherited by the labels and the check box.
    setStyleSheet(QStringLiteral("FrmXoverModeWarning { background: %1; }").arg(Css(0x141414)));
    const QFont font = ControlLook::SansFont(9.75);
    auto text = [&](QLabel* label, const QString& caption, double left, double top, double width) {
        label->setTextFormat(Qt::PlainText);
        label->setText(caption);
        label->setFont(font);
        label->setGeometry(Twips::Rect(left, top, width, 255));
        label->setStyleSheet(QStringLiteral("color: %1;").arg(Css(Grey)));
    };
    auto* warning = new QLabel(this);
    text(warning, QStringLiteral("Changing the OUT XOVER MODE, the current XOVER settings may be lost."), 300, 270, 6630);
    // The window grows to the whole sentence where the font is wider than the one it was laid out for.
    const int grow = std::max(0, QFontMetrics(font).horizontalAdvance(warning->text()) + 4 - warning->width());
    warning->resize(warning->width() + grow, warning->height());
    setFixedSize(width() + grow, height());
    text(new QLabel(this), QStringLiteral("Do you want to proceed?"), 300, 720, 6630);
    dontAsk_ = new ClickLabel(this);
    text(dontAsk_, QStringLiteral("Don't ask me again"), 600, 1830, 3000);
    dontAsk_->setCursor(Qt::PointingHandCursor);
    connect(dontAsk_, &ClickLabel::clicked, this, [this] {
        BlockEditors::WarningDontAskToggled();
        ShowDontAsk();
    });
    check_ = new QCheckBox(this);
    check_->setGeometry(Twips::Rect(300, 1830, 225, 225));
    // Bound to clicked and not toggled, because setChecked in ShowDontAsk emits toggled but never
    // clicked, so refreshing the box does not come back here.
    connect(check_, &QCheckBox::clicked, this, [this](bool on) {
        BlockEditors::WarningDontAskChecked(on);
        ShowDontAsk();
    });
    const double lefts[2] = {6180, 300};   // YES right, NO left
    for (int k = 0; k < 2; ++k) {
        auto* button = new ClickLabel(k == 0 ? QStringLiteral("YES") : QStringLiteral("NO"), this);
        button->setAlignment(Qt::AlignCenter);
        button->setFont(font);
        // YES moves right by the width the window gained and so keeps its distance from the right
        // edge; NO stays at the left.
        button->setGeometry(Twips::Rect(lefts[k], 1260, 795, 315).translated(k == 0 ? grow : 0, 0));
        button->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; border-radius: 3px; color: %3;")
                                  .arg(Css(0x646464), Css(0x836352), Css(Grey)));
        button->setCursor(Qt::PointingHandCursor);
        // Both buttons close with accept(), so the dialog's result code does not tell YES from NO;
        // the index k passed to BlockEditors does.
        connect(button, &ClickLabel::clicked, this, [this, k] {
            BlockEditors::WarningButtonClicked(k);
            accept();
        });
        buttons_[k] = button;
    }
    ShowDontAsk();
}

void FrmXoverModeWarning::ShowDontAsk()
{
    const bool on = BlockEditors::XoverModeDontAsk == 1;
    check_->setChecked(on);
    dontAsk_->setStyleSheet(QStringLiteral("color: %1;").arg(Css(on ? Orange : Grey)));
}
