/*
 * Asks in a small modal dialog whether an external FIR may replace an output's crossover. The
 * constructor lays out three lines of text and two clickable labels, widening the window to fit
 * the longest line. A click goes to LabelBtn_Click, which leaves the answer in
 * ModCommon::WarningAnswer and closes the dialog; the result of exec is the same for both answers.
 */
#include "control/fir/FrmWarningExt.h"

#include "control/device/ModCommon.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/Twips.h"

#include <QLabel>

#include <algorithm>

FrmWarningExt::FrmWarningExt(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setWindowTitle(QStringLiteral("STORE"));
    setObjectName(QStringLiteral("FrmWarningExt"));
    setStyleSheet(QStringLiteral("#FrmWarningExt { background: %1; }").arg(Twips::Bgr(0x141414).name()));
    setFixedSize(Twips::ToPixels(6225), Twips::ToPixels(1935));

    QFont font = this->font();
    font.setPointSizeF(9.75);
    // index is the slot in label1_, not the order on screen. Slot 2 is not filled and stays null,
    // so code that walks label1_ must allow for that.
    const struct {
        int index;
        double top;
        const char* text;
    } lines[] = {
        {0, 180, "The output channel is set as XOVER-FIR."},
        {3, 570, "Loading an external FIR, the current XOVER settings will be lost."},
        {1, 930, "Do you want to proceed?"},
    };
    for (const auto& line : lines) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setFont(font);
        label->setText(QString::fromLatin1(line.text));
        label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Twips::Bgr(0xC0C0C0).name()));
        label->move(Twips::ToPixels(300), Twips::ToPixels(line.top));
        label->adjustSize();
        label1_[size_t(line.index)] = label;
    }

    // The lines were laid out for a narrower face: the window grows to hold the longest one.
    int widest = 0;
    for (QLabel* label : label1_)
        if (label)
            widest = std::max(widest, label->width());
    // 300 twips stay free on each side of the longest line, and the window never gets narrower
    // than its laid-out 6225.
    const int width = std::max(Twips::ToPixels(6225), Twips::ToPixels(300) * 2 + widest);
    setFixedSize(width, Twips::ToPixels(1935));

    // YES at the right, NO at the left; a click anywhere on a face is that button's.
    QFont bold = font;
    bold.setBold(true);
    const double lefts[2] = {5220, 300};
    const char* captions[2] = {"YES", "NO"};
    for (int k = 0; k < 2; ++k) {
        auto* button = new ClickLabel(QString::fromLatin1(captions[k]), this);
        button->setObjectName(QStringLiteral("LabelBtn%1").arg(k));
        button->setFont(bold);
        button->setAlignment(Qt::AlignCenter);
        button->setGeometry(Twips::Rect(lefts[k], 1410, 795, 315));
        // The face begins 6225 - 5220 = 1005 twips from the right edge and is 795 wide, so about
        // 210 twips stay free however far the window grew.
        if (k == 0)   // YES keeps its margin from the right edge
            button->move(width - Twips::ToPixels(6225 - 5220), button->y());
        button->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; border-radius: 4px; color: black;")
                                  .arg(Twips::Bgr(0x646464).name(), Twips::Bgr(0x836352).name()));
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &ClickLabel::clicked, this, [this, k] { LabelBtn_Click(k); });
        labelBtn_[size_t(k)] = button;
    }
}

void FrmWarningExt::LabelBtn_Click(int index)
{
    // Set before accept, which ends the exec the caller is waiting in.
    ModCommon::WarningAnswer = index == 0 ? 6 : 7;
    accept();
}
