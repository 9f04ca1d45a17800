// Whether a text box shows its whole text: a text wider than the box scrolls (as the box is
// painted) when the caret goes to its end, where a new text puts it, and hides its start.
#pragma once

#include <QLineEdit>

#include <cstdlib>

namespace WholeText {

inline bool Shows(QLineEdit& box)
{
    const int caret = box.cursorPosition();
    const auto caretAt = [&box](int position) {
        box.setCursorPosition(position);
        (void)box.grab();
        return box.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    const int home = caretAt(0);
    const int end = caretAt(int(box.text().size()));
    box.setCursorPosition(caret);
    const QString shown = box.echoMode() == QLineEdit::Normal ? box.text() : box.displayText();
    return std::abs(end - home - box.fontMetrics().horizontalAdvance(shown)) <= 1;
}

} // namespace WholeText
