#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace cw {

class Memo;

// The intro message of the today window, date/everyday.txt.
class TForm17 : public QDialog {
    Q_OBJECT

public:
    explicit TForm17(const QString& data_dir, QWidget* parent = nullptr);
    void dress();
    // OK: writes the message, creating date/. False (and a message) when it could not be written.
    bool save();

    QLabel* Label1;
    Memo* Memo1;
    QPushButton *BitBtn1, *BitBtn2; // OK, Cancel

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString m_data_dir;
};

} // namespace cw
