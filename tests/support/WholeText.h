// Whether a window's texts read whole: a text box shows its whole text (a text wider than the box
// scrolls, as the box is painted, when the caret goes to its end, where a new text puts it, and
// hides its start); a button's caption stands inside its button with a margin, in the font of the
// buttons beside it; no text runs into the next one; and frames of one kind side by side caption
// the same things. The last three read what the window paints (PaintedParts).
#pragma once

#include "platform/widgets/ClickArea.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/UCButton.h"
#include "tests/support/PaintedParts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QToolButton>

#include <algorithm>
#include <cmath>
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

// Room a caption keeps from each side of its button's border, in pixels: a caption closer than
// this reads as touching the edge.
constexpr double CaptionMargin = 2;

namespace Detail {

using PaintedParts::Painted;
using PaintedParts::Text;

inline QString Where(const QRectF& r)
{
    return QStringLiteral("(%1, %2)").arg(int(std::lround(r.left()))).arg(int(std::lround(r.top())));
}

inline QString Quoted(const Text& t) { return QLatin1Char('"') + t.text + QLatin1Char('"'); }

// A control drawn as a button: a push button or one of the programs' painted and framed
// picture buttons (a label that takes clicks and has a border of its own).
inline bool ButtonLike(const QWidget& w)
{
    if (qobject_cast<const QPushButton*>(&w) || qobject_cast<const QToolButton*>(&w)
        || dynamic_cast<const PushButtonBase*>(&w))
        return true;
    return (qobject_cast<const ClickLabel*>(&w) || qobject_cast<const ClickArea*>(&w))
           && w.styleSheet().contains(QLatin1String("border"));
}

// Widgets whose painted boxes are fields holding a value, not buttons holding a caption (a
// progress bar's percentage stands over the end of its filled part).
inline bool Field(const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
            || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w)
            || qobject_cast<const QProgressBar*>(w))
            return true;
    return false;
}

inline bool Within(const QWidget* w, const QWidget& ancestor) { return w == &ancestor || ancestor.isAncestorOf(w); }

// A font as a user tells fonts apart: face, size, width and weight.
inline QString FontName(const QFont& f)
{
    const QFontInfo info(f);
    return QStringLiteral("%1 %2px%3%4")
        .arg(info.family())
        .arg(info.pixelSize())
        .arg(f.stretch() != QFont::Unstretched && f.stretch() != QFont::AnyStretch ? QStringLiteral(" condensed") : QString())
        .arg(info.bold() ? QStringLiteral(" bold") : QString());
}

// The caption of a button-like control: the first text it or a widget inside it paints.
inline const Text* CaptionOf(const Painted& painted, const QWidget& button)
{
    for (const Text& t : painted.texts)
        if (Within(t.by, button))
            return &t;
    return nullptr;
}

} // namespace Detail

// Captions that leave no margin to their button's edges, or cross them: those of the push
// buttons and framed picture buttons, and those the painted controls and windows draw inside a
// body of their own.
inline QStringList CaptionsOffTheirButtons(const PaintedParts::Painted& painted, const QWidget& root)
{
    using namespace Detail;
    QStringList found;
    const auto check = [&](const Text& t, const QRectF& button, const QString& what) {
        const QRectF inside = button.adjusted(1 + CaptionMargin, 0, -1 - CaptionMargin, 0);
        if (t.box.left() < inside.left() - 0.01 || t.box.right() > inside.right() + 0.01)
            found << QStringLiteral("%1 touches the edges of %2 at %3").arg(Quoted(t), what, Where(button));
    };
    for (const QWidget* w : PaintedParts::ShownInside(root)) {
        if (!ButtonLike(*w))
            continue;
        const QRectF rect(w->mapTo(&root, QPoint(0, 0)), w->size());
        for (const Text& t : painted.texts)
            if (Within(t.by, *w))
                check(t, rect, QString::fromLatin1(w->metaObject()->className()));
    }
    for (const PaintedParts::Box& b : painted.boxes) {
        if (!b.filled || Field(b.by) || ButtonLike(*b.by))
            continue;
        for (const Text& t : painted.texts)
            if (t.by == b.by && b.rect.contains(t.box.center()) && b.rect.height() < 3 * t.box.height())
                check(t, b.rect, QStringLiteral("its painted button"));
    }
    return found;
}

