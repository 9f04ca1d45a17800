/*
 * Draws the window's small pictures with QPainter at run time and returns each as a QPixmap. Each
 * public function builds a key from its arguments and passes it, with the size and a drawing
 * lambda, to Cached, which runs the lambda only the first time that key and size come together. An
 * argument that changes the picture must therefore be part of the key, or callers would get the
 * picture drawn for another value. The cache is one unlocked static table and QPixmap belongs to
 * the GUI thread, so calls have to come from there.
 */
#include "equalizer/app/frmImages.h"

#include "platform/widgets/Twips.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace frmImages {

namespace {

// Orange is the accent for chosen, linked and lit states, Dim stands for the off or disabled look,
// and Grey draws neutral symbols.
const QColor Orange = Twips::Bgr(0x1CA0FA);
const QColor Grey = Twips::Bgr(0xC0C0C0);
const QColor Dim = Twips::Bgr(0x646464);

// Looks the picture up by key and size and draws it on a miss. The lambda gets a painter with
// antialiasing on and the full pixmap area in pixels. Returning by value is cheap because QPixmap
// shares its data until one copy is changed.
QPixmap Cached(const QString& key, QSize size, const std::function<void(QPainter&, QRectF)>& draw)
{
    // Entries are not removed, so each new size asked for adds a picture that stays for the life
    // of the program.
    static QHash<QString, QPixmap> cache;
    // The size is part of the identity: key "icon" at 32 by 32 becomes "icon/32x32", and the same
    // picture at 16 by 16 is a separate entry.
    const QString id = QStringLiteral("%1/%2x%3").arg(key).arg(size.width()).arg(size.height());
    auto it = cache.find(id);
    if (it != cache.end())
        return *it;
    QPixmap pixmap(size);
    // A new pixmap has undefined content; without this fill the area outside the rounded corners
    // would show garbage.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, QRectF(QPointF(0, 0), QSizeF(size)));
    // Painting has to end before the pixmap is copied into the cache, because a pixmap should not
    // be shared while a painter is active on it.
    p.end();
    cache.insert(id, pixmap);
    return pixmap;
}

// Leaves its own pen and the dark brush set on the painter, so callers choose theirs again before
// drawing on top.
void Frame(QPainter& p, QRectF r, const QColor& colour)
{
    p.setPen(QPen(colour, 1.5));
    p.setBrush(Twips::Bgr(0x202020));
    // The pen is centred on the outline and reaches 0.75 pixels outwards; the inset of 1 keeps the
    // line from being cut at the pixmap's edge.
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 4, 4);
}

} // namespace

QPixmap WindowIcon()
{
    return Cached(QStringLiteral("icon"), QSize(32, 32), [](QPainter& p, QRectF r) {
        p.setBrush(Twips::Bgr(0x202020));
        p.setPen(QPen(Orange, 2));
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 6, 6);
        QPainterPath curve;
        // These points are absolute pixels for the fixed 32 by 32 icon and would have to be scaled
        // if that size changed.
        curve.moveTo(5, 20);
        curve.cubicTo(11, 6, 16, 26, 21, 14);
        curve.lineTo(27, 14);
        // The path is open, but drawPath would still fill it with the background brush set above.
        p.setBrush(Qt::NoBrush);
        p.drawPath(curve);
    });
}

// Shows k + 1 equal bars stacked inside a frame, one for each plot in the view.
QPixmap PlotView(int k, bool on, QSize size)
{
    return Cached(QStringLiteral("view%1%2").arg(k).arg(on), size, [k, on](QPainter& p, QRectF r) {
        const QColor colour = on ? Orange : Dim;
        Frame(p, r, colour);
        const QRectF inner = r.adjusted(6, 6, -6, -6);
        const int n = k + 1;
        const double gap = 2;
        // The gaps are taken off before dividing. With an inner height of 40 and k = 2, the bars
        // are (40 - 4) / 3 = 12 high and start at 0, 14 and 28, so the last ends exactly at 40.
        const double h = (inner.height() - gap * (n - 1)) / n;
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        for (int i = 0; i < n; ++i)
            p.drawRect(QRectF(inner.left(), inner.top() + i * (h + gap), inner.width(), h));
    });
}

