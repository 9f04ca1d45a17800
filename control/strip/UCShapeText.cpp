/*
 * Puts a key filter between the keyboard and a line edit, and a painted frame around it.
 * FilteredField asks its filter about each typed character, ShapedField owns the box, its colours
 * and the last text the host wrote, and UCShapeText supplies the filter and turns Enter into one
 * of two signals. The typed text is never taken over as a value here: the host answers the signal
 * and writes its text with cCaption.
 */
#include "control/strip/UCShapeText.h"

#include "control/device/ModCommon.h"
#include "platform/NumberText.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/Twips.h"

#include <QKeyEvent>
#include <QPainter>

namespace ChannelStrip {

namespace {
constexpr uint32_t kFrameBorder = 0x848182;
constexpr uint32_t kGreyText = 0x808080;
} // namespace

void FilteredField::keyPressEvent(QKeyEvent* event)
{
    const QChar typed = ControlLook::TypedKey(event);
    // Keys without a character, and a field without a filter, behave as in a plain line edit.
    if (typed.isNull() || !filter) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar key = filter(typed);
    // A dropped key ends here and does not reach the line edit.
    if (key.isNull())
        return;
    switch (key.unicode()) {
    case 13:
        return;   // taken by the owner
    case 8:
    case 3:
    case 22:
    case 24:
    case 26:
        QLineEdit::keyPressEvent(event);   // editing keys and the clipboard as the box does them
        return;
    default:
        // Inserts the filter's character rather than passing on the event, since the filter may
        // have exchanged it. A selection is replaced, as with normal typing.
        insert(QString(key));
    }
}

ShapedField::ShapedField(QWidget* parent) : QWidget(parent), field_(new FilteredField(this))
{
    field_->setFrame(false);
    field_->setFont(ControlLook::SansFont(8));
    field_->setText(QStringLiteral("<-70"));
    field_->setGeometry(Twips::Rect(30, 30, 795, 225));
    resize(Twips::Rect(0, 0, 885, 285).size());
}

void ShapedField::Setup(uint32_t backColour, uint32_t textColour, bool enabled, double heightTwips, double widthTwips)
{
    // The colours must be stored before eEnabled, which builds the palette from textColour_.
    textColour_ = textColour;
    backColour_ = backColour;
    eEnabled(enabled);
    resize(Twips::ToPixels(widthTwips), Twips::ToPixels(heightTwips));
}

void ShapedField::eEnabled(bool enabled)
{
    isEnabled_ = enabled;
    setEnabled(enabled);
    QPalette pal = field_->palette();
    // Without a group, setColor writes all colour groups; the Disabled entries are then set on
    // their own.
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, Twips::Bgr(enabled ? textColour_ : kGreyText));
    pal.setColor(QPalette::Disabled, QPalette::Text, Twips::Bgr(kGreyText));
    pal.setColor(QPalette::Disabled, QPalette::Base, Qt::black);
    field_->setPalette(pal);
    update();
}

void ShapedField::SetShownText(const QString& text)
{
    // Keeps what the host wrote: typing changes the box but not ShownText().
    shownText_ = text;
    field_->setText(text);
}

void ShapedField::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The back colour stays visible only outside the rounded corners, so it should match the
    // surface behind.
    p.fillRect(rect(), Twips::Bgr(backColour_));
    ControlLook::PaintRoundedBody(p, QRectF(rect()), 0x000000, kFrameBorder);
}

UCShapeText::UCShapeText(QWidget* parent) : ShapedField(parent)
{
    field_->filter = [this](QChar key) { return Filter(key); };
}

void UCShapeText::Initialize(const QString& caption, uint32_t backColour, uint32_t textColour, bool allowDecimal, bool,
                             bool enabled, double heightTwips, double widthTwips)
{
    allowDecimal_ = allowDecimal;
    cCaption(caption);
    Setup(backColour, textColour, enabled, heightTwips, widthTwips);
}

void UCShapeText::cCaption(const QString& text)
{
    SetShownText(text);
}

QChar UCShapeText::Filter(QChar typed)
{
    QString text = field_->text();
    int16_t key = int16_t(typed.unicode());
    const ControlLook::TypingSpan span = ControlLook::TypingSpanOf(field_);
    // The shared filter works on copies of the text and the key and may change both; 1 means
    // Enter. A key it sets to 0 becomes the null character that keyPressEvent drops.
    const int16_t enter = ModCommon::FilterKeyAscii(text, span.start, span.length, key, allowDecimal_, true);
    if (enter != 1)
        return key == 0 ? QChar() : QChar(key);
    // On Enter the filter may have corrected the text, so the box takes it over before it is read.
    if (text != field_->text())
        field_->setText(text);
    // Text can also get into the box without single keys, by pasting or from the host, so it is
    // checked as a whole here.
    const QString trimmed = field_->text().trimmed();
    if (NumberText::IsNumber(trimmed))
        emit KeyPress(trimmed);
    else
        emit KeyPressError(QString(QChar(13)));
    return QChar(13);
}

void UCShapeText::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The field fills the frame less its margins, centred in its height.
    const int margin = Twips::ToPixels(30);
    const int h = field_->height();
    // The field keeps its own height: in a frame 25 pixels high, a field of 15 starts at 5. The
    // width never falls below one pixel.
    field_->setGeometry(margin, (height() - h) / 2, std::max(1, width() - 2 * margin), h);
}

} // namespace ChannelStrip
