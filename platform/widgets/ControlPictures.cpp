/*
 * Draws the controls' small pictures pixel by pixel and keeps them as pixmaps. The public
 * functions hand Cached a key, a size and a drawing lambda, which runs only the first time that
 * key is asked for. The store is shared and has no lock, and QPixmap belongs to the user-interface
 * thread, so call these functions there, once the application object exists.
 */
#include "platform/widgets/ControlPictures.h"

#include <QHash>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cstdlib>

namespace ControlPictures {

namespace {

// A hit looks at the key alone and ignores size and draw, so the key must name everything the
// drawing depends on, as "check0" and "check1" do for the two states.
template <typename Draw>
QPixmap Cached(const QString& key, int w, int h, Draw draw)
{
    static QHash<QString, QPixmap> cache;
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    draw(image);
    QPixmap pm = QPixmap::fromImage(image);
    cache.insert(key, pm);
    return pm;
}

// Both corners are included: 1 to 11 covers 11 pixels. Pixels outside the image are skipped, and
// the colour replaces what was there without blending.
void Fill(QImage& img, int x0, int y0, int x1, int y1, QColor c)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (x >= 0 && y >= 0 && x < img.width() && y < img.height())
                img.setPixelColor(x, y, c);
}

void Pixel(QImage& img, int x, int y, QColor c)
{
    Fill(img, x, y, x, y, c);
}

} // namespace

QPixmap CheckBox(bool checked)
{
    return Cached(checked ? "check1" : "check0", 13, 13, [checked](QImage& img) {
        // A sunken frame: dark top and left, lighter bottom and right.
        Fill(img, 0, 0, 12, 12, QColor(64, 64, 64));
        // The order matters: the light edges overwrite the dark square's last row and column, and
        // the inner fills then leave one-pixel rings.
        Fill(img, 1, 12, 12, 12, QColor(160, 160, 160));
        Fill(img, 12, 1, 12, 12, QColor(160, 160, 160));
        Fill(img, 1, 1, 11, 11, QColor(24, 24, 24));
        Fill(img, 2, 2, 10, 10, checked ? QColor(255, 128, 0) : QColor(128, 128, 128));
        if (checked) {
            // The lower pixel of the tick in columns 3 to 9; the loop adds the one above, so {5,
            // 8} blackens rows 8 and 7.
            static constexpr std::array<std::array<int, 2>, 7> tick = {{{3, 6}, {4, 7}, {5, 8}, {6, 7}, {7, 6}, {8, 5}, {9, 4}}};
            for (const auto& t : tick) {
                Pixel(img, t[0], t[1], Qt::black);
                Pixel(img, t[0], t[1] - 1, Qt::black);
            }
        }
    });
}

QPixmap EditToggle(bool collapsed)
{
    return Cached(collapsed ? "edit1" : "edit0", 12, 12, [collapsed](QImage& img) {
        Fill(img, 0, 0, 11, 11, QColor(48, 48, 48));
        const QColor white(255, 255, 255);
        if (!collapsed) {
            Fill(img, 3, 8, 8, 9, white);
        } else {
            // Two overlapping window outlines.
            for (int i = 4; i <= 10; ++i) {
                Pixel(img, i, 1, white), Pixel(img, i, 6, white);
                Pixel(img, 1 + i - 4, 4, white), Pixel(img, 1 + i - 4, 10, white);
            }
            for (int j = 1; j <= 6; ++j)
                Pixel(img, 4, j, white), Pixel(img, 10, j, white);
            // Wipes the corner of the back window (columns 4 to 10, rows 1 to 6) that the front
            // one (columns 1 to 7, rows 4 to 10) covers. The front outline is drawn again
            // afterwards, since this fill also clears part of its left side.
            Fill(img, 1, 5, 6, 9, QColor(48, 48, 48));
            for (int j = 4; j <= 10; ++j)
                Pixel(img, 1, j, white), Pixel(img, 7, j, white);
            for (int i = 1; i <= 7; ++i)
                Pixel(img, i, 4, white), Pixel(img, i, 10, white);
        }
    });
}

