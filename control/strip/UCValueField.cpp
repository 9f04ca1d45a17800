/*
 * Sends each key press through a filter and hands the finished text to a callback on Enter. The
 * filter's verdict, worked out by ControlLook::FilterBoxKey, decides whether the line edit handles
 * the key itself, nothing more happens, or the text goes to the owner.
 */
#include "control/strip/UCValueField.h"

#include "control/device/ModCommon.h"
#include "platform/widgets/ControlLook.h"

#include <QKeyEvent>
#include <QPointer>

UCValueField::UCValueField(QWidget* parent, std::function<void(const QString&)> entered, KeyFilter filter)
    : QLineEdit(parent), entered_(std::move(entered)), filter_(std::move(filter))
{
    // An empty filter is replaced here, so keyPressEvent can call filter_ without a check. The
    // entered callback has no such default and must be given.
    if (!filter_)
        filter_ = [](QString& text, int selectionStart, int selectionLength, int16_t& key) {
            return ModCommon::FilterKeyAscii(text, selectionStart, selectionLength, key, true, true) == 1;
        };
    setAlignment(Qt::AlignCenter);
    setFont(ControlLook::SansFont(8));
    setStyleSheet(QStringLiteral("QLineEdit { background: #141414; color: white; border: 1px solid #526383; }"
                                 "QLineEdit:disabled { color: #6e6e6e; border-color: #33394a; }"));
}

void UCValueField::keyPressEvent(QKeyEvent* event)
{
    QString content;
    switch (ControlLook::FilterBoxKey(this, event, filter_, content)) {
    case ControlLook::BoxKey::BoxOwn:
        QLineEdit::keyPressEvent(event);
        return;
    case ControlLook::BoxKey::Handled:
        return;
    case ControlLook::BoxKey::Enter:
        break;
    }
    // The owner's callback may delete this field, for instance by rebuilding its window; the
    // guarded pointer then turns null and Taken is not emitted on a destroyed object.
    const QPointer<UCValueField> alive(this);
    entered_(content);
    if (alive)
        emit Taken();
}