QPixmap BypLink(int k, QSize size)
{
    return Cached(QStringLiteral("link%1").arg(k), size, [k](QPainter& p, QRectF r) {
        const QColor colour = k == 1 ? Orange : Dim;
        p.setPen(QPen(colour, 2));
        p.setBrush(Qt::NoBrush);
        // Two rings of 42% of the width, each 2 pixels from its side, leave a gap in the middle:
        // at width 50 they span 2 to 23 and 27 to 48.
        const double w = r.width() * 0.42, h = r.height() * 0.36;
        const double cy = r.center().y() - h / 2;
        p.drawRoundedRect(QRectF(r.left() + 2, cy, w, h), h / 2, h / 2);
        p.drawRoundedRect(QRectF(r.right() - 2 - w, cy, w, h), h / 2, h / 2);
        // Only the linked picture gets the bar. At width 50 it runs from 12.6 to 37.4, so both
        // ends lie inside the rings.
        if (k == 1)
            p.drawLine(QPointF(r.left() + w * 0.6, r.center().y()), QPointF(r.right() - w * 0.6, r.center().y()));
    });
}

QPixmap ImageEdit(int k, QSize size)
{
    return Cached(QStringLiteral("edit%1").arg(k), size, [k](QPainter& p, QRectF r) {
        p.setPen(Qt::NoPen);
        p.setBrush(Grey);
        const QPointF c = r.center();
        // Taking the shorter side keeps the triangle's proportions and keeps it inside a picture
        // that isn't square.
        const double s = std::min(r.width(), r.height()) * 0.35;
        // 0 gives a triangle pointing down, any other value one pointing right.
        if (k == 0)
            p.drawPolygon(QPolygonF({c + QPointF(-s, -s / 2), c + QPointF(s, -s / 2), c + QPointF(0, s / 2)}));
        else
            p.drawPolygon(QPolygonF({c + QPointF(-s / 2, -s), c + QPointF(s / 2, 0), c + QPointF(-s / 2, s)}));
    });
}

// Eight dots on a circle. Frame 0 is the resting picture with no dot lit; the others light one
// dot, which moves on by 45 degrees per frame.
QPixmap Processing(int frame, QSize size)
{
    return Cached(QStringLiteral("busy%1").arg(frame), size, [frame](QPainter& p, QRectF r) {
        const QPointF c = r.center();
        const double radius = std::min(r.width(), r.height()) * 0.38;
        for (int i = 0; i < 8; ++i) {
            // Only dot 0 can be lit, and the frame number turns the whole ring. Because y grows
            // downwards, the lit dot travels anticlockwise: upper right at frame 1, top at frame
            // 2, and back at the right at frame 8.
            const double angle = (i * 45 - frame * 45) * M_PI / 180;
            const bool lit = frame != 0 && i == 0;
            p.setPen(Qt::NoPen);
            p.setBrush(lit ? Orange : Dim);
            p.drawEllipse(c + QPointF(std::cos(angle), std::sin(angle)) * radius, 2.5, 2.5);
        }
    });
}

