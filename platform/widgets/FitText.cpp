/*
 * Searches for the largest font at which a text fits, going down one pixel at a time and through
 * three widths at each size. Show and ShowLines apply the result to a label and keep their state
 * in two of the label's dynamic properties: the text last fitted and the size the search starts
 * from. FontForAll and FontFor run the same search for painted text and keep no state. ShowLines
 * falls back to Show when no size lets the wrapped words fit.
 */
#include "platform/widgets/FitText.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace FitText {

namespace {
constexpr const char* FullText = "fitTextFull";
constexpr const char* LargestPixels = "fitTextLargestPixels";
// At each size the text is tried in the font's own width, then narrower, before a smaller size:
// captions side by side keep one height.
constexpr int Stretches[] = {QFont::Unstretched, QFont::SemiCondensed, QFont::Condensed};

int LargestOf(QLabel* label)
{
    // The label's own size is remembered the first time, so a shrunk font never becomes the start.
    if (!label->property(LargestPixels).isValid())
        label->setProperty(LargestPixels, QFontInfo(label->font()).pixelSize());
    return label->property(LargestPixels).toInt();
}

// Whether text fits box at the font, its words wrapped onto lines and none cut inside.
bool FitsLines(const QFont& font, const QString& text, QSize box)
{
    const QFontMetrics metrics(font);
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Word wrap breaks only between words, so a word wider than the box would stick out while the
    // height still looked right. Each word is therefore measured by itself first.
    const bool wordsFit = std::all_of(words.begin(), words.end(), [&](const QString& w) {
        return metrics.horizontalAdvance(w) <= box.width();
    });
    // The height of 10000 leaves the wrapping unlimited downwards; the height it really takes is
    // then compared with the box.
    return wordsFit && metrics.boundingRect(QRect(0, 0, box.width(), 10000), Qt::TextWordWrap, text).height() <= box.height();
}

} // namespace

void Show(QLabel* label, const QString& text, int smallestPixels)
{
    const QVariant shown = label->property(FullText);
    // A repeated text returns before any measuring, so calling this on every refresh costs little.
    // The fit is then still the one made for the label's width at the earlier call.
    if (shown.isValid() && shown.toString() == text)
        return;
    label->setProperty(FullText, text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    QFont font = label->font();
    const int largest = LargestOf(label);
    const int width = label->contentsRect().width();
    for (int pixels = largest; pixels >= smallestPixels; --pixels) {
        font.setPixelSize(pixels);
        for (int stretch : Stretches) {
            font.setStretch(stretch);
            if (QFontMetrics(font).horizontalAdvance(text) <= width) {
                label->setFont(font);
                label->setText(text);
                label->setToolTip(QString());
                return;
            }
        }
    }
    // No size fitted. The font keeps the condensed width the loop tried last, so as much of the
    // text as possible shows before the label's edge.
    font.setPixelSize(smallestPixels);
    label->setFont(font);
    label->setText(text);
    // Tool tips take markup: the name goes in escaped.
    label->setToolTip(QStringLiteral("<qt>%1</qt>").arg(text.toHtmlEscaped()));
}

void ShowLines(QLabel* label, const QString& text, int smallestPixels)
{
    QFont font = label->font();
    const int largest = LargestOf(label);
    const QSize box = label->contentsRect().size();
    for (int pixels = largest; pixels >= smallestPixels; --pixels) {
        font.setPixelSize(pixels);
        for (int stretch : Stretches) {
            font.setStretch(stretch);
            if (FitsLines(font, text, box)) {
                label->setProperty(FullText, text);
                label->setTextFormat(Qt::PlainText);
                label->setWordWrap(true);
                label->setFont(font);
                label->setText(text);
                label->setToolTip(QString());
                return;
            }
        }
    }
    // The remembered text is cleared first, because Show would otherwise return at once if the
    // same text had been shown before, leaving the old layout in place.
    label->setProperty(FullText, QVariant());
    Show(label, text, smallestPixels);
}

QFont FontForAll(QFont font, const std::vector<std::pair<QString, QSize>>& captions, int smallestPixels)
{
    const int largest = QFontInfo(font).pixelSize();
    for (int pixels = largest; pixels >= smallestPixels; --pixels) {
        font.setPixelSize(pixels);
        for (int stretch : Stretches) {
            font.setStretch(stretch);
            // One caption that does not fit rejects the size for all of them. An empty list passes
            // the first try and gets the starting size.
            if (std::all_of(captions.begin(), captions.end(), [&font](const auto& c) { return FitsLines(font, c.first, c.second); }))
                return font;
        }
    }
    font.setPixelSize(smallestPixels);
    return font;
}

// The font is a copy, so the search leaves the caller's font alone. A text that fits at once comes
// back at its starting size, unstretched.
QFont FontFor(QFont font, const QString& text, int width, int smallestPixels)
{
    const int largest = QFontInfo(font).pixelSize();
    for (int pixels = largest; pixels >= smallestPixels; --pixels) {
        font.setPixelSize(pixels);
        for (int stretch : Stretches) {
            font.setStretch(stretch);
            if (QFontMetrics(font).horizontalAdvance(text) <= width)
                return font;
        }
    }
    font.setPixelSize(smallestPixels);
    return font;
}

void PaintCaption(QPainter& p, const QRectF& box, const QString& text)
{
    // Centring with clipping off shares the excess: a 50-pixel caption in a 40-pixel box runs 5
    // pixels past each side.
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, text);
}

} // namespace FitText
