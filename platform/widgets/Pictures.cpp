/*
 * Paints the programs' pictures in code and returns them as pixmaps. Each public function builds a
 * key from its variant and passes Cached a drawing function; Cached returns the stored pixmap or
 * paints a new one on a transparent ground. Shapes are mostly placed as fractions of the rectangle
 * they are given, so one routine serves many sizes. Whatever changes the look must be part of the
 * key, or one variant would be returned for another. QPixmap needs a running GUI application and
 * its main thread, and the cache has no lock.
 */
#include "platform/widgets/Pictures.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace Pictures {

namespace {

// A width or height below 1 is raised to 1, so 0 x 20 becomes 1 x 20: a null pixmap could not be
// painted on. The fill is needed because a new pixmap's contents are undefined.
QPixmap Blank(QSize size)
{
    QPixmap pm(size.expandedTo(QSize(1, 1)));
    pm.fill(Qt::transparent);
    return pm;
}

// One cache for every picture: key = kind, variant and size.
template <typename Draw>
QPixmap Cached(const QString& key, QSize size, Draw draw)
{
    // A static in a template belongs to each instantiation, and each lambda has a type of its own,
    // so each call site fills its own table. Nothing is evicted: a new key adds a pixmap for the
    // life of the process.
    static QHash<QString, QPixmap> cache;
    // The size is filled into its own literal before the two are joined, so a percent sign inside
    // key, such as in a display's text, is not taken for a placeholder.
    const QString full = key + QStringLiteral("/%1x%2").arg(size.width()).arg(size.height());
    auto it = cache.find(full);
    if (it != cache.end())
        return *it;
    QPixmap pm = Blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The rectangle starts at 0,0 and has the pixmap's real size, which differs from the requested
    // one where Blank raised it.
    draw(p, QRectF(QPointF(0, 0), QSizeF(pm.size())));
    // The painter lets go of the pixmap before it is copied into the cache; the stored and
    // returned copies then share one image.
    p.end();
    cache.insert(full, pm);
    return pm;
}

void Knob(QPainter& p, QPointF c, double r)
{
    // The light spot sits up and left of the middle. For r = 10 it is 3.3 pixels off both ways and
    // the gradient reaches 14, while the opposite rim is about 14.7 away and so gets the full dark
    // colour.
    QRadialGradient g(c - QPointF(r / 3, r / 3), r * 1.4);
    g.setColorAt(0, QColor(210, 210, 215));
    g.setColorAt(1, QColor(70, 70, 78));
    p.setBrush(g);
    p.setPen(QPen(QColor(30, 30, 30), 0.8));
    p.drawEllipse(c, r, r);
}

// Item 1 gets its own text and two lamps, item 2 a knob; any other value, such as the 0 that
// Splash passes, gives the plain front with four lamps. Everything is placed from r's own corner,
// since Splash draws the panel inside a larger picture. Pen, brush and font are left changed on
// the painter.
void DrawPanel(QPainter& p, QRectF r, int item)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(72, 74, 80));
    g.setColorAt(0.5, QColor(40, 41, 46));
    g.setColorAt(1, QColor(24, 24, 28));
    p.setPen(QPen(QColor(12, 12, 14), 1));
    p.setBrush(g);
    // The half-pixel inset puts the one-pixel outline on pixel centres; on whole coordinates
    // antialiasing would smear it over two pixels.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    // Rack ears with their holes.
    const double ear = r.width() * 0.045;
    p.setBrush(QColor(95, 97, 104));
    // QRectF::right() is the true edge, left plus width, so no extra pixel is needed as with
    // QRect. The ear colour is set again at the end of each pass because the holes change the
    // brush.
    for (double x : {r.left(), r.right() - ear}) {
        p.drawRect(QRectF(x, r.top(), ear, r.height()));
        p.setBrush(QColor(15, 15, 15));
        p.drawEllipse(QPointF(x + ear / 2, r.top() + r.height() * 0.25), ear * 0.22, ear * 0.22);
        p.drawEllipse(QPointF(x + ear / 2, r.bottom() - r.height() * 0.25), ear * 0.22, ear * 0.22);
        p.setBrush(QColor(95, 97, 104));
    }
    // Vent slots on the right.
    p.setPen(QPen(QColor(10, 10, 12), 1.2));
    // The slots run from 70% of the width to 89.8% (0.70 + 9 x 0.022), clear of the right ear,
    // which starts at 95.5%.
    const double vx = r.left() + r.width() * 0.70;
    for (int i = 0; i < 10; ++i) {
        const double x = vx + i * r.width() * 0.022;
        p.drawLine(QPointF(x, r.top() + r.height() * 0.22), QPointF(x, r.bottom() - r.height() * 0.22));
    }
    // Brand text on the left and level lamps.
    p.setPen(QColor(230, 160, 40));
    QFont f = p.font();
    f.setBold(true);
    // The floor keeps the text from vanishing on low panels: a height of 100 gives 28 pixels, a
    // height of 20 would give 5 and is raised to 6.
    f.setPixelSize(std::max(6, int(r.height() * 0.28)));
    p.setFont(f);
    p.drawText(QRectF(r.left() + ear * 1.5, r.top(), r.width() * 0.25, r.height() * 0.55), Qt::AlignLeft | Qt::AlignVCenter,
               item == 1 ? QStringLiteral("QTA 2") : QStringLiteral("QTA"));
    const int lamps = item == 1 ? 2 : 4;
    for (int i = 0; i < lamps; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 190, 70));
        p.drawEllipse(QPointF(r.left() + ear * 1.8 + i * r.width() * 0.035, r.top() + r.height() * 0.72), r.height() * 0.06,
                      r.height() * 0.06);
    }
    // At 42% of the width the knob stands between the text box, which ends near 32%, and the vent
    // slots.
    if (item == 2)
        Knob(p, QPointF(r.left() + r.width() * 0.42, r.center().y()), r.height() * 0.22);
}

