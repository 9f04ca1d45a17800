/*
 * Runs a routing cell whose level can be changed by mouse drag or keyboard and whose switch
 * toggles on a click. The level's line edit has no subclass: the cell watches its events through
 * an event filter, handles the ones it needs and leaves the rest to the edit. ucValue and the
 * shown text change together, and the signals are sent only for user input, so a host can load
 * values through Inizialize or SetValues without hearing them back.
 */
#include "equalizer/widgets/UCRout.h"

#include "equalizer/widgets/NumericKeys.h"
#include "platform/Dialogs.h"
#include "platform/NumberText.h"
#include "platform/controls/ControlTexts.h"
#include "platform/widgets/ClickArea.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/ControlPictures.h"
#include "platform/widgets/Twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

UCRout::UCRout(QWidget* parent) : QWidget(parent)
{
    ControlLook::SetBackground(this, 0x141414);
    resize(Twips::ToPixels(780), Twips::ToPixels(360));

    picture_ = new QLabel(this);
    picture_->setScaledContents(true);
    picture_->setGeometry(Twips::Rect(420, 60, 225, 225));
    picture_->setPixmap(ControlPictures::RoutSwitch(false));
    // Created after the picture and with the same geometry, so it lies on top and receives the
    // clicks.
    switchArea_ = new ClickArea(this);
    switchArea_->setGeometry(picture_->geometry());
    ControlLook::SetPointer(switchArea_, ControlLook::PointerOwn);
    connect(switchArea_, &ClickArea::clicked, this, [this] {
        ucStatus = int16_t(1 - ucStatus);
        picture_->setPixmap(ControlPictures::RoutSwitch(ucStatus == 1));
        emit RoutClick(ucStatus);
    });

    // Matches the starting ucValue of 0, since 0 - 30 is -30.
    text_ = new QLineEdit(QStringLiteral("-30"), this);
    text_->setFrame(false);
    text_->setAlignment(Qt::AlignCenter);
    text_->setContextMenuPolicy(Qt::NoContextMenu);
    text_->setFont(ControlLook::SansFont(8.25));
    text_->setGeometry(Twips::Rect(60, 60, 375, 225));
    QPalette textPal = text_->palette();
    textPal.setColor(QPalette::Base, Twips::Bgr(0x141414));
    textPal.setColor(QPalette::Text, Twips::Bgr(0xC0C0C0));
    text_->setPalette(textPal);
    ControlLook::SetPointer(text_, ControlLook::PointerResizeVertical);
    text_->installEventFilter(this);
}

// Shared by Inizialize and SetValues. With a refused status the picture stays as it was, although
// ucStatus already holds the new number.
bool UCRout::Show(int16_t tucValue, int16_t tucStatus)
{
    ucValue = tucValue;
    ucStatus = tucStatus;
    text_->setText(QString::number(ucValue - 30));
    if (tucStatus != 0 && tucStatus != 1)
        return false;
    picture_->setPixmap(ControlPictures::RoutSwitch(tucStatus == 1));
    return true;
}

bool UCRout::Inizialize(int16_t tucValue, int16_t tucStatus)
{
    const bool ok = Show(tucValue, tucStatus);
    if (ok)
        ControlLook::SetBackground(this, 0x141414);
    return ok;
}

bool UCRout::SetValues(int16_t tucValue, int16_t tucStatus)
{
    return Show(tucValue, tucStatus);
}

void UCRout::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    ControlLook::PaintRoundedBody(p, QRectF(Twips::Rect(0, 0, 675, 315)), 0x141414, 0x848182);
}

void UCRout::Warn()
{
    Dialogs::MsgBox(ControlTexts::Texts.WrongValue, Dialogs::Exclamation, ControlTexts::Texts.GainTitle);
}

// Takes over the typed level on Enter. Text that is no number leaves ucValue alone and sends no
// signal. Otherwise the level is limited to -30..0 and rounded to a step, and the text is
// rewritten to match: 5 becomes 0 (step 30), -10.5 becomes -11 (step 19). The signal goes out even
// when the step is the same as before.
void UCRout::Commit()
{
    bool ok = false;
    double v = NumberText::Parse(text_->text(), &ok);
    if (!ok) {
        Warn();
        text_->insert(QStringLiteral("?"));
        return;
    }
    if (v > 0) {
        text_->setText(QStringLiteral("0"));
        v = 0;
    }
    if (v < -30) {
        text_->setText(QStringLiteral("-30"));
        v = -30;
    }
    ucValue = NumericKeys::NearestStep(v);
    text_->setText(QString::number(ucValue - 30));
    emit RoutValueChanged(ucValue);
}

// Returning true keeps an event from the line edit, returning false lets the edit handle it as
// usual.
bool UCRout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != text_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const QChar key = ControlLook::TypedKey(static_cast<QKeyEvent*>(event));
        if (key.isNull())
            return false;
        const NumericKeys::Outcome outcome = NumericKeys::RoutKey(key);
        switch (outcome.action) {
        case NumericKeys::Action::Pass:
            return false;
        case NumericKeys::Action::Replace:
            // The separator is inserted here and the typed key is swallowed, or both would appear.
            text_->insert(QString(outcome.key));
            return true;
        case NumericKeys::Action::Enter:
            Commit();
            return true;
        case NumericKeys::Action::Warn:
        // RoutKey answers with Warn and not with Restore; both are treated alike, so the switch
        // covers each action.
        case NumericKeys::Action::Restore:
            Warn();
            text_->insert(QString(outcome.key));
            return true;
        }
        return true;
    }
    case QEvent::MouseButtonPress: {
        myDrag_ = true;
        ControlLook::SetPointer(text_, ControlLook::PointerResizeVertical);
        myLastY_ = static_cast<QMouseEvent*>(event)->position().y();
        // The edit still gets the press, so a click can place the caret for typing.
        return false;
    }
    case QEvent::MouseMove: {
        if (!myDrag_)
            return false;
        const double y = static_cast<QMouseEvent*>(event)->position().y();
        // y grows downwards, so a positive d means the mouse went up and the level rises.
        const double d = myLastY_ - y;
        // One step a move at most, however far the mouse went.
        bool changed = false;
        if (d > 0 && ucValue < 30) {
            ++ucValue;
            changed = true;
        } else if (d < 0 && ucValue > 0) {
            --ucValue;
            changed = true;
        }
        if (changed) {
            text_->setText(QString::number(ucValue - 30));
            emit RoutValueChanged(ucValue);
        }
        // The reference moves along with each event, so a long jump leaves no steps owed: going
        // from y 100 to 80 in one event raises the level by one, and turning back lowers it at
        // once.
        myLastY_ = y;
        // Kept from the edit, which would otherwise select text during the drag.
        return true;
    }
    case QEvent::MouseButtonRelease:
        myDrag_ = false;
        ControlLook::SetPointer(text_, ControlLook::PointerDefault);
        return false;
    default:
        return false;
    }
}
