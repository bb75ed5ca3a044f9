#include "gui/icon_window.h"

#include "gui/widgets.h"

#include <QContextMenuEvent>
#include <QIcon>
#include <QScreen>

namespace cw {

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
    Image1->setPixmap(QIcon::fromTheme(QStringLiteral("mail-unread"), QIcon::fromTheme(QStringLiteral("mail-message")))
                          .pixmap(32, 32));
    Image2->setPixmap(QIcon::fromTheme(QStringLiteral("mail-message-new")).pixmap(32, 32));
    Image2->setStyleSheet(QStringLiteral("background: #ffd0d0;"));
    showNewMessage(false);
}

void TForm13::placeInWorkArea() {
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    move(area.right() + 1 - 41, area.bottom() + 1 - 80);
}

void TForm13::showNewMessage(bool on) {
    Image2->setVisible(on);
    Image1->setVisible(!on);
}

void TForm13::contextMenuEvent(QContextMenuEvent* e) {
    Q_EMIT menuRequested(e->globalPos());
}

} // namespace cw