QPixmap ToolButton(int k, QSize size)
{
    return Cached(QStringLiteral("tool%1").arg(k), size, [k](QPainter& p, QRectF r) {
        Frame(p, r, Dim);
        // The symbol area loses 8 pixels on each side, so a button has to be larger than 16 pixels
        // both ways to have room for one.
        const QRectF g = r.adjusted(8, 8, -8, -8);
        p.setPen(QPen(Grey, 1.6));
        p.setBrush(Qt::NoBrush);
        // Leaves the orange pen set, so it is called after the grey parts of a symbol are drawn.
        const auto plus = [&p](QPointF c, double s) {
            p.setPen(QPen(Orange, 2));
            p.drawLine(c - QPointF(s, 0), c + QPointF(s, 0));
            p.drawLine(c - QPointF(0, s), c + QPointF(0, s));
        };
        switch (k) {
        case 1:     // store in the session: a disc with a plus
        case 6:     // save project: a disc
            p.drawRect(g);
            p.drawRect(QRectF(g.left() + g.width() * 0.25, g.top(), g.width() * 0.5, g.height() * 0.35));
            if (k == 1)
                plus(g.bottomRight() - QPointF(2, 2), 4);
            break;
        case 2: {   // send to the amplifier: an arrow up
            const QPointF top(g.center().x(), g.top());
            p.drawLine(top, QPointF(top.x(), g.bottom()));
            p.drawLine(top, top + QPointF(-g.width() / 3, g.height() / 3));
            p.drawLine(top, top + QPointF(g.width() / 3, g.height() / 3));
            break;
        }
        case 3:     // new session: a folder with a plus
        case 7: {   // projects: a folder
            QPainterPath folder;
            folder.moveTo(g.left(), g.bottom());
            folder.lineTo(g.left(), g.top() + 2);
            folder.lineTo(g.left() + g.width() * 0.4, g.top() + 2);
            folder.lineTo(g.left() + g.width() * 0.5, g.top() + g.height() * 0.25);
            folder.lineTo(g.right(), g.top() + g.height() * 0.25);
            folder.lineTo(g.right(), g.bottom());
            folder.closeSubpath();
            p.drawPath(folder);
            if (k == 3)
                plus(g.center() + QPointF(0, 2), 4);
            break;
        }
        case 4:     // plot settings: three sliders
            // The lines sit at 20, 50 and 80% of the height and their knobs at 30, 50 and 70% of
            // the width, which gives the staggered look.
            for (int i = 0; i < 3; ++i) {
                const double y = g.top() + g.height() * (0.2 + 0.3 * i);
                p.drawLine(QPointF(g.left(), y), QPointF(g.right(), y));
                p.setBrush(Orange);
                p.drawEllipse(QPointF(g.left() + g.width() * (0.3 + 0.2 * i), y), 2.5, 2.5);
                p.setBrush(Qt::NoBrush);
            }
            break;
        // A number without a symbol still returns the empty frame.
        default:
            break;
        }
    });
}

QPixmap Logo(QSize size)
{
    return Cached(QStringLiteral("logo"), size, [](QPainter& p, QRectF r) {
        QFont font;
        font.setBold(true);
        // A pixel size, not a point size, ties the lettering to the picture's height whatever the
        // screen's resolution.
        font.setPixelSize(int(r.height() * 0.8));
        p.setFont(font);
        p.setPen(Orange);
        p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("TUNORA"));
    });
}

