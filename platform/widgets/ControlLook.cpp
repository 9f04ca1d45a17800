/*
 * Gives the custom controls their common look and key handling. PaintedControl draws through
 * Picture, which calls Render only when dirty_ is set or the pixel size has changed; Invalidate, a
 * resize and an enabled change set that flag, and paintEvent copies the result. A key for a number
 * box goes from TypedKey to a judge inside FilterBoxKey, whose answer tells the caller whether the
 * box may still see the key. ApplyProgramLook installs ProgramStyle first and ProgramPalette after
 * it.
 */
#include "platform/widgets/ControlLook.h"

#include "platform/widgets/Twips.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOption>
#include <QStyleFactory>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace ControlLook {

void SetPointer(QWidget* widget, int code)
{
    switch (code) {
    case PointerOwn:
        widget->setCursor(Qt::PointingHandCursor);
        break;
    case PointerResizeVertical:
        widget->setCursor(Qt::SizeVerCursor);
        break;
    case PointerBusy:
        widget->setCursor(Qt::WaitCursor);
        break;
    // PointerDefault and unlisted codes land here: without a cursor of its own the widget shows
    // its parent's.
    default:
        widget->unsetCursor();
        break;
    }
}

QFont Font(const QString& family, double points, bool bold)
{
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    // A point is 1/72 inch, taken at 96 dots per inch: 8 points give 10.67, rounded to 11 pixels.
    // The lower bound of 1 is there because Qt refuses a pixel size of 0 or less.
    font.setPixelSize(std::max(1, int(std::lround(points * 96.0 / 72.0))));
    font.setBold(bold);
    return font;
}

QFont SansFont(double points, bool bold)
{
    return Font(QStringLiteral("Sans Serif"), points, bold);
}

QFont SerifFont(double points)
{
    QFont font = Font(QStringLiteral("Serif"), points);
    // Replaces the sans-serif hint that Font has set, so that a missing family falls back to a
    // serif face.
    font.setStyleHint(QFont::Serif);
    return font;
}

void PaintRoundedBody(QPainter& p, const QRectF& rect, uint32_t fillBgr, uint32_t borderBgr)
{
    // The half-pixel inset puts the one-pixel border on pixel centres, which keeps its straight
    // edges sharp under antialiasing and inside rect.
    const QRectF r = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    // A quarter of the shorter side, at most 6: a body 17 pixels high has r 16 high and a radius
    // of 4, and from 24 up the radius stays 6.
    const double radius = std::min(6.0, std::min(r.width(), r.height()) / 4.0);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Twips::Bgr(borderBgr), 1));
    p.setBrush(Twips::Bgr(fillBgr));
    p.drawRoundedRect(r, radius, radius);
    p.restore();
}

} // namespace ControlLook

const QPixmap& PaintedControl::Picture()
{
    const qreal ratio = devicePixelRatioF();
    // Device pixels: 101 x 20 at a ratio of 1.5 gives 152 x 30. The minimum of 1 x 1 lets an empty
    // control keep a valid pixmap whose size matches at the next call.
    const QSize pixels = (QSizeF(size()) * ratio).toSize().expandedTo(QSize(1, 1));
    // The size test also catches a changed pixel ratio, as when the window moves to another
    // screen, which need not come with a resize.
    if (dirty_ || cache_.size() != pixels) {
        cache_ = QPixmap(pixels);
        dirty_ = false;
        // A control laid out to nothing shows nothing (its Render may divide by its size), and a
        // picture the system could not allocate is never painted on.
        if (cache_.isNull())
            return cache_;
        // Set before the painter is opened, so that Render works in widget coordinates whatever
        // the ratio. The fill is needed because a new pixmap's content is undefined.
        cache_.setDevicePixelRatio(ratio);
        cache_.fill(Qt::transparent);
        if (size().isEmpty())
            return cache_;
        QPainter p(&cache_);
        Render(p);
    }
    return cache_;
}

void PaintedControl::paintEvent(QPaintEvent*)
{
    const QPixmap& picture = Picture();
    QPainter p(this);
    p.drawPixmap(0, 0, picture);
}

void PaintedControl::resizeEvent(QResizeEvent* event)
{
    dirty_ = true;
    QWidget::resizeEvent(event);
}

void PaintedControl::changeEvent(QEvent* event)
{
    // Qt also sends this event to the children of a frame that is enabled or disabled, if their
    // own state changes with it.
    if (event->type() == QEvent::EnabledChange)
        Invalidate();
    QWidget::changeEvent(event);
}

