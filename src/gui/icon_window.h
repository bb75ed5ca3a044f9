#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace cw {

class ClickLabel;

// The tiny topmost window that stands for the main window in icon mode.
class TForm13 : public QWidget {
    Q_OBJECT

public:
    explicit TForm13(QWidget* owner = nullptr);
    // Outer size 41 x 57, 41 pixels left of the work area's right edge and 80 above its bottom.
    void placeInWorkArea();
    // Shows the new-message picture, blinking, or the normal one.
    void showNewMessage(bool on);

    // The program's icon, drawn here rather than taken from the desktop's theme: a speech
    // bubble with a bell; `ringing` lights the bell for a waiting message.
    static QPixmap picture(bool ringing, int size);

    ClickLabel* Image1; // normal
    ClickLabel* Image2; // new message; blinks while shown

Q_SIGNALS:
    void clicked();
    void menuRequested(const QPoint& global);

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    QPixmap m_pictures[2]; // normal, ringing
    QTimer m_blink;
    bool m_lit = false;
};

} // namespace cw
