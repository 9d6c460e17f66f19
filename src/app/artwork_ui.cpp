/*
 * Paints each picture afresh on a transparent pixmap with an antialiased QPainter. Two local
 * helpers are shared: a toothed gear with a hole, used by the glyph tiles, the splash picture and
 * the maker's logo, and a wrench made of a thick line and a round end, used by a glyph and the
 * splash picture. The program icon and the login scene are built by painting the splash picture
 * over a background of their own. Glyphs are drawn in a fixed 48-unit square that is scaled to the
 * requested size.
 */
#include "app/artwork_ui.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace tamsel {

namespace {

// Builds the outline from 2*teeth equal arcs of PI/teeth radians, the even ones on the outer
// radius (teeth) and the odd ones on the inner (gaps); each lineTo between them draws a radial
// flank. With 9 teeth each step is 20 degrees and step 0 spans -10 to +10 degrees, so one tooth
// points right. The body uses the caller's pen and brush, and only the hole's brush is set here,
// inside save/restore.
void drawGear(QPainter &p, QPointF c, qreal outer, qreal inner, int teeth, const QColor &hole)
{
    QPainterPath path;
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal r = (i % 2 == 0) ? outer : inner;
        const qreal a0 = (i - 0.5) * M_PI / teeth, a1 = (i + 0.5) * M_PI / teeth;
        QPointF p0(c.x() + r * qCos(a0), c.y() + r * qSin(a0));
        QPointF p1(c.x() + r * qCos(a1), c.y() + r * qSin(a1));
        if (i == 0)
            path.moveTo(p0);
        else
            path.lineTo(p0);
        path.lineTo(p1);
    }
    path.closeSubpath();
    p.drawPath(path);
    p.save();
    p.setBrush(hole);
    p.drawEllipse(c, inner * 0.45, inner * 0.45);
    p.restore();
}

// Takes its colour from the painter's current brush, so callers set the brush first; the shaft is
// a round-capped line of the given width and the head a disc 1.3 times that width at the end
// point, and save/restore gives the caller its pen back.
void drawWrench(QPainter &p, QPointF from, QPointF to, qreal width)
{
    p.save();
    QPen pen(p.brush().color(), width, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(from, to);
    p.setPen(Qt::NoPen);
    p.drawEllipse(to, width * 1.3, width * 1.3);
    p.restore();
}

} // namespace

