/*
 * Builds the whole notice for one device in the constructor, with positions given in twips and
 * turned into pixels. The text is read from ModNoLoadWarning once, so an open window does not
 * follow later changes. The check box writes its state through to that module, and OK accepts the
 * dialog.
 */
#include "control/app/FrmPopupNoLoad.h"

#include "control/app/ModNoLoadWarning.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"
#include "platform/widgets/WindowTitle.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>

namespace {

constexpr int Width = 4800;
constexpr int ButtonWidth = 945;
constexpr int ButtonHeight = 375;

} // namespace

FrmPopupNoLoad::FrmPopupNoLoad(int16_t device, QWidget* parent)
    : QDialog(parent), device_(device), label1_(new QLabel(this)), check1_(new QCheckBox(this)), ok_(new UCButton(this))
{
    setObjectName(QStringLiteral("FrmPopupNoLoad"));
    setWindowTitle(QStringLiteral("No load"));
    setModal(true);
    ControlLook::SetBackground(this, 0x141414);

    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    icon->setGeometry(Twips::Rect(240, 240, 480, 480));
    label1_->setTextFormat(Qt::PlainText);
    label1_->setFont(ControlLook::SansFont(9.75, true));
    label1_->setStyleSheet(QStringLiteral("color: %1;").arg(Twips::Bgr(0x1CA0FA).name()));
    label1_->setText(ModNoLoadWarning::PopupText(device_));
    // At least 3660 twips (4800 less 900 on the left and 240 on the right), more when the text
    // needs it, so that a long text is not cut.
    const int textWidth = std::max(Twips::ToPixels(Width - 1140), label1_->sizeHint().width());
    label1_->setGeometry(QRect(Twips::ToPixels(900), Twips::ToPixels(330), textWidth, Twips::ToPixels(300)));

    check1_->setText(QStringLiteral("Don't show me"));
    check1_->setFont(ControlLook::SansFont(9));
    check1_->setGeometry(Twips::Rect(900, 900, 2400, 285));
    // Set before the connect below, so that showing the stored state does not write it back.
    check1_->setChecked(ModNoLoadWarning::DontShowMe(device_));
    connect(check1_, &QCheckBox::toggled, this, [this](bool on) {
        ModNoLoadWarning::SetDontShowMe(device_, on);
        // The box is set to what the module holds after the call. Without the blocker a differing
        // state would emit toggled again and enter this handler a second time.
        const QSignalBlocker guard(check1_);
        check1_->setChecked(ModNoLoadWarning::DontShowMe(device_));
    });

    const int width = std::max({Twips::ToPixels(Width), label1_->geometry().right() + Twips::ToPixels(240),
                                WindowTitle::WidthFor(windowTitle())});
    ok_->Initialize(QStringLiteral("OK"), 10, QString(), 0, 0x141414, 0, true, ButtonHeight, ButtonWidth);
    // Placed from the final width, so the button keeps 240 twips to the right edge however far the
    // text or title widened the window.
    ok_->setGeometry(QRect(width - Twips::ToPixels(ButtonWidth + 240), Twips::ToPixels(1380), Twips::ToPixels(ButtonWidth),
                           Twips::ToPixels(ButtonHeight)));
    connect(ok_, &UCButton::Click, this, &QDialog::accept);
    setFixedSize(width, Twips::ToPixels(1380 + ButtonHeight + 240));
}