// Buttons side by side (one parent, one kind, one row) whose captions are drawn in different
// fonts; painted buttons of one widget and one row likewise.
inline QStringList MixedButtonFonts(const PaintedParts::Painted& painted, const QWidget& root)
{
    using namespace Detail;
    QStringList found;
    QMap<QString, QList<const Text*>> rows;
    for (const QWidget* w : PaintedParts::ShownInside(root)) {
        if (!ButtonLike(*w))
            continue;
        if (const Text* caption = CaptionOf(painted, *w))
            rows[QStringLiteral("%1/%2/%3/%4")
                     .arg(quintptr(w->parentWidget()))
                     .arg(QString::fromLatin1(w->metaObject()->className()))
                     .arg(w->y())
                     .arg(w->height())]
                << caption;
    }
    for (const PaintedParts::Box& b : painted.boxes) {
        if (!b.filled || Field(b.by) || ButtonLike(*b.by))
            continue;
        for (const Text& t : painted.texts)
            if (t.by == b.by && b.rect.contains(t.box.center()) && b.rect.height() < 3 * t.box.height())
                rows[QStringLiteral("%1/painted/%2/%3").arg(quintptr(b.by)).arg(std::lround(b.rect.top())).arg(std::lround(b.rect.height()))] << &t;
    }
    for (const QList<const Text*>& row : rows) {
        QMap<QString, QStringList> byFont;
        for (const Text* t : row)
            byFont[FontName(t->font)] << Quoted(*t);
        if (byFont.size() < 2)
            continue;
        QStringList parts;
        for (auto it = byFont.begin(); it != byFont.end(); ++it)
            parts << it.value().join(QStringLiteral(", ")) + QStringLiteral(" in ") + it.key();
        found << QStringLiteral("buttons side by side in different fonts: ") + parts.join(QStringLiteral("; "));
    }
    return found;
}

// Texts on one line that run into each other: closer than a space of their font, or over each
// other. Pieces of one text (a widget's runs that meet end to end) are one text.
inline QStringList TextsRunTogether(const PaintedParts::Painted& painted)
{
    using namespace Detail;
    QStringList found;
    const std::vector<Text>& texts = painted.texts;
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const Text& a = texts[i];
            const Text& b = texts[j];
            const double overlapY = std::min(a.box.bottom(), b.box.bottom()) - std::max(a.box.top(), b.box.top());
            if (overlapY < 0.5 * std::min(a.box.height(), b.box.height()))
                continue;
            const Text& left = a.box.left() <= b.box.left() ? a : b;
            const Text& right = &left == &a ? b : a;
            const double gap = right.box.left() - left.box.right();
            // A widget's runs that meet end to end are one text; a text drawn twice in one place
            // (a shadow, a caption and its title bar's copy) reads as one.
            if ((a.by == b.by && std::abs(gap) < 0.5) || (a.text == b.text && a.box.intersects(b.box)))
                continue;
            const double space = std::min(QFontMetricsF(a.font).horizontalAdvance(QLatin1Char(' ')),
                                          QFontMetricsF(b.font).horizontalAdvance(QLatin1Char(' ')));
            if (gap < space - 0.01 && right.box.left() < left.box.right() + space && left.box.left() < right.box.right())
                found << QStringLiteral("%1 runs into %2 at %3").arg(Quoted(left), Quoted(right), Where(left.box));
        }
    return found;
}

// Frames of one kind side by side (one parent, one kind, one size) that caption different things:
// a caption one of them paints in a column of texts (a scale) where the other's same column has
// a gap. Values (texts with figures: an address, a scale's marks) may be missing from a frame,
// and so may a caption where the other frame has no such column, or one that `alone` names for
// the window's class (a caption the window gives one of its frames only).
inline QStringList FramesCaptionedApart(const PaintedParts::Painted& painted, const QWidget& root,
                                        const QMap<QString, QStringList>& alone = {})
{
    using namespace Detail;
    QMap<QString, QList<const QWidget*>> kinds;
    QMap<const QWidget*, QList<QRectF>> own;
    QMap<const QWidget*, QList<const Text*>> captions;
    for (const Text& t : painted.texts) {
        own[t.by] << t.box.translated(-QPointF(t.by->mapTo(&root, QPoint(0, 0))));
        if (!std::any_of(t.text.begin(), t.text.end(), [](QChar c) { return c.isDigit(); }))
            captions[t.by] << &t;
    }
    for (auto it = own.begin(); it != own.end(); ++it) {
        const QWidget* w = it.key();
        if (w == &root || it.value().size() < 3 || !painted.Whole(w))
            continue;
        kinds[QStringLiteral("%1/%2/%3x%4")
                  .arg(quintptr(w->parentWidget()))
                  .arg(QString::fromLatin1(w->metaObject()->className()))
                  .arg(w->width())
                  .arg(w->height())]
            << w;
    }
    const QStringList mayStandAlone = alone.value(QString::fromLatin1(root.window()->metaObject()->className()));
    QStringList found;
    for (const QList<const QWidget*>& frames : kinds)
        for (const QWidget* a : frames)
            for (const QWidget* b : frames) {
                if (a == b)
                    continue;
                for (const Text* t : captions[a]) {
                    if (mayStandAlone.contains(t->text))
                        continue;
                    const QRectF r = t->box.translated(-QPointF(a->mapTo(&root, QPoint(0, 0))));
                    const bool there = std::any_of(own[b].begin(), own[b].end(), [&r](const QRectF& s) { return s.intersects(r); });
                    const bool column = std::any_of(own[b].begin(), own[b].end(), [&r](const QRectF& s) {
                        return s.left() < r.right() && r.left() < s.right();
                    });
                    if (!there && column)
                        found << QStringLiteral("%1 at %2 of one frame is missing from the frame at %3")
                                     .arg(Quoted(*t), Where(r), Where(QRectF(b->mapTo(&root, QPoint(0, 0)), b->size())));
                }
            }
    return found;
}

} // namespace WholeText
