#include "platform/widgets/FitText.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>

namespace FitText {

namespace {
constexpr const char* FullText = "fitTextFull";
constexpr const char* LargestPixels = "fitTextLargestPixels";
} // namespace

void Show(QLabel* label, const QString& text, int smallestPixels)
{
    const QVariant shown = label->property(FullText);
    if (shown.isValid() && shown.toString() == text)
        return;
    label->setProperty(FullText, text);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    // The label's own size is remembered the first time, so a shrunk font never becomes the start.
    if (!label->property(LargestPixels).isValid())
        label->setProperty(LargestPixels, QFontInfo(font).pixelSize());
    const int largest = label->property(LargestPixels).toInt();
    const int width = label->contentsRect().width();
    for (int pixels = largest; pixels >= smallestPixels; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(text) <= width) {
            label->setFont(font);
            label->setText(text);
            label->setToolTip(QString());
            return;
        }
    }
    font.setPixelSize(smallestPixels);
    label->setFont(font);
    label->setText(QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
    // Tool tips take markup: the name goes in escaped.
    label->setToolTip(QStringLiteral("<qt>%1</qt>").arg(text.toHtmlEscaped()));
}

} // namespace FitText
