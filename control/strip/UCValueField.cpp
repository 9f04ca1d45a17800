#include "control/strip/UCValueField.h"

#include "control/device/ModCommon.h"
#include "platform/widgets/ControlLook.h"

#include <QKeyEvent>
#include <QPointer>

UCValueField::UCValueField(QWidget* parent, std::function<void(const QString&)> entered, KeyFilter filter)
    : QLineEdit(parent), entered_(std::move(entered)), filter_(std::move(filter))
{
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
    const QChar typed = ControlLook::TypedKey(event);
    if (typed.isNull()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QString content = text();
    int16_t key = int16_t(typed.unicode());
    const ControlLook::TypingSpan span = ControlLook::TypingSpanOf(this);
    if (filter_(content, span.start, span.length, key)) {
        const QPointer<UCValueField> alive(this);
        entered_(content);
        if (alive)
            emit Taken();
        return;
    }
    if (key == 0)
        return;
    if (key == typed.unicode()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    insert(QString(QChar(key)));   // "." or "," became the locale's separator
}