QPixmap glyphPixmap(Glyph glyph, const QColor &tile, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on every coordinate is in a 48 by 48 square: at size 24 one unit is half a pixel,
    // at 96 it is two pixels.
    p.scale(size / 48.0, size / 48.0);

    QLinearGradient g(0, 0, 0, 48);
    g.setColorAt(0, tile.lighter(135));
    g.setColorAt(1, tile.darker(115));
    p.setPen(QPen(tile.darker(160), 1));
    p.setBrush(g);
    // The one-unit margin keeps the tile's outline inside the pixmap.
    p.drawRoundedRect(QRectF(1, 1, 46, 46), 9, 9);

    const QColor ink(Qt::white);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Only the Tree glyph strokes with this pen; the other glyphs fill with the white brush or set
    // pens of their own.
    QPen line(ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

    // Cases that change the pen or brush leave them changed, because nothing is drawn after the
    // switch; a value outside these cases leaves only the tile.
    switch (glyph) {
    case Glyph::Gear:
        drawGear(p, {24, 24}, 17, 12.5, 9, tile);
        break;
    case Glyph::Tree:
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(14, 12), QPointF(14, 36));
        p.drawLine(QPointF(14, 22), QPointF(28, 22));
        p.drawLine(QPointF(14, 36), QPointF(28, 36));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRect(QRectF(8, 6, 12, 9));
        p.drawRect(QRectF(28, 17, 12, 9));
        p.drawRect(QRectF(28, 31, 12, 9));
        break;
    case Glyph::Bell: {
        QPainterPath b;
        b.moveTo(10, 34);
        b.cubicTo(15, 30, 13, 12, 24, 11);
        b.cubicTo(35, 12, 33, 30, 38, 34);
        b.closeSubpath();
        p.drawPath(b);
        p.drawEllipse(QPointF(24, 38), 4, 4);
        p.drawEllipse(QPointF(24, 9), 2.5, 2.5);
        break;
    }
    case Glyph::Book:
    case Glyph::Notebook:
        // Book and Notebook share the cover, the spine and the text lines in the tile colour;
        // Notebook also draws four white marks across the cover's left edge.
        p.drawRoundedRect(QRectF(11, 7, 26, 34), 3, 3);
        p.setPen(QPen(tile, 2));
        p.drawLine(QPointF(16, 7), QPointF(16, 41));
        for (int y : {15, 21, 27})
            p.drawLine(QPointF(20, y), QPointF(33, y));
        if (glyph == Glyph::Notebook) {
            p.setPen(QPen(ink, 2));
            for (int y : {12, 20, 28, 36})
                p.drawLine(QPointF(8, y), QPointF(13, y));
        }
        break;
    case Glyph::List:
    case Glyph::Checklist:
        // Four rows at y = 10, 18, 26 and 34. List puts a dot before each bar, while Checklist
        // draws an outlined box that is ticked on the first and third rows and then restores the
        // brush for the bar.
        for (int i = 0; i < 4; ++i) {
            const qreal y = 10 + i * 8;
            if (glyph == Glyph::List)
                p.drawEllipse(QPointF(12, y + 2), 2.6, 2.6);
            else {
                p.setPen(QPen(ink, 1.6));
                p.setBrush(Qt::NoBrush);
                p.drawRect(QRectF(8.5, y - 1.5, 7, 7));
                if (i % 2 == 0) {
                    p.drawLine(QPointF(10, y + 2), QPointF(12, y + 4.5));
                    p.drawLine(QPointF(12, y + 4.5), QPointF(17, y - 3));
                }
                p.setPen(Qt::NoPen);
                p.setBrush(ink);
            }
            p.drawRoundedRect(QRectF(19, y, 21, 4), 2, 2);
        }
        break;
    case Glyph::Calendar:
    case Glyph::CalendarCheck:
        p.drawRoundedRect(QRectF(9, 11, 30, 28), 3, 3);
        p.setBrush(tile.darker(110));
        p.drawRect(QRectF(12, 18, 24, 18));
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(15, 7, 4, 8), 2, 2);
        p.drawRoundedRect(QRectF(29, 7, 4, 8), 2, 2);
        // Calendar fills the page with a 3 by 4 grid of day cells; CalendarCheck draws a tick
        // there instead.
        if (glyph == Glyph::Calendar) {
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c)
                    p.drawRect(QRectF(14 + c * 5.5, 20.5 + r * 5, 3.5, 3));
        } else {
            p.setPen(QPen(ink, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(QPolygonF({QPointF(17, 27), QPointF(22, 32), QPointF(31, 22)}));
        }
        break;
    case Glyph::Wrench:
        // drawWrench takes the white brush as its colour; the tile-coloured rectangle then cuts a
        // notch into the head, and a white disc rounds off the other end of the shaft.
        drawWrench(p, {12, 36}, {31, 17}, 5);
        p.setBrush(tile);
        p.drawRect(QRectF(31, 10, 5, 6).translated(-1.5, 0));
        p.setBrush(ink);
        p.drawEllipse(QPointF(12, 36), 3.4, 3.4);
        break;
    case Glyph::Request:
        p.drawRect(QRectF(11, 7, 22, 32));
        p.setPen(QPen(tile, 2));
        for (int y : {14, 20, 26})
            p.drawLine(QPointF(15, y), QPointF(29, y));
        p.setPen(QPen(ink, 4.5, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(26, 40), QPointF(39, 24));
        break;
    case Glyph::Building:
        p.drawRect(QRectF(10, 10, 18, 30));
        p.drawRect(QRectF(28, 20, 11, 20));
        p.setBrush(tile.darker(110));
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 2; ++c)
                p.drawRect(QRectF(13 + c * 7, 13 + r * 6, 4, 3.5));
        p.drawRect(QRectF(31, 24, 5, 4));
        p.drawRect(QRectF(31, 31, 5, 4));
        break;
    case Glyph::Person:
        p.drawEllipse(QPointF(24, 15), 7, 7);
        // Angles are in sixteenths of a degree, so 0 to 180*16 is the upper half of the circle,
        // below the head.
        p.drawPie(QRectF(11, 24, 26, 26), 0, 180 * 16);
        break;
    case Glyph::Warning: {
        QPolygonF tri({QPointF(24, 7), QPointF(42, 39), QPointF(6, 39)});
        // The triangle is filled white and outlined with round joins, which softens its corners;
        // the exclamation mark is then filled in a darker tile colour.
        p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolygon(tri);
        p.setPen(Qt::NoPen);
        p.setBrush(tile.darker(120));
        p.drawRoundedRect(QRectF(22, 17, 4, 12), 2, 2);
        p.drawEllipse(QPointF(24, 34), 2.3, 2.3);
        break;
    }
    case Glyph::Truck:
        p.drawRect(QRectF(6, 14, 23, 18));
        p.drawPolygon(QPolygonF({QPointF(30, 19), QPointF(37, 19), QPointF(42, 26), QPointF(42, 32), QPointF(30, 32)}));
        p.setBrush(tile.darker(130));
        p.setPen(QPen(ink, 2));
        p.drawEllipse(QPointF(14, 34), 4, 4);
        p.drawEllipse(QPointF(35, 34), 4, 4);
        break;
    case Glyph::Boxes:
        p.setPen(QPen(tile.darker(130), 1.5));
        p.drawRect(QRectF(8, 24, 15, 15));
        p.drawRect(QRectF(25, 24, 15, 15));
        p.drawRect(QRectF(16.5, 8, 15, 15));
        break;
    case Glyph::Arrows:
        p.drawPolygon(QPolygonF({QPointF(17, 7), QPointF(27, 19), QPointF(20, 19), QPointF(20, 34), QPointF(14, 34), QPointF(14, 19), QPointF(7, 19)}));
        p.drawPolygon(QPolygonF({QPointF(31, 41), QPointF(41, 29), QPointF(34, 29), QPointF(34, 14), QPointF(28, 14), QPointF(28, 29), QPointF(21, 29)}));
        break;
    case Glyph::Chart:
        p.drawRect(QRectF(10, 26, 7, 13));
        p.drawRect(QRectF(20, 16, 7, 23));
        p.drawRect(QRectF(30, 9, 7, 30));
        p.setPen(QPen(ink, 2));
        p.drawLine(QPointF(7, 41), QPointF(41, 41));
        break;
    case Glyph::Key:
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(16, 24), 9, 9);
        p.drawRect(QRectF(22, 21.5, 19, 5));
        p.drawRect(QRectF(33, 26, 4, 7));
        p.drawRect(QRectF(27, 26, 3.5, 5));
        p.setBrush(tile);
        p.drawEllipse(QPointF(14, 24), 3, 3);
        break;
    case Glyph::Door:
        p.setPen(QPen(ink, 3));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(12, 8, 20, 32));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(12, 8), QPointF(26, 12), QPointF(26, 44), QPointF(12, 40)}));
        p.setBrush(tile);
        p.drawEllipse(QPointF(23, 26), 1.8, 1.8);
        break;
    case Glyph::Cross:
        p.setPen(QPen(ink, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(14, 14), QPointF(34, 34));
        p.drawLine(QPointF(34, 14), QPointF(14, 34));
        break;
    }
    return pm;
}