// Sets a common pen and an empty brush first, then draws one icon. The helper lambdas put back
// what they change, so a case can combine them in any order; cases that set their own pen or brush
// need not restore it, as nothing is drawn afterwards.
void DrawIcon(QPainter& p, QRectF r, Icon icon, bool enabled)
{
    const QColor ink = enabled ? QColor(235, 235, 240) : QColor(120, 120, 120);
    const QColor accent = enabled ? QColor(250, 160, 28) : QColor(110, 110, 110);
    const double w = r.width(), h = r.height();
    const QPointF c = r.center();
    // Line width follows the icon: 32 pixels give about 2.3, and anything under 14 stays at 1.
    QPen pen(ink, std::max(1.0, w / 14.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // s is half the length of each stroke, measured from the centre.
    auto plus = [&](QPointF at, double s) {
        QPen pp(accent, std::max(1.5, w / 9.0), Qt::SolidLine, Qt::RoundCap);
        p.setPen(pp);
        p.drawLine(at - QPointF(s, 0), at + QPointF(s, 0));
        p.drawLine(at - QPointF(0, s), at + QPointF(0, s));
        p.setPen(pen);
    };
    auto page = [&](QRectF pr) {
        QPainterPath path;
        path.moveTo(pr.topLeft());
        path.lineTo(pr.right() - pr.width() * 0.3, pr.top());
        // The corner is cut by 30% of the width in both directions, which keeps the fold at 45
        // degrees on a tall page.
        path.lineTo(pr.right(), pr.top() + pr.width() * 0.3);
        path.lineTo(pr.bottomRight());
        path.lineTo(pr.bottomLeft());
        path.closeSubpath();
        p.setBrush(enabled ? QColor(70, 80, 100) : QColor(70, 70, 70));
        p.drawPath(path);
        p.setBrush(Qt::NoBrush);
    };
    auto rack = [&](QRectF rr) {
        p.setBrush(enabled ? QColor(50, 52, 58) : QColor(70, 70, 70));
        p.drawRoundedRect(rr, 2, 2);
        p.setBrush(Qt::NoBrush);
    };
    // A margin of 14% on each side leaves 72% for the drawing, about 23 of 32 pixels. It also
    // gives room for the plus signs, which reach past inner.
    const QRectF inner = r.adjusted(w * 0.14, h * 0.14, -w * 0.14, -h * 0.14);
    // There is no default, so an Icon value without a case here yields a fully transparent
    // picture.
    switch (icon) {
    case Icon::NewProject:
        page(inner.adjusted(w * 0.08, 0, -w * 0.08, 0));
        plus(QPointF(inner.right() - w * 0.08, inner.bottom() - h * 0.08), w * 0.14);
        break;
    case Icon::LoadProject: {
        p.setBrush(enabled ? QColor(200, 150, 60) : QColor(90, 90, 90));
        QPainterPath folder;
        folder.moveTo(inner.left(), inner.top() + h * 0.12);
        folder.lineTo(inner.left() + w * 0.25, inner.top() + h * 0.12);
        folder.lineTo(inner.left() + w * 0.32, inner.top() + h * 0.22);
        folder.lineTo(inner.right(), inner.top() + h * 0.22);
        folder.lineTo(inner.right(), inner.bottom());
        folder.lineTo(inner.left(), inner.bottom());
        folder.closeSubpath();
        p.drawPath(folder);
        break;
    }
    case Icon::SaveProject:
        p.setBrush(enabled ? QColor(60, 90, 150) : QColor(80, 80, 80));
        p.drawRoundedRect(inner, 2, 2);
        p.setBrush(ink);
        p.drawRect(QRectF(inner.left() + w * 0.15, inner.top(), inner.width() - w * 0.3, h * 0.22));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(inner.left() + w * 0.12, inner.center().y(), inner.width() - w * 0.24, inner.height() / 2 - 1));
        break;
    case Icon::AddDevice:
        rack(QRectF(inner.left(), c.y() - h * 0.15, inner.width(), h * 0.3));
        plus(QPointF(inner.right() - w * 0.05, inner.top() + h * 0.05), w * 0.14);
        break;
    case Icon::SearchDevice:
        // Both radii use w, which keeps the lens round in an oblong icon. In a square one its rim
        // crosses the diagonal at about 0.086w from the centre, so the handle starts just outside
        // it at 0.09w.
        p.drawEllipse(QPointF(c.x() - w * 0.07, c.y() - h * 0.07), w * 0.22, w * 0.22);
        p.setPen(QPen(accent, w / 8.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(c.x() + w * 0.09, c.y() + h * 0.09), inner.bottomRight());
        break;
    case Icon::ConnectAll:
    case Icon::DisconnectAll: {
        const bool connect = icon == Icon::ConnectAll;
        // The gap shortens each plug and pulls its lead back from the middle. With gap 0 the leads
        // meet at the centre; with 0.08w they end 0.16w apart, 8 pixels in an icon of 50.
        const double gap = connect ? 0 : w * 0.08;
        p.setBrush(connect ? (enabled ? QColor(40, 190, 70) : QColor(90, 90, 90)) : accent);
        p.drawRoundedRect(QRectF(inner.left(), c.y() - h * 0.13, w * 0.3 - gap, h * 0.26), 2, 2);
        p.drawRoundedRect(QRectF(inner.right() - w * 0.3 + gap, c.y() - h * 0.13, w * 0.3 - gap, h * 0.26), 2, 2);
        p.drawLine(QPointF(inner.left() + w * 0.3 - gap, c.y()), QPointF(c.x() - gap, c.y()));
        p.drawLine(QPointF(c.x() + gap, c.y()), QPointF(inner.right() - w * 0.3 + gap, c.y()));
        break;
    }
    case Icon::PowerOn:
    case Icon::PowerOff: {
        const QColor col = icon == Icon::PowerOn ? QColor(40, 200, 70) : QColor(220, 60, 50);
        p.setPen(QPen(enabled ? col : ink, w / 9.0, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. Starting
        // at 120 and spanning 300 degrees ends at 60, which leaves the 60 degrees around the top
        // open for the stroke. Disabled, both power icons use the grey ink and look the same.
        p.drawArc(inner, 120 * 16, 300 * 16);
        p.drawLine(QPointF(c.x(), inner.top() - h * 0.04), QPointF(c.x(), c.y()));
        break;
    }
    case Icon::AddGroup:
        for (int i = 0; i < 3; ++i)
            rack(QRectF(inner.left(), inner.top() + i * h * 0.24, inner.width() * 0.8, h * 0.18));
        plus(QPointF(inner.right() - w * 0.04, inner.bottom() - h * 0.06), w * 0.13);
        break;
    case Icon::VuMeter:
        for (int i = 0; i < 4; ++i) {
            // The remainder shuffles the bars: (i * 7) % 4 gives 0, 3, 2, 1, so the heights are
            // 35, 95, 75 and 55% of the inner height.
            const double bh = inner.height() * (0.35 + 0.2 * ((i * 7) % 4));
            p.setPen(Qt::NoPen);
            p.setBrush(i == 2 ? accent : (enabled ? QColor(40, 200, 70) : ink));
            p.drawRect(QRectF(inner.left() + i * inner.width() / 4 + 1, inner.bottom() - bh, inner.width() / 4 - 2, bh));
        }
        break;
    case Icon::Monitoring: {
        p.setBrush(enabled ? QColor(20, 30, 40) : QColor(70, 70, 70));
        p.drawRoundedRect(inner, 2, 2);
        QPainterPath trace;
        trace.moveTo(inner.left() + 2, c.y());
        for (int i = 1; i <= 8; ++i)
            trace.lineTo(inner.left() + 2 + i * (inner.width() - 4) / 8, c.y() + ((i % 2) ? -1 : 1) * inner.height() * 0.3 * ((i % 3) + 1) / 3);
        p.setPen(QPen(enabled ? QColor(60, 230, 90) : ink, w / 16.0));
        // The brush is still the screen's colour, so the area that the open path encloses blends
        // into the screen and only the line shows.
        p.drawPath(trace);
        break;
    }
    case Icon::ExportLog:
        page(inner.adjusted(0, 0, -w * 0.2, 0));
        p.setPen(QPen(accent, w / 10.0, Qt::SolidLine, Qt::RoundCap));
        // The shaft and both strokes of the head end at the same point on the inner right edge; a
        // change to one end point must be made in all three lines.
        p.drawLine(QPointF(c.x(), c.y() + h * 0.1), QPointF(inner.right(), c.y() + h * 0.1));
        p.drawLine(QPointF(inner.right() - w * 0.1, c.y()), QPointF(inner.right(), c.y() + h * 0.1));
        p.drawLine(QPointF(inner.right() - w * 0.1, c.y() + h * 0.2), QPointF(inner.right(), c.y() + h * 0.1));
        break;
    case Icon::OutputUnit:
        p.setBrush(enabled ? QColor(205, 208, 214) : QColor(120, 120, 120));
        p.setPen(QPen(QColor(90, 95, 110), 1));
        // Fills the whole picture instead of inner, as a plate with a border that is the same
        // enabled or disabled.
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        break;
    case Icon::EditDevice:
    case Icon::EditedDevice: {
        // The green of an edited device does not depend on enabled; only the plain edit icon turns
        // grey.
        p.setPen(QPen(icon == Icon::EditedDevice ? QColor(40, 220, 70) : ink, w / 8.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(r.bottomLeft() + QPointF(w * 0.15, -h * 0.15), r.topRight() + QPointF(-w * 0.2, h * 0.2));
        p.drawLine(r.bottomLeft() + QPointF(w * 0.15, -h * 0.15), r.bottomLeft() + QPointF(w * 0.35, -h * 0.15));
        break;
    }
    case Icon::RemoveDevice:
        p.setPen(QPen(QColor(230, 70, 60), w / 7.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(inner.topLeft(), inner.bottomRight());
        p.drawLine(inner.topRight(), inner.bottomLeft());
        break;
    case Icon::TitleIcon:
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(inner);
        break;
    }
}

} // namespace

QPixmap DevicePanel(int item, QSize size)
{
    return Cached(QStringLiteral("panel%1").arg(item), size, [item](QPainter& p, QRectF r) { DrawPanel(p, r, item); });
}

// The text is part of the key even when the display is dark and leaves it out, so each text has
// its own entry.
QPixmap Display(bool lit, const QString& text, QSize size)
{
    return Cached(QStringLiteral("lcd%1/%2").arg(lit).arg(text), size, [lit, text](QPainter& p, QRectF r) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, lit ? QColor(110, 190, 255) : QColor(28, 34, 40));
        g.setColorAt(1, lit ? QColor(40, 110, 200) : QColor(14, 16, 20));
        p.setPen(QPen(QColor(8, 8, 8), 1));
        p.setBrush(g);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        if (lit) {
            p.setPen(QColor(230, 245, 255));
            QFont f = p.font();
            // Never below 5 pixels: a height of 40 gives 14, a height of 10 would give 3.
            f.setPixelSize(std::max(5, int(r.height() * 0.35)));
            p.setFont(f);
            p.drawText(r, Qt::AlignCenter, text);
        }
    });
}

// Red stands for standby on, green for off; the symbol itself is the same in both.
QPixmap StandbyButton(bool standbyOn, QSize size)
{
    return Cached(QStringLiteral("standby%1").arg(standbyOn), size, [standbyOn](QPainter& p, QRectF r) {
        QRadialGradient g(r.center(), r.width() / 2);
        g.setColorAt(0, standbyOn ? QColor(255, 90, 70) : QColor(90, 240, 110));
        g.setColorAt(1, standbyOn ? QColor(120, 20, 10) : QColor(20, 110, 40));
        p.setPen(QPen(QColor(10, 10, 10), 1));
        p.setBrush(g);
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
        p.setPen(QPen(QColor(250, 250, 250), std::max(1.0, r.width() / 10)));
        const QRectF inner = r.adjusted(r.width() * 0.28, r.height() * 0.28, -r.width() * 0.28, -r.height() * 0.28);
        // The same open ring as the power icons, with its 60-degree gap at the top where the
        // stroke passes through.
        p.drawArc(inner, 120 * 16, 300 * 16);
        p.drawLine(QPointF(r.center().x(), inner.top() - 1), r.center());
    });
}

QPixmap TitleBar(QSize size)
{
    return Cached(QStringLiteral("title"), size, [](QPainter& p, QRectF r) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(70, 82, 110));
        g.setColorAt(1, QColor(36, 42, 60));
        p.fillRect(r, g);
    });
}

QPixmap MuteState(int state, QSize size)
{
    return Cached(QStringLiteral("mute%1").arg(state), size, [state](QPainter& p, QRectF r) {
        // A loudspeaker: green when sounding, red and crossed out when muted, yellow when mixed.
        const QColor colour = state == 1 ? QColor(230, 60, 50) : state == 2 ? QColor(250, 220, 40) : QColor(60, 200, 80);
        // The shapes below leave out r's left and top, which holds only because Cached hands over
        // a rectangle starting at 0,0.
        const double w = r.width(), h = r.height();
        QPainterPath speaker;
        speaker.moveTo(w * 0.10, h * 0.36);
        speaker.lineTo(w * 0.30, h * 0.36);
        speaker.lineTo(w * 0.55, h * 0.12);
        speaker.lineTo(w * 0.55, h * 0.88);
        speaker.lineTo(w * 0.30, h * 0.64);
        speaker.lineTo(w * 0.10, h * 0.64);
        speaker.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPath(speaker);
        p.setPen(QPen(colour, std::max(1.0, w / 12), Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        if (state == 1) {
            p.drawLine(QPointF(w * 0.66, h * 0.34), QPointF(w * 0.92, h * 0.66));
            p.drawLine(QPointF(w * 0.92, h * 0.34), QPointF(w * 0.66, h * 0.66));
        } else {
            // Both arcs run from 50 degrees below three o'clock to 50 above, so they open towards
            // the speaker on the left. Their boxes are centred at half the height, like the cone.
            // States other than 1 get them, the mixed one included.
            p.drawArc(QRectF(w * 0.40, h * 0.28, w * 0.36, h * 0.44), -50 * 16, 100 * 16);
            p.drawArc(QRectF(w * 0.36, h * 0.12, w * 0.56, h * 0.76), -50 * 16, 100 * 16);
        }
    });
}

QPixmap ToolIcon(Icon icon, QSize size, bool enabled)
{
    // The enum's number stands for the icon in the key. The cache lives only in memory, so
    // reordering the enum does no harm.
    return Cached(QStringLiteral("icon%1-%2").arg(int(icon)).arg(enabled), size,
                  [icon, enabled](QPainter& p, QRectF r) { DrawIcon(p, r, icon, enabled); });
}

QPixmap Logo(QSize size)
{
    return Cached(QStringLiteral("logo"), size, [](QPainter& p, QRectF r) {
        QFont f = p.font();
        f.setBold(true);
        f.setItalic(true);
        f.setPixelSize(std::max(6, int(r.height() * 0.8)));
        p.setFont(f);
        p.setPen(QColor(250, 160, 28));
        p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("QTA hRN"));
    });
}

QIcon ProgramIcon()
{
    // A rack amplifier's front on the programs' orange: a panel with its lit display and knob.
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64}) {
        // Each size is painted afresh, not scaled from one master, so edges stay sharp at 16
        // pixels. The five share one key text, and the size that Cached appends tells them apart.
        icon.addPixmap(Cached(QStringLiteral("programicon"), QSize(side, side), [](QPainter& p, QRectF r) {
            const double s = r.width();
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(250, 160, 28));
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), s * 0.18, s * 0.18);
            const QRectF panel(r.left() + s * 0.1, r.top() + s * 0.32, s * 0.8, s * 0.36);
            p.setBrush(QColor(30, 31, 36));
            p.drawRoundedRect(panel, s * 0.05, s * 0.05);
            p.setBrush(QColor(40, 140, 230));
            p.drawRect(QRectF(panel.left() + panel.width() * 0.12, panel.top() + panel.height() * 0.28,
                              panel.width() * 0.36, panel.height() * 0.44));
            p.setBrush(QColor(220, 222, 228));
            // Half the panel's height; at side 64 the panel is about 23 high and the knob 11.5
            // across. Its right margin equals the display's left one, 12% of the panel.
            const double knob = panel.height() * 0.5;
            p.drawEllipse(QRectF(panel.right() - panel.width() * 0.12 - knob, panel.center().y() - knob / 2, knob, knob));
        }));
    }
    return icon;
}

