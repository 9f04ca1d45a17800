// Drawing helpers shared by the programs' custom controls: their fonts (sized in pixels, as
// the controls' twip layouts assume 96 dots per inch), mouse pointers by the programs'
// pointer codes, the rounded body most controls stand on, and PaintedControl, the base of
// controls that paint themselves through a cached pixmap.
#pragma once

#include "platform/controls/NumberKeys.h"

#include <QPalette>
#include <QPixmap>
#include <QWidget>
#include <cstdint>
#include <functional>

class QKeyEvent;
class QLineEdit;
class QPainter;

namespace ControlLook {

// Pointer codes of the programs: 0 the default arrow, 7 the vertical-resize arrow,
// 11 busy, 99 the control's own pointer (the pointing hand).
constexpr int PointerDefault = 0;
constexpr int PointerResizeVertical = 7;
constexpr int PointerBusy = 11;
constexpr int PointerOwn = 99;
void SetPointer(QWidget* widget, int code);

// "MS Sans Serif" and the other faces the layouts were made for, at a point size.
QFont SansFont(double points, bool bold = false);
// "MS Serif": the platform's serif family.
QFont SerifFont(double points);
QFont Font(const QString& family, double points, bool bold = false);

// A filled rounded rectangle with a one-pixel border, inside rect (pixels).
void PaintRoundedBody(QPainter& p, const QRectF& rect, uint32_t fillBgr, uint32_t borderBgr);

} // namespace ControlLook

// A widget whose paint event only copies a picture it drew earlier. PaintPicture draws that
// picture's content again on any painter: what the widget shows can then be read as texts and
// shapes, not only as pixels (the gallery checks its captions so).
class CachedPicture {
public:
    virtual ~CachedPicture() = default;
    virtual void PaintPicture(QPainter& p) = 0;
};

// A control that draws itself once per change: Render paints into a pixmap kept until
// Invalidate or a resize, and every paint event only copies that pixmap.
class PaintedControl : public QWidget, public CachedPicture {
public:
    explicit PaintedControl(QWidget* parent = nullptr) : QWidget(parent) {}

    // The cached picture, drawn now if needed (also for tests and the gallery).
    const QPixmap& Picture();
    void PaintPicture(QPainter& p) override { Render(p); }

protected:
    void Invalidate()
    {
        dirty_ = true;
        update();
    }
    virtual void Render(QPainter& p) = 0;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Drawn again when it or a frame it stands in is enabled or disabled: Render reads
    // isEnabled() for the look of a control out of reach.
    void changeEvent(QEvent* event) override;

private:
    QPixmap cache_;
    bool dirty_ = true;
};

namespace ControlLook {
// Tool tips and captions from language files, users or amplifiers are shown as plain text.
void SetPlainToolTip(QWidget* widget, const QString& text);
// A plain background of a 0xBBGGRR colour.
void SetBackground(QWidget* widget, uint32_t bgr);
// The look of a painted control that is disabled (by itself or by the locked block it stands
// in): its colours (0xBBGGRR) sunk toward the dark window, so a switch keeps its state's hue
// but reads as out of reach, and its caption in the palette's disabled text colour.
uint32_t Dimmed(uint32_t bgr);
constexpr uint32_t DisabledText = 0x6E6E6E;
// The key a text box's key filter sees: the character typed, with Enter, Backspace and the
// clipboard keys as their control codes (13, 8, 3, 22, 24, 26). Null for keys that type
// nothing (arrows, Delete, Tab), which the text box handles itself.
QChar TypedKey(const QKeyEvent* key);
// Where a key typed into a line edit lands: the selection it replaces, or the caret (length 0).
struct TypingSpan {
    int start = 0;
    int length = 0;
};
TypingSpan TypingSpanOf(const QLineEdit* field);

// A key pressed in a number box, put to the box's key filter first. The filter sees the box's
// text and the selection the key replaces; it sets key to 0 to refuse it or changes it (the
// locale's separator for "." or ","), and answers true for Enter, with text as the box hands it on.
using KeyJudge = std::function<bool(QString& text, int selectionStart, int selectionLength, int16_t& key)>;
enum class BoxKey {
    BoxOwn,    // the box handles the key as usual: taken unchanged, or a key that types nothing
    Handled,   // refused, or typed here as the filter changed it: the box must not see the key
    Enter,     // text holds what the box hands on
};
BoxKey FilterBoxKey(QLineEdit* box, const QKeyEvent* event, const KeyJudge& judge, QString& text);
// The same through the number boxes' own filter, NumberKeys::Filter with the box's options.
BoxKey FilterBoxKey(QLineEdit* box, const QKeyEvent* event, NumberKeys::Options options, QString& text);
} // namespace ControlLook

namespace ControlLook {
// The programs' one look: the dark painted style of the main and channel windows, given to the
// whole application (dialogs, lists, menus, message boxes, tool tips), so that a window that
// paints nothing itself already matches. Both programs' start-ups apply it; once per process.
void ApplyProgramLook();
// The palette of that look (for a window that sets its own colours on top of it).
QPalette ProgramPalette();
// A text box that shows a value but takes no typing: drawn as text on the window, without the
// frame and field colour of an editable box, and never focused.
void ShowAsReadOnly(QLineEdit* box, bool readOnly = true);
} // namespace ControlLook

namespace ControlLook {
// Mouse state as the controls' events carry it: buttons 1 left, 2 right, 4 middle; shift
// state 1 Shift, 2 Ctrl, 4 Alt.
int16_t MouseButtonCode(Qt::MouseButtons buttons);
int16_t ShiftCode(Qt::KeyboardModifiers modifiers);
} // namespace ControlLook