// The radius is half the shorter side less 4 pixels, so for 200 by 120 it is 56. A white halo
// fades to transparent at that radius. A pale gear with radii 0.78r and 0.6r and a dark blue hole
// sits on it, and a yellow wrench crosses it from lower left to upper right.
QPixmap splashPicture(int width, int height)
{
    QPixmap pm(width, height);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width / 2.0, height / 2.0);
    const qreal r = qMin(width, height) / 2.0 - 4;
    QRadialGradient halo(c, r);
    halo.setColorAt(0, QColor(255, 255, 255, 90));
    halo.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(c, r, r);
    p.setBrush(QColor(235, 240, 250));
    drawGear(p, c, r * 0.78, r * 0.6, 12, QColor(30, 70, 140));
    // The brush is set before drawWrench because the wrench takes its colour from it.
    p.setBrush(QColor(250, 200, 60));
    drawWrench(p, QPointF(c.x() - r * 0.55, c.y() + r * 0.55), QPointF(c.x() + r * 0.42, c.y() - r * 0.42), r * 0.13);
    return pm;
}

// The white disc, 0.3 of the size, covers the gear's hole (0.45 of 0.38, about 0.17 of the size)
// and leaves a white face for the letter. The letter's pixel size is 38% of the size but never
// below 8, so a 16-pixel logo gets 8 rather than 6.
QPixmap makerLogo(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor blue(0x1f, 0x4e, 0x9c);
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    drawGear(p, QPointF(size / 2.0, size / 2.0), size * 0.48, size * 0.38, 12, Qt::white);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(size / 2.0, size / 2.0), size * 0.3, size * 0.3);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(qMax(8, int(size * 0.38)));
    p.setFont(f);
    p.setPen(blue);
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QStringLiteral("B"));
    return pm;
}

// A blue gradient tile, inset by 3% with corners rounded by 18% of the size, with the splash
// picture painted over the full square.
QPixmap programIcon(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size);
    g.setColorAt(0, QColor(0x3a, 0x6e, 0xb5));
    g.setColorAt(1, QColor(0x1f, 0x3f, 0x7a));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(size * 0.03, size * 0.03, size * 0.94, size * 0.94), size * 0.18, size * 0.18);
    p.drawPixmap(0, 0, splashPicture(size, size));
    return pm;
}

// The gradient covers the whole picture. The splash picture is three quarters of the shorter side
// and is centred, so at 640 by 480 it is 360 pixels square and is drawn at (140, 60).
QPixmap scenePicture(int width, int height, const QColor &sky)
{
    QPixmap pm(width, height);
    pm.fill(sky);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height);
    g.setColorAt(0, sky.lighter(130));
    g.setColorAt(1, sky.darker(130));
    p.fillRect(pm.rect(), g);
    const int s = qMin(width, height) * 3 / 4;
    p.drawPixmap((width - s) / 2, (height - s) / 2, splashPicture(s, s));
    return pm;
}

} // namespace tamsel
