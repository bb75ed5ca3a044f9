#pragma once

#include <QWidget>

class QLabel;

namespace cw {

// The small stay-on-top notice beside the main window. Closing it only asks the main window to
// free it on its next tick.
class TForm12 : public QWidget {
    Q_OBJECT

public:
    explicit TForm12(QWidget* owner);
    void setText(const QString& text, int charset);
    QLabel* Label2;

Q_SIGNALS:
    void closeRequested();

protected:
    void closeEvent(QCloseEvent* e) override;
};

} // namespace cw