QPixmap Splash(QSize size, const QString& version)
{
    return Cached(QStringLiteral("splash") + version, size, [version](QPainter& p, QRectF r) {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor(30, 34, 46));
        g.setColorAt(1, QColor(8, 10, 16));
        p.fillRect(r, g);
        const QRectF panel(r.left() + r.width() * 0.08, r.top() + r.height() * 0.40, r.width() * 0.84, r.height() * 0.16);
        // Leaves its own font, pen and brush behind, so the text below sets bold, size and colour
        // again.
        DrawPanel(p, panel, 0);
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(int(r.height() * 0.11));
        p.setFont(f);
        p.setPen(QColor(250, 160, 28));
        p.drawText(QRectF(r.left(), r.top() + r.height() * 0.1, r.width(), r.height() * 0.2), Qt::AlignCenter,
                   QStringLiteral("QTAZuvada"));
        f.setBold(false);
        f.setPixelSize(int(r.height() * 0.04));
        p.setFont(f);
        p.setPen(QColor(200, 205, 215));
        p.drawText(QRectF(r.left(), r.top() + r.height() * 0.27, r.width(), r.height() * 0.08), Qt::AlignCenter,
                   QStringLiteral("Control of QTA hRN amplifiers - version ") + version);
        p.drawText(QRectF(r.left(), r.bottom() - r.height() * 0.15, r.width(), r.height() * 0.08), Qt::AlignCenter,
                   QStringLiteral("Starting..."));
    });
}

} // namespace Pictures
