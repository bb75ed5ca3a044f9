/*
 * Draws the small picture and gives the tool-tip word for each link mark. link_mark_picture makes
 * a transparent square of the given size and, for every mark but Plain, paints one of two shapes
 * scaled to that size. Secure is a green lock and Verified a blue lock with a white tick.
 * NotVerified is an orange warning triangle and KeyChanged a red one. link_mark_hint maps the same
 * marks onto language-table texts, so Plain gives an empty picture and an empty string.
 */
#include "gui/link_marks.h"

#include "settings/language_table.h"
#include "settings/own_texts.h"

#include <QPainter>
#include <QPainterPath>

namespace cw {
namespace {

// Every coordinate is a fraction of s, so the lock fills any square. The shackle pen is at least
// one pixel: s 12 gives 1.5, s 4 gives 1 rather than 0.5. The arc runs 0 to 180 degrees in Qt's
// sixteenths, the upper half of the ellipse.
void draw_lock(QPainter& p, int s, const QColor& colour) {
    const qreal w = s;
    QPen shackle(colour, qMax(1.0, w / 8));
    p.setPen(shackle);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(w * 0.25, w * 0.05, w * 0.5, w * 0.6), 0, 180 * 16);
    p.drawLine(QPointF(w * 0.25, w * 0.35), QPointF(w * 0.25, w * 0.5));
    p.drawLine(QPointF(w * 0.75, w * 0.35), QPointF(w * 0.75, w * 0.5));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(w * 0.12, w * 0.45, w * 0.76, w * 0.5), w / 10, w / 10);
}

// The triangle nearly fills the square; a white stroke and dot over it form the exclamation mark.
void draw_warning(QPainter& p, int s, const QColor& colour) {
    const qreal w = s;
    QPainterPath triangle;
    triangle.moveTo(w / 2, w * 0.05);
    triangle.lineTo(w * 0.97, w * 0.95);
    triangle.lineTo(w * 0.03, w * 0.95);
    triangle.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(triangle);
    p.setPen(QPen(Qt::white, qMax(1.0, w / 8)));
    p.drawLine(QPointF(w / 2, w * 0.38), QPointF(w / 2, w * 0.68));
    p.drawPoint(QPointF(w / 2, w * 0.82));
}

} // namespace

QPixmap link_mark_picture(LinkMark mark, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    // Plain returns before any painter is opened, so its pixmap stays fully transparent.
    if (mark == LinkMark::Plain)
        return pixmap;
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (mark) {
    case LinkMark::Secure:
        draw_lock(p, size, QColor(40, 140, 60));
        break;
    case LinkMark::Verified: {
        draw_lock(p, size, QColor(30, 90, 200));
        // The tick is drawn after the lock so it lies over the lock's body.
        p.setPen(QPen(Qt::white, qMax(1.0, size / 10.0)));
        const qreal w = size;
        p.drawPolyline(QList<QPointF>{{w * 0.3, w * 0.7}, {w * 0.45, w * 0.83}, {w * 0.72, w * 0.55}});
        break;
    }
    case LinkMark::NotVerified:
        draw_warning(p, size, QColor(220, 140, 0));
        break;
    case LinkMark::KeyChanged:
        draw_warning(p, size, QColor(200, 30, 30));
        break;
    case LinkMark::Plain:
        break;
    }
    return pixmap;
}

QString link_mark_hint(LinkMark mark) {
    switch (mark) {
    case LinkMark::Secure:
        return L(Text::MarkSecure);
    case LinkMark::Verified:
        return L(Text::MarkVerified);
    case LinkMark::NotVerified:
        return L(Text::MarkNotVerified);
    case LinkMark::KeyChanged:
        return L(Text::MarkKeyChanged);
    case LinkMark::Plain:
        break;
    }
    return {};
}

} // namespace cw