namespace ControlLook {

void SetPlainToolTip(QWidget* widget, const QString& text)
{
    // Escaping makes tags show as typed characters. Text that Qt would not take for markup stays
    // unescaped, or its entities would show.
    widget->setToolTip(Qt::mightBeRichText(text) ? text.toHtmlEscaped() : text);
}

uint32_t Dimmed(uint32_t bgr)
{
    // Two thirds of the way to the frames' near-black.
    constexpr uint32_t Toward = 0x1E1E1E;
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        // Worked per channel in signed int, as t - c is mostly negative: 255 becomes 255 - 150 =
        // 105, and 0 becomes 20, so white 0xFFFFFF gives 0x696969. Bits above the lower 24 are
        // dropped.
        const int c = int((bgr >> shift) & 0xFF), t = int((Toward >> shift) & 0xFF);
        out |= uint32_t(c + (t - c) * 2 / 3) << shift;
    }
    return out;
}

void SetBackground(QWidget* widget, uint32_t bgr)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, Twips::Bgr(bgr));
    widget->setPalette(pal);
    // Without this a child widget does not paint its Window colour and the parent shows through.
    widget->setAutoFillBackground(true);
}

QChar TypedKey(const QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(13);
    case Qt::Key_Backspace:
        return QChar(8);
    default:
        break;
    }
    // With Ctrl held the letter is read from the key code, since text() then gives no printable
    // letter. Other Ctrl combinations return null and so stay with the box.
    if (key->modifiers() & Qt::ControlModifier) {
        switch (key->key()) {
        case Qt::Key_C: return QChar(3);
        case Qt::Key_V: return QChar(22);
        case Qt::Key_X: return QChar(24);
        case Qt::Key_Z: return QChar(26);
        default: return QChar();
        }
    }
    const QString text = key->text();
    return text.size() == 1 && text[0].isPrint() ? text[0] : QChar();
}

TypingSpan TypingSpanOf(const QLineEdit* field)
{
    // selectionStart() is -1 without a selection, so the caret stands in for it.
    if (!field->hasSelectedText())
        return {field->cursorPosition(), 0};
    return {field->selectionStart(), field->selectionLength()};
}

// Returns BoxOwn with text untouched for a key that types nothing. Otherwise text starts as a copy
// of the box's text, which the judge may change; the box itself changes here only through insert.
BoxKey FilterBoxKey(QLineEdit* box, const QKeyEvent* event, const KeyJudge& judge, QString& text)
{
    const QChar typed = TypedKey(event);
    if (typed.isNull())
        return BoxKey::BoxOwn;
    text = box->text();
    int16_t key = int16_t(typed.unicode());
    const TypingSpan span = TypingSpanOf(box);
    // Asked before key is looked at: on Enter the value of key no longer matters.
    if (judge(text, span.start, span.length, key))
        return BoxKey::Enter;
    // Must come before the comparison below, or a refused key would count as a changed one and a
    // null character would be inserted.
    if (key == 0)
        return BoxKey::Handled;
    if (key == int16_t(typed.unicode()))
        return BoxKey::BoxOwn;
    // insert replaces the selection as typing would: with "." (46) changed to "," (44), the comma
    // lands where the point was typed.
    box->insert(QString(QChar(key)));   // "." or "," became the locale's separator
    return BoxKey::Handled;
}

BoxKey FilterBoxKey(QLineEdit* box, const QKeyEvent* event, NumberKeys::Options options, QString& text)
{
    return FilterBoxKey(
        box, event,
        [options](QString& t, int start, int length, int16_t& key) {
            // Only a result of 1 counts as Enter; with other results, key alone decides what
            // happens.
            return NumberKeys::Filter(t, start, length, key, options) == 1;
        },
        text);
}

} // namespace ControlLook

namespace ControlLook {

int16_t MouseButtonCode(Qt::MouseButtons buttons)
{
    // The bits add up: left and right held together give 3.
    return int16_t(((buttons & Qt::LeftButton) ? 1 : 0) | ((buttons & Qt::RightButton) ? 2 : 0)
                   | ((buttons & Qt::MiddleButton) ? 4 : 0));
}

int16_t ShiftCode(Qt::KeyboardModifiers modifiers)
{
    return int16_t(((modifiers & Qt::ShiftModifier) ? 1 : 0) | ((modifiers & Qt::ControlModifier) ? 2 : 0)
                   | ((modifiers & Qt::AltModifier) ? 4 : 0));
}

} // namespace ControlLook