QPixmap PlotTool(int tool, int element, QSize size)
{
    return Cached(QStringLiteral("plottool%1-%2").arg(tool).arg(element), size, [tool, element](QPainter& p, QRectF r) {
        // Tool 4 reads element differently from the rest: 1 and 3 are its pressed looks, for Y and
        // X, and 4 is disabled, where the other tools use 1 and 2.
        const bool shiftTool = tool == 4;
        const bool disabled = shiftTool ? element == 4 : element == 2;
        const bool on = shiftTool ? element == 1 || element == 3 : element == 1;
        const QColor colour = disabled ? Dim : on ? Orange : Grey;
        Frame(p, r, on ? Orange : Dim);
        const QPointF c = r.center();
        const double s = std::min(r.width(), r.height()) * 0.28;
        p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // Draws two strokes back from the tip, each at 45 degrees to the line that comes from the
        // point "from". For a tip 10 to the right of it, d is (3.5, 0) and n is (0, 3.5), so the
        // strokes end 3.5 back and 3.5 to either side. The two points must differ, since their
        // distance is the divisor.
        const auto arrowHead = [&](QPointF tip, QPointF from) {
            const QPointF d = (tip - from) / std::hypot(tip.x() - from.x(), tip.y() - from.y()) * 3.5;
            const QPointF n(-d.y(), d.x());
            p.drawLine(tip, tip - d + n);
            p.drawLine(tip, tip - d - n);
        };
        const auto lens = [&](const QString& sign) {
            const QPointF lc = c + QPointF(-s * 0.3, -s * 0.3);
            p.drawEllipse(lc, s * 0.7, s * 0.7);
            // The handle starts at 0.5 s both ways, about 0.707 s from the lens centre, so it
            // meets the ring of radius 0.7 s.
            p.drawLine(lc + QPointF(s * 0.5, s * 0.5), c + QPointF(s, s));
            // The horizontal stroke belongs to both signs and the vertical one to plus alone;
            // without a sign the glass stays plain.
            if (sign.contains('-') || sign.contains('+'))
                p.drawLine(lc + QPointF(-s * 0.35, 0), lc + QPointF(s * 0.35, 0));
            if (sign.contains('+'))
                p.drawLine(lc + QPointF(0, -s * 0.35), lc + QPointF(0, s * 0.35));
        };
        switch (tool) {
        case 0:
        case 1: {
            QFont font = p.font();
            font.setPixelSize(int(r.height() * 0.38));
            font.setBold(true);
            p.setFont(font);
            p.drawText(r, Qt::AlignCenter, tool == 0 ? QStringLiteral("LOG") : QStringLiteral("LIN"));
            break;
        }
        case 2: {   // back to the initial range: a frame with an arrow home
            p.drawRect(QRectF(c.x() - s, c.y() - s * 0.6, s * 2, s * 1.6));
            p.drawLine(c + QPointF(-s * 1.1, -s * 0.5), c + QPointF(0, -s * 1.3));
            p.drawLine(c + QPointF(0, -s * 1.3), c + QPointF(s * 1.1, -s * 0.5));
            break;
        }
        case 3:
            lens({});
            break;
        case 4: {
            // Only 2 and 3 lay the arrow along X; the disabled look, 4, uses the vertical one.
            const bool x = element == 2 || element == 3;
            const QPointF a = x ? c + QPointF(-s * 1.2, 0) : c + QPointF(0, -s * 1.2);
            const QPointF b = x ? c + QPointF(s * 1.2, 0) : c + QPointF(0, s * 1.2);
            p.drawLine(a, b);
            arrowHead(a, c);
            arrowHead(b, c);
            break;
        }
        case 5:
            lens(QStringLiteral("-"));
            break;
        case 6:
            lens(QStringLiteral("+"));
            break;
        case 7: {   // zoom to all: four corners pointing out
            for (int sx : {-1, 1})
                for (int sy : {-1, 1}) {
                    // Each sign pair picks one corner, and subtracting the same signs makes both
                    // strokes run inwards from it.
                    const QPointF corner = c + QPointF(sx * s * 1.2, sy * s * 1.2);
                    p.drawLine(corner, corner - QPointF(sx * s * 0.7, 0));
                    p.drawLine(corner, corner - QPointF(0, sy * s * 0.7));
                }
            break;
        }
        case 8:
        case 9: {
            // Undo and redo share one curve, mirrored by the sign: undo starts at the right and
            // ends with its arrow at the left.
            const int dir = tool == 8 ? -1 : 1;
            QPainterPath path;
            path.moveTo(c + QPointF(-dir * s, s * 0.8));
            path.cubicTo(c + QPointF(-dir * s, -s * 0.6), c + QPointF(dir * s * 0.4, -s * 0.9), c + QPointF(dir * s, -s * 0.2));
            p.drawPath(path);
            // The second point lies close to the curve's last control point, so the arrow head
            // follows the direction in which the curve arrives.
            arrowHead(c + QPointF(dir * s, -s * 0.2), c + QPointF(dir * s * 0.3, -s * 0.9));
            break;
        }
        default:
            break;
        }
    });
}

} // namespace frmImages
