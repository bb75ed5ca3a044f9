#pragma once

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
    void showNewMessage(bool on);

    ClickLabel* Image1; // normal
    ClickLabel* Image2; // new message

Q_SIGNALS:
    void clicked();
    void menuRequested(const QPoint& global);

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
};

} // namespace cw