namespace ControlLook {

QPalette ProgramPalette()
{
    const QColor window(40, 40, 44), base(18, 18, 18), text(220, 220, 220), orange(250, 160, 28);
    // Derives the roles not set below from the window colour.
    QPalette pal(window);
    // Active and Inactive get equal colours, so a window does not change its look when it loses
    // the focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Window, window);
        pal.setColor(group, QPalette::WindowText, text);
        pal.setColor(group, QPalette::Base, base);
        pal.setColor(group, QPalette::AlternateBase, QColor(40, 40, 40));
        pal.setColor(group, QPalette::Text, text);
        pal.setColor(group, QPalette::PlaceholderText, QColor(128, 128, 128));
        pal.setColor(group, QPalette::Button, QColor(64, 64, 64));
        pal.setColor(group, QPalette::ButtonText, text);
        pal.setColor(group, QPalette::BrightText, orange);
        pal.setColor(group, QPalette::Highlight, orange);
        pal.setColor(group, QPalette::HighlightedText, Qt::black);
        pal.setColor(group, QPalette::Link, orange);
        pal.setColor(group, QPalette::LinkVisited, orange.darker(130));
        pal.setColor(group, QPalette::ToolTipBase, QColor(48, 48, 48));
        pal.setColor(group, QPalette::ToolTipText, text);
        pal.setColor(group, QPalette::Light, QColor(96, 96, 96));
        pal.setColor(group, QPalette::Midlight, QColor(72, 72, 72));
        pal.setColor(group, QPalette::Mid, QColor(48, 48, 48));
        pal.setColor(group, QPalette::Dark, QColor(16, 16, 16));
        pal.setColor(group, QPalette::Shadow, Qt::black);
    }
    pal.setColor(QPalette::Disabled, QPalette::Window, window);
    // A disabled field takes the window's colour and no longer stands out as a place to type.
    pal.setColor(QPalette::Disabled, QPalette::Base, window);
    pal.setColor(QPalette::Disabled, QPalette::Button, QColor(44, 44, 44));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, QColor(110, 110, 110));
    pal.setColor(QPalette::Disabled, QPalette::Highlight, QColor(80, 80, 80));
    pal.setColor(QPalette::Disabled, QPalette::HighlightedText, QColor(160, 160, 160));
    return pal;
}

namespace {

// The built-in style that draws every control from the palette alone, on any desktop, with
// the edges it derives from a dark window (darker still) drawn light enough to be seen: the
// boxes of check boxes and option buttons, and the frame of pop-up menus.
class ProgramStyle : public QProxyStyle {
public:
    // The proxy takes ownership of the style it is given.
    ProgramStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* p,
                       const QWidget* widget) const override
    {
        // The base style draws first; the lighter edge then goes over its dark one.
        QProxyStyle::drawPrimitive(element, option, p, widget);
        const QColor edge = (option->state & State_Enabled) ? QColor(130, 130, 136) : QColor(80, 80, 84);
        switch (element) {
        case PE_IndicatorCheckBox:
        case PE_IndicatorItemViewItemCheck:
            Edge(p, option->rect, edge, false);
            break;
        case PE_IndicatorRadioButton:
            Edge(p, option->rect, edge, true);
            break;
        case PE_FrameMenu:
        case PE_PanelMenu:
            Edge(p, option->rect, QColor(96, 96, 104), false);
            break;
        default:
            break;
        }
    }

private:
    // Draws a one-pixel outline just inside rect: a 13 x 13 box becomes a 12 x 12 shape from 0.5
    // to 12.5. Only the circle is antialiased.
    static void Edge(QPainter* p, const QRect& rect, const QColor& colour, bool round)
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing, round);
        p->setPen(colour);
        p->setBrush(Qt::NoBrush);
        const QRectF r = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
        if (round)
            p->drawEllipse(r);
        else
            p->drawRect(r);
        p->restore();
    }
};

} // namespace

void ApplyProgramLook()
{
    static bool applied = false;
    // Returning before applied is set lets a call made too early, with no QApplication yet, be
    // repeated later.
    if (applied || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    applied = true;
    // QApplication takes ownership of the style. The palette follows, so that the program's
    // colours are the last ones set.
    QApplication::setStyle(new ProgramStyle);
    QApplication::setPalette(ProgramPalette());
}

void ShowAsReadOnly(QLineEdit* box, bool readOnly)
{
    box->setReadOnly(readOnly);
    box->setFrame(!readOnly);
    box->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    QPalette pal = box->palette();
    // Read-only copies the box's current Window colour; editable fetches Base from the
    // application's palette, because the box's own Base may have been overwritten by an earlier
    // read-only call.
    pal.setColor(QPalette::Base, readOnly ? pal.color(QPalette::Window) : QApplication::palette(box).color(QPalette::Base));
    box->setPalette(pal);
}

} // namespace ControlLook
