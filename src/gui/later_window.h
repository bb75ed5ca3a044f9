#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace cw {

class LaterDelivery;

// The messages waiting for absent recipients: what waits for whom since when, and for the one
// chosen, send now or drop.
class LaterWindow : public QDialog {
    Q_OBJECT
public:
    explicit LaterWindow(LaterDelivery& later, QWidget* parent = nullptr);

    QTreeWidget* LaterList;
    QPushButton *SendNowButton, *DropButton, *CloseButton;

private:
    void refresh();
    qint64 chosen() const;

    LaterDelivery& m_later;
};

} // namespace cw