QPixmap MarkerHandle()
{
    return Cached("marker", 16, 8, [](QImage& img) {
        const QColor face(255, 242, 0), edge(198, 153, 0);
        Fill(img, 3, 3, 12, 4, face);                // shaft
        for (int k = 0; k < 4; ++k) {                // the two heads
            // The heads widen inwards from both ends: k = 0 fills rows 3 and 4, k = 3 fills rows 0
            // to 7.
            Fill(img, k, 3 - k, k, 4 + k, face);
            Fill(img, 15 - k, 3 - k, 15 - k, 4 + k, face);
            Pixel(img, k, 3 - k, edge), Pixel(img, k, 4 + k, edge);
            Pixel(img, 15 - k, 3 - k, edge), Pixel(img, 15 - k, 4 + k, edge);
        }
        Fill(img, 4, 2, 11, 2, edge);
        Fill(img, 4, 5, 11, 5, edge);
    });
}

QPixmap Diamond(bool filled)
{
    return Cached(filled ? "diamond1" : "diamond0", 9, 9, [filled](QImage& img) {
        img.fill(Qt::black);
        const QColor orange(250, 160, 28);
        for (int y = 0; y < 9; ++y) {
            // Half the width of the row: 0 at the top, 4 in the middle row, 0 at the bottom. In
            // the outline the two pixels of the first and last rows coincide in column 4.
            const int half = 4 - std::abs(4 - y);
            if (filled)
                Fill(img, 4 - half, y, 4 + half, y, orange);
            else
                Pixel(img, 4 - half, y, orange), Pixel(img, 4 + half, y, orange);
        }
    });
}

QPixmap RoutSwitch(bool on)
{
    return Cached(on ? "rout1" : "rout0", 20, 20, [on](QImage& img) {
        Fill(img, 0, 0, 19, 19, QColor(90, 90, 90));
        Fill(img, 1, 1, 18, 18, on ? QColor(0, 170, 0) : QColor(30, 30, 30));
        if (on) {
            // Strokes of overlapping 2 x 2 blocks: the short one runs down from (4, 9) to (8, 13),
            // the long one from there up to (16, 5).
            for (int k = 0; k < 4; ++k)
                Fill(img, 4 + k, 9 + k, 5 + k, 10 + k, Qt::white);
            for (int k = 0; k < 8; ++k)
                Fill(img, 8 + k, 12 - k, 9 + k, 13 - k, Qt::white);
        }
    });
}

QPixmap SliderThumb(int index)
{
    // An index other than 4 or 5 gets the steel blue face.
    const QColor face = index == 4 ? QColor(250, 160, 28) : index == 5 ? QColor(110, 110, 110) : QColor(78, 119, 175);
    return Cached(QStringLiteral("thumb%1").arg(index), 15, 28, [face](QImage& img) {
        Fill(img, 0, 0, 14, 27, face.darker(180));
        Fill(img, 1, 1, 13, 26, face);
        Fill(img, 1, 1, 13, 1, face.lighter(140));
        Fill(img, 2, 13, 12, 14, Qt::black);   // the centre mark
    });
}

QPixmap Led(int index)
{
    static const std::array<QColor, 5> colors = {QColor(48, 48, 48), QColor(255, 0, 255), QColor(0, 255, 0),
                                                 QColor(255, 0, 0), QColor(255, 255, 0)};
    // Clamped so that an index out of range still finds a colour: -1 shows dark grey, 9 shows
    // yellow.
    const QColor c = colors[size_t(std::clamp(index, 0, 4))];
    return Cached(QStringLiteral("led%1").arg(index), 6, 6, [c](QImage& img) {
        Fill(img, 1, 0, 4, 5, c);
        Fill(img, 0, 1, 5, 4, c);
    });
}

QPixmap SideArrow(bool right)
{
    return Cached(right ? "side1" : "side0", 3, 5, [right](QImage& img) {
        img.fill(QColor(100, 100, 100));
        for (int x = 0; x < 3; ++x) {
            const int column = right ? x : 2 - x;   // the point
            // x counts from the base to the tip: half is 2, 1, 0, so the columns are 5, 3 and 1
            // pixels high. The left arrow mirrors only the column.
            const int half = 2 - x;
            Fill(img, column, 2 - half, column, 2 + half, Qt::black);
        }
    });
}

} // namespace ControlPictures
