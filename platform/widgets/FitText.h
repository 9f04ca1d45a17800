// Texts of a fixed-size label that come from outside (a device name of up to 16 characters):
// shown at the largest font size, from the label's own down to a smallest one, at which they fit
// the label, each size tried in the font's condensed faces before a smaller one (texts side by
// side keep one height); below that, shown whole at the smallest size and cut by the label's
// edge, whole in the label's tool tip.
// Always plain text, so a name is never read as markup.
#pragma once

#include <QFont>
#include <QSize>
#include <QString>

#include <utility>
#include <vector>

class QLabel;
class QPainter;
class QRectF;

namespace FitText {

constexpr int SmallestPixels = 9;

void Show(QLabel* label, const QString& text, int smallestPixels = SmallestPixels);

// A fixed caption in a box that may hold more than one line (a tool-bar button, a column head):
// words are wrapped onto lines, then condensed, before the font shrinks, never cut inside a word;
// only a word too wide at the smallest size falls back to Show's one cut line.
void ShowLines(QLabel* label, const QString& text, int smallestPixels = SmallestPixels);

// Captions side by side (a tool bar's buttons) in one font: the largest, from `font`'s size
// down, each size in its condensed faces, at which every caption fits its box with its words
// wrapped onto lines as ShowLines wraps them. At the smallest size it is returned as it is.
QFont FontForAll(QFont font, const std::vector<std::pair<QString, QSize>>& captions, int smallestPixels = SmallestPixels);

// For painted texts: `font` at the largest size, from its own down to the smallest, at which the
// text is no wider than `width`; at each size the font's condensed face is tried before a
// smaller size. At the smallest size it is returned as it is (the painter's box then cuts it).
QFont FontFor(QFont font, const QString& text, int width, int smallestPixels = SmallestPixels);

// A painted one-line caption (a push button's) centred on box in the painter's font and never
// shortened: a caption wider than the box runs past both its sides, where the control's edge
// cuts it.
void PaintCaption(QPainter& p, const QRectF& box, const QString& text);

} // namespace FitText
