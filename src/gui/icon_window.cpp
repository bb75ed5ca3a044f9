/*
 * Draws the program's icon and runs the small frameless topmost window that shows it in icon mode.
 * Two labels cover the same area: the first holds the normal picture, the second the ringing one,
 * and showNewMessage shows one of them and starts or stops a timer that flips the second between
 * the ringing and normal pictures every 250 ms. Clicks on either label come out as the window's
 * clicked signal, and a right click becomes menuRequested with the global position. Both pictures
 * are drawn once, in the constructor.
 */
#include "gui/icon_window.h"

#include "gui/widgets.h"

#include <QContextMenuEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace cw {
namespace {

// Pixel size of both pictures; it is smaller than the window's fixed 41 x 57, so the centred
// labels leave a margin around it.
constexpr int kIcon = 36;
// The new-message picture alternates at twice the pace of an ordinary half-second blink.
constexpr int kBlinkMs = 250;

} // namespace

QPixmap TForm13::picture(bool ringing, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are on a 48-unit grid whatever size is asked for; at size 36 each unit
    // is 0.75 pixels, so the bubble, from x 2 to 46, covers 1.5 to 34.5 pixels.
    p.scale(size / 48.0, size / 48.0);
    const QColor outline(0x2b, 0x3a, 0x55);

    // The bubble, its tail down on the left.
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(2, 10, 44, 26), 4, 4);
    QPainterPath tail;
    tail.moveTo(12, 35);
    tail.lineTo(10, 44);
    tail.lineTo(21, 35);
    tail.closeSubpath();
    p.setPen(QPen(outline, 1.5));
    p.setBrush(ringing ? QColor(0xe0, 0x4a, 0x3c) : QColor(0x3c, 0x8d, 0xde));
    // The tail starts at y 35, inside the bubble's bottom edge at 36, so uniting the two gives one
    // outline with no stroked seam between them.
    p.drawPath(bubble.united(tail));

    // The bell.
    QPainterPath bell;
    bell.moveTo(24, 14);
    bell.cubicTo(18, 14, 17, 19, 17, 23);
    bell.lineTo(17, 27);
    bell.lineTo(14.5, 30);
    bell.lineTo(33.5, 30);
    bell.lineTo(31, 27);
    bell.lineTo(31, 23);
    bell.cubicTo(31, 19, 30, 14, 24, 14);
    bell.closeSubpath();
    const QColor gold(0xf5, 0xc5, 0x18);
    p.setPen(QPen(outline, 1.2));
    p.setBrush(ringing ? QColor(0xff, 0xf0, 0x80) : gold);
    p.drawPath(bell);
    p.setPen(QPen(outline, 1));
    p.drawEllipse(QPointF(24, 32), 2.2, 2.2);
    if (ringing) {
        // Sound waves beside the bell.
        p.setPen(QPen(QColor(0xff, 0xf0, 0x80), 1.6));
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree: the left arc sweeps from 120 to 240 degrees and
        // the right one from -60 to 60, so each bows away from the bell.
        p.drawArc(QRectF(8, 15, 8, 12), 120 * 16, 120 * 16);
        p.drawArc(QRectF(32, 15, 8, 12), -60 * 16, 120 * 16);
    }
    return pixmap;
}

TForm13::TForm13(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("TForm13"));
    setWindowTitle(QStringLiteral("."));
    setFixedSize(41, 57);
    Image1 = new ClickLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image2 = new ClickLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    for (ClickLabel* l : {Image1, Image2}) {
        l->setGeometry(0, 0, 41, 57);
        l->setAlignment(Qt::AlignCenter);
        connect(l, &ClickLabel::clicked, this, &TForm13::clicked);
    }
    m_pictures[0] = picture(false, kIcon);
    m_pictures[1] = picture(true, kIcon);
    Image1->setPixmap(m_pictures[0]);
    Image2->setPixmap(m_pictures[1]);
    m_blink.setInterval(kBlinkMs);
    // m_lit indexes m_pictures, so true shows the ringing picture and false the normal one.
    connect(&m_blink, &QTimer::timeout, this, [this] {
        m_lit = !m_lit;
        Image2->setPixmap(m_pictures[m_lit]);
    });
    // The timer is not running yet, so this only makes the normal label visible and returns early.
    showNewMessage(false);
}

void TForm13::placeInWorkArea() {
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // right() and bottom() are one pixel inside the edge, hence the +1. For a 1920 x 1040 area at
    // the origin this gives x 1879, y 960.
    move(area.right() + 1 - 41, area.bottom() + 1 - 80);
}

void TForm13::showNewMessage(bool on) {
    Image2->setVisible(on);
    Image1->setVisible(!on);
    // A repeated call with the same state leaves a running blink alone instead of restarting it.
    if (on == m_blink.isActive())
        return;
    // Every start or stop resets to the ringing picture, so a new blink always begins lit.
    m_lit = true;
    Image2->setPixmap(m_pictures[1]);
    if (on)
        m_blink.start();
    else
        m_blink.stop();
}

void TForm13::contextMenuEvent(QContextMenuEvent* e) {
    Q_EMIT menuRequested(e->globalPos());
}

} // namespace cw
